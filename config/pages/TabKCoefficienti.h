// The MAPPA page of the configuration screen (tab sheet TabKCoefficienti).
#pragma once

#include "ConfigPageBase.h"

class QevDrawGrid;
class TNumericEdit;

class TTabKCoefficienti : public TConfigPageBase {
    Q_OBJECT
public:
    TTabKCoefficienti(TFormConfig &form, QWidget *parent);

    // TabKCoefficientiShow
    void TabShow() override;

    // Grids.
    QevDrawGrid *DrawGridK = nullptr;
    QevDrawGrid *DrawGridAdatta = nullptr;
};
