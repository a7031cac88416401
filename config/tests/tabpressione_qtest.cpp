// The PRESSIONE page against the simulated ECU: the two pressure lists write
// flags 13 and 14 without a restart, and the guided MAP-parameter search over
// a scripted stream of packet-2 replies: the rest reference, the ten
// consecutive samples, its failures, the cancel and the time-out.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>

#include "FormConfigFixture.h"
#include "Grab.h"
#include "MapParameterSearch.h"
#include "NumericEdit.h"
#include "TabPressione.h"
#include "TabSensore.h"
#include "iodata.h"

using namespace qevtest;

namespace {

// One reply of packet 2: rpm, the steady bit, reference pressure and sensor
// voltage bytes; `length` bytes answered (ok false: the read fails).
struct TReply {
    int rpm = 0;
    bool steady = false;
    uint8_t pressure = 0, volts = 0;
    int length = 30;
    bool ok = true;
};
TReply rest(uint8_t pressure = 102, uint8_t volts = 51) { return {0, false, pressure, volts}; }
TReply running(int rpm, uint8_t pressure = 40, uint8_t volts = 20) { return {rpm, true, pressure, volts}; }

}  // namespace

Q_DECLARE_METATYPE(std::vector<TReply>)

class TabPressioneTest : public QObject, protected PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup();
    void pressureListsWriteTheFlags();
    void searchLearnsOffsetAndSlope();
    void searchEndsWithoutWriting_data();
    void searchEndsWithoutWriting();
    void searchTakesNoOtherInput();
    void searchCancelledFromTheButton();
    void searchGivesUpAfterTwoMinutes();
    void searchEndingOffScreenLeavesTheLiveTimerOff();

private:
    TTabPressione *page() const { return m_form->TabPressione; }
    TMapParameterSearch *search() const { return page()->MapParameterSearch; }
    // Starts the search from its button with `replies` scripted.
    void start(std::vector<TReply> replies);
    // `n` steps of the search, its timer left to the test.
    void step(int n = 1);
    // Runs the search's steps until it ends (at most `steps`).
    void run(int steps = 100);
    bool calibrationUntouched() const
    {
        return m_dm->GetSensorCalibration(2) == 100 && m_dm->GetSensorCalibration(3) == 500 && !m_dm->IsModified();
    }

    std::deque<TReply> m_replies;
    std::vector<int> m_offered;  // capacity offered by each read
};

void TabPressioneTest::init()
{
    QVERIFY2(openScreen(), qPrintable(m_ecu.errorString()));
    // An external MAP sensor whose reading derives the differential pressure.
    QVERIFY(m_dm->SetGeneralFlag(12, false) && m_dm->SetGeneralFlag(13, true) && m_dm->SetGeneralFlag(14, false));
    QVERIFY(m_dm->SetSensorCalibration(2, 100) && m_dm->SetSensorCalibration(3, 500));
    m_dm->ClearModified();
    m_form->PageTabClick(TConfigPage::Pressione);
    QVERIFY(m_form->ActivePage() == page());
    m_replies.clear();
    m_offered.clear();
    search()->ReadPacket = [this](uint8_t *data, int32_t *length) {
        m_offered.push_back(*length);
        if (m_replies.empty())
            return false;
        const TReply r = m_replies.front();
        m_replies.pop_front();
        if (!r.ok)
            return false;
        std::fill(data, data + *length, 0);
        data[0] = uint8_t(r.rpm & 0xFF);
        data[1] = uint8_t(r.rpm >> 8);
        data[2] = r.steady ? 0x80 : 0;
        data[3] = r.pressure;
        data[4] = r.volts;
        *length = r.length;
        return true;
    };
}

void TabPressioneTest::cleanup() { closeScreen(); }

void TabPressioneTest::start(std::vector<TReply> replies)
{
    m_replies.assign(replies.begin(), replies.end());
    m_form->TimerDati->start();
    QVERIFY(page()->ButtonRicercaParametri->isVisible());
    click(page()->ButtonRicercaParametri);
    QVERIFY(search()->IsRunning());
    QVERIFY(!m_form->TimerDati->isActive());
    QVERIFY(m_dialogs.busy());
    QVERIFY(page()->LabelProcGuidata->isVisible());
    QCOMPARE(page()->LabelProcGuidata->text(), m_form->MessageText(334));
    QVERIFY(page()->ButtonAnnullaRicerca->isVisible());
    search()->Timer()->stop();
}

void TabPressioneTest::step(int n)
{
    for (int i = 0; i < n; ++i) {
        search()->Step();
        search()->Timer()->stop();
    }
}

void TabPressioneTest::run(int steps)
{
    for (int i = 0; i < steps && search()->IsRunning(); ++i)
        step();
    QVERIFY(!search()->IsRunning());
    // Whatever the end, the screen is as before.
    QVERIFY(m_form->TimerDati->isActive());
    QVERIFY(!m_dialogs.busy());
    QVERIFY(!page()->LabelProcGuidata->isVisible());
    QVERIFY(!page()->ButtonAnnullaRicerca->isVisible());
}

void TabPressioneTest::pressureListsWriteTheFlags()
{
    // meter, reading -> flag 14, flag 13
    const struct {
        int meter, reading;
        bool f14, f13;
    } cases[] = {{0, 0, false, false}, {0, 1, false, true}, {1, 0, true, true}, {1, 1, true, false}};
    for (const auto &c : cases) {
        const int busy = m_dialogs.busyCount;
        choose(page()->ComboMisuratorePressione, c.meter);
        choose(page()->ComboPressioneMisurata, c.reading);
        QCOMPARE(m_dm->GetGeneralFlag(14), c.f14);
        QCOMPARE(m_dm->GetGeneralFlag(13), c.f13);
        QCOMPARE(page()->ComboPressioneMisurata->currentIndex(), c.reading);
        QCOMPARE(page()->GroupParametri->isVisible(), c.f13);
        QCOMPARE(m_dialogs.busyCount, busy);  // no restart
    }
}

void TabPressioneTest::searchLearnsOffsetAndSlope()
{
    // The engine still runs at first: the rest point is the first packet at
    // rest. One packet out of the window restarts the count of ten.
    std::vector<TReply> replies = {running(800, 90, 45), running(700, 95, 48), rest()};
    for (int i = 0; i < 5; ++i)
        replies.push_back(running(2000, 60, 35));
    replies.push_back(running(2101, 60, 35));
    for (int i = 0; i < 10; ++i)
        replies.push_back(running(1900 + 20 * i, 40, 20));
    start(replies);
    step(2);
    QCOMPARE(page()->LabelProcGuidata->text(), m_form->MessageText(334));
    step();  // at rest
    QCOMPARE(page()->LabelProcGuidata->text(), m_form->MessageText(335));
    step(5);
    QCOMPARE(search()->CountedSamples(), 5);
    step();
    QCOMPARE(search()->CountedSamples(), 0);
    run();
    QCOMPARE(search()->LastEnd(), TMapParameterSearch::TEnd::Written);
    QVERIFY(m_replies.empty());
    // Rest 1100 mbar at 1 V; running 492.2 mbar at 0.392 V: slope 1000
    // mbar/V, offset -100 mbar (each within its truncation).
    QVERIFY(std::abs(m_ecu.peek(120, 3) - 1000) <= 1);
    QVERIFY(std::abs(m_ecu.peek(120, 2) + 100) <= 1);
    QCOMPARE(m_form->TabSensore->EditPendenza->text(), QString::number(m_dm->GetSensorCalibration(3)));
    QCOMPARE(m_form->TabSensore->EditOffset->text(), QString::number(m_dm->GetSensorCalibration(2)));
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_form->MessageText(337));
    QCOMPARE(m_dialogs.boxes[0].icon, qev::MsgIcon::Information);
    // Every read offered the whole packet.
    for (int offered : m_offered)
        QCOMPARE(offered, 30);
}

void TabPressioneTest::searchEndsWithoutWriting_data()
{
    QTest::addColumn<std::vector<TReply>>("replies");
    QTest::addColumn<int>("end");
    auto samples = [](std::vector<TReply> r, TReply sample) {
        for (int i = 0; i < 10; ++i)
            r.push_back(sample);
        return r;
    };
    TReply failed;
    failed.ok = false;
    TReply cut = running(2000);
    cut.length = 4;
    QTest::newRow("failed read at rest") << std::vector<TReply>{failed} << int(TMapParameterSearch::TEnd::ReadFailed);
    QTest::newRow("failed read sampling")
        << std::vector<TReply>{rest(), running(2000), failed} << int(TMapParameterSearch::TEnd::ReadFailed);
    // A short reply, then a full one that would count: the short one ends it.
    QTest::newRow("short reply") << std::vector<TReply>{rest(), running(2000), cut, running(2000)}
                                 << int(TMapParameterSearch::TEnd::ReadFailed);
    QTest::newRow("no signal") << samples({rest(102, 51)}, running(2000, 40, 51))
                               << int(TMapParameterSearch::TEnd::NoSignal);
    QTest::newRow("slope out of range") << samples({rest(102, 51)}, running(2000, 40, 50))
                                        << int(TMapParameterSearch::TEnd::OutOfRange);
    QTest::newRow("falling slope") << samples({rest(102, 51)}, running(2000, 40, 60))
                                   << int(TMapParameterSearch::TEnd::OutOfRange);
}

void TabPressioneTest::searchEndsWithoutWriting()
{
    QFETCH(std::vector<TReply>, replies);
    QFETCH(int, end);
    start(replies);
    run();
    QCOMPARE(int(search()->LastEnd()), end);
    QVERIFY(calibrationUntouched());
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_form->MessageText(336));
    QCOMPARE(m_dialogs.boxes[0].icon, qev::MsgIcon::Error);
}

// While it runs, the screen takes no input but the cancel; Escape cancels.
void TabPressioneTest::searchTakesNoOtherInput()
{
    start({rest(), running(2000)});
    step();
    click(m_form->ButtonSensori);
    QVERIFY(m_form->ActivePage() == page());
    click(page()->ComboMisuratorePressione);
    QVERIFY(!page()->ComboMisuratorePressione->DroppedDown());
    QTest::keyClick(page()->ButtonRicercaParametri, Qt::Key_Space);
    QVERIFY(search()->IsRunning());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_form.get(), Qt::Key_Escape);
    QVERIFY(!search()->IsRunning());
    QCOMPARE(search()->LastEnd(), TMapParameterSearch::TEnd::Cancelled);
    QVERIFY(m_form->isVisible());  // Escape did not close the screen
    QVERIFY(m_dialogs.boxes.isEmpty());
    QVERIFY(calibrationUntouched());
    QVERIFY(m_form->TimerDati->isActive());
    QVERIFY(!m_dialogs.busy());
    // The screen takes input again.
    click(m_form->ButtonSensori);
    QVERIFY(m_form->ActivePage() == m_form->TabSensore);
}

void TabPressioneTest::searchCancelledFromTheButton()
{
    start({rest(), running(2000), running(2000)});
    step(2);
    qevtest::saveGrab(m_form.get(), QStringLiteral("pressione_search.png"));
    click(page()->ButtonAnnullaRicerca);
    QCOMPARE(search()->LastEnd(), TMapParameterSearch::TEnd::Cancelled);
    run(0);
    QVERIFY(m_dialogs.boxes.isEmpty());
    QVERIFY(calibrationUntouched());
}

void TabPressioneTest::searchGivesUpAfterTwoMinutes()
{
    // The engine never stops; then it never holds the window.
    for (const bool sampling : {false, true}) {
        std::vector<TReply> replies;
        if (sampling)
            replies.push_back(rest());
        for (int i = 0; i < 2000; ++i)
            replies.push_back(sampling ? running(2500) : running(800));
        m_dialogs.boxes.clear();
        start(replies);
        if (sampling)
            step();
        for (int i = 0; i < 1199; ++i) {
            m_clock.advance(TMapParameterSearch::StepMs);
            step();
        }
        QVERIFY(search()->IsRunning());
        m_clock.advance(TMapParameterSearch::StepMs + 1);
        run(1);
        QCOMPARE(search()->LastEnd(), TMapParameterSearch::TEnd::TimedOut);
        QCOMPARE(m_dialogs.boxes.size(), 1);
        QCOMPARE(m_dialogs.boxes[0].text, m_form->MessageText(336));
        QVERIFY(calibrationUntouched());
    }
}

// The screen hidden while the search runs: the search's end leaves the live
// refresh off.
void TabPressioneTest::searchEndingOffScreenLeavesTheLiveTimerOff()
{
    TReply failed;
    failed.ok = false;
    start({rest(), failed});
    m_form->hide();
    step(2);
    QVERIFY(!search()->IsRunning());
    QCOMPARE(search()->LastEnd(), TMapParameterSearch::TEnd::ReadFailed);
    QVERIFY(!m_form->TimerDati->isActive());
}

QTEST_MAIN(TabPressioneTest)
#include "tabpressione_qtest.moc"
