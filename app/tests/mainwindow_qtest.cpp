// The main window over the data module and the simulated ECU (offscreen):
// notifications, status panels, service picture, zoom, splash, panel frames
// from the edition and About box.
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "About.h"
#include "EditionFixture.h"
#include "EncryptedFile.h"
#include "FakeScopeChart.h"
#include "Grab.h"
#include "LoginManagementForm.h"
#include "LoginUtility.h"
#include "Translator.h"
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>
#include "ButtonImage.h"
#include "Diagnosi.h"
#include "visualizza.h"
#include "CaptionFitControls.h"
#include "Clock.h"
#include "Dialogs.h"
#include "LibraryLoader.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "QtTexts.h"
#include "PanelImage.h"
#include "PersPictures.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevRegistryData.h"
#include "SimulatedEcu.h"
#include "Splash.h"
#include "WinColor.h"
#include "WinMessages.h"
#include "iodata.h"

namespace {

// An edition whose frame pictures (PNG 20-27) are one small picture, but for
// those in `missing`.
struct TFramePictures {
    // Both members are static because the getter is a plain function pointer and has no object to
    // read them from. A test must set them before it loads a frame.
    static inline QList<int> missing;
    // The getter hands out a pointer into this array, so the array must not change while a caller
    // still reads the picture.
    static inline QByteArray png;
    static const unsigned char *PERS_CALL data(const char *type, int32_t id, uint32_t *size)
    {
        // Another resource type, an id outside 20 to 27 or one listed as missing gives a null
        // pointer and leaves the size untouched. The order matters only for cost: the answer is
        // the same whichever test refuses.
        if (QByteArray(type) != pers::kResPng || id < 20 || id > 27 || missing.contains(id))
            return nullptr;
        *size = uint32_t(png.size());
        return reinterpret_cast<const unsigned char *>(png.constData());
    }
};

}  // namespace

// Every test runs on a main window built by init() and torn down by cleanup(), so settings of one
// window's widgets do not reach the next test. Qt Test runs the private slots in the order of
// their declaration here, wherever their bodies stand.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void notificationKinds_data();
    void notificationKinds();
    void postedWaitsSentDoesNot();
    void firmwarePanelText_data();
    void firmwarePanelText();
    void linkUpShowsTheEcuFirmware();
    void serviceIconRestoresReprogramming();
    void deviceChangeOnlyForNodesChanged();
    void zoomIsClamped();
    void zoomScalesTheLayoutAsAWhole();
    void splashFadesThroughTheClock();
    void panelFrameWithMissingPieces_data();
    void panelFrameWithMissingPieces();
    void aboutBoxShowsTheVersion();
    void userListShowsNamesNotPasswords();
    void closeAsksToSaveAModifiedConfiguration();
    void storedLanguageOutsideTheMenuFallsBack();
    void captionsFitInEveryLanguage();
    void diagnosisScreenOpensAndCloses();
    void liveViewOpensAndCloses();
    void chartReferenceDrivesTrayIconMarkersAndLanguage();
    void messageBoxButtonsSpeakTheLanguage();
    void settingsItemsInEnglish();

private:
    // It must stay the first member: the references below are bound to its parts during
    // construction, and members are constructed in declaration order.
    qevtest::MainWindowFixture<> m_fx;
    TPersonalisation &m_pers = m_fx.pers;
    qev::FakeClock &m_clock = m_fx.clock;
    qev::ScriptedDialogs &m_dialogs = m_fx.dialogs;
    // A reference to the fixture's pointer, not to the object, so it follows each rebuild in
    // init(). The same holds for the main window below.
    std::unique_ptr<TStreamDati> &m_dm = m_fx.dm;
    std::unique_ptr<TFormMain> &m_main = m_fx.main;
    qevtest::SimulatedEcu &m_ecu = m_fx.ecu;
};

void MainWindowTest::initTestCase()
{
    // The fixture answers with the reason why it can't run, empty when it is ready. A failure here
    // keeps the tests from running at all.
    const QString why = m_fx.prepare();
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void MainWindowTest::init()
{
    m_fx.build(nullptr, false, false);
    QVERIFY(!m_main->MainTexts.IsEmpty());
    QVERIFY(m_fx.built);
}

void MainWindowTest::cleanup() { m_fx.tearDown(); }

void MainWindowTest::notificationKinds_data()
{
    // Each row sends one notification and names what it may change. An empty text or -1 means that
    // the part must keep the value it had before, so a row also catches a kind that touches too
    // much.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("wParam");
    QTest::addColumn<QString>("ecu");       // PanelEcu caption by text id, or "" unchanged
    QTest::addColumn<QString>("firmware");  // ending of PanelFirmware, or "" unchanged
    QTest::addColumn<int>("connectEnabled");  // -1 unchanged
    QTest::addColumn<int>("warning");         // LabelEsclusioneInjGas visible, -1 unchanged
    // The simulated link stays up in this row too: the notification alone has to put the panel to
    // "not connected", the version to 0.00 and the connect action back on.
    QTest::newRow("0 link lost") << 0 << 0 << "30" << ": 0.00" << 1 << -1;
    QTest::newRow("1 link up") << 1 << 0 << "29" << ": 4.12" << 0 << -1;
    QTest::newRow("2 configuration name") << 2 << 0 << "" << "" << -1 << -1;
    QTest::newRow("5 repaint only") << 5 << 0 << "" << "" << -1 << -1;
    QTest::newRow("6 fuel") << 6 << 1 << "" << "" << -1 << -1;
    // The low value is the ECU's status word: 0x40 shows the warning here, 0 in the next row hides
    // it.
    QTest::newRow("7 status word set") << 7 << 0x40 << "" << "" << -1 << 1;
    QTest::newRow("7 status word clear") << 7 << 0 << "" << "" << -1 << 0;
    QTest::newRow("8 repaint only") << 8 << 0 << "" << "" << -1 << -1;
    QTest::newRow("9 repaint only") << 9 << 0 << "" << "" << -1 << -1;
    QTest::newRow("10 repaint only") << 10 << 0 << "" << "" << -1 << -1;
    QTest::newRow("11 repaint only") << 11 << 0 << "" << "" << -1 << -1;
    QTest::newRow("12 liquid chart") << 12 << 0 << "" << "" << -1 << -1;
    // A kind the window does not know must pass without any visible change.
    QTest::newRow("13 unknown") << 13 << 0 << "" << "" << -1 << -1;
}

void MainWindowTest::notificationKinds()
{
    QFETCH(int, kind);
    QFETCH(int, wParam);
    QFETCH(QString, ecu);
    QFETCH(QString, firmware);
    QFETCH(int, connectEnabled);
    QFETCH(int, warning);

    // An identified ECU gives the link-up row its version, 4.12. The events posted on the way are
    // delivered before the captions are overwritten, or a late one would replace the marker text
    // and look like an effect of the kind under test.
    QVERIFY(m_ecu.link()->Connect());
    qevtest::connectedAsByTheConnect(*m_dm);
    QVERIFY(m_dm->IdentifyEcu());
    QCoreApplication::sendPostedEvents();
    // Marker texts that no notification writes: a panel that still reads "before" afterwards was
    // not touched.
    m_main->PanelConfig->SetCaption(QStringLiteral("before"));
    m_main->PanelGplCng->SetCaption(QStringLiteral("before"));
    m_main->PanelEcu->SetCaption(QStringLiteral("before"));
    m_main->PanelFirmware->SetCaption(QStringLiteral("before"));
    int charts = 0;
    m_main->RefreshGeneralFactorChart = [&charts] { ++charts; };
    const bool connectBefore = m_main->ActionConnetti->isEnabled();
    // isVisibleTo() tells whether the label would show with its window shown, so the answer does
    // not depend on the window itself being visible.
    const bool warningBefore = m_main->LabelEsclusioneInjGas->isVisibleTo(m_main.get());

    // The kind travels as the last argument and its value as the one before it. Sending rather
    // than posting has the notification handled before the checks below.
    qev::sendMessage(m_main.get(), qev::WM_MAIN_NOTIFY, wParam, kind);

    QCOMPARE(m_main->PanelEcu->Caption(), ecu.isEmpty() ? QStringLiteral("before") : m_main->MainTexts.Text(ecu.toInt()));
    if (firmware.isEmpty())
        QCOMPARE(m_main->PanelFirmware->Caption(), QStringLiteral("before"));
    else
        QCOMPARE(m_main->PanelFirmware->Caption(), m_main->MainTexts.Text(28) + firmware);
    QCOMPARE(m_main->ActionConnetti->isEnabled(), connectEnabled < 0 ? connectBefore : connectEnabled == 1);
    // The menu entry has to follow the action in every row, also where neither may change.
    QCOMPARE(m_main->MenuConnetti->isEnabled(), m_main->ActionConnetti->isEnabled());
    QCOMPARE(m_main->LabelEsclusioneInjGas->isVisibleTo(m_main.get()), warning < 0 ? warningBefore : warning == 1);
    QCOMPARE(m_main->PanelConfig->Caption(),
             kind == 2 ? m_main->MainTexts.Text(27) + QStringLiteral(": Standard") : QStringLiteral("before"));
    // For the fuel kind the text follows the data module's general flag 1 and not the value sent:
    // the row sends 1, yet the flag picks between texts 298 and 297.
    QCOMPARE(m_main->PanelGplCng->Caption(),
             kind == 6 ? m_main->MainTexts.Text(m_dm->GetGeneralFlag(1) ? 298 : 297) : QStringLiteral("before"));
    QCOMPARE(charts, kind == 12 ? 1 : 0);
    // Losing the link also takes away the ECU reset, which is checked only here because other
    // kinds make no promise about it.
    if (kind == 0)
        QVERIFY(!m_main->ActionResetCentralina->isEnabled());
    if (kind == 1) {
        QVERIFY(m_main->ActionDisconnetti->isEnabled());
        QVERIFY(m_main->MenuDisconnetti->isEnabled());
    }
}

void MainWindowTest::postedWaitsSentDoesNot()
{
    int connects = 0;
    // The replacement only counts, so the test sees whether and when the connect would run without
    // a link being set up.
    m_main->ConnectAction = [&connects] { ++connects; };  // the connect itself is not under test here
    // Kind 3 is posted: nothing happens before the loop delivers it. The
    // connect road runs even while its action is disabled (link up).
    m_main->ActionConnetti->setEnabled(false);
    // Posting puts the notification in the event queue, so the count stays 0 until
    // sendPostedEvents() delivers it and then becomes 1.
    qev::postMessage(m_main.get(), qev::WM_MAIN_NOTIFY, 0, qev::NotifyRunConnect);
    QCOMPARE(connects, 0);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(connects, 1);
    m_main->ActionConnetti->setEnabled(true);
    // Kind 7 sent: handled before the call returns.
    qev::sendMessage(m_main.get(), qev::WM_MAIN_NOTIFY, 1, qev::NotifyEcuStatus);
    QVERIFY(m_main->LabelEsclusioneInjGas->isVisibleTo(m_main.get()));
    qev::postMessage(m_main.get(), qev::WM_MAIN_NOTIFY, 0, qev::NotifyEcuStatus);
    QVERIFY(m_main->LabelEsclusioneInjGas->isVisibleTo(m_main.get()));
    QCoreApplication::sendPostedEvents();
    QVERIFY(!m_main->LabelEsclusioneInjGas->isVisibleTo(m_main.get()));
}

void MainWindowTest::firmwarePanelText_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("text");
    // The minor number is padded to two digits: 5 gives 3.05, which keeps it apart from 10, shown
    // as 3.10. Without the padding 3.5 would look newer than 3.12.
    QTest::newRow("3.05") << 3 << 5 << "Firmware: 3.05";
    QTest::newRow("3.12") << 3 << 12 << "Firmware: 3.12";
    QTest::newRow("3.10") << 3 << 10 << "Firmware: 3.10";
    QTest::newRow("offline") << 0 << 0 << "Firmware: 0.00";
}

void MainWindowTest::firmwarePanelText()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, text);
    QCOMPARE(TFormMain::FirmwareText(QStringLiteral("Firmware"), major, minor), text);
}

void MainWindowTest::linkUpShowsTheEcuFirmware()
{
    // The switch takes major and minor as separate numbers, so "3.5" is minor 5 and has to appear
    // as 3.05 on the panel.
    QVERIFY(m_ecu.setSwitch("firmware", "3.5"));
    m_main->ActionConnetti->trigger();  // the library posts kind 1 on the link set-up
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_main->PanelFirmware->Caption(), m_main->MainTexts.Text(28) + QStringLiteral(": 3.05"));
    QCOMPARE(m_main->PanelEcu->Caption(), m_main->MainTexts.Text(29));
    QCOMPARE(m_main->PanelEcu->FontColor(), QColor(Qt::black));
    // The way back is checked in the same window: text, colour and version must all return to the
    // disconnected state, not just the caption.
    m_main->ActionDisconnetti->trigger();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_main->PanelEcu->Caption(), m_main->MainTexts.Text(30));
    // The constant is a Windows colour value, whose red and blue bytes stand the other way round
    // than in Qt's, so it is converted before the comparison.
    QCOMPARE(m_main->PanelEcu->FontColor(), QColor::fromRgb(qev::winColorToRgb(TFormMain::NotConnectedColor)));
    QCOMPARE(m_main->PanelFirmware->Caption(), m_main->MainTexts.Text(28) + QStringLiteral(": 0.00"));
}

void MainWindowTest::serviceIconRestoresReprogramming()
{
    QVERIFY(m_ecu.link()->Connect());
    // An ECU with service management on and hours left: reprogramming blocked.
    m_dm->SetParamAvailable(227, true);
    // Of parameter 227 the test uses three values: index 0 switches the management on, index 1
    // holds the hours left and index 3 belongs to the PIN, with 0 for none. They are written
    // straight into the data module, so the window shows nothing of it until RefreshServiceIcon()
    // runs.
    m_dm->SetRawValue(227, 0, 1);
    m_dm->SetRawValue(227, 1, 60);
    m_dm->SetRawValue(227, 3, 0);
    m_main->RefreshServiceIcon();
    QVERIFY(!m_main->ButtonRiprogramma->isEnabled());
    QVERIFY(m_main->ImageServiceOn->isVisibleTo(m_main.get()));
    // The next ECU has no service block: no picture, and reprogramming is free again.
    m_dm->SetParamAvailable(227, false);
    m_main->RefreshServiceIcon();
    QVERIFY(m_main->ButtonRiprogramma->isEnabled());
    for (QLabel *l : {m_main->ImageServiceOff, m_main->ImageServiceOn, m_main->ImageServiceOnAlrt,
                      m_main->ImageServiceOnPswd, m_main->ImageServiceOnPswdAlrt})
        QVERIFY(!l->isVisibleTo(m_main.get()));
    // Expired with a PIN: the alert picture with the lock.
    m_dm->SetParamAvailable(227, true);
    m_dm->SetRawValue(227, 1, 0);
    // 1234 & 0xFF is 210, and any value other than 0 will do here. Index 0 still holds 1 from the
    // first step, so with 0 hours the picture is the alert with the lock.
    m_dm->SetRawValue(227, 3, 1234 & 0xFF);
    m_main->RefreshServiceIcon();
    QVERIFY(m_main->ImageServiceOnPswdAlrt->isVisibleTo(m_main.get()));
    // Management off: the off picture and the button back.
    m_dm->SetRawValue(227, 0, 0);
    m_main->RefreshServiceIcon();
    QVERIFY(m_main->ImageServiceOff->isVisibleTo(m_main.get()));
    QVERIFY(m_main->ButtonRiprogramma->isEnabled());
    // Blocked again, then the link goes: offline the button is offered at once.
    m_dm->SetRawValue(227, 0, 1);
    m_main->RefreshServiceIcon();
    QVERIFY(!m_main->ButtonRiprogramma->isEnabled());
    // The link is really down before the window is told, so whatever the handler asks of the link
    // agrees with the notification. No refresh is called here: the notification itself has to free
    // the button.
    m_ecu.link()->Disconnect();
    qev::sendMessage(m_main.get(), qev::WM_MAIN_NOTIFY, 0, qev::NotifyLinkLost);
    QVERIFY(m_main->ButtonRiprogramma->isEnabled());
}

void MainWindowTest::deviceChangeOnlyForNodesChanged()
{
    // The wireless device is there before the first message. What keeps the picture hidden after
    // event 3 is therefore the kind of event and not a missing device.
    QVERIFY(m_ecu.setSwitch("wireless", "1"));
    qev::sendMessage(m_main.get(), TFormMain::WM_DEVICECHANGE, 3, 0);
    QVERIFY(!m_main->ImageBee->isVisibleTo(m_main.get()));
    qev::sendMessage(m_main.get(), TFormMain::WM_DEVICECHANGE, TFormMain::DBT_DEVNODES_CHANGED, 0);
    QVERIFY(m_main->ImageBee->isVisibleTo(m_main.get()));
}

void MainWindowTest::zoomIsClamped()
{
    // The range is 85 to 200: 20 rises to 85 and 900 falls to 200. Zero and negative values are
    // taken as no setting at all and give 100, not the lower limit.
    QCOMPARE(TFormMain::ClampZoom(100), 100);
    QCOMPARE(TFormMain::ClampZoom(20), 85);
    QCOMPARE(TFormMain::ClampZoom(900), 200);
    for (int none : {0, -5})
        QCOMPARE(TFormMain::ClampZoom(none), 100);  // the default look, as on the configuration screen
    // A known start for the steps below, each of which reads the stored zoom, changes it by one
    // and stores it again.
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), 100);
    const QRect button = m_main->ButtonConfig->geometry();
    m_main->MenuZoomIn->trigger();
    QCOMPARE(m_dm->QevRegistryData()->GetInteger(QStringLiteral("Zoom")), 101);
    // The design size of 1024 by 745 at 101 % is 1034.24 by 752.45, with the fractions cut off.
    QCOMPARE(m_main->size(), QSize(1034, 752));
    // The contents grow with the frame, at once: ten steps make them 110 %.
    for (int i = 0; i < 9; ++i)
        m_main->MenuZoomIn->trigger();
    QCOMPARE(m_dm->QevRegistryData()->GetInteger(QStringLiteral("Zoom")), 110);
    // A few pixels of play are allowed because widget sizes are whole numbers and ten separate
    // steps each round. A button that did not grow at all would still fail, unless it were
    // narrower than about 50 pixels.
    QVERIFY2(std::abs(m_main->ButtonConfig->width() - button.width() * 110 / 100) <= 5,
             qPrintable(QString::number(m_main->ButtonConfig->width())));
    QVERIFY(std::abs(m_main->ButtonConfig->x() - button.x() * 110 / 100) <= 5);
    m_main->MenuZoomDefault->trigger();  // back to the design, at once too
    QCOMPARE(m_main->size(), QSize(1024, 745));
    QVERIFY(std::abs(m_main->ButtonConfig->width() - button.width()) <= 5);
    // At either end a further step must leave the stored value where it is: 200 does not become
    // 201, and below 85 does not become 84.
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), 200);
    m_main->MenuZoomIn->trigger();
    QCOMPARE(m_dm->QevRegistryData()->GetInteger(QStringLiteral("Zoom")), 200);
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), 85);
    m_main->MenuZoomOut->trigger();
    QCOMPARE(m_dm->QevRegistryData()->GetInteger(QStringLiteral("Zoom")), 85);
    // A stored zoom far out of range is clamped when read at start-up.
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), 1000);
    // A second window is built because the stored zoom is read during construction. The 1000 is
    // taken as 200, which gives twice the design size: 2048 by 1490.
    TFormMain zoomed(*m_dm, m_pers, &m_dialogs, &m_clock);
    QCOMPARE(zoomed.size(), QSize(2048, 1490));
}

// Every zoom step, in and out: the buttons and the status pictures under
// them keep the design's places at the zoom's scale, the service picture
// as far below AUTOCALIBRAZIONE as the design has it (at the zoom's scale).
void MainWindowTest::zoomScalesTheLayoutAsAWhole()
{
    // The reference places measured below are only right at 100 %, so the zoom is brought there
    // first, whatever was stored before.
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), 100);
    m_main->MenuZoomDefault->trigger();
    // Both pictures are shown by hand, since their visibility otherwise depends on the ECU and the
    // wireless device.
    m_main->ImageServiceOff->show();
    m_main->ImageBee->show();
    QWidget *panel = m_main->MenuWindowPanelButton;
    const QList<QWidget *> parts = {m_main->ButtonConfig,   m_main->ButtonVisualizza, m_main->ButtonDiagnosi,
                                    m_main->ButtonTara,     m_main->ButtonSalva,      m_main->ButtonCarica,
                                    m_main->ButtonRiprogramma, m_main->ButtonTermina, m_main->ImageServiceOff,
                                    m_main->ImageBee};
    // The parts are measured in the panel's coordinates, so those with different parents can still
    // be compared with one another.
    const auto placed = [&](QWidget *w) { return QRect(w->mapTo(panel, QPoint(0, 0)), w->size()); };
    QList<QRect> design;
    for (QWidget *w : parts)
        design << placed(w);
    // The indexes follow the list above: 8 is ImageServiceOff and 3 is ButtonTara. A change in the
    // order of the list has to be made here too.
    const int designGap = design[8].top() - design[3].bottom();  // service picture under AUTOCALIBRAZIONE
    // The gap has to be clearly larger than the 4 pixels of play allowed later, or the check of
    // its scaling would prove little.
    QVERIFY(designGap > 10);
    // Compares the present places with the design scaled by the zoom: a part at x 200 belongs at
    // 176 with 88 %. A failed check inside the lambda leaves only the lambda, so the loops ask
    // currentTestFailed() after each call and stop there.
    const auto check = [&](int zoom) {
        for (int i = 0; i < parts.size(); ++i) {
            const QRect r = placed(parts[i]);
            const QRect want(design[i].x() * zoom / 100, design[i].y() * zoom / 100, design[i].width() * zoom / 100,
                             design[i].height() * zoom / 100);
            QVERIFY2(std::abs(r.x() - want.x()) <= 2 && std::abs(r.y() - want.y()) <= 2,
                     qPrintable(QStringLiteral("%1 at %2 %: %3,%4 %5x%6")
                                    .arg(parts[i]->objectName())
                                    .arg(zoom)
                                    .arg(r.x())
                                    .arg(r.y())
                                    .arg(r.width())
                                    .arg(r.height())));
        }
        const int gap = placed(m_main->ImageServiceOff).top() - placed(m_main->ButtonTara).bottom();
        QVERIFY2(std::abs(gap - designGap * zoom / 100) <= 4,
                 qPrintable(QStringLiteral("gap %1 at %2 %").arg(gap).arg(zoom)));
    };
    // Twelve steps in lead from 100 to 112 %, with a picture saved at 104, 108 and 112. Each step
    // is compared with the design and not with the step before, so rounding that adds up from step
    // to step shows.
    for (int step = 1; step <= 12; ++step) {
        m_main->MenuZoomIn->trigger();
        const int zoom = m_dm->QevRegistryData()->GetInteger(QStringLiteral("Zoom"));
        QCOMPARE(zoom, 100 + step);
        check(zoom);
        if (QTest::currentTestFailed())
            return;
        if (step % 4 == 0)
            qevtest::saveGrab(m_main.get(), QStringLiteral("main_zoom_%1.png").arg(zoom));
    }
    // Twenty-four steps out pass through 100 again and end at 88 %, still above the lower limit of
    // 85, so no step is swallowed by the clamp.
    for (int step = 1; step <= 24; ++step) {
        m_main->MenuZoomOut->trigger();
        const int zoom = m_dm->QevRegistryData()->GetInteger(QStringLiteral("Zoom"));
        check(zoom);
        if (QTest::currentTestFailed())
            return;
    }
    qevtest::saveGrab(m_main.get(), QStringLiteral("main_zoom_88.png"));
    // After 36 steps the default must give the design's places back, which a layout that scales
    // its own last result could miss.
    m_main->MenuZoomDefault->trigger();
    check(100);
}

void MainWindowTest::splashFadesThroughTheClock()
{
    // The splash starts fully transparent, at alpha 0, and takes its size from the design rather
    // than from the picture.
    TFormSplash splash(m_pers);
    splash.SetPicture(LoadPersPng(m_pers, 12));
    QCOMPARE(splash.size(), QSize(TFormSplash::DesignWidth, TFormSplash::DesignHeight));
    QCOMPARE(splash.AlphaBlendValue(), 0);
    const qint64 before = m_clock.nowMs();
    // The fade runs to its end within this call and takes its time from the clock it is given.
    // With the test's clock the 127 * 10 + 2000 = 3270 ms can be compared exactly.
    splash.FadeInAndHold(m_clock);
    QCOMPARE(splash.AlphaBlendValue(), 255);
    QCOMPARE(m_clock.nowMs() - before, qint64(127 * 10 + 2000));
    qevtest::saveGrab(&splash, QStringLiteral("splash.png"));
}

void MainWindowTest::panelFrameWithMissingPieces_data()
{
    QTest::addColumn<QList<int>>("missing");
    QTest::newRow("none missing") << QList<int>{};
    // Single losses come from two different places of the frame, an edge and a corner, and the
    // last row takes all eight pieces away.
    QTest::newRow("top centre missing") << QList<int>{26};
    QTest::newRow("bottom right missing") << QList<int>{22};
    QTest::newRow("all missing") << QList<int>{20, 21, 22, 23, 24, 25, 26, 27};
}

// A required frame with a piece missing is refused and leaves the panel as
// it was; an optional one takes the pieces there are.
void MainWindowTest::panelFrameWithMissingPieces()
{
    QFETCH(QList<int>, missing);
    // The content of the picture is of no interest; it only has to be a PNG that loads, so that a
    // piece counts as present.
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    TFramePictures::png.clear();
    QBuffer buffer(&TFramePictures::png);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
    TFramePictures::missing = missing;
    // The edition keeps the real getters apart from the one for resources, so bind() gets a
    // complete set and only the frame pictures differ.
    TPersGetters getters = m_pers.getters();
    getters.GetResourceData = TFramePictures::data;
    TPersonalisation edition;
    QVERIFY(edition.bind(getters));

    // Counts the pieces that hold a picture, so a frame taken only in part can be told from a
    // refused one.
    const auto pieces = [](const TPanelImage &panel) {
        int n = 0;
        for (int p = 0; p < TPanelImage::PieceCount; ++p)
            n += panel.Picture(TPanelImage::TPiece(p)).isNull() ? 0 : 1;
        return n;
    };
    TPanelImage required, optional;
    // With id 26 missing, the required frame gives false and holds 0 pieces, although seven could
    // have been loaded. The optional one gives true and holds 7, and with all eight missing it
    // still gives true, with 0.
    QCOMPARE(LoadPanelFrame(edition, required, true), missing.isEmpty());
    QCOMPARE(pieces(required), missing.isEmpty() ? 8 : 0);
    QVERIFY(LoadPanelFrame(edition, optional, false));
    QCOMPARE(pieces(optional), 8 - int(missing.size()));
}

void MainWindowTest::aboutBoxShowsTheVersion()
{
    int shown = 0;
    // The box is modal and trigger() returns only when it has closed, so the checks are queued
    // beforehand and run inside the box's own event loop. accept() at their end lets trigger()
    // return.
    QTimer::singleShot(0, this, [&shown, this] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<TAboutBox *>(w); box && box->isVisible()) {
                ++shown;
                QCOMPARE(box->ProductName->text(), QStringLiteral("Quendrasil"));
                // Only the ending is compared, with a space before the number, because the words
                // in front depend on the language.
                QVERIFY(box->Version->text().endsWith(QStringLiteral(" ") + GetExeFileVersion()));
                // The line under the version in the program's language.
                QCOMPARE(m_dm->Translator()->GetLanguageName(m_dm->Translator()->Language()),
                         QStringLiteral("Italiano"));
                QCOMPARE(box->NoticeLabel->text(), QStringLiteral("Configurazione e diagnosi delle centraline gas"));
                const QStringList cut = qevtest::captionFaults(box);
                QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
                QVERIFY(!box->AboutImage->pixmap().isNull());
                qevtest::saveGrab(box, QStringLiteral("about.png"));
                box->accept();
            }
        }
    });
    m_main->MenuAbout->trigger();
    // The checks inside the timer would be skipped silently if no box were found; the count proves
    // that they ran once.
    QCOMPARE(shown, 1);
}

void MainWindowTest::userListShowsNamesNotPasswords()
{
    // The list is written where the window looks for it, as an encrypted container. It is closed
    // before the screen opens, so all of it can be read there.
    QFile file(QDir(m_main->DataFolder).filePath(QStringLiteral("LoginCheck.csc")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(EncryptContainer("[A]\r\nUsername=mario\r\nPassword=secret\r\n[B]\r\nUsername=luigi\r\n"));
    file.close();
    int shown = 0;
    // Queued before the action for the same reason as with the About box: the screen holds up the
    // call until its exit button is used.
    QTimer::singleShot(0, this, [&shown, this] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *screen = qobject_cast<TFormLoginManagement *>(w); screen && screen->isVisible()) {
                ++shown;
                QCOMPARE(screen->ListUsers->topLevelItemCount(), 2);
                // The second column has the same text for both users, although the second has no
                // password in the file. The screen thus shows neither the password nor whether
                // there is one.
                for (int i = 0; i < 2; ++i)
                    QCOMPARE(screen->ListUsers->topLevelItem(i)->text(1), m_dm->Translator()->GetString(1028));
                QVERIFY(!screen->ListUsers->findItems(QStringLiteral("mario"), Qt::MatchExactly, 0).isEmpty());
                qevtest::saveGrab(screen, QStringLiteral("users.png"));
                screen->ButtonExitClick();
            }
        }
    });
    m_main->MenuGestisciAutorizzazioni->trigger();
    QCOMPARE(shown, 1);
    // Taken away again so that the two users do not stay behind in the data folder.
    file.remove();
}

void MainWindowTest::closeAsksToSaveAModifiedConfiguration()
{
    // The link is up so that the test can tell the two outcomes apart: a cancelled close has to
    // keep it, a real one has to drop it.
    QVERIFY(m_ecu.link()->Connect());
    m_dm->SetModified();
    // The answer is queued before close() because the question is asked during that call. Cancel
    // makes close() give false, and the window, the link and the configuration stay as they were.
    m_dialogs.queueAnswer(qev::BtnCancel);
    QVERIFY(!m_main->close());
    QVERIFY(m_main->isVisible());
    QVERIFY(m_ecu.link()->IsConnected());
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_main->MainTexts.Text(51));
    // No means quit without saving, so the second close goes through after one more question.
    m_dialogs.queueAnswer(qev::BtnNo);
    QVERIFY(m_main->close());
    QVERIFY(!m_ecu.link()->IsConnected());
    // Nothing modified: no question.
    m_dm->ClearModified();
    // Without changes the answer is No at once and no box is shown: the count stays at the two
    // from the closes above.
    QCOMPARE(m_main->AskSaveConfiguration(), int(qev::BtnNo));
    QCOMPARE(m_dialogs.boxes.size(), 2);
}

void MainWindowTest::storedLanguageOutsideTheMenuFallsBack()
{
    // The menu has no entry for 7, which must not be used as an index. A second window is built so
    // that the stored value is read anew.
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Language"), 7);
    TFormMain other(*m_dm, m_pers, &m_dialogs, &m_clock);
    other.SetQuietFirstShow(true);
    other.show();
    const int languages = m_dm->Translator()->LanguageCount();
    // The fallback is the second language, or the first when there is only one: with two languages
    // min(1, 1) is 1, with one it is min(1, 0), which is 0.
    const int expected = std::min(1, languages - 1);
    // The stored value is put right too, not only the language in use, so the next start finds a
    // valid one.
    QCOMPARE(m_dm->QevRegistryData()->GetInteger(QStringLiteral("Language")), expected);
    QCOMPARE(m_dm->Translator()->Language(), expected);
    QVERIFY(other.MenuSelLingua->actions().at(expected)->isChecked());
    QCOMPARE(other.MenuSelLingua->title(), m_dm->Translator()->GetString(TFormMain::TextLanguageMenu));
}

// The buttons of a message box take the language chosen in the menu.
void MainWindowTest::messageBoxButtonsSpeakTheLanguage()
{
    // Qt takes these button texts from its own translation file. Without it the Italian row could
    // only fail, so the test is skipped and says why.
    if (!QFile::exists(QDir(TQtTexts::TranslationsFolder()).filePath(QStringLiteral("qtbase_it.qm"))))
        QSKIP("Qt's Italian translations (qtbase_it.qm, Debian package qt6-translations-l10n) are not installed");
    // The accented letter is held as UTF-8 bytes in a plain string, which is why the texts are
    // read with fromUtf8() below.
    const struct {
        const char *language, *yes, *no, *cancel;
    } expected[] = {{"Italiano", "&S\u00EC", "&No", "Annulla"}, {"English", "&Yes", "&No", "Cancel"}};
    int checked = 0;
    for (QAction *language : m_main->MenuSelLingua->actions()) {
        m_main->LanguageItemClick(language);
        // The box is made after the language change, because its standard buttons get their texts
        // when they are created.
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // A menu text can carry an ampersand for its shortcut key, which would spoil the
        // comparison with the plain name.
        const QString name = language->text().remove(QLatin1Char('&'));
        for (const auto &e : expected) {
            if (name != QLatin1String(e.language))
                continue;
            ++checked;
            QCOMPARE(box.button(QMessageBox::Yes)->text(), QString::fromUtf8(e.yes));
            QCOMPARE(box.button(QMessageBox::No)->text(), QString::fromUtf8(e.no));
            QCOMPARE(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8(e.cancel));
        }
    }
    // Languages without a row are passed over, so the count makes sure that both Italian and
    // English were really in the menu.
    QCOMPARE(checked, 2);
}

// In English the settings menu's information items, the ehcf item and its
// file filter are English too.
void MainWindowTest::settingsItemsInEnglish()
{
    // The entry is looked up by its name and not by its place, as the order in the menu belongs to
    // the edition's language list.
    QAction *english = nullptr;
    for (QAction *language : m_main->MenuSelLingua->actions())
        if (language->text().remove(QLatin1Char('&')) == QLatin1String("English"))
            english = language;
    QVERIFY(english);
    m_main->LanguageItemClick(english);
    QCOMPARE(m_main->MenuFirmware->title(), QStringLiteral("Firmware version"));
    QCOMPARE(m_main->MenuSoftware->title(), QStringLiteral("Software version"));
    QCOMPARE(m_main->MenuUltimoScarico->title(), QStringLiteral("Date of last download"));
    QCOMPARE(m_main->MenuSN->title(), QStringLiteral("SN"));
    QCOMPARE(m_main->ActionFileEhcf->text(), QStringLiteral("Save configuration to ehcf file..."));
    m_main->ActionFileEhcf->trigger();  // the scripted dialog answers "cancelled"
    // The filter holds a name and its pattern separated by a bar. Only the name is translated, so
    // only the part before the first bar is compared.
    QCOMPARE(m_dialogs.lastFilter.section(QLatin1Char('|'), 0, 0).trimmed(),
             QStringLiteral("ehcf configuration file (*.ehcf)"));
    // The first language is put back, so the English choice does not stay behind for whatever runs
    // next.
    m_main->LanguageItemClick(m_main->MenuSelLingua->actions().first());
}

// Every caption of the main window and its menu bar, its About box, the user
// list and the splash fits in every language the language menu offers, after
// the menu's own re-translation.
void MainWindowTest::captionsFitInEveryLanguage()
{
    const QList<QAction *> languages = m_main->MenuSelLingua->actions();
    QVERIFY(languages.size() >= 2);
    QStringList faults;
    // Findings are collected rather than failing at once, so one run lists every caption that does
    // not fit, in all languages, and saves a picture of each window.
    auto check = [&faults](QWidget *w, const QString &language) {
        faults << qevtest::languageFaults(w, language, qevtest::controlHooks());
        qevtest::saveGrab(w, QStringLiteral("captions_%1_%2.png").arg(w->objectName(), language));
    };
    // The dialogs are modal: each is checked from the event loop it runs.
    auto checkModal = [this, &check](QAction *opener, const QString &language) {
        int seen = 0;
        QTimer::singleShot(0, this, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ++seen;
                check(d, language);
                d->reject();
            }
        });
        opener->trigger();
        return seen;
    };
    for (QAction *language : languages) {
        m_main->LanguageItemClick(language);
        const QString name = language->text().remove(QLatin1Char('&'));
        // The warning label is shown only with the gas injection excluded.
        m_main->LabelEsclusioneInjGas->show();
        check(m_main.get(), name);
        // The menu bar shows every title of its own, none behind its overflow arrow.
        for (QAction *menu : m_main->MainMenu->actions())
            if (menu->isVisible() && !m_main->MainMenu->rect().contains(m_main->MainMenu->actionGeometry(menu)))
                faults << QStringLiteral("MainMenu [%1]: \"%2\" is not on the bar").arg(name, menu->text());
        QCOMPARE(checkModal(m_main->MenuAbout, name), 1);
        QCOMPARE(checkModal(m_main->MenuGestisciAutorizzazioni, name), 1);
        // The splash is built anew for each language, since it has no part in the main window's
        // re-translation.
        TFormSplash splash(m_pers);
        splash.SetPicture(LoadPersPng(m_pers, 12));
        faults << qevtest::languageFaults(&splash, name, qevtest::controlHooks());
    }
    // Each finding gets a line of its own in the log; the failure message below gives only their
    // number.
    for (const QString &f : faults)
        qWarning("%s", qPrintable(f));
    QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) +
                                          QStringLiteral(" captions cut or under a field (listed above)")));
}

// The test bodies below may follow the main function because the class declares them as slots
// above: Qt Test finds them through the class's meta-object.
QTEST_MAIN(MainWindowTest)
// DIAGNOSI by mouse: a new screen with its caption, the main window disabled
// while it is open and enabled when it closes; the next use frees the last.
void MainWindowTest::diagnosisScreenOpensAndCloses()
{
    QVERIFY(m_ecu.link()->Connect());
    QTest::mouseClick(m_main->ButtonDiagnosi, Qt::LeftButton, {}, m_main->ButtonDiagnosi->rect().center());
    // A QPointer becomes null when its object is deleted, which is how the test later tells a
    // freed screen from one that is merely hidden.
    QPointer<QWidget> first = m_main->DiagnosisWindow;
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QVERIFY(qobject_cast<TFormDiagnosi *>(first.data()));
    QVERIFY(!m_main->isEnabled());
    // The screen has to stay usable although its owner is disabled, which would not be so if it
    // were an ordinary child of the main window.
    QVERIFY(first->isEnabled());
    const QString caption = m_dm->Translator()->GetString(232) + QStringLiteral(" - ") +
                            m_main->MainTexts.Text(27) + QStringLiteral(": ");
    QVERIFY2(first->windowTitle().startsWith(caption), qPrintable(first->windowTitle()));
    // The open screen moves the supervision's poll to descriptor 1, and closing must give it back
    // to the identification descriptor. Otherwise the main window would go on polling for a screen
    // that is gone.
    QCOMPARE(m_dm->PollDescriptor(), 1u);

    auto *exit = first->findChild<TButtonImage *>(QStringLiteral("ButtonExit"));
    QVERIFY(exit);
    QTest::mouseClick(exit, Qt::LeftButton, {}, exit->rect().center());
    // Closing only hides the screen; it is deleted by the next opening, as checked below.
    QVERIFY(!first->isVisible());
    QVERIFY(m_main->isEnabled());
    QCOMPARE(m_dm->PollDescriptor(), m_dm->IdentificationDescriptor());

    // The second opening goes through the action instead of the button, so both ways are covered,
    // and it must free the old screen before its pointer is replaced.
    m_main->ActionDiagnosi->trigger();
    QVERIFY(!first);  // freed
    QVERIFY(m_main->DiagnosisWindow && m_main->DiagnosisWindow->isVisible());
    m_main->DiagnosisWindow->close();
    QVERIFY(m_main->isEnabled());
}

// VISUALIZZA by mouse: a new live view with its caption, the main window
// disabled while it is open; the next use frees the last.
void MainWindowTest::liveViewOpensAndCloses()
{
    QVERIFY(m_ecu.link()->Connect());
    QTest::mouseClick(m_main->ButtonVisualizza, Qt::LeftButton, {}, m_main->ButtonVisualizza->rect().center());
    // The cast two lines below also fails on a null pointer, so it covers both a missing window
    // and one of the wrong type.
    QPointer<QWidget> first = m_main->LiveViewWindow;
    QVERIFY(qobject_cast<TFormVisualizza *>(first.data()));
    QVERIFY(first->isVisible());
    QVERIFY(!m_main->isEnabled());
    QVERIFY(first->windowTitle().startsWith(m_dm->Translator()->GetString(229) + QStringLiteral(" - ")));
    QCOMPARE(m_dm->PollDescriptor(), 1u);
    // Closed directly as a window, as by its title bar: the main window and the poll must come
    // back without the use of an exit button.
    first->close();
    QVERIFY(m_main->isEnabled());
    QCOMPARE(m_dm->PollDescriptor(), m_dm->IdentificationDescriptor());
    m_main->ActionVisualizza->trigger();
    QVERIFY(!first);
    QVERIFY(m_main->LiveViewWindow && m_main->LiveViewWindow->isVisible());
    m_main->LiveViewWindow->close();
}

#include "mainwindow_qtest.moc"

// The chart window as the main window reaches it: through the program's
// reference only.
void MainWindowTest::chartReferenceDrivesTrayIconMarkersAndLanguage()
{
    QVERIFY(!m_main->TrayIcon->isVisible());
    m_main->ActionAddMarker->trigger();  // no chart: nothing
    {
        qevtest::FakeScopeChart chart;
        QVERIFY(m_main->TrayIcon->isVisible());
        // Each way into the chart has its own counter, so a click that reached the wrong function
        // would show: the icon toggles it, the action adds a marker.
        m_main->TrayIconClick();
        QCOMPARE(chart.toggles, 1);
        m_main->ActionAddMarker->trigger();
        QCOMPARE(chart.manual, 1);
        // value(0) gives null for an empty menu instead of reading past its end, so the check
        // below can report it.
        QAction *language = m_main->MenuSelLingua->actions().value(0);
        QVERIFY(language);
        m_main->LanguageItemClick(language);
        QCOMPARE(chart.translations, 1);
        chart.visible = false;
        m_main->LanguageItemClick(language);
        QCOMPARE(chart.translations, 1);  // a hidden chart is not translated
        // Closing the main window must close the chart too, and it does so even though the chart
        // is hidden at this point.
        m_main->FormClose();
        QCOMPARE(chart.closes, 1);
    }
    QVERIFY(!m_main->TrayIcon->isVisible());
}
