// The chart window against the simulated ECU (offscreen, fake clock), read
// as an installer reads it: the markers with their guards, the cursor,
// navigation between the markers, the zoom steps, the value-axis edits with
// their range balloon, and the legend. The fixture is GraficoScopeFixture.h.
#include <QApplication>
#include <QList>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "ButtonImage.h"
#include "GraficoScope.h"
#include "GraficoScopeFixture.h"
#include "HelpScope.h"
#include "NumericEdit.h"
#include "RangeBalloon.h"
#include "Translator.h"
#include "iodata.h"

class GraficoScopeNavigationTest : public QObject, protected qevtest::GraficoScopeFixture {
    Q_OBJECT
private slots:
    void initTestCase() { prepareChart(); }
    void init() { setUpChart(); }
    void cleanup() { tearDownChart(); }
    void cleanupTestCase() { forgetLibraryFolder(); }

    void markerGuards_data();
    void markerGuards();
    void threeKindsInOneTickAndRescale();
    void navigationCentresTheMarkers();
    void cursorSnapsAndShowsValues();
    void zoomSteps();
    void rangeEditsShowTheirLimitsAndLetTheMouseThrough();
    void legendOpensAndClosesByEitherButton();
};

// ---- markers

void GraficoScopeNavigationTest::markerGuards_data()
{
    QTest::addColumn<bool>("offered");
    QTest::addColumn<int>("window");  // 0 visible, 1 hidden, 2 none
    QTest::addColumn<bool>("sampling");
    QTest::addColumn<int>("markers");
    for (bool offered : {true, false})
        for (int window : {0, 1, 2})
            for (bool sampling : {true, false}) {
                const int expected = offered && window == 0 && sampling ? 3 : 0;
                QTest::addRow("%s/%s/%s", offered ? "offered" : "not offered",
                              window == 0 ? "visible" : window == 1 ? "hidden" : "none",
                              sampling ? "sampling" : "stopped")
                    << offered << window << sampling << expected;
            }
}

void GraficoScopeNavigationTest::markerGuards()
{
    QFETCH(bool, offered);
    QFETCH(int, window);
    QFETCH(bool, sampling);
    QFETCH(int, markers);
    newChart();
    if (sampling)
        start();
    m_dm->scopeWithheld = !offered;
    if (window == 1)
        m_chart->hide();
    if (window == 2) {
        m_chart->StopRecording();
        delete m_chart;
    }
    // What the screens call: through the reference, each testing it.
    for (int i = 0; i < 2; ++i) {  // twice in one tick: one marker of each kind
        if (IScopeChart *chart = ScopeChart()) {
            chart->RequestMarker();
            chart->RequestAutoMarker();
            chart->RequestEcuMarker();
        }
    }
    if (!m_chart)
        return;
    if (sampling)
        tick();
    QCOMPARE(m_chart->Markers().Count(), markers);
}

void GraficoScopeNavigationTest::threeKindsInOneTickAndRescale()
{
    live(QStringLiteral("1:13:0"));
    newChart();
    start();
    tick();
    m_chart->RequestMarker();
    m_chart->RequestAutoMarker();
    m_chart->RequestEcuMarker();
    tick();
    tick();
    const TScopeMarkers &m = m_chart->Markers();
    QCOMPARE(m.Count(), 3);
    QCOMPARE(m.Times()[0], 0.04);
    QCOMPARE(m.Times()[2], 0.04);
    QCOMPARE(m.Kinds()[1], int(MarkerAuto));
    QVERIFY(m_chart->ButtonPrevMarker->isEnabled());
    const IScopeChartView &c = m_chart->Chart();
    QCOMPARE(c.PointY(TFormGraficoScope::SeriesMarkersPosIndex, 0), 15.0);
    QCOMPARE(c.PointY(TFormGraficoScope::SeriesEcuMarkersPosIndex + 1, 0), 0.0);
    // A value above the axis raises every marker once (no new list entries).
    live(QStringLiteral("1:0:0x10,1:1:0x4E"));  // 19984 rpm: 19.984 on the chart
    tick();
    QCOMPARE(m.Count(), 3);
    for (int s : {TFormGraficoScope::SeriesMarkersPosIndex, TFormGraficoScope::SeriesAutoMarkersPosIndex,
                  TFormGraficoScope::SeriesEcuMarkersPosIndex}) {
        QCOMPARE(c.PointCount(s), 1);
        QCOMPARE(c.PointY(s, 0), 19.0);
    }
    stop();
    const QList<QByteArray> lines = readAll(m_chart->FileUtility().GetTempFileName()).split('\n');
    QVERIFY(lines[3].endsWith("\t100\t100\t100\t\r"));
    QVERIFY(lines[4].endsWith("\t0\t0\t0\t\r"));
}

void GraficoScopeNavigationTest::navigationCentresTheMarkers()
{
    newChart();
    start();
    for (int i = 0; i < 5000; ++i) {  // markers at 25 s, 50 s and 75 s
        if (i == 1249 || i == 2499 || i == 3749)
            m_chart->RequestMarker();
        tick();
    }
    stop();
    QCOMPARE(m_chart->Markers().Count(), 3);
    // A 20 s wide axis; previous from none gives the first.
    QTest::mouseClick(m_chart->EditResolution, Qt::LeftButton);
    m_chart->EditResolution->selectAll();
    QTest::keyClicks(m_chart->EditResolution, QStringLiteral("20"));
    QTest::keyClick(m_chart->EditResolution, Qt::Key_Return);
    QTest::mouseClick(m_chart->ButtonPrevMarker, Qt::LeftButton);
    QCOMPARE(m_chart->Chart().TimeMin(), 15.0);
    QCOMPARE(m_chart->Chart().TimeMax(), 35.0);
    QTest::mouseClick(m_chart->ButtonNextMarker, Qt::LeftButton);
    QTest::mouseClick(m_chart->ButtonNextMarker, Qt::LeftButton);
    QTest::mouseClick(m_chart->ButtonNextMarker, Qt::LeftButton);  // the last stays
    QCOMPARE(m_chart->Markers().CurrentIndex(), 2);
    QCOMPARE(m_chart->Chart().TimeMin(), 65.0);
    QCOMPARE(m_chart->Chart().TimeMax(), 85.0);
}

// ---- the cursor and the zoom

void GraficoScopeNavigationTest::cursorSnapsAndShowsValues()
{
    live(QStringLiteral("1:0:0xC4,1:1:0x09,1:14:0xB0,1:15:0x04,1:13:7,1:2:0"));
    newChart();
    start();
    tick(3);  // samples at 0.02, 0.04, 0.06
    stop();
    IScopeChartView &c = m_chart->Chart();
    c.SetTimeRange(0, 0.1);
    m_chart->PlaceCursor(c.TimeToPixel(0.034));
    QCOMPARE(m_chart->CursorTime, 0.04);
    QVERIFY(m_chart->ButtonRimuoviCursore->isEnabled());
    QCOMPARE(c.Title(0), m_chart->SeriesTitles[0] + QStringLiteral(" (2500 rpm)"));
    QCOMPARE(c.Title(4), m_chart->SeriesTitles[4] + QStringLiteral(" (1.2 bar)"));
    QCOMPARE(c.Title(8), m_chart->SeriesTitles[8] + QStringLiteral(" (7)"));
    QCOMPARE(c.Title(12), m_chart->SeriesTitles[12]);  // hidden: no value
    // Outside the samples: the first or the last.
    m_chart->PlaceCursor(c.TimeToPixel(-1));
    QCOMPARE(m_chart->CursorTime, 0.02);
    m_chart->PlaceCursor(c.TimeToPixel(0.099));
    QCOMPARE(m_chart->CursorTime, 0.06);
    // A trace hidden meanwhile gets its title back too.
    c.SetVisible(4, false);
    QTest::mouseClick(m_chart->ButtonRimuoviCursore, Qt::LeftButton);
    QCOMPARE(c.PointCount(TFormGraficoScope::SeriesCursorePosIndex), 0);
    QCOMPARE(c.Title(0), m_chart->SeriesTitles[0]);
    QCOMPARE(c.Title(4), m_chart->SeriesTitles[4]);
    QVERIFY(!m_chart->ButtonRimuoviCursore->isEnabled());
    // A press on the time axis places it as the user does.
    const QPoint onAxis(c.TimeToPixel(0.04), m_chart->ChartDrt->height() - 25);
    QTest::mousePress(m_chart->ChartDrt, Qt::LeftButton, {}, onAxis);
    QTest::mouseRelease(m_chart->ChartDrt, Qt::LeftButton, {}, onAxis);
    QCOMPARE(m_chart->CursorTime, 0.04);
    // Dragged from the axis up into the plot: the cursor follows, and the
    // drag zooms nothing.
    QVERIFY(!c.IsZoomed());
    QTest::mousePress(m_chart->ChartDrt, Qt::LeftButton, {}, onAxis);
    const QPoint inside(c.TimeToPixel(0.062), m_chart->ChartDrt->height() / 3);
    QTest::mouseMove(m_chart->ChartDrt, QPoint(c.TimeToPixel(0.05), m_chart->ChartDrt->height() / 2));
    QTest::mouseMove(m_chart->ChartDrt, inside);
    QTest::mouseRelease(m_chart->ChartDrt, Qt::LeftButton, {}, inside);
    QApplication::processEvents();
    QCOMPARE(m_chart->CursorTime, 0.06);
    QVERIFY(!c.IsZoomed());
    QCOMPARE(c.TimeMin(), 0.0);
    QCOMPARE(c.TimeMax(), 0.1);
    // A drag inside the plot still zooms.
    QTest::mousePress(m_chart->ChartDrt, Qt::LeftButton, {}, QPoint(c.TimeToPixel(0.02), 60));
    QTest::mouseMove(m_chart->ChartDrt, QPoint(c.TimeToPixel(0.04), 150));
    QTest::mouseMove(m_chart->ChartDrt, QPoint(c.TimeToPixel(0.06), 200));
    QTest::mouseRelease(m_chart->ChartDrt, Qt::LeftButton, {}, QPoint(c.TimeToPixel(0.06), 200));
    QApplication::processEvents();
    QVERIFY(c.IsZoomed());
}

void GraficoScopeNavigationTest::zoomSteps()
{
    newChart();
    m_chart->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_chart));
    start();
    tick(10);
    stop();
    for (int p : {110, 120, 130}) {
        QTest::keyClick(m_chart, Qt::Key_F2);
        QCOMPARE(m_chart->Zoom().Percent(), p);
    }
    QVERIFY(m_chart->Chart().IsZoomed());
    QTest::keyClick(m_chart, Qt::Key_F3);
    QCOMPARE(m_chart->Zoom().Percent(), 90);
    // The menu items as well.
    m_chart->MenuZoomIn->trigger();
    QCOMPARE(m_chart->Zoom().Percent(), 110);
    m_chart->MenuZoomOut->trigger();
    QCOMPARE(m_chart->Zoom().Percent(), 90);
    m_chart->ChartDrtZoom();  // as a zoom by mouse does
    QVERIFY(!m_chart->Zoom().OutArmed());
    for (int i = 0; i < 9 && (i == 0 || m_chart->Zoom().Percent() != 100); ++i)
        m_chart->ActionZoomOutExecute();
    // The view grew past the marker bars: back to 100, armed, the resolution's width.
    QCOMPARE(m_chart->Zoom().Percent(), 100);
    QVERIFY(m_chart->Zoom().OutArmed());
    QCOMPARE(m_chart->Chart().TimeMax() - m_chart->Chart().TimeMin(), 30.0);
    m_chart->ActionZoomInExecute();
    m_chart->ActionUndoZoomExecute();
    QVERIFY(!m_chart->Chart().IsZoomed());
}

// ---- the value-axis edits and the legend

// Entering a value-axis edit shows its stored limits in the range balloon;
// the balloon stands over the next edit without taking its click, and goes
// with the first key.
void GraficoScopeNavigationTest::rangeEditsShowTheirLimitsAndLetTheMouseThrough()
{
    newChart();
    QVERIFY(QTest::qWaitForWindowExposed(m_chart));
    QApplication::setActiveWindow(m_chart);
    QVERIFY(QTest::qWaitForWindowActive(m_chart));
    TRangeBalloon *balloon = m_chart->BalloonHint;
    QTest::mouseClick(m_chart->EditMinRange, Qt::LeftButton);
    QVERIFY(balloon->isVisible());
    QCOMPARE(balloon->Title(), qev::RangeTitle(-100, 0));
    QCOMPARE(balloon->HideTimer()->interval(), 2000);
    // A click through the window on the next edit, where the balloon stands
    // over it when it does, reaches the edit.
    QVERIFY(!balloon->isWindow());
    const QRect next(m_chart->EditMaxRange->mapTo(m_chart, QPoint(0, 0)), m_chart->EditMaxRange->size());
    const QRect over = balloon->geometry() & next;
    QTest::mouseClick(m_chart->windowHandle(), Qt::LeftButton, {}, over.isEmpty() ? next.center() : over.center());
    QCOMPARE(QApplication::focusWidget(), m_chart->EditMaxRange);
    QCOMPARE(balloon->Title(), qev::RangeTitle(0, 100));
    QCOMPARE(balloon->Field(), m_chart->EditMaxRange);
    QTest::keyClick(m_chart->EditMaxRange, Qt::Key_End);
    QVERIFY(!balloon->isVisible());
    // The time window's edit has no balloon.
    QTest::mouseClick(m_chart->EditResolution, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), m_chart->EditResolution);
    QVERIFY(!balloon->isVisible());
}

void GraficoScopeNavigationTest::legendOpensAndClosesByEitherButton()
{
    newChart();
    int opened = 0;
    for (const char *button : {"LogoLegenda", "ButtonEsci"}) {
        QTimer::singleShot(0, this, [&, button] {
            auto *help = qobject_cast<TFormHelpScope *>(QApplication::activeModalWidget());
            QVERIFY(help);
            ++opened;
            QCOMPARE(help->parent(), m_chart.data());
            QCOMPARE(help->LabelCursore->text(), m_dm->Translator()->GetString(944));
            QCOMPARE(help->LabelEcuMarker->text(), m_dm->Translator()->GetString(947));
            QTest::mouseClick(help->findChild<TButtonImage *>(QString::fromLatin1(button)), Qt::LeftButton);
        });
        m_chart->MenuHelp->trigger();
    }
    QCOMPARE(opened, 2);
    QCOMPARE(m_chart->findChildren<TFormHelpScope *>().size(), 2);  // freed with the chart
}

QTEST_MAIN(GraficoScopeNavigationTest)
#include "graficoscope_navigation_qtest.moc"
