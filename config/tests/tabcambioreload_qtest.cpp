// The CAMBIO page's changes that reload default data, against the simulated
// ECU and the edition's built-in default data: fuel, injection mode,
// MultiAir, reducer type, injector type; the reducer pressure's curve and
// the low-pressure edit of SENSORI.
#include <QApplication>
#include <QCheckBox>
#include <QtTest>
#include <cmath>
#include <memory>

#include "ConnectedByConnect.h"
#include "ButtonImage.h"
#include "ChooseItem.h"
#include "ConfigLists.h"
#include "ConfigS.h"
#include "FormConfigFixture.h"
#include "Grab.h"
#include "KMapRules.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "Personalisation.h"
#include "PageHandlers.h"
#include "ReducerCurves.h"
#include "TabCambio.h"
#include "TabSensore.h"

using namespace qevtest;

class TabCambioReloadTest : public QObject, protected PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup();
    void fuelSameOrNoChangesNothing();
    void fuelChangeKeepsTheInjectionMode();
    void injectionModesRestartOnlyWithFlag18();
    void injectionModeWritesTheItemsMode();
    void multiAirNoLeavesBoxAndEcu();
    void reducerTypeWritesItsCurve();
    void injectorChangeKeepsTypeAndSensor();
    void injectorListForLpgAndCng();
    void reducerPressurePresetOrComputed();
    void reducerPressureTypedAsksFirst();
    void reducerPressureIgnoresNonsense();
    void refusedReducerCurveOnEveryRoad_data();
    void refusedReducerCurveOnEveryRoad();
    void lowPressureEdit();

private:
    void choose(TKeyComboBox *combo, int index);
    TTabCambio *page() const { return m_form->TabCambio; }
    int restarts() const { return m_restarts; }

    int m_restarts = 0;
    TPersonalisation m_edition;
};

void TabCambioReloadTest::init()
{
    QVERIFY2(openDataModule(), qPrintable(m_ecu.errorString()));
    QVERIFY(m_ecu.setSwitch("sub_version", "0"));
    // The sub-version is in the identification block: the car as connected
    // is this ECU.
    qevtest::connectedAsByTheConnect(*m_dm);
    openForm();
    m_form->TranslateForm();
    QVERIFY(showForm());
    QVERIFY(activateForm());
    m_dialogs.boxes.clear();
}

void TabCambioReloadTest::cleanup() { closeScreen(); }

// What the list shows afterwards is the handlers' business: a refused change
// puts the old item back.
void TabCambioReloadTest::choose(TKeyComboBox *combo, int index) { qevtest::chooseItem(combo, index); }

void TabCambioReloadTest::fuelSameOrNoChangesNothing()
{
    TTabCambio *p = page();
    QCOMPARE(p->ComboCarburante->currentIndex(), 0);
    choose(p->ComboCarburante, 0);  // the fuel shown: no question
    QVERIFY(m_dialogs.boxes.isEmpty());
    const int calls = m_ecu.sim()->CallCount();
    m_dialogs.queueAnswer(qev::BtnNo);
    choose(p->ComboCarburante, 1);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].defaultButton, int(qev::BtnNo));
    QCOMPARE(p->ComboCarburante->currentIndex(), 0);
    QVERIFY(!m_dm->GetGeneralFlag(1));
    QCOMPARE(m_ecu.sim()->CallCount(), calls);
}

// LPG to CNG with general flag 18: the default data of CNG, flag 18 and the
// default time axis kept, the page shown again on CNG.
void TabCambioReloadTest::fuelChangeKeepsTheInjectionMode()
{
    QVERIFY(m_dm->SetGeneralFlag(18, true));
    QVERIFY(m_dm->SetRifTempiK(0, 0.7));
    page()->TabShow();
    m_dialogs.queueAnswer(qev::BtnYes);
    choose(page()->ComboCarburante, 1);
    QVERIFY(m_dm->GetGeneralFlag(1));
    QVERIFY(m_dm->GetGeneralFlag(18));
    for (int row = 0; row < std::min(12, m_dm->GetKMapRowCount()); ++row)
        QVERIFY(std::abs(m_dm->GetRifTempiK(row) - kmap::KMapTimeRefDefaults[size_t(row)]) < 0.005);
    QCOMPARE(page()->ComboCarburante->currentIndex(), 1);
    QCOMPARE(m_form->State.LastFuelIndex, 1);
    QVERIFY(m_form->TimerDati->isActive());
    QVERIFY(!m_dialogs.busy());
    qevtest::saveGrab(m_form.get(), QStringLiteral("cambio_cng.png"));
}

// Modes 2 and 4 (flag 18) end with the default time axis and a restart;
// 0, 1 and 3 restart nothing.
void TabCambioReloadTest::injectionModesRestartOnlyWithFlag18()
{
    TKeyComboBox *c = page()->ComboFullGroup;
    c->clear();
    for (const TConfigListItem &item : configlists::InjectionModeItems(TConfigEdition{}, true, true))
        c->addItem(QString::number(item.textId), item.object);
    page()->TabShow();
    for (int mode : {1, 2, 0, 3, 4, 0}) {
        const int busy = m_dialogs.busyCount;
        m_dialogs.queueAnswer(qev::BtnYes);
        choose(c, c->findData(mode));
        QCOMPARE(configlists::InjectionModeIndex(m_dm->GetGeneralFlag(18), m_dm->GetGeneralFlag(24),
                                                 m_dm->GetGeneralFlag2(22)),
                 mode);
        // The handler's hourglass, and the restart's when there is one.
        const bool restarted = m_dialogs.busyCount - busy == 2;
        QCOMPARE(restarted, mode == 2 || mode == 4);
        if (restarted)
            QVERIFY(std::abs(m_dm->GetRifTempiK(0) - kmap::KMapTimeRefDefaults[0]) < 0.005);
        QCOMPARE(m_form->ShownInjectionMode, c->currentIndex());
        QCOMPARE(page()->CheckInjAcquisition->isEnabled(), mode == 0);
    }
}

// An ECU offering mode 4 (text 1018) without mode 3: its item sets flag 18
// and second flag 22, not only flag 22.
void TabCambioReloadTest::injectionModeWritesTheItemsMode()
{
    TKeyComboBox *c = page()->ComboFullGroup;
    c->clear();
    for (const TConfigListItem &item : configlists::InjectionModeItems(TConfigEdition{}, false, true))
        c->addItem(QString::number(item.textId), item.object);
    page()->TabShow();
    QCOMPARE(c->count(), 4);
    m_dialogs.queueAnswer(qev::BtnYes);
    choose(c, 3);
    QVERIFY(m_dm->GetGeneralFlag(18));
    QVERIFY(!m_dm->GetGeneralFlag(24));
    QVERIFY(m_dm->GetGeneralFlag2(22));
    QCOMPARE(c->currentIndex(), 3);
    // No puts the shown mode back, nothing written.
    m_dialogs.queueAnswer(qev::BtnNo);
    choose(c, 0);
    QCOMPARE(c->currentIndex(), 3);
    QVERIFY(m_dm->GetGeneralFlag(18));
}

void TabCambioReloadTest::multiAirNoLeavesBoxAndEcu()
{
    QCheckBox *box = page()->CheckMultiAir;
    box->setEnabled(true);
    const bool before = m_dm->GetGeneralFlag2(3);
    const int calls = m_ecu.sim()->CallCount();
    m_dialogs.queueAnswer(qev::BtnNo);
    click(box);
    QCOMPARE(box->isChecked(), before);
    QCOMPARE(m_dm->GetGeneralFlag2(3), before);
    QCOMPARE(m_ecu.sim()->CallCount(), calls);
    // Yes on an edition without the MultiAir calibration: the flag and a restart.
    const int busy = m_dialogs.busyCount;
    m_dialogs.queueAnswer(qev::BtnYes);
    click(box);
    QCOMPARE(m_dm->GetGeneralFlag2(3), !before);
    QCOMPARE(m_dialogs.busyCount - busy, 1);
}

void TabCambioReloadTest::reducerTypeWritesItsCurve()
{
    TTabCambio *p = page();
    QVERIFY(m_dm->SetPressDiffRif(11, 1.27));
    m_form->State.ReducerComboIndex = 1;
    p->ComboRiduttore->setCurrentIndex(0);
    p->ComboRiduttoreKeyPress();  // Yes is Enter's answer
    QCOMPARE(m_dialogs.boxes.last().defaultButton, int(qev::BtnYes));
    const reducer::TCurve *standard = reducer::ReducerTypeCurve(0);
    for (int i = 0; i < reducer::kPoints; ++i) {
        QVERIFY(std::abs(m_dm->GetPressDiffRif(i) - standard->bar[size_t(i)]) < 0.0015);
        QVERIFY(std::abs(m_dm->GetPressDiffCoeff(i) - standard->percent[size_t(i)]) < 0.35);
    }
    QCOMPARE(reducer::ReducerTypeIndex(m_dm->GetPressDiffRif(11)), 0);  // the next show finds STD
    QCOMPARE(p->EditRiduttore->HeldValue(), 0.9);                      // the page shown again
}

// Another injector: the default data bring the catalogue's first type, the
// chosen one comes back with its defaults; the first sensor of the table
// stays as a differential meter; CNG ends with no gas offset in 155[1].
void TabCambioReloadTest::injectorChangeKeepsTypeAndSensor()
{
    QVERIFY(m_dm->SetGeneralFlag(1, true));
    QVERIFY(m_dm->SetSensorCalibration(4, -108) && m_dm->SetSensorCalibration(5, 542));
    QVERIFY(m_dm->SetGeneralFlag(13, true) && m_dm->SetGeneralFlag(14, false));
    page()->TabShow();
    TKeyComboBox *c = page()->ComboTipoIniettore;
    QCOMPARE(c->count(), 4);  // CNG: the whole catalogue
    const int target = c->findText(QStringLiteral("QV Rapid"));
    QVERIFY(target >= 0 && target != c->currentIndex());
    m_dialogs.queueAnswer(qev::BtnYes);
    choose(c, target);
    QCOMPARE(m_dm->GetInjectorType(1), 11);
    QCOMPARE(m_form->State.CurrentInjectorType, 11);
    QCOMPARE(c->currentText(), QStringLiteral("QV Rapid"));
    QCOMPARE(m_dm->GetSensorCalibration(2), 100);
    QCOMPARE(m_dm->GetSensorCalibration(3), 500);
    QCOMPARE(m_dm->GetSensorCalibration(4), -108);
    QCOMPARE(m_dm->GetSensorCalibration(5), 542);
    QVERIFY(m_dm->GetGeneralFlag(14) && !m_dm->GetGeneralFlag(13));
    QCOMPARE(m_dm->GetParamElement(155, 1), 0.0);
    // The chosen type's defaults (hundredths of ms: 2.40 ms opening).
    QVERIFY(std::abs(m_dm->GetInjectorTime(1) - 2.40) < 0.02);
    // Re-selecting the type shown asks nothing.
    const int boxes = m_dialogs.boxes.size();
    page()->ComboTipoIniettoreKeyPress();
    QCOMPARE(m_dialogs.boxes.size(), boxes);
    // No returns to the type shown.
    m_dialogs.queueAnswer(qev::BtnNo);
    choose(c, 0);
    QCOMPARE(c->currentText(), QStringLiteral("QV Rapid"));
    QCOMPARE(m_dm->GetInjectorType(1), 11);
}

void TabCambioReloadTest::injectorListForLpgAndCng()
{
    QVERIFY(m_dm->SetGeneralFlag(1, false));
    page()->TabShow();
    QCOMPARE(page()->ComboTipoIniettore->count(), 3);  // the CNG-only last type left out
    QVERIFY(m_dm->SetGeneralFlag(1, true));
    page()->TabShow();
    QCOMPARE(page()->ComboTipoIniettore->count(), 4);
    // A stored type outside the catalogue shows its name in the list's place.
    QVERIFY(m_dm->SetInjectorType(1, 99));
    m_dm->GetInjectorNameBuffer() = "MY INJ";
    page()->TabShow();
    QCOMPARE(page()->ComboTipoIniettore->currentIndex(), -1);
    QVERIFY(page()->EditNameIniettore->isVisible() && !page()->ComboTipoIniettore->isVisible());
}

// This edition is of the first group: 1.27 bar takes its preset, 1.30 the
// computed curve; the split-fuel axis follows point 11.
void TabCambioReloadTest::reducerPressurePresetOrComputed()
{
    m_form->ApplyReducerPressure(1.27f);
    const reducer::TCurve *mp = reducer::Preset(1, false, 127);
    QVERIFY(mp);
    QVERIFY(std::abs(m_dm->GetPressDiffRif(0) - mp->bar[0]) < 0.0015);
    QVERIFY(std::abs(m_dm->GetPressDiffRif(11) - 1.27) < 0.0015);
    QCOMPARE(m_form->State.ShownReducerPressure, 1.27);
    // In steps of 0.05 bar, truncated by the data module.
    QVERIFY(std::abs(m_dm->GetSplitFuelAxis(4) - (1.27 + 0.505)) < 0.05);
    QVERIFY(std::abs(m_dm->GetSplitFuelAxis(0) - (1.27 + 0.11)) < 0.05);
    QVERIFY(std::abs(m_dm->GetSplitFuelAxis(9) - (1.27 + 1.01)) < 0.05);
    QCOMPARE(m_form->SplitFuelLimits.size(), size_t(9));

    m_form->ApplyReducerPressure(1.30f);
    const reducer::TCurve computed = reducer::ComputedCurve(1.30, reducer::LowPressureFor(1.30));
    QVERIFY(std::abs(m_dm->GetPressDiffRif(0) - computed.bar[0]) < 0.0015);
    QVERIFY(std::abs(m_dm->GetPressDiffRif(14) - computed.bar[14]) < 0.0015);
    QVERIFY(std::abs(m_dm->GetPressDiffCoeff(0) - computed.percent[0]) < 0.35);
    // The low end bounds the low-pressure edit from above (at least 2 bar).
    QCOMPARE(m_form->TabSensore->EditBassaPressione->MaxValue(), 2.0);
}

// Typing the pressure asks; No restores the edit; Yes applies it (1.27 at
// point 11, what CORREZIONI shows).
void TabCambioReloadTest::reducerPressureTypedAsksFirst()
{
    TNumericEdit *e = page()->EditRiduttore;
    QVERIFY(e->isVisible());
    const double shown = m_form->State.ShownReducerPressure;
    click(e);
    QVERIFY(e->hasFocus());
    QCOMPARE(m_form->BalloonHint->Title(), QStringLiteral("[0,90 | 1,27]"));
    e->selectAll();
    type(QStringLiteral("1.27").replace(QLatin1Char('.'), QLocale().decimalPoint()));
    m_dialogs.queueAnswer(qev::BtnNo);
    key(Qt::Key_Return);
    QCOMPARE(e->HeldValue(), shown);
    QVERIFY(std::abs(m_dm->GetPressDiffRif(11) - 1.27) > 0.001 || shown == 1.27);
    e->setFocus();
    e->selectAll();
    type(QStringLiteral("1.27").replace(QLatin1Char('.'), QLocale().decimalPoint()));
    m_dialogs.queueAnswer(qev::BtnYes);
    key(Qt::Key_Return);
    QVERIFY(std::abs(m_dm->GetPressDiffRif(11) - 1.27) < 0.0015);
    QCOMPARE(m_form->State.ShownReducerPressure, 1.27);
    QVERIFY(m_form->TimerDati->isActive());
    m_form->TimerDati->stop();
    click(m_form->ButtonCorrezioni);
    QVERIFY(m_form->ActivePage() == m_form->Page(TConfigPage::Correzioni));
    qevtest::saveGrab(m_form.get(), QStringLiteral("correzioni_reducer_127.png"));
    click(m_form->ButtonCambio);
    // The same pressure again: no question.
    const int boxes = m_dialogs.boxes.size();
    page()->EditRiduttoreKeyPress();
    QCOMPARE(m_dialogs.boxes.size(), boxes);
}

void TabCambioReloadTest::refusedReducerCurveOnEveryRoad_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("refused");
    for (const char *road : {"list", "edit", "autocalibration", "low pressure"}) {
        QTest::addRow("%s, points refused", road) << road << "123";
        QTest::addRow("%s, corrections refused", road) << road << "124";
    }
}

// Every road that writes a reducer curve stops at the first refused write
// (the first one, or a later one), says so (959), restarts nothing and shows
// the curve the ECU holds: the reducer-type list (an edition that offers it), the pressure
// typed into the reducer edit, the pressure the auto-calibration measured
// and the low end typed into SENSORI's low-pressure edit.
void TabCambioReloadTest::refusedReducerCurveOnEveryRoad()
{
    QFETCH(QString, road);
    QFETCH(QString, refused);
    if (road == QLatin1String("list")) {
        closeScreen();
        QVERIFY(TEditionOverride::bind(m_pers, m_edition, {0x8000}, m_pers.GetSubCliCode()));
        QVERIFY(openScreen(&m_edition));
    }
    click(m_form->ButtonCambio);
    QVERIFY(m_dm->SetPressDiffRif(11, 1.27));  // "MP"
    page()->TabShow();
    std::array<double, 15> points{}, corrections{};
    for (int i = 0; i < 15; ++i) {
        points[size_t(i)] = m_dm->GetPressDiffRif(i);
        corrections[size_t(i)] = m_dm->GetPressDiffCoeff(i);
    }
    std::array<int32_t, 15> ecuPoints{}, ecuCorrections{};
    for (int i = 0; i < 15; ++i) {
        ecuPoints[size_t(i)] = m_ecu.peek(123, i);
        ecuCorrections[size_t(i)] = m_ecu.peek(124, i);
    }
    QVERIFY(m_ecu.setSwitch("refuse_write", refused));
    m_dialogs.boxes.clear();
    const qint64 slept = m_clock.sleptMs;
    if (road == QLatin1String("list")) {
        QVERIFY(page()->ComboRiduttore->isVisible());
        QCOMPARE(page()->ComboRiduttore->currentIndex(), 1);
        choose(page()->ComboRiduttore, 2);  // "HP"; Yes is Enter's answer
    } else if (road == QLatin1String("edit")) {
        m_dialogs.queueAnswer(qev::BtnYes);
        typeInto(page()->EditRiduttore, QStringLiteral("1.8").replace(QLatin1Char('.'), QLocale().decimalPoint()));
    } else if (road == QLatin1String("low pressure")) {
        click(m_form->ButtonSensori);
        QVERIFY(m_form->TabSensore->EditBassaPressione->isVisible());
        QVERIFY(std::abs(points[0] - 0.6) > 0.05);
        typeInto(m_form->TabSensore->EditBassaPressione,
                 QStringLiteral("0.6").replace(QLatin1Char('.'), QLocale().decimalPoint()));
    } else {
        m_form->ApplyReducerPressure(1.8f);
    }
    QVERIFY(m_ecu.setSwitch("refuse_write", ""));
    m_form->TimerDati->stop();
    QVERIFY(!m_dialogs.boxes.isEmpty());
    QCOMPARE(m_dialogs.boxes.last().text, m_form->MessageText(959));
    QCOMPARE(m_clock.sleptMs, slept);  // no ECU restart and its reconnection
    // Nothing written after the refusal: with the corrections refused only
    // the first point went in.
    const bool firstPointIn = refused == QLatin1String("124");
    for (int i = firstPointIn ? 1 : 0; i < 15; ++i)
        QCOMPARE(m_dm->GetPressDiffRif(i), points[size_t(i)]);
    for (int i = 0; i < 15; ++i)
        QCOMPARE(m_dm->GetPressDiffCoeff(i), corrections[size_t(i)]);
    // The ECU holds the same: nothing went in after the refusal.
    for (int i = 0; i < 15; ++i) {
        QCOMPARE(m_ecu.peek(123, i), i == 0 && firstPointIn ? m_dm->RawValue(123, 0) : ecuPoints[size_t(i)]);
        QCOMPARE(m_ecu.peek(124, i), ecuCorrections[size_t(i)]);
    }
    // The screen shows what the ECU holds.
    QCOMPARE(page()->EditRiduttore->HeldValue(), 1.27);
    QCOMPARE(m_form->State.ShownReducerPressure, 1.27);
    if (road == QLatin1String("list")) {
        QCOMPARE(page()->ComboRiduttore->currentIndex(), 1);
        QCOMPARE(m_form->State.ReducerComboIndex, 1);
    }
    if (road == QLatin1String("low pressure"))
        QCOMPARE(m_form->TabSensore->EditBassaPressione->HeldValue(), m_dm->GetPressDiffRif(0));
    QVERIFY(!m_dialogs.busy());
}

// A measured pressure that is no pressure changes nothing; one outside the
// edit's limits is taken at the limit.
void TabCambioReloadTest::reducerPressureIgnoresNonsense()
{
    m_form->ApplyReducerPressure(1.05f);
    const double p0 = m_dm->GetPressDiffRif(0), p11 = m_dm->GetPressDiffRif(11);
    for (float bad : {0.0f, -0.0f, -1.0f, std::nanf(""), INFINITY}) {
        m_form->ApplyReducerPressure(bad);
        QCOMPARE(m_dm->GetPressDiffRif(0), p0);
        QCOMPARE(m_dm->GetPressDiffRif(11), p11);
    }
    // 0.004 bar: a pressure, below the edit's minimum: taken at the minimum.
    TNumericEdit *e = page()->EditRiduttore;
    m_form->ApplyReducerPressure(0.004f);
    QCOMPARE(m_form->State.ShownReducerPressure, e->MinValue());
    QVERIFY(std::isfinite(m_dm->GetPressDiffCoeff(0)));
    QVERIFY(std::abs(m_dm->GetPressDiffRif(11) - e->MinValue()) < 0.0015);
    m_form->ApplyReducerPressure(50.0f);
    QCOMPARE(m_form->State.ShownReducerPressure, e->MaxValue());
}

void TabCambioReloadTest::lowPressureEdit()
{
    m_form->ApplyReducerPressure(1.00f);
    TNumericEdit *low = m_form->TabSensore->EditBassaPressione;
    // Around point 11 as stored, not the text of the reducer edit.
    page()->EditRiduttore->setText(QStringLiteral("2"));
    low->SetValue(0.6);
    m_form->EditBassaPressioneKeyPress();
    const reducer::TCurve c = reducer::ComputedCurve(1.00, 0.6);
    QVERIFY(std::abs(m_dm->GetPressDiffRif(0) - 0.6) < 0.0015);
    QVERIFY(std::abs(m_dm->GetPressDiffRif(11) - 1.00) < 0.0015);
    QVERIFY(std::abs(m_dm->GetPressDiffCoeff(0) - c.percent[0]) < 0.35);
    QCOMPARE(low->HeldValue(), m_dm->GetPressDiffRif(0));
    // A low end at or above the nominal pressure is refused.
    const int calls = m_ecu.sim()->CallCount();
    low->SetValue(1.5);
    m_form->EditBassaPressioneKeyPress();
    QCOMPARE(m_ecu.sim()->CallCount(), calls);
    QVERIFY(std::abs(m_dm->GetPressDiffRif(0) - 0.6) < 0.0015);
    QVERIFY(std::abs(low->HeldValue() - 0.6) < 0.0015);
}

QTEST_MAIN(TabCambioReloadTest)
#include "tabcambioreload_qtest.moc"
