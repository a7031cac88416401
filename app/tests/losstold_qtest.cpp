// The cable pulled while the main window alone is shown, once or several
// times in a row: each loss is told once, in one box, whichever of the
// program's calls meets it first (the supervision's poll, or the live
// refresh, whose failed read tells nothing itself), and once the same ECU is
// back the next loss is told again.
#include <QtTest>

#include "MainWindowFixture.h"

using TState = TStreamDati::TLinkState;

class LossToldTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(m_fx.prepare().isEmpty(), "edition not ready"); }
    void cleanup() { m_fx.tearDown(); }
    void eachLossIsToldOnce_data();
    void eachLossIsToldOnce();

private:
    TStreamDati &dm() { return *m_fx.dm; }
    // The boxes so far, each the loss's error box; -1 when any other came.
    int lossBoxes()
    {
        for (const auto &b : m_fx.dialogs.boxes)
            if (b.text != dm().LinkLostText() || b.icon != qev::MsgIcon::Error)
                return -1;
        return int(m_fx.dialogs.boxes.size());
    }
    void tick()
    {
        m_fx.clock.advance(3000);
        dm().TimerIOTimer();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    qevtest::MainWindowFixture<> m_fx;
};

// Each pull: which call meets the loss ("poll": the supervision's read of
// the identification block; "refresh": the live packet's read), the cable
// back after 15 s.
void LossToldTest::eachLossIsToldOnce_data()
{
    QTest::addColumn<QString>("pulls");
    QTest::newRow("the poll meets it") << "poll";
    QTest::newRow("the live refresh meets it") << "refresh";
    QTest::newRow("two in a row, the poll meets each") << "poll,poll";
    QTest::newRow("two in a row, the live refresh meets each") << "refresh,refresh";
    QTest::newRow("the live refresh meets the first, the poll the second") << "refresh,poll";
}

void LossToldTest::eachLossIsToldOnce()
{
    QFETCH(QString, pulls);
    m_fx.build();
    QVERIFY(m_fx.built);
    dm().LoadMessageTexts();
    dm().SetTimerIOEnabled(true);  // the supervision runs; its timer held, the row ticks it
    dm().ClearModified();
    m_fx.main->ActionConnetti->trigger();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(dm().LinkState(), TState::Connected);
    m_fx.dialogs.boxes.clear();
    tick();
    QCOMPARE(lossBoxes(), 0);

    int told = 0;
    for (const QString &metBy : pulls.split(QLatin1Char(','))) {
        QVERIFY(m_fx.ecu.setSwitch("link_down_ms", "15000"));
        if (metBy == QLatin1String("refresh")) {
            QVERIFY(m_fx.ecu.setSwitch("lose_link_at", "ReadPacket"));
            dm().TimerRefreshTimer();
            QVERIFY(m_fx.ecu.setSwitch("lose_link_at", ""));
            // The refresh met it first, and told nothing itself.
            QCOMPARE(dm().LinkState(), TState::Lost);
            QCOMPARE(lossBoxes(), told);
            tick();
        } else {
            QVERIFY(m_fx.ecu.setSwitch("lose_link_at", "ReadValue"));
            tick();
            QVERIFY(m_fx.ecu.setSwitch("lose_link_at", ""));
            QCOMPARE(dm().LinkState(), TState::Lost);  // the poll met it
        }
        ++told;
        QCOMPARE(lossBoxes(), told);
        // Ticks while the cable is out, then the same ECU back: taken back
        // with nothing more told.
        for (int i = 0; i < 8 && dm().LinkState() != TState::Connected; ++i)
            tick();
        QCOMPARE(dm().LinkState(), TState::Connected);
        tick();
        QCOMPARE(lossBoxes(), told);
    }
}

QTEST_MAIN(LossToldTest)
#include "losstold_qtest.moc"
