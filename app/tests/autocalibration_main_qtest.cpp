// The main window's auto-calibration actions over the whole program
// (offscreen, real libraries, the simulated ECU on a fake clock): the
// calibration view opened by AUTOCALIBRAZIONE and run to its end, the
// configuration screen's K map read back; the way from the configuration
// screen to the calibration and back to its autocalibration page; the
// reducer pressure handed to the screens that exist.
#include <QApplication>
#include <QCheckBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "ButtonImage.h"
#include "Clock.h"
#include "ConfigS.h"
#include "Dialogs.h"
#include "Grab.h"
#include "LibraryLoader.h"
#include "Main.h"
#include "PanelImage.h"
#include "QevConnection.h"
#include "SimulatedEcu.h"
#include "Startup.h"
#include "Translator.h"
#include "Windows1252.h"
#include "iodata.h"
#include "visualizza.h"

class AutocalibrationMainTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void standardCalibrationFromTheMainWindow();
    void fromTheConfigurationScreenAndBack();
    void reducerPressureReachesTheScreens();

private:
    // The program started and connected to the simulated ECU, its engine running.
    void start();
    TFormVisualizza *liveView() const { return qobject_cast<TFormVisualizza *>(m_main->LiveViewWindow.data()); }
    TFormConfig *config() const { return qobject_cast<TFormConfig *>(m_main->ConfigScreen.data()); }
    QString text(int id) const { return m_dm->Translator()->GetString(id); }
    void tick(TFormVisualizza *view, int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            m_clock.advance(50);
            view->TimerTimer();
        }
    }

    QTemporaryDir m_settings;
    qev::ScriptedDialogs m_dialogs;
    qev::FakeClock m_clock;
    std::unique_ptr<TStartup> m_startup;
    std::unique_ptr<qevtest::SimulatedEcu> m_ecu;
    TFormMain *m_main = nullptr;
    TStreamDati *m_dm = nullptr;
};

void AutocalibrationMainTest::init()
{
    QVERIFY(m_settings.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    qputenv("HOME", m_settings.path().toUtf8());
    qev::LibraryLoader::setSearchFolder(QStringLiteral(QEV_BIN_DIR));
    m_dialogs = qev::ScriptedDialogs();
}

void AutocalibrationMainTest::cleanup()
{
    if (m_ecu)
        m_ecu->useClock(nullptr);
    m_ecu.reset();
    m_startup.reset();
    qev::LibraryLoader::setSearchFolder(QString());
}

void AutocalibrationMainTest::start()
{
    TStartupOptions o;
    o.Dialogs = &m_dialogs;
    o.Clock = &m_clock;
    o.RunMessageLoop = false;
    o.QuietFirstShow = true;
    m_startup = std::make_unique<TStartup>(o);
    QCOMPARE(m_startup->Run(), TStartup::ExitOk);
    m_main = m_startup->FormMain();
    m_dm = m_startup->StreamDati();
    m_ecu = std::make_unique<qevtest::SimulatedEcu>();
    QVERIFY2(m_ecu->attach(m_dm->QevConnection()->Link(), false), qPrintable(m_ecu->errorString()));
    m_ecu->useClock(&m_clock);
    m_main->ConnectOnFirstIdle();
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_dm->QevConnection()->Link()->IsConnected());
    m_clock.advance(5000);  // the engine idles, on petrol
}

// AUTOCALIBRAZIONE opens the calibration view; a calibration runs through its
// phases to the end; the configuration screen then shows the K map that the
// ECU calibrated.
void AutocalibrationMainTest::standardCalibrationFromTheMainWindow()
{
    start();
    std::vector<int32_t> before;
    for (int i = 0; i < 14 * 12; ++i)
        before.push_back(m_ecu->peek(84, i));
    QTest::mouseClick(m_main->ButtonTara, Qt::LeftButton, {}, m_main->ButtonTara->rect().center());
    TFormVisualizza *view = liveView();
    QVERIFY(view);
    QVERIFY(view->isVisible());
    QCOMPARE(view->ViewMode, 1);
    QVERIFY(!m_main->isEnabled());
    QCOMPARE(view->windowTitle(), text(428) + " - " + m_main->MainTexts.Text(27) + ": " +
                                      qev::fromWindows1252(m_dm->GetConfigurationName()));
    view->Timer->stop();  // ticked by hand on the fake clock
    QTest::mouseClick(view->ButtonAvvia, Qt::LeftButton, {}, view->ButtonAvvia->rect().center());
    QCOMPARE(view->CalibrationState, int(autocal::csRunning));
    for (int i = 0; i < 1000 && view->CalibrationState == autocal::csRunning; ++i)
        tick(view);
    QCOMPARE(view->CalibrationState, int(autocal::csEnded));
    QVERIFY(view->LabelNota->isVisible());
    qevtest::saveGrab(view, QStringLiteral("autocalibration_main_done.png"));
    QTest::mouseClick(view->ButtonExit, Qt::LeftButton, {}, view->ButtonExit->rect().center());
    QVERIFY(!view->isVisible());
    QVERIFY(m_main->isEnabled());

    m_main->ActionConfExecute();
    QVERIFY(config()->isVisible());
    for (int r = 0; r < m_dm->GetKMapRowCount(); ++r)
        for (int c = 0; c < m_dm->GetKMapColCount(); ++c)
            QCOMPARE(m_dm->GetKMapCell(r, c), std::min(255, int(before[size_t(r * 12 + c)]) + 2));
    config()->close();
}

// From the configuration screen to the calibration view (the screen closes),
// and with the advanced box ticked, back to the configuration screen on its
// autocalibration page; the live view goes only after its click.
void AutocalibrationMainTest::fromTheConfigurationScreenAndBack()
{
    start();
    m_main->ActionConfExecute();
    QVERIFY(config()->isVisible());
    m_main->OpenAutocalibration();
    QVERIFY(!config()->isVisible());
    TFormVisualizza *view = liveView();
    QVERIFY(view && view->isVisible());
    QCOMPARE(view->ViewMode, 1);
    QVERIFY(!m_main->isEnabled());
    view->Timer->stop();
    tick(view);

    QVERIFY(view->PanelCalibrazioneAvanzata->isVisible());
    QTest::mouseClick(view->CheckCalibrazioneAvanzata, Qt::LeftButton, {},
                      QPoint(8, view->CheckCalibrazioneAvanzata->height() / 2));
    QVERIFY(view->CheckCalibrazioneAvanzata->isChecked());
    QTest::mouseClick(view->ButtonAvvia, Qt::LeftButton, {}, view->ButtonAvvia->rect().center());
    QVERIFY(view->isVisible());  // still there while its click runs
    QTRY_VERIFY(!view->isVisible());
    QVERIFY(config()->isVisible());
    QVERIFY(m_ecu->peek(217, 0) & 1);
    QVERIFY(!m_main->isEnabled());
    // The screen opens on the autocalibration page, its button shown.
    QVERIFY(config()->ActivePage() == config()->Page(TConfigPage::Autocalibrazione));
    QVERIFY(config()->ButtonAutocalibrazione->isVisible());
    qevtest::saveGrab(config(), QStringLiteral("autocalibration_main_config.png"));
    config()->close();
}

// The pressure goes to each configuration screen that exists.
void AutocalibrationMainTest::reducerPressureReachesTheScreens()
{
    start();
    QList<double> config, liquid;
    m_main->ConfigReducerPressure = [&](double bar) { config.append(bar); };
    m_main->LiquidConfigReducerPressure = [&](double bar) { liquid.append(bar); };
    m_main->ApplyReducerPressureToConfigScreens(1.5);
    QCOMPARE(config, QList<double>{1.5});
    QVERIFY(liquid.isEmpty() == !m_main->LiquidConfigScreen);
}

QTEST_MAIN(AutocalibrationMainTest)
#include "autocalibration_main_qtest.moc"
