// A configuration screen as the shared page handlers see it, for either form
// (the vehicle screen TFormConfig, the liquid-injection screen
// TFormConfigLiqInj): the common questions (IScreenContext) answered once for
// every handler family, and the sensor, injector and changeover families'
// own questions over the form's state. Both forms keep that state under the
// same member names; what differs is said by the form's own screens
// (ConfigContext.h, LiqContext.h).
#pragma once

#include <QStringList>

#include "ChangeoverHandlers.h"
#include "ConfigLists.h"
#include "InjectorPageHandlers.h"
#include "ScreenContext.h"
#include "SensorPageHandlers.h"

// How the handlers' message text `id` is found on a form: each form says it
// once, beside its screens.
template <class TForm>
struct TFormTexts;

template <class TForm, class TInterface>
class TFormContext : public TInterface {
public:
    explicit TFormContext(TForm &form) : m_form(form) {}
    TStreamDati &DataModule() const override { return m_form.DataModule(); }
    qev::IDialogService &Dialogs() const override { return m_form.Dialogs(); }
    QWidget &Window() const override { return m_form; }
    QString Text(int id) const override { return TFormTexts<TForm>::Text(m_form, id); }
    int LiveStatus() const override { return m_form.LiveFlagStatus1; }
    QTimer *LiveTimer() const override { return m_form.TimerDati; }
    TRangeBalloon *Balloon() const override { return m_form.BalloonHint; }
    bool Filling() const override { return m_form.FillingControls; }
    void SetFilling(bool on) override { m_form.FillingControls = on; }
    uint32_t InterfaceColour() const override { return m_form.InterfaceColour; }

protected:
    TForm &Form() const { return m_form; }

private:
    TForm &m_form;
};

template <class TForm>
class TFormSensorScreen : public TFormContext<TForm, sensorpage::ISensorPageScreen> {
public:
    using TFormContext<TForm, sensorpage::ISensorPageScreen>::TFormContext;
    uint32_t LiveEngineRpm() const override { return this->Form().LiveRpm; }
    uint32_t LiveLevelReading() const override { return this->Form().LiveLevel; }
    bool TempSensorEditing() const override { return this->Form().TempSensorEditing; }
    void SetTempSensorEditing(bool on) override { this->Form().TempSensorEditing = on; }
    int TempSensorEditRow() const override { return this->Form().TempSensorEditRow; }
    void SetTempSensorEditRow(int row) override { this->Form().TempSensorEditRow = row; }
};

template <class TForm>
class TFormInjectorScreen final : public TFormContext<TForm, injectorpage::IInjectorScreen> {
public:
    using TFormContext<TForm, injectorpage::IInjectorScreen>::TFormContext;
    double SavedContinuousTime() const override { return this->Form().SavedContinuousInjectionTime; }
    void SetSavedContinuousTime(double ms) override { this->Form().SavedContinuousInjectionTime = ms; }
};

// The CAMBIO handlers' state of the page, kept on the form; each screen adds
// the loads, reloads and shows of its own.
template <class TForm>
class TFormChangeoverContext : public TFormContext<TForm, IChangeoverScreen> {
public:
    using TFormContext<TForm, IChangeoverScreen>::TFormContext;
    QWidget *OwnerWindow() const override { return this->Form().OwnerWindow; }
    int LastFuelIndex() const override { return this->Form().LastFuelIndex; }
    void SetLastFuelIndex(int index) override { this->Form().LastFuelIndex = index; }
    int CurrentInjectorType() const override { return this->Form().CurrentInjectorType; }
    void SetCurrentInjectorType(int type) override { this->Form().CurrentInjectorType = type; }
    int ReducerComboIndex() const override { return this->Form().ReducerComboIndex; }
    void SetReducerComboIndex(int index) override { this->Form().ReducerComboIndex = index; }
    double ShownReducerPressure() const override { return this->Form().ShownReducerPressure; }
    void ApplyReducerPressure(float bar) override { this->Form().ApplyReducerPressure(bar); }
    QStringList InjectorNames() const override
    {
        return configlists::InjectorCatalogueNames(this->Form().DataModule().Personalisation());
    }
};
