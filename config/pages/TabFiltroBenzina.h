// The FILTRO page of the configuration screen (tab sheet TabFiltroBenzina):
// the petrol filter map over the K map's axes, its release row and the
// filter's upper injection time.
#pragma once

#include "ConfigPageBase.h"

class QLabel;
class QevDrawGrid;
class TNumericEdit;
class TPanelImage;

class TTabFiltroBenzina : public TConfigPageBase {
    Q_OBJECT
public:
    TTabFiltroBenzina(TFormConfig &form, QWidget *parent);

    // TabFiltroBenzinaShow
    void TabShow() override;

    TPanelImage *PanelImageFiltro = nullptr;
    QLabel *LabelMappaFiltroBenzina = nullptr;
    QevDrawGrid *DrawGridFiltro = nullptr;
    QevDrawGrid *DrawGridSgancio = nullptr;
    QLabel *LabelTInjSup22 = nullptr;
    TNumericEdit *EditTInjSup22 = nullptr;
};
