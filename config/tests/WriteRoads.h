// Rows of ECU writes on the vehicle screen, road by road, driven as an
// installer drives them (keys and mouse on the page's controls) against the
// simulated ECU: the road taken whole (the ECU then holds what the installer
// gave), the ECU refusing the row's first write or a later one, the
// link lost at a later write, and for the roads that restart the ECU the
// reconnection after the restart failing, the restart command lost with the
// link (back well within the reconnection's wait) or refused with the link
// up, and the ECU back on the link but never ready. Each failing row: the failure is told once
// in a real message box, with the refusal's or the silent link's text and no
// success notice; nothing reaches the ECU after the failure (no later write,
// no restart); once the link is back the screen shows what the image holds
// and the image holds what the ECU answers through the link.
//
// The table is long: its roads are shared out between the files
// writeroads<N>_qtest.cpp (road i runs in part i % WriteRoadsFixture::kParts),
// so that each file, a ctest entry of its own, runs well inside its time
// limit on a loaded machine. A road added here runs in one of them.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "ProgramsConnect.h"
#include "ButtonImage.h"
#include "ChooseItem.h"
#include "ConfigLists.h"
#include "ConfigS.h"
#include "FormConfigFixture.h"
#include "HeldTimers.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PressureSensors.h"
#include "QevDrawGrid.h"
#include "RealMessageBoxes.h"
#include "TabAutoTar.h"
#include "TabBenzina.h"
#include "TabCambio.h"
#include "TabKCoefficienti.h"
#include "TabLambda.h"
#include "TabSensore.h"
#include "TabTemp.h"
#include "WriteRow.h"
#include "iodata.h"

namespace qevtest {
namespace writeroads {

enum class TFailure {
    None,
    FirstRefused,
    LaterRefused,
    LinkLost,
    ReconnectFails,
    RestartLost,
    RestartRefused,
    NeverReady
};
enum class TEdition { Default, Monofuel, InjectorPerFuel };

// An edition whose injector catalogue has an injector of its own per fuel
// (feature 0x800000, sub-customer 28): the catalogue's third type answers
// code 65, the CNG injector.
struct TInjectorPerFuelEdition {
    static inline TPersGetters real;
    static inline QByteArray feature;
    static constexpr uint8_t kCngInjector = 65;
    static int32_t PERS_CALL data(const char *code) { return code && feature == code ? 1 : real.GetPersData(code); }
    static uint16_t PERS_CALL subCode() { return 28; }
    static uint8_t PERS_CALL injCode(const char *name)
    {
        return name && QByteArray(name) == "QV High Flow" ? kCngInjector : real.GetInjCode(name);
    }
    static const char *PERS_CALL injName(uint8_t type)
    {
        return type == kCngInjector ? "QV High Flow" : real.GetInjName(type);
    }
    static bool bind(const TPersonalisation &base, TPersonalisation &edition)
    {
        real = base.getters();
        feature = base.persCode(0x800000);
        TPersGetters g = real;
        g.GetPersData = data;
        g.GetSubCliCode = subCode;
        g.GetInjCode = injCode;
        g.GetInjName = injName;
        if (feature.isEmpty() || !edition.bind(g))
            return false;
        edition.InitPers();
        edition.InitPersonalisation();
        return true;
    }
};

using TCall = qevtest::RecordedCall;

}  // namespace writeroads

// What each part's test class runs from its slots: initTestCase() prepare(),
// init() initRow(), cleanup() cleanupRow(), and the one test function,
// roadStopsTellsOnceAndShowsTheEcu, addRows(part) from its _data and runRow().
class WriteRoadsFixture : protected FormConfigFixture<TTestDataModule, RealMessageBoxes> {
protected:
    static constexpr int kParts = 3;
    using TEdition = writeroads::TEdition;
    using TFailure = writeroads::TFailure;
    using TInjectorPerFuelEdition = writeroads::TInjectorPerFuelEdition;
    using TCall = writeroads::TCall;

    void prepare();
    void initRow();
    void cleanupRow();
    void addRows(int part);
    // One row: the car set up, the screen over it, the gesture with the row's
    // failure, then what the row checks.
    void runRow();

    // One road: a gesture on a page and the writes it makes as one row.
    struct TRoad {
        const char *name;
        const char *car;  // the car's switches ("offer=byte:mask" for capabilities), ';' between
        TEdition edition;
        std::function<void()> arrange;  // the car and the page before the gesture
        std::function<void()> act;      // the installer's gesture
        // The parameters (id, elements) the road writes: the image holds what
        // the ECU holds.
        std::vector<std::pair<int, int>> items;
        // Empty when the screen shows what the image holds, else what differs.
        std::function<QString()> screen;
        const char *first;  // refuse_write of the row's first write
        // The code of a later write the ECU refuses ("": none); "code/Op":
        // refused from its first write by Op on (the code written whole
        // before, by a load, is taken).
        const char *later;
        const char *lost;   // lose_link_at of a later write (or of the road's only write)
        int restart;        // the road's own restart: its command 18 (the first, the second...); 0: none
        int questions = 0;  // questions answered Yes before the writes
        // A code whose write may follow a failure: what a setting the ECU took
        // before it brings (the manual sequence acquisition goes off with a
        // full-group injection mode).
        int follows = -1;
        // Empty when the ECU holds what the installer gave (the road taken
        // whole), else what differs; a road with it has a row taken whole.
        std::function<QString()> reached = nullptr;
    };
    std::vector<TRoad> roads();

    // What the gesture did: the link's calls from its start, where the failure
    // met it (-1: never), and where the failing restart's answer went.
    struct TActed {
        QStringList calls;
        int failedAt = -1;
        size_t restartCommand = 0;
    };
    void setUpCar(const TRoad &road);
    void actWithFailure(const TRoad &r, TFailure kind, TActed &acted);
    void checkTakenWhole(const TRoad &r);
    void checkStoppedAtTheFailure(const TRoad &r, TFailure kind, const TActed &acted, const QString &told);
    void checkBackAndShown(const TRoad &r, TFailure kind, const QString &told);

    void openPageByButton(TButtonImage *button)
    {
        QVERIFY(button && button->isVisible());
        click(button);
        m_form->TimerDati->stop();
    }
    // Types `text` over the whole value of `edit` and presses Enter.
    void typeOver(QWidget *edit, const char *text) { typeOver(edit, QString::fromLatin1(text)); }
    void typeOver(QWidget *edit, const QString &text)
    {
        QVERIFY(edit->isVisible() && edit->isEnabled());
        click(edit);
        QCOMPARE(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void clickBox(QAbstractButton *box)
    {
        QVERIFY2(box->isVisible() && box->isEnabled(), qPrintable(box->objectName()));
        click(box, QPoint(6, box->height() / 2));
    }
    // The ECU's raw values of `id` through the link; empty when the read failed.
    QList<int32_t> ecuRaw(int id, int count)
    {
        const TParamForm *form = m_dm->ParamForm(id);
        if (!form)
            return {};
        std::vector<int32_t> v(size_t(count), 0);
        if (form->rows > 1) {  // a map, row by row
            for (int row = 0; row < form->rows && row * form->cols < count; ++row)
                if (!m_ecu.link()->ReadIndexedValue(m_dm->ParamDescriptor(id, TDescShape::Row),
                                                    &v[size_t(row * form->cols)], form->cols, row))
                    return {};
        } else if (!m_ecu.link()->ReadValue(m_dm->ParamDescriptor(id, TDescShape::Whole), v.data(), count)) {
            return {};
        }
        return QList<int32_t>(v.begin(), v.end());
    }
    QList<int32_t> imageRaw(int id, int count) const
    {
        QList<int32_t> v;
        for (int i = 0; i < count; ++i)
            v << m_dm->RawValue(id, i);
        return v;
    }
    static QString differs(const char *what, const QVariant &shown, const QVariant &held)
    {
        return shown == held ? QString()
                             : QStringLiteral("%1 shows %2, the image holds %3")
                                   .arg(QLatin1String(what), shown.toString(), held.toString());
    }

    RealMessageBoxes &m_boxes = m_dialogs;
    TPersonalisation m_edition;
};

inline void WriteRoadsFixture::prepare()
{
    QEV_VERIFY_READY(prepareEdition());
}

inline void WriteRoadsFixture::initRow()
{
    QLocale::setDefault(QLocale::c());
}

inline void WriteRoadsFixture::cleanupRow()
{
    // Closed first, as the program closes it (the focus leaves its field).
    if (m_form)
        m_form->close();
    closeScreen();
    m_boxes.texts.clear();
    m_boxes.answers.clear();
    m_boxes.failures.clear();
}

inline std::vector<WriteRoadsFixture::TRoad> WriteRoadsFixture::roads()
{
    TTabCambio *cambio = m_form ? m_form->TabCambio : nullptr;
    TTabSensore *sensori = m_form ? m_form->TabSensore : nullptr;
    TTabBenzina *benzina = m_form ? m_form->TabBenzina : nullptr;
    TTabLambda *lambda = m_form ? m_form->TabLambda : nullptr;
    TTabTemp *temp = m_form ? m_form->TabTemp : nullptr;
    TTabAutoTar *autotar = m_form ? m_form->TabAutoTar : nullptr;
    const auto choose = [](TKeyComboBox *c, int index) { qevtest::chooseItem(c, index); };
    const auto other = [](TKeyComboBox *c) { return c->currentIndex() == 0 ? 1 : 0; };
    const auto index = [](const char *what, TKeyComboBox *c, int held) {
        return differs(what, c->currentIndex(), held);
    };
    const auto box = [](QAbstractButton *b, bool held) {
        return differs(qPrintable(b->objectName()), b->isChecked(), held);
    };
    const auto value = [this](int id) { return int(std::lround(m_dm->GetParamValue(id))); };
    const auto element = [this](int id, int i) { return int(std::lround(m_dm->GetParamElement(id, i))); };
    // The idle radio of BENZINA that the image's flag 21 and idle rpm give.
    const auto idleRadio = [=, this] {
        const bool flag21 = m_dm->GetGeneralFlag(21);
        const int idle = element(161, 0);
        QRadioButton *held = flag21 && idle != 0    ? benzina->RadioBenzina
                             : !flag21 && idle == 0 ? benzina->RadioGas
                                                    : benzina->RadioRientro;
        return held->isChecked() ? QString() : QStringLiteral("the idle radio is not %1").arg(held->objectName());
    };
    const auto thresholds = [=, this] {
        const TNumericEdit *edits[] = {sensori->EditLivello1, sensori->EditLivello2, sensori->EditLivello3,
                                       sensori->EditLivello4};
        QString why;
        for (int k = 0; k < 4 && why.isEmpty(); ++k)
            why = differs("a level threshold", edits[k]->GetIntValue(), m_dm->GetLevelThreshold(k));
        return why;
    };
    const auto levelSensor = [=, this](bool readings) {
        QVERIFY(m_dm->SetLevelSensorType(7));
        if (readings)
            QVERIFY(m_dm->SetParamValue(18, 40 | (240 << 8)));
        openPageByButton(m_form->ButtonSensori);
        QVERIFY(sensori->GroupRifSensore->isVisible());
    };
    const auto cambioPage = [=, this] { openPageByButton(m_form->ButtonCambio); };
    const auto benzinaPage = [=, this] { openPageByButton(m_form->ButtonBenzina); };
    const auto lambdaPage = [=, this] { openPageByButton(m_form->ButtonLambda); };

    std::vector<TRoad> r;
    r.push_back({"Ritardo minimo",
                 "",
                 TEdition::Default,
                 [=, this] {
                     cambioPage();
                     if (!cambio->EditRitMin->isVisible()) {  // shown with a changeover on thresholds
                         QVERIFY(m_dm->SetChangeoverMode(0));
                         cambio->TabShow();
                     }
                 },
                 [=, this] { typeOver(cambio->EditRitMin, cambio->EditRitMin->GetIntValue() == 300 ? "600" : "300"); },
                 {{17, 1}, {178, 1}},
                 [=, this] {
                     return differs("Ritardo minimo", cambio->EditRitMin->GetIntValue(), value(17) + value(178) * 256);
                 },
                 "17",
                 "178",
                 "WriteValue:2",
                 0});
    r.push_back({"Abilita cambio con temperatura gas",
                 "",
                 TEdition::Default,
                 [=, this] {
                     showPage(TConfigPage::Temp);
                     QVERIFY(m_dm->SetGeneralFlag(9, false));
                     temp->TabShow();
                 },
                 [=, this] { clickBox(temp->CheckTempGas); },
                 {{3, 2}, {117, 1}},
                 [=, this] { return box(temp->CheckTempGas, m_dm->GetGeneralFlag(9)); },
                 "3",
                 "117",
                 "WriteValue:1",
                 1});
    r.push_back({"injection mode (the K map's time axis)",
                 "",
                 TEdition::Default,
                 [=, this] {
                     cambioPage();
                     QVERIFY(cambio->ComboFullGroup->currentData().toInt() != 2);
                 },
                 [=, this] { choose(cambio->ComboFullGroup, cambio->ComboFullGroup->findData(2)); },
                 {{3, 2}, {192, 2}, {55, 12}, {84, 144}},
                 [=, this] {
                     const int mode = configlists::InjectionModeIndex(
                         m_dm->GetGeneralFlag(18), m_dm->GetGeneralFlag(24), m_dm->GetGeneralFlag2(22));
                     return index("the injection mode", cambio->ComboFullGroup, cambio->ComboFullGroup->findData(mode));
                 },
                 "3",
                 "55/WriteIndexedValue",
                 "WriteIndexedValue:3",
                 2,
                 1,
                 192});
    r.push_back({"injector type after the default load",
                 "sub_version=0",
                 TEdition::Default,
                 [=, this] {
                     QVERIFY(m_dm->SetGeneralFlag(18, true));  // a full-group injection: the time axis follows the load
                     cambioPage();
                 },
                 [=, this] {
                     choose(cambio->ComboTipoIniettore,
                            cambio->ComboTipoIniettore->findText(QStringLiteral("QV Rapid")));
                 },
                 {{3, 2}, {148, 2}, {55, 12}},
                 [=, this] {
                     const QString held =
                         QString::fromLatin1(m_dm->Personalisation().GetInjName(uint8_t(m_dm->GetInjectorType(1))));
                     return differs("the injector type", cambio->ComboTipoIniettore->currentText(), held);
                 },
                 "148",
                 "55",
                 "WriteIndexedValue:5",
                 2,
                 1});
    r.push_back({"fuel with an injector of its own",
                 "",
                 TEdition::InjectorPerFuel,
                 [=, this] { cambioPage(); },
                 [=, this] { choose(cambio->ComboCarburante, 1); },
                 {{3, 2}, {148, 2}},
                 [=, this] {
                     QString why = index("the fuel", cambio->ComboCarburante, m_dm->GetGeneralFlag(1) ? 1 : 0);
                     const QString held =
                         QString::fromLatin1(m_dm->Personalisation().GetInjName(uint8_t(m_dm->GetInjectorType(1))));
                     return why.isEmpty()
                                ? differs("the injector type", cambio->ComboTipoIniettore->currentText(), held)
                                : why;
                 },
                 "3",
                 "148",
                 "WriteIndexedValue:2",
                 2,
                 1});
    r.push_back({"level thresholds",
                 "",
                 TEdition::Default,
                 [=, this] { levelSensor(false); },
                 [=, this] {
                     const int base = m_dm->GetLevelThreshold(0) == 10 ? 20 : 10;
                     TNumericEdit *edits[] = {sensori->EditLivello1, sensori->EditLivello2, sensori->EditLivello3,
                                              sensori->EditLivello4};
                     for (int k = 0; k < 4; ++k)
                         typeOver(edits[k], QString::number(base * (k + 1)));
                     click(sensori->ButtonAccetta);
                 },
                 {{37, 4}},
                 thresholds,
                 "37",
                 "",
                 "WriteIndexedValue:2",
                 1});
    r.push_back({"find level",
                 "",
                 TEdition::Default,
                 [=, this] { levelSensor(true); },
                 [=, this] { click(sensori->ButtonFindLevel); },
                 {{37, 4}, {18, 1}},
                 [=, this] {
                     const QString why = thresholds();
                     return !why.isEmpty()
                                ? why
                                : differs("the readings",
                                          sensori->LabelMinLevel->text() + "/" + sensori->LabelMaxLevel->text(),
                                          QStringLiteral("%1/%2").arg(value(18) & 0xFF).arg((value(18) >> 8) & 0xFF));
                 },
                 "37",
                 "18",
                 "WriteIndexedValue:2",
                 1});
    r.push_back({"rpm signal",
                 "offer=6:0x84",
                 TEdition::Default,
                 cambioPage,
                 [=, this] { clickBox(cambio->CheckSegnaleGiri); },
                 {{20, 1}},
                 [=, this] {
                     const QString why = box(cambio->CheckSegnaleGiri, m_dm->IsRpmSignalEnabled());
                     return !why.isEmpty() ? why
                                           : differs("the rpm signal list enabled",
                                                     cambio->ComboSegnaleGiri->isEnabled(), m_dm->IsRpmSignalEnabled());
                 },
                 "20",
                 "",
                 "WriteValue:1",
                 1});
    r.push_back({"MultiAir",
                 "offer=6:0x84",
                 TEdition::Default,
                 cambioPage,
                 [=, this] { clickBox(cambio->CheckMultiAir); },
                 {{192, 2}},
                 [=, this] { return box(cambio->CheckMultiAir, m_dm->GetGeneralFlag2(3)); },
                 "192",
                 "",
                 "WriteArray:1",
                 1,
                 1});
    r.push_back({"monofuel",
                 "",
                 TEdition::Monofuel,
                 cambioPage,
                 [=, this] { choose(cambio->ComboCambio, 3); },
                 {{3, 2}},
                 [=, this] {
                     return index("the changeover", cambio->ComboCambio,
                                  m_dm->GetGeneralFlag(0) ? 3 : m_dm->GetChangeoverMode());
                 },
                 "3",
                 "",
                 "WriteArray:1",
                 0});
    r.push_back({"high-rpm preset",
                 "sub_version=2",
                 TEdition::Default,
                 benzinaPage,
                 [=, this] {
                     clickBox(benzina->RadioGasAltiGiri->isChecked() ? benzina->RadioBenzinaAltiGiri
                                                                     : benzina->RadioGasAltiGiri);
                 },
                 {{3, 2}, {161, 2}, {160, 4}, {100, 1}},
                 [=, this] {
                     const QString why =
                         differs("the petrol rpm", benzina->EditGiriPerBenzina->GetIntValue(), element(161, 1));
                     return !why.isEmpty()
                                ? why
                                : differs("the upper rpm", benzina->EditGiriSupBenzina->GetIntValue(), value(100));
                 },
                 "3",
                 "160",
                 "WriteIndexedValue:3",
                 0});
    r.push_back({"Minimo a benzina",
                 "sub_version=2",
                 TEdition::Default,
                 benzinaPage,
                 [=, this] { clickBox(benzina->RadioGas->isChecked() ? benzina->RadioBenzina : benzina->RadioGas); },
                 {{3, 2}, {161, 2}},
                 idleRadio,
                 "3",
                 "161",
                 "WriteIndexedValue:1",
                 0});
    r.push_back({"Sequenza di iniezione anticipata",
                 "sub_version=2;engine=idle;packet_byte=1:11:0x80",
                 TEdition::Default,
                 [=, this] {
                     // On petrol at idle, the idle choice not yet gas, the box clear.
                     QVERIFY(m_dm->SetGeneralFlag(27, false));
                     QVERIFY(m_dm->SetGeneralFlag(21, false));
                     QVERIFY(m_dm->SetParamElement(161, 0, 1100));
                     m_clock.advance(2000);
                     tick();
                     benzinaPage();
                     QVERIFY(benzina->RadioRientro->isChecked());
                 },
                 [=, this] { clickBox(benzina->CheckModificaSequenza); },
                 {{3, 2}, {161, 2}},
                 [=, this] {
                     const QString why = box(benzina->CheckModificaSequenza, m_dm->GetGeneralFlag(27));
                     return !why.isEmpty() ? why : idleRadio();
                 },
                 "3",
                 "161",
                 "WriteIndexedValue:1",
                 1});
    r.push_back(
        {"Sensore pressione",
         "",
         TEdition::Default,
         [=, this] {
             QVERIFY(m_dm->SetSensorCalibration(4, 35) && m_dm->SetSensorCalibration(5, 826));  // PX744
             openPageByButton(m_form->ButtonSensori);
             QCOMPARE(sensori->ComboSensorePressione->currentText(), QStringLiteral("PX744"));
             QVERIFY(sensori->ComboSensoreMap->isEnabled());
         },
         [=, this] {
             choose(sensori->ComboSensorePressione, sensori->ComboSensorePressione->findText(QStringLiteral("PX761")));
         },
         {{120, 6}, {3, 2}},
         [=, this] {
             const int row =
                 pressuresensors::FindByCalibration(m_dm->GetSensorCalibration(4), m_dm->GetSensorCalibration(5));
             const QString held =
                 row >= 0 ? QLatin1String(PressureSensorTable[size_t(row)].name) : QStringLiteral("Custom");
             const QString why = differs("the pressure sensor", sensori->ComboSensorePressione->currentText(), held);
             return !why.isEmpty()
                        ? why
                        : differs("Sensore MAP enabled", sensori->ComboSensoreMap->isEnabled(), row != Px761Row);
         },
         "120",
         "3",
         "WriteIndexedValue:3",
         1});
    r.push_back({"notes",
                 "",
                 TEdition::Default,
                 cambioPage,
                 [=, this] {
                     click(cambio->MemoNoteConfig);
                     QTest::keyClick(cambio->MemoNoteConfig, Qt::Key_A, Qt::ControlModifier);
                     QTest::keyClicks(cambio->MemoNoteConfig, QStringLiteral("NEW NOTES"));
                     QTest::keyClick(cambio->MemoNoteConfig, Qt::Key_Return);
                 },
                 {{27, 48}},
                 [=, this] {
                     return differs("the notes", cambio->MemoNoteConfig->toPlainText(),
                                    QString::fromLatin1(m_dm->GetConfigurationNotes()).trimmed());
                 },
                 "27",
                 "",
                 "WriteIndexedValue:2",
                 0});
    r.push_back({"lambda kind",
                 "",
                 TEdition::Default,
                 lambdaPage,
                 [=, this] { choose(lambda->ComboTipoLambda, other(lambda->ComboTipoLambda)); },
                 {{4, 1}, {130, 12}},
                 [=, this] { return index("the lambda kind", lambda->ComboTipoLambda, value(4)); },
                 "4",
                 "130",
                 "WriteIndexedValue:3",
                 1});
    r.push_back({"banks",
                 "",
                 TEdition::Default,
                 lambdaPage,
                 [=, this] { choose(lambda->ComboNumeroSonde, other(lambda->ComboNumeroSonde)); },
                 {{3, 2}},
                 [=, this] { return index("the banks", lambda->ComboNumeroSonde, m_dm->GetLambdaProbeCount() - 1); },
                 "3",
                 "",
                 "WriteArray:1",
                 0});
    // MODIFICA CARB: the whole K map a step up or down. The carburation
    // panel is not offered on this screen: its arrows through their handler.
    for (const bool up : {true, false}) {
        const int step = up ? 5 : -5;
        const auto carb = std::make_shared<QList<int32_t>>();  // the ECU's corrections, then its K map, before
        r.push_back({up ? "whole K map up" : "whole K map down",
                     "",
                     TEdition::Default,
                     [=, this] {
                         openPageByButton(m_form->ButtonModifica);
                         for (int load = 0; load < 4; ++load)
                             for (int zone = 0; zone < 2; ++zone)
                                 QVERIFY(m_dm->SetCarbCorrection(load, zone, 10 + load));
                         *carb = ecuRaw(149, 16) + ecuRaw(84, 144);
                         QCOMPARE(carb->size(), 160);
                     },
                     [=, this] { autotar->UpDownMapClick(up); },
                     {{149, 16}, {84, 144}},
                     [=, this] {
                         const TNumericEdit *edits[] = {autotar->EditCorrCarbMinimoM,  autotar->EditCorrCarbMinimoFM,
                                                        autotar->EditCorrCarbBassoM,   autotar->EditCorrCarbBassoFM,
                                                        autotar->EditCorrCarbMedioM,   autotar->EditCorrCarbMedioFM,
                                                        autotar->EditCorrCarbMassimoM, autotar->EditCorrCarbMassimoFM};
                         QString why;
                         for (int k = 0; k < 8 && why.isEmpty(); ++k)
                             why = differs("a carburation correction", edits[k]->GetIntValue(),
                                           m_dm->GetCarbCorrection(k / 2, k % 2));
                         return why;
                     },
                     "84",
                     "149",
                     "WriteMatrixValue:2",
                     0,
                     0,
                     -1,
                     [=, this] {
                         // Zones 0 and 1 of each load a step on, in the
                         // corrections and in the K map's cells (each within 0..255).
                         const QList<int32_t> corrections = ecuRaw(149, 16), kmap = ecuRaw(84, 144);
                         for (int load = 0; load < 4; ++load)
                             for (int zone = 0; zone < 4; ++zone) {
                                 const int i = load * 4 + zone;
                                 const int32_t want = (*carb)[i] + (zone < 2 ? step : 0);
                                 if (corrections.value(i) != want)
                                     return QStringLiteral("correction %1 %2: the ECU holds %3, not %4")
                                         .arg(load)
                                         .arg(zone)
                                         .arg(corrections.value(i))
                                         .arg(want);
                             }
                         for (int i = 0; i < 144; ++i) {
                             const int32_t was = (*carb)[16 + i];
                             const int32_t want = was + step >= 0 && was + step <= 255 ? was + step : was;
                             if (kmap.value(i) != want)
                                 return QStringLiteral("K map cell %1: the ECU holds %2, not %3")
                                     .arg(i)
                                     .arg(kmap.value(i))
                                     .arg(want);
                         }
                         return QString();
                     }});
    }
    // TEMPERATURA: a point of the engine-temperature curve learnt from the
    // live reading with Space on the curve.
    r.push_back({"engine-temperature point learnt",
                 "",
                 TEdition::Default,
                 [=, this] {
                     QVERIFY(m_dm->SetGeneralFlag(10, true));
                     const int params[] = {19, -120, 10, 0, 4};
                     for (int i = 0; i < 5; ++i)
                         QVERIFY(m_dm->SetEngineTempCurveParam(i, params[i]));
                     QVERIFY(m_dm->SetEngineTempCurvePoint(0, 0x33));
                     QVERIFY(m_ecu.setSwitch("packet_byte",
                                             QStringLiteral("1:%1:0xC8").arg(m_dm->TempRid->Offset())));
                     tick();
                     QCOMPARE(m_dm->TempRid->RawValue() & 0xFF, 0xC8);
                     showPage(TConfigPage::Temp);
                     temp->TabShow();
                     click(temp->ButtonNuoviParametri);
                     QVERIFY(m_form->State.TempSensorEditing);
                     QevDrawGrid *g = temp->DrawGridTemp;
                     QTest::mouseClick(g, Qt::LeftButton, {}, g->CellRect(2, 1).center());
                     QCOMPARE(QApplication::focusWidget(), g);
                     QCOMPARE(m_form->State.TempSensorEditRow, 1);
                 },
                 [=, this] { QTest::keyClick(temp->DrawGridTemp, Qt::Key_Space); },
                 {{139, 30}},
                 [=, this] {
                     // The next row once the image holds the point learnt.
                     const int row = m_dm->GetEngineTempCurvePoint(0) == 0xC8 ? 2 : 1;
                     const QString why = differs("the learn row", m_form->State.TempSensorEditRow, row);
                     return !why.isEmpty() ? why
                                           : differs("the editing open", m_form->State.TempSensorEditing, true);
                 },
                 "139",
                 "",
                 "WriteIndexedValue:1",
                 0,
                 0,
                 -1,
                 [=, this] {
                     const int32_t point = ecuRaw(139, 30).value(0);
                     return point == 0xC8 ? QString()
                                          : QStringLiteral("the ECU's first point holds %1, not 200").arg(point);
                 }});
    // BENZINA: return to petrol with the MIL on, plain or selective.
    const auto milBox = [=](bool selective) -> QAbstractButton * {
        if (selective)
            return benzina->CheckRetropassaggioSelettivoBenzinaMilOn;
        return benzina->CheckRetropassaggioBenzinaMilOn;
    };
    for (const bool selective : {false, true}) {
        r.push_back({selective ? "selective return to petrol with the MIL on" : "return to petrol with the MIL on",
                     "offer=11:0x01",
                     TEdition::Default,
                     [=, this] {
                         QVERIFY(m_dm->SetGeneralFlag2(24, false) && m_dm->SetGeneralFlag3(0, false));
                         QVERIFY(m_dm->SetPetrolBackSwitchOnMil(false));
                         benzinaPage();
                         QVERIFY(benzina->PanelRetropassaggioMil->isVisible());
                         QVERIFY(!milBox(selective)->isChecked());
                     },
                     [=, this] { clickBox(milBox(selective)); },
                     {{28, 5}, {31, 9}, {selective ? 250 : 192, 2}},
                     [=, this] {
                         const QString why = box(benzina->CheckRetropassaggioBenzinaMilOn, m_dm->GetGeneralFlag2(24));
                         return !why.isEmpty() ? why
                                               : box(benzina->CheckRetropassaggioSelettivoBenzinaMilOn,
                                                     m_dm->GetGeneralFlag3(0));
                     },
                     "28",
                     selective ? "250" : "192",
                     "WriteMatrixValue:2",
                     0,
                     0,
                     -1,
                     [=, this] {
                         const QList<int32_t> enable = ecuRaw(28, 5), flag = ecuRaw(selective ? 250 : 192, 2);
                         if (!(enable.value(1) & 0x80))
                             return QStringLiteral("the MIL's return to petrol is off in the ECU");
                         const bool on = selective ? (flag.value(0) & 1) : ((flag.value(1) >> 15) & 1);
                         return on ? QString() : QStringLiteral("the box's flag is off in the ECU");
                     }});
    }
    r.push_back({"K map undo",
                 "",
                 TEdition::Default,
                 [=, this] {
                     openPageByButton(m_form->ButtonMappa);
                     QevDrawGrid *g = m_form->KMapGrid();
                     QTest::mouseClick(g, Qt::LeftButton, {}, g->CellRect(1, 1).center());
                     QTest::mouseClick(g, Qt::LeftButton, Qt::ShiftModifier, g->CellRect(2, 2).center());
                     answerCellChange(form(),
                                      m_dm->GetKMapCell(0, 0) == 77 ? QStringLiteral("78") : QStringLiteral("77"));
                     QTest::keyClick(g, Qt::Key_Return);
                     QVERIFY(m_form->MenuUndoMappa->isEnabled());
                 },
                 [=, this] {
                     // The screen active again after the dialog, as a window manager leaves it.
                     QVERIFY(activateForm());
                     QCOMPARE(QApplication::focusWidget(), m_form->KMapGrid());
                     QTest::keyClick(m_form->KMapGrid(), Qt::Key_Z, Qt::ControlModifier);
                 },
                 // The grid draws the image's cells.
                 {{84, 144}},
                 [] { return QString(); },
                 "84",
                 "",
                 "WriteMatrixValue:2",
                 0});
    return r;
}

inline void WriteRoadsFixture::addRows(int part)
{
    QTest::addColumn<int>("road");
    QTest::addColumn<int>("failure");
    // QEV_ROADS_TRACE set: each road also taken whole, and every row prints
    // the calls that reached the ECU (to find a road's writes).
    const bool trace = qEnvironmentVariableIsSet("QEV_ROADS_TRACE");
    const std::vector<TRoad> all = roads();
    for (int i = part; i < int(all.size()); i += kParts) {
        const TRoad &road = all[size_t(i)];
        if (trace || road.reached)
            QTest::addRow("%s, taken", road.name) << i << int(TFailure::None);
        QTest::addRow("%s, the first write refused", road.name) << i << int(TFailure::FirstRefused);
        if (*road.later)
            QTest::addRow("%s, a later write refused", road.name) << i << int(TFailure::LaterRefused);
        const bool onlyWrite = !*road.later && QByteArray(road.lost).endsWith(":1");
        QTest::addRow("%s, the link lost at %s", road.name, onlyWrite ? "its write" : "a later write")
            << i << int(TFailure::LinkLost);
        if (road.restart) {
            QTest::addRow("%s, the reconnection after the restart failing", road.name)
                << i << int(TFailure::ReconnectFails);
            QTest::addRow("%s, the restart lost with the link, back 1.5 s later", road.name)
                << i << int(TFailure::RestartLost);
            QTest::addRow("%s, the restart refused", road.name) << i << int(TFailure::RestartRefused);
            QTest::addRow("%s, the ECU back but never ready", road.name) << i << int(TFailure::NeverReady);
        }
    }
}

// The edition and the car of a road, the data module open over its ECU.
inline void WriteRoadsFixture::setUpCar(const TRoad &road)
{
    TPersonalisation *edition = nullptr;
    switch (road.edition) {
    case TEdition::Default:
        break;
    case TEdition::Monofuel:
        // The edition that offers the monofuel changeover (a code joined of five features).
        QVERIFY(TEditionOverride::bind(m_pers, m_edition, {}, m_pers.GetSubCliCode()));
        TEditionOverride::codes << m_pers.persCode(0x10) + m_pers.persCode(0x8000) + m_pers.persCode(0x400) +
                                       m_pers.persCode(0x80) + m_pers.persCode(0x100000);
        edition = &m_edition;
        break;
    case TEdition::InjectorPerFuel:
        QVERIFY(TInjectorPerFuelEdition::bind(m_pers, m_edition));
        edition = &m_edition;
        break;
    }
    QVERIFY2(openDataModule(edition, true), qPrintable(m_ecu.errorString()));
    m_dm->LoadMessageTexts();  // as the program does with the language chosen
    QCOMPARE(WriteRefusedText(*m_dm), QStringLiteral("La centralina non ha accettato il comando."));
    QCOMPARE(m_dm->LinkLostText(), QStringLiteral("La centralina non risponde. 2."));
    const QString car = QString::fromLatin1(road.car);
    for (const QString &sw : car.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = sw.section(QLatin1Char('='), 0, 0), value = sw.section(QLatin1Char('='), 1);
        if (key == QLatin1String("offer"))
            QVERIFY(offerCapabilities(m_ecu, value));
        else
            QVERIFY2(m_ecu.setSwitch(key.toLatin1().constData(), value), qPrintable(m_ecu.errorString()));
    }
}

inline void WriteRoadsFixture::runRow()
{
    QFETCH(int, road);
    QFETCH(int, failure);
    const auto kind = TFailure(failure);
    // The edition, the car, its whole configuration in the image as the
    // connect reads it; the screen over it, shown and active, no live reads
    // behind the test.
    setUpCar(roads()[size_t(road)]);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(readConfiguration(*m_dm));
    openForm();
    // The screen's live tick and the data module's timers held: the row ticks
    // by hand, at the fake time it chooses. A real tick of the screen after a
    // road restarted it, on a machine slow enough to reach it, would take the
    // lost link's attempt at the failure's own fake time, and the row's tick
    // 2000 ms later would find the next attempt not yet due.
    HeldTimers held;
    held.hold(m_form->TimerDati);
    QCOMPARE(held.holdNamed(m_dm.get(), {"TimerIO", "TimerRefresh", "TimerOBD"}), 3);
    m_form->TranslateForm();
    QVERIFY(showForm());
    QVERIFY(activateForm());
    m_dm->SetTimerRefreshEnabled(false);
    const TRoad r = roads()[size_t(road)];  // over the screen's pages
    r.arrange();
    if (QTest::currentTestFailed())
        return;
    m_form->TimerDati->stop();
    m_boxes.texts.clear();
    for (int i = 0; i < r.questions; ++i)
        m_boxes.answers << QMessageBox::Yes;

    TActed acted;
    actWithFailure(r, kind, acted);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(m_boxes.failures.isEmpty(), qPrintable(m_boxes.failures.join(QLatin1String("; "))));
    if (kind == TFailure::None) {
        if (r.reached)
            checkTakenWhole(r);
        return;  // without `reached`: a row of the trace alone
    }
    const QString told =
        kind == TFailure::FirstRefused || kind == TFailure::LaterRefused || kind == TFailure::RestartRefused
            ? WriteRefusedText(*m_dm)
            : m_dm->LinkLostText();
    checkStoppedAtTheFailure(r, kind, acted, told);
    if (QTest::currentTestFailed())
        return;
    checkBackAndShown(r, kind, told);
}

// The installer's gesture, with the row's failure put in where the road meets
// it: a refused code (from its first write by an operation, when told), the
// link dropping, or the road's own restart leaving the ECU away longer than
// the reconnection waits. The failure's switches are cleared after it.
inline void WriteRoadsFixture::actWithFailure(const TRoad &r, TFailure kind, TActed &acted)
{
    const QString refusal = QString::fromLatin1(kind == TFailure::LaterRefused ? r.later : r.first);
    const int refusedCode = refusal.section(QLatin1Char('/'), 0, 0).toInt();
    const QString refusedBy = refusal.section(QLatin1Char('/'), 1);
    const QStringList lostAt = QString::fromLatin1(r.lost).split(QLatin1Char(':'));
    bool armed = false;
    int restarts = 0, lostCalls = 0;
    const int from = m_link->calls.size();
    m_link->onCall = [&](const QString &text) {
        const TCall c = qevtest::parseRecordedCall(text);
        const int at = m_link->calls.size() - 1 - from;
        switch (kind) {
        case TFailure::None:
            break;
        case TFailure::FirstRefused:
        case TFailure::LaterRefused:
            if (!armed && c.write() && c.code == refusedCode && (refusedBy.isEmpty() || c.op == refusedBy)) {
                armed = true;
                acted.failedAt = at;
                QVERIFY(m_ecu.setSwitch("refuse_write", QString::number(refusedCode)));
            }
            break;
        case TFailure::LinkLost:
            if (c.op == lostAt.value(0) && ++lostCalls == lostAt.value(1, QStringLiteral("1")).toInt())
                acted.failedAt = at;
            break;
        case TFailure::ReconnectFails:
        case TFailure::RestartLost:
        case TFailure::RestartRefused:
        case TFailure::NeverReady:
            if (c.op == QLatin1String("SendCommand") && c.code == 18 && ++restarts == r.restart) {
                acted.failedAt = at;
                acted.restartCommand = m_link->commandTaken.size();  // where its answer goes
                if (kind == TFailure::ReconnectFails) {
                    QVERIFY(m_ecu.setSwitch("restart_ms", "25000"));
                } else if (kind == TFailure::RestartLost) {
                    // The link drops at this command and answers again 1.5 s
                    // later; a restart would keep the ECU away 10 s.
                    QVERIFY(m_ecu.setSwitch("restart_ms", "10000"));
                    QVERIFY(m_ecu.setSwitch("link_down_ms", "1500"));
                    QVERIFY(m_ecu.setSwitch("lose_link_at", "SendCommand"));
                } else if (kind == TFailure::RestartRefused) {
                    QVERIFY(m_ecu.setSwitch("refuse_command", "18"));
                } else {
                    QVERIFY(m_ecu.setSwitch("ready_ms", "45000"));
                }
            }
            break;
        }
    };
    if (kind == TFailure::LinkLost) {
        QVERIFY(m_ecu.setSwitch("link_down_ms", "100"));
        QVERIFY(m_ecu.setSwitch("lose_link_at", r.lost));
    }
    r.act();
    deliverPending();  // what the event loop still has to tell
    m_link->onCall = nullptr;
    m_form->TimerDati->stop();
    QVERIFY(m_ecu.setSwitch("refuse_write", ""));
    QVERIFY(m_ecu.setSwitch("refuse_command", ""));
    QVERIFY(m_ecu.setSwitch("lose_link_at", ""));
    acted.calls = m_link->calls.mid(from);
    if (qEnvironmentVariableIsSet("QEV_ROADS_TRACE"))
        qDebug().noquote() << r.name << "calls:" << acted.calls.join(QLatin1Char(' '));
}

// Taken whole: nothing told, the ECU holds what the installer gave, the image
// what the ECU holds, the screen what the image holds.
inline void WriteRoadsFixture::checkTakenWhole(const TRoad &r)
{
    QCOMPARE(m_boxes.texts.mid(r.questions), QStringList());
    const QString reached = r.reached();
    QVERIFY2(reached.isEmpty(), qPrintable(reached));
    for (const auto &[id, count] : r.items)
        QVERIFY2(ecuRaw(id, count) == imageRaw(id, count),
                 qPrintable(QStringLiteral("parameter %1: the image differs from the ECU").arg(id)));
    const QString screen = r.screen();
    QVERIFY2(screen.isEmpty(), qPrintable(screen));
}

// The road stopped at its failure: the restart's failure is the one the row
// names, nothing after the failure reached the ECU, and the failure was told
// once with its own text (`told`), with no notice of success.
inline void WriteRoadsFixture::checkStoppedAtTheFailure(const TRoad &r, TFailure kind, const TActed &acted,
                                                        const QString &told)
{
    const QStringList &calls = acted.calls;
    QVERIFY2(acted.failedAt >= 0, qPrintable(QStringLiteral("the road never reached its failure: ") + calls.join(' ')));
    // The command lost or refused (the link back within the reconnection's
    // wait, or up all along), or taken with the ECU on the link again but not
    // ready.
    if (kind == TFailure::RestartLost || kind == TFailure::RestartRefused || kind == TFailure::NeverReady) {
        QVERIFY(acted.restartCommand < m_link->commandTaken.size());
        QCOMPARE(bool(m_link->commandTaken[acted.restartCommand]), kind == TFailure::NeverReady);
        QCOMPARE(m_ecu.link()->IsConnected(), kind != TFailure::RestartLost);
        if (kind == TFailure::NeverReady)
            QVERIFY2(!m_dm->WaitEcuReady(0), "the ECU reports ready");
    }
    // Nothing after the failure reaches the ECU: no write, no restart.
    for (int i = acted.failedAt + 1; i < calls.size(); ++i) {
        const TCall c = qevtest::parseRecordedCall(calls[i]);
        if (c.write() && c.code == r.follows)
            continue;
        QVERIFY2(!c.write() && !(c.op == QLatin1String("SendCommand") && c.code == 18),
                 qPrintable(QStringLiteral("%1 after the failure at %2").arg(calls[i], calls[acted.failedAt])));
    }
    QCOMPARE(m_boxes.texts.mid(r.questions), QStringList{told});
}

// The link back (the ECU answers again; the screen's tick connects it, or,
// after a write the loss cut, which the ECU may hold, the main window's
// connect reads it), then the screen shows the image and the image what the
// ECU holds; nothing more told.
inline void WriteRoadsFixture::checkBackAndShown(const TRoad &r, TFailure kind, const QString &told)
{
    if (kind == TFailure::LinkLost || kind == TFailure::ReconnectFails || kind == TFailure::RestartLost) {
        // A whole supervision period: an attempt a tick made before the ECU
        // was back (on a loaded machine a real timer's) is past its pause.
        m_clock.advance(kind == TFailure::ReconnectFails ? 30000 : TStreamDati::TimerIOInterval);
        tick();
        if (kind == TFailure::LinkLost) {
            QVERIFY(m_dm->LinkLost());
            QVERIFY(qevtest::readEcuAsTheProgramsConnect(*m_dm));
            m_form->ShowImageAgain();
        }
        QVERIFY2(m_ecu.link()->IsConnected(), "the link did not come back");
    }
    for (const auto &[id, count] : r.items) {
        const QList<int32_t> ecu = ecuRaw(id, count);
        QVERIFY2(!ecu.isEmpty(), qPrintable(QStringLiteral("parameter %1 not read through the link").arg(id)));
        QVERIFY2(ecu == imageRaw(id, count),
                 qPrintable(QStringLiteral("parameter %1: the image differs from the ECU").arg(id)));
    }
    const QString screen = r.screen();
    QVERIFY2(screen.isEmpty(), qPrintable(screen));
    QCOMPARE(m_boxes.texts.mid(r.questions), QStringList{told});
}

}  // namespace qevtest
