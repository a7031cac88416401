// The notices that tell an installer a setting was made (an engine option on,
// the valves in advance, split fuel) against the simulated ECU, the box
// clicked with the mouse: shown when the ECU took the setting; when it
// refused it, the refusal is told instead and the box shows what the ECU
// holds.
#include <QAbstractButton>
#include <QtTest>

#include "ButtonImage.h"
#include "ConfigS.h"
#include "FormConfigFixture.h"
#include "WriteRow.h"

using namespace qevtest;

class RefusedNoticesTest : public QObject, protected PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup() { closeScreen(); }
    void noticeOnlyForATakenSetting_data();
    void noticeOnlyForATakenSetting();

private:
    TButtonImage *pageButton(const QString &name) const { return m_form->findChild<TButtonImage *>(name); }
};

// An ECU that offers every one of these settings: Start & Stop and the
// variable valve lift (capability bytes 7 and 6), split fuel (parameter 196).
void RefusedNoticesTest::init()
{
    QVERIFY2(openScreen(), qPrintable(m_ecu.errorString()));
    m_dm->SetCapabilityAvailable(true);
    QVERIFY(m_dm->SetRawValue(194, 6, m_dm->RawValue(194, 6) | 0x80));
    QVERIFY(m_dm->SetRawValue(194, 7, m_dm->RawValue(194, 7) | 0x40));
    m_dm->SetParamAvailable(196, true);
}

void RefusedNoticesTest::noticeOnlyForATakenSetting_data()
{
    QTest::addColumn<QString>("page");    // the page button
    QTest::addColumn<QString>("box");     // the check box ticked
    QTest::addColumn<int>("notice");      // the notice's text
    QTest::addColumn<bool>("refused");    // the ECU refuses every write
    const struct {
        const char *name, *page, *box;
        int notice;
    } roads[] = {{"Start & Stop", "ButtonCambio", "CheckStartAndStop", 715},
                 {"Alzata valvole variabile", "ButtonCambio", "CheckValvetronik", 715},
                 {"valves in advance", "ButtonSensori", "CheckElettrovalvole", 566},
                 {"split fuel", "ButtonBenzina", "CheckSplitFuel", 841}};
    for (const auto &r : roads) {
        QTest::addRow("%s, taken", r.name) << r.page << r.box << r.notice << false;
        QTest::addRow("%s, refused", r.name) << r.page << r.box << r.notice << true;
    }
}

void RefusedNoticesTest::noticeOnlyForATakenSetting()
{
    QFETCH(QString, page);
    QFETCH(QString, box);
    QFETCH(int, notice);
    QFETCH(bool, refused);
    TButtonImage *button = pageButton(page);
    QVERIFY(button);
    openPage(button);
    auto *check = m_form->findChild<QAbstractButton *>(box);
    QVERIFY(check);
    QVERIFY2(check->isVisible() && check->isEnabled(), qPrintable(box));
    if (check->isChecked())
        click(check, QPoint(6, check->height() / 2));  // cleared first: clearing tells nothing
    QVERIFY(!check->isChecked());
    m_dialogs.boxes.clear();
    if (refused) {
        QStringList codes;
        for (int code = 0; code <= 300; ++code)
            codes << QString::number(code);
        QVERIFY(m_ecu.setSwitch("refuse_write", codes.join(QLatin1Char(','))));
    }
    click(check, QPoint(6, check->height() / 2));
    QTest::qWait(0);
    QVERIFY(m_ecu.setSwitch("refuse_write", ""));
    m_form->TimerDati->stop();
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QVERIFY(!m_form->MessageText(notice).isEmpty());
    QCOMPARE(m_dialogs.boxes[0].text, refused ? WriteRefusedText(*m_dm) : m_form->MessageText(notice));
    QCOMPARE(m_dialogs.boxes[0].icon, refused ? qev::MsgIcon::Error : qev::MsgIcon::Information);
    QCOMPARE(check->isChecked(), !refused);
}

QTEST_MAIN(RefusedNoticesTest)
#include "refusednotices_qtest.moc"
