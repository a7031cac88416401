// The CORREZIONI page of the configuration screen (tab sheet TabCorrezioni).
#pragma once

#include "ConfigPageBase.h"

class QevDrawGrid;
class TNumericEdit;

class TTabCorrezioni : public TConfigPageBase {
    Q_OBJECT
public:
    TTabCorrezioni(TFormConfig &form, QWidget *parent);

    // TabCorrezioniShow
    void TabShow() override;

    // Bound edits.
    TNumericEdit *EditTempoBenzExtra = nullptr;
    TNumericEdit *EditTempoGasExtra = nullptr;

    // Grids.
    QevDrawGrid *DrawGridTempRid = nullptr;
    QevDrawGrid *DrawGridTempGas = nullptr;
    QevDrawGrid *DrawGridPressDiff = nullptr;
    QevDrawGrid *DrawGridPressColl = nullptr;
};
