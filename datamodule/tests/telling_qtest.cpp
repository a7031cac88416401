// The telling of failed writes, over seeded random sequences of the user's
// gestures (real clicks), link timers' ticks, turns of the event loop, boxes
// with their own event loops (answered by a click, a tick coming while one
// is up), the link lost and back and the ECU refusing: every failed write a
// gesture asked for is told, and no failure is told twice (one box for a
// loss within a gesture, one for a loss among the ticks between gestures;
// one box for a refusal).
//
// QEV_TELL_SEED=n runs seed n alone; a failing seed prints its steps.
#include <QApplication>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <map>

#include "DataModuleSimFixture.h"
#include "Personalisation.h"
#include "WriteRow.h"
#include "iodata.h"

namespace {

constexpr int kSeeds = 25;
constexpr int kSteps = 24;
const QString kOwnText = QStringLiteral("the road's own message");

// One seed's run: the screen the user clicks on, the boxes told, the
// gestures' road, the link timer's tick; then its steps and its verdict.
class TTellingRun {
public:
    TTellingRun(TStreamDati &dm, qev::ScriptedDialogs &dialogs, qevtest::SimulatedEcu &ecu, qev::FakeClock &clock,
                quint32 seed, uint32_t refusedCode);
    ~TTellingRun();
    // The drawn steps; empty when every step could be set up.
    QString runSteps();
    // Empty when every failure was told, and told once.
    QString verdict() const;

private:
    // What the user is told, with the gesture span (the gestures begun so
    // far) and the loss (the losses begun so far) it came in.
    struct TBox {
        QString text;
        int span;
        int loss;
    };
    void buildScreen();
    void answerBoxesWithAClick();
    void gesture();
    void tick();
    void runTick();
    QString loseLink();
    QString toggleRefusal();
    QString trace() const;

    TStreamDati &m_dm;
    qev::ScriptedDialogs &m_dialogs;
    qevtest::SimulatedEcu &m_ecu;
    qev::FakeClock &m_clock;
    QRandomGenerator m_rng;
    const uint32_t m_refusedCode;
    QStringList m_steps;
    QWidget m_screen;
    QPushButton *m_gestureButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QList<TBox> m_boxes;
    int m_span = 0, m_losses = 0;
    // The gestures whose writes failed, by span.
    std::map<int, QString> m_failedGestures;
    // A link timer's tick: a screen's live tick that shows a lost link
    // (told as no gesture asked), and maybe writes.
    QTimer m_tickTimer;
    bool m_tickWrites = false;
    bool m_refusing = false;  // the ECU refuses the gestures' writes (a tick writes then nothing)
    bool m_tickInNextBox = false;
    int m_road = 0;
};

TTellingRun::TTellingRun(TStreamDati &dm, qev::ScriptedDialogs &dialogs, qevtest::SimulatedEcu &ecu,
                         qev::FakeClock &clock, quint32 seed, uint32_t refusedCode)
    : m_dm(dm), m_dialogs(dialogs), m_ecu(ecu), m_clock(clock), m_rng(seed), m_refusedCode(refusedCode)
{
    buildScreen();
    answerBoxesWithAClick();
}

TTellingRun::~TTellingRun()
{
    m_dialogs.whileUp = nullptr;
    m_dm.UnregisterLinkTimer(&m_tickTimer);
}

void TTellingRun::buildScreen()
{
    m_screen.resize(200, 100);
    m_gestureButton = new QPushButton(QStringLiteral("write"), &m_screen);
    m_gestureButton->setGeometry(0, 0, 100, 40);
    m_okButton = new QPushButton(QStringLiteral("OK"), &m_screen);
    m_okButton->setGeometry(100, 0, 100, 40);
    m_screen.show();
    QObject::connect(&m_dm, &TStreamDati::LinkStateChanged, &m_screen, [this](TStreamDati::TLinkState s) {
        if (s == TStreamDati::TLinkState::Lost)
            ++m_losses;
    });
    m_tickTimer.setSingleShot(true);
    m_tickTimer.setInterval(0);
    QObject::connect(&m_tickTimer, &QTimer::timeout, &m_screen, [this] { tick(); });
    m_dm.RegisterLinkTimer(&m_tickTimer);
    QObject::connect(m_gestureButton, &QPushButton::clicked, &m_screen, [this] { gesture(); });
}

// Every box is up for a turn of its own event loop (what is on its way
// runs, maybe a tick), then answered with a click.
void TTellingRun::answerBoxesWithAClick()
{
    m_dialogs.whileUp = [this](const qev::ScriptedDialogs::Box &b) {
        m_boxes.append({b.text, m_span, m_losses});
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            if (std::exchange(m_tickInNextBox, false))
                runTick();
            QTest::mouseClick(m_okButton, Qt::LeftButton);
            loop.quit();
        });
        loop.exec();
    };
}

// The gesture's road: one write, a row of two, a write its handler tells
// itself, or a road with its own message for its failure and a back-off
// after it.
void TTellingRun::gesture()
{
    TStreamDati &dm = m_dm;
    const int before = dm.RefusedWrites();
    const int value = 1000 + m_rng.bounded(500);
    switch (m_road) {
    case 0:
        (void)dm.SetParamValue(16, value);
        break;
    case 1: {
        TWriteRow row(dm);
        row.Step([&] { return dm.SetParamValue(16, value); });
        row.Step([&] { return dm.SetParamValue(16, value + 1); });
        break;
    }
    case 2:
        if (dm.SetParamValue(16, value) != 1)
            TellWriteRefused(dm, m_dialogs, QStringLiteral("screen"));
        break;
    default:
        if (dm.SetParamValue(16, value) != 1) {
            dm.MarkWriteFailuresTold();
            m_dialogs.messageBox(kOwnText, QStringLiteral("screen"), qev::MsgIcon::Error);
            if (dm.SetParamValue(6, 12 + m_rng.bounded(2)) != 1)
                TellWriteRefused(dm, m_dialogs, QStringLiteral("screen"));
        }
        break;
    }
    if (dm.RefusedWrites() != before)
        m_failedGestures[m_span] = m_steps.last();
}

void TTellingRun::tick()
{
    if (m_tickWrites && !m_refusing)
        (void)m_dm.SetParamValue(16, 1000 + m_rng.bounded(500));  // no gesture asked: told as a tick's
    if (m_dm.LinkLost())
        m_dm.TellLinkLost(m_dialogs, QStringLiteral("screen"), false);
}

void TTellingRun::runTick()
{
    m_tickTimer.start();
    for (int i = 0; i < 100 && m_tickTimer.isActive(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QString TTellingRun::loseLink()
{
    m_steps << QStringLiteral("the link lost (4000 ms)");
    if (!m_ecu.setSwitch("link_down_ms", "4000") || !m_ecu.setSwitch("lose_link_at", "ReadPacket"))
        return m_ecu.errorString();
    m_dm.TimerRefreshTimer();  // the live read finds it gone
    if (!m_ecu.setSwitch("lose_link_at", ""))
        return m_ecu.errorString();
    return {};
}

QString TTellingRun::toggleRefusal()
{
    m_refusing = !m_refusing;
    m_steps << QStringLiteral("the ECU %1").arg(m_refusing ? "refuses" : "takes again");
    if (!m_ecu.setSwitch("refuse_write", m_refusing ? QString::number(m_refusedCode) : QString()))
        return m_ecu.errorString();
    return {};
}

QString TTellingRun::runSteps()
{
    for (int i = 0; i < kSteps; ++i) {
        const int kind = int(m_rng.bounded(100));
        QString why;
        if (kind < 35) {
            m_road = int(m_rng.bounded(4));
            ++m_span;
            m_steps << QStringLiteral("gesture %1 (road %2)").arg(m_span).arg(m_road);
            QTest::mouseClick(m_gestureButton, Qt::LeftButton);
        } else if (kind < 55) {
            m_tickWrites = m_rng.bounded(2) == 1;
            m_steps << QStringLiteral("tick%1").arg(m_tickWrites ? " that writes" : "");
            runTick();
        } else if (kind < 70) {
            m_steps << QStringLiteral("event loop turn");
            QCoreApplication::processEvents();
        } else if (kind < 77) {
            m_steps << QStringLiteral("a tick in the next box");
            m_tickInNextBox = true;
        } else if (kind < 85) {
            const int ms = int(m_rng.bounded(4000));
            m_steps << QStringLiteral("clock + %1 ms").arg(ms);
            m_clock.advance(ms);
        } else if (kind < 92) {
            if (!m_dm.LinkLost())
                why = loseLink();
        } else {
            why = toggleRefusal();
        }
        if (!why.isEmpty())
            return why;
    }
    m_steps << QStringLiteral("the end: event loop turns");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return {};
}

QString TTellingRun::trace() const
{
    QStringList told;
    for (const TBox &b : m_boxes)
        told << QStringLiteral("[span %1, loss %2] %3").arg(b.span).arg(b.loss).arg(b.text);
    return QStringLiteral("steps: %1\nboxes:\n  %2").arg(m_steps.join(QStringLiteral("; ")), told.join(QStringLiteral("\n  ")));
}

QString TTellingRun::verdict() const
{
    if (m_dm.WriteFailureUntold())
        return trace() + QStringLiteral("\na failure was never told");
    // Never zero times: a box after the gesture that failed began.
    for (const auto &[s, what] : m_failedGestures) {
        const bool toldAfter =
            std::any_of(m_boxes.cbegin(), m_boxes.cend(), [s = s](const TBox &b) { return b.span >= s; });
        if (!toldAfter)
            return trace() + QStringLiteral("\n%1 failed and was told nothing").arg(what);
    }
    // Never twice: one loss box within a gesture (or among the ticks before
    // the first), one refusal box within a gesture.
    std::map<std::pair<int, int>, int> lossBoxes;
    std::map<int, int> refusalBoxes;
    for (const TBox &b : m_boxes) {
        if (b.text == m_dm.LinkLostText() && ++lossBoxes[{b.span, b.loss}] > 1)
            return trace() + QStringLiteral("\nloss %1 told twice within span %2").arg(b.loss).arg(b.span);
        if (b.text == WriteRefusedText(m_dm) && ++refusalBoxes[b.span] > 1)
            return trace() + QStringLiteral("\na refusal told twice within span %1").arg(b.span);
    }
    return {};
}

}  // namespace

class TellingTest : public QObject, protected qevtest::DataModuleSimFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyFailedGestureIsToldOnce();

private:
    // One seed; empty when the properties held, else the steps and what broke.
    QString runSeed(quint32 seed);
};

void TellingTest::initTestCase()
{
    const QString why = prepareLiveEdition();
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QLoggingCategory::setFilterRules(QStringLiteral("qev.datamodule.warning=false"));  // a line a box
}

void TellingTest::everyFailedGestureIsToldOnce()
{
    bool ok = false;
    const int only = qEnvironmentVariableIntValue("QEV_TELL_SEED", &ok);
    for (int seed = ok ? only : 1; seed <= (ok ? only : kSeeds); ++seed) {
        const QString why = runSeed(quint32(seed));
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("seed %1 (QEV_TELL_SEED=%1 replays it):\n%2")
                                               .arg(seed)
                                               .arg(why)));
    }
}

QString TellingTest::runSeed(quint32 seed)
{
    if (const QString why = openDataModule({}); !why.isEmpty())
        return why;
    TStreamDati &dm = *m_dm;
    dm.SetTimerIOEnabled(false);  // the ticks come from the sequence
    dm.LoadMessageTexts();
    m_dialogs.boxes.clear();
    const uint32_t refusedCode = uint32_t(m_pers.paramCodes().ParamCodeTable[16]) & 0xFF;
    QString why;
    {
        TTellingRun run(dm, m_dialogs, m_ecu, m_clock, seed, refusedCode);
        why = run.runSteps();
        if (why.isEmpty())
            why = run.verdict();
    }
    closeDataModule();
    return why;
}

QTEST_MAIN(TellingTest)
#include "telling_qtest.moc"
