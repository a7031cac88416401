// The FILTRO page of the configuration screen (tab sheet TabFiltroBenzina):
// the petrol filter map over the K map's axes, its release row and the
// filter's upper injection time.
#pragma once

#include "ConfigPageBase.h"

class QLabel;
class QPainter;
class QRect;
class QevDrawGrid;
class TNumericEdit;
class TPanelImage;

class TTabFiltroBenzina : public TConfigPageBase {
    Q_OBJECT
public:
    TTabFiltroBenzina(TFormConfig &form, QWidget *parent);

    // TabFiltroBenzinaShow: the upper injection time, and the filter map
    // sized to the K map (cells of equal size, the client area exactly theirs).
    void TabShow() override;
    void ConnectHandlers() override;

    // The filter map: the live cell yellow while the filter is active; Enter
    // or a double click on a cell edits the selection, a double click on a
    // pressure breakpoint edits that breakpoint. The release row: the live
    // column marked; Enter or a double click edits the selection.
    void DrawGridFiltroDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    void DrawGridFiltroDblClick(int col, int row);
    void DrawGridSgancioDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas);
    void DrawGridSgancioDblClick(int col, int row);
    // Enter: the filter's upper injection time, then what the data module holds.
    void EditTInjSup22KeyPress(QChar key);

    TPanelImage *PanelImageFiltro = nullptr;
    QLabel *LabelMappaFiltroBenzina = nullptr;
    QevDrawGrid *DrawGridFiltro = nullptr;
    QevDrawGrid *DrawGridSgancio = nullptr;
    QLabel *LabelTInjSup22 = nullptr;
    TNumericEdit *EditTInjSup22 = nullptr;

private:
    void wireGrids();
};
