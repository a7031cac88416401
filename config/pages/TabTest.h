// The TEST page of the configuration screen (tab sheet TabTest): the forced
// rich voltage, three test values the ECU reports, and the test grid.
#pragma once

#include "ConfigPageBase.h"

class QLabel;
class QevDrawGrid;
class TNumericEdit;
class TPanelImage;

class TTabTest : public TConfigPageBase {
    Q_OBJECT
public:
    TTabTest(TFormConfig &form, QWidget *parent);

    // TabTestShow
    void TabShow() override;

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
