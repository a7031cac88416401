// The VARIATORE page of the configuration screen (tab sheet TabVariatore).
#pragma once

#include "ConfigPageBase.h"

class QevDrawGrid;
class TNumericEdit;

class TTabVariatore : public TConfigPageBase {
    Q_OBJECT
public:
    TTabVariatore(TFormConfig &form, QWidget *parent);

    // TabVariatoreShow
    void TabShow() override;

    // Grids.
    QevDrawGrid *DrawGridVariatore = nullptr;
};
