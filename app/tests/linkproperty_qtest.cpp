// The link's properties over drawn sequences of the user's actions and the
// ECU's faults, with every box answered at random. After every action:
//  - connected means the link is up and the image is the ECU's, element by
//    element;
//  - offline exactly when the user chose it (Disconnetti, or a connect of
//    the user's begun offline that found no ECU to work with);
//  - a value the program said was written is in the ECU;
//  - a failure is told, and told once (no box twice in a row for one
//    attempt); no failure box when the step met no fault;
//  - a file saved while connected holds what the ECU holds.
// After every step the ECU answers again, the supervision ticks and any save
// question is answered: the link is back by itself, connected unless the
// user chose offline.
//
// A fixed list of seeds runs by default. QEV_PROPERTY_SEEDS=N runs seeds 1..N
// instead; QEV_PROPERTY_SEED=S runs seed S alone and prints its steps as they
// run. A failure prints the steps of its seed. The rows "fault: ..." are
// sequences written out for faults found by review.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <random>

#include "EcuLink.h"
#include "EncryptedFile.h"
#include "File.h"
#include "FirmwareHeader.h"
#include "FuelSwitch.h"
#include "ImageMatchesEcu.h"
#include "Main.h"
#include "MainWindowFixture.h"
#include "QevConnection.h"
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

// Boxes answered at random among the buttons each offers; the file dialogs
// answer with the test's files.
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

    int messageBox(const QString &text, const QString &caption, qev::MsgIcon icon, int buttons) override
    {
        queueAnswer(pick(text, buttons));
        return ScriptedDialogs::messageBox(text, caption, icon, buttons);
    }
    int messageBoxWithDefault(const QString &text, const QString &caption, qev::MsgIcon icon, int buttons,
                              int defaultButton) override
    {
        queueAnswer(pick(text, buttons));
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
        return path;
    }

private:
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
        if (log && buttons != qev::BtnOk)
            *log << QStringLiteral("    box \"%1\" answered %2").arg(text.left(60).simplified()).arg(answer);
        return answer;
    }
};

// One fault of the ECU, set before a step's actions.
enum class TFault {
    None,
    Refusal,     // writes of some codes refused
    LossAt,      // the link drops at the n-th call from now, for a while
    LossLong,    // the link drops at the n-th call, until the ECU is back
    SlowRestart, // a restart (the step's or a reprogramming's) takes a minute
    Blank,       // the ECU asks for initialisation
    OtherCar,    // the link drops, then another car is on the cable
    Count
};
const char *const kFaultNames[] = {"none", "refusal", "loss at call", "loss until back", "slow restart", "blank ECU",
                                   "another car"};

enum class TAction {
    Connect,
    Disconnect,
    Edit,
    Read,
    Write,
    Save,
    Load,  // a saved file, into the ECU when connected
    Restart,
    FuelSwitch,
    Program,
    Idle,  // the supervision ticks, the ECU as it is
    Count,
    // Written-out rows only: while the link is down, the ECU changes, then
    // answers again with a cut armed at the step's cutAt-th call from then.
    BlankWhileDown,     // the ECU asks for initialisation
    OtherCarWhileDown,  // another car on the cable
};
const char *const kActionNames[] = {"Connetti", "Disconnetti", "edit", "read", "write", "save",
                                    "load",     "restart",     "fuel switch", "Programma", "idle",
                                    "",         "a blank ECU put on while down", "another car put on while down"};

struct TStep {
    TFault fault = TFault::None;
    int faultArg = 0;  // the call of a loss; the serial of another car
    QList<TAction> actions;
    QList<int> answers;  // forced answers of the step's boxes, then at random
    int cutAt = 0;       // the cut after an ECU changed while down (calls from the change)
};

class LinkPropertyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { m_fx.tearDown(); }
    void aHealthyConnectReadsTheWholeEcu();
    void sequences_data();
    void sequences();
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
    TStep drawStep();
    // Runs the steps; empty when every property held, else what broke.
    QString run(const QList<TStep> &steps);
    QString runStep(const TStep &step, int number);
    QString setFault(const TStep &step);
    void clearFaults();
    QString act(TAction action, bool faultActive);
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
    int32_t code(int id) { return qevtest::ecuCodeOf(dm(), id); }
    QString connectedHolds(const char *when);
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
    QTemporaryDir m_files;
    std::mt19937 m_rng;
    QStringList m_log;
    bool m_verbose = false;
    bool m_userOffline = false;  // the user's choice, as the test follows it
    int m_lossCall = 0;          // the ECU's call count at which the armed loss fires (0: none)
    bool m_otherCarPending = false;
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
};

void LinkPropertyTest::initTestCase()
{
    QVERIFY(m_files.isValid());
    const QString why = m_fx.prepare();
    QVERIFY2(why.isEmpty(), qPrintable(why));
    // A firmware file of version 4.13 for model 55, the one Programma opens.
    TFirmwareBuild build;
    build.version = 0x040D;
    build.modelCode = 55;
    build.program = QByteArray(256, '\x5A');
    QFile file(m_files.filePath(QStringLiteral("fw.") + QString::fromLatin1(m_fx.pers.GetProgExt(55))));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(EncryptContainer(BuildFirmwarePayload(build))) > 0);
    QVERIFY(QDir(m_files.path()).mkpath(QStringLiteral("files")));
}

// The program connected by the user's Connetti, the boxes answered by `seed`.
void LinkPropertyTest::start(uint32_t seed)
{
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
    m_fx.build();
    QVERIFY(m_fx.built);
    dm().LoadMessageTexts();
    dm().SetTimerIOEnabled(true);  // the supervision runs, as in the program
    m_fx.dialogs.rng = &m_rng;
    m_fx.dialogs.log = &m_log;
    m_fx.dialogs.saveQuestion = main().MainTexts.Text(51);
    m_fx.dialogs.folder = m_files.filePath(QStringLiteral("files"));
    m_fx.dialogs.firmware = m_files.filePath(QStringLiteral("fw.") + QString::fromLatin1(m_fx.pers.GetProgExt(55)));
    m_fx.dialogs.forced = {qev::BtnNo};  // no save before the first connect
    main().ActionConnetti->trigger();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    m_fx.dialogs.forced.clear();
    m_userOffline = false;
    QCOMPARE(dm().LinkState(), TState::Connected);
    const QStringList diffs = imageVsEcu();
    QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join(QStringLiteral("; "))));
    m_fx.dialogs.boxes.clear();
}

void LinkPropertyTest::ticks(int count)
{
    for (int i = 0; i < count; ++i) {
        m_fx.clock.advance(3000);
        dm().TimerIOTimer();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

TStep LinkPropertyTest::drawStep()
{
    TStep step;
    // Half of the steps meet a fault.
    const int f = int(m_rng() % (2 * (int(TFault::Count) - 1)));
    step.fault = f < int(TFault::Count) - 1 ? TFault(f + 1) : TFault::None;
    step.faultArg = step.fault == TFault::OtherCar ? int(1000 + m_rng() % 90000) : int(1 + m_rng() % 400);
    const int n = int(1 + m_rng() % 3);
    for (int i = 0; i < n; ++i)
        step.actions << TAction(m_rng() % uint32_t(TAction::Count));
    return step;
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
        ok = ecu.setSwitch("link_down_ms", step.fault == TFault::LossAt ? "4000" : "-1") &&
             ecu.setSwitch("lose_link_after", QString::number(calls + step.faultArg));
        m_lossCall = calls + step.faultArg;
        m_otherCarPending = step.fault == TFault::OtherCar;
        m_otherCarSerial = step.faultArg;
        break;
    case TFault::SlowRestart: ok = ecu.setSwitch("restart_ms", "60000"); break;
    case TFault::Blank:
        ok = ecu.setSwitch("blank", "1");
        break;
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
    (void)ecu.setSwitch("link_down_ms", "0");
    m_lossCall = 0;
    m_cutCall = 0;
}

// What every state must hold now.
QString LinkPropertyTest::connectedHolds(const char *when)
{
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

QString LinkPropertyTest::act(TAction action, bool faultActive)
{
    QString broke;
    switch (action) {
    case TAction::Connect:
        if (!main().ActionConnetti->isEnabled()) {
            // Nothing to connect: the program is connected.
            if (dm().LinkState() != TState::Connected)
                return QStringLiteral("Connetti is disabled while %1").arg(QLatin1String(stateName(dm().LinkState())));
            return {};
        }
        main().ActionConnetti->trigger();
        break;
    case TAction::Disconnect:
        if (!main().ActionDisconnetti->isEnabled())
            return dm().LinkState() == TState::Offline ? QString() : QStringLiteral("Disconnetti is disabled while not offline");
        main().ActionDisconnetti->trigger();
        m_userOffline = true;
        break;
    case TAction::Edit: {
        // A value through its setter, as a page's Enter gives it.
        const int id = (m_rng() % 2) ? 17 : 16;
        const TState before = dm().LinkState();
        const int32_t old = dm().RawValue(id);
        const int result = dm().SetParamValue(id, dm().GetParamValue(id) + 1);
        m_actionFailed = result != 1;
        note(QStringLiteral("    edit %1: %2 -> %3, answered %4").arg(id).arg(old).arg(dm().RawValue(id)).arg(result));
        if (result == 1 && before != TState::Offline && !m_userOffline) {
            m_written[{code(id), 0}] = dm().RawValue(id);
            const int32_t held = m_fx.ecu.peek(code(id), 0);
            if (held != dm().RawValue(id))
                return QStringLiteral("the edit of %1 was taken (%2) while %3, the ECU holds %4")
                    .arg(id)
                    .arg(dm().RawValue(id))
                    .arg(QLatin1String(stateName(before)))
                    .arg(held);
        }
        break;
    }
    case TAction::Read: {
        TTransferEngine engine(dm());
        const bool ok = engine.TransferConfiguration(TransferRead, QString(), 0, GroupAll, true);
        note(QStringLiteral("    read: %1").arg(ok));
        break;
    }
    case TAction::Write: {
        TTransferEngine engine(dm());
        const bool ok = engine.TransferConfiguration(TransferWrite, QString(), 0, GroupAll, true);
        m_actionFailed = !ok;
        note(QStringLiteral("    write: %1").arg(ok));
        if (ok && !m_userOffline) {
            // Said written: the ECU holds the image.
            const QStringList diffs = imageVsEcu();
            if (!diffs.isEmpty())
                return QStringLiteral("a write said done, the ECU holds otherwise: ") + diffs.mid(0, 8).join("; ");
            m_written.clear();
        }
        break;
    }
    case TAction::Save: {
        const TState before = dm().LinkState();
        const int savedBefore = m_fx.dialogs.saved;
        main().ActionSalva->trigger();
        if (m_fx.dialogs.saved > savedBefore && QFileInfo::exists(m_fx.dialogs.savedFiles.last())) {
            m_lastSaved = m_fx.dialogs.savedFiles.last();
            note(QStringLiteral("    saved %1 while %2").arg(QFileInfo(m_lastSaved).fileName(),
                                                              QLatin1String(stateName(before))));
            if (before == TState::Connected && dm().LinkState() == TState::Connected) {
                broke = checkSavedFile(m_lastSaved);
                if (!broke.isEmpty())
                    return broke;
            }
        }
        break;
    }
    case TAction::Load: {
        if (m_lastSaved.isEmpty()) {
            note(QStringLiteral("    no file saved yet"));
            return {};
        }
        const bool connectedBefore = dm().LinkState() == TState::Connected;
        TFormFileHost host;
        host.mainWindow = &main();
        TFormFile dialog(&main(), nullptr, TFormFile::ModeLoad, m_files.filePath(QStringLiteral("files")), dm(),
                         host);
        // The file's folder: the dialog lists the current fuel's folder.
        QDir().mkpath(dialog.CurrentFolder());
        const QString there = dialog.CurrentFolder() + QLatin1Char('/') + QFileInfo(m_lastSaved).completeBaseName() +
                              (dialog.Extension().startsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) +
                              dialog.Extension();
        QFile::remove(there);
        QFile::copy(m_lastSaved, there);
        dialog.EditName->setText(QFileInfo(m_lastSaved).completeBaseName());
        dialog.ButtonOkClick();
        note(QStringLiteral("    load %1: %2").arg(QFileInfo(m_lastSaved).fileName()).arg(dialog.result()));
        if (dialog.result() == QDialog::Accepted && connectedBefore && !m_userOffline) {
            // Said loaded into the ECU: the ECU holds the image.
            const QStringList diffs = imageVsEcu();
            if (!diffs.isEmpty())
                return QStringLiteral("a load into the ECU said done, the ECU holds otherwise: ") +
                       diffs.mid(0, 8).join("; ");
            m_written.clear();
        }
        break;
    }
    case TAction::Restart: {
        const auto result = dm().ResetEcu();
        note(QStringLiteral("    restart: %1").arg(int(result)));
        break;
    }
    case TAction::FuelSwitch: {
        const bool ok = fuelswitch::RunFuelSwitch(dm(), m_rng() % 2);
        note(QStringLiteral("    fuel switch: %1").arg(ok));
        // The switch rewrites the fuel's configuration in the ECU.
        m_written.clear();
        break;
    }
    case TAction::Program:
        if (!main().ActionProgramma->isEnabled()) {
            note(QStringLiteral("    Programma disabled"));
            return {};
        }
        main().ActionProgramma->trigger();
        break;
    case TAction::Idle: ticks(int(1 + m_rng() % 3)); break;
    case TAction::Count: break;
    case TAction::BlankWhileDown:
    case TAction::OtherCarWhileDown: {
        if (link()->IsConnected())
            return QStringLiteral("the row did not reach its fault: the link is up");
        const bool blank = action == TAction::BlankWhileDown;
        const bool ok = blank ? m_fx.ecu.setSwitch("blank", "1")
                              : m_fx.ecu.setSwitch("serial", "4711") && m_fx.ecu.setSwitch("fuel", "cng");
        if (!ok)
            return QStringLiteral("the ECU was not changed: ") + m_fx.ecu.errorString();
        // What the changed ECU holds is not what the program wrote.
        m_written.clear();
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
    }
    Q_UNUSED(faultActive);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return {};
}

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
    for (int i = boxesBefore; i < boxes.size(); ++i)
        if (boxes[i].text != m_fx.dialogs.saveQuestion)
            told << i;
    for (int k = 1; k < told.size(); ++k) {
        const int a = told[k - 1], b = told[k];
        const bool askedAgain = answered.value(a) == qev::BtnYes || answered.value(a) == qev::BtnRetry;
        if (boxes[a].text == boxes[b].text && !askedAgain)
            return QStringLiteral("told twice: \"%1\"").arg(boxes[b].text.simplified());
    }
    const int calls = m_fx.ecu.sim()->CallCount();
    const bool lossMet = callThreshold > 0 && calls > callThreshold;
    if (lossMet)
        ++m_lossesMet;
    if (m_cutCall > 0 && calls > m_cutCall && action != TAction::Idle)
        m_cutMet = true;
    const bool userGesture = action != TAction::Idle;
    const bool refusalMet = faultActive && m_actionFailed && before == TState::Connected &&
                            (action == TAction::Edit || action == TAction::Write);
    if (userGesture && (lossMet || refusalMet) && told.isEmpty())
        return QStringLiteral("a failure (%1) met by %2 was told by no box")
            .arg(lossMet ? QStringLiteral("the link lost at call %1").arg(callThreshold + 1)
                         : QStringLiteral("a refused write"),
                 QLatin1String(kActionNames[int(action)]));
    // The user's choice: Disconnetti chooses offline; a connect begun
    // offline may end offline (it found no ECU to work with), or not; no
    // other action changes it.
    if (action == TAction::Connect && before == TState::Offline)
        m_userOffline = dm().LinkState() == TState::Offline;
    if (action == TAction::Program && beforeUserOffline)
        m_userOffline = dm().LinkState() == TState::Offline;
    if (action == TAction::Connect && before == TState::Offline && !faultActive && m_userOffline)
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
            main().ActionDisconnetti->trigger();  // the cable is pulled by the user
            m_userOffline = true;
            note(QStringLiteral("  the loss did not come: Disconnetti first"));
        }
        if (!m_fx.ecu.setSwitch("serial", QString::number(m_otherCarSerial)) ||
            !m_fx.ecu.setSwitch("fuel", (m_otherCarSerial % 2) ? "cng" : "lpg"))
            return QStringLiteral("another car was not put on: ") + m_fx.ecu.errorString();
        note(QStringLiteral("  another car on the cable: serial %1, %2")
                 .arg(m_otherCarSerial)
                 .arg(QLatin1String((m_otherCarSerial % 2) ? "cng" : "lpg")));
        // What the other car holds is not what the program wrote.
        m_written.clear();
        m_otherCarPending = false;
    }
    clearFaults();
    m_fx.clock.advance(70000);
    m_fx.dialogs.saveQuestionNoCancel = true;
    const int boxesBefore = m_fx.dialogs.boxes.size();
    for (int i = 0; i < 6 && dm().LinkState() == TState::Lost; ++i)
        ticks(1);
    m_fx.dialogs.saveQuestionNoCancel = false;
    // The program's own connect tells nothing: only the save question.
    for (int i = boxesBefore; i < m_fx.dialogs.boxes.size(); ++i)
        if (m_fx.dialogs.boxes[i].text != m_fx.dialogs.saveQuestion)
            return QStringLiteral("the supervision's reconnect told \"%1\"")
                .arg(m_fx.dialogs.boxes[i].text.simplified());
    if (const QString broke = connectedHolds("once the ECU answers"); !broke.isEmpty())
        return broke;
    // An ECU that asks for initialisation is set up by the user's Connetti
    // alone (which asks first): the program's own connect leaves it lost.
    if (!m_userOffline && dm().LinkState() == TState::Lost && (m_fx.ecu.peek(1) & 1)) {
        note(QStringLiteral("  the ECU asks for initialisation: the user's Connetti"));
        m_fx.dialogs.saveQuestionNoCancel = true;
        main().ActionConnetti->trigger();
        m_fx.dialogs.saveQuestionNoCancel = false;
        if (const QString broke = connectedHolds("after the user's Connetti"); !broke.isEmpty())
            return broke;
    }
    if (!m_userOffline && dm().LinkState() != TState::Connected)
        return QStringLiteral("not back by itself: %1 with the ECU answering")
            .arg(QLatin1String(stateName(dm().LinkState())));
    return {};
}

QString LinkPropertyTest::runStep(const TStep &step, int number)
{
    QStringList names;
    for (TAction a : step.actions)
        names << QLatin1String(kActionNames[int(a)]);
    note(QStringLiteral("step %1: fault %2 (%3), %4; starts %5")
             .arg(number)
             .arg(QLatin1String(kFaultNames[int(step.fault)]))
             .arg(step.faultArg)
             .arg(names.join(QStringLiteral(", ")), QLatin1String(stateName(dm().LinkState()))));
    if (const QString why = setFault(step); !why.isEmpty())
        return why;
    m_fx.dialogs.forced = step.answers;
    m_cutAt = step.cutAt;
    const bool faultActive = step.fault != TFault::None;
    for (TAction a : step.actions) {
        const TState before = dm().LinkState();
        const bool beforeOffline = m_userOffline;
        const int boxesBefore = m_fx.dialogs.boxes.size();
        const int threshold = m_lossCall > 0 && m_fx.ecu.sim()->CallCount() <= m_lossCall ? m_lossCall : 0;
        m_actionFailed = false;
        note(QStringLiteral("  %1 from %2").arg(QLatin1String(kActionNames[int(a)]), QLatin1String(stateName(before))));
        if (const QString broke = act(a, faultActive); !broke.isEmpty())
            return broke;
        if (const QString broke = afterAction(a, before, beforeOffline, faultActive, boxesBefore, threshold);
            !broke.isEmpty())
            return broke;
        if (const QString broke = connectedHolds("after the action"); !broke.isEmpty())
            return broke;
        note(QStringLiteral("    now %1").arg(QLatin1String(stateName(dm().LinkState()))));
    }
    m_fx.dialogs.forced.clear();
    return recover();
}

QString LinkPropertyTest::run(const QList<TStep> &steps)
{
    for (int i = 0; i < steps.size(); ++i)
        if (const QString broke = runStep(steps[i], i + 1); !broke.isEmpty())
            return broke;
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
}

namespace seeds {
QList<uint32_t> chosen(bool *verbose)
{
    *verbose = false;
    if (const QByteArray one = qgetenv("QEV_PROPERTY_SEED"); !one.isEmpty()) {
        *verbose = true;
        return {one.toUInt()};
    }
    QList<uint32_t> list;
    if (const int n = qEnvironmentVariableIntValue("QEV_PROPERTY_SEEDS"); n > 0) {
        for (int i = 1; i <= n; ++i)
            list << uint32_t(i);
        return list;
    }
    return {3, 7, 11, 19, 23, 42};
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
    for (int i = 0; i < 8; ++i)
        steps << drawStep();
    const QString broke = run(steps);
    if (!broke.isEmpty()) {
        qInfo().noquote() << QStringLiteral("seed %1 (replay alone: QEV_PROPERTY_SEED=%1):\n").arg(seed) +
                                 m_log.join(QLatin1Char('\n'));
        QFAIL(qPrintable(broke));
    }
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
    QTest::newRow("fault: Programma while lost") << s(F::None, 0, {A::Edit}) + s(F::LossLong, 1, {A::Read, A::Program});
    // (5) A write on a lost link inside a road must not pass for an offline
    // edit (a value told written is not in the ECU).
    QTest::newRow("fault: edit while lost") << s(F::LossLong, 1, {A::Read, A::Edit});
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
        step = TStep{TFault(script[i] % 100), script[i + 1], {}, {qev::BtnNo, qev::BtnNo, qev::BtnNo, qev::BtnNo}};
        i += 2;
        if (withCut)
            step.cutAt = script[i++];
        for (; script[i] != -1; ++i)
            step.actions << TAction(script[i]);
        ++i;
        steps << step;
    }
    const QString broke = run(steps);
    if (!broke.isEmpty()) {
        qInfo().noquote() << m_log.join(QLatin1Char('\n'));
        QFAIL(qPrintable(broke));
    }
    // The row met its fault: the ECU changed while down and the cut came
    // inside the action after it; or a loss was met.
    bool withCut = false;
    for (const TStep &st : steps)
        withCut = withCut || st.cutAt > 0;
    if (withCut) {
        QVERIFY2(m_changedWhileDown, "the ECU was not changed while the link was down");
        QVERIFY2(m_cutMet, qPrintable(QStringLiteral("the cut was not met:\n") + m_log.join(QLatin1Char('\n'))));
    } else {
        QVERIFY2(m_lossesMet > 0, qPrintable(QStringLiteral("no loss was met:\n") + m_log.join(QLatin1Char('\n'))));
    }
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
