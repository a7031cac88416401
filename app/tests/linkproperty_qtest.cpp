// The link's properties over drawn sequences of the user's actions and the
// ECU's faults, with every box answered at random. After every action:
//  - connected means the link is up and the image is the ECU's, element by
//    element;
//  - offline exactly when the user chose it (Disconnetti, or a connect of
//    the user's begun offline that found no ECU to work with; a Cancel of
//    the user's at its save question is the user's, not a failure);
//  - a value the program said was written is in the ECU;
//  - every write the ECU took (and every command that changes what it
//    holds) reached the car whose values the image holds, apart from the
//    user's set-up of a blank ECU, the user's load or whole write into the
//    car it began with, and the reprogramming's write-back into the car it
//    reprogrammed (the simulated ECU says which car took each one);
//  - a failure is told, and told once (no box twice in a row for one
//    attempt); no failure box when the step met no fault;
//  - a file saved while connected holds what the ECU holds.
// After every step the ECU answers again, the supervision ticks and any save
// question is answered: the link is back by itself, connected unless the
// user chose offline.
//
// A step may begin lost, in the pause after a failed connect of the
// program's, or with the program's timers ticking under a box. Its edits go
// through the configuration screen with keys and clicks; Programma through
// the main window's button, the control its user has (the menu's action is
// hidden in this edition). Another car can come on with the link down,
// while a box is up (a question of a road, a retry, the program's own
// connect's save question) or after a loss; the ECU may restart slowly,
// answer a reprogramming with a failure, or be given a damaged firmware.
// Faults the settled rules say cannot be seen are not drawn: an ECU that
// changes by itself during a loss with no write is the same ECU, so a blank
// ECU comes on as another car.
//
// Every kind of step, start and fault drawn is counted when it really ran
// (reached its road); everyDrawnKindRan fails when one drawn never did.
//
// Seeds 1..38 run by default (what the sanitizer build runs in about a
// minute: 40 seeds took 63 s on a loaded machine). QEV_PROPERTY_SEEDS=N runs
// seeds 1..N instead, QEV_PROPERTY_SEEDS=A-B seeds A..B;
// QEV_PROPERTY_SEED=S runs seed S alone and prints its steps as they run. A
// failure prints the steps of its seed. The rows "fault: ..." are sequences
// written out for faults found by review.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <random>

#include "ButtonImage.h"
#include "ChooseItem.h"
#include "ConfigS.h"
#include "EcuLink.h"
#include "EcuSim.h"
#include "EncryptedFile.h"
#include "File.h"
#include "FirmwareHeader.h"
#include "FuelSwitch.h"
#include "ImageMatchesEcu.h"
#include "KeyComboBox.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "NumericEdit.h"
#include "QevConnection.h"
#include "QevDrawGrid.h"
#include "TabCambio.h"
#include "TabKCoefficienti.h"
#include "TabLambda.h"
#include "TransferEngine.h"
#include "iodata.h"

namespace {

using TState = TStreamDati::TLinkState;

const char *stateName(TState s)
{
    return s == TState::Connected ? "connected" : s == TState::Offline ? "offline" : "lost";
}

// Values the ECU changes by itself, left out of every comparison: the
// identification block's live bytes are not among them (parameter 0 is
// compared: another car on the cable shows there).
//   2   the start-up state, which the ECU moves through by itself
//   29  the fault bytes, raised by the running engine
//   59, 60  the running hours, counted by the ECU (and cleared from the
//       image at Disconnetti)
//   86  the live counters of the changeover
//   172 the ECU's ready state after a restart
//   227 the service block's running counters
const QSet<int> kByItself{2, 29, 59, 60, 86, 172, 227};

// The commands that leave what the ECU holds as it was (the K map's size,
// the restart, the end of a calibration, the OBD kind, the sequence
// acquisition): every other command the ECU takes is addressed like a write.
const QSet<int> kCommandsChangingNothing{4, 17, 18, 21, 38, 39};

// A car as the simulated ECU and the token tell it: the identification
// block's byte 0 (model) and bytes 5..19 (serial), which a reprogramming
// does not change. Empty: no car.
using TCar = QList<int32_t>;

TCar carOf(const ecu::SimTaken &t)
{
    return TCar(t.identity, t.identity + ecu::SimTaken::kIdentityBytes);
}

TCar carOf(const TEcuToken &token)
{
    if (token.ecu.size() < 20)
        return {};
    TCar car{token.ecu[0]};
    for (int i = 5; i < 20; ++i)
        car << token.ecu[size_t(i)];
    return car;
}

QString carName(const TCar &car)
{
    if (car.isEmpty())
        return QStringLiteral("no car");
    const uint32_t serial = uint32_t(car[1]) | (uint32_t(car[2]) << 8) | (uint32_t(car[3]) << 16) |
                            (uint32_t(car[4]) << 24);
    return QStringLiteral("car %1 of model %2").arg(serial).arg(car[0]);
}

// Boxes answered at random among the buttons each offers; the file dialogs
// answer with the test's files. `atBox` runs while a box is up (before its
// answer goes back), once, then is forgotten.
class RandomDialogs : public qev::ScriptedDialogs {
public:
    std::mt19937 *rng = nullptr;
    QList<int> forced;                 // answers used first, in order
    QString saveQuestion;              // the save question's text
    bool saveQuestionNoCancel = false; // while the supervision connects
    QString folder;                    // where the save dialog saves
    QString firmware;                  // what the firmware dialog opens
    QStringList *log = nullptr;
    QList<int> answered;  // the answer of each box of `boxes`
    int saved = 0;
    QStringList savedFiles;
    bool yesToAll = false;  // every box answered Yes (or OK)
    std::function<void(const Box &)> atBox;
    // A save's dialog answered: what the save writes next (the
    // configuration's name) is the save's, until the next box.
    bool inSave = false;
    // What each box of `boxes` found stamped (the firmware attempts so far:
    // a box told again after another attempt tells that attempt).
    std::function<int()> stamp;
    QList<int> stamps;

    int messageBox(const QString &text, const QString &caption, qev::MsgIcon icon, int buttons) override
    {
        queueAnswer(pick(text, buttons));
        armWhileUp();
        return ScriptedDialogs::messageBox(text, caption, icon, buttons);
    }
    int messageBoxWithDefault(const QString &text, const QString &caption, qev::MsgIcon icon, int buttons,
                              int defaultButton) override
    {
        queueAnswer(pick(text, buttons));
        armWhileUp();
        const int answer = ScriptedDialogs::messageBox(text, caption, icon, buttons);
        boxes.last().defaultButton = defaultButton;
        return answer;
    }
    QString openFileName(const QString &caption, const QString &, const QString &, int) override
    {
        fileDialogs << caption;
        return firmware;
    }
    QString saveFileName(const QString &caption, const QString &, const QString &) override
    {
        fileDialogs << caption;
        const QString path = folder + QStringLiteral("/saved%1.hcf").arg(++saved);
        savedFiles << path;
        inSave = true;
        return path;
    }

private:
    void armWhileUp()
    {
        whileUp = [this](const Box &box) {
            if (auto once = std::move(atBox)) {
                atBox = nullptr;
                once(box);
            }
        };
    }
    int pick(const QString &text, int buttons)
    {
        int answer = 0;
        if (yesToAll) {
            answer = (buttons & qev::BtnYes) ? qev::BtnYes : qev::BtnOk;
        } else if (!forced.isEmpty()) {
            answer = forced.takeFirst();
        } else {
            QList<int> offered;
            for (int b = 1; b <= qev::BtnIgnore; b <<= 1)
                if ((buttons & b) && !(b == qev::BtnCancel && saveQuestionNoCancel && text == saveQuestion))
                    offered << b;
            answer = offered.isEmpty() ? qev::BtnOk : offered[int((*rng)() % uint32_t(offered.size()))];
        }
        answered << answer;
        stamps << (stamp ? stamp() : 0);
        inSave = false;
        if (log && buttons != qev::BtnOk)
            *log << QStringLiteral("    box \"%1\" answered %2").arg(text.left(60).simplified()).arg(answer);
        return answer;
    }
};

// One fault of the ECU, set before a step's actions.
enum class TFault {
    None,
    Refusal,         // writes of some codes refused
    LossAt,          // the link drops at the n-th call from now, for a while
    LossLong,        // the link drops at the n-th call, until the ECU is back
    SlowRestart,     // a restart (the step's or a reprogramming's) takes a minute, then is not ready for a while
    BlankCar,        // the link drops, then another car that asks for initialisation is on the cable
    OtherCar,        // the link drops, then another car is on the cable
    CarAtBox,        // while the next box is up, another car is put on the cable
    ReprogramResult, // the ECU answers a reprogramming with a failure
    DamagedFirmware, // the firmware file the user opens is damaged
    Count
};
const char *const kFaultNames[] = {"none",           "refusal",     "loss at call",          "loss until back",
                                   "slow restart",   "a blank car", "another car",           "another car at a box",
                                   "reprogramming refused", "a damaged firmware"};

// How a step begins.
enum class TStart {
    Ready,   // recovered: connected, or offline by the user's choice
    Lost,    // the link lost, the ECU back a few seconds later
    Pause,   // lost, the program's own connect failed: its pause runs
    BoxUp,   // the program's timers tick while the step's first box is up
    Count
};
const char *const kStartNames[] = {"ready", "begins lost", "begins in the program's pause",
                                   "begins with a box up"};

enum class TAction {
    Connect,
    Disconnect,
    Field,       // the screen: a field typed over, then Enter
    List,        // the screen: a list's item chosen with the mouse and keys
    MapCell,     // the screen: a K-map cell stepped up with its button
    Paste,       // the screen: a block pasted into the K map
    Undo,        // the screen: Ctrl+Z on the K map
    ScreenReset, // the screen: CAMBIO's reset of the ECU from the PC
    Read,
    Write,
    Save,
    Load,  // a saved file, into the ECU when connected
    Restart,
    FuelSwitch,
    Program,  // the main window's RIPROGRAMMA button
    Idle,     // the supervision ticks, the ECU as it is
    Count,
    // Written-out rows only: while the link is down, the ECU changes, then
    // answers again with a cut armed at the step's cutAt-th call from then.
    BlankWhileDown,     // another car that asks for initialisation
    OtherCarWhileDown,  // another car on the cable
};
const char *const kActionNames[] = {"Connetti", "Disconnetti", "field", "list", "K-map cell", "paste",
                                    "undo",     "reset from the PC", "read", "write", "save", "load",
                                    "restart", "fuel switch", "Programma", "idle", "",
                                    "a blank car put on while down", "another car put on while down"};

struct TStep {
    TFault fault = TFault::None;
    int faultArg = 0;  // the call of a loss; the serial of another car; the reprogramming's answer
    TStart start = TStart::Ready;
    QList<TAction> actions;
    QList<int> answers;  // forced answers of the step's boxes, then at random
    int cutAt = 0;       // the cut after an ECU changed while down (calls from the change)
};

// Which road the step's action is, for the address of what it writes.
enum class TRoadKind {
    Other,        // every write and command into the image's car
    UserConnect,  // the user's connect: sets up a blank ECU it identified
    UserLoad,     // the user's load or whole write: into the car it began with
    Program,      // the user's Programma: after the firmware, into the car it reprogrammed
};

class LinkPropertyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { tearDown(); }
    void aHealthyConnectReadsTheWholeEcu();
    void sequences_data();
    void sequences();
    void everyDrawnKindRan();
    void reviewFaults_data();
    void reviewFaults();
    void programmingAfterC05EndsConnected();
    void programConnectPausesGrow();

private:
    TStreamDati &dm() { return *m_fx.dm; }
    TFormMain &main() { return *m_fx.main; }
    ecu::EcuLink *link() { return dm().QevConnection()->Link(); }
    QStringList imageVsEcu() { return qevtest::imageDiffersFromEcu(dm(), m_fx.ecu, kByItself); }

    void start(uint32_t seed);
    void tearDown();
    TStep drawStep();
    // Runs the steps; empty when every property held, else what broke.
    QString run(const QList<TStep> &steps);
    QString runStep(const TStep &step, int number);
    QString runAction(TAction action, bool faultActive);
    QString beginStep(TStart how);
    QString setFault(const TStep &step);
    void clearFaults();
    QString act(TAction action);
    QString afterAction(TAction action, TState before, bool beforeUserOffline, bool faultActive, int boxesBefore,
                        int callThreshold);
    QString recover();
    QString checkSavedFile(const QString &path);
    void ticks(int count);
    void note(const QString &line)
    {
        m_log << line;
        if (m_verbose)
            qInfo().noquote() << line;
    }
    // A kind of step drawn, and one that really ran.
    void drew(const QString &kind) { ++m_drawn[kind]; }
    void ran(const QString &kind) { ++m_ran[kind]; }
    int32_t code(int id) { return qevtest::ecuCodeOf(dm(), id); }
    QString connectedHolds(const char *when);

    // The actions, one road each.
    QString actConnect();
    QString actDisconnect();
    QString actTransfer(bool write);
    QString actSave();
    QString actLoad();
    QString actRestart();
    QString actFuelSwitch();
    QString actProgram();
    QString actChangeWhileDown(bool blank);
    // The configuration screen, as the installer uses it.
    bool toMainWindow();
    bool toScreen(TButtonImage *TFormConfig::*page);
    void click(QWidget *w, QPoint at = QPoint());
    QString actField();
    QString actList();
    QString actMapCell(bool undoAfter);
    QString actPaste();
    QString actUndo();
    QString actScreenReset();

    // Another car on the cable: now, or while the next box is up.
    QString putOtherCarOn(int serial, bool blank, bool linkUp);
    void armCarAtBox(int serial);

    // Every write and command the ECU took, checked against its address.
    void onTaken(const ecu::SimTaken &t);
    void beginRoad(TRoadKind kind);
    void endRoad() { m_road = TRoadKind::Other; }

    // Whether a configuration file carries image id `id` (a block of the
    // transfer tables with keys that a save writes, in the layout in use).
    bool fileCarries(int id)
    {
        if (m_fileIds.isEmpty()) {
            const TTransferEngine engine(dm());
            for (const TTransferBlock &b : engine.Table()) {
                const bool layout = b.layout == TBlockLayout::Any ||
                                    (b.layout == TBlockLayout::Alternate) == dm().IsAlternateLayout();
                if (b.serialCode < 0 && b.keyForm != TKeyForm::None && (b.ops & OpS) && layout)
                    m_fileIds << (b.imageId >= 0 ? b.imageId : b.id);
            }
        }
        return m_fileIds.contains(id);
    }
    QSet<int> m_fileIds;
    bool m_actionFailed = false;  // the action said it failed

    qevtest::MainWindowFixture<RandomDialogs> m_fx;
    std::unique_ptr<TFormConfig> m_form;
    QTemporaryDir m_files;
    QString m_firmwareGood, m_firmwareDamaged;
    std::mt19937 m_rng;
    QStringList m_log;
    bool m_verbose = false;
    bool m_userOffline = false;  // the user's choice, as the test follows it
    int m_lossCall = 0;          // the ECU's call count at which the armed loss fires (0: none)
    bool m_otherCarPending = false;
    bool m_otherCarBlank = false;
    int m_otherCarSerial = 0;
    QString m_lastSaved;
    // Values the program said were written: (ECU code, index) -> raw value.
    QMap<QPair<int, int>, int32_t> m_written;
    int m_cutAt = 0;  // the step's cut after an ECU changed while down
    // What the written-out rows met: the ECU changed while the link was
    // down, the cut armed after it, losses met by an action.
    bool m_changedWhileDown = false;
    int m_cutCall = 0;
    bool m_cutMet = false;
    int m_lossesMet = 0;
    // The address of what the ECU takes.
    TRoadKind m_road = TRoadKind::Other;
    TCar m_roadCar;         // the car the road began with (or reprogrammed)
    QString m_addressFault; // the first write or command into a car it was not addressed to
    QString m_where;        // the step and action running, for the address fault
    // The kinds drawn and run over every seed of this run.
    QMap<QString, int> m_drawn, m_ran;
    bool m_slowRestartSet = false;
    bool m_reprogramFaultSet = false;
    int m_firmwareAttempts = 0;      // firmware writes the ECU began
    QString m_retryPrompt;           // "press OK to try again", of the reprogramming's retry
    TFault m_stepFault = TFault::None;
    int m_refusedBefore = 0;         // the data module's refused writes when the step began
};

void LinkPropertyTest::initTestCase()
{
    QVERIFY(m_files.isValid());
    const QString why = m_fx.prepare();
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // A firmware file of version 4.13 for model 55, the one Programma opens,
    // and a copy of it damaged in its middle.
    TFirmwareBuild build;
    build.version = 0x040D;
    build.modelCode = 55;
    build.program = QByteArray(256, '\x5A');
    const QString ext = QString::fromLatin1(m_fx.pers.GetProgExt(55));
    m_firmwareGood = m_files.filePath(QStringLiteral("fw.") + ext);
    m_firmwareDamaged = m_files.filePath(QStringLiteral("fwdamaged.") + ext);
    QByteArray bytes = EncryptContainer(BuildFirmwarePayload(build));
    QFile file(m_firmwareGood);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(bytes) > 0);
    file.close();
    for (int i = int(bytes.size()) / 3; i < int(bytes.size()) / 3 + 24 && i < int(bytes.size()); ++i)
        bytes[i] = char(~bytes[i]);
    QFile damaged(m_firmwareDamaged);
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    QVERIFY(damaged.write(bytes) > 0);
    QVERIFY(QDir(m_files.path()).mkpath(QStringLiteral("files")));
}

void LinkPropertyTest::tearDown()
{
    m_fx.ecu.observeTaken(nullptr);
    if (m_fx.main)
        m_fx.main->ConfigScreen = nullptr;
    m_form.reset();
    m_fx.tearDown();
}

// The program connected by the user's Connetti, the boxes answered by `seed`,
// the configuration screen made as the program makes it (hidden until the
// main window's button shows it).
void LinkPropertyTest::start(uint32_t seed)
{
    tearDown();
    m_rng.seed(seed);
    m_log.clear();
    m_written.clear();
    m_lossCall = 0;
    m_otherCarPending = false;
    m_lastSaved.clear();
    m_changedWhileDown = false;
    m_cutCall = 0;
    m_cutMet = false;
    m_lossesMet = 0;
    m_addressFault.clear();
    m_firmwareAttempts = 0;
    m_stepFault = TFault::None;
    m_where = QStringLiteral("the first Connetti");
    m_road = TRoadKind::Other;
    m_fx.build();
    QVERIFY(m_fx.built);
    dm().LoadMessageTexts();
    dm().SetTimerIOEnabled(true);  // the supervision runs, as in the program
    m_form = std::make_unique<TFormConfig>(dm(), &m_fx.dialogs);
    m_form->OwnerWindow = &main();
    m_form->OnClosed = [this] {
        main().setEnabled(true);
        main().RefreshConfigurationInfo();
    };
    m_form->TranslateForm();
    // The screen's live tick runs when the test ticks, never on the real clock.
    m_form->TimerDati->setInterval(24 * 3600 * 1000);
    main().ConfigScreen = m_form.get();
    m_fx.ecu.observeTaken([this](const ecu::SimTaken &t) { onTaken(t); });
    m_fx.dialogs.rng = &m_rng;
    m_fx.dialogs.stamp = [this] { return m_firmwareAttempts; };
    m_fx.dialogs.log = &m_log;
    m_fx.dialogs.saveQuestion = main().MainTexts.Text(51);
    m_retryPrompt = main().MainTexts.Text(62);
    m_fx.dialogs.folder = m_files.filePath(QStringLiteral("files"));
    m_fx.dialogs.firmware = m_firmwareGood;
    m_fx.dialogs.forced = {qev::BtnNo};  // no save before the first connect
    beginRoad(TRoadKind::UserConnect);
    main().ActionConnetti->trigger();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    endRoad();
    m_fx.dialogs.forced.clear();
    m_userOffline = false;
    QCOMPARE(dm().LinkState(), TState::Connected);
    const QStringList diffs = imageVsEcu();
    QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join(QStringLiteral("; "))));
    m_fx.dialogs.boxes.clear();
}

// The supervision's ticks on the fake clock, and the open screen's live
// tick with them.
void LinkPropertyTest::ticks(int count)
{
    for (int i = 0; i < count; ++i) {
        m_fx.clock.advance(3000);
        dm().TimerIOTimer();
        if (m_form && m_form->isVisible())
            m_form->TimerDatiTimer();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// ---- the address of every write -----------------------------------------

void LinkPropertyTest::beginRoad(TRoadKind kind)
{
    m_road = kind;
    // A road records the car it acts on when it begins: the one the link
    // talks to; a road begun with the link down acts on the first car it
    // writes into.
    m_roadCar = kind == TRoadKind::UserLoad ? carOf(dm().QevConnection()->EcuToken()) : TCar();
}

void LinkPropertyTest::onTaken(const ecu::SimTaken &t)
{
    if (t.kind == ecu::SimTaken::kCommand && kCommandsChangingNothing.contains(t.code))
        return;
    const TCar car = carOf(t);
    const QString what = t.kind == ecu::SimTaken::kWrite     ? QStringLiteral("a write of code %1").arg(t.code)
                         : t.kind == ecu::SimTaken::kCommand ? QStringLiteral("command %1").arg(t.code)
                                                             : QStringLiteral("a firmware");
    if (t.kind == ecu::SimTaken::kFirmware) {
        ++m_firmwareAttempts;
        m_fx.dialogs.inSave = false;
    }
    QString why;
    // A save (the user's, or one a question inside a road asked for) writes
    // the configuration's name into the image's car alone. The user's set-up
    // of a blank ECU (the connect, and the reset from the PC that ends in
    // it) and Programma's own writes before its firmware (the operating
    // counters it read back into the same ECU) go into the ECU the road
    // identified; the user's load or whole write into the car it began
    // with; Programma's firmware and write-back into the car it began to
    // reprogram.
    // The save is over once its file is there (written whole, then renamed).
    if (m_fx.dialogs.inSave && !m_fx.dialogs.savedFiles.isEmpty() && QFile::exists(m_fx.dialogs.savedFiles.last()))
        m_fx.dialogs.inSave = false;
    const bool saveWrite = m_fx.dialogs.inSave && t.kind == ecu::SimTaken::kWrite && t.code == code(53);
    const bool identifiedCar = !saveWrite &&
                               (m_road == TRoadKind::UserConnect || (m_fx.main && main().ResetFromPcRunning) ||
                                (m_road == TRoadKind::Program && m_roadCar.isEmpty() &&
                                 t.kind != ecu::SimTaken::kFirmware));
    const bool roadCar = !saveWrite && !identifiedCar &&
                         (m_road == TRoadKind::UserLoad || m_road == TRoadKind::Program);
    if (identifiedCar) {
        const TCar identified = carOf(dm().QevConnection()->EcuToken());
        if (identified != car)
            why = QStringLiteral("%1 reached %2, the road identified %3").arg(what, carName(car), carName(identified));
    } else if (roadCar) {
        if (m_roadCar.isEmpty())
            m_roadCar = car;
        if (car != m_roadCar)
            why = QStringLiteral("%1 reached %2, the road began with %3").arg(what, carName(car), carName(m_roadCar));
    } else {
        const TCar image = carOf(dm().ImageToken());
        if (image.isEmpty())
            why = QStringLiteral("%1 reached %2 while the image holds no ECU's values").arg(what, carName(car));
        else if (image != car)
            why = QStringLiteral("%1 reached %2, the image holds %3's values").arg(what, carName(car), carName(image));
    }
    if (!why.isEmpty() && m_addressFault.isEmpty()) {
        static const char *const kRoads[] = {"", " in a road of the user's connect", " in the user's load or write",
                                             " in Programma"};
        m_addressFault = QStringLiteral("not addressed (%1%2): %3").arg(m_where, QLatin1String(kRoads[int(m_road)]), why);
        note(QStringLiteral("    ") + m_addressFault);
    }
}

// ---- drawing a step ---------------------------------------------------------

TStep LinkPropertyTest::drawStep()
{
    TStep step;
    // Half of the steps meet a fault.
    const int f = int(m_rng() % (2 * (int(TFault::Count) - 1)));
    step.fault = f < int(TFault::Count) - 1 ? TFault(f + 1) : TFault::None;
    switch (step.fault) {
    case TFault::BlankCar:
    case TFault::OtherCar:
    case TFault::CarAtBox: step.faultArg = int(1000 + m_rng() % 90000); break;
    case TFault::ReprogramResult: {
        static const int kResults[] = {1, 2, -1, -3};
        step.faultArg = kResults[m_rng() % 4];
        break;
    }
    default: step.faultArg = int(1 + m_rng() % 400); break;
    }
    // Half of the steps begin ready, the others lost, paused or under a box.
    const int s = int(m_rng() % (2 * (int(TStart::Count) - 1)));
    step.start = s < int(TStart::Count) - 1 ? TStart(s + 1) : TStart::Ready;
    const int n = int(1 + m_rng() % 3);
    for (int i = 0; i < n; ++i)
        step.actions << TAction(m_rng() % uint32_t(TAction::Count));
    // A fault of the reprogramming or of the restart comes with the action
    // that meets it.
    if ((step.fault == TFault::ReprogramResult || step.fault == TFault::DamagedFirmware) &&
        !step.actions.contains(TAction::Program))
        step.actions << TAction::Program;
    if (step.fault == TFault::SlowRestart && !step.actions.contains(TAction::Program) &&
        !step.actions.contains(TAction::Restart))
        step.actions << ((m_rng() % 2) ? TAction::Program : TAction::Restart);
    return step;
}

// ---- how a step begins ----------------------------------------------------

QString LinkPropertyTest::beginStep(TStart how)
{
    auto &ecu = m_fx.ecu;
    switch (how) {
    case TStart::Ready:
    case TStart::Count: return {};
    case TStart::Lost: {
        // The cable pulled; the supervision meets it (and tries again
        // within its tick); the ECU answers again nine seconds later.
        if (!link()->IsConnected())
            return {};
        (void)ecu.setSwitch("link_down_ms", "9000");
        (void)ecu.setSwitch("lose_link_after", QString::number(ecu.sim()->CallCount()));
        ticks(1);
        if (dm().LinkState() == TState::Lost)
            ran(QLatin1String(kStartNames[int(how)]));
        return {};
    }
    case TStart::Pause: {
        // A write cut by a loss (so the image is no longer the ECU's), the
        // ECU back, and the program's own connect cut too: its pause runs.
        if (!link()->IsConnected() || m_userOffline)
            return {};
        (void)ecu.setSwitch("link_down_ms", "-1");
        (void)ecu.setSwitch("lose_link_after", QString::number(ecu.sim()->CallCount()));
        m_fx.dialogs.forced.prepend(qev::BtnOk);
        (void)dm().SetParamValue(17, dm().GetParamValue(17));  // cut by the loss: the ECU may hold it
        QCoreApplication::sendPostedEvents();
        const int failures = dm().ProgramConnectFailures();
        m_fx.dialogs.saveQuestionNoCancel = true;
        for (int i = 0; i < 6 && dm().ProgramConnectFailures() == failures; ++i) {
            (void)ecu.setSwitch("link_down_ms", "0");
            (void)ecu.setSwitch("lose_link_after", QString::number(ecu.sim()->CallCount() + 4));
            m_fx.clock.advance(70000);
            ticks(1);
        }
        m_fx.dialogs.saveQuestionNoCancel = false;
        (void)ecu.setSwitch("lose_link_after", "0");
        (void)ecu.setSwitch("link_down_ms", "0");
        if (dm().ProgramConnectFailures() > failures && dm().LinkState() == TState::Lost)
            ran(QLatin1String(kStartNames[int(how)]));
        return {};
    }
    case TStart::BoxUp:
        // The timers tick while the step's first box is up (a road's
        // question, a retry, a failure's message).
        m_fx.dialogs.atBox = [this, how](const qev::ScriptedDialogs::Box &) {
            note(QStringLiteral("    the timers tick under the box"));
            ran(QLatin1String(kStartNames[int(how)]));
            ticks(2);
        };
        return {};
    }
    return {};
}

QString LinkPropertyTest::setFault(const TStep &step)
{
    auto &ecu = m_fx.ecu;
    const int calls = ecu.sim()->CallCount();
    bool ok = true;
    switch (step.fault) {
    case TFault::None: break;
    case TFault::Refusal: ok = ecu.setSwitch("refuse_write", "16,17,84"); break;
    case TFault::LossAt:
    case TFault::LossLong:
    case TFault::OtherCar:
    case TFault::BlankCar:
        ok = ecu.setSwitch("link_down_ms", step.fault == TFault::LossAt ? "4000" : "-1") &&
             ecu.setSwitch("lose_link_after", QString::number(calls + step.faultArg));
        m_lossCall = calls + step.faultArg;
        m_otherCarPending = step.fault == TFault::OtherCar || step.fault == TFault::BlankCar;
        m_otherCarBlank = step.fault == TFault::BlankCar;
        m_otherCarSerial = step.faultArg;
        break;
    case TFault::SlowRestart:
        ok = ecu.setSwitch("restart_ms", "60000") && ecu.setSwitch("ready_ms", "20000");
        m_slowRestartSet = true;
        break;
    case TFault::CarAtBox: armCarAtBox(step.faultArg); break;
    case TFault::ReprogramResult:
        ok = ecu.setSwitch("reprogram_result", QString::number(step.faultArg));
        m_reprogramFaultSet = true;
        break;
    case TFault::DamagedFirmware: m_fx.dialogs.firmware = m_firmwareDamaged; break;
    case TFault::Count: break;
    }
    return ok ? QString() : QStringLiteral("the fault was not set: ") + ecu.errorString();
}

// The ECU healthy again, the same car or the other one.
void LinkPropertyTest::clearFaults()
{
    auto &ecu = m_fx.ecu;
    (void)ecu.setSwitch("refuse_write", "");
    (void)ecu.setSwitch("lose_link_at", "");
    (void)ecu.setSwitch("lose_link_after", "0");
    (void)ecu.setSwitch("restart_ms", "0");
    (void)ecu.setSwitch("ready_ms", "0");
    (void)ecu.setSwitch("link_down_ms", "0");
    (void)ecu.setSwitch("reprogram_result", "");
    m_fx.dialogs.firmware = m_firmwareGood;
    m_slowRestartSet = false;
    m_reprogramFaultSet = false;
    m_lossCall = 0;
    m_cutCall = 0;
}

// ---- another car ------------------------------------------------------------

// Another car on the cable. With the link up the cable is pulled first (the
// simulated ECU drops the link as its serial changes): the program's next
// call finds it gone, and the ECU that answers then is the other car.
QString LinkPropertyTest::putOtherCarOn(int serial, bool blank, bool linkUp)
{
    auto &ecu = m_fx.ecu;
    const char *fuel = (serial % 2) ? "cng" : "lpg";
    if (!ecu.setSwitch("serial", QString::number(serial)) || !ecu.setSwitch("fuel", fuel) ||
        !ecu.setSwitch("blank", blank ? "1" : "0"))
        return QStringLiteral("another car was not put on: ") + ecu.errorString();
    if (linkUp && ecu.link()->IsConnected())
        return QStringLiteral("the link stayed up as another car was put on");
    note(QStringLiteral("  another car on the cable: serial %1, %2%3")
             .arg(serial)
             .arg(QLatin1String(fuel), QLatin1String(blank ? ", asking for initialisation" : "")));
    // What the other car holds is not what the program wrote.
    m_written.clear();
    return {};
}

void LinkPropertyTest::armCarAtBox(int serial)
{
    m_fx.dialogs.atBox = [this, serial](const qev::ScriptedDialogs::Box &box) {
        const bool programConnect = box.text == m_fx.dialogs.saveQuestion && m_where.endsWith(QLatin1String("recovery"));
        note(QStringLiteral("    while \"%1\" is up:").arg(box.text.left(40).simplified()));
        if (putOtherCarOn(serial, false, link()->IsConnected()).isEmpty()) {
            ran(QLatin1String(kFaultNames[int(TFault::CarAtBox)]));
            if (programConnect)
                ran(QStringLiteral("another car inside the program's connect"));
            if (box.buttons & (qev::BtnRetry | qev::BtnYes))
                ran(QStringLiteral("another car at a question or a retry"));
        }
    };
}

// ---- what every state must hold ----------------------------------------------

QString LinkPropertyTest::connectedHolds(const char *when)
{
    if (!m_addressFault.isEmpty())
        return m_addressFault;
    const TState s = dm().LinkState();
    if ((s == TState::Offline) != m_userOffline)
        return QStringLiteral("%1: %2, the user chose %3").arg(QLatin1String(when), QLatin1String(stateName(s)),
                                                              m_userOffline ? "offline" : "to work connected");
    if (dm().UserOffline() != m_userOffline)
        return QStringLiteral("%1: UserOffline() %2").arg(QLatin1String(when)).arg(dm().UserOffline());
    if (s == TState::Connected) {
        if (!link()->IsConnected())
            return QStringLiteral("%1: connected with the link down").arg(QLatin1String(when));
        const QStringList diffs = imageVsEcu();
        if (!diffs.isEmpty())
            return QStringLiteral("%1: connected over an image not the ECU's: %2")
                .arg(QLatin1String(when), diffs.mid(0, 8).join(QStringLiteral("; ")));
    }
    // Nothing the user was told was written is missing from the ECU.
    for (auto it = m_written.cbegin(); it != m_written.cend(); ++it) {
        const int32_t held = m_fx.ecu.peek(it.key().first, it.key().second);
        if (held != it.value())
            return QStringLiteral("%1: told written %2[%3] = %4, the ECU holds %5")
                .arg(QLatin1String(when))
                .arg(it.key().first)
                .arg(it.key().second)
                .arg(it.value())
                .arg(held);
    }
    return {};
}

// ---- the actions -------------------------------------------------------------

QString LinkPropertyTest::act(TAction action)
{
    QString broke;
    switch (action) {
    case TAction::Connect: broke = actConnect(); break;
    case TAction::Disconnect: broke = actDisconnect(); break;
    case TAction::Field: broke = actField(); break;
    case TAction::List: broke = actList(); break;
    case TAction::MapCell: broke = actMapCell(false); break;
    case TAction::Paste: broke = actPaste(); break;
    case TAction::Undo: broke = actUndo(); break;
    case TAction::ScreenReset: broke = actScreenReset(); break;
    case TAction::Read: broke = actTransfer(false); break;
    case TAction::Write: broke = actTransfer(true); break;
    case TAction::Save: broke = actSave(); break;
    case TAction::Load: broke = actLoad(); break;
    case TAction::Restart: broke = actRestart(); break;
    case TAction::FuelSwitch: broke = actFuelSwitch(); break;
    case TAction::Program: broke = actProgram(); break;
    case TAction::Idle:
        ticks(int(1 + m_rng() % 3));
        ran(QLatin1String(kActionNames[int(action)]));
        break;
    case TAction::Count: break;
    case TAction::BlankWhileDown:
    case TAction::OtherCarWhileDown: return actChangeWhileDown(action == TAction::BlankWhileDown);
    }
    endRoad();
    m_fx.dialogs.inSave = false;
    if (!broke.isEmpty())
        return broke;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return {};
}

QString LinkPropertyTest::actConnect()
{
    if (!toMainWindow())
        return QStringLiteral("the configuration screen did not close");
    if (!main().ActionConnetti->isEnabled()) {
        // Nothing to connect: the program is connected.
        if (dm().LinkState() != TState::Connected)
            return QStringLiteral("Connetti is disabled while %1").arg(QLatin1String(stateName(dm().LinkState())));
        return {};
    }
    ran(QLatin1String(kActionNames[int(TAction::Connect)]));
    beginRoad(TRoadKind::UserConnect);
    main().ActionConnetti->trigger();
    return {};
}

QString LinkPropertyTest::actDisconnect()
{
    if (!toMainWindow())
        return QStringLiteral("the configuration screen did not close");
    if (!main().ActionDisconnetti->isEnabled())
        return dm().LinkState() == TState::Offline ? QString()
                                                   : QStringLiteral("Disconnetti is disabled while not offline");
    ran(QLatin1String(kActionNames[int(TAction::Disconnect)]));
    main().ActionDisconnetti->trigger();
    m_userOffline = true;
    return {};
}

QString LinkPropertyTest::actTransfer(bool write)
{
    TTransferEngine engine(dm());
    ran(QLatin1String(kActionNames[int(write ? TAction::Write : TAction::Read)]));
    if (write)
        beginRoad(TRoadKind::UserLoad);
    const bool ok = engine.TransferConfiguration(write ? TransferWrite : TransferRead, QString(), 0, GroupAll, true);
    endRoad();
    note(QStringLiteral("    %1: %2").arg(QLatin1String(write ? "write" : "read")).arg(ok));
    if (!write)
        return {};
    m_actionFailed = !ok;
    if (ok && !m_userOffline) {
        // Said written: the ECU holds the image.
        const QStringList diffs = imageVsEcu();
        if (!diffs.isEmpty())
            return QStringLiteral("a write said done, the ECU holds otherwise: ") +
                   diffs.mid(0, 8).join(QStringLiteral("; "));
        m_written.clear();
    }
    return {};
}

QString LinkPropertyTest::actSave()
{
    if (!toMainWindow())
        return QStringLiteral("the configuration screen did not close");
    const TState before = dm().LinkState();
    const int savedBefore = m_fx.dialogs.saved;
    main().ActionSalva->trigger();
    if (m_fx.dialogs.saved > savedBefore)
        ran(QLatin1String(kActionNames[int(TAction::Save)]));
    if (m_fx.dialogs.saved > savedBefore && QFileInfo::exists(m_fx.dialogs.savedFiles.last())) {
        m_lastSaved = m_fx.dialogs.savedFiles.last();
        note(QStringLiteral("    saved %1 while %2").arg(QFileInfo(m_lastSaved).fileName(),
                                                          QLatin1String(stateName(before))));
        if (before == TState::Connected && dm().LinkState() == TState::Connected)
            return checkSavedFile(m_lastSaved);
    }
    return {};
}

QString LinkPropertyTest::actLoad()
{
    if (m_lastSaved.isEmpty()) {
        note(QStringLiteral("    no file saved yet"));
        return {};
    }
    if (!toMainWindow())
        return QStringLiteral("the configuration screen did not close");
    ran(QLatin1String(kActionNames[int(TAction::Load)]));
    const bool connectedBefore = dm().LinkState() == TState::Connected;
    TFormFileHost host;
    host.mainWindow = &main();
    TFormFile dialog(&main(), nullptr, TFormFile::ModeLoad, m_files.filePath(QStringLiteral("files")), dm(), host);
    // The file's folder: the dialog lists the current fuel's folder.
    QDir().mkpath(dialog.CurrentFolder());
    const QString there = dialog.CurrentFolder() + QLatin1Char('/') + QFileInfo(m_lastSaved).completeBaseName() +
                          (dialog.Extension().startsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) +
                          dialog.Extension();
    QFile::remove(there);
    QFile::copy(m_lastSaved, there);
    dialog.EditName->setText(QFileInfo(m_lastSaved).completeBaseName());
    beginRoad(TRoadKind::UserLoad);
    dialog.ButtonOkClick();
    endRoad();
    note(QStringLiteral("    load %1: %2").arg(QFileInfo(m_lastSaved).fileName()).arg(dialog.result()));
    if (dialog.result() == QDialog::Accepted && connectedBefore && !m_userOffline) {
        // Said loaded into the ECU: the ECU holds the image.
        const QStringList diffs = imageVsEcu();
        if (!diffs.isEmpty())
            return QStringLiteral("a load into the ECU said done, the ECU holds otherwise: ") +
                   diffs.mid(0, 8).join(QStringLiteral("; "));
        m_written.clear();
    }
    return {};
}

QString LinkPropertyTest::actRestart()
{
    ran(QLatin1String(kActionNames[int(TAction::Restart)]));
    const int calls = m_fx.ecu.sim()->CallCount();
    const auto result = dm().ResetEcu();
    note(QStringLiteral("    restart: %1").arg(int(result)));
    if (m_slowRestartSet && m_fx.ecu.sim()->CallCount() > calls)
        ran(QLatin1String(kFaultNames[int(TFault::SlowRestart)]));
    return {};
}

QString LinkPropertyTest::actFuelSwitch()
{
    ran(QLatin1String(kActionNames[int(TAction::FuelSwitch)]));
    const bool ok = fuelswitch::RunFuelSwitch(dm(), m_rng() % 2);
    note(QStringLiteral("    fuel switch: %1").arg(ok));
    // The switch rewrites the fuel's configuration in the ECU.
    m_written.clear();
    return {};
}

// Programma as this edition's user reaches it: the main window's
// RIPROGRAMMA button (the menu's action is hidden, and Qt keeps a hidden
// action disabled). The road ran once it asked for the firmware file.
QString LinkPropertyTest::actProgram()
{
    if (!toMainWindow())
        return QStringLiteral("the configuration screen did not close");
    TButtonImage *button = main().ButtonRiprogramma;
    if (!button->isVisible())
        return QStringLiteral("the RIPROGRAMMA button is not shown");
    if (!button->isEnabled()) {
        note(QStringLiteral("    RIPROGRAMMA disabled (the service lock)"));
        return {};
    }
    const int asked = m_fx.dialogs.fileDialogs.size();
    const bool damaged = m_fx.dialogs.firmware == m_firmwareDamaged;
    beginRoad(TRoadKind::Program);
    click(button);
    endRoad();
    if (m_fx.dialogs.fileDialogs.size() > asked) {
        ran(QLatin1String(kActionNames[int(TAction::Program)]));
        if (damaged)
            ran(QLatin1String(kFaultNames[int(TFault::DamagedFirmware)]));
        if (m_reprogramFaultSet)
            ran(QLatin1String(kFaultNames[int(TFault::ReprogramResult)]));
        if (m_slowRestartSet)
            ran(QLatin1String(kFaultNames[int(TFault::SlowRestart)]));
    }
    note(QStringLiteral("    Programma %1").arg(m_fx.dialogs.fileDialogs.size() > asked ? "ran" : "stopped first"));
    return {};
}

QString LinkPropertyTest::actChangeWhileDown(bool blank)
{
    if (link()->IsConnected())
        return QStringLiteral("the row did not reach its fault: the link is up");
    if (const QString why = putOtherCarOn(4711, blank, false); !why.isEmpty())
        return why;
    m_changedWhileDown = true;
    // The ECU answers again; the cut comes at the cutAt-th call.
    (void)m_fx.ecu.setSwitch("link_down_ms", "0");
    m_fx.clock.advance(70000);
    (void)m_fx.ecu.setSwitch("link_down_ms", "-1");  // the cut lasts until the step's recovery
    m_cutCall = m_fx.ecu.sim()->CallCount() + m_cutAt;
    m_lossCall = m_cutCall;
    if (!m_fx.ecu.setSwitch("lose_link_after", QString::number(m_cutCall)))
        return QStringLiteral("the cut was not armed: ") + m_fx.ecu.errorString();
    note(QStringLiteral("    cut armed at call %1").arg(m_cutCall));
    return {};
}

// ---- the configuration screen -------------------------------------------------

void LinkPropertyTest::click(QWidget *w, QPoint at)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
}

// The main window in front: an open screen closed with Escape, as the
// installer closes it.
bool LinkPropertyTest::toMainWindow()
{
    if (m_form && m_form->isVisible()) {
        QApplication::setActiveWindow(m_form.get());
        QTest::keyClick(m_form.get(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    return !m_form || !m_form->isVisible();
}

// The screen opened with the main window's button (when it is not open),
// then the page by its page button; the screen is the active window.
bool LinkPropertyTest::toScreen(TButtonImage *TFormConfig::*page)
{
    if (!m_form->isVisible()) {
        QApplication::setActiveWindow(&main());
        click(main().ButtonConfig);
        QCoreApplication::processEvents();
        if (!m_form->isVisible() || !QTest::qWaitForWindowExposed(m_form.get()))
            return false;
        m_form->setWindowState(Qt::WindowNoState);
        m_form->resize(1024, 745);
    }
    m_form->activateWindow();
    QApplication::setActiveWindow(m_form.get());
    if (!QTest::qWaitForWindowActive(m_form.get()))
        return false;
    TButtonImage *button = (*m_form).*page;
    if (!button->isVisible() || !button->isEnabled())
        return false;
    click(button);
    QCoreApplication::processEvents();
    return true;
}

// CAMBIO: the first field shown of a few, typed over with its value one up
// or down, then Enter.
QString LinkPropertyTest::actField()
{
    if (!toScreen(&TFormConfig::ButtonCambio))
        return {};
    TTabCambio *page = m_form->TabCambio;
    TNumericEdit *edit = nullptr;
    for (TNumericEdit *e : {page->EditRitMin, page->EditGiriCambio, page->EditTempRiduttore, page->EditSovrapposizione})
        if (!edit && e->isVisible() && e->isEnabled())
            edit = e;
    if (!edit)
        return {};
    const int value = edit->GetIntValue() + ((m_rng() % 2) ? 1 : -1);
    click(edit);
    if (QApplication::focusWidget() != edit)
        return QStringLiteral("a click on %1 did not give it the focus").arg(edit->objectName());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::number(value));
    QTest::keyClick(edit, Qt::Key_Return);
    ran(QLatin1String(kActionNames[int(TAction::Field)]));
    note(QStringLiteral("    %1 typed %2").arg(edit->objectName()).arg(value));
    return {};
}

// LAMBDA: the number of banks, the other item chosen from the list.
QString LinkPropertyTest::actList()
{
    if (!toScreen(&TFormConfig::ButtonLambda))
        return {};
    TKeyComboBox *combo = m_form->TabLambda->ComboNumeroSonde;
    if (!combo->isVisible() || !combo->isEnabled() || combo->count() < 2)
        return {};
    const int to = combo->currentIndex() == 0 ? 1 : 0;
    qevtest::chooseItem(combo, to);
    if (QTest::currentTestFailed())
        return QStringLiteral("the list did not take the choice");
    ran(QLatin1String(kActionNames[int(TAction::List)]));
    note(QStringLiteral("    banks item %1 chosen").arg(to));
    return {};
}

// MAPPA: a cell clicked, then its step-up button.
QString LinkPropertyTest::actMapCell(bool forUndo)
{
    if (!toScreen(&TFormConfig::ButtonMappa))
        return {};
    TTabKCoefficienti *page = m_form->TabKCoefficienti;
    QevDrawGrid *grid = page->DrawGridK;
    if (!grid->isVisible() || !page->ButtonMappaKUp->isVisible() || !page->ButtonMappaKUp->isEnabled())
        return {};
    const int c = int(1 + m_rng() % 6), r = int(1 + m_rng() % 6);
    click(grid, grid->CellRect(c, r).center());
    click(page->ButtonMappaKUp);
    if (!forUndo)
        ran(QLatin1String(kActionNames[int(TAction::MapCell)]));
    note(QStringLiteral("    K-map cell (%1, %2) one step up").arg(c).arg(r));
    return {};
}

// MAPPA: two cells pasted over a clicked cell with Ctrl+V.
QString LinkPropertyTest::actPaste()
{
    if (!toScreen(&TFormConfig::ButtonMappa))
        return {};
    QevDrawGrid *grid = m_form->TabKCoefficienti->DrawGridK;
    if (!grid->isVisible())
        return {};
    const int c = int(1 + m_rng() % 6), r = int(1 + m_rng() % 6);
    const int v = int(20 + m_rng() % 100);
    QApplication::clipboard()->setText(QStringLiteral("%1\t%2\r\n").arg(v).arg(v + 1));
    click(grid, grid->CellRect(c, r).center());
    if (QApplication::focusWidget() != grid)
        return QStringLiteral("a click on the K map did not give it the focus");
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    ran(QLatin1String(kActionNames[int(TAction::Paste)]));
    note(QStringLiteral("    pasted %1 %2 at (%3, %4)").arg(v).arg(v + 1).arg(c).arg(r));
    return {};
}

// MAPPA: Ctrl+Z on the K map; with nothing to undo, a cell stepped first.
QString LinkPropertyTest::actUndo()
{
    if (!m_form->MenuUndoMappa->isEnabled())
        if (const QString broke = actMapCell(true); !broke.isEmpty())
            return broke;
    if (!toScreen(&TFormConfig::ButtonMappa) || !m_form->MenuUndoMappa->isEnabled())
        return {};
    QevDrawGrid *grid = m_form->TabKCoefficienti->DrawGridK;
    if (QApplication::focusWidget() != grid)
        click(grid, grid->CellRect(1, 1).center());
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    ran(QLatin1String(kActionNames[int(TAction::Undo)]));
    note(QStringLiteral("    undo"));
    return {};
}

// CAMBIO: the reset of the ECU from the PC (it asks first; connected, the
// ECU is asked for initialisation and the user's connect sets it up).
QString LinkPropertyTest::actScreenReset()
{
    if (!toScreen(&TFormConfig::ButtonCambio))
        return {};
    TButtonImage *reset = m_form->TabCambio->ButtonReset;
    if (!reset->isVisible() || !reset->isEnabled())
        return {};
    const int boxes = m_fx.dialogs.boxes.size();
    click(reset);
    if (m_fx.dialogs.boxes.size() > boxes)
        ran(QLatin1String(kActionNames[int(TAction::ScreenReset)]));
    note(QStringLiteral("    reset from the PC"));
    return {};
}

// ---- checks after an action ------------------------------------------------------

// The file holds what the ECU holds: loaded back into the image (the image
// put back afterwards), every parameter the file carries is the ECU's.
QString LinkPropertyTest::checkSavedFile(const QString &path)
{
    const TTransferEngine::TImageKeep keep(dm());
    TTransferEngine engine(dm());
    const bool loaded = engine.TransferConfiguration(TransferLoad, path, 0, GroupAll, false);
    QStringList diffs;
    if (!loaded)
        diffs << QStringLiteral("the saved file does not load");
    else
        diffs = imageVsEcu();
    // The parameters the file carries (a block with keys that a save
    // writes) count; the others take the load's coded defaults.
    QStringList real;
    for (const QString &d : diffs)
        if (fileCarries(d.section(QLatin1Char('['), 0, 0).toInt()))
            real << d;
    keep.Restore();
    if (!real.isEmpty())
        return QStringLiteral("a file saved while connected holds otherwise than the ECU: ") +
               real.mid(0, 8).join(QStringLiteral("; "));
    return {};
}

// Told once: a failure the action met is told by a box (any icon), and no
// box comes twice in a row unless the user asked to try again.
QString LinkPropertyTest::afterAction(TAction action, TState before, bool beforeUserOffline, bool faultActive,
                                      int boxesBefore, int callThreshold)
{
    const auto &boxes = m_fx.dialogs.boxes;
    const auto &answered = m_fx.dialogs.answered;
    QList<int> told;  // indexes of the boxes that tell something (not the save question)
    bool cancelledSave = false;  // the user's Cancel at a save question
    for (int i = boxesBefore; i < boxes.size(); ++i) {
        if (boxes[i].text != m_fx.dialogs.saveQuestion)
            told << i;
        else if (answered.value(i) == qev::BtnCancel)
            cancelledSave = true;
    }
    for (int k = 1; k < told.size(); ++k) {
        const int a = told[k - 1], b = told[k];
        // Asked again: Yes or Retry, or the OK of a box that says OK tries
        // again (the reprogramming's retry), or another firmware attempt
        // between the two.
        const bool retryOk = answered.value(a) == qev::BtnOk && boxes[a].text.contains(m_retryPrompt);
        const bool askedAgain = answered.value(a) == qev::BtnYes || answered.value(a) == qev::BtnRetry || retryOk ||
                                m_fx.dialogs.stamps.value(a) != m_fx.dialogs.stamps.value(b);
        if (boxes[a].text == boxes[b].text && !askedAgain)
            return QStringLiteral("told twice: \"%1\"").arg(boxes[b].text.simplified());
    }
    const int calls = m_fx.ecu.sim()->CallCount();
    const bool lossMet = callThreshold > 0 && calls > callThreshold;
    if (lossMet) {
        ++m_lossesMet;
        ran(QStringLiteral("a loss met by an action"));
        if (m_stepFault == TFault::LossAt || m_stepFault == TFault::LossLong)
            ran(QLatin1String(kFaultNames[int(m_stepFault)]));
    }
    if (m_stepFault == TFault::Refusal && dm().RefusedWrites() > m_refusedBefore)
        ran(QLatin1String(kFaultNames[int(m_stepFault)]));
    if (m_cutCall > 0 && calls > m_cutCall && action != TAction::Idle)
        m_cutMet = true;
    const bool userGesture = action != TAction::Idle;
    const bool refusalMet = faultActive && m_actionFailed && before == TState::Connected && action == TAction::Write;
    if (userGesture && (lossMet || refusalMet) && told.isEmpty())
        return QStringLiteral("a failure (%1) met by %2 was told by no box")
            .arg(lossMet ? QStringLiteral("the link lost at call %1").arg(callThreshold + 1)
                         : QStringLiteral("a refused write"),
                 QLatin1String(kActionNames[int(action)]));
    // The user's choice: Disconnetti chooses offline; a connect begun
    // offline may end offline (it found no ECU to work with, or the user
    // cancelled its save question), or not; no other action changes it.
    if (action == TAction::Connect && before == TState::Offline)
        m_userOffline = dm().LinkState() == TState::Offline;
    if ((action == TAction::Program || action == TAction::ScreenReset) && beforeUserOffline)
        m_userOffline = dm().LinkState() == TState::Offline;
    if (action == TAction::Connect && before == TState::Offline && !faultActive && m_userOffline && !cancelledSave)
        return QStringLiteral("a connect begun offline to a healthy ECU ended offline");
    return {};
}

// The ECU answers again (another car, when the step put one on), the
// supervision ticks, any save question is answered Yes or No.
QString LinkPropertyTest::recover()
{
    if (m_otherCarPending) {
        // The link is down (or the loss never came): another car is put on
        // the cable while no one talks to it.
        if (link()->IsConnected()) {
            (void)toMainWindow();
            main().ActionDisconnetti->trigger();  // the cable is pulled by the user
            m_userOffline = true;
            note(QStringLiteral("  the loss did not come: Disconnetti first"));
        }
        if (const QString why = putOtherCarOn(m_otherCarSerial, m_otherCarBlank, false); !why.isEmpty())
            return why;
        ran(QLatin1String(kFaultNames[int(m_otherCarBlank ? TFault::BlankCar : TFault::OtherCar)]));
        m_otherCarPending = false;
    }
    clearFaults();
    m_fx.clock.advance(70000);
    m_fx.dialogs.saveQuestionNoCancel = true;
    const int boxesBefore = m_fx.dialogs.boxes.size();
    for (int i = 0; i < 6 && dm().LinkState() == TState::Lost; ++i)
        ticks(1);
    m_fx.dialogs.saveQuestionNoCancel = false;
    m_fx.dialogs.atBox = nullptr;  // a car or a tick at a box that never came
    // The program's own connect tells nothing: only the save question.
    for (int i = boxesBefore; i < m_fx.dialogs.boxes.size(); ++i)
        if (m_fx.dialogs.boxes[i].text != m_fx.dialogs.saveQuestion)
            return QStringLiteral("the supervision's reconnect told \"%1\"")
                .arg(m_fx.dialogs.boxes[i].text.simplified());
    if (const QString broke = connectedHolds("once the ECU answers"); !broke.isEmpty())
        return broke;
    // An ECU that asks for initialisation is set up by the user's Connetti
    // alone (which asks first): the program's own connect leaves it lost. So
    // does a program's connect the user put off (Cancel at its question),
    // until the user acts.
    const bool putOff = dm().ProgramConnectPutOff();
    if (!m_userOffline && dm().LinkState() == TState::Lost && ((m_fx.ecu.peek(1) & 1) || putOff)) {
        note(putOff ? QStringLiteral("  the program's connect put off by the user: the user's Connetti")
                    : QStringLiteral("  the ECU asks for initialisation: the user's Connetti"));
        (void)toMainWindow();
        m_fx.dialogs.saveQuestionNoCancel = true;
        beginRoad(TRoadKind::UserConnect);
        main().ActionConnetti->trigger();
        endRoad();
        m_fx.dialogs.saveQuestionNoCancel = false;
        if (const QString broke = connectedHolds("after the user's Connetti"); !broke.isEmpty())
            return broke;
    }
    if (!m_userOffline && dm().LinkState() != TState::Connected)
        return QStringLiteral("not back by itself: %1 with the ECU answering")
            .arg(QLatin1String(stateName(dm().LinkState())));
    return {};
}

// ---- a step ---------------------------------------------------------------------

QString LinkPropertyTest::runAction(TAction a, bool faultActive)
{
    const TState before = dm().LinkState();
    const bool beforeOffline = m_userOffline;
    const int boxesBefore = m_fx.dialogs.boxes.size();
    const int threshold = m_lossCall > 0 && m_fx.ecu.sim()->CallCount() <= m_lossCall ? m_lossCall : 0;
    m_actionFailed = false;
    note(QStringLiteral("  %1 from %2").arg(QLatin1String(kActionNames[int(a)]), QLatin1String(stateName(before))));
    if (const QString broke = act(a); !broke.isEmpty())
        return broke;
    if (const QString broke = afterAction(a, before, beforeOffline, faultActive, boxesBefore, threshold);
        !broke.isEmpty())
        return broke;
    if (const QString broke = connectedHolds("after the action"); !broke.isEmpty())
        return broke;
    note(QStringLiteral("    now %1").arg(QLatin1String(stateName(dm().LinkState()))));
    return {};
}

QString LinkPropertyTest::runStep(const TStep &step, int number)
{
    QStringList names;
    for (TAction a : step.actions)
        names << QLatin1String(kActionNames[int(a)]);
    note(QStringLiteral("step %1: fault %2 (%3), %4, %5; starts %6")
             .arg(number)
             .arg(QLatin1String(kFaultNames[int(step.fault)]))
             .arg(step.faultArg)
             .arg(QLatin1String(kStartNames[int(step.start)]), names.join(QStringLiteral(", ")),
                  QLatin1String(stateName(dm().LinkState()))));
    m_where = QStringLiteral("step %1, its start").arg(number);
    m_fx.dialogs.forced = step.answers;
    if (const QString broke = beginStep(step.start); !broke.isEmpty())
        return broke;
    if (const QString why = setFault(step); !why.isEmpty())
        return why;
    m_cutAt = step.cutAt;
    m_stepFault = step.fault;
    m_refusedBefore = dm().RefusedWrites();
    for (int i = 0; i < step.actions.size(); ++i) {
        m_where = QStringLiteral("step %1, action %2 (%3)")
                      .arg(number)
                      .arg(i + 1)
                      .arg(QLatin1String(kActionNames[int(step.actions[i])]));
        // A step begun lost meets an ECU away for a while: a fault too.
        const bool faultActive = step.fault != TFault::None || step.start == TStart::Lost;
        if (const QString broke = runAction(step.actions[i], faultActive); !broke.isEmpty())
            return broke;
    }
    m_fx.dialogs.forced.clear();
    m_where = QStringLiteral("step %1, recovery").arg(number);
    return recover();
}

QString LinkPropertyTest::run(const QList<TStep> &steps)
{
    for (int i = 0; i < steps.size(); ++i)
        if (const QString broke = runStep(steps[i], i + 1); !broke.isEmpty())
            return QStringLiteral("step %1: %2").arg(i + 1).arg(broke);
    return {};
}

// The comparison's own ground: right after the user's connect to a
// healthy ECU the image is the ECU's, every element of every parameter
// compared (the K map whole among them).
void LinkPropertyTest::aHealthyConnectReadsTheWholeEcu()
{
    start(1);
    QCOMPARE(dm().LinkState(), TState::Connected);
    const QStringList diffs = imageVsEcu();
    QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join(QStringLiteral("; "))));
    // The comparison sees one cell of the K map changed behind the image.
    const int k = code(84);
    QVERIFY(m_fx.ecu.has(k, 100));
    QVERIFY(m_fx.ecu.poke(k, 100, m_fx.ecu.peek(k, 100) + 1));
    QVERIFY(m_fx.ecu.poke(k, 5, m_fx.ecu.peek(k, 5) + 1));
    const QStringList changed = imageVsEcu();
    QCOMPARE(changed.size(), 2);
    QVERIFY(changed[0].startsWith(QStringLiteral("84[5]")));
    QVERIFY(changed[1].startsWith(QStringLiteral("84[100]")));
    // The address property's ground: a write into the image's car passes,
    // the same write into another car on the cable is named.
    QVERIFY(m_addressFault.isEmpty());
    QVERIFY(putOtherCarOn(4242, false, false).isEmpty());
    QVERIFY(m_fx.ecu.link()->Connect());  // the cable moved to it
    int32_t value = 7;
    // The link object refuses it unsent...
    QVERIFY(!m_fx.ecu.link()->WriteValue(uint32_t(code(17)), value));
    QVERIFY(m_addressFault.isEmpty());
    // ...and the observer names one that gets past it all the same.
    auto *watched = dynamic_cast<TWatchedLink *>(m_fx.ecu.link());
    QVERIFY(watched && watched->Inner());
    QVERIFY(watched->Inner()->Connect());
    QVERIFY(watched->Inner()->WriteValue(uint32_t(code(17)), value));
    QVERIFY2(m_addressFault.contains(QStringLiteral("car 4242")), qPrintable(m_addressFault));
}

namespace seeds {
QList<uint32_t> chosen(bool *verbose)
{
    *verbose = false;
    if (const QByteArray one = qgetenv("QEV_PROPERTY_SEED"); !one.isEmpty()) {
        *verbose = true;
        return {one.toUInt()};
    }
    // QEV_PROPERTY_SEEDS=N: seeds 1..N; =A-B: seeds A..B (a shard of a long
    // run). CI: the seeds the sanitizer build runs in about a minute.
    const QByteArray range = qgetenv("QEV_PROPERTY_SEEDS");
    int first = 1, last = range.isEmpty() ? 38 : range.toInt();
    if (const int dash = int(range.indexOf('-')); dash > 0) {
        first = range.left(dash).toInt();
        last = range.mid(dash + 1).toInt();
    }
    QList<uint32_t> list;
    for (int i = std::max(first, 1); i <= last; ++i)
        list << uint32_t(i);
    return list;
}
}  // namespace seeds

void LinkPropertyTest::sequences_data()
{
    QTest::addColumn<uint>("seed");
    bool verbose = false;
    for (uint32_t s : seeds::chosen(&verbose))
        QTest::addRow("seed %u", s) << uint(s);
}

// Eight drawn steps from the user's connected program.
void LinkPropertyTest::sequences()
{
    QFETCH(uint, seed);
    (void)seeds::chosen(&m_verbose);
    start(seed);
    if (QTest::currentTestFailed())
        return;
    QList<TStep> steps;
    for (int i = 0; i < 8; ++i) {
        steps << drawStep();
        for (TAction a : steps.last().actions)
            drew(QLatin1String(kActionNames[int(a)]));
        if (steps.last().fault != TFault::None)
            drew(QLatin1String(kFaultNames[int(steps.last().fault)]));
        if (steps.last().start != TStart::Ready)
            drew(QLatin1String(kStartNames[int(steps.last().start)]));
    }
    const QString broke = run(steps);
    if (!broke.isEmpty()) {
        qInfo().noquote() << QStringLiteral("seed %1 (replay alone: QEV_PROPERTY_SEED=%1):\n").arg(seed) +
                                 m_log.join(QLatin1Char('\n'));
        QFAIL(qPrintable(broke));
    }
}

// Every kind of step, start and fault that the seeds drew ran at least once
// (reached its road: Programma asked for its firmware, the screen's control
// took the keys, the loss came...). The tally is printed.
void LinkPropertyTest::everyDrawnKindRan()
{
    QStringList tally, never;
    for (auto it = m_drawn.cbegin(); it != m_drawn.cend(); ++it) {
        tally << QStringLiteral("%1: drawn %2, ran %3").arg(it.key()).arg(it.value()).arg(m_ran.value(it.key()));
        if (m_ran.value(it.key()) == 0)
            never << it.key();
    }
    for (auto it = m_ran.cbegin(); it != m_ran.cend(); ++it)
        if (!m_drawn.contains(it.key()))
            tally << QStringLiteral("%1: ran %2").arg(it.key()).arg(it.value());
    qInfo().noquote() << tally.join(QLatin1Char('\n'));
    QVERIFY2(never.isEmpty(), qPrintable(QStringLiteral("drawn, never ran: ") + never.join(QStringLiteral(", "))));
}

// Sequences written out for faults found by review; each names the
// property that the fault breaks.
void LinkPropertyTest::reviewFaults_data()
{
    QTest::addColumn<QList<int>>("script");
    // A script: fault, its argument, then actions; -1 ends a step.
    using A = TAction;
    using F = TFault;
    auto s = [](F f, int arg, std::initializer_list<A> actions) {
        QList<int> out{int(f), arg};
        for (A a : actions)
            out << int(a);
        out << -1;
        return out;
    };
    // (1) The link lost, then another car on the cable: the supervision
    // must read it, never take it as connected (connected over an image
    // not the ECU's).
    QTest::newRow("fault: another car after a loss") << s(F::OtherCar, 1, {A::Idle});
    // (2) Disconnetti, another car on the cable, then the user's connect
    // cut after it met the new car: the supervision must read the new car
    // (connected over an image not the ECU's).
    auto cut = [&](F f, int arg, int cutAt, std::initializer_list<A> actions) {
        QList<int> out = s(f, arg, actions);
        out[0] += 100;  // a step with a cut: its cutAt follows the argument
        out.insert(2, cutAt);
        return out;
    };
    for (int n : {40, 120, 300})
        QTest::addRow("fault: cut Connetti after Disconnetti and another car, call %d", n)
            << cut(F::None, 0, n, {A::Disconnect, A::OtherCarWhileDown, A::Connect});
    // (3) A connect that fails leaves no claim: a connect begun lost into
    // an ECU that asks for initialisation, cut while it sets the ECU up, is
    // covered by "cut Connetti" above and by the connect roads' table.
    // (4) Programma while lost must not put the connect's built-in default
    // over the car (a value told written goes missing from the ECU).
    QTest::newRow("fault: Programma while lost") << s(F::None, 0, {A::Field}) + s(F::LossLong, 1, {A::Read, A::Program});
    // (5) A write on a lost link inside a road must not pass for an offline
    // edit (a value told written is not in the ECU).
    QTest::newRow("fault: edit while lost") << s(F::LossLong, 1, {A::Read, A::Field});
}

void LinkPropertyTest::reviewFaults()
{
    QFETCH(QList<int>, script);
    m_verbose = !qgetenv("QEV_PROPERTY_SEED").isEmpty();
    start(99);
    if (QTest::currentTestFailed())
        return;
    QList<TStep> steps;
    TStep step;
    for (int i = 0; i < script.size();) {
        const bool withCut = script[i] >= 100;
        step = TStep{TFault(script[i] % 100), script[i + 1], TStart::Ready, {}, {qev::BtnNo, qev::BtnNo, qev::BtnNo, qev::BtnNo}};
        i += 2;
        if (withCut)
            step.cutAt = script[i++];
        for (; script[i] != -1; ++i)
            step.actions << TAction(script[i]);
        ++i;
        steps << step;
    }
    const int programsBefore = m_ran.value(QLatin1String(kActionNames[int(TAction::Program)]));
    const QString broke = run(steps);
    if (!broke.isEmpty()) {
        qInfo().noquote() << m_log.join(QLatin1Char('\n'));
        QFAIL(qPrintable(broke));
    }
    // The row met its fault: the ECU changed while down and the cut came
    // inside the action after it; or a loss was met; a row with Programma
    // reached it.
    bool withCut = false, program = false;
    for (const TStep &st : steps) {
        withCut = withCut || st.cutAt > 0;
        program = program || st.actions.contains(TAction::Program);
    }
    if (withCut) {
        QVERIFY2(m_changedWhileDown, "the ECU was not changed while the link was down");
        QVERIFY2(m_cutMet, qPrintable(QStringLiteral("the cut was not met:\n") + m_log.join(QLatin1Char('\n'))));
    } else {
        QVERIFY2(m_lossesMet > 0, qPrintable(QStringLiteral("no loss was met:\n") + m_log.join(QLatin1Char('\n'))));
    }
    if (program)
        QVERIFY2(m_ran.value(QLatin1String(kActionNames[int(TAction::Program)])) > programsBefore,
                 qPrintable(QStringLiteral("Programma never ran:\n") + m_log.join(QLatin1Char('\n'))));
}

// The user's connect meets an ECU of model 79 without an application (C05)
// and is offered the reprogramming; the reprogramming with a model-79
// firmware succeeds: the program ends connected to the new application,
// its offline choice ended.
void LinkPropertyTest::programmingAfterC05EndsConnected()
{
    m_fx.build();
    QVERIFY(m_fx.built);
    dm().LoadMessageTexts();
    dm().SetTimerIOEnabled(true);
    QVERIFY(m_fx.ecu.setSwitch("no_application", "1"));
    QVERIFY(m_fx.ecu.setSwitch("model", "79"));
    TFirmwareBuild build;
    build.version = 0x040D;
    build.modelCode = 79;
    build.program = QByteArray(256, '\x5A');
    const QString path = m_files.filePath(QStringLiteral("fw79.") + QString::fromLatin1(m_fx.pers.GetProgExt(79)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(EncryptContainer(BuildFirmwarePayload(build))) > 0);
    file.close();
    m_fx.dialogs.firmware = path;
    m_fx.dialogs.folder = m_files.filePath(QStringLiteral("files"));
    m_fx.dialogs.yesToAll = true;  // the offer of the reprogramming taken, every question Yes
    main().ActionConnetti->trigger();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    m_fx.dialogs.yesToAll = false;
    // The row met its road: C05 told, the reprogramming ran.
    bool c05 = false;
    QStringList texts;
    for (const auto &b : m_fx.dialogs.boxes) {
        c05 = c05 || b.text.contains(QStringLiteral("C05"));
        texts << b.text.simplified().left(80);
    }
    QVERIFY2(c05, qPrintable(texts.join(QStringLiteral(" | "))));
    QVERIFY2(m_fx.dialogs.fileDialogs.size() >= 1, "the firmware was not asked for");
    QVERIFY2(link()->IsApplicationPresent(), qPrintable(texts.join(QStringLiteral(" | "))));
    // Connected, not offline, with the ECU's image.
    QCOMPARE(dm().LinkState(), TState::Connected);
    QVERIFY(!dm().UserOffline());
    QCOMPARE(dm().GetEcuModelCode(), 79);
    const QStringList diffs = imageVsEcu();
    QVERIFY2(diffs.isEmpty(), qPrintable(diffs.mid(0, 8).join(QStringLiteral("; "))));
}

// The link lost, the ECU back as a model this edition does not work with,
// left alone: the program's own connect fails each time, and is tried again
// after a pause that grows up to a minute, never every few seconds. (An ECU
// that asks for initialisation puts it off at once: connect_qtest.)
void LinkPropertyTest::programConnectPausesGrow()
{
    start(5);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_fx.ecu.setSwitch("link_down_ms", "-1"));
    QVERIFY(m_fx.ecu.setSwitch("lose_link_after", QString::number(m_fx.ecu.sim()->CallCount())));
    m_fx.dialogs.saveQuestionNoCancel = true;
    m_fx.dialogs.forced = {qev::BtnNo, qev::BtnNo};
    // A write cut by the loss: the image is no longer the ECU's, so the
    // supervision asks for the main window's connect.
    (void)dm().SetParamValue(17, dm().GetParamValue(17) + 1);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(dm().LinkState(), TState::Lost);
    QVERIFY(!dm().ImageIsEcus());
    QVERIFY(m_fx.ecu.setSwitch("model", "60"));
    QVERIFY(m_fx.ecu.setSwitch("lose_link_after", "0"));
    QVERIFY(m_fx.ecu.setSwitch("link_down_ms", "0"));
    // Five minutes of supervision ticks; an attempt is a connect of the
    // main window's that failed.
    QList<qint64> attempts;
    const qint64 begin = m_fx.clock.nowMs();
    while (m_fx.clock.nowMs() - begin < 5 * 60 * 1000) {
        const int failures = dm().ProgramConnectFailures();
        ticks(1);
        if (dm().ProgramConnectFailures() > failures)
            attempts << m_fx.clock.nowMs() - begin;
        QVERIFY2(dm().LinkState() != TState::Connected, "connected to a model the edition refuses");
    }
    m_fx.dialogs.saveQuestionNoCancel = false;
    QStringList at;
    for (qint64 t : attempts)
        at << QString::number(t / 1000);
    const QString seen = QStringLiteral("attempts at s: ") + at.join(QLatin1Char(' '));
    // The fault was met: attempts ran, none put off.
    QVERIFY2(attempts.size() >= 3, qPrintable(seen));
    QVERIFY2(dm().ProgramConnectFailures() >= 2, qPrintable(seen));
    QVERIFY2(!dm().ProgramConnectPutOff(), qPrintable(seen));
    // The pause grows, never past a minute (a tick's 3 s of slack), and
    // reaches it.
    qint64 previous = 0;
    for (int i = 1; i < attempts.size(); ++i) {
        const qint64 gap = attempts[i] - attempts[i - 1];
        QVERIFY2(gap >= previous, qPrintable(seen));
        QVERIFY2(gap <= 63000, qPrintable(seen));
        previous = gap;
    }
    QVERIFY2(previous >= 57000, qPrintable(seen));
}

}  // namespace

QTEST_MAIN(LinkPropertyTest)
#include "linkproperty_qtest.moc"
