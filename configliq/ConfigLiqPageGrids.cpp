// The liquid-injection screen's page grids: the test table (TEST), the
// engine-temperature sensor curve (SENSORI), the petrol filter map and the
// release row under it (FILTRO). Their drawing, keys and double clicks are
// the page kit's grid routines (PageGridTables.h, TempCurveGrid.h) over
// this screen: its data module, cell-change dialog, live tick and live cell.
// None of them has a key-down handler: the arrows stay in the grid.
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

#include "ButtonImage.h"
#include "ConfigLiqInj.h"
#include "GridCellEntry.h"
#include "NumericEdit.h"
#include "PageGridTables.h"
#include "QevDrawGrid.h"
#include "QevPacketData.h"
#include "LiqGridScreen.h"
#include "TempCurveGrid.h"
#include "Translator.h"
#include "iodata.h"

namespace {

// A left double click on a cell of `grid`: `act` with the cell (-1, -1
// below the last row).
void onDoubleClick(QevDrawGrid *grid, std::function<void(int col, int row)> act)
{
    grid->OnMouseDown = [act = std::move(act)](QevDrawGrid *g, Qt::MouseButton b, Qt::KeyboardModifiers,
                                               const QPoint &pos, bool doubleClick) {
        if (!doubleClick || b != Qt::LeftButton)
            return;
        int c = -1, r = -1;
        if (!g->MouseToCell(pos, &c, &r))
            c = r = -1;
        act(c, r);
    };
}

}  // namespace

void TFormConfigLiqInj::buildPageGrids()
{
    m_gridScreen = std::make_unique<TLiqGridScreen>(*this);
    TLiqGridScreen &screen = *m_gridScreen;

    // TEST.
    QevDrawGrid *test = TabTest->DrawGridTest;
    test->OnDrawCell = [this](QevDrawGrid *g, int c, int r, const QRect &rect, unsigned st, QPainter &p) {
        pagegrid::PaintTestCell(g, m_dm, c, r, rect, st, p);
    };
    test->OnKeyPress = [&screen](QevDrawGrid *g, int &ch) {
        if (ch == 13)
            pagegrid::EditTestCells(screen, g);
    };
    onDoubleClick(test, [&screen, test](int c, int) {
        if (c >= 0)
            pagegrid::EditTestCells(screen, test);
    });

    // SENSORI: the curve of the engine-temperature sensor.
    QevDrawGrid *curve = TabSensore->DrawGridTemp;
    curve->OnDrawCell = [&screen](QevDrawGrid *g, int c, int r, const QRect &rect, unsigned st, QPainter &p) {
        tempcurve::PaintCell(screen, g, c, r, rect, st, p);
    };
    curve->OnKeyPress = [&screen](QevDrawGrid *g, int &ch) { tempcurve::KeyPress(screen, g, ch); };
    onDoubleClick(curve, [&screen, curve](int c, int r) { tempcurve::DblClick(screen, curve, c, r); });
    curve->installEventFilter(this);
    // The chosen point stays in view in the curve's box.
    curve->OnSelectCell = [this](QevDrawGrid *g, int c, int r) {
        const QRect cell = g->CellRect(c, r);
        TabSensore->ScrollBoxCaratteristicaTemp->ensureVisible(cell.center().x(), cell.center().y(), 0,
                                                               cell.height() / 2 + 1);
        return true;
    };

    // FILTRO: the filter map and the release row, with this screen's live cell.
    QevDrawGrid *filter = TabFiltroBenzina->DrawGridFiltro;
    QevDrawGrid *release = TabFiltroBenzina->DrawGridSgancio;
    filter->OnDrawCell = [this](QevDrawGrid *g, int c, int r, const QRect &rect, unsigned st, QPainter &p) {
        const pagegrid::TFilterLive live{FilterLiveCol, FilterLiveRow, (State.LiveZonaFiltro & 1) != 0};
        pagegrid::PaintFilterCell(g, m_dm, live, c, r, rect, st, p);
    };
    release->OnDrawCell = [this](QevDrawGrid *g, int c, int r, const QRect &rect, unsigned st, QPainter &p) {
        pagegrid::PaintReleaseCell(g, m_dm, FilterLiveCol, Text(202), c, r, rect, st, p);
    };
    filter->OnKeyPress = [&screen](QevDrawGrid *g, int &ch) {
        if (ch == 13)
            pagegrid::EditFilterMapCells(screen, g);
    };
    release->OnKeyPress = [&screen](QevDrawGrid *g, int &ch) {
        if (ch == 13)
            pagegrid::EditReleaseCells(screen, g);
    };
    onDoubleClick(filter, [this, &screen, filter](int c, int r) {
        if (r < 1)
            return;
        if (c == 0)
            EditFilterMapRowBreakpoint(r - 1);
        else
            pagegrid::EditFilterMapCells(screen, filter);
    });
    onDoubleClick(release, [&screen, release](int c, int r) {
        if (c > 0 && r > 0)
            pagegrid::EditReleaseCells(screen, release);
    });
}

void TFormConfigLiqInj::EditFilterMapRowBreakpoint(int i)
{
    // The working point's row limits follow the new breakpoint.
    if (pagegrid::EditFilterMapRowBreakpoint(*m_gridScreen, TabFiltroBenzina->DrawGridFiltro, i))
        ComputeFilterMapCellLimits();
}

void TFormConfigLiqInj::DrawGridTempEnter()
{
    // The keys' hint while the curve is open for editing.
    if (QLabel *hint = TabSensore->findChild<QLabel *>(QStringLiteral("LabelInstr")); hint && State.TempSensorEditing)
        hint->show();
}

void TFormConfigLiqInj::DrawGridTempExit()
{
    TabSensore->DrawGridTemp->InvalidateGrid();
}

bool TFormConfigLiqInj::pageGridFocusEvent(QObject *watched, QEvent *event)
{
    if (!TabSensore || watched != TabSensore->DrawGridTemp)
        return false;
    if (event->type() == QEvent::FocusIn)
        DrawGridTempEnter();
    else if (event->type() == QEvent::FocusOut)
        DrawGridTempExit();
    return false;
}
