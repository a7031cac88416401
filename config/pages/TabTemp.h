// The TEMPERATURA page of the configuration screen (tab sheet TabTemp).
#pragma once

#include "ConfigPageBase.h"

class QevDrawGrid;
class TNumericEdit;

class TTabTemp : public TConfigPageBase {
    Q_OBJECT
public:
    TTabTemp(TFormConfig &form, QWidget *parent);

    // TabTempShow
    void TabShow() override;

    // Grids.
    QevDrawGrid *DrawGridTemp = nullptr;
};
