// The vehicle configuration screen as the shared page handlers see it: the
// common questions (IScreenContext) answered once for every handler family,
// and the sensor and injector families' own questions over the form's state.
#pragma once

#include "ConfigS.h"
#include "InjectorPageHandlers.h"
#include "ScreenContext.h"
#include "SensorPageHandlers.h"

template <class TInterface>
class TConfigContext : public TInterface {
public:
    explicit TConfigContext(TFormConfig &form) : m_form(form) {}
    TStreamDati &DataModule() const override { return m_form.DataModule(); }
    qev::IDialogService &Dialogs() const override { return m_form.Dialogs(); }
    QWidget &Window() const override { return m_form; }
    QString Text(int id) const override { return m_form.MessageText(id); }
    int LiveStatus() const override { return m_form.LiveFlagStatus1; }
    QTimer *LiveTimer() const override { return m_form.TimerDati; }
    TRangeBalloon *Balloon() const override { return m_form.BalloonHint; }
    bool Filling() const override { return m_form.FillingControls; }
    void SetFilling(bool on) override { m_form.FillingControls = on; }
    uint32_t InterfaceColour() const override { return m_form.InterfaceColour; }

protected:
    TFormConfig &Form() const { return m_form; }

private:
    TFormConfig &m_form;
};

class TConfigSensorScreen : public TConfigContext<sensorpage::ISensorPageScreen> {
public:
    using TConfigContext::TConfigContext;
    uint32_t LiveEngineRpm() const override { return Form().LiveRpm; }
    uint32_t LiveLevelReading() const override { return Form().LiveLevel; }
    bool TempSensorEditing() const override { return Form().TempSensorEditing; }
    void SetTempSensorEditing(bool on) override { Form().TempSensorEditing = on; }
    int TempSensorEditRow() const override { return Form().TempSensorEditRow; }
    void SetTempSensorEditRow(int row) override { Form().TempSensorEditRow = row; }
};

class TConfigInjectorScreen final : public TConfigContext<injectorpage::IInjectorScreen> {
public:
    using TConfigContext::TConfigContext;
    double SavedContinuousTime() const override { return Form().SavedContinuousInjectionTime; }
    void SetSavedContinuousTime(double ms) override { Form().SavedContinuousInjectionTime = ms; }
};
