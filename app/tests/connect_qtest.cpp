// The connect and disconnect actions of the main window against the
// simulated ECU (offscreen): every road of the connect, the disconnect and the
// save question.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <map>
#include <memory>
#include <set>

#include "Attesa.h"
#include "Clock.h"
#include "ConfigLiqInj.h"
#include "Dialogs.h"
#include "EditionFixture.h"
#include "ForwardingLink.h"
#include "LibraryLoader.h"
#include "MessageRecorder.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevConnection.h"
#include "QevRegistryData.h"
#include "SimulatedEcu.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

// Scripted answers, except that the transfer engine's "retry?" (Yes/No) is
// answered No unless an answer is queued: a failing transfer then ends.
class ConnectDialogs : public qev::ScriptedDialogs {
public:
    int messageBox(const QString &text, const QString &caption, qev::MsgIcon icon, int buttons) override
    {
        if (buttons == (qev::BtnYes | qev::BtnNo) && !queued) {
            boxes.append({text, caption, icon, buttons});
            return qev::BtnNo;
        }
        if (queued > 0)
            --queued;
        return ScriptedDialogs::messageBox(text, caption, icon, buttons);
    }
    void queue(int button)
    {
        queueAnswer(button);
        ++queued;
    }
    int queued = 0;
    int saves = 0;

    // The boxes whose text ends with the coded suffix `code`.
    int count(const QString &code) const
    {
        int n = 0;
        for (const Box &b : boxes)
            n += b.text.endsWith(QStringLiteral("(ERR.CODE: ") + code + QLatin1Char(')')) ? 1 : 0;
        return n;
    }
};

// Calls `seen` with the receiver of every event of `type`, while it lives.
class EventWatch : public QObject {
public:
    EventWatch(QEvent::Type type, std::function<void(QObject *)> seen) : m_type(type), m_seen(std::move(seen))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == m_type)
            m_seen(watched);
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void(QObject *)> m_seen;
};

// A test edition: the library's own getters, with chosen feature codes
// switched on or off and, when set, another sub-customer code.
struct TestEdition {
    static inline PersGetPersDataFn library = nullptr;
    static inline std::set<QByteArray> on, off;
    static inline int subCustomer = -1;
    static inline PersGetSubCliCodeFn librarySub = nullptr;
    static int32_t PERS_CALL persData(const char *code)
    {
        if (on.count(QByteArray(code)))
            return 1;
        if (off.count(QByteArray(code)))
            return 0;
        return library ? library(code) : 0;
    }
    static uint16_t PERS_CALL subCliCode()
    {
        return subCustomer >= 0 ? uint16_t(subCustomer) : (librarySub ? librarySub() : 0);
    }
};

}  // namespace

class ConnectTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void roads_data();
    void roads();
    void blankEcuIsInitialised();
    void blankEcuPresetCurveRefused_data();
    void blankEcuPresetCurveRefused();
    void resetFromPcWritesTheDefaultIntoTheEcu();
    void resetFromPcRefusedChangesNothing();
    void resetFromPcOfflineLoadsTheDefault();
    void saveAndExportWriteTheirFiles();
    void disconnectClearsCountersOnly();
    void saveQuestion_data();
    void saveQuestion();
    void editionRoads_data();
    void editionRoads();
    void plainConnectLeavesNothingToSave();
    void connectAndFullReadReadEachItemOnce();
    void programConnect_data();
    void programConnect();

private:
    void runConnect();
    // Connected by the user's Connetti, then a whole write cut by a loss
    // (no retry): the link lost over an image that is no longer the ECU's,
    // with unsaved edits.
    void loseTheImage();
    // One tick of the supervision, at the fake time 3 s on, and what it posts.
    void tick()
    {
        m_clock.advance(3000);
        m_dm->TimerIOTimer();
        QCoreApplication::sendPostedEvents();
    }
    // The program again, over a test edition with these features.
    void useEdition(const std::vector<uint32_t> &on, const std::vector<uint32_t> &off, bool featureSet,
                    int subCustomer);

    qevtest::MainWindowFixture<ConnectDialogs> m_fx;
    TPersonalisation &m_pers = m_fx.pers;
    TPersonalisation m_edition;  // a test edition over m_pers's library
    qev::FakeClock &m_clock = m_fx.clock;
    ConnectDialogs &m_dialogs = m_fx.dialogs;
    std::unique_ptr<TStreamDati> &m_dm = m_fx.dm;
    std::unique_ptr<TFormMain> &m_main = m_fx.main;
    qevtest::SimulatedEcu &m_ecu = m_fx.ecu;
    int m_reprogramDialogs = 0;
};

void ConnectTest::initTestCase()
{
    const QString why = m_fx.prepare();
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void ConnectTest::init()
{
    m_fx.build();
    QVERIFY(!m_main->MainTexts.IsEmpty());
    QVERIFY(m_fx.built);
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("ComPort"), -7);
    m_ecu.link()->SetComPort(3);
}

void ConnectTest::cleanup() { m_fx.tearDown(); }

void ConnectTest::loseTheImage()
{
    runConnect();
    QCOMPARE(m_dm->LinkState(), TStreamDati::TLinkState::Connected);
    QVERIFY(m_ecu.setSwitch("link_down_ms", "0"));
    QVERIFY(m_ecu.setSwitch("lose_link_after", QString::number(m_ecu.sim()->CallCount() + 6)));
    {
        TTransferEngine engine(*m_dm);
        QVERIFY(!engine.TransferConfiguration(TransferWrite, QString(), 0, GroupAll, false));  // retry: No
    }
    QVERIFY(m_ecu.setSwitch("lose_link_after", "0"));
    QCoreApplication::processEvents();  // the loss told
    QCOMPARE(m_dm->LinkState(), TStreamDati::TLinkState::Lost);
    QVERIFY(!m_dm->ImageIsEcus());
    m_dm->SetModified();  // the user's unsaved edits
    m_dialogs.boxes.clear();
}

void ConnectTest::runConnect()
{
    m_dm->ClearModified();
    m_dm->SetTimerIOEnabled(true);
    m_main->ActionConnetti->trigger();
    QCoreApplication::sendPostedEvents();
}

void ConnectTest::useEdition(const std::vector<uint32_t> &on, const std::vector<uint32_t> &off, bool featureSet,
                             int subCustomer)
{
    TPersGetters g = m_pers.getters();
    TestEdition::library = g.GetPersData;
    TestEdition::librarySub = g.GetSubCliCode;
    g.GetPersData = &TestEdition::persData;
    g.GetSubCliCode = &TestEdition::subCliCode;
    TestEdition::on.clear();
    TestEdition::off.clear();
    TestEdition::subCustomer = subCustomer;
    for (uint32_t mask : on)
        TestEdition::on.insert(m_pers.persCode(mask));
    for (uint32_t mask : off)
        TestEdition::off.insert(m_pers.persCode(mask));
    const QByteArray set = m_pers.persCode(0x1) + m_pers.persCode(0x4) + m_pers.persCode(0x8) +
                           m_pers.persCode(0x10) + m_pers.persCode(0x100) + m_pers.persCode(0x200);
    (featureSet ? TestEdition::on : TestEdition::off).insert(set);
    QVERIFY2(m_edition.bind(g), qPrintable(m_edition.errorString()));
    m_edition.InitPers();
    m_edition.InitPersonalisation();
    QCOMPARE(m_edition.QueryPersFeatureSet(), featureSet);
    m_fx.build(&m_edition);
    QVERIFY(m_fx.built);
}

// The roads that only other editions take: the set-up of a factory-fresh ECU
// (its model's parameter 19, then the first-start bit), the gate of models by
// parameter 230 and sub-customer 6, and models 37 and 38 without the feature
// set.
void ConnectTest::editionRoads_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<bool>("blankSetup");  // the edition sets up ECUs without an application
    QTest::addColumn<bool>("gate230");     // the edition gates models by parameter 230
    QTest::addColumn<bool>("featureSet");
    QTest::addColumn<int>("subCustomer");  // -1: the library's
    QTest::addColumn<QString>("code");     // coded message, "" none
    QTest::addColumn<QList<int>>("param19");  // the ECU's parameter 19 afterwards; empty: not checked

    const QStringList fresh = {"blank=new"};
    QTest::newRow("fresh model 79") << (fresh + QStringList{"model=79"}) << true << false << true << -1 << ""
                                    << QList<int>{1080, 574};
    QTest::newRow("fresh model 93") << (fresh + QStringList{"model=93"}) << true << false << true << -1 << ""
                                    << QList<int>{1148, 899};
    QTest::newRow("fresh model 55") << (fresh + QStringList{"model=55"}) << true << false << true << -1 << ""
                                    << QList<int>{0, 0};
    QTest::newRow("fresh, set-up refused") << (fresh + QStringList{"model=79", "refuse_write=19"}) << true << false
                                           << true << -1 << "C01" << QList<int>{};
    QTest::newRow("gate: model 55 refused") << QStringList{"model=55"} << false << true << true << -1 << "C03"
                                            << QList<int>{};
    QTest::newRow("gate: model 94 with 230 refused") << QStringList{"model=94"} << false << true << true << -1 << "C03"
                                                     << QList<int>{};
    QTest::newRow("gate: model 94 without 230 taken")
        << QStringList{"model=94", "absent=230"} << false << true << true << -1 << "" << QList<int>{};
    QTest::newRow("gate, sub-customer 6: model 94 refused")
        << QStringList{"model=94", "absent=230"} << false << true << true << 6 << "C03" << QList<int>{};
    QTest::newRow("model 37 without the feature set") << QStringList{"model=37"} << false << false << false << -1
                                                      << "C03" << QList<int>{};
    QTest::newRow("model 38 without the feature set") << QStringList{"model=38"} << false << false << false << -1
                                                      << "C03" << QList<int>{};
    QTest::newRow("model 38 with the feature set") << QStringList{"model=38"} << false << false << true << -1 << ""
                                                   << QList<int>{};
}

void ConnectTest::editionRoads()
{
    QFETCH(QStringList, switches);
    QFETCH(bool, blankSetup);
    QFETCH(bool, gate230);
    QFETCH(bool, featureSet);
    QFETCH(int, subCustomer);
    QFETCH(QString, code);
    QFETCH(QList<int>, param19);
    std::vector<uint32_t> on, off;
    (blankSetup ? on : off).push_back(0x80000);
    (gate230 ? on : off).push_back(0x2000);
    useEdition(on, off, featureSet, subCustomer);
    for (const QString &sw : switches) {
        const QStringList kv = sw.split(QLatin1Char('='));
        QVERIFY2(m_ecu.setSwitch(kv[0].toUtf8().constData(), kv[1]), qPrintable(m_ecu.errorString()));
    }
    runConnect();
    QCoreApplication::processEvents();  // a failure told after the event would be told now
    QStringList all;
    for (const auto &b : m_dialogs.boxes)
        all << b.text;
    for (const char *c : {"C01", "C03", "C04", "C05"})
        QVERIFY2(m_dialogs.count(QLatin1String(c)) == (code == QLatin1String(c) ? 1 : 0), qPrintable(all.join(" | ")));
    // Told once: the coded message is the only box.
    QVERIFY2(all.size() == (code.isEmpty() ? 0 : 1), qPrintable(all.join(" | ")));
    QCOMPARE(m_dm->QevConnection()->Link()->IsConnected(), code.isEmpty());
    if (!param19.isEmpty()) {
        QCOMPARE(m_ecu.peek(19, 0), param19[0]);
        QCOMPARE(m_ecu.peek(19, 1), param19[1]);
        QCOMPARE(m_ecu.peek(1) & 1, 0);  // set for the set-up, cleared by the write of the default
    }
}

void ConnectTest::roads_data()
{
    QTest::addColumn<QStringList>("switches");  // key=value
    QTest::addColumn<QString>("code");          // coded message shown, "" none
    QTest::addColumn<bool>("connected");        // link up and the port stored
    QTest::addColumn<int>("model");             // model code afterwards
    QTest::addColumn<int>("warnings");          // boxes with text 50 (recommended version)
    QTest::addColumn<bool>("portStored");       // the connect reached its end
    QTest::newRow("healthy ECU read") << QStringList{} << "" << true << 55 << 0 << true;
    QTest::newRow("other model read") << QStringList{"model=79"} << "" << true << 79 << 0 << true;
    QTest::newRow("no ECU") << QStringList{"no_ecu=1"} << "C01" << false << 55 << 0 << false;
    QTest::newRow("no application") << QStringList{"no_application=1"} << "C05" << false << 55 << 0 << false;
    QTest::newRow("wrong model") << QStringList{"model=60"} << "C03" << false << 55 << 0 << false;
    QTest::newRow("newer program required")
        << QStringList{"min_pc_version=0x0200"} << "C04" << false << 55 << 0 << false;
    QTest::newRow("newer program recommended")
        << QStringList{"min_pc_version=0x0100", "rec_pc_version=0x0200"} << "" << true << 55 << 1 << true;
    // An ECU that answered and failed part-way: the transfer's own question
    // tells it (no second message), the link is lost, not offline.
    QTest::newRow("blank ECU, write refused")
        << QStringList{"blank=1", "refuse_write=10,11,12,13,14,15,16,17,18,19,20"} << "" << false << 55 << 0 << false;
    QTest::newRow("link lost during the read")
        << QStringList{"lose_link_at=ReadValue:40"} << "" << false << 55 << 0 << false;
}

void ConnectTest::roads()
{
    QFETCH(QStringList, switches);
    QFETCH(QString, code);
    QFETCH(bool, connected);
    QFETCH(int, model);
    QFETCH(int, warnings);
    QFETCH(bool, portStored);

    for (const QString &s : switches) {
        const QStringList kv = s.split(QLatin1Char('='));
        QVERIFY2(m_ecu.setSwitch(kv[0].toUtf8().constData(), kv[1]), qPrintable(m_ecu.errorString()));
    }
    m_main->PanelConfig->SetCaption(QStringLiteral("before"));
    m_main->PanelGplCng->SetCaption(QStringLiteral("before"));
    runConnect();

    const QStringList all = [&] {
        QStringList t;
        for (const auto &b : m_dialogs.boxes)
            t << b.text;
        return t;
    }();
    if (code.isEmpty()) {
        for (const char *c : {"C01", "C03", "C04", "C05"})
            QVERIFY2(m_dialogs.count(QLatin1String(c)) == 0, qPrintable(all.join(" | ")));
    } else {
        QVERIFY2(m_dialogs.count(code) == 1, qPrintable(all.join(" | ")));
        for (const auto &b : m_dialogs.boxes)
            if (b.text.endsWith(QStringLiteral("(ERR.CODE: ") + code + QLatin1Char(')'))) {
                QCOMPARE(b.caption, m_main->windowTitle());
                QCOMPARE(b.icon, qev::MsgIcon::Error);
            }
    }
    QCOMPARE(m_dm->GetEcuModelCode(), model);
    QCOMPARE(m_dm->QevConnection()->Link()->IsConnected(), connected);
    // Offline only where no ECU it may work with answered (a coded message);
    // an ECU that answered and then failed leaves the link lost.
    const auto state = connected ? TStreamDati::TLinkState::Connected
                       : code.isEmpty() ? TStreamDati::TLinkState::Lost
                                        : TStreamDati::TLinkState::Offline;
    QCOMPARE(m_dm->LinkState(), state);
    // Only a connect that reached its end stores the port.
    QVERIFY2((m_dm->QevRegistryData()->GetInteger(QStringLiteral("ComPort")) == 3) == portStored,
             qPrintable(all.join(" | ")));
    int warned = 0;
    for (const auto &b : m_dialogs.boxes)
        warned += b.icon == qev::MsgIcon::Warning && b.text.startsWith(m_main->MainTexts.Text(50)) ? 1 : 0;
    QCOMPARE(warned, warnings);
    // The panels always show the configuration in memory; the link timer runs again.
    QVERIFY(m_main->PanelConfig->Caption().startsWith(m_main->MainTexts.Text(27) + QStringLiteral(": ")));
    QVERIFY(m_main->PanelGplCng->Caption() == m_main->MainTexts.Text(297) ||
            m_main->PanelGplCng->Caption() == m_main->MainTexts.Text(298));
    // Offline the firmware panel and the menu's firmware item agree.
    if (!connected)
        QVERIFY2(m_main->PanelFirmware->Caption().endsWith(QStringLiteral(": ") + m_main->MenuVersioneFirmware->text()),
                 qPrintable(m_main->PanelFirmware->Caption() + " / " + m_main->MenuVersioneFirmware->text()));
    QVERIFY(m_dm->IsTimerIOEnabled());
    QVERIFY(!m_dm->LoadWithoutEcuWrite());
    QVERIFY(!m_dialogs.busy());
    // No wait dialog is left behind, and the main window is usable.
    QVERIFY(m_main->findChildren<QDialog *>().isEmpty());
    QVERIFY(m_main->isEnabled());
    if (code == QLatin1String("C05"))  // then the reprogramming action offers its file dialog
        QCOMPARE(m_dialogs.fileDialogs.size(), 1);
}

void ConnectTest::blankEcuIsInitialised()
{
    QVERIFY(m_ecu.setSwitch("blank", "1"));
    QVERIFY(m_ecu.setSwitch("model", "79"));
    runConnect();
    QCOMPARE(m_dialogs.count(QStringLiteral("C01")), 0);
    QVERIFY(m_dm->QevConnection()->Link()->IsConnected());
    QCOMPARE(m_dm->GetEcuModelCode(), 79);
    // Written with the first-start bit cleared afterwards (ops 0x28).
    QCOMPARE(m_ecu.peek(1) & 1, 0);
    QCOMPARE(m_dm->RawValue(1) & 1, 0);
}

void ConnectTest::blankEcuPresetCurveRefused_data()
{
    QTest::addColumn<QString>("refused");
    QTest::newRow("points (the first write)") << "123";
    QTest::newRow("corrections (a later write)") << "124";
}

// A blank ECU of model 38 takes its injection type and the edition's
// pressure-difference preset before the default. A refused write of the
// preset ends the settings: the refusal is told, no default is written over
// them (the ECU still asks for initialisation), and the image holds what the
// ECU holds.
void ConnectTest::blankEcuPresetCurveRefused()
{
    QFETCH(QString, refused);
    useEdition({0x8000}, {}, true, -1);
    QVERIFY(m_ecu.setSwitch("blank", "1"));
    QVERIFY(m_ecu.setSwitch("model", "38"));
    std::array<int32_t, 30> before{};
    for (int i = 0; i < 15; ++i) {
        before[size_t(i)] = m_ecu.peek(123, i);
        before[size_t(15 + i)] = m_ecu.peek(124, i);
    }
    QVERIFY(m_ecu.setSwitch("refuse_write", refused));
    runConnect();
    QVERIFY(m_ecu.setSwitch("refuse_write", ""));
    QStringList all;
    int told = 0;
    for (const auto &b : m_dialogs.boxes) {
        all << b.text;
        told += b.text == WriteRefusedText(*m_dm) && b.icon == qev::MsgIcon::Error ? 1 : 0;
    }
    QVERIFY2(told == 1, qPrintable(all.join(" | ")));
    for (const char *c : {"C01", "C03", "C04", "C05"})
        QVERIFY2(m_dialogs.count(QLatin1String(c)) == 0, qPrintable(all.join(" | ")));
    QVERIFY(m_dm->QevConnection()->Link()->IsConnected());
    QCOMPARE(m_ecu.peek(1) & 1, 1);
    // Nothing after the refusal: with the corrections refused, the first
    // point's pressure (0.7 bar) alone went in.
    std::array<int32_t, 30> after{};
    for (int i = 0; i < 15; ++i) {
        after[size_t(i)] = m_ecu.peek(123, i);
        after[size_t(15 + i)] = m_ecu.peek(124, i);
        QCOMPARE(m_dm->RawValue(123, i), after[size_t(i)]);
        QCOMPARE(m_dm->RawValue(124, i), after[size_t(15 + i)]);
    }
    if (refused == QLatin1String("124")) {
        QCOMPARE(after[0], 700);
        after[0] = before[0];
    }
    QVERIFY(after == before);
}

void ConnectTest::resetFromPcWritesTheDefaultIntoTheEcu()
{
    runConnect();
    QVERIFY(m_dm->QevConnection()->Link()->IsConnected());
    QVERIFY(m_ecu.poke(16, 0, 77));
    m_dialogs.boxes.clear();
    m_dialogs.queue(qev::BtnYes);  // the reset question
    m_main->ActionResetDaPc->trigger();
    QCoreApplication::sendPostedEvents();
    QVERIFY(!m_main->ResetFromPcRunning);
    QVERIFY(m_dm->QevConnection()->Link()->IsConnected());
    // The connect initialised the ECU: the default written, bit 0 cleared.
    QCOMPARE(m_ecu.peek(1) & 1, 0);
    QVERIFY(m_ecu.peek(16) != 77);
    QCOMPARE(m_ecu.peek(16), m_dm->RawValue(16));
}

void ConnectTest::resetFromPcRefusedChangesNothing()
{
    runConnect();
    QVERIFY(m_ecu.setSwitch("refuse_write", "1"));
    const int before = m_ecu.peek(1);
    m_dialogs.boxes.clear();
    m_dialogs.queue(qev::BtnYes);
    m_main->ActionResetDaPc->trigger();
    QCOMPARE(m_ecu.peek(1), before);
    QVERIFY(!m_dialogs.boxes.isEmpty());
    QCOMPARE(m_dialogs.boxes.last().text, m_main->MainTexts.Text(72) + QLatin1Char('\n') + m_main->MainTexts.Text(33));
}

void ConnectTest::resetFromPcOfflineLoadsTheDefault()
{
    QVERIFY(!m_dm->QevConnection()->Link()->IsConnected());
    m_dm->SetOfflineIdentity(79);
    m_dialogs.boxes.clear();
    m_dialogs.queue(qev::BtnNo);  // No keeps everything
    m_main->ActionResetDaPc->trigger();
    QCOMPARE(m_dm->GetEcuModelCode(), 79);
    // The offline values make the configuration modified: the reset asks to
    // save it first.
    QVERIFY(m_dm->IsModified());
    m_dialogs.queue(qev::BtnYes);
    m_dialogs.queue(qev::BtnNo);  // not saved
    m_main->ActionResetDaPc->trigger();
    QCOMPARE(m_dm->GetEcuModelCode(), 55);
    QVERIFY(m_main->PanelConfig->Caption().startsWith(m_main->MainTexts.Text(27) + QStringLiteral(": ")));
    QCOMPARE(m_dialogs.boxes.size(), 3);  // the three questions, no failure
    QCOMPARE(m_dialogs.boxes[2].text, m_main->MainTexts.Text(51));
}

void ConnectTest::saveAndExportWriteTheirFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Saving names the configuration after the file, without its real extension.
    m_main->PrepareConfigurationDialogs();
    const QString file = dir.filePath(QStringLiteral("Prova.auto.") + m_main->ConfigurationExtension());
    m_dialogs.queueFileName(file);
    m_main->PanelFirmware->SetCaption(QStringLiteral("stale"));
    m_main->ActionSalva->trigger();
    QVERIFY(QFileInfo::exists(file));
    QCOMPARE(QString::fromLatin1(m_dm->GetConfigurationName()), QStringLiteral("Prova.auto"));
    // The firmware panel is written again from the identification.
    const ecu::EcuIdentification &id = m_dm->GetEcuIdentification();
    QCOMPARE(m_main->PanelFirmware->Caption(),
             TFormMain::FirmwareText(m_main->MainTexts.Text(28), id.firmwareMajor, id.firmwareMinor));
    // A save that fails keeps the name the configuration had.
    const QString blocked = dir.filePath(QStringLiteral("Blocked.") + m_main->ConfigurationExtension());
    QVERIFY(QDir().mkpath(blocked));
    m_dialogs.queueFileName(blocked);
    m_main->ActionSalva->trigger();
    QCOMPARE(QString::fromLatin1(m_dm->GetConfigurationName()), QStringLiteral("Prova.auto"));
    QVERIFY(QDir(blocked).removeRecursively());
    const QString plain = dir.filePath(QStringLiteral("plain.ini"));
    QVERIFY(m_dm->ConfigFile().UnscrambleFile(file, plain));
    QFile text(plain);
    QVERIFY(text.open(QIODevice::ReadOnly));
    QVERIFY(text.readAll().contains("[Generale]"));
    // The export writes the command script of the same configuration.
    const QString script = dir.filePath(QStringLiteral("Prova.ehcf"));
    m_dialogs.queueFileName(script);
    m_main->ActionFileEhcf->trigger();
    QVERIFY(QFileInfo(script).size() > 0);
    // Cancel in the dialog writes nothing.
    m_main->ActionSalva->trigger();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
}

void ConnectTest::disconnectClearsCountersOnly()
{
    QVERIFY(m_ecu.link()->Connect());
    QVERIFY(m_dm->IdentifyEcu());
    m_dm->SetRawValue(59, 0, 123);
    m_dm->SetRawValue(60, 0, 456);
    m_dm->ClearModified();
    const bool official = m_dm->IsOfficialConfiguration();
    m_dm->SetKDiffMapFileDiffers(true);
    m_dm->SetPetrolMapFileDiffers(true);
    const int calls = m_ecu.sim()->CallCount();
    m_main->ActionDisconnettiExecute();
    QVERIFY(!m_ecu.link()->IsConnected());
    QCOMPARE(m_dm->RawValue(59), 0);
    QCOMPARE(m_dm->RawValue(60), 0);
    QVERIFY(!m_dm->IsModified());
    QCOMPARE(m_dm->IsOfficialConfiguration(), official);
    QVERIFY(!m_dm->KDiffMapFileDiffers());
    QVERIFY(!m_dm->PetrolMapFileDiffers());
    QCOMPARE(m_ecu.sim()->CallCount(), calls);  // nothing written to the ECU
}

void ConnectTest::saveQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveSucceeds");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("connects");
    QTest::newRow("yes, saved") << int(qev::BtnYes) << true << int(qev::BtnYes) << true;
    QTest::newRow("yes, save cancelled") << int(qev::BtnYes) << false << int(qev::BtnCancel) << false;
    QTest::newRow("no") << int(qev::BtnNo) << false << int(qev::BtnNo) << true;
    QTest::newRow("cancel") << int(qev::BtnCancel) << false << int(qev::BtnCancel) << false;
}

void ConnectTest::saveQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, saveSucceeds);
    QFETCH(int, result);
    QFETCH(bool, connects);
    // The save action stands in for the dialog: it saves (clears the mark) or is cancelled.
    int saves = 0;
    QObject::disconnect(m_main->ActionSalva, &QAction::triggered, nullptr, nullptr);
    connect(m_main->ActionSalva, &QAction::triggered, this, [&] {
        ++saves;
        if (saveSucceeds)
            m_dm->ClearModified();
    });
    m_dm->SetModified();
    m_dialogs.queue(answer);
    QCOMPARE(m_main->AskSaveConfiguration(), result);
    QCOMPARE(saves, answer == qev::BtnYes ? 1 : 0);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_main->MainTexts.Text(51));

    // The connect stops on Cancel only: the link untouched, the timer running.
    m_dialogs.boxes.clear();
    m_dm->SetModified();
    m_dialogs.queue(answer);
    QVERIFY(m_ecu.link()->Connect());
    m_dm->SetTimerIOEnabled(true);
    m_main->ActionConnetti->trigger();
    QVERIFY(m_dm->IsTimerIOEnabled());
    QCOMPARE(m_dm->QevRegistryData()->GetInteger(QStringLiteral("ComPort")) == 3, connects);
    if (!connects)
        QVERIFY(m_dm->IsModified());
}

// Right after connecting, quitting or connecting again asks nothing: the
// configuration in memory is the ECU's own.
void ConnectTest::plainConnectLeavesNothingToSave()
{
    m_dm->SetModified();  // e.g. a default loaded at start-up
    m_dialogs.queue(qev::BtnNo);
    m_dm->SetTimerIOEnabled(true);
    m_main->ActionConnetti->trigger();
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_dm->QevConnection()->Link()->IsConnected());
    QVERIFY(!m_dm->IsModified());
    m_dialogs.boxes.clear();
    QVERIFY(m_main->FormCloseQuery());
    m_main->ActionConnetti->trigger();
    QCoreApplication::sendPostedEvents();
    for (const auto &b : m_dialogs.boxes)
        QVERIFY2(b.text != m_main->MainTexts.Text(51), "the save question was asked");
}

// The program's own connect, which the supervision asks for once the ECU
// answers again after a loss that left the image no longer the ECU's, with
// unsaved edits in memory. It asks "save first?" only with the ECU
// identified and the link up, and its save goes into the file alone; a
// Cancel, or an ECU it may not take (one that asks for initialisation, a
// factory-fresh one even where the edition sets those up), puts it off: no
// wait dialog, nothing written, the link left alone until the user connects
// or disconnects. Whatever it meets, an open screen keeps the main window
// disabled behind it, and the Connessione menu stays open.
void ConnectTest::programConnect_data()
{
    QTest::addColumn<QStringList>("switches");  // key=value, once the image is lost
    QTest::addColumn<bool>("blankSetup");       // the edition sets up ECUs without an application
    QTest::addColumn<int>("answer");            // to "save first?"; 0: not asked
    QTest::addColumn<bool>("screen");           // a configuration screen open over the main window
    QTest::addColumn<bool>("connects");         // ends connected
    QTest::newRow("save first? Yes: the file saved, nothing held or written")
        << QStringList{} << false << int(qev::BtnYes) << false << true;
    QTest::newRow("save first? No") << QStringList{} << false << int(qev::BtnNo) << false << true;
    QTest::newRow("save first? Cancel: put off until the user acts")
        << QStringList{} << false << int(qev::BtnCancel) << false << false;
    QTest::newRow("an ECU that asks for initialisation: put off")
        << QStringList{"blank=1"} << false << 0 << false << false;
    QTest::newRow("a factory-fresh ECU, edition with the set-up: put off")
        << QStringList{"blank=new", "model=79"} << true << 0 << false << false;
    QTest::newRow("a screen open, the connect succeeds")
        << QStringList{} << false << int(qev::BtnNo) << true << true;
    QTest::newRow("a screen open, the connect's read cut")
        << QStringList{"cut=after the question"} << false << int(qev::BtnNo) << true << false;
    QTest::newRow("a screen open, save first? Yes")
        << QStringList{} << false << int(qev::BtnYes) << true << true;
}

void ConnectTest::programConnect()
{
    QFETCH(QStringList, switches);
    QFETCH(bool, blankSetup);
    QFETCH(int, answer);
    QFETCH(bool, screen);
    QFETCH(bool, connects);
    if (blankSetup)
        useEdition({0x80000}, {}, true, -1);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    loseTheImage();
    if (QTest::currentTestFailed())
        return;
    // "cut": the link dropped for good a few calls after the question.
    const bool cut = switches.contains(QStringLiteral("cut=after the question"));
    for (const QString &sw : switches) {
        const QStringList kv = sw.split(QLatin1Char('='));
        if (kv[0] != QLatin1String("cut"))
            QVERIFY2(m_ecu.setSwitch(kv[0].toUtf8().constData(), kv[1]), qPrintable(m_ecu.errorString()));
    }
    const bool putOff = !connects && !cut;
    // What the ECU holds before: its name, its set-up words, its first-start bit.
    const auto ecuHolds = [&] {
        QList<int> v;
        for (int i = 0; i < 30; ++i)
            v << m_ecu.peek(53, i);
        v << m_ecu.peek(19, 0) << m_ecu.peek(19, 1) << m_ecu.peek(1);
        return v;
    };
    const QList<int> before = ecuHolds();
    // The user's open screen, through the configuration action; the
    // Connessione menu open on the main window.
    QWidget configScreen;
    if (screen) {
        m_main->ConfigScreen = &configScreen;
        m_main->ActionConf->trigger();
        QVERIFY(configScreen.isVisible());
        QVERIFY(!m_main->isEnabled());
    } else {
        m_main->MenuCpu->popup(m_main->mapToGlobal(QPoint(10, 10)));
        QVERIFY(m_main->MenuCpu->isVisible());
    }
    // The wait dialogs shown, and the link's state at each question.
    int waits = 0;
    EventWatch shown(QEvent::Show, [&](QObject *o) { waits += qobject_cast<TFormAttesa *>(o) ? 1 : 0; });
    QList<bool> upAtQuestion;
    m_dialogs.whileUp = [&](const qev::ScriptedDialogs::Box &b) {
        if (b.text != m_main->MainTexts.Text(51))
            return;
        upAtQuestion << m_dm->QevConnection()->Link()->IsConnected();
        if (cut) {
            QVERIFY(m_ecu.setSwitch("link_down_ms", "-1"));
            QVERIFY(m_ecu.setSwitch("lose_link_after", QString::number(m_ecu.sim()->CallCount() + 30)));
        }
    };
    m_main->PrepareConfigurationDialogs();
    const QString file = dir.filePath(QStringLiteral("Kept.") + m_main->ConfigurationExtension());
    if (answer) {
        for (int i = 0; i < (answer == qev::BtnCancel ? 1 : 4); ++i)  // a failed connect asks again next time
            m_dialogs.queue(answer);
        if (answer == qev::BtnYes)
            m_dialogs.queueFileName(file);
    }
    const qint64 from = m_clock.nowMs();
    tick();  // the ECU answers: the supervision asks for the program's connect
    const int callsAfterFirst = m_ecu.sim()->CallCount();
    // Ten minutes of supervision.
    while (m_clock.nowMs() - from < 10 * 60 * 1000 && m_dm->LinkState() != TStreamDati::TLinkState::Connected)
        tick();
    m_dialogs.whileUp = nullptr;

    QStringList told;
    for (const auto &b : m_dialogs.boxes)
        told << b.text;
    // Asked once where it asks, with the ECU identified and the link up;
    // nothing else told.
    // (A connect that failed after the question asks again at the next
    // attempt: the configuration in memory is still the user's.)
    QCOMPARE(upAtQuestion.isEmpty(), answer == 0);
    QVERIFY2(!upAtQuestion.contains(false), "asked while the link was down");
    QVERIFY2(told.size() == upAtQuestion.size() && told.count(m_main->MainTexts.Text(51)) == told.size(),
             qPrintable(told.join(" | ")));
    QCOMPARE(m_dm->LinkState(), connects ? TStreamDati::TLinkState::Connected : TStreamDati::TLinkState::Lost);
    if (answer == qev::BtnYes) {
        QVERIFY(QFileInfo::exists(file));
    }
    // Nothing written into the ECU (it was read, or left alone).
    QCOMPARE(ecuHolds(), before);
    if (putOff) {
        // Decided before anything was shown; then the link is left alone.
        QCOMPARE(waits, 0);
        QCOMPARE(m_ecu.sim()->CallCount(), callsAfterFirst);
        QVERIFY(!m_ecu.link()->IsConnected());
    }
    // Every window as the program's connect found it.
    if (screen) {
        QVERIFY(!m_main->isEnabled());
        QVERIFY(configScreen.isEnabled());
        configScreen.close();
        m_main->ConfigScreen = nullptr;
    } else {
        QVERIFY(m_main->isEnabled());
        // (A connect that reads the ECU shows its wait, which closes it.)
        QVERIFY2(!putOff || m_main->MenuCpu->isVisible(), "the Connessione menu was closed");
        m_main->MenuCpu->hide();
    }

    // The user acts: the put-off connect is forgotten. The user's Connetti
    // connects; a later loss brings the program's connect, and its
    // question, again.
    if (!putOff)
        return;
    for (const char *key : {"blank", "model"})
        if (!switches.filter(QLatin1String(key)).isEmpty())
            QVERIFY(m_ecu.setSwitch(key, QLatin1String(key) == QLatin1String("model") ? "55" : "0"));
    if (blankSetup)
        return;  // a factory-fresh ECU is set up by the user's connect: connect_qtest's edition rows
    m_dialogs.queue(qev::BtnNo);  // the user's save question
    m_main->ActionConnetti->trigger();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_dm->LinkState(), TStreamDati::TLinkState::Connected);
    loseTheImage();
    m_dialogs.queue(qev::BtnNo);
    tick();
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dm->LinkState(), TStreamDati::TLinkState::Connected);
}

QTEST_MAIN(ConnectTest)
// Every call is a round trip on a serial link: the connect reads only what
// its own steps name (the identification block, the flag words, the state
// and the sub-customer, the program versions, the injector type) and the full read reads each item
// once; nothing the full read reads was read before it.
void ConnectTest::connectAndFullReadReadEachItemOnce()
{
    m_fx.ecu.release();
    m_dm->QevConnection()->UnloadDll();
    qevtest::SimulatedEcu ecu;
    QVERIFY2(ecu.load(false), qPrintable(ecu.errorString()));
    ecu.useClock(&m_clock);
    qevtest::ForwardingLink fwd(ecu.link());
    m_dm->QevConnection()->AttachLink(&fwd, nullptr);
    const auto done = qScopeGuard([this] { m_fx.tearDown(); });  // the data module talks to fwd
    // The liquid-injection screen exists from start-up, its controls bound
    // to the data items.
    TFormConfigLiqInj liquid(*m_dm, &m_dialogs);
    // Where the full read begins: its progress 0.
    int fullRead = -1;
    qevtest::MessageRecorder progress;
    progress.onMessage = [&](const qevtest::MessageRecorder::Msg &m) {
        if (m.msg == qev::WM_TRANSFER_PROGRESS && m.wParam == 0 && fullRead < 0)
            fullRead = int(fwd.calls.size());
    };
    m_dm->SetFormListProvider([&] { return QList<QObject *>{&progress}; });

    runConnect();
    QVERIFY(fwd.IsConnected());
    QVERIFY(m_dialogs.boxes.isEmpty());
    QVERIFY(fullRead > 0);
    const auto &codes = m_pers.paramCodes().ParamCodeTable;
    std::set<int> named;
    for (int id : {0, 1, 2, 3, 21, 51, 76, 91, 148})
        named.insert(codes[size_t(id)]);
    const auto isRead = [](const QString &c) { return c.startsWith(QLatin1String("Read")); };
    const auto code = [](const QString &c) {
        const qsizetype open = c.indexOf(QLatin1String("(0x"));
        return open < 0 ? -1 : int(c.mid(open + 3, c.indexOf(QRegularExpression("[,)]"), open) - open - 3).toUInt(nullptr, 16));
    };
    std::map<QString, int> inFullRead;
    for (int i = fullRead; i < fwd.calls.size(); ++i)
        if (isRead(fwd.calls[i]))
            ++inFullRead[fwd.calls[i]];
    QStringList extra;
    for (const auto &[call, n] : inFullRead)
        if (n > 1)
            extra << QStringLiteral("%1 x%2 in the full read").arg(call).arg(n);
    for (int i = 0; i < fullRead; ++i) {
        const QString &c = fwd.calls[i];
        if (isRead(c) && inFullRead.count(c) && !named.count(code(c) & 0xFF))
            extra << c + QStringLiteral(" before the full read");
    }
    QVERIFY2(extra.isEmpty(), qPrintable(extra.join(QStringLiteral(", "))));
    // The extended items of the liquid injection are among the full read's.
    QVERIFY(!fwd.calls.filter(QStringLiteral("(0x10000008")).isEmpty());
    QVERIFY(!fwd.calls.filter(QStringLiteral("(0x10000209")).isEmpty());
}

#include "connect_qtest.moc"
