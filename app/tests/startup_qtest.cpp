// Start-up against the real libraries and against faulty ones (offscreen).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QAbstractItemView>
#include <QScrollArea>
#include <QTimer>
#include <QtTest>
#include <utility>

#include "ButtonImage.h"
#include "GeneralFactorChart.h"
#include "KeyComboBox.h"
#include "QevGrid.h"
#include "QevMatrix.h"
#include "QevVector.h"
#include "ConfigLiqInj.h"
#include "ConfigS.h"
#include "StartupFixture.h"
#include "Clock.h"
#include "Dialogs.h"
#include "Grab.h"
#include "LibraryLoader.h"
#include "NumericEdit.h"
#include "TabCambio.h"
#include "Main.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevRegistryData.h"
#include "SimulatedEcu.h"
#include "TabPompaLpi.h"
#include "Translator.h"
#include "ValueEditEx.h"
#include "ScaleControls.h"
#include "Startup.h"
#include "iodata.h"

namespace {

QString tr8(TStreamDati &dm, int id) { return dm.Translator()->GetString(id); }

}  // namespace

class StartupTest : public QObject, protected qevtest::StartupFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsAgainstTheRealLibraries();
    void configurationScreenRunsLive();
    void zoomFromTheMenuReachesTheScreens();
    void pressureUnitChosenInTheMenuIsKept();
    void liquidEcuOpensItsOwnScreen();
    void liquidChartMapResetAndFuel();
    void missingEcuGivesOneMessage();
    void loopRunsUntilTheMainWindowCloses();
    void missingRequiredGetterEndsStartup();
    void missingCommunicationLibraryShowsNoWindow();

private:
    // After startup.Run(): the simulated ECU on the test's clock, with the
    // switch `key` set to `value` when given, and the main window's
    // first-idle connection made. Empty when done, else what went wrong.
    QString connectOverSimulatedEcu(TStartup &startup, qevtest::SimulatedEcu &ecu, const char *key = nullptr,
                                    const char *value = nullptr);
};

void StartupTest::init() { startupInit(); }

void StartupTest::cleanup() { startupCleanup(); }

QString StartupTest::connectOverSimulatedEcu(TStartup &startup, qevtest::SimulatedEcu &ecu, const char *key,
                                             const char *value)
{
    if (!ecu.attach(startup.StreamDati()->QevConnection()->Link(), false))
        return ecu.errorString();
    ecu.useClock(&m_clock);
    if (key && !ecu.setSwitch(key, value))
        return QStringLiteral("the simulated ECU refused %1=%2").arg(QLatin1String(key), QLatin1String(value));
    startup.FormMain()->ConnectOnFirstIdle();
    QCoreApplication::sendPostedEvents();
    return {};
}

void StartupTest::startsAgainstTheRealLibraries()
{
    QElapsedTimer timer;
    timer.start();
    TStartup startup(options());
    QCOMPARE(startup.Run(), TStartup::ExitOk);
    qInfo("start-up to the main window shown: %lld ms", timer.elapsed());
    QVERIFY(startup.ErrorText().isEmpty());
    QVERIFY(startup.RunFlag());
    QCOMPARE(startup.AppTitle(), QStringLiteral("Quendrasil"));

    TFormMain *main = startup.FormMain();
    QVERIFY(main);
    QVERIFY(main->isVisible());
    QCOMPARE(main->windowTitle(), QStringLiteral("Quendrasil"));
    QCOMPARE(startup.StreamDati()->MainWindow(), main);
    QVERIFY(!QApplication::windowIcon().isNull());
    // The eight buttons with their pictures and translated captions.
    const auto buttons = main->findChildren<TButtonImage *>();
    QCOMPARE(buttons.size(), 8);
    for (TButtonImage *b : buttons) {
        QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
        QVERIFY2(!b->PictureNotSelected().isNull(), qPrintable(b->objectName()));
        QVERIFY2(!b->Caption().isEmpty(), qPrintable(b->objectName()));
    }
    QVERIFY(!main->ButtonConfig->isHidden());
    QVERIFY(main->Splash() == nullptr);  // closed by the first show
    QVERIFY(!main->MenuSelLingua->actions().isEmpty());
    QVERIFY(QDir(main->DataFolder).exists());
    QVERIFY(m_dialogs.boxes.isEmpty());

    // The idle connect reaches the simulated ECU: the library's notification
    // of kind 1 turns the ECU panel to the connected text.
    main->ConnectOnFirstIdle();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(main->PanelEcu->Caption(), main->MainTexts.Text(29));
    QVERIFY(!main->ActionConnetti->isEnabled());
    QVERIFY(main->ActionDisconnetti->isEnabled());
    QVERIFY(m_dialogs.boxes.isEmpty());

    if (!qevtest::grabFolder().isEmpty()) {
        main->resize(TFormMain::DesignWidth, TFormMain::DesignHeight);
        qevtest::saveGrab(main, QStringLiteral("main_window.png"));
    }
}

// No ECU on the port at the idle connect: the connect's coded message is the
// one message; the warning that follows a connect that said nothing stays away.
void StartupTest::missingEcuGivesOneMessage()
{
    TStartup startup(options());
    QCOMPARE(startup.Run(), TStartup::ExitOk);
    qevtest::SimulatedEcu ecu;
    const QString why = connectOverSimulatedEcu(startup, ecu, "no_ecu", "1");
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QVERIFY(m_dialogs.boxes[0].text.endsWith(QStringLiteral("(ERR.CODE: C01)")));
}

// The main window's configuration action shows the screen, which takes the
// link over: its live tick runs on its own timer against the simulated ECU
// while the identification poll rests, and closing the screen gives the
// link back.
void StartupTest::configurationScreenRunsLive()
{
    TStartup startup(options());
    QCOMPARE(startup.Run(), TStartup::ExitOk);
    TFormMain *main = startup.FormMain();
    TStreamDati &dm = *startup.StreamDati();
    // The simulated engine runs on the test's clock.
    qevtest::SimulatedEcu ecu;
    const QString why = connectOverSimulatedEcu(startup, ecu);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    auto *config = qobject_cast<TFormConfig *>(main->ConfigScreen.data());
    QVERIFY(config);
    m_clock.advance(3000);  // the simulated engine runs

    main->ActionConfExecute();
    QVERIFY(config->isVisible());
    QVERIFY(!main->isEnabled());
    QVERIFY(config->TimerDati->isActive());
    QVERIFY(!dm.IsTimerIOEnabled());
    const uint32_t before = config->State.LiveTickCounter;
    // The screen's own timer ticks: three of them, however slowly a loaded
    // machine runs them (the bound only ends a screen that never ticks).
    QTRY_VERIFY_WITH_TIMEOUT(config->State.LiveTickCounter >= before + 3, 60000);
    QVERIFY(config->State.LiveRpm > 0);  // the live packet reached the screen
    QVERIFY(m_dialogs.boxes.isEmpty());

    config->close();
    QVERIFY(!config->isVisible());
    QVERIFY(!config->TimerDati->isActive());
    QVERIFY(dm.IsTimerIOEnabled());
    QVERIFY(main->isEnabled());
    ecu.useClock(nullptr);
}

// Zoom OUT from the main window's menu shows both configuration screens at
// the new zoom at once, as the main window; the screen opened then has the
// main window's size with its contents at that zoom.
void StartupTest::zoomFromTheMenuReachesTheScreens()
{
    TStartup startup(options());
    QCOMPARE(startup.Run(), TStartup::ExitOk);
    TFormMain *main = startup.FormMain();
    auto *config = qobject_cast<TFormConfig *>(main->ConfigScreen.data());
    QWidget *liquid = main->LiquidConfigScreen.data();
    QVERIFY(config && liquid);
    for (int i = 0; i < 15; ++i)
        main->MenuZoomOut->trigger();
    QCOMPARE(startup.StreamDati()->QevRegistryData()->GetInteger(QStringLiteral("Zoom")), 85);
    for (QWidget *w : {main->centralWidget(), static_cast<QWidget *>(config), liquid})
        QCOMPARE(ShownZoom(w), 85);
    main->ActionConfExecute();
    QVERIFY(config->isVisible());
    QCOMPARE(config->size(), main->size());
    // The status bar at the zoom's height along the window's bottom edge.
    QCOMPARE(config->PanelBarra->geometry(), QRect(0, config->height() - 85, config->width(), 85));
    config->close();
    main->MenuZoomDefault->trigger();
    QCOMPARE(ShownZoom(config), 100);
}

// A liquid-injection ECU (model 99): the configuration action opens the
// liquid-injection screen on CAMBIO; a pump time typed on POMPA LPI is in the
// ECU and still shown after reopening; Escape gives the main window back.
// psi chosen as the user does (a click on Impostazioni, then on each submenu
// and on the item) is written to the settings when the program ends, and the
// next start shows pressures in psi.
void StartupTest::pressureUnitChosenInTheMenuIsKept()
{
    QTemporaryDir settings;  // this test's own: the other tests keep bar
    QVERIFY(settings.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    {
        TStartup startup(options());
        QCOMPARE(startup.Run(), TStartup::ExitOk);
        TFormMain *main = startup.FormMain();
        QCOMPARE(startup.StreamDati()->PressureUnitUser(), muBar);
        QTest::mouseClick(main->MainMenu, Qt::LeftButton, {},
                          main->MainMenu->actionGeometry(main->MenuConfig->menuAction()).center());
        QTRY_VERIFY(main->MenuConfig->isVisible());
        for (auto [menu, item] : {std::pair{main->MenuConfig, main->MenuSelUnitaMisura},
                                  std::pair{main->MenuSelUnitaMisura, main->MenuUMPressione}}) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item->menuAction()).center());
            QTRY_VERIFY(item->isVisible());
        }
        QMenu *pressure = main->MenuUMPressione;
        QTest::mouseClick(pressure, Qt::LeftButton, {}, pressure->actionGeometry(main->MenuUMPsi).center());
        QTRY_VERIFY(!main->MenuConfig->isVisible());
        QCOMPARE(startup.StreamDati()->PressureUnitUser(), muPsi);
        QVERIFY(main->MenuUMPsi->isChecked() && !main->MenuUMBar->isChecked());
        startup.StreamDati()->ClearModified();  // no save question on the way out
        QVERIFY(main->close());
    }
    QSettings stored(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quendrasil"));
    QCOMPARE(stored.value(QStringLiteral("PressureMu")).toInt(), int(muPsi));

    TStartup again(options());
    QCOMPARE(again.Run(), TStartup::ExitOk);
    QCOMPARE(again.StreamDati()->PressureUnitUser(), muPsi);
    QVERIFY(again.FormMain()->MenuUMPsi->isChecked());
}

void StartupTest::liquidEcuOpensItsOwnScreen()
{
    TStartup startup(options());
    QCOMPARE(startup.Run(), TStartup::ExitOk);
    TFormMain *main = startup.FormMain();
    TStreamDati &dm = *startup.StreamDati();
    qevtest::SimulatedEcu ecu;
    const QString why = connectOverSimulatedEcu(startup, ecu, "model", "99");
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(dm.GetEcuModelCode(), 99);
    auto *liquid = qobject_cast<TFormConfigLiqInj *>(main->LiquidConfigScreen.data());
    QVERIFY(liquid);
    // Both screens follow the language.
    TTranslator *tr = dm.Translator();
    QVERIFY(tr->LanguageCount() >= 2);
    tr->SetLanguage(1);
    main->TranslateScreens();
    const QString english = tr->GetString(87);
    QCOMPARE(liquid->ButtonCambio->Caption(), english);
    tr->SetLanguage(0);
    main->TranslateScreens();
    QCOMPARE(liquid->ButtonCambio->Caption(), tr->GetString(87));
    QVERIFY(liquid->ButtonCambio->Caption() != english);
    QCOMPARE(liquid->ButtonPompaLpi->Caption(), tr->GetString(1052));

    // A measured reducer pressure reaches both screens' reducer edits.
    auto *vehicle = qobject_cast<TFormConfig *>(main->ConfigScreen.data());
    QVERIFY(vehicle);
    main->ApplyReducerPressureToConfigScreens(1.27);
    QCOMPARE(vehicle->TabCambio->EditRiduttore->HeldValue(), 1.27);
    QCOMPARE(liquid->TabCambio->EditRiduttore->HeldValue(), 1.27);
    QCOMPARE(liquid->State.ShownReducerPressure, 1.27);
    dm.ClearModified();

    for (int round = 0; round < 2; ++round) {
        main->ActionConfExecute();
        QVERIFY(liquid->isVisible());
        QVERIFY(!main->ConfigScreen->isVisible());
        QVERIFY(!main->isEnabled());
        QCOMPARE(liquid->ActivePage(), liquid->Page(liq::TLiqPage::Cambio));
        if (round == 0 && !qevtest::grabFolder().isEmpty()) {
            m_clock.advance(3000);  // the engine runs
            liquid->TimerDatiTimer();
            liquid->setWindowState(Qt::WindowNoState);
            liquid->resize(1024, 745);
            qevtest::saveGrab(liquid, QStringLiteral("liquid_cambio.png"));
        }
        QTest::mouseClick(liquid->ButtonPompaLpi, Qt::LeftButton);
        TValueEditEx *on = liquid->TabPompaLpi->EditPeriodoTOnPompaBenz;
        if (round == 0) {
            QTest::mouseClick(on, Qt::LeftButton);
            QTest::keyClick(on, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(on, QStringLiteral("7"));
            QTest::keyClick(on, Qt::Key_Return);
        }
        QCOMPARE(on->text().toDouble(), 7.0);
        if (round == 1)
            qevtest::saveGrab(liquid, QStringLiteral("liquid_pompalpi_reopened.png"));
        QTest::keyClick(liquid, Qt::Key_Escape);
        QVERIFY(!liquid->isVisible());
        QVERIFY(main->isEnabled());
        QVERIFY(dm.IsTimerIOEnabled());
    }
    QCOMPARE(dm.PetrolPumpTimeOn->GetUserValue(), 7.0);
    QVERIFY(m_dialogs.boxes.isEmpty());
    // Opening the pages one after the other leaves the configuration
    // unmodified: leaving the program asks nothing.
    dm.ClearModified();
    main->ActionConfExecute();
    QVERIFY(liquid->isVisible());
    for (TButtonImage *b : {liquid->ButtonSensori, liquid->ButtonLambda, liquid->ButtonBenzina, liquid->ButtonModifica,
                            liquid->ButtonCorrezioni}) {
        QTest::mouseClick(b, Qt::LeftButton);
        m_clock.advance(100);
        liquid->TimerDatiTimer();
    }
    QTest::keyClick(liquid, Qt::Key_Escape);
    QVERIFY(!dm.IsModified());
    QCOMPARE(main->AskSaveConfiguration(), int(qev::BtnNo));
    QVERIFY(m_dialogs.boxes.isEmpty());
    ecu.useClock(nullptr);
}

// The liquid-injection screen as an installer uses it, through the main
// window: a point of the general-factor chart dragged up shows its factor in
// the grid, also after reopening; "Azzera mappa" brings the default map back;
// LPG to CNG asks, shows the wait dialog and reopens CAMBIO on CNG.
void StartupTest::liquidChartMapResetAndFuel()
{
    TStartup startup(options());
    QCOMPARE(startup.Run(), TStartup::ExitOk);
    TFormMain *main = startup.FormMain();
    TStreamDati &dm = *startup.StreamDati();
    qevtest::SimulatedEcu ecu;
    const QString why = connectOverSimulatedEcu(startup, ecu, "model", "99");
    QVERIFY2(why.isEmpty(), qPrintable(why));
    auto *liquid = qobject_cast<TFormConfigLiqInj *>(main->LiquidConfigScreen.data());
    QVERIFY(liquid);
    // A configured ECU's general factor.
    const double times[] = {0, 3, 6, 9, 12, 15, 16, 20, 23};
    for (int i = 0; i < 9; ++i) {
        QVERIFY(dm.RifInjGeneralFactor->SetElementValue(times[i], i));
        QVERIFY(dm.CoeffInjGeneralFactor->SetElementValue(1.0, 0, i));
    }
    const auto open = [&] {
        main->ActionConfExecute();
        QVERIFY(liquid->isVisible());
        liquid->setWindowState(Qt::WindowNoState);
        liquid->resize(1024, 745);
        QApplication::setActiveWindow(liquid);
    };

    // CORREZIONI: point 4 dragged up to about 1.6.
    open();
    QTest::mouseClick(liquid->ButtonCorrezioni, Qt::LeftButton);
    TGeneralFactorChart *chart = liquid->ChartGeneralFactor;
    liquid->TabCorrezioni->ScrollBox()->ensureWidgetVisible(chart);
    QCOMPARE(chart->PointCount(), 9);
    const QPoint from = chart->PixelOf(4);
    int y = from.y();
    while (y > 0 && chart->FactorAt(y) < 1.6)
        --y;
    QTest::mousePress(chart->Plot(), Qt::LeftButton, {}, from);
    QTest::mouseMove(chart->Plot(), QPoint(from.x(), y));
    QTest::mouseRelease(chart->Plot(), Qt::LeftButton, {}, QPoint(from.x(), y));
    QCoreApplication::processEvents();
    TQevGrid *grid = liquid->TabCorrezioni->DrawGridInjGeneralFactor;
    double shown = 0;
    grid->CellText(4 + grid->FixedCols(), grid->FixedRows(), &shown);
    QVERIFY2(std::abs(shown - 1.6) < 0.02, qPrintable(QString::number(shown)));
    QCOMPARE(chart->Point(4).y(), shown);
    qevtest::saveGrab(liquid, QStringLiteral("liquid_correzioni_dragged.png"));
    QTest::keyClick(liquid, Qt::Key_Escape);
    QVERIFY(!liquid->isVisible());
    open();
    QTest::mouseClick(liquid->ButtonCorrezioni, Qt::LeftButton);
    double again = 0;
    grid->CellText(4 + grid->FixedCols(), grid->FixedRows(), &again);
    QCOMPARE(again, shown);
    QCOMPARE(chart->Point(4).y(), shown);

    // MAPPA: a changed cell, then the map reset.
    QTest::mouseClick(liquid->ButtonMappa, Qt::LeftButton);
    TQevMatrix *map = liquid->TabKCoefficienti->DrawGridInjPressureFactor->Data();
    m_dialogs.queueAnswer(qev::BtnYes);
    QTest::mouseClick(liquid->TabKCoefficienti->ButtonAzzeraMappa, Qt::LeftButton);
    QVERIFY(map->Refresh());
    const int byDefault = map->RawValue(1, 1);
    QVERIFY(map->SetElementValue(map->EcuToUser(byDefault + 5), 1, 1));
    m_dialogs.queueAnswer(qev::BtnYes);
    QTest::mouseClick(liquid->TabKCoefficienti->ButtonAzzeraMappa, Qt::LeftButton);
    QVERIFY(map->Refresh());
    QCOMPARE(map->RawValue(1, 1), byDefault);
    qevtest::saveGrab(liquid, QStringLiteral("liquid_mappa_reset.png"));

    // CAMBIO: LPG to CNG.
    QTest::mouseClick(liquid->ButtonCambio, Qt::LeftButton);
    TKeyComboBox *fuel = liquid->TabCambio->ComboCarburante;
    QCOMPARE(fuel->currentIndex(), 0);
    int waitDialogs = 0;
    struct TWatch : QObject {
        int *count;
        explicit TWatch(int *c) : count(c) {}
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::ChildPolished &&
                qstrcmp(static_cast<QChildEvent *>(e)->child()->metaObject()->className(), "TFormAttesa") == 0)
                ++*count;
            return QObject::eventFilter(o, e);
        }
    } watch(&waitDialogs);
    liquid->installEventFilter(&watch);
    const int boxes = m_dialogs.boxes.size();
    m_dialogs.queueAnswer(qev::BtnYes);
    QTest::mouseClick(fuel, Qt::LeftButton);
    QTRY_VERIFY(fuel->DroppedDown());
    QTest::keyClick(fuel->view(), Qt::Key_Down);
    QTest::keyClick(fuel->view(), Qt::Key_Return);
    QTRY_VERIFY(!fuel->DroppedDown());
    liquid->removeEventFilter(&watch);
    QCOMPARE(m_dialogs.boxes.size(), boxes + 1);
    QCOMPARE(m_dialogs.boxes.last().text, tr8(dm, 418));
    QCOMPARE(waitDialogs, 1);
    QVERIFY(dm.GetGeneralFlag(1));
    QCOMPARE(fuel->currentIndex(), 1);
    QCOMPARE(liquid->ActivePage(), liquid->Page(liq::TLiqPage::Cambio));
    qevtest::saveGrab(liquid, QStringLiteral("liquid_cambio_cng.png"));
    QTest::keyClick(liquid, Qt::Key_Escape);
    QVERIFY(main->isEnabled());
    ecu.useClock(nullptr);
}

void StartupTest::loopRunsUntilTheMainWindowCloses()
{
    TStartupOptions o = options();  // the idle connect has tests of its own
    o.RunMessageLoop = true;
    // Once the main window is up, the user presses Exit.
    bool connected = false;
    int ticks = 0;
    QTimer watcher;
    watcher.setInterval(10);
    connect(&watcher, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *main = qobject_cast<TFormMain *>(w);
            if (!main || !main->isVisible() || main->Splash() != nullptr)
                continue;
            connected = true;
            if (connected || ++ticks > 500) {
                watcher.stop();
                main->DataModule().ClearModified();  // no save question on the way out
                main->ButtonTermina->click();
            }
        }
    });
    watcher.start();
    TStartup startup(o);
    QCOMPARE(startup.Run(), TStartup::ExitOk);
    QVERIFY(connected);
    QVERIFY(startup.FormMain() == nullptr);  // freed after the loop
    QVERIFY(m_dialogs.boxes.isEmpty());
    // The settings were written back at the end.
    QSettings stored(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quendrasil"));
    QCOMPARE(stored.value(QStringLiteral("Zoom")).toInt(), 100);
}

void StartupTest::missingRequiredGetterEndsStartup()
{
    const QString variant = QStringLiteral(QEV_TESTRESOURCES_DIR "/norequired");
    QVERIFY(QFile::exists(QDir(variant).filePath(qev::LibraryLoader::fileNameFor(QStringLiteral("Resources.dll")))));
    qev::LibraryLoader::setSearchFolder(variant);
    TStartup startup(options());
    QCOMPARE(startup.Run(), TStartup::ExitStartupFailed);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, QString::fromLatin1(PersMissingFilesText));
    QCOMPARE(m_dialogs.boxes[0].icon, qev::MsgIcon::Error);
    QVERIFY(startup.FormMain() == nullptr);
    QVERIFY(startup.StreamDati() == nullptr);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void StartupTest::missingCommunicationLibraryShowsNoWindow()
{
    // A program folder holding the personalisation and language libraries only.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char *name : {"Resources.dll", "Languages.dll"}) {
        const QString file = qev::LibraryLoader::fileNameFor(QString::fromLatin1(name));
        QVERIFY(QFile::copy(QDir(QStringLiteral(QEV_BIN_DIR)).filePath(file), folder.filePath(file)));
    }
    qev::LibraryLoader::setSearchFolder(folder.path());
    TStartup startup(options());
    QCOMPARE(startup.Run(), TStartup::ExitStartupFailed);
    QVERIFY(!startup.RunFlag());
    QVERIFY(startup.FormMain());  // created, never shown
    QVERIFY(!startup.FormMain()->isVisible());
    QVERIFY(!m_dialogs.boxes.isEmpty());
    QCOMPARE(m_dialogs.boxes.last().text,
             QStringLiteral("It is not possible to start the program,\nvery important communication files "
                            "missing.\nReinstall the program and tray again."));
}

QTEST_MAIN(StartupTest)
#include "startup_qtest.moc"
