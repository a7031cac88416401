// The BENZINA page of the configuration screen (tab sheet TabBenzina).
#pragma once

#include "ConfigPageBase.h"

class QevDrawGrid;
class TNumericEdit;

class TTabBenzina : public TConfigPageBase {
    Q_OBJECT
public:
    TTabBenzina(TFormConfig &form, QWidget *parent);

    // TabBenzinaShow
    void TabShow() override;

    // Bound edits.
    TNumericEdit *EditGiriSupBenzina = nullptr;
    TNumericEdit *EditRpmForSplitFuel = nullptr;

    // Grids.
    QevDrawGrid *DrawGridSplitFuel = nullptr;
    QevDrawGrid *GridSequenza = nullptr;
};
