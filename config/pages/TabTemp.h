// The TEMPERATURA page of the configuration screen (tab sheet TabTemp): the
// temperatures that allow the changeover, and the car's engine-temperature
// sensor with its parameters and characteristic curve.
#pragma once

#include <memory>

#include "ConfigPageBase.h"

class QCheckBox;
class QLabel;
class QPainter;
class QPushButton;
class QRect;
class QevDrawGrid;
class TNumericEdit;
class TPanelImage;
namespace sensorpage {
class ISensorPageScreen;
struct TTempSensorControls;
}
namespace tempcurve {
class ICurveScreen;
}

class TTabTemp : public TConfigPageBase {
    Q_OBJECT
public:
    TTabTemp(TFormConfig &form, QWidget *parent);
    ~TTabTemp() override;

    // TabTempShow: the check boxes from general flags 8, 9 and 10 (loading
    // writes nothing), the sensor parameters, the curve's rows.
    void TabShow() override;
    void ConnectHandlers() override;

    // General flag 8 (not while loading).
    void CheckTempRiduttoreClick();
    // General flag 9 and an ECU restart (not while loading); the CAMBIO
    // page's gas temperature for the changeover follows it.
    void CheckTempGasClick();
    // General flag 10 and an ECU restart (not while loading); the sensor's
    // parameters and curve show while it is checked.
    void CheckTempMotoreClick();
    // Opens the sensor editing (the parameters writable, the curve's first
    // row to learn) or closes it (general flag 10 set).
    void ButtonNuoviParametriClick();
    // Leaving a parameter hides its range balloon; while editing, it is
    // written and the parameters and the curve's rows are shown again.
    void EditRPullUpExit(TNumericEdit *sender);

    // The sensor parameters as the image holds them.
    int StoredPullUp() const;
    int StoredPointCount() const;

    // The curve grid (see TempCurveGrid.h).
    void DrawGridTempEnter();
    void DrawGridTempExit();

    TPanelImage *PanelImageTemp = nullptr;
    QCheckBox *CheckTempRiduttore = nullptr;
    QCheckBox *CheckTempGas = nullptr;
    QCheckBox *CheckTempMotore = nullptr;
    QLabel *LabelInstr = nullptr;
    QLabel *LabelParametriTemp = nullptr;
    QLabel *LabelRPullUp = nullptr;
    TNumericEdit *EditRPullUp = nullptr;
    QLabel *LabelDeltaT = nullptr;
    TNumericEdit *EditDeltaT = nullptr;
    QLabel *LabelTMin = nullptr;
    TNumericEdit *EditTMin = nullptr;
    QLabel *LabelTMax = nullptr;
    TNumericEdit *EditTMax = nullptr;
    QPushButton *ButtonNuoviParametri = nullptr;
    QLabel *LabelCaratteristicaTemp = nullptr;

    // Grids.
    QevDrawGrid *DrawGridTemp = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The four edits from the image, the curve's rows, the learn row 1.
    void showSensorParameters();
    QList<TNumericEdit *> parameterEdits() const;
    sensorpage::TTempSensorControls sensorControls() const;
    std::unique_ptr<tempcurve::ICurveScreen> m_curve;
    std::unique_ptr<sensorpage::ISensorPageScreen> m_sensor;
};
