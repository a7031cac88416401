// The BENZINA page against the simulated ECU, driven with the mouse and keys:
// the idle and high-rpm choices shown from the image and written by a click,
// the sub-version that forces gas, the advanced injection sequence and its
// failures, the petrol times, the sequence acquisition of the CAMBIO page,
// the return-to-petrol fault list; showing the page writes nothing.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "EcuLink.h"
#include "FormConfigFixture.h"
#include "Grab.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "QevCheckBox.h"
#include "QevDrawGrid.h"
#include "QevPacketData.h"
#include "RetropassaggioMil.h"
#include "TabBenzina.h"
#include "TabCambio.h"
#include "Translator.h"
#include "WriteRow.h"
#include "iodata.h"

using namespace qevtest;

class TabBenzinaTest : public QObject, protected PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup();
    void showingThePageWritesNothing();
    void radiosFromTheImage();
    void highRpmChoiceWritesItsSettings();
    void oldSubVersionForcesGas();
    void petrolTimeKeepsHundredths();
    void advancedSequenceOn();
    void advancedSequenceFailures();
    void sequenceGridTexts();
    void acquisitionStartPayload();
    void acquisitionResults();
    void acquisitionRefusedOrOffline();
    void stoppingAnAcquisition_data();
    void stoppingAnAcquisition();
    void faultCodesTypedChecked();
    void faultCodesRemovedAndPacked();
    void faultCodesFullListAndGaps();

private:
    TTabBenzina *page() const { return m_form->TabBenzina; }
    TTabCambio *cambio() const { return m_form->TabCambio; }
    // The live tick with a live status byte (packet 1 byte 11) and engine mode.
    void live(const char *status, const char *engine = "idle");
    // The acquisition from the CAMBIO page's button up to a running one, the
    // rpm typed and taken with Enter (empty: the edit emptied).
    void startAcquisition(const QString &rpm);
    // Opens the fault list from the page; `drive` runs while it is open.
    void withFaultList(const std::function<void(TFormRetropassaggioMil *)> &drive);
    void typeCode(TFormRetropassaggioMil *d, const QString &code);
};

void TabBenzinaTest::init()
{
    QVERIFY2(openScreen(), qPrintable(m_ecu.errorString()));
    m_dm->SetRawValue(21, 0, 2);  // a sub-version that offers every choice
    openPage(m_form->ButtonBenzina);
    QVERIFY(m_form->ActivePage() == page());
}

void TabBenzinaTest::cleanup() { closeScreen(); }

void TabBenzinaTest::live(const char *status, const char *engine)
{
    QVERIFY(m_ecu.setSwitch("engine", engine));
    QVERIFY(m_ecu.setSwitch("packet_byte", QStringLiteral("1:11:%1").arg(QLatin1String(status))));
    m_clock.advance(2000);
    tick();
}

void TabBenzinaTest::showingThePageWritesNothing()
{
    // Stored states that differ from what the boxes showed last.
    QVERIFY(m_dm->SetGeneralFlag2(24, true) && m_dm->SetGeneralFlag3(0, false));
    QVERIFY(m_dm->SetGeneralFlag(27, true) && m_dm->SetGeneralFlag2(9, true));
    m_dm->ClearModified();
    const int busy = m_dialogs.busyCount;
    openPage(m_form->ButtonSensori);
    openPage(m_form->ButtonBenzina);
    QVERIFY(page()->CheckRetropassaggioBenzinaMilOn->isChecked());
    QVERIFY(!page()->CheckRetropassaggioSelettivoBenzinaMilOn->isEnabled());
    QVERIFY(page()->CheckModificaSequenza->isChecked());
    QVERIFY(page()->GridSequenza->isVisible());
    QVERIFY(!m_dm->IsModified());
    QCOMPARE(m_dialogs.busyCount, busy);
    QVERIFY(m_dialogs.boxes.isEmpty());
    QVERIFY(m_dm->GetGeneralFlag2(24));
    qevtest::saveGrab(m_form.get(), QStringLiteral("benzina_advanced.png"));
}

void TabBenzinaTest::radiosFromTheImage()
{
    const struct {
        int idleRpm;
        bool flag21;
        const char *idle;
        int lowerRpm;
        double petrolMs;
        bool flag20;
        const char *high;
    } cases[] = {
        {0, false, "RadioGas", 8500, 30, false, "RadioGasAltiGiri"},
        {1100, false, "RadioRientro", 8499, 30, false, "RadioBenzinaAltiGiri"},
        {0, true, "RadioRientro", 8500, 29.5, false, "RadioGasAltiGiri"},  // 29.5 counts as 30
        {1100, true, "RadioBenzina", 8500, 29.4, false, "RadioBenzinaAltiGiri"},
        {1100, true, "RadioBenzina", 8500, 30, true, "RadioContributoAltiGiri"},
    };
    for (const auto &c : cases) {
        QVERIFY(m_dm->SetParamElement(161, 0, c.idleRpm) && m_dm->SetGeneralFlag(21, c.flag21));
        QVERIFY(m_dm->SetParamElement(161, 1, c.lowerRpm) && m_dm->SetParamElement(160, 3, c.petrolMs));
        QVERIFY(m_dm->SetGeneralFlag(20, c.flag20));
        m_dm->ClearModified();
        openPage(m_form->ButtonBenzina);
        auto *idle = page()->findChild<QRadioButton *>(QLatin1String(c.idle));
        auto *high = page()->findChild<QRadioButton *>(QLatin1String(c.high));
        QVERIFY(idle && high);
        QVERIFY2(idle->isChecked(), c.idle);
        QVERIFY2(high->isChecked(), c.high);
        QCOMPARE(page()->EditGiriMinimoPerBenzina->isVisible(), c.idleRpm != 0 || c.flag21);
        QVERIFY(!m_dm->IsModified());
    }
}

void TabBenzinaTest::highRpmChoiceWritesItsSettings()
{
    const struct {
        QRadioButton *TTabBenzina::*radio;
        bool flag20;
        int lowerRpm;
        double contributionMs, petrolMs;
    } cases[] = {{&TTabBenzina::RadioBenzinaAltiGiri, false, 4500, 0, 15},
                 {&TTabBenzina::RadioContributoAltiGiri, true, 4500, 2.0, 15},
                 {&TTabBenzina::RadioGasAltiGiri, false, 8500, 0, 30},
                 {&TTabBenzina::RadioBenzinaAltiGiri, false, 4500, 0, 15}};
    for (const auto &c : cases) {
        click(page()->*c.radio);
        QCOMPARE(m_dm->GetGeneralFlag(20), c.flag20);
        QCOMPARE(m_dm->GetParamElement(161, 1), double(c.lowerRpm));
        // Times are stored in ECU ticks: within the edits' hundredth.
        QVERIFY(std::abs(m_dm->GetParamElement(160, 1) - c.contributionMs) < 0.005);
        QVERIFY(std::abs(m_dm->GetParamElement(160, 3) - c.petrolMs) < 0.005);
        QCOMPARE(m_dm->GetParamValue(100), 9000.0);
        const bool gas = c.radio == &TTabBenzina::RadioGasAltiGiri;
        QCOMPARE(page()->EditGiriPerBenzina->isVisible(), !gas);
        if (!gas) {
            QCOMPARE(page()->EditGiriPerBenzina->text(), QString::number(c.lowerRpm));
            QCOMPARE(page()->EditTempoBenzina3->text(), QString::number(c.petrolMs));
        }
        QCOMPARE(page()->EditTempoBenzina1->isVisible(), c.radio == &TTabBenzina::RadioContributoAltiGiri);
    }
    // Reopened: shown as chosen.
    QVERIFY(m_form->close());
    m_form->show();
    openPage(m_form->ButtonBenzina);
    QVERIFY(page()->RadioBenzinaAltiGiri->isChecked());
    QCOMPARE(page()->EditGiriPerBenzina->text(), QStringLiteral("4500"));
    qevtest::saveGrab(m_form.get(), QStringLiteral("benzina_high_rpm_petrol.png"));
}

void TabBenzinaTest::oldSubVersionForcesGas()
{
    QVERIFY(m_dm->SetParamElement(161, 0, 1100) && m_dm->SetGeneralFlag(21, true));
    QVERIFY(m_dm->SetGeneralFlag(20, true));
    m_dm->SetRawValue(21, 0, 1);
    openPage(m_form->ButtonBenzina);
    QVERIFY(page()->RadioGas->isChecked() && !page()->RadioGas->isEnabled());
    QVERIFY(page()->RadioGasAltiGiri->isChecked() && !page()->RadioGasAltiGiri->isEnabled());
    QVERIFY(!m_dm->GetGeneralFlag(21));
    QCOMPARE(m_dm->GetParamElement(161, 0), 0.0);
    QVERIFY(!m_dm->GetGeneralFlag(20));
    QCOMPARE(m_dm->GetParamElement(161, 1), 8500.0);
}

void TabBenzinaTest::petrolTimeKeepsHundredths()
{
    click(page()->RadioContributoAltiGiri);
    typeInto(page()->EditTempoBenzina1, QStringLiteral("2.5"));
    const double stored = m_dm->GetParamElement(160, 1);
    QVERIFY(std::abs(stored - 2.5) < 0.005);
    QCOMPARE(page()->EditTempoBenzina1->text(), QStringLiteral("2.5"));
    // Enter again keeps the value (an integer shown would write 2).
    page()->EditTempoBenzina1->setFocus();
    QTest::keyClick(page()->EditTempoBenzina1, Qt::Key_Return);
    QVERIFY(std::abs(m_dm->GetParamElement(160, 1) - 2.5) < 0.005);
}

void TabBenzinaTest::advancedSequenceOn()
{
    live("0x80");  // on petrol, tank reading valid, at idle
    QVERIFY(m_ecu.poke(172, 0, 77));
    const double image172 = m_dm->GetParamValue(172);
    click(page()->CheckModificaSequenza);
    QVERIFY(page()->CheckModificaSequenza->isChecked());
    QVERIFY(m_dm->GetGeneralFlag(27));
    QCOMPARE(m_ecu.peek(172), 0);                    // through the link
    QCOMPARE(m_dm->GetParamValue(172), image172);    // not the image
    QVERIFY(page()->RadioGas->isChecked() && page()->RadioGasAltiGiri->isChecked());
    QVERIFY(!m_dm->GetGeneralFlag2(9));
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_form->MessageText(593));
    QVERIFY(page()->GridSequenza->isVisible() && page()->ComboSequenza->isVisible());
    QVERIFY(!m_dialogs.busy());
}

void TabBenzinaTest::advancedSequenceFailures()
{
    const struct {
        const char *what;
        const char *status;
        const char *absent;
        bool online;
        QString text;
    } cases[] = {{"offline", "0x80", "", false, m_form->MessageText(590)},
                 {"on gas", "0x90", "", true, m_form->MessageText(591)},
                 {"no valid reading", "0x00", "", true, m_form->MessageText(591)},
                 {"sequence not in this ECU", "0x80", "14", true, m_form->MessageText(592) + QStringLiteral(" -2")}};
    for (const auto &c : cases) {
        live(c.status);
        QVERIFY(m_ecu.setSwitch("absent", c.absent));
        if (!c.online)
            m_dm->DisconnectByUser();
        m_dialogs.boxes.clear();
        click(page()->CheckModificaSequenza);
        QVERIFY2(!page()->CheckModificaSequenza->isChecked(), c.what);
        QVERIFY2(!m_dm->GetGeneralFlag(27), c.what);
        QCOMPARE(m_dialogs.boxes.size(), 1);
        QCOMPARE(m_dialogs.boxes[0].text, c.text);
        QVERIFY(!m_dialogs.busy());
        m_dm->QevConnection()->Link()->Connect();
        qevtest::connectedAsByTheConnect(*m_dm);
    }
}

void TabBenzinaTest::sequenceGridTexts()
{
    QCOMPARE(TTabBenzina::FormatCylinderMask(3), QStringLiteral("A+B"));
    QCOMPARE(TTabBenzina::FormatCylinderMask(0x81), QStringLiteral("A+H"));
    QCOMPARE(TTabBenzina::FormatCylinderMask(0), QString());
    // The list offers the mask of each used petrol slot.
    for (int s = 0; s < 8; ++s)
        QVERIFY(m_dm->SetInjectionSequence(0, s, s < 4 ? s : 182));
    QVERIFY(m_dm->SetInjectionSequence(1, 0, 3) && m_dm->SetInjectionSequence(1, 1, 0));
    page()->FillSequenceCombo();
    QCOMPARE(page()->ComboSequenza->count(), 4);
    QCOMPARE(page()->ComboSequenza->itemText(0), QStringLiteral("A+B"));
    QCOMPARE(page()->ComboSequenza->itemData(0).toInt(), 3);
    QCOMPARE(page()->ComboSequenza->itemText(1), QString());
}

void TabBenzinaTest::acquisitionStartPayload()
{
    const struct {
        const char *typed;
        int rpm;
    } cases[] = {{"", 1000}, {"abc", 1000}, {"1500", 1500}, {"200", 500}, {"9000", 3000}, {" 2000 ", 2000}};
    for (const auto &c : cases)
        QCOMPARE(TFormConfig::SequenceAcquisitionRpm(QLatin1String(c.typed)), c.rpm);
    // What goes to the ECU: the start, the typed rpm low byte first, two zeros.
    closeScreen();
    QVERIFY2(openScreen(nullptr, true), qPrintable(m_ecu.errorString()));
    live("0x00");
    startAcquisition(QStringLiteral("1500"));
    QVERIFY(m_form->SequenceAcquisitionActive);
    const auto &sent = m_link->sentCommands;
    const auto start = std::find(sent.begin(), sent.end(), 39);
    QVERIFY(start != sent.end());
    QCOMPARE(m_link->sentData[size_t(start - sent.begin())], (std::vector<uint8_t>{0x00, 0xDC, 0x05, 0x00, 0x00}));
}

void TabBenzinaTest::startAcquisition(const QString &rpm)
{
    m_form->PageTabClick(TConfigPage::Cambio);
    cambio()->PanelSequenceAcquisition->show();
    if (!cambio()->CheckInjAcquisition->isChecked())
        click(cambio()->CheckInjAcquisition);
    QVERIFY(cambio()->ButtonSequenceAcquisition->isEnabled());
    QVERIFY(m_dm->GetGeneralFlag2(25));
    click(cambio()->ButtonSequenceAcquisition);
    QVERIFY(cambio()->EditRpmTachimetro->isVisible());
    QCOMPARE(cambio()->ButtonSequenceAcquisition->property("Tag").toInt(), 1);
    cambio()->EditRpmTachimetro->selectAll();
    QTest::keyClicks(cambio()->EditRpmTachimetro, rpm);
    if (rpm.isEmpty())
        cambio()->EditRpmTachimetro->clear();
    else
        QTest::keyClick(cambio()->EditRpmTachimetro, Qt::Key_Return);  // the edit takes the typed value
    click(cambio()->ButtonSequenceAcquisition);
}

void TabBenzinaTest::acquisitionResults()
{
    live("0x00");
    const struct {
        const char *result;
        int text;
        qev::MsgIcon icon;
    } cases[] = {{"0x50", 1012, qev::MsgIcon::Information},
                 {"0x44", 1013, qev::MsgIcon::Error},
                 {"0x4C", 1013, qev::MsgIcon::Error},
                 {"0x48", 1014, qev::MsgIcon::Error},
                 {"0x40", 1015, qev::MsgIcon::Error}};
    for (const auto &c : cases) {
        QVERIFY(m_ecu.setSwitch("sequence_result", c.result));
        m_dialogs.boxes.clear();
        startAcquisition(QString());
        QVERIFY(m_form->SequenceAcquisitionActive);
        QVERIFY(m_dialogs.busy());
        QVERIFY(cambio()->LabelStatoAcquisizioneSequenzaIniezione->isVisible());
        tick();  // not finished yet
        QVERIFY(m_form->SequenceAcquisitionActive);
        m_clock.advance(3000);
        tick();
        QVERIFY(!m_form->SequenceAcquisitionActive);
        QCOMPARE(m_dialogs.boxes.size(), 1);
        QCOMPARE(m_dialogs.boxes[0].text, m_form->MessageText(c.text));
        QCOMPARE(m_dialogs.boxes[0].icon, c.icon);
        QVERIFY(!m_dialogs.busy());
        QCOMPARE(cambio()->ButtonSequenceAcquisition->property("Tag").toInt(), 0);
        QVERIFY(!cambio()->LabelStatoAcquisizioneSequenzaIniezione->isVisible());
    }
}

void TabBenzinaTest::acquisitionRefusedOrOffline()
{
    // The ECU refuses a start with the engine stopped.
    live("0x00", "off");
    startAcquisition(QStringLiteral("1200"));
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_form->MessageText(1011));
    QVERIFY(!m_form->SequenceAcquisitionActive);
    QCOMPARE(cambio()->ButtonSequenceAcquisition->property("Tag").toInt(), 0);
    // Offline between the rpm entry and the start.
    live("0x00", "idle");
    m_dialogs.boxes.clear();
    click(cambio()->ButtonSequenceAcquisition);
    QVERIFY(cambio()->EditRpmTachimetro->isVisible());
    m_dm->QevConnection()->Link()->Disconnect();
    click(cambio()->ButtonSequenceAcquisition);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_form->MessageText(1010));
    QVERIFY(!m_form->SequenceAcquisitionActive);
    QVERIFY(!m_dialogs.busy());
    m_dm->QevConnection()->Link()->Connect();
}

// A running acquisition stopped by its button or by closing the screen: the
// stop goes to the ECU; taken, the acquisition ends quietly; refused, it is
// told once, and the button leaves the acquisition running and shown so
// (its end told when the ECU finishes). Kept running by the ECU
// (`sequence_ms=-1`), the screen polls it on every tick for as long as the
// installer waits, and the button is the only way out.
void TabBenzinaTest::stoppingAnAcquisition_data()
{
    QTest::addColumn<bool>("closing");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("kept");
    QTest::newRow("by the button") << false << false << false;
    QTest::newRow("by the button, the stop refused") << false << true << false;
    QTest::newRow("by closing the screen") << true << false << false;
    QTest::newRow("by closing the screen, the stop refused") << true << true << false;
    QTest::newRow("kept running, by the button") << false << false << true;
    QTest::newRow("kept running, by the button, the stop refused") << false << true << true;
}

void TabBenzinaTest::stoppingAnAcquisition()
{
    QFETCH(bool, closing);
    QFETCH(bool, refused);
    QFETCH(bool, kept);
    // The screen over the forwarding link, which records what each command answered.
    closeScreen();
    QVERIFY2(openScreen(nullptr, true), qPrintable(m_ecu.errorString()));
    live("0x00");
    QVERIFY(m_ecu.setSwitch("sequence_result", "0x50"));
    QVERIFY(m_ecu.setSwitch("sequence_ms", kept ? "-1" : "3000"));
    startAcquisition(QStringLiteral("1500"));
    QVERIFY(m_form->SequenceAcquisitionActive);
    QCOMPARE(cambio()->ButtonSequenceAcquisition->property("Tag").toInt(), 2);
    m_dialogs.boxes.clear();
    // Polled on every tick, long past the time an acquisition takes.
    const auto polls = [this] { return std::count(m_link->sentCommands.begin(), m_link->sentCommands.end(), 39); };
    if (kept) {
        const auto before = polls();
        for (int i = 0; i < 20; ++i) {
            m_clock.advance(1000);
            tick();
        }
        QCOMPARE(polls(), before + 20);
        QVERIFY(m_form->SequenceAcquisitionActive);
        QVERIFY(m_dialogs.boxes.isEmpty());
        QCOMPARE(cambio()->ButtonSequenceAcquisition->property("Tag").toInt(), 2);
    }
    if (refused)
        QVERIFY(m_ecu.setSwitch("refuse_command", "39:2"));
    if (closing) {
        QVERIFY(m_form->close());
    } else {
        QVERIFY(cambio()->ButtonSequenceAcquisition->isEnabled());
        click(cambio()->ButtonSequenceAcquisition);  // running: the button stops it
    }
    QCoreApplication::processEvents();  // what the event loop still has to tell
    QVERIFY(m_ecu.setSwitch("refuse_command", ""));
    // The stop went to the ECU, taken or refused as the row says.
    QCOMPARE(m_link->sentCommands.back(), 39);
    QCOMPARE(m_link->sentData.back(), (std::vector<uint8_t>{2, 0}));
    QCOMPARE(bool(m_link->commandTaken.back()), !refused);
    QVERIFY(m_ecu.link()->IsConnected());
    if (refused) {
        QCOMPARE(m_dialogs.boxes.size(), 1);
        QCOMPARE(m_dialogs.boxes[0].text, WriteRefusedText(*m_dm));
    } else {
        QCOMPARE(m_dialogs.boxes.size(), 0);
    }
    if (closing || !refused) {
        QVERIFY(!m_form->SequenceAcquisitionActive);
        QVERIFY(!m_dialogs.busy());
        QCOMPARE(cambio()->ButtonSequenceAcquisition->property("Tag").toInt(), 0);
        // Past its time, a poll finds the acquisition finished only when
        // the ECU went on with it.
        m_clock.advance(5000);
        uint8_t poll[2] = {1, 0};
        int32_t length = 1;
        QVERIFY(m_dm->QevConnection()->Link()->SendCommand(39, poll, &length, 2, 2));
        QCOMPARE(int(poll[0]), refused ? 0x50 : 0);
        return;
    }
    // The button: the acquisition runs on, shown so, the box checked as
    // the ECU's flag, the button still its stop.
    QVERIFY(m_form->SequenceAcquisitionActive);
    QVERIFY(cambio()->CheckInjAcquisition->isChecked());
    QVERIFY(m_dm->GetGeneralFlag2(25));
    QVERIFY(cambio()->ButtonSequenceAcquisition->isEnabled());
    QCOMPARE(cambio()->ButtonSequenceAcquisition->property("Tag").toInt(), 2);
    // (the label is the acquisition's own; its panel follows the ECU model)
    QVERIFY(!cambio()->LabelStatoAcquisizioneSequenzaIniezione->isHidden());
    QVERIFY(m_dialogs.busy());
    if (!kept) {
        // Its end is shown when the ECU finishes.
        m_clock.advance(3000);
        tick();
        QVERIFY(!m_form->SequenceAcquisitionActive);
        QCOMPARE(m_dialogs.boxes.size(), 2);
        QCOMPARE(m_dialogs.boxes[1].text, m_form->MessageText(1012));
        return;
    }
    // Kept running, it is still polled; the button's next stop, taken, ends
    // it quietly, and the ECU has stopped.
    const auto before = polls();
    m_clock.advance(10000);
    tick();
    QCOMPARE(polls(), before + 1);
    QVERIFY(m_form->SequenceAcquisitionActive);
    click(cambio()->ButtonSequenceAcquisition);
    QCoreApplication::processEvents();
    QCOMPARE(m_link->sentData.back(), (std::vector<uint8_t>{2, 0}));
    QVERIFY(bool(m_link->commandTaken.back()));
    QVERIFY(!m_form->SequenceAcquisitionActive);
    QVERIFY(!m_dialogs.busy());
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(cambio()->ButtonSequenceAcquisition->property("Tag").toInt(), 0);
    // An acquisition the ECU still ran would answer finished at once now.
    QVERIFY(m_ecu.setSwitch("sequence_ms", "0"));
    uint8_t poll[2] = {1, 0};
    int32_t length = 1;
    QVERIFY(m_dm->QevConnection()->Link()->SendCommand(39, poll, &length, 2, 2));
    QCOMPARE(int(poll[0]), 0);
}

void TabBenzinaTest::withFaultList(const std::function<void(TFormRetropassaggioMil *)> &drive)
{
    QVERIFY(m_dm->SetGeneralFlag2(24, false) && m_dm->SetGeneralFlag3(0, true));
    openPage(m_form->ButtonBenzina);
    page()->PanelRetropassaggioMil->show();
    QVERIFY(page()->ButtonBafErrorsHandling->isVisible());
    bool ran = false;
    page()->ExecDialog = [&](QDialog *d) {
        auto *dialog = qobject_cast<TFormRetropassaggioMil *>(d);
        d->show();
        if (QTest::qWaitForWindowExposed(d))
            drive(dialog);
        ran = true;
        return d->result();
    };
    click(page()->ButtonBafErrorsHandling);
    QVERIFY(ran);
}

void TabBenzinaTest::typeCode(TFormRetropassaggioMil *d, const QString &code)
{
    click(d->ButtonAdd);
    QLineEdit *e = d->EditError[size_t(d->Count())];
    QVERIFY(e->isEnabled() && e->hasFocus());
    QTest::keyClicks(e, code);
    QTest::keyClick(e, Qt::Key_Return);
}

void TabBenzinaTest::faultCodesTypedChecked()
{
    for (int i = 0; i < 20; ++i)
        QVERIFY(m_dm->SetParamElement(246, i, 0));
    withFaultList([this](TFormRetropassaggioMil *d) {
        typeCode(d, QStringLiteral("p0420"));
        QCOMPARE(d->Count(), 1);
        QCOMPARE(d->EditError[0]->text(), QStringLiteral("P0420"));
        const struct {
            const char *code;
            int text;
        } refused[] = {{"P042", 997}, {"X0420", 998}, {"P0420", 999}, {"P04G0", 1000}, {"P0000", 1000}};
        for (const auto &r : refused) {
            m_dialogs.boxes.clear();
            QLineEdit *e = d->EditError[1];
            if (!e->isEnabled())
                click(d->ButtonAdd);
            QTest::keyClicks(e, QLatin1String(r.code));
            QTest::keyClick(e, Qt::Key_Return);
            QCOMPARE(m_dialogs.boxes.size(), 1);
            QCOMPARE(m_dialogs.boxes[0].text, m_dm->Translator()->GetString(r.text));
            QCOMPARE(d->Count(), 1);
            QVERIFY(e->isEnabled() && e->text().isEmpty());
        }
        // Typed and not confirmed: OK takes it as Enter would.
        QTest::keyClicks(d->EditError[1], QStringLiteral("P0171"));
        qevtest::saveGrab(d, QStringLiteral("fault_list.png"));
        click(d->ButtonOk);
    });
    QCOMPARE(m_ecu.peek(246, 0), 0x0420);
    QCOMPARE(m_ecu.peek(246, 1), 0x0171);
}

void TabBenzinaTest::faultCodesRemovedAndPacked()
{
    const int codes[] = {0x0420, 0x0171, 0x0300};
    for (int i = 0; i < 20; ++i)
        QVERIFY(m_dm->SetParamElement(246, i, i < 3 ? codes[i] : 0));
    withFaultList([this](TFormRetropassaggioMil *d) {
        QCOMPARE(d->Count(), 3);
        click(d->ButtonRemove[0]);
        QCOMPARE(d->Count(), 2);
        QCOMPARE(d->EditError[0]->text(), QStringLiteral("P0171"));
        QVERIFY(!d->ButtonRemove[2]->isVisible());
        click(d->ButtonOk);
    });
    QCOMPARE(m_ecu.peek(246, 0), 0x0171);
    QCOMPARE(m_ecu.peek(246, 1), 0x0300);
    QCOMPARE(m_ecu.peek(246, 2), 0);
    // Cancel writes nothing.
    withFaultList([](TFormRetropassaggioMil *d) {
        click(d->ButtonRemove[0]);
        click(d->ButtonAnnulla);
    });
    QCOMPARE(m_ecu.peek(246, 0), 0x0171);
}

void TabBenzinaTest::faultCodesFullListAndGaps()
{
    for (int i = 0; i < 20; ++i)
        QVERIFY(m_dm->SetParamElement(246, i, 0x0100 + i));
    withFaultList([this](TFormRetropassaggioMil *d) {
        QCOMPARE(d->Count(), 20);
        QVERIFY(!d->ButtonAdd->isVisible());
        click(d->ButtonRemove[5]);
        QVERIFY(d->ButtonAdd->isVisible());
        QCOMPARE(d->ButtonAdd->property("Tag").toInt(), 19);
        typeCode(d, QStringLiteral("P0999"));
        QCOMPARE(d->Count(), 20);
        click(d->ButtonOk);
    });
    QCOMPARE(m_ecu.peek(246, 5), 0x0106);
    QCOMPARE(m_ecu.peek(246, 19), 0x0999);
    // A list with gaps is shown packed and written back packed.
    for (int i = 0; i < 20; ++i)
        QVERIFY(m_dm->SetParamElement(246, i, i == 1 ? 0x0420 : i == 4 ? 0x0171 : 0));
    withFaultList([](TFormRetropassaggioMil *d) {
        QCOMPARE(d->Count(), 2);
        QCOMPARE(d->CountAtOpen(), 5);
        QCOMPARE(d->EditError[0]->text(), QStringLiteral("P0420"));
        click(d->ButtonOk);
    });
    QCOMPARE(m_ecu.peek(246, 0), 0x0420);
    QCOMPARE(m_ecu.peek(246, 1), 0x0171);
    QCOMPARE(m_ecu.peek(246, 4), 0);
}

QTEST_MAIN(TabBenzinaTest)
#include "tabbenzina_qtest.moc"
