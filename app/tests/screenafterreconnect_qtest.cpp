// A write started from the open configuration screen loses the link: the
// transfer puts the image back and the main window connects again, reading
// what the ECU now holds. The screen, still open, then shows that, as its
// window really shows it (the offscreen window's painted picture), not what
// it showed before (the program started against the real libraries and the
// simulated ECU).
#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "Clock.h"
#include "ConfigLiqInj.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "Grab.h"
#include "HeldTimers.h"
#include "LibraryLoader.h"
#include "Main.h"
#include "QevConnection.h"
#include "QevDrawGrid.h"
#include "SimulatedEcu.h"
#include "StartupFixture.h"
#include "Startup.h"
#include "TabKCoefficienti.h"
#include "iodata.h"

class ScreenAfterReconnectTest : public QObject, protected qevtest::StartupFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void kMapResetThatLosesTheLinkShowsWhatTheEcuHolds_data();
    void kMapResetThatLosesTheLinkShowsWhatTheEcuHolds();
};

void ScreenAfterReconnectTest::init() { startupInit(); }

void ScreenAfterReconnectTest::cleanup() { startupCleanup(); }

void ScreenAfterReconnectTest::kMapResetThatLosesTheLinkShowsWhatTheEcuHolds_data()
{
    QTest::addColumn<bool>("liquid");
    QTest::newRow("vehicle screen") << false;
}

// MAPPA, the K map reset to its default; the link drops at the third row
// written, the retry refused. The ECU holds the default's first two rows and
// the installer's others; after the reconnect the page, as painted in the
// window, is the page as a fresh show paints the data module's map (its
// values and their colour scale).
void ScreenAfterReconnectTest::kMapResetThatLosesTheLinkShowsWhatTheEcuHolds()
{
    QFETCH(bool, liquid);
    TStartup startup(options());
    QCOMPARE(startup.Run(), int(TStartup::ExitOk));
    qevtest::SimulatedEcu ecu;
    QVERIFY2(ecu.attach(startup.StreamDati()->QevConnection()->Link(), false), qPrintable(ecu.errorString()));
    ecu.useClock(&m_clock);
    if (liquid)
        QVERIFY(ecu.setSwitch("model", "99"));
    // A still engine: the live working point stays where it is between the pictures.
    QVERIFY(ecu.setSwitch("engine", "off"));
    TFormMain *main = startup.FormMain();
    main->ConnectOnFirstIdle();
    QCoreApplication::sendPostedEvents();
    TStreamDati &dm = *startup.StreamDati();
    QVERIFY(dm.QevConnection()->Link()->IsConnected());
    m_dialogs.boxes.clear();

    // The installer's map: the first rows off the default.
    const int cols = dm.GetKMapColCount();
    QVERIFY(cols > 0 && dm.GetKMapRowCount() > 3);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < cols; ++col)
            QVERIFY(dm.SetKMapCell(row, col, dm.GetKMapCell(row, col) + 25));
    const int installers = dm.GetKMapCell(0, 0);

    main->ActionConfExecute();
    TFormConfig *vehicle = qobject_cast<TFormConfig *>(main->ConfigScreen.data());
    TFormConfigLiqInj *liquidScreen = qobject_cast<TFormConfigLiqInj *>(main->LiquidConfigScreen.data());
    QWidget *screen = liquid ? static_cast<QWidget *>(liquidScreen) : vehicle;
    QVERIFY(screen && screen->isVisible());
    screen->resize(1024, 745);
    const auto showMap = [&] {
        if (liquid)
            liquidScreen->SetActivePage(liq::TLiqPage::KCoefficienti);
        else
            vehicle->SetActivePage(TConfigPage::KCoefficienti);
    };
    showMap();
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    dm.SetTimerRefreshEnabled(false);

    // The keys on the map: a click on one of its cells.
    QWidget *grid = liquid ? nullptr : vehicle->TabKCoefficienti->DrawGridK;
    if (grid) {
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(grid->width() / 2, grid->height() / 2));
        QCOMPARE(QApplication::focusWidget(), grid);
    }

    QVERIFY(ecu.setSwitch("lose_link_at", "WriteRow:3"));
    QVERIFY(ecu.setSwitch("link_down_ms", "0"));  // the ECU answers again at once
    m_dialogs.queueAnswer(qev::BtnYes);  // reset the map
    m_dialogs.queueAnswer(qev::BtnNo);   // no retry
    m_dialogs.queueAnswer(qev::BtnNo);   // the connect's "save the configuration first?"
    if (liquid)
        liquidScreen->ButtonAzzeraMappaClick();
    else
        QVERIFY(!vehicle->ResetKMapToDefault());
    QCOMPARE(dm.GetKMapCell(0, 0), installers);  // the image put back
    // The image is no longer the ECU's: the supervision finds the ECU again
    // and asks the main window's connect, which reads it.
    QVERIFY(!dm.ImageIsEcus());
    dm.TimerIOTimer();
    QCoreApplication::sendPostedEvents();
    QVERIFY(dm.QevConnection()->Link()->IsConnected());
    QVERIFY2(dm.GetKMapCell(0, 0) != installers, "the reconnect did not read the ECU's map");
    // The connect's wait dialog gone, the open screen keeps the front and the
    // keys, on the control of the page that had them (the wait dialogs
    // disabled the screen meanwhile): the main window is not raised over it.
    QTRY_COMPARE(QApplication::activeWindow(), screen);
    if (grid)
        QCOMPARE(QApplication::focusWidget(), grid);

    // What the window shows of the page, once every pending paint is done,
    // against the page shown afresh from the data module. The screen's live
    // tick and the data module's timers are held from here: before each
    // picture the test runs one tick of the screen's refresh itself, so both
    // pictures show the page after a tick over the same still engine, however
    // fast the machine runs the real timers.
    QTRY_VERIFY(screen->windowHandle() && screen->windowHandle()->isExposed());
    QTimer *liveTimer = liquid ? liquidScreen->TimerDati : vehicle->TimerDati;
    qevtest::HeldTimers held;
    held.hold(liveTimer);
    held.holdNamed(&dm, {"TimerIO", "TimerRefresh", "TimerOBD"});
    QWidget *page = liquid ? liquidScreen->PageControl->currentWidget() : vehicle->PageControl->currentWidget();
    const QRect area(page->mapTo(screen, QPoint(0, 0)), page->size());
    const auto painted = [&] {
        if (liquid)
            liquidScreen->TimerDatiTimer();
        else
            vehicle->TimerDatiTimer();
        // The tick's invalidations and the page's showing are painted on the
        // update requests they post.
        qevtest::deliverPending();
        return screen->screen()
            ->grabWindow(screen->winId(), area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage shown = painted();
    showMap();
    const QImage fresh = painted();
    const QString tag = liquid ? QStringLiteral("liquid") : QStringLiteral("vehicle");
    qevtest::saveGrab(shown, QStringLiteral("reconnect_%1_shown.png").arg(tag));
    qevtest::saveGrab(fresh, QStringLiteral("reconnect_%1_fresh.png").arg(tag));
    QVERIFY(!shown.isNull());
    QVERIFY2(shown == fresh, "the page shows the map as it was before the reconnect");
    screen->close();
    ecu.useClock(nullptr);
}

QTEST_MAIN(ScreenAfterReconnectTest)
#include "screenafterreconnect_qtest.moc"
