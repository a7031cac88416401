// A zoom chosen on a large screen, the program started on a 1280 x 1024 one
// (this test's offscreen screen, see app/CMakeLists.txt): every window stays
// within the work area, at the largest zoom that fits, with its status bar
// and ESCI within it.
#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QtTest>

#include "ButtonImage.h"
#include "CaptionFitControls.h"
#include "ConfigS.h"
#include "Grab.h"
#include "Main.h"
#include "PanelImage.h"
#include "QevRegistryData.h"
#include "ScaleControls.h"
#include "StartupFixture.h"

class SmallScreenTest : public QObject, protected qevtest::StartupFixture {
    Q_OBJECT
private slots:
    void init() { startupInit(); }
    void cleanup() { startupCleanup(); }
    void zoomOfALargerScreenKeepsTheWindowsOnThisOne();
};

namespace {

// What of `window` is out of the work area or out of reach: the window past
// the area, the status bar or the exit button not whole inside the window,
// any control past the window's edge. `exit` may be none (a screen closed
// with Esc).
QStringList outOfReach(QWidget *window, QWidget *statusBar, QWidget *exit, const QString &where)
{
    QStringList faults;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (!area.contains(window->frameGeometry()))
        faults << QStringLiteral("%1: the window at %2,%3 %4 x %5")
                      .arg(where)
                      .arg(window->frameGeometry().x())
                      .arg(window->frameGeometry().y())
                      .arg(window->frameGeometry().width())
                      .arg(window->frameGeometry().height());
    for (QWidget *w : {statusBar, exit})
        if (w && !window->rect().contains(QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
            faults << where + QStringLiteral(": ") + w->objectName() + QStringLiteral(" past the window");
    for (const QString &f : qevtest::controlsOutside(window, window->rect()))
        faults << where + QStringLiteral(": ") + f;
    return faults;
}

}  // namespace

// Zoom 200 stored: the main window shows at 125 %, the largest at which its
// 1024 x 745 design fits 1280 pixels across (less its frame's); Zoom IN goes
// no further, Zoom OUT a step below. The configuration screen opened with 200
// stored shows at that zoom too.
void SmallScreenTest::zoomOfALargerScreenKeepsTheWindowsOnThisOne()
{
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1280, 1024));
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quendrasil"))
        .setValue(QStringLiteral("Zoom"), 200);
    TStartup startup(options());
    QCOMPARE(startup.Run(), TStartup::ExitOk);
    TFormMain *main = startup.FormMain();
    QVERIFY(main && main->isVisible());
    // 125 %, or a step or two less for the window's frame.
    const int shown = ShownZoom(main->centralWidget());
    QVERIFY2(shown >= 123 && shown <= 125, qPrintable(QString::number(shown)));
    QStringList faults = outOfReach(main, main->PanelStatusBar, main->ButtonTermina, QStringLiteral("main window"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    qevtest::saveGrab(main, QStringLiteral("smallscreen_main.png"));

    TQevRegistryData *registry = startup.StreamDati()->QevRegistryData();
    main->MenuZoomIn->trigger();
    QCOMPARE(ShownZoom(main->centralWidget()), shown);
    QCOMPARE(registry->GetInteger(QStringLiteral("Zoom")), shown);
    main->MenuZoomOut->trigger();
    QCOMPARE(ShownZoom(main->centralWidget()), shown - 1);
    QCOMPARE(registry->GetInteger(QStringLiteral("Zoom")), shown - 1);

    // Stored 200 again, as another run on a larger screen leaves it.
    registry->SetInteger(QStringLiteral("Zoom"), 200);
    auto *config = qobject_cast<TFormConfig *>(main->ConfigScreen.data());
    QVERIFY(config);
    main->ActionConfExecute();
    QVERIFY(config->isVisible());
    const int screenZoom = ShownZoom(config);
    QVERIFY2(screenZoom >= 123 && screenZoom <= 125, qPrintable(QString::number(screenZoom)));
    faults = outOfReach(config, config->PanelBarra, nullptr, QStringLiteral("configuration"));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    qevtest::saveGrab(config, QStringLiteral("smallscreen_config.png"));
    config->close();
}

QTEST_MAIN(SmallScreenTest)
#include "smallscreen_qtest.moc"
