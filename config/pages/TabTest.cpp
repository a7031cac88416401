/*
 * Shows the test values and a grid of test cells, both taken from the data module. TabShow fills
 * the four edits and has the grid repainted, while the cells are drawn on demand by PaintTestCell.
 * Enter in the grid and a left double click on a cell both lead to the form's EditTestCells.
 */
#include "TabTest.h"

#include <QPainter>
#include <cmath>

#include "ConfigS.h"
#include "NumericEdit.h"
#include "PageGridTables.h"
#include "PageFill.h"
#include "PageKit.h"
#include "iodata.h"
#include "PanelImage.h"
#include "QevDrawGrid.h"

using namespace pagekit;

TTabTest::TTabTest(TFormConfig &form, QWidget *parent)
    : TConfigPageBase(form, TConfigPage::Test, "TabTest", "TEST", parent)
{
    setFont(pageFont());
    EditRiccoForzato = AddBoundEdit("EditRiccoForzato", 0, 0);

    PanelImageTest = panel(this, "PanelImageTest", 10, 10, 794, 587);
    QWidget *p = PanelImageTest;
    constexpr int lx = 20, lw = 220, ex = 250;
    heading(p, "LabelTitleTest", QStringLiteral("Test"), lx, 14, 400);
    LabelRiccoForzato = label(p, "LabelRiccoForzato", QStringLiteral("Ricco forzato"), lx, 50, lw);
    placeEdit(EditRiccoForzato, p, ex, 50);
    LabelTestWord = label(p, "LabelTestWord", QStringLiteral("Valore di test (word)"), lx, 94, lw);
    EditTestWord = edit(p, "EditTestWord", ex, 94, 80, 1, 0, 65535);
    LabelTestByte = label(p, "LabelTestByte", QStringLiteral("Valore di test (byte)"), 430, 50, 200);
    EditTestByte = edit(p, "EditTestByte", 640, 50, 80, 1, 0, 255);
    LabelTestTempo = label(p, "LabelTestTempo", QStringLiteral("Tempo di test"), 430, 94, 200);
    EditTestTempo = edit(p, "EditTestTempo", 640, 94, 80, 1, 0, 255);

    // 85 % of the page's width, as the screen's resize sizes it.
    DrawGridTest = AddGrid("DrawGridTest", 11, 3, 1, 0, 0, 0, DesignWidth * 85 / 100, 120, true);
    DrawGridTest->setParent(p);
    // Centres the grid in the panel, whose width is 794. A grid 690 pixels wide, for example,
    // would start at x = 52. This must follow setParent, which resets the position.
    DrawGridTest->move((794 - DrawGridTest->width()) / 2, 150);
    DrawGridTest->SetBorderSingle(false);
    DrawGridTest->OnDrawCell = [this](QevDrawGrid *, int c, int r, const QRect &rect, unsigned st, QPainter &canvas) {
        DrawGridTestDrawCell(c, r, rect, st, canvas);
    };
    DrawGridTest->OnKeyPress = [this](QevDrawGrid *, int &ch) {
        if (ch == 13)
            Form().EditTestCells();
    };
    DrawGridTest->OnMouseDown = [this](QevDrawGrid *grid, Qt::MouseButton b, Qt::KeyboardModifiers,
                                       const QPoint &pos, bool doubleClick) {
        int c = -1, r = -1;
        // The order of the tests matters: MouseToCell is asked only for a left double click, and c
        // and r are used only if it found a cell.
        if (doubleClick && b == Qt::LeftButton && grid->MouseToCell(pos, &c, &r))
            DrawGridTestDblClick(c, r);
    };
}

void TTabTest::DrawGridTestDrawCell(int col, int row, const QRect &rect, unsigned state, QPainter &canvas)
{
    pagegrid::PaintTestCell(DrawGridTest, Form().DataModule(), col, row, rect, state, canvas);
}

// The cell is not needed, since EditTestCells takes no position and a double click on any cell
// does the same as Enter.
void TTabTest::DrawGridTestDblClick(int, int)
{
    Form().EditTestCells();
}

void TTabTest::TabShow()
{
    pagefill::ShowTestValues(Form().DataModule(), EditTestWord, EditTestByte, EditTestTempo, EditRiccoForzato);
    // The grid keeps no copy of the values here. Each paint asks the data module, so a repaint is
    // what brings changed values onto the screen.
    DrawGridTest->InvalidateGrid();
}
