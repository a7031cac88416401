// Choices of the vehicle screen that other controls, a restart or a notice
// depend on, made with the mouse and keys while the simulated ECU refuses a
// write of theirs: the refusal is told once in a real message box, nothing
// that depends on the choice follows (no restart, no list greyed or shown for
// it, no stale references, no other setting switched off), and the controls
// show what the ECU holds. A row of two writes whose link goes away between
// them: told once as a link that does not answer, and the field shows what
// the ECU holds once it answers again. While the link is away, a gesture is
// always told, a tick's box only once.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "ProgramsConnect.h"
#include "ChooseItem.h"
#include "ConfigS.h"
#include "FormConfigFixture.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "RealMessageBoxes.h"
#include "TabBenzina.h"
#include "TabCambio.h"
#include "TabLambda.h"
#include "TabSensore.h"
#include "TabTemp.h"
#include "WriteRow.h"

using namespace qevtest;

class RefusedDependentsTest : public QObject, protected FormConfigFixture<TTestDataModule, RealMessageBoxes> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup() { closeScreen(); }
    void pressureSensorRefused_data();
    void pressureSensorRefused();
    void temperatureSensorRestartsOnlyWhenTaken_data();
    void temperatureSensorRestartsOnlyWhenTaken();
    void lambdaChoiceRefused_data();
    void lambdaChoiceRefused();
    void petrolRadioRefused_data();
    void petrolRadioRefused();
    void rpmDelayWithTheLinkLostBetweenItsBytes();
    void aGestureAfterTheRestartsBoxIsTold();
    void theStatusBarsBoxTellsAWriteWaitingToBeTold();

private:
    int restarts() const { return int(std::count(m_link->sentCommands.begin(), m_link->sentCommands.end(), 18)); }
    // `act` with the ECU refusing the writes of `codes`, then the work it
    // posted (the tell among it) and the live tick stopped.
    void refusing(const QString &codes, const std::function<void()> &act)
    {
        QVERIFY(m_ecu.setSwitch("refuse_write", codes));
        act();
        QVERIFY(m_ecu.setSwitch("refuse_write", ""));
        QTest::qWait(0);
        QCoreApplication::processEvents();
        m_form->TimerDati->stop();
    }
    // Told once, as a refusal, or nothing told.
    void verifyTold(bool refused)
    {
        QVERIFY2(m_dialogs.failures.isEmpty(), qPrintable(m_dialogs.failures.join(QStringLiteral("; "))));
        if (refused)
            QCOMPARE(m_dialogs.texts, QStringList{WriteRefusedText(*m_dm)});
        else
            QCOMPARE(m_dialogs.texts, QStringList{});
    }
    // The ECU's elements of parameter `id` are the image's.
    void verifyImageIsEcus(int id)
    {
        for (int i = 0; i < m_dm->ElementCount(id); ++i)
            QCOMPARE(m_dm->RawValue(id, i), m_ecu.peek(id, i));
    }
};

// The car read as the connect reads it, over the simulated ECU through a
// link that records the commands (the restart is command 18); the screen
// shown, the data module's own refresh off.
void RefusedDependentsTest::init()
{
    QVERIFY2(openDataModule(nullptr, true), qPrintable(m_ecu.errorString()));
    QVERIFY(readConfiguration(*m_dm));
    m_dm->ClearModified();
    openForm();
    m_form->TranslateForm();
    QVERIFY(showForm() && activateForm());
    m_dm->SetTimerRefreshEnabled(false);
    m_dialogs.texts.clear();
}

void RefusedDependentsTest::pressureSensorRefused_data()
{
    QTest::addColumn<QString>("stored");  // the sensor the ECU holds, chosen first
    QTest::addColumn<QString>("chosen");  // the sensor refused
    QTest::newRow("the differential sensor refused") << "PX744"
                                                     << "PX761";
    QTest::newRow("the differential sensor kept") << "PX761"
                                                  << "PX744";
}

// SENSORI, "Sensore pressione": the MAP sensor's list is greyed for the
// differential sensor the ECU holds, not for the one it refused.
void RefusedDependentsTest::pressureSensorRefused()
{
    QFETCH(QString, stored);
    QFETCH(QString, chosen);
    openPage(m_form->ButtonSensori);
    TTabSensore *p = m_form->TabSensore;
    choose(p->ComboSensorePressione, stored);
    QCOMPARE(p->ComboSensoreMap->isEnabled(), stored != QLatin1String("PX761"));
    m_dialogs.texts.clear();
    const int before = restarts();
    const int offset = m_ecu.peek(120, 4), slope = m_ecu.peek(120, 5);
    refusing(QStringLiteral("120"),
             [&] { chooseItem(p->ComboSensorePressione, p->ComboSensorePressione->findText(chosen)); });
    verifyTold(true);
    QCOMPARE(restarts(), before);
    QCOMPARE(m_ecu.peek(120, 4), offset);
    QCOMPARE(m_ecu.peek(120, 5), slope);
    verifyImageIsEcus(120);
    QCOMPARE(p->ComboSensorePressione->currentText(), stored);
    QCOMPARE(p->ComboSensoreMap->isEnabled(), stored != QLatin1String("PX761"));
    QCOMPARE(p->ComboSensoreMap->currentIndex(), 0);
}

void RefusedDependentsTest::temperatureSensorRestartsOnlyWhenTaken_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("refused");  // empty: every write taken
    // The temperatures re-expressed after the change begin with the
    // changeover temperature: 117 on the gas curve, 15 on the reducer's.
    const struct {
        const char *name, *control, *refused;
    } roads[] = {{"TEMPERATURA, gas temperature box", "CheckTempGas", "117"},
                 {"SENSORI, gas NTC", "ComboTempRiduttore", "117"},
                 {"SENSORI, engine NTC", "ComboTempMotore", "15"}};
    for (const auto &r : roads) {
        QTest::addRow("%s, taken", r.name) << r.control << "";
        QTest::addRow("%s, a temperature refused", r.name) << r.control << r.refused;
    }
}

// A change of a temperature curve's meaning restarts the ECU only once every
// temperature re-expressed after it was taken too.
void RefusedDependentsTest::temperatureSensorRestartsOnlyWhenTaken()
{
    QFETCH(QString, control);
    QFETCH(QString, refused);
    const bool box = control == QLatin1String("CheckTempGas");
    if (box) {
        QVERIFY(m_dm->SetGeneralFlag(9, false));
        m_form->PageTabClick(TConfigPage::Temp);
    } else {
        openPage(m_form->ButtonSensori);
    }
    m_form->TimerDati->stop();
    auto *w = m_form->ActivePage()->findChild<QWidget *>(control);
    QVERIFY2(w && w->isVisible() && w->isEnabled(), qPrintable(control));
    const int before = restarts();
    refusing(refused, [&] {
        if (box) {
            auto *check = static_cast<QAbstractButton *>(w);
            QVERIFY(!check->isChecked());
            click(check, QPoint(6, check->height() / 2));
        } else {
            auto *list = static_cast<TKeyComboBox *>(w);
            chooseItem(list, (std::max(list->currentIndex(), 0) + 1) % list->count());
        }
    });
    verifyTold(!refused.isEmpty());
    QCOMPARE(restarts(), before + (refused.isEmpty() ? 1 : 0));
    verifyImageIsEcus(15);
    verifyImageIsEcus(117);
    verifyImageIsEcus(134);
    if (box) {
        QCOMPARE(static_cast<QAbstractButton *>(w)->isChecked(), m_dm->GetGeneralFlag(9));
    } else {
        auto *list = static_cast<TKeyComboBox *>(w);
        const int type = control == QLatin1String("ComboTempRiduttore") ? m_dm->GetGasTempSensorType()
                                                                        : m_dm->GetReducerTempSensorType();
        QCOMPARE(list->currentData().toInt(), type);
    }
}

void RefusedDependentsTest::lambdaChoiceRefused_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("refused");
    QTest::newRow("the probe kind") << "ComboTipoLambda"
                                    << "4";
    QTest::newRow("the number of banks") << "ComboNumeroSonde"
                                         << "3";
}

// LAMBDA: a refused kind greys no reference and waits for no defaults; a
// refused number of banks leaves the advanced injection sequence on.
void RefusedDependentsTest::lambdaChoiceRefused()
{
    QFETCH(QString, list);
    QFETCH(QString, refused);
    QVERIFY(m_dm->SetGeneralFlag(27, true));
    click(m_form->ButtonBenzina);
    QVERIFY(m_form->TabBenzina->CheckModificaSequenza->isChecked());
    click(m_form->ButtonLambda);
    m_form->TimerDati->stop();
    m_dialogs.texts.clear();
    TTabLambda *p = m_form->TabLambda;
    auto *combo = p->findChild<TKeyComboBox *>(list);
    QVERIFY(combo);
    const int shown = combo->currentIndex();
    const bool secondBank = p->EditCorrBancata2->isVisible();
    const int before = restarts();
    refusing(refused, [&] { chooseItem(combo, (std::max(shown, 0) + 1) % combo->count()); });
    verifyTold(true);
    QCOMPARE(restarts(), before);
    verifyImageIsEcus(3);
    verifyImageIsEcus(4);
    QCOMPARE(combo->currentIndex(), shown);
    QCOMPARE(int(std::lround(m_dm->GetParamValue(4))), p->ComboTipoLambda->currentIndex());
    QCOMPARE(m_dm->GetLambdaProbeCount(), p->ComboNumeroSonde->currentIndex() + 1);
    QVERIFY(!m_form->State.LambdaThresholdsPending);
    QVERIFY(p->EditRifLambda->palette().color(QPalette::Base) != TTabLambda::StaleColour);
    QCOMPARE(p->EditCorrBancata2->isVisible(), secondBank);
    QVERIFY(m_dm->GetGeneralFlag(27));
    QVERIFY(m_form->TabBenzina->CheckModificaSequenza->isChecked());
}

void RefusedDependentsTest::petrolRadioRefused_data()
{
    QTest::addColumn<QString>("radio");  // clicked
    QTest::addColumn<QString>("shown");  // the ECU's choice afterwards
    // The flag went in, the rpm did not: the ECU now returns to petrol at
    // idle (flag 21 with no rpm).
    QTest::newRow("Minimo a benzina") << "RadioBenzina"
                                      << "RadioRientro";
    // The flag kept its value, the rpm did not go in: still on gas.
    QTest::newRow("high rpm on petrol") << "RadioBenzinaAltiGiri"
                                        << "RadioGasAltiGiri";
}

// BENZINA, a radio button whose row the ECU refuses at the rpm (161): the
// group shows the ECU's choice, and the rpm edits follow it.
void RefusedDependentsTest::petrolRadioRefused()
{
    QFETCH(QString, radio);
    QFETCH(QString, shown);
    // On gas at idle and at high rpm.
    QVERIFY(m_dm->SetParamElement(161, 0, 0) && m_dm->SetGeneralFlag(21, false));
    QVERIFY(m_dm->SetParamElement(161, 1, 8500) && m_dm->SetParamElement(160, 3, 30));
    QVERIFY(m_dm->SetGeneralFlag(20, false));
    openPage(m_form->ButtonBenzina);
    m_form->TimerDati->stop();
    TTabBenzina *p = m_form->TabBenzina;
    QVERIFY(p->RadioGas->isChecked() && p->RadioGasAltiGiri->isChecked());
    m_dialogs.texts.clear();
    auto *clicked = p->findChild<QRadioButton *>(radio);
    QVERIFY(clicked && clicked->isVisible() && clicked->isEnabled());
    refusing(QStringLiteral("161"), [&] { click(clicked); });
    verifyTold(true);
    verifyImageIsEcus(3);
    verifyImageIsEcus(161);
    auto *expected = p->findChild<QRadioButton *>(shown);
    QVERIFY(expected);
    QVERIFY2(expected->isChecked(), qPrintable(shown));
    QCOMPARE(p->EditGiriMinimoPerBenzina->isVisible(), !p->RadioGas->isChecked());
    QCOMPARE(p->EditGiriMinimoPerBenzina->GetIntValue(), int(m_dm->GetParamElement(161, 0)));
    QCOMPARE(p->EditGiriPerBenzina->isVisible(), !p->RadioGasAltiGiri->isChecked());
    QCOMPARE(p->EditGiriPerBenzina->GetIntValue(), int(m_dm->GetParamElement(161, 1)));
}

// CAMBIO, "Ritardo minimo": its low byte (17) goes in, then the link goes
// away at the high byte (178). The ECU holds the low byte alone; the user is
// told once that the ECU does not answer; once it answers again the field
// shows what the ECU holds.
void RefusedDependentsTest::rpmDelayWithTheLinkLostBetweenItsBytes()
{
    showPage(TConfigPage::Cambio);
    TNumericEdit *e = m_form->TabCambio->EditRitMin;
    if (!e->isVisible()) {  // its group shows with a changeover on thresholds
        QVERIFY(m_dm->SetChangeoverMode(0));
        m_form->TabCambio->TabShow();
    }
    QVERIFY(e->isVisible());
    const int low = m_ecu.peek(17), high = m_ecu.peek(178);
    int typed = 0;
    for (int n : {300, 600, 812})
        if (n % 256 != low && n / 256 != high) {
            typed = n;
            break;
        }
    QVERIFY(typed != 0);
    m_dm->LoadMessageTexts();
    QVERIFY(m_dm->LinkLostText().size() > 3);
    m_dialogs.texts.clear();
    QVERIFY(m_ecu.setSwitch("link_down_ms", "100"));
    QVERIFY(m_ecu.setSwitch("lose_link_at", "WriteValue:2"));
    typeInto(e, QString::number(typed));
    QTest::qWait(0);
    QCoreApplication::processEvents();
    m_form->TimerDati->stop();
    QVERIFY2(m_dialogs.failures.isEmpty(), qPrintable(m_dialogs.failures.join(QStringLiteral("; "))));
    QCOMPARE(m_dialogs.texts, QStringList{m_dm->LinkLostText()});
    QVERIFY(m_dm->LinkLost());
    QCOMPARE(m_ecu.peek(17), typed % 256);
    QCOMPARE(m_ecu.peek(178), high);
    QCOMPARE(e->GetIntValue(), typed % 256 + high * 256);

    // The ECU answers again: the screen's tick finds it, and the write cut
    // between the bytes may have reached it: the main window's connect reads it.
    m_clock.advance(1000);
    tick();
    QCoreApplication::processEvents();
    m_form->TimerDati->stop();
    QVERIFY(m_dm->LinkLost());
    QVERIFY(qevtest::readEcuAsTheProgramsConnect(*m_dm));
    QCOMPARE(m_dialogs.texts.size(), 1);
    verifyImageIsEcus(17);
    verifyImageIsEcus(178);
    QCOMPARE(e->GetIntValue(), m_ecu.peek(17) + m_ecu.peek(178) * 256);
}

// TEMPERATURE, "Abilita cambio con temperatura gas": the ECU takes the flag
// and restarts, and does not come back: told once as a link that does not
// answer. The screen's ticks then tell nothing more, but every gesture is
// taken or told: CAMBIO's "Soglia giri per il cambio" typed 1.3 s after that
// box is told too (the link is still away), and the field shows the ECU's
// value.
void RefusedDependentsTest::aGestureAfterTheRestartsBoxIsTold()
{
    QVERIFY(m_dm->SetGeneralFlag(9, false));
    m_form->PageTabClick(TConfigPage::Temp);
    m_form->TimerDati->stop();
    m_dm->LoadMessageTexts();
    auto *check = m_form->TabTemp->CheckTempGas;
    QVERIFY(check->isVisible() && check->isEnabled());
    QVERIFY(m_ecu.setSwitch("restart_ms", "60000"));
    m_dialogs.texts.clear();
    click(check, QPoint(6, check->height() / 2));
    QTest::qWait(0);
    QCoreApplication::processEvents();
    m_form->TimerDati->stop();
    QCOMPARE(m_dialogs.texts, QStringList{m_dm->LinkLostText()});
    QVERIFY(m_dm->LinkLost());
    tick();  // the status bar shows the link down: told already
    QCOMPARE(m_dialogs.texts.size(), 1);

    m_clock.advance(1300);
    showPage(TConfigPage::Cambio);
    TNumericEdit *e = m_form->TabCambio->EditGiriCambio;
    if (!e->isVisible()) {  // shown with a changeover on thresholds
        QVERIFY(m_dm->SetChangeoverMode(0));
        m_form->TabCambio->TabShow();
    }
    QVERIFY(e->isVisible());
    const int32_t held = m_dm->RawValue(16);
    QVERIFY(int(m_dm->GetParamValue(16)) != 2000);
    typeInto(e, QStringLiteral("2000"));
    QTest::qWait(0);
    QCoreApplication::processEvents();
    m_form->TimerDati->stop();
    QVERIFY2(m_dialogs.failures.isEmpty(), qPrintable(m_dialogs.failures.join(QStringLiteral("; "))));
    QCOMPARE(m_dialogs.texts, (QStringList{m_dm->LinkLostText(), m_dm->LinkLostText()}));
    QCOMPARE(m_dm->RawValue(16), held);
    QCOMPARE(e->GetIntValue(), int(m_dm->GetParamValue(16)));
    tick();  // a tick within the quiet period after it: nothing more
    QCOMPARE(m_dialogs.texts.size(), 2);
}

// The write of an edit finds the link gone, and the screen's tick shows the
// link down before the event loop has told the write (the tick was due
// first): the status bar's box tells it, once.
void RefusedDependentsTest::theStatusBarsBoxTellsAWriteWaitingToBeTold()
{
    showPage(TConfigPage::Cambio);
    m_dm->LoadMessageTexts();
    tick();  // the status bar shows the link up
    m_dialogs.texts.clear();
    const int32_t held = m_dm->RawValue(16);
    QVERIFY(m_ecu.setSwitch("link_down_ms", "60000"));
    QVERIFY(m_ecu.setSwitch("lose_link_at", "WriteValue"));
    // What "Soglia giri per il cambio" writes on Enter, with no event run after it.
    QCOMPARE(m_dm->SetParamValue(16, int(m_dm->GetParamValue(16)) == 2000 ? 2100 : 2000), 0);
    QVERIFY(m_dm->LinkLost());
    QVERIFY(m_dialogs.texts.isEmpty());  // told once the event has run
    tick();
    QTest::qWait(0);
    QCoreApplication::processEvents();
    m_form->TimerDati->stop();
    QVERIFY2(m_dialogs.failures.isEmpty(), qPrintable(m_dialogs.failures.join(QStringLiteral("; "))));
    QCOMPARE(m_dialogs.texts, QStringList{m_dm->LinkLostText()});
    QCOMPARE(m_dm->RawValue(16), held);
}

QTEST_MAIN(RefusedDependentsTest)
#include "refuseddependents_qtest.moc"
