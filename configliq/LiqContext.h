// The liquid-injection screen as the shared page handlers see it: the common
// questions (IScreenContext) answered once for every handler family, and the
// sensor and injector families' own questions over the form's state.
#pragma once

#include "ConfigLiqInj.h"
#include "InjectorPageHandlers.h"
#include "ScreenContext.h"
#include "SensorPageHandlers.h"

template <class TInterface>
class TLiqContext : public TInterface {
public:
    explicit TLiqContext(TFormConfigLiqInj &form) : m_form(form) {}
    TStreamDati &DataModule() const override { return m_form.DataModule(); }
    qev::IDialogService &Dialogs() const override { return m_form.Dialogs(); }
    QWidget &Window() const override { return m_form; }
    QString Text(int id) const override { return m_form.Text(id); }
    int LiveStatus() const override { return m_form.LiveFlagStatus1; }
    QTimer *LiveTimer() const override { return m_form.TimerDati; }
    TRangeBalloon *Balloon() const override { return m_form.BalloonHint; }
    bool Filling() const override { return m_form.FillingControls; }
    void SetFilling(bool on) override { m_form.FillingControls = on; }
    uint32_t InterfaceColour() const override { return m_form.InterfaceColour; }

protected:
    TFormConfigLiqInj &Form() const { return m_form; }

private:
    TFormConfigLiqInj &m_form;
};

class TLiqSensorScreen final : public TLiqContext<sensorpage::ISensorPageScreen> {
public:
    using TLiqContext::TLiqContext;
    uint32_t LiveEngineRpm() const override { return Form().LiveRpm; }
    uint32_t LiveLevelReading() const override { return Form().LiveLevel; }
    bool TempSensorEditing() const override { return Form().TempSensorEditing; }
    void SetTempSensorEditing(bool on) override { Form().TempSensorEditing = on; }
    int TempSensorEditRow() const override { return Form().TempSensorEditRow; }
    void SetTempSensorEditRow(int row) override { Form().TempSensorEditRow = row; }
};

class TLiqInjectorScreen final : public TLiqContext<injectorpage::IInjectorScreen> {
public:
    using TLiqContext::TLiqContext;
    double SavedContinuousTime() const override { return Form().SavedContinuousInjectionTime; }
    void SetSavedContinuousTime(double ms) override { Form().SavedContinuousInjectionTime = ms; }
};
