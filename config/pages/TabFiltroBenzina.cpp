/*
 * Builds the FILTRO page from two custom-drawn grids and one numeric field, and passes their
 * events on. The constructor creates the widgets and hooks the grids' callbacks through wireGrids,
 * while the field's key handler is attached apart from that in ConnectHandlers. Painting is handed
 * to pagegrid together with the data module and the live position read from the form. Edits go
 * back to the form, so the page keeps no map data itself. TabShow fits the filter grid to the K
 * map's present dimensions, which makes the 13 by 13 given at construction only a starting size.
 */
#include "TabFiltroBenzina.h"

#include <QPainter>
#include <algorithm>
#include <functional>

#include "ConfigS.h"
#include "NumericEdit.h"
#include "PageGridTables.h"
#include "PageFill.h"
#include "PageKit.h"
#include "PanelImage.h"
#include "QevDrawGrid.h"
#include "Translator.h"
#include "iodata.h"

TTabFiltroBenzina::TTabFiltroBenzina(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::FiltroBenzina, "TabFiltroBenzina", "FILTRO", parent)
{
    using namespace pagekit;
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);

    PanelImageFiltro = panel(this, "PanelImageFiltro", 8, 8, 798, 568);
    LabelMappaFiltroBenzina =
        heading(PanelImageFiltro, "LabelMappaFiltroBenzina", QStringLiteral("Mappa filtro benzina"), 14, 8, 500);
    DrawGridFiltro = place(AddGrid("DrawGridFiltro", 13, 13, 1, 1, 0, 0, 754, 416, true), PanelImageFiltro, 14, 36);
    DrawGridSgancio = place(AddGrid("DrawGridSgancio", 13, 2, 1, 1, 0, 0, 754, 58, false), PanelImageFiltro, 14, 460);
    LabelTInjSup22 =
        label(PanelImageFiltro, "LabelTInjSup22", QStringLiteral("Tempo iniezione superiore del filtro"), 14, 534, 300);
    EditTInjSup22 = edit(PanelImageFiltro, "EditTInjSup22", 320, 533, 60, 0.02, 0.02, 30, QStringLiteral("ms"));
    // Shown by the layout.
    LabelTInjSup22->setVisible(false);
    EditTInjSup22->setVisible(false);
    // Both grids must exist by now, because wireGrids dereferences the two pointers.
    wireGrids();
}

void TTabFiltroBenzina::wireGrids()
{
    QFont small = font();
    small.setPixelSize(12);
    for (QevDrawGrid *g : {DrawGridFiltro, DrawGridSgancio}) {
        g->setFont(small);
        g->SetBorderSingle(false);
    }
    DrawGridFiltro->OnDrawCell = [this](QevDrawGrid *, int c, int r, const QRect &rect, unsigned st, QPainter &p) {
        DrawGridFiltroDrawCell(c, r, rect, st, p);
    };
    DrawGridSgancio->OnDrawCell = [this](QevDrawGrid *, int c, int r, const QRect &rect, unsigned st, QPainter &p) {
        DrawGridSgancioDrawCell(c, r, rect, st, p);
    };
    // Key code 13 is Enter. Other keys do nothing here, and ch is left unchanged.
    DrawGridFiltro->OnKeyPress = [this](QevDrawGrid *, int &ch) {
        if (ch == 13)
            Form().EditFilterMapCells();
    };
    DrawGridSgancio->OnKeyPress = [this](QevDrawGrid *, int &ch) {
        if (ch == 13)
            Form().EditReleaseCells();
    };
    // Wraps a cell action as a mouse callback. The action is copied into the returned closure, so
    // it stays valid after wireGrids returns. It runs only for a left double click that
    // MouseToCell can turn into a cell.
    auto dblClick = [](std::function<void(int, int)> act) {
        return [act](QevDrawGrid *grid, Qt::MouseButton b, Qt::KeyboardModifiers, const QPoint &pos,
                     bool doubleClick) {
            int c = -1, r = -1;
            if (doubleClick && b == Qt::LeftButton && grid->MouseToCell(pos, &c, &r))
                act(c, r);
        };
    };
    DrawGridFiltro->OnMouseDown = dblClick([this](int c, int r) { DrawGridFiltroDblClick(c, r); });
    DrawGridSgancio->OnMouseDown = dblClick([this](int c, int r) { DrawGridSgancioDblClick(c, r); });
}

void TTabFiltroBenzina::ConnectHandlers()
{
    EditTInjSup22->OnKeyPress = [this](QObject *, QChar &key) { EditTInjSup22KeyPress(key); };
}

void TTabFiltroBenzina::DrawGridFiltroDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas)
{
    const TFormConfig &f = Form();
    // Only bit 0 of LiveZonaFiltro counts as active: 3 gives true, 2 gives false.
    const pagegrid::TFilterLive live{f.OperatingPointCells.FilterCol.live, f.OperatingPointCells.FilterRow.live,
                                     (f.State.LiveZonaFiltro & 1) != 0};
    pagegrid::PaintFilterCell(DrawGridFiltro, f.DataModule(), live, col, row, rect, state, canvas);
}

void TTabFiltroBenzina::DrawGridSgancioDrawCell(int col, int row, const QRect &rect, unsigned state,
                                                QPainter &canvas)
{
    const TFormConfig &f = Form();
    const TStreamDati &dm = f.DataModule();
    // The caption stays empty when the data module has no translator yet.
    const QString corner = dm.Translator() ? dm.Translator()->GetString(202) : QString();
    pagegrid::PaintReleaseCell(DrawGridSgancio, dm, f.OperatingPointCells.FilterCol.live, corner, col, row, rect,
                               state, canvas);
}

void TTabFiltroBenzina::DrawGridFiltroDblClick(int col, int row)
{
    // Row 0 holds the column headings and is not edited from here. In column 0 the grid row is one
    // ahead of the breakpoint index, so a double click on row 3 edits breakpoint 2.
    if (row < 1)
        return;
    if (col == 0)
        Form().EditFilterMapRowBreakpoint(row - 1);
    else
        Form().EditFilterMapCells();
}

void TTabFiltroBenzina::DrawGridSgancioDblClick(int col, int row)
{
    if (col > 0 && row > 0)
        Form().EditReleaseCells();
}

void TTabFiltroBenzina::EditTInjSup22KeyPress(QChar key)
{
    if (key == QChar(13))
        pagefill::EditTInjSup22KeyPress(Form().DataModule(), EditTInjSup22);
}

void TTabFiltroBenzina::TabShow()
{
    TStreamDati &dm = Form().DataModule();
    EditTInjSup22->SetValue(dm.GetTInjFilterParam(6));
    QevDrawGrid *g = DrawGridFiltro;
    // One column and one row are added for the headings. The lower limit of 1 matters because cols
    // is a divisor below.
    const int cols = std::max(1, dm.GetKMapColCount() + 1), rows = std::max(1, dm.GetKMapRowCount() + 1);
    g->SetColCount(cols);
    g->SetRowCount(rows);
    // The width is set before ClientWidth is read, as the column width is derived from it. A panel
    // 798 wide gives 798 * 95 / 100 = 758.
    g->resize(PanelImageFiltro->width() * 95 / 100, g->height());
    // Every cell the same size, the client area as wide as the columns with
    // their lines, the rows within its height.
    const int colWidth = std::max(1, g->ClientWidth() / cols - 1);
    // With a client width of 760 and 13 columns, 760 / 13 - 1 = 57, and each column takes 58 with
    // its line. SetClientWidth then gets 58 * 13 = 754, which cuts off the 6 pixels left by the
    // division.
    g->SetDefaultColWidth(colWidth);
    g->FitRowsToClient();
    g->SetClientWidth((colWidth + 1) * cols);
    g->InvalidateGrid();
    DrawGridSgancio->InvalidateGrid();
}
