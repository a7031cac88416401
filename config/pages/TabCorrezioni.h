// The CORREZIONI page of the configuration screen (tab sheet TabCorrezioni):
// the gas-pressure, reducer- and gas-temperature correction tables, and on
// the right the injector offsets (with the INIETTORI page's development times
// moved in by the layout) and the manifold-pressure corrections.
#pragma once

#include "ConfigPageBase.h"

class QLabel;
class QevDrawGrid;
class QPainter;
class QRect;
class TNumericEdit;
class TPanelImage;

class TTabCorrezioni : public TConfigPageBase {
    Q_OBJECT
public:
    TTabCorrezioni(TFormConfig &form, QWidget *parent);

    // TabCorrezioniShow: the injector offsets and extra times (with the
    // INIETTORI page's opening and closing times), the gas-temperature
    // corrections unless the ECU model is 93.
    void TabShow() override;
    void ConnectHandlers() override;
    // Enter: the petrol (EditTempoMortoBenz) or gas injector offset, then
    // what the data module holds.
    void EditTempoMortoBenzKeyPress(TNumericEdit *sender, QChar key);

    // The four curves: each cell painted from the data module (the live
    // column of an axis drawn as an ordinary cell); Enter or a double click
    // edits the selection.
    void DrawTemperatureCell(QevDrawGrid *grid, int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    void DrawPressureCell(QevDrawGrid *grid, int col, int row, const QRect &rect, unsigned state, QPainter &canvas);

    // Correction tables.
    TPanelImage *PanelImageCorrezioni = nullptr;
    QLabel *LabelCorrezioniPressione = nullptr;
    QevDrawGrid *DrawGridPressDiff = nullptr;
    QLabel *LabelRiferimentiRid = nullptr;
    QevDrawGrid *DrawGridTempRid = nullptr;
    QWidget *PanelCorrezioniTemperaturaGas = nullptr;
    QLabel *LabelRiferimentiGas = nullptr;
    QevDrawGrid *DrawGridTempGas = nullptr;
    // Injector offsets: the petrol rows above the gas rows.
    TPanelImage *PanelOffset = nullptr;
    QLabel *LabelExtraIniettate = nullptr;
    TNumericEdit *EditTempoBenzExtra = nullptr;
    QLabel *LabelTempoMortoBenz = nullptr;
    TNumericEdit *EditTempoMortoBenz = nullptr;
    QLabel *LabelExtraIniettate2 = nullptr;
    TNumericEdit *EditTempoGasExtra = nullptr;
    QLabel *LabelTempoMortoGas = nullptr;
    TNumericEdit *EditTempoMortoGas = nullptr;
    // Manifold-pressure corrections.
    TPanelImage *PanelPressioni = nullptr;
    QLabel *LabelCorrezioniPressioneColl = nullptr;
    QevDrawGrid *DrawGridPressColl = nullptr;

private:
    void wireGrids();
};
