// The FILTRO page of the configuration screen (tab sheet TabFiltroBenzina).
#pragma once

#include "ConfigPageBase.h"

class QevDrawGrid;
class TNumericEdit;

class TTabFiltroBenzina : public TConfigPageBase {
    Q_OBJECT
public:
    TTabFiltroBenzina(TFormConfig &form, QWidget *parent);

    // TabFiltroBenzinaShow
    void TabShow() override;

    // Grids.
    QevDrawGrid *DrawGridFiltro = nullptr;
    QevDrawGrid *DrawGridSgancio = nullptr;
};
