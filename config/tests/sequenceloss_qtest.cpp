// The advanced injection sequence of BENZINA cut by a loss of the link: the
// sequence's own message tells the loss, once, with the screen's live tick
// running while it is up, and the back-off the lost link kept from the ECU
// is written once the link is back.
#include <QCheckBox>
#include <QMessageBox>
#include <QScopeGuard>
#include <QtTest>

#include "ProgramsConnect.h"
#include "WriteRoads.h"

using namespace qevtest;

class SequenceLossTest : public QObject, protected qevtest::WriteRoadsFixture {
    Q_OBJECT
private slots:
    void initTestCase() { prepare(); }
    void init() { initRow(); }
    void cleanup() { cleanupRow(); }
    void sequenceCutByALossIsToldOnceAndBackedOffOnceTheLinkIsBack_data();
    void sequenceCutByALossIsToldOnceAndBackedOffOnceTheLinkIsBack();
};

// The advanced injection sequence on a CNG car at idle, its acquisition or
// its advance cut by a loss of the link that lasts 3000 ms: the sequence's
// own message is the one tell of the loss (the back-off meets it too, and
// the screen's live tick, which shows the lost link, runs while the message
// is up); the back-off (flag 27 off) the lost link kept from the ECU is
// written once the link is back.
void SequenceLossTest::sequenceCutByALossIsToldOnceAndBackedOffOnceTheLinkIsBack_data()
{
    QTest::addColumn<QString>("lostAt");
    QTest::addColumn<int>("ownText");  // the sequence's own message
    QTest::addColumn<bool>("coded");   // with the acquisition's result code
    // The default sequence takes 16 matrix writes, the acquisition's result 8, the advance 8.
    QTest::newRow("the acquisition cut") << "WriteMatrixValue:18" << 592 << true;
    QTest::newRow("the advance cut") << "WriteMatrixValue:26" << 589 << false;
}

void SequenceLossTest::sequenceCutByALossIsToldOnceAndBackedOffOnceTheLinkIsBack()
{
    QFETCH(QString, lostAt);
    QFETCH(int, ownText);
    QFETCH(bool, coded);
    QVERIFY2(openDataModule(nullptr, true), qPrintable(m_ecu.errorString()));
    m_dm->LoadMessageTexts();
    for (const char *sw : {"fuel=cng", "engine=idle", "packet_byte=1:11:0x80"}) {
        const QByteArray kv(sw);
        QVERIFY2(m_ecu.setSwitch(kv.left(kv.indexOf('=')).constData(), QString::fromLatin1(kv.mid(kv.indexOf('=') + 1))),
                 qPrintable(m_ecu.errorString()));
    }
    QVERIFY(readConfiguration(*m_dm));
    openForm();
    m_form->TranslateForm();
    QVERIFY(showForm());
    QVERIFY(activateForm());
    m_dm->SetTimerRefreshEnabled(false);
    TTabBenzina *benzina = m_form->TabBenzina;
    QVERIFY(m_dm->SetGeneralFlag(27, false));
    m_clock.advance(2000);
    tick();  // the live values of an idling engine on petrol
    openPageByButton(m_form->ButtonBenzina);
    QVERIFY(!benzina->CheckModificaSequenza->isChecked());

    m_boxes.texts.clear();
    QVERIFY(m_ecu.setSwitch("link_down_ms", "3000"));
    QVERIFY(m_ecu.setSwitch("lose_link_at", lostAt));
    const QString own = coded ? m_form->MessageText(ownText) + QStringLiteral(" -1") : m_form->MessageText(ownText);
    QVERIFY(!m_form->MessageText(ownText).isEmpty());
    // The screen's real live tick runs on its timer from the click on; the
    // sequence's message is answered once two whole ticks ran under it.
    int ticksUnderOwn = 0;
    const QMetaObject::Connection counting = connect(m_form->TimerDati, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->text() == own)
            ++ticksUnderOwn;
    });
    m_boxes.answerWhen = [&](const QString &text) { return text != own || ticksUnderOwn >= 2; };
    const auto restore = qScopeGuard([&] {
        m_boxes.answerWhen = nullptr;
        disconnect(counting);
    });
    const int from = m_link->calls.size();
    m_form->TimerDati->start();
    clickBox(benzina->CheckModificaSequenza);
    m_form->TimerDati->stop();
    QCoreApplication::processEvents();  // what the event loop still has to tell
    QVERIFY(m_ecu.setSwitch("lose_link_at", ""));
    QVERIFY2(ticksUnderOwn >= 2, "the screen's live tick did not run while the sequence's message was up");
    QVERIFY2(m_boxes.failures.isEmpty(), qPrintable(m_boxes.failures.join(QLatin1String("; "))));
    const QStringList calls = m_link->calls.mid(from);
    const auto matrixWrites = std::count_if(calls.cbegin(), calls.cend(), [](const QString &c) {
        return qevtest::parseRecordedCall(c).op == QLatin1String("WriteMatrixValue");
    });
    QCOMPARE(int(matrixWrites), lostAt.section(QLatin1Char(':'), 1).toInt());  // the road met its loss there
    QVERIFY(m_dm->LinkLost());
    // The sequence's own message tells the write it lost, and so the loss:
    // neither the screen's tick under it nor the back-off after it tells it
    // again.
    const QStringList told{own};
    QCOMPARE(m_boxes.texts, told);
    // The box shows the setting the road leaves: off.
    QVERIFY(!benzina->CheckModificaSequenza->isChecked());
    QVERIFY(m_dm->GeneralFlagOwed(27));

    // The ECU back: the cut write may have reached it, so the main window's
    // connect reads it; then the ECU takes the back-off it is owed; nothing
    // more is told.
    m_clock.advance(3000);
    tick();
    QVERIFY(m_dm->LinkLost());
    QVERIFY(qevtest::readEcuAsTheProgramsConnect(*m_dm));
    QVERIFY2(m_ecu.link()->IsConnected(), "the link did not come back");
    QCoreApplication::processEvents();
    QVERIFY(!m_dm->LinkLost());
    QVERIFY(!m_dm->GeneralFlagOwed(27));
    QCOMPARE(ecuRaw(3, 2), imageRaw(3, 2));
    QVERIFY(!m_dm->GetGeneralFlag(27));
    QVERIFY(!benzina->CheckModificaSequenza->isChecked());
    QCOMPARE(m_boxes.texts, told);
}

QTEST_MAIN(SequenceLossTest)
#include "sequenceloss_qtest.moc"
