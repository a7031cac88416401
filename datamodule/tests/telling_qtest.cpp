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
    QRandomGenerator rng(seed);
    QStringList steps;
    const uint32_t refusedCode = uint32_t(m_pers.paramCodes().ParamCodeTable[16]) & 0xFF;

    // The screen the user clicks on, and the button that answers a box.
    QWidget screen;
    screen.resize(200, 100);
    auto *gestureButton = new QPushButton(QStringLiteral("write"), &screen);
    gestureButton->setGeometry(0, 0, 100, 40);
    auto *okButton = new QPushButton(QStringLiteral("OK"), &screen);
    okButton->setGeometry(100, 0, 100, 40);
    screen.show();

    // What the user is told, with the gesture span (the gestures begun so
    // far) and the loss (the losses begun so far) it came in.
    struct TBox {
        QString text;
        int span;
        int loss;
    };
    QList<TBox> boxes;
    int span = 0, losses = 0;
    QObject::connect(&dm, &TStreamDati::LinkStateChanged, &screen, [&](TStreamDati::TLinkState s) {
        if (s == TStreamDati::TLinkState::Lost)
            ++losses;
    });
    // The gestures whose writes failed, by span.
    std::map<int, QString> failedGestures;

    // A link timer's tick: a screen's live tick that shows a lost link
    // (told as no gesture asked), and maybe writes.
    QTimer tickTimer;
    tickTimer.setSingleShot(true);
    tickTimer.setInterval(0);
    bool tickWrites = false;
    bool refusing = false;  // the ECU refuses the gestures' writes (a tick writes then nothing)
    QObject::connect(&tickTimer, &QTimer::timeout, &screen, [&] {
        if (tickWrites && !refusing)
            (void)dm.SetParamValue(16, 1000 + rng.bounded(500));  // no gesture asked: told as a tick's
        if (dm.LinkLost())
            dm.TellLinkLost(m_dialogs, QStringLiteral("screen"), false);
    });
    dm.RegisterLinkTimer(&tickTimer);
    const auto runTick = [&] {
        tickTimer.start();
        for (int i = 0; i < 100 && tickTimer.isActive(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };

    // Every box is up for a turn of its own event loop (what is on its way
    // runs, maybe a tick), then answered with a click.
    bool tickInNextBox = false;
    m_dialogs.whileUp = [&](const qev::ScriptedDialogs::Box &b) {
        boxes.append({b.text, span, losses});
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            if (std::exchange(tickInNextBox, false))
                runTick();
            QTest::mouseClick(okButton, Qt::LeftButton);
            loop.quit();
        });
        loop.exec();
    };

    // The gesture's road: one write, a row of two, a write its handler
    // tells itself, or a road with its own message for its failure and a
    // back-off after it.
    int road = 0;
    QObject::connect(gestureButton, &QPushButton::clicked, &screen, [&] {
        const int before = dm.RefusedWrites();
        const int value = 1000 + rng.bounded(500);
        switch (road) {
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
                if (dm.SetParamValue(6, 12 + rng.bounded(2)) != 1)
                    TellWriteRefused(dm, m_dialogs, QStringLiteral("screen"));
            }
            break;
        }
        if (dm.RefusedWrites() != before)
            failedGestures[span] = steps.last();
    });

    for (int i = 0; i < kSteps; ++i) {
        const int kind = int(rng.bounded(100));
        if (kind < 35) {
            road = int(rng.bounded(4));
            ++span;
            steps << QStringLiteral("gesture %1 (road %2)").arg(span).arg(road);
            QTest::mouseClick(gestureButton, Qt::LeftButton);
        } else if (kind < 55) {
            tickWrites = rng.bounded(2) == 1;
            steps << QStringLiteral("tick%1").arg(tickWrites ? " that writes" : "");
            runTick();
        } else if (kind < 70) {
            steps << QStringLiteral("event loop turn");
            QCoreApplication::processEvents();
        } else if (kind < 77) {
            steps << QStringLiteral("a tick in the next box");
            tickInNextBox = true;
        } else if (kind < 85) {
            const int ms = int(rng.bounded(4000));
            steps << QStringLiteral("clock + %1 ms").arg(ms);
            m_clock.advance(ms);
        } else if (kind < 92) {
            if (dm.LinkLost())
                continue;
            steps << QStringLiteral("the link lost (4000 ms)");
            if (!m_ecu.setSwitch("link_down_ms", "4000") || !m_ecu.setSwitch("lose_link_at", "ReadPacket"))
                return m_ecu.errorString();
            dm.TimerRefreshTimer();  // the live read finds it gone
            if (!m_ecu.setSwitch("lose_link_at", ""))
                return m_ecu.errorString();
        } else {
            refusing = !refusing;
            steps << QStringLiteral("the ECU %1").arg(refusing ? "refuses" : "takes again");
            if (!m_ecu.setSwitch("refuse_write", refusing ? QString::number(refusedCode) : QString()))
                return m_ecu.errorString();
        }
    }
    steps << QStringLiteral("the end: event loop turns");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    QStringList told;
    for (const TBox &b : boxes)
        told << QStringLiteral("[span %1, loss %2] %3").arg(b.span).arg(b.loss).arg(b.text);
    const QString trace = QStringLiteral("steps: %1\nboxes:\n  %2")
                              .arg(steps.join(QStringLiteral("; ")), told.join(QStringLiteral("\n  ")));
    if (dm.WriteFailureUntold())
        return trace + QStringLiteral("\na failure was never told");
    // Never zero times: a box after the gesture that failed began.
    for (const auto &[s, what] : failedGestures) {
        const bool toldAfter = std::any_of(boxes.cbegin(), boxes.cend(), [s = s](const TBox &b) { return b.span >= s; });
        if (!toldAfter)
            return trace + QStringLiteral("\n%1 failed and was told nothing").arg(what);
    }
    // Never twice: one loss box within a gesture (or among the ticks before
    // the first), one refusal box within a gesture.
    std::map<std::pair<int, int>, int> lossBoxes;
    std::map<int, int> refusalBoxes;
    for (const TBox &b : boxes) {
        if (b.text == dm.LinkLostText() && ++lossBoxes[{b.span, b.loss}] > 1)
            return trace + QStringLiteral("\nloss %1 told twice within span %2").arg(b.loss).arg(b.span);
        if (b.text == WriteRefusedText(dm) && ++refusalBoxes[b.span] > 1)
            return trace + QStringLiteral("\na refusal told twice within span %1").arg(b.span);
    }
    m_dialogs.whileUp = nullptr;
    dm.UnregisterLinkTimer(&tickTimer);
    closeDataModule();
    return {};
}

QTEST_MAIN(TellingTest)
#include "telling_qtest.moc"
