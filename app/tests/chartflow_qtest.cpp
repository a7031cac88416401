// The chart as the installer reaches it from the main window, against the
// simulated ECU (offscreen, fake clock): VISUALIZZA, the live view's chart
// button, Start, F12 in the live view and in the main window, Stop, a click
// on the time axis, Save as "test", Load "test" and the same recording back;
// a trace hidden in the legend stays hidden in the next chart; the tray icon
// restores the minimised chart; "?" opens the marker legend.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <qcustomplot.h>
#include <vector>

#include "ButtonImage.h"
#include "GraficoScope.h"
#include "Grab.h"
#include "HelpScope.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "QevConnection.h"
#include "ScopeChart.h"
#include "SimulatedEcu.h"
#include "Translator.h"
#include "iodata.h"
#include "visualizza.h"

namespace {

QByteArray readAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void click(QWidget *w)
{
    QVERIFY(w && w->isVisible() && w->isEnabled());
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// A key on the window that has the focus, as the keyboard gives it.
void keyOn(QWidget *window, Qt::Key key)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, key);
}

struct TPoints {
    std::vector<double> x, y;
};

}  // namespace

class ChartFlowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordMarkSaveAndLoadBack();
    void hiddenTraceStaysHiddenInTheNextChart();
    void trayIconRestoresTheChart();

private:
    // VISUALIZZA by mouse, then the live view's chart button.
    TFormVisualizza *openLiveView();
    TFormGraficoScope *openChart(TFormVisualizza *live);
    // `n` samples 20 ms apart; the test ticks the chart's timer by hand.
    void tick(TFormGraficoScope *chart, int n)
    {
        for (int i = 0; i < n; ++i) {
            m_fx.clock.advance(20);
            chart->TimerTimer();
        }
        chart->Timer->stop();  // a tick restarts it
    }
    QString acquisitionFolder() const { return QDir(m_fx.main->DataFolder).filePath(QStringLiteral("Acquisition")); }

    qevtest::MainWindowFixture<> m_fx;
};

void ChartFlowTest::initTestCase()
{
    const QString why = m_fx.prepare();
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void ChartFlowTest::init()
{
    m_fx.build(nullptr, true);
    QVERIFY(m_fx.built);
    QVERIFY(m_fx.dm->IdentifyEcu());
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_fx.dm->IsScopeEnabled());
    QDir(acquisitionFolder()).removeRecursively();
}

void ChartFlowTest::cleanup()
{
    if (IScopeChart *chart = ScopeChart()) {
        chart->StopRecording();
        delete dynamic_cast<TFormGraficoScope *>(chart);
    }
    QCOMPARE(ScopeChart(), nullptr);
    m_fx.tearDown();
}

TFormVisualizza *ChartFlowTest::openLiveView()
{
    click(m_fx.main->ButtonVisualizza);
    auto *live = qobject_cast<TFormVisualizza *>(m_fx.main->LiveViewWindow.data());
    return live && live->isVisible() ? live : nullptr;
}

TFormGraficoScope *ChartFlowTest::openChart(TFormVisualizza *live)
{
    if (!live || !live->ButtonOscilloscopio->isVisible())
        return nullptr;
    QTest::mouseClick(live->ButtonOscilloscopio, Qt::LeftButton, {}, live->ButtonOscilloscopio->rect().center());
    auto *chart = dynamic_cast<TFormGraficoScope *>(ScopeChart());
    if (!chart || !chart->isVisible())
        return nullptr;
    // The offscreen screen is smaller than the design: the main window's size.
    chart->setWindowState(Qt::WindowNoState);
    chart->resize(1024, 745);
    return chart;
}

void ChartFlowTest::recordMarkSaveAndLoadBack()
{
    // 2500 rpm and 1.2 bar of gas pressure as the ECU reports them.
    QVERIFY(m_fx.ecu.setSwitch("packet_byte", "1:0:0xC4,1:1:0x09,1:14:0xB0,1:15:0x04"));
    TFormVisualizza *live = openLiveView();
    QVERIFY(live);
    QVERIFY(!m_fx.main->isEnabled());
    TFormGraficoScope *chart = openChart(live);
    QVERIFY(chart);
    QVERIFY(QDir(acquisitionFolder()).exists());
    QVERIFY(m_fx.main->TrayIcon->isVisible());

    click(chart->ButtonRunStop);
    QVERIFY(chart->IsRecording());
    chart->Timer->stop();  // ticked by hand below
    tick(chart, 100);
    // F12 in the live view: a marker at the next sample (2.02 s).
    keyOn(live, Qt::Key_F12);
    tick(chart, 100);
    // The live view closed by its button; F12 in the main window (4.02 s).
    click(live->ButtonExit);
    QVERIFY(m_fx.main->isEnabled());
    QVERIFY(chart->IsRecording());
    keyOn(m_fx.main.get(), Qt::Key_F12);
    tick(chart, 1600);  // 36 s in all: the axis scrolls
    QCOMPARE(chart->Chart().TimeMax(), 36.0);
    QCOMPARE(chart->Chart().TimeMin(), 6.0);
    chart->activateWindow();
    click(chart->ButtonRunStop);
    QVERIFY(!chart->IsRecording());
    QCOMPARE(chart->Markers().Count(), 2);
    QCOMPARE(chart->Markers().Times()[0], 2.02);
    QCOMPARE(chart->Markers().Times()[1], 4.02);

    // A click on the time axis: the cursor, and every shown trace's value in
    // its legend title.
    IScopeChartView &view = chart->Chart();
    const QPoint onAxis(view.TimeToPixel(20.0), chart->ChartDrt->height() - 25);
    QTest::mousePress(chart->ChartDrt, Qt::LeftButton, {}, onAxis);
    QTest::mouseRelease(chart->ChartDrt, Qt::LeftButton, {}, onAxis);
    QVERIFY2(qAbs(chart->CursorTime - 20.0) < 0.03, qPrintable(QString::number(chart->CursorTime)));
    QCOMPARE(view.Title(0), chart->SeriesTitles[0] + QStringLiteral(" (2500 rpm)"));
    QCOMPARE(view.Title(4), chart->SeriesTitles[4] + QStringLiteral(" (1.2 bar)"));
    for (int s = 0; s < TFormGraficoScope::LineSeriesCount; ++s)
        QCOMPARE(view.Title(s) != chart->SeriesTitles[s], view.IsVisible(s));
    QApplication::processEvents();
    qevtest::saveGrab(chart, QStringLiteral("chartflow_recorded.png"));

    // What the chart shows of the recording, to compare with the load.
    std::vector<TPoints> recorded(TFormGraficoScope::LineSeriesCount);
    for (int s = 0; s < TFormGraficoScope::LineSeriesCount; ++s)
        for (int i = 0; i < view.PointCount(s); ++i) {
            recorded[size_t(s)].x.push_back(view.PointX(s, i));
            recorded[size_t(s)].y.push_back(view.PointY(s, i));
        }
    QCOMPARE(recorded[0].x.size(), size_t(1800));

    // Save as "test": the recording's bytes in test.txt of the acquisition folder.
    const QString saved = QDir(acquisitionFolder()).filePath(QStringLiteral("test"));
    m_fx.dialogs.queueFileName(saved);
    click(chart->ButtonSaveFile);
    const QByteArray bytes = readAll(chart->FileUtility().GetTempFileName());
    QVERIFY(bytes.startsWith("Ver. 4 "));
    QCOMPARE(readAll(saved + QStringLiteral(".txt")), bytes);

    // Load "test": the whole recording, its markers and values as recorded.
    m_fx.dialogs.queueFileName(saved + QStringLiteral(".txt"));
    click(chart->ButtonLoadFile);
    QVERIFY(m_fx.dialogs.boxes.isEmpty());
    QCOMPARE(view.TimeMin(), 0.02);
    QCOMPARE(view.TimeMax(), 36.0);
    // The last cursor went with the last recording, and its values.
    QCOMPARE(view.PointCount(TFormGraficoScope::SeriesCursorePosIndex), 0);
    QCOMPARE(view.Title(0), chart->SeriesTitles[0]);
    QCOMPARE(chart->Markers().Count(), 2);
    QCOMPARE(chart->Markers().Times()[0], 2.02);
    QCOMPARE(chart->Markers().Times()[1], 4.02);
    QVERIFY(chart->ButtonNextMarker->isEnabled());
    for (int s = 0; s < TFormGraficoScope::LineSeriesCount; ++s) {
        const TPoints &r = recorded[size_t(s)];
        QCOMPARE(size_t(view.PointCount(s)), r.x.size());
        for (size_t i = 0; i < r.x.size(); ++i) {
            QCOMPARE(view.PointX(s, int(i)), r.x[i]);
            // The file keeps single precision with six decimals.
            const double y = view.PointY(s, int(i));
            QVERIFY2(qAbs(y - r.y[i]) <= 1e-5 * std::max(1.0, qAbs(r.y[i])),
                     qPrintable(QStringLiteral("series %1 point %2: %3 loaded, %4 recorded")
                                    .arg(s)
                                    .arg(i)
                                    .arg(y)
                                    .arg(r.y[i])));
        }
    }
    // Next marker centres the first one.
    click(chart->ButtonNextMarker);
    QCOMPARE(chart->Markers().CurrentIndex(), 0);
    QVERIFY(qAbs((view.TimeMin() + view.TimeMax()) / 2 - 2.02) < 1e-9);
    QApplication::processEvents();
    qevtest::saveGrab(chart, QStringLiteral("chartflow_loaded.png"));

    click(chart->ButtonEsci);
    QTRY_COMPARE(ScopeChart(), nullptr);
    QVERIFY(!m_fx.main->TrayIcon->isVisible());
}

void ChartFlowTest::hiddenTraceStaysHiddenInTheNextChart()
{
    TFormVisualizza *live = openLiveView();
    TFormGraficoScope *chart = openChart(live);
    QVERIFY(chart);
    QApplication::processEvents();
    // A click on the legend's entry of the lambda trace hides it; a recording
    // keeps that.
    auto *plot = qobject_cast<QCustomPlot *>(chart->ChartDrt);
    QVERIFY(plot);
    plot->replot();
    QVERIFY(chart->Chart().IsVisible(1));
    const QPoint entry = plot->legend->item(1)->outerRect().center();
    QTest::mouseClick(chart->ChartDrt, Qt::LeftButton, {}, entry);
    QVERIFY(!chart->Chart().IsVisible(1));
    click(chart->ButtonRunStop);
    chart->Timer->stop();
    tick(chart, 5);
    click(chart->ButtonRunStop);
    click(chart->ButtonEsci);
    QTRY_COMPARE(ScopeChart(), nullptr);
    click(live->ButtonExit);

    live = openLiveView();
    chart = openChart(live);
    QVERIFY(chart);
    QVERIFY(!chart->Chart().IsVisible(1));
    QVERIFY(chart->Chart().IsVisible(0));

    // "?" in the menu bar opens the marker legend; its button closes it.
    bool opened = false;
    QTimer::singleShot(0, this, [&] {
        auto *help = qobject_cast<TFormHelpScope *>(QApplication::activeModalWidget());
        QVERIFY(help);
        opened = true;
        QCOMPARE(help->LabelEcuMarker->text(), m_fx.dm->Translator()->GetString(947));
        click(help->findChild<TButtonImage *>(QStringLiteral("ButtonEsci")));
    });
    QTest::mouseClick(chart->MainMenu, Qt::LeftButton, {}, chart->MainMenu->actionGeometry(chart->MenuHelp).center());
    QVERIFY(opened);
    QVERIFY(!QApplication::activeModalWidget());
}

void ChartFlowTest::trayIconRestoresTheChart()
{
    TFormVisualizza *live = openLiveView();
    TFormGraficoScope *chart = openChart(live);
    QVERIFY(chart);
    // The tray icon restores the minimised chart.
    chart->showMinimized();
    QTRY_VERIFY(chart->isMinimized());
    emit m_fx.main->TrayIcon->activated(QSystemTrayIcon::Trigger);
    QTRY_VERIFY(!chart->isMinimized());
    QVERIFY(chart->isVisible());
}

QTEST_MAIN(ChartFlowTest)
#include "chartflow_qtest.moc"
