// The CAMBIO page against the simulated ECU, driven with the mouse and keys:
// what its show reads from the image (changeover type and thresholds,
// ignition, injection mode, the instantaneous-injections edit), and the
// handlers of single settings (changeover type, low gas temperature,
// cylinders, notes, a list without a choice).
#include <QRadioButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>

#include "ButtonImage.h"
#include "Clock.h"
#include "ConfigS.h"
#include "EditionFixture.h"
#include "FormConfigFixture.h"
#include "Grab.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "Personalisation.h"
#include "QevCheckBox.h"
#include "QevConnection.h"
#include "SimulatedEcu.h"
#include "TabBenzina.h"
#include "TabCambio.h"
#include "TransferBlock.h"
#include "TransferEngine.h"

using namespace qevtest;

class TabCambioTest : public QObject, protected PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup();
    void showChangeoverGroup_data();
    void showChangeoverGroup();
    void showIgnition_data();
    void showIgnition();
    void showInjectionModeByItsMode();
    void showInstantaneousInjections();
    void startOnGasAndBackRestoresTheRpm();
    void lowGasTemperatureSwitch();
    void cylinderChange();
    void notesKeyFilter();
    void enterWithoutChoiceWritesNothing();

private:
    void reshow() { m_form->TabCambio->TabShow(); }
    TTabCambio *page() const { return m_form->TabCambio; }
};

void TabCambioTest::init()
{
    QVERIFY(openScreen());
    QVERIFY(m_form->ActivePage() == m_form->Page(TConfigPage::Cambio));
}

void TabCambioTest::cleanup()
{
    closeScreen();
}

// The changeover thresholds hide for a start on gas and in monofuel (with
// the priming time and the monofuel panel in their place).
void TabCambioTest::showChangeoverGroup_data()
{
    QTest::addColumn<bool>("monofuel");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("thresholds");
    QTest::newRow("acceleration") << false << 0 << 0 << true;
    QTest::newRow("deceleration") << false << 1 << 1 << true;
    QTest::newRow("start on gas") << false << 2 << 2 << false;
    QTest::newRow("monofuel") << true << 0 << 3 << false;
}

void TabCambioTest::showChangeoverGroup()
{
    QFETCH(bool, monofuel);
    QFETCH(int, mode);
    QFETCH(int, index);
    QFETCH(bool, thresholds);
    QVERIFY(m_dm->SetChangeoverMode(mode));
    QVERIFY(m_dm->SetGeneralFlag(0, monofuel));
    reshow();
    TTabCambio *p = page();
    const bool fourItems = p->ComboCambio->count() > 3;
    QCOMPARE(p->ComboCambio->currentIndex(), index < p->ComboCambio->count() ? index : -1);
    for (QWidget *w : std::initializer_list<QWidget *>{p->PanelParametriCambio, p->LabelGiriCambio, p->EditGiriCambio,
                                                       p->EditTempRiduttore, p->EditRitMin, p->EditSovrapposizione,
                                                       p->CheckPartenzaGasCaldo})
        QVERIFY2(w->isVisible() == thresholds, qPrintable(w->objectName()));
    QCOMPARE(p->LabelCicchetto->isVisible(), monofuel);
    QCOMPARE(p->EditCicchetto->isVisible(), monofuel);
    QCOMPARE(p->PanelMonofuel->isVisible(), monofuel);  // this edition shows the start-up panel
    QCOMPARE(p->RadioMonofuel1->isVisible(), monofuel);
    QVERIFY(!(p->PanelMonofuel2->isVisible() && p->PanelParametriCambio->isVisible()));
    if (thresholds)
        QCOMPARE(p->EditGiriCambio->HeldValue(), m_dm->GetParamValue(16));
    if (monofuel && fourItems)
        qevtest::saveGrab(m_form.get(), QStringLiteral("cambio_monofuel.png"));
}

// Parameter 20 (ignition) with parameter 52 (cylinders).
void TabCambioTest::showIgnition_data()
{
    QTest::addColumn<int>("ignition");
    QTest::addColumn<int>("cylinders");
    QTest::addColumn<int>("index");
    QTest::newRow("rev counter, 4 cylinders") << 4 << 4 << 2;
    QTest::newRow("rev counter, 3 cylinders") << 4 << 3 << 3;
    QTest::newRow("none") << 0 << 4 << -1;
    QTest::newRow("double coil") << 2 << 4 << 1;
    QTest::newRow("rev counter by value 3") << 3 << 3 << 2;
    QTest::newRow("rev counter of 6") << 6 << 3 << 2;
}

void TabCambioTest::showIgnition()
{
    QFETCH(int, ignition);
    QFETCH(int, cylinders);
    QFETCH(int, index);
    QVERIFY(m_dm->SetParamValue(52, cylinders));
    QVERIFY(m_dm->SetParamValue(20, ignition));
    reshow();
    QCOMPARE(page()->ComboAccensione->currentIndex(), index);
    QCOMPARE(page()->ComboCilindri->currentData().toInt(), cylinders);
}

// The injection mode's item is found by the mode it carries, whatever its place.
void TabCambioTest::showInjectionModeByItsMode()
{
    TKeyComboBox *c = page()->ComboFullGroup;
    QVERIFY(c->count() >= 3);
    const struct {
        bool f18, f24, f22;
        int mode;
    } cases[] = {{false, false, false, 0}, {false, true, false, 1}, {true, false, false, 2},
                 {true, true, false, -1}, {false, false, true, 3}, {true, false, true, 4}};
    for (const auto &k : cases) {
        QVERIFY(m_dm->SetGeneralFlag(18, k.f18) && m_dm->SetGeneralFlag(24, k.f24) && m_dm->SetGeneralFlag2(22, k.f22));
        reshow();
        QCOMPARE(c->currentIndex(), c->findData(k.mode));
        QCOMPARE(m_form->ShownInjectionMode, c->currentIndex());
    }
}

void TabCambioTest::showInstantaneousInjections()
{
    QCheckBox *advanced = m_form->TabBenzina->CheckModificaSequenza;
    const int subVersion = m_dm->GetEcuSubVersion();
    const struct {
        bool present;
        int subVersion;
        bool advanced;
        bool enabled;
    } cases[] = {{true, 2, false, true}, {false, 2, false, false}, {true, 1, false, false}, {true, 3, true, false}};
    for (const auto &k : cases) {
        m_dm->SetParamAvailable(226, k.present);
        m_dm->SetRawValue(21, 0, k.subVersion);
        advanced->setChecked(k.advanced);
        reshow();
        QCOMPARE(page()->EditIstantaneoValue->isEnabled(), k.enabled);
    }
    m_dm->SetRawValue(21, 0, subVersion);
}

// "Partenza a gas" keeps the rpm aside; the acceleration brings it back
// (1600 when none was kept). The page follows without being reopened.
void TabCambioTest::startOnGasAndBackRestoresTheRpm()
{
    TTabCambio *p = page();
    QVERIFY(m_dm->SetGeneralFlag(0, false));
    QVERIFY(m_dm->SetParamValue(16, 2000));
    reshow();
    choose(p->ComboCambio, 2);
    QCOMPARE(m_dm->GetChangeoverMode(), 2);
    QVERIFY(!p->EditGiriCambio->isVisible() && !p->PanelParametriCambio->isVisible());
    qevtest::saveGrab(m_form.get(), QStringLiteral("cambio_start_on_gas.png"));
    // The screen closed and opened again: still hidden.
    m_form->close();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->TimerDati->stop();
    QVERIFY(m_form->ActivePage() == m_form->Page(TConfigPage::Cambio));
    QCOMPARE(p->ComboCambio->currentIndex(), 2);
    QVERIFY(!p->PanelParametriCambio->isVisible() && !p->EditGiriCambio->isVisible());
    qevtest::saveGrab(m_form.get(), QStringLiteral("cambio_start_on_gas_reopened.png"));
    choose(p->ComboCambio, 0);
    QCOMPARE(int(m_dm->GetParamValue(16)) & ~1, 2000);
    QVERIFY(p->EditGiriCambio->isVisible());
    QCOMPARE(int(p->EditGiriCambio->HeldValue()) & ~1, 2000);

    // Nothing kept aside: 1600.
    QVERIFY(m_dm->SetRawValue(16, 0, 0));
    reshow();
    choose(p->ComboCambio, 1);
    QCOMPARE(m_dm->GetChangeoverMode(), 1);
    QCOMPARE(int(m_dm->GetParamValue(16)) & ~1, 1600);
}

void TabCambioTest::lowGasTemperatureSwitch()
{
    TTabCambio *p = page();
    // The temperatures need the sensor curves of a configuration.
    QVERIFY(loadBuiltInDefault());
    m_dm->SetCapabilityAvailable(true);
    QVERIFY(m_dm->SetRawValue(194, 6, m_dm->RawValue(194, 6) | 0x02));
    QVERIFY(m_dm->SetDiagnosisTemperature(2, -40));
    reshow();
    QVERIFY2(p->CheckTempGasBassa->isEnabled(), "the ECU has the switch");
    QVERIFY2(!p->CheckTempGasBassa->isChecked(), qPrintable(QString::number(m_dm->GetDiagnosisTemperature(2))));
    QVERIFY(!p->EditTempGasBassa->isVisible());
    click(p->CheckTempGasBassa);
    QVERIFY(p->CheckTempGasBassa->isChecked());
    QCOMPARE(int(std::lround(m_dm->GetDiagnosisTemperature(2))), 0);
    QVERIFY(p->EditTempGasBassa->isVisible());
    // Enter on the box toggles it back.
    p->CheckTempGasBassa->setFocus();
    key(Qt::Key_Return);
    QVERIFY(!p->CheckTempGasBassa->isChecked());
    QCOMPARE(int(std::lround(m_dm->GetDiagnosisTemperature(2))), -40);
    QVERIFY(!p->EditTempGasBassa->isVisible());
    // Any value above -40 reads as on.
    QVERIFY(m_dm->SetDiagnosisTemperature(2, -20));
    reshow();
    QVERIFY(p->CheckTempGasBassa->isChecked());
    QCOMPARE(p->EditTempGasBassa->GetIntValue(), -20);
}

// A cylinder change clears the advanced sequence, writes the default
// sequence and switches the manual acquisition off.
void TabCambioTest::cylinderChange()
{
    TTabCambio *p = page();
    QVERIFY(m_dm->SetParamValue(52, 4));
    QVERIFY(m_dm->SetGeneralFlag(27, true));
    reshow();
    const int three = p->ComboCilindri->findData(3);
    QVERIFY(three >= 0);
    p->CheckInjAcquisition->setChecked(true);
    QVERIFY(m_dm->SetInjectionSequence(1, 0, 5));
    choose(p->ComboCilindri, three);
    QCOMPARE(int(m_dm->GetParamValue(52)), 3);
    QVERIFY(!m_dm->GetGeneralFlag(27));
    QVERIFY(!p->CheckInjAcquisition->isChecked());
    QVERIFY(!m_dm->GetGeneralFlag2(25));
    // The sequence is the default one of three cylinders: writing it again changes nothing.
    QList<int> after;
    for (int slot = 0; slot < 8; ++slot)
        after << m_dm->GetInjectionSequence(1, slot);
    QVERIFY(m_dm->SetDefaultInjectionSequence());
    for (int slot = 0; slot < 8; ++slot)
        QCOMPARE(m_dm->GetInjectionSequence(1, slot), after[slot]);
}

// Typed notes: lower case turns upper, what the notes cannot hold is
// dropped; Enter stores them, leaving drops what Enter did not confirm.
void TabCambioTest::notesKeyFilter()
{
    QPlainTextEdit *memo = page()->MemoNoteConfig;
    QVERIFY(m_dm->SetConfigurationNotes(QByteArray()));
    page()->TabShow();
    click(memo);
    QVERIFY(memo->hasFocus());
    type(QStringLiteral("gpl ok;{~"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("GPL OK;"));
    key(Qt::Key_Return);
    QCOMPARE(m_dm->GetConfigurationNotes().trimmed(), QByteArray("GPL OK;"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("GPL OK;"));
    type(QStringLiteral(" 2"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("GPL OK; 2"));
    key(Qt::Key_Tab);  // leaves the memo
    QVERIFY(!memo->hasFocus());
    QCOMPARE(memo->toPlainText(), QStringLiteral("GPL OK;"));
}

// Enter on a list that shows no item writes nothing and restarts nothing.
void TabCambioTest::enterWithoutChoiceWritesNothing()
{
    TTabCambio *p = page();
    const int calls = m_ecu.sim()->CallCount(), busy = m_dialogs.busyCount;
    const int ignition = int(m_dm->GetParamValue(20));
    for (TKeyComboBox *c : {p->ComboCambio, p->ComboSegnaleGiri, p->ComboCilindri, p->ComboAccensione})
        c->setCurrentIndex(-1);
    p->ComboCambioKeyPress();
    p->ComboSegnaleGiriKeyPress();
    p->ComboCilindriKeyPress();
    p->ComboAccensioneKeyPress();
    // "Contagiri" with no cylinders chosen has nothing to write either.
    p->ComboAccensione->setCurrentIndex(2);
    p->ComboAccensioneKeyPress();
    QCOMPARE(m_ecu.sim()->CallCount(), calls);
    QCOMPARE(m_dialogs.busyCount, busy);
    QCOMPARE(int(m_dm->GetParamValue(20)), ignition);
    QVERIFY(m_dialogs.boxes.isEmpty());
}

QTEST_MAIN(TabCambioTest)
#include "tabcambio_qtest.moc"
