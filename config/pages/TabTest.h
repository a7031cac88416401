// The TEST page of the configuration screen (tab sheet TabTest).
#pragma once

#include "ConfigPageBase.h"

class QevDrawGrid;
class TNumericEdit;

class TTabTest : public TConfigPageBase {
    Q_OBJECT
public:
    TTabTest(TFormConfig &form, QWidget *parent);

    // TabTestShow
    void TabShow() override;

    // Bound edits.
    TNumericEdit *EditRiccoForzato = nullptr;

    // Grids.
    QevDrawGrid *DrawGridTest = nullptr;
};
