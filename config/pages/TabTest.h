// The TEST page of the configuration screen (tab sheet TabTest): the forced
// rich voltage, three test values the ECU reports, and the test grid.
#pragma once

#include "ConfigPageBase.h"

class QLabel;
class QPainter;
class QRect;
class QevDrawGrid;
class TNumericEdit;
class TPanelImage;

class TTabTest : public TConfigPageBase {
    Q_OBJECT
public:
    TTabTest(TFormConfig &form, QWidget *parent);

    // TabTestShow: the three test values and the forced rich voltage.
    void TabShow() override;

    // The test table (parameters 25, 153 and 154 by row); Enter or a double
    // click edits the selection's top row.
    void DrawGridTestDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    void DrawGridTestDblClick(int col, int row);

    TPanelImage *PanelImageTest = nullptr;

    // Bound edits.
    TNumericEdit *EditRiccoForzato = nullptr;
    // Shown only (no parameter id: Enter writes nothing).
    TNumericEdit *EditTestWord = nullptr;
    TNumericEdit *EditTestByte = nullptr;
    TNumericEdit *EditTestTempo = nullptr;

    QLabel *LabelRiccoForzato = nullptr;
    QLabel *LabelTestWord = nullptr;
    QLabel *LabelTestByte = nullptr;
    QLabel *LabelTestTempo = nullptr;

    // Grids.
    QevDrawGrid *DrawGridTest = nullptr;
};
