// A configuration screen as the shared page handlers see it, for either form
// (the vehicle screen TFormConfig, the liquid-injection screen
// TFormConfigLiqInj): the common questions (IScreenContext) answered once for
// every handler family over the form's TScreenState and IConfigForm, and the
// sensor, injector and changeover families' own questions.
#pragma once

#include <QStringList>

#include "ChangeoverHandlers.h"
#include "IScreenContext.h"
#include "InjectorPageHandlers.h"
#include "ScreenState.h"
#include "SensorPageHandlers.h"

// Implements the questions common to the handler interfaces by forwarding each to the form.
// TInterface is the family's own interface and must declare all of these methods as virtual, or
// the overrides do not compile. No answer is cached, so handlers see the form's state as it stands
// at the call.
template <class TInterface>
class TScreenContext : public TInterface {
public:
    // Keeps a reference only: the form must outlive the context.
    explicit TScreenContext(IConfigForm &form) : m_form(form) {}
    TStreamDati &DataModule() const override { return m_form.DataModule(); }
    qev::IDialogService &Dialogs() const override { return m_form.Dialogs(); }
    QWidget &Window() const override { return m_form.FormWindow(); }
    QString Text(int id) const override { return m_form.HandlerText(id); }
    // The status from the last live tick's snapshot, not a fresh read from the ECU.
    int LiveStatus() const override { return State().LiveFlagStatus1; }
    QTimer *LiveTimer() const override { return m_form.FormLiveTimer(); }
    TRangeBalloon *Balloon() const override { return m_form.FormBalloon(); }
    bool Filling() const override { return State().FillingControls; }
    // A plain flag without nesting: the first SetFilling(false) ends the filling, even inside an
    // outer fill. Code that may run within another fill should save Filling() and restore it.
    void SetFilling(bool on) override { State().FillingControls = on; }
    uint32_t InterfaceColour() const override { return m_form.FormColour(); }

protected:
    IConfigForm &ConfigForm() const { return m_form; }
    // Returns a modifiable reference even from a const context, which lets the setters of the
    // derived screens write straight into the form's state.
    TScreenState &State() const { return m_form.ScreenState(); }

private:
    IConfigForm &m_form;
};

// The edit flag and row live in the form's state, so a learning in progress survives this object
// and is seen by any other context over the same form.
class TSensorScreen : public TScreenContext<sensorpage::ISensorPageScreen> {
public:
    using TScreenContext::TScreenContext;
    uint32_t LiveEngineRpm() const override { return State().LiveRpm; }
    uint32_t LiveLevelReading() const override { return State().LiveLevel; }
    bool TempSensorEditing() const override { return State().TempSensorEditing; }
    void SetTempSensorEditing(bool on) override { State().TempSensorEditing = on; }
    int TempSensorEditRow() const override { return State().TempSensorEditRow; }
    void SetTempSensorEditRow(int row) override { State().TempSensorEditRow = row; }
};

// Adds the saved continuous-injection time, where 0 means that none has been saved yet.
class TInjectorScreen final : public TScreenContext<injectorpage::IInjectorScreen> {
public:
    using TScreenContext::TScreenContext;
    double SavedContinuousTime() const override { return State().SavedContinuousInjectionTime; }
    void SetSavedContinuousTime(double ms) override { State().SavedContinuousInjectionTime = ms; }
};

// The CAMBIO handlers' screen: the page's state kept on the form, the loads,
// reloads and shows of the screen's own (`reloads`).
class TChangeoverScreen final : public TScreenContext<IChangeoverScreen> {
public:
    // The reloads object is held by reference as well and must live as long as this screen.
    TChangeoverScreen(IConfigForm &form, IChangeoverReloads &reloads) : TScreenContext(form), m_reloads(reloads) {}
    // The screen's own wording comes first; an empty answer from the reloads falls back to the
    // form's text for the same id.
    QString Text(int id) const override
    {
        const QString kept = m_reloads.ChangeoverText(id);
        // The qualified call reaches the base version; a bare Text(id) would call this override
        // again without end.
        return kept.isEmpty() ? TScreenContext::Text(id) : kept;
    }
    QWidget *OwnerWindow() const override { return ConfigForm().FormOwner(); }
    int LastFuelIndex() const override { return State().LastFuelIndex; }
    // Only records the choice: neither the control nor the ECU is touched. The same holds for the
    // injector type and reducer index setters below.
    void SetLastFuelIndex(int index) override { State().LastFuelIndex = index; }
    int CurrentInjectorType() const override { return State().CurrentInjectorType; }
    void SetCurrentInjectorType(int type) override { State().CurrentInjectorType = type; }
    int ReducerComboIndex() const override { return State().ReducerComboIndex; }
    void SetReducerComboIndex(int index) override { State().ReducerComboIndex = index; }
    // There is no setter beside it; a handler changes the pressure through ApplyReducerPressure,
    // which goes to the form and not to the reloads.
    double ShownReducerPressure() const override { return State().ShownReducerPressure; }
    void ApplyReducerPressure(float bar) override { ConfigForm().ApplyReducerPressure(bar); }
    QStringList InjectorNames() const override;
    void ReloadAfterFuelOrInjector() override { m_reloads.ReloadAfterFuelOrInjector(); }
    void ReducerControlsAfterLoad(int injectorType) override { m_reloads.ReducerControlsAfterLoad(injectorType); }
    void ReducerCurveChanged() override { m_reloads.ReducerCurveChanged(); }
    void CylindersChanged() override { m_reloads.CylindersChanged(); }
    void BeforeEcuReset() override { m_reloads.BeforeEcuReset(); }
    void ReloadAfterEcuReset() override { m_reloads.ReloadAfterEcuReset(); }
    void AfterEcuReset() override { m_reloads.AfterEcuReset(); }
    void ShowChangeoverPage() override { m_reloads.ShowChangeoverPage(); }

private:
    IChangeoverReloads &m_reloads;
};
