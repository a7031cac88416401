// The map grid on screen: sizes from the map, skin colours, the marker's repaint.
#include <QtTest>

#include "MapGridFixture.h"
#include "QevGrid.h"
#include "WinColor.h"
#include "WinMessages.h"

namespace {

struct GridFixture : qevtest::MapGridFixture {
    using MapGridFixture::MapGridFixture;

    QColor pixelIn(const QImage &img, int c, int r) const
    {
        return img.pixelColor(grid.CellRect(c, r).topLeft() + QPoint(2, 2));
    }
};

QColor win(uint32_t bgr)
{
    return QColor::fromRgb(qev::winColorToRgb(bgr));
}

}  // namespace

class QevGridDrawTest : public QObject {
    Q_OBJECT
private slots:
    void sizeFollowsTheMapAndTheHeaders();
    void emptySizeKeepsOneCell();
    void skinColours();
    void markerMoveRepaintsOnlyItsCells();
    void markerAtTheLastBreakpointStaysInTheMap();
    void rowsFitWithinTheGridAndThePanelShowsPastThem();
};

void QevGridDrawTest::sizeFollowsTheMapAndTheHeaders()
{
    GridFixture f(3);
    QCOMPARE(f.grid.ColCount(), 4);
    QCOMPARE(f.grid.RowCount(), 4);
    QCOMPARE(f.grid.FixedCols(), 1);
    f.grid.RowReferences()->SetVisible(false);  // no header column: data from column 0
    QCOMPARE(f.grid.ColCount(), 3);
    QCOMPARE(f.grid.FixedCols(), 0);
    QCOMPARE(f.grid.FixedRows(), 1);
    QCOMPARE(f.grid.CellText(0, 1), QStringLiteral("10"));
    QCOMPARE(f.grid.CellText(0, 0), QStringLiteral("1000"));

    // The worked example: header column 40 in a client width of 100.
    f.grid.RowReferences()->SetVisible(true);
    f.grid.SetClientSize(100, 100);
    f.grid.SetFixedColWidth(40);
    f.map.SetColCount(2);  // three grid columns
    QCOMPARE(f.grid.ClientWidth(), 100);
    QCOMPARE(f.grid.ColWidth(0), 40);
    QCOMPARE(f.grid.ColWidth(1), 29);
    QCOMPARE(f.grid.ColWidth(2), 29);
}

void QevGridDrawTest::emptySizeKeepsOneCell()
{
    GridFixture f(3);
    qev::sendMessage(&f.grid, qev::CM_MATRIXSIZECHANGED, 0, 0);
    QCOMPARE(f.grid.ColCount(), 2);
    QCOMPARE(f.grid.RowCount(), 2);
    QCOMPARE(f.grid.FixedCols(), 1);
    QCOMPARE(f.grid.FixedRows(), 1);
    QCOMPARE(f.cols.ArrayDimension(), 1);
    f.grid.resize(200, 100);
    QVERIFY(!f.grid.grab().isNull());  // paints without a crash
    f.grid.SetGridStyle(gsImage);      // without a picture: no cell shape to keep
    f.grid.resize(250, 120);
    QVERIFY(!f.grid.grab().isNull());
}

void QevGridDrawTest::skinColours()
{
    GridFixture f(3);
    f.grid.SetGridStyle(gsSkin);
    f.grid.SetClientSize(300, 200);
    QImage img = f.grid.grab().toImage();
    QCOMPARE(f.pixelIn(img, 2, 1), QColor(255, 239, 239));  // 20 of 10..90: e = 239
    QCOMPARE(f.pixelIn(img, 3, 3), QColor(255, 128, 128));  // the highest
    QCOMPARE(f.pixelIn(img, 1, 0), win(2498529));           // header: the fixed red
    QCOMPARE(f.pixelIn(img, 0, 2), win(2498529));
    // The current cell (1, 1) is selected: drawn as a value until the grid
    // has the focus, then in the platform's colour, or yellow.
    QCOMPARE(f.pixelIn(img, 1, 1), QColor(255, 255, 255));  // the lowest, e = 255
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.grid));
    f.grid.setFocus();
    QVERIFY(f.grid.hasFocus());
    img = f.grid.grab().toImage();
    QCOMPARE(f.pixelIn(img, 1, 1), f.grid.palette().color(QPalette::Highlight));
    f.grid.SetYellowHighLight(true);
    img = f.grid.grab().toImage();
    QCOMPARE(f.pixelIn(img, 1, 1), QColor(255, 255, 0));  // the lowest, e = 255
    f.grid.SetSkinColor(scBlue);
    img = f.grid.grab().toImage();
    QCOMPARE(f.pixelIn(img, 3, 3), QColor(64, 128, 255));
}

void QevGridDrawTest::markerMoveRepaintsOnlyItsCells()
{
    GridFixture f(13);
    f.grid.SetGridStyle(gsSkin);
    f.grid.SetClientSize(14 * 41, 14 * 31);
    f.followLive();
    f.grid.WorkingPoint()->SetDimension(8);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    f.live(5000, 50);  // the centre of cell (4, 4)
    QCoreApplication::processEvents();
    const QRect c44 = f.grid.CellRect(5, 5);
    QCOMPARE(f.grid.MarkerCentre(), c44.center() + QPoint(c44.width() % 2 ? 0 : 1, c44.height() % 2 ? 0 : 1));
    QCOMPARE(f.grid.ActiveCol(), 4);
    const QImage marked = f.grid.grab().toImage();
    QCOMPARE(marked.pixelColor(f.grid.CellRect(5, 0).topLeft() + QPoint(2, 2)), QColor(255, 255, 0));
    // Its breakpoint is written in navy on the yellow, not in the header's white.
    int navy = 0, white = 0;
    const QRect header = f.grid.CellRect(5, 0);
    for (int y = header.top(); y <= header.bottom(); ++y)
        for (int x = header.left(); x <= header.right(); ++x) {
            const QColor c = marked.pixelColor(x, y);
            navy += c.red() < 60 && c.green() < 60 && c.blue() > 90;
            white += c.red() > 240 && c.green() > 240 && c.blue() > 240;
        }
    QVERIFY2(navy > 0 && white == 0, qPrintable(QStringLiteral("navy %1, white %2").arg(navy).arg(white)));

    // A move inside the same cell: the old and the new marker square only.
    const long long before = f.grid.DrawnCells();
    f.live(5200, 52);
    QCoreApplication::processEvents();
    const long long drawn = f.grid.DrawnCells() - before;
    QVERIFY2(drawn >= 1 && drawn <= 4, qPrintable(QString::number(drawn)));

    // Unchanged values: nothing until the eleventh update.
    const long long still = f.grid.DrawnCells();
    for (int i = 0; i < 10; ++i)
        f.live(5200, 52);
    QCoreApplication::processEvents();
    QCOMPARE(f.grid.DrawnCells(), still);
}

// The axes' values end with their last breakpoint: live values at and past
// the last ones put the marker in the map's last cell.
void QevGridDrawTest::markerAtTheLastBreakpointStaysInTheMap()
{
    GridFixture f(3);
    QCOMPARE(f.grid.ColReferences()->Values(), (QList<double>{1000, 2000, 3000}));
    QCOMPARE(f.grid.RowReferences()->Values(), (QList<double>{10, 20, 30}));
    f.grid.SetClientSize(4 * 41, 4 * 31);
    f.followLive();
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    for (const auto &[rpm, load] : {std::pair{3000, 30}, std::pair{3400, 34}}) {
        f.live(rpm, load);
        QCoreApplication::processEvents();
        QCOMPARE(f.grid.ActiveCol(), 2);
        QCOMPARE(f.grid.ActiveRow(), 2);
    }
}

// A layout fitting the rows into a grid keeps the grid's height (no shrink
// at each zoom step): equal rows, less than a pixel a row left below them,
// where the panel under the grid shows, not the grid's own grey.
void QevGridDrawTest::rowsFitWithinTheGridAndThePanelShowsPastThem()
{
    QWidget panel;
    panel.setAutoFillBackground(true);
    QPalette white = panel.palette();
    white.setColor(QPalette::Window, Qt::white);
    panel.setPalette(white);
    panel.resize(200, 100);
    auto *g = new QevDrawGrid(&panel);
    QPalette grey = g->palette();
    grey.setColor(QPalette::Window, Qt::gray);
    g->setPalette(grey);
    g->SetBorderSingle(false);
    g->SetColCount(2);
    g->SetRowCount(3);
    g->SetDefaultColWidth(49);
    g->setGeometry(10, 10, 100, 53);
    g->FitRowsToClient();
    QCOMPARE(g->height(), 53);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(g->RowHeight(r), 16);  // 3 x (16 + 1) = 51 of 53
    QCOMPARE(g->DefaultRowHeight(), 16);
    const QImage shown = panel.grab().toImage();
    QCOMPARE(shown.pixelColor(10 + 50, 10 + 52), QColor(Qt::white));  // under the last row
    // Cells that cover the grid: the grid paints its whole area.
    g->SetClientHeight(51);
    QVERIFY(g->testAttribute(Qt::WA_OpaquePaintEvent));
}

QTEST_MAIN(QevGridDrawTest)
#include "qevgrid_draw_qtest.moc"
