// The SENSORI page against the simulated ECU, driven with the mouse and keys:
// showing it writes nothing; the gas pressure sensor recognised by its stored
// pair and written by a choice; the level thresholds found from the acquired
// readings and their errors; the return to petrol.
#include <QGroupBox>
#include <QRadioButton>
#include <QCheckBox>
#include <QLabel>
#include <QtTest>
#include <array>
#include <cmath>

#include "FormConfigFixture.h"
#include "Grab.h"
#include "NumericEdit.h"
#include "PressureSensors.h"
#include "TabPressione.h"
#include "TabSensore.h"
#include "iodata.h"

using namespace qevtest;

class TabSensoreTest : public QObject, protected PageFixture {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots; if it fails, none of them run.
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup();
    void showingTheSensorPagesWritesNothing();
    void storedSensorRecognisedByEdition_data();
    void storedSensorRecognisedByEdition();
    void sensorChoiceWritesTheRowAndRestarts();
    void customSensorShowsItsCalibration();
    void choiceWithoutItemDoesNothing();
    void findSetsThresholdsBetweenTheReadings();
    void findWithoutReadingsRefuses();
    void levelAcquisitionNeedsEngineOnPetrol();
    void thresholdsOutOfOrderRefused();
    void returnToPetrolKeepsTheTime();

private:
    // Fetched through m_form at each call, because a test may close the screen and open another
    // one; a pointer kept across that would dangle.
    TTabSensore *page() const { return m_form->TabSensore; }
    // The level-sensor type by its index, in the image, then the page shown again.
    void useLevelSensor(int index);
    // Both level readings share parameter 18: minimum in the low byte, maximum in the high byte.
    // Readings 40 and 240 give 40 + 240 * 256 = 61480. The value comes as a floating-point number,
    // hence the rounding.
    int acquired() const { return int(std::lround(m_dm->GetParamValue(18))); }
};

// Qt Test calls this before every test function and again before every data row, so no row sees
// values left by the one before.
void TabSensoreTest::init()
{
    QVERIFY2(openScreen(), qPrintable(m_ecu.errorString()));
    openPage(m_form->ButtonSensori);
    QVERIFY(m_form->ActivePage() == page());
}

// Runs after a failed test too, so the next init() does not find a screen still open.
void TabSensoreTest::cleanup() { closeScreen(); }

// Takes a position in LevelSensorCodes, not the code itself. The page must be shown again after
// the write, since its level controls are set up for the sensor type when it is shown.
void TabSensoreTest::useLevelSensor(int index)
{
    QVERIFY(m_dm->SetRawValue(36, 0, TTestDataModule::LevelSensorCodes[size_t(index)]));
    openPage(m_form->ButtonSensori);
}

// The show sets the boxes of flags that differ from what they show, and the
// MAP radio buttons of PRESSIONE: nothing reaches the ECU or marks the
// configuration modified.
void TabSensoreTest::showingTheSensorPagesWritesNothing()
{
    // Both directions are needed: on the second pass the boxes still show the first pass's true
    // while the flags are false, so the show really has to change them and could set off their
    // click handlers.
    for (const bool on : {true, false}) {
        QVERIFY(m_dm->SetGeneralFlag2(19, on) && m_dm->SetGeneralFlag2(23, on) && m_dm->SetGeneralFlag(12, on));
        // Flag 13 is kept opposite to flag 12, so the parameter group is expected exactly when the
        // internal MAP flag is off.
        QVERIFY(m_dm->SetGeneralFlag(13, !on));
        // The set-up writes above mark the configuration modified; cleared here, so that the check
        // below sees the effect of the shows alone.
        m_dm->ClearModified();
        const int busy = m_dialogs.busyCount;
        openPage(m_form->ButtonMappa);
        openPage(m_form->ButtonSensori);
        QCOMPARE(page()->CheckCompensazioneAutoPressGas->isChecked(), on);
        QCOMPARE(page()->CheckSvuotamentoSerbatoio->isChecked(), on);
        m_form->PageTabClick(TConfigPage::Pressione);
        QVERIFY(m_form->ActivePage() == m_form->TabPressione);
        QCOMPARE(m_form->TabPressione->RadioMapInterno->isChecked(), on);
        // The radio button follows flag 12 but stays hidden, so its state is checked apart from
        // its visibility.
        QVERIFY(!m_form->TabPressione->RadioMapInterno->isVisible());
        QCOMPARE(m_form->TabPressione->GroupParametri->isVisible(), !on);
        QVERIFY(!m_dm->IsModified());
        QCOMPARE(m_dialogs.busyCount, busy);
        QCOMPARE(m_dm->GetGeneralFlag2(19), on);
        QCOMPARE(m_dm->GetGeneralFlag(12), on);
    }
}

void TabSensoreTest::storedSensorRecognisedByEdition_data()
{
    QTest::addColumn<QList<uint32_t>>("features");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("slope");
    QTest::addColumn<QString>("shown");
    QTest::newRow("PX718 by its second offset") << QList<uint32_t>{0x1000} << 0 << -444 << 2222 << "PX718";
    // The same pair, -108 and 542, is used in this row and the next: whether it reads as PX761 or
    // Custom depends on the edition's feature and code, not on the stored numbers.
    QTest::newRow("PX761 not listed") << QList<uint32_t>{0x800000} << 21 << -108 << 542 << "Custom";
    QTest::newRow("PX761 listed") << QList<uint32_t>{} << 0 << -108 << 542 << "PX761";
    QTest::newRow("unknown pair") << QList<uint32_t>{} << 0 << 12 << 345 << "Custom";
}

void TabSensoreTest::storedSensorRecognisedByEdition()
{
    QFETCH(QList<uint32_t>, features);
    QFETCH(int, code);
    QFETCH(int, offset);
    QFETCH(int, slope);
    QFETCH(QString, shown);
    // init() opened the screen with the default edition; the row's edition has to be bound before
    // a new screen is opened on it.
    closeScreen();
    TPersonalisation edition;
    QVERIFY(TEditionOverride::bind(m_pers, edition, features, uint16_t(code)));
    QVERIFY(openScreen(&edition));
    QVERIFY(m_ecu.poke(148, 1, 33));  // the injector type that lists PX718 with feature 0x1000
    m_dm->SetRawValue(120, 4, offset);
    m_dm->SetRawValue(120, 5, slope);
    openPage(m_form->ButtonSensori);
    TTabSensore *p = page();
    QCOMPARE(p->ComboSensorePressione->currentText(), shown);
    // The offset and slope edits are offered for Custom alone; for a recognised sensor they must
    // be hidden.
    const bool custom = shown == QLatin1String("Custom");
    QCOMPARE(p->EditOffsetDiff->isVisible(), custom);
    QCOMPARE(p->EditPendenzaDiff->isVisible(), custom);
    if (custom) {
        QCOMPARE(p->EditOffsetDiff->text(), QString::number(offset));
        QCOMPARE(p->EditPendenzaDiff->text(), QString::number(slope));
    }
    if (shown == QLatin1String("PX718")) {
        // Chosen again: written with its first offset.
        choose(p->ComboSensorePressione, shown);
        // Recognition accepts -444, but a choice writes the row's first offset, so 556 replaces it
        // in the image and in the ECU.
        QCOMPARE(m_dm->GetSensorCalibration(4), 556);
        QCOMPARE(m_ecu.peek(120, 4), 556);
    }
}

void TabSensoreTest::sensorChoiceWritesTheRowAndRestarts()
{
    // A custom MAP sensor and PX761's flags first.
    QVERIFY(m_dm->SetSensorCalibration(2, 150) && m_dm->SetSensorCalibration(3, 600));
    QVERIFY(m_dm->SetGeneralFlag(14, true) && m_dm->SetGeneralFlag(13, false));
    QVERIFY(m_dm->SetGasTempSensorType(2));
    openPage(m_form->ButtonSensori);
    TTabSensore *p = page();
    QVERIFY(p->EditOffset->isVisible());
    const int busy = m_dialogs.busyCount;
    choose(p->ComboSensorePressione, QStringLiteral("PX744"));
    QCOMPARE(m_ecu.peek(120, 4), 35);
    QCOMPARE(m_ecu.peek(120, 5), 826);
    QVERIFY(!m_dm->GetGeneralFlag(14));
    QVERIFY(m_dm->GetGeneralFlag(13));
    QCOMPARE(m_dm->GetGasTempSensorType(), 0);
    // The external MAP sensor back to the standard one.
    QCOMPARE(m_ecu.peek(120, 2), 100);
    QCOMPARE(m_ecu.peek(120, 3), 500);
    QCOMPARE(p->ComboSensoreMap->currentIndex(), 0);
    QVERIFY(!p->EditOffset->isVisible());
    // Only a rise is required; the test does not fix how many busy periods a restart takes.
    QVERIFY(m_dialogs.busyCount > busy);  // the ECU restarted
    // The status bar names it at the next tick.
    tick();
    // The label is refreshed by the timer tick, not by the choice, so it is read only after
    // tick().
    QCOMPARE(m_form->LabelPressSensor->text(), m_form->MessageText(518));
    qevtest::saveGrab(m_form.get(), QStringLiteral("sensori_px744.png"));
}

void TabSensoreTest::customSensorShowsItsCalibration()
{
    // This is PX744's pair, stored raw, so the page first recognises the sensor and hides the
    // edits.
    m_dm->SetRawValue(120, 4, 35);
    m_dm->SetRawValue(120, 5, 826);
    openPage(m_form->ButtonSensori);
    TTabSensore *p = page();
    QCOMPARE(p->ComboSensorePressione->currentText(), QStringLiteral("PX744"));
    QVERIFY(!p->EditOffsetDiff->isVisible());
    const int busy = m_dialogs.busyCount;
    choose(p->ComboSensorePressione, QStringLiteral("Custom"));
    QVERIFY(p->EditOffsetDiff->isVisible() && p->EditPendenzaDiff->isVisible());
    // Choosing Custom keeps the stored pair as the starting point for the user's own values, yet
    // still restarts the ECU.
    QCOMPARE(p->EditOffsetDiff->text(), QStringLiteral("35"));
    QCOMPARE(p->EditPendenzaDiff->text(), QStringLiteral("826"));
    QVERIFY(m_dialogs.busyCount > busy);
    // The user's own pair, from the keyboard.
    typeInto(p->EditPendenzaDiff, QStringLiteral("900"));
    QCOMPARE(m_ecu.peek(120, 5), 900);
    QCOMPARE(p->EditPendenzaDiff->text(), QStringLiteral("900"));
    qevtest::saveGrab(m_form.get(), QStringLiteral("sensori_custom.png"));
}

// A list that shows no item writes nothing and restarts nothing.
void TabSensoreTest::choiceWithoutItemDoesNothing()
{
    TTabSensore *p = page();
    // Counted before the lists are emptied, so a call caused by the index change itself would fail
    // the test as well.
    const int calls = m_ecu.sim()->CallCount(), busy = m_dialogs.busyCount;
    for (TKeyComboBox *c : {p->ComboSensore, p->ComboSensorePressione, p->ComboSensoreMap, p->ComboTempRiduttore,
                            p->ComboTempMotore, p->ComboVariatore, p->ComboCommutatore})
        c->setCurrentIndex(-1);
    // The handlers are called directly, each with its list at index -1; one that used the index
    // unchecked would write or restart here.
    p->ComboSensoreKeyPress();
    p->ComboSensorePressioneKeyPress();
    p->ComboSensoreMapKeyPress();
    p->ComboTempRiduttoreKeyPress();
    p->ComboTempMotoreKeyPress();
    p->ComboVariatoreKeyPress();
    p->ComboCommutatoreKeyPress();
    QCOMPARE(m_ecu.sim()->CallCount(), calls);
    QCOMPARE(m_dialogs.busyCount, busy);
}

void TabSensoreTest::findSetsThresholdsBetweenTheReadings()
{
    // The thresholds split the span between the readings into five equal steps. For 40 to 240 the
    // step is 200 / 5 = 40, giving 80, 120, 160, 200. Type 8 reads downwards, so from 240 to 40
    // the same values come in falling order.
    const struct {
        int type, lo, hi;
        std::array<int, 4> thresholds;
    } cases[] = {{7, 40, 240, {80, 120, 160, 200}}, {8, 240, 40, {200, 160, 120, 80}}};
    for (const auto &c : cases) {
        useLevelSensor(c.type);
        TTabSensore *p = page();
        QVERIFY(p->GroupRifSensore->isVisible());
        QVERIFY(m_dm->SetParamValue(18, c.lo | (c.hi << 8)));
        const int busy = m_dialogs.busyCount;
        click(p->ButtonFindLevel);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(m_dm->GetLevelThreshold(k), c.thresholds[size_t(k)]);
        QCOMPARE(p->EditLivello1->text(), QString::number(c.thresholds[0]));
        // A successful search uses up the readings: both bytes return to 0 and the label follows.
        QCOMPARE(acquired(), 0);
        QCOMPARE(p->LabelMinLevel->text(), QStringLiteral("0"));
        QVERIFY(m_dialogs.busyCount > busy);
        QVERIFY(m_dialogs.boxes.isEmpty());
    }
}

void TabSensoreTest::findWithoutReadingsRefuses()
{
    useLevelSensor(7);
    const int before = m_dm->GetLevelThreshold(0);
    // Two refusals: nothing acquired, and a minimum of 240 above a maximum of 40, which is the
    // wrong direction for type 7. The same pair is valid for type 8 in the test above.
    for (const int readings : {0, 240 | (40 << 8)}) {
        QVERIFY(m_dm->SetParamValue(18, readings));
        m_dialogs.boxes.clear();
        click(page()->ButtonFindLevel);
        QCOMPARE(m_dialogs.boxes.size(), 1);
        QCOMPARE(m_dialogs.boxes[0].text, m_form->MessageText(839));
        QCOMPARE(m_dialogs.boxes[0].icon, qev::MsgIcon::Error);
        QCOMPARE(m_dm->GetLevelThreshold(0), before);
        // A refusal keeps the readings, unlike a successful search, which clears them.
        QCOMPARE(acquired(), readings);
    }
}

void TabSensoreTest::levelAcquisitionNeedsEngineOnPetrol()
{
    useLevelSensor(7);
    TTabSensore *p = page();
    QVERIFY(m_ecu.setSwitch("engine", "idle"));
    // Minimum 0x12 and maximum 0x34 differ from each other and from 0, so a refused click that
    // still wrote something would show.
    QVERIFY(m_dm->SetParamValue(18, 0x3412));
    const struct {
        const char *what;
        const char *statusByte;  // live packet byte 11
        const char *engine;
        bool online;
        bool allowed;
    } cases[] = {{"on petrol", "1:11:0x00", "idle", true, true},
                 {"on gas", "1:11:0x10", "idle", true, false},
                 {"engine stopped", "1:11:0x00", "off", true, false},
                 {"offline", "1:11:0x00", "idle", false, false}};
    for (const auto &c : cases) {
        QVERIFY(m_ecu.setSwitch("packet_byte", c.statusByte));
        QVERIFY(m_ecu.setSwitch("engine", c.engine));
        // The clock moves on before the tick so that the screen takes in the new switch settings
        // before the buttons are clicked.
        m_clock.advance(2000);
        tick();
        // Disconnected only after the tick: the screen's state still says idle on petrol, as in
        // the allowed row, so the refusal comes from the missing link alone.
        if (!c.online)
            m_dm->QevConnection()->Link()->Disconnect();
        m_dialogs.boxes.clear();
        const int before = acquired();
        click(p->ButtonMinLevel);
        click(p->ButtonMaxLevel);
        if (c.allowed) {
            QVERIFY2(m_dialogs.boxes.isEmpty(), c.what);
            // No tick falls between the two clicks, so both store the same live level. A level of
            // 0x50 would give 0x5050.
            const int level = int(m_form->State.LiveLevel & 0xFF);
            QCOMPARE(acquired(), level | (level << 8));
            QCOMPARE(p->LabelMaxLevel->text(), QString::number(level));
        } else {
            // One box for each of the two refused clicks.
            QCOMPARE(m_dialogs.boxes.size(), 2);
            QCOMPARE(m_dialogs.boxes[0].text, m_form->MessageText(838));
            QCOMPARE(acquired(), before);
        }
        // Restores the link for the next row and for the closing of the screen.
        m_dm->QevConnection()->Link()->Connect();
    }
}

void TabSensoreTest::thresholdsOutOfOrderRefused()
{
    useLevelSensor(7);
    TTabSensore *p = page();
    std::array<int, 4> before{};
    for (int k = 0; k < 4; ++k)
        before[size_t(k)] = m_dm->GetLevelThreshold(k);
    // 250 in second place breaks the rising order of type 7; one wrong value must keep all four
    // from being written.
    typeInto(p->EditLivello2, QStringLiteral("250"));
    click(p->ButtonAccetta);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_form->MessageText(218));
    for (int k = 0; k < 4; ++k)
        QCOMPARE(m_dm->GetLevelThreshold(k), before[size_t(k)]);
    // In order: written, the ECU restarted.
    m_dialogs.boxes.clear();
    const int busy = m_dialogs.busyCount;
    // All four are typed, because the order is judged over the whole set when it is accepted.
    typeInto(p->EditLivello1, QStringLiteral("10"));
    typeInto(p->EditLivello2, QStringLiteral("20"));
    typeInto(p->EditLivello3, QStringLiteral("30"));
    typeInto(p->EditLivello4, QStringLiteral("40"));
    click(p->ButtonAccetta);
    QVERIFY(m_dialogs.boxes.isEmpty());
    for (int k = 0; k < 4; ++k)
        QCOMPARE(m_ecu.peek(37, k), 10 * (k + 1));
    QVERIFY(m_dialogs.busyCount > busy);
}

void TabSensoreTest::returnToPetrolKeepsTheTime()
{
    // Off at first: the first check writes 0. (Not with the changeover
    // mode that hides the box.)
    QVERIFY(m_dm->SetChangeoverMode(0));
    // 255 stands for the function being off, so the box starts unchecked with no earlier time to
    // bring back.
    QVERIFY(m_dm->SetParamValue(62, 255));
    openPage(m_form->ButtonSensori);
    TTabSensore *p = page();
    QVERIFY(p->CheckRitornoBenzina->isVisible() && !p->CheckRitornoBenzina->isChecked());
    QVERIFY(!p->EditRitornoBenzina->isVisible());
    click(p->CheckRitornoBenzina);
    QCOMPARE(m_ecu.peek(62), 0);
    QVERIFY(p->EditRitornoBenzina->isVisible());
    // A time, off, on again: the time comes back.
    typeInto(p->EditRitornoBenzina, QStringLiteral("2"));
    QCOMPARE(m_ecu.peek(62), 2);
    click(p->CheckRitornoBenzina);
    // Switching off overwrites the time in the ECU with 255, so the 2 that returns at the next
    // check has to be remembered outside that parameter.
    QCOMPARE(m_ecu.peek(62), 255);
    QVERIFY(!p->EditRitornoBenzina->isVisible());
    click(p->CheckRitornoBenzina);
    QCOMPARE(m_ecu.peek(62), 2);
    QCOMPARE(p->EditRitornoBenzina->text(), QStringLiteral("2"));
}

// The class is declared in this .cpp, so its moc output is included below, after the full
// definition.
QTEST_MAIN(TabSensoreTest)
#include "tabsensore_qtest.moc"
