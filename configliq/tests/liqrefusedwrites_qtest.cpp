// Writes the ECU refuses on the liquid-injection screen, made with the mouse
// and keys as an installer makes them while the ECU refuses one parameter:
// the refusal is told once, in a real message box; nothing that depends on
// the write follows (no ECU restart, no further write); and the control
// shows what the image holds, which is what the ECU holds. The gas
// temperature box restarts the ECU only when it took the flag and every
// temperature written again after it; a lost link at the flex-fuel reset is
// told as a link that does not answer. A curve point of the engine-temperature
// sensor the ECU refuses leaves its editing as it was, the keys on the curve.
// A point of the general-factor chart dragged while the ECU refuses its
// factor sends nothing more of that drag.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLocale>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "ButtonImage.h"
#include "CellChangeAnswer.h"
#include "ConfigLiqInj.h"
#include "ForwardingLink.h"
#include "GeneralFactorChart.h"
#include "Grab.h"
#include "KeyComboBox.h"
#include "LiqPages.h"
#include "LiqScreenFixture.h"
#include "NumericEdit.h"
#include "QevDrawGrid.h"
#include "QevMatrix.h"
#include "QevVector.h"
#include "RealMessageBoxes.h"
#include "SensorPageHandlers.h"
#include "Windows1252.h"
#include "WriteRow.h"

using qevtest::click;

class LiqRefusedWritesTest : public QObject, protected liqtest::LiqScreenFixture<qevtest::RealMessageBoxes> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void cleanup() { closeScreen(); }
    void gasTemperatureRestartsOnlyWhenTakenWhole_data();
    void gasTemperatureRestartsOnlyWhenTakenWhole();
    void refusedNotesShowTheEcus();
    void refusedProbeKindStartsNothing();
    void refusedBankCountStartsNothing();
    void flexFuelResetUsesItsAnswer_data();
    void flexFuelResetUsesItsAnswer();
    void pageEditReachesTheEcu_data();
    void pageEditReachesTheEcu();
    void refusedCurvePointKeepsTheEditing_data();
    void refusedCurvePointKeepsTheEditing();
    void refusedSensorParameterKeepsTheEditing();
    void chartDragStopsAtTheRefusal_data();
    void chartDragStopsAtTheRefusal();

private:
    // The ECU refuses `codes` from now on; nothing sent or told so far counts.
    void refuse(const QString &codes)
    {
        QVERIFY(m_ecu.setSwitch("refuse_write", codes));
        m_link->sentCommands.clear();
        m_dialogs.texts.clear();
    }
    // The work posted after the user's event runs (what the data module
    // tells, the screen's show after a refusal); then the ECU takes writes
    // again.
    void settle()
    {
        QTest::qWait(0);
        QCoreApplication::processEvents();
        m_form->TimerDati->stop();
        QVERIFY(m_ecu.setSwitch("refuse_write", ""));
        QVERIFY2(m_dialogs.failures.isEmpty(), qPrintable(m_dialogs.failures.join(QStringLiteral("; "))));
    }
    bool restarted() const { return std::count(m_link->sentCommands.begin(), m_link->sentCommands.end(), 18) > 0; }
    // The parameter as the image holds it is the ECU's.
    void imageIsTheEcus(int id)
    {
        QVERIFY(m_ecu.has(id));
        for (int i = 0; m_ecu.has(id, i); ++i)
            QCOMPARE(m_dm->RawValue(id, i), m_ecu.peek(id, i));
    }
};

void LiqRefusedWritesTest::gasTemperatureRestartsOnlyWhenTakenWhole_data()
{
    QTest::addColumn<QString>("refused");
    QTest::addColumn<bool>("flagTaken");
    QTest::newRow("the flag") << QStringLiteral("3") << false;
    QTest::newRow("the changeover temperature written again after it") << QStringLiteral("117") << true;
    QTest::newRow("nothing") << QString() << true;
}

// SENSORI: "Temperatura gas" ticked. The ECU restarts only for a flag it took
// with every temperature written again in the flag's meaning; a refusal is
// told once and the box shows the flag the ECU holds.
void LiqRefusedWritesTest::gasTemperatureRestartsOnlyWhenTakenWhole()
{
    QFETCH(QString, refused);
    QFETCH(bool, flagTaken);
    QEV_VERIFY_READY(connectEcu(99, nullptr, true));
    QVERIFY(m_dm->SetGeneralFlag(9, false));
    QEV_VERIFY_READY(showScreen());
    click(m_form->ButtonSensori);
    QCheckBox *box = m_form->TabSensore->CheckTempGas;
    QVERIFY(box->isVisible() && !box->isChecked());

    refuse(refused);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    settle();

    const bool whole = refused.isEmpty();
    QCOMPARE(m_dialogs.texts, whole ? QStringList() : QStringList{WriteRefusedText(*m_dm)});
    QCOMPARE(restarted(), whole);
    QCOMPARE(m_dm->GetGeneralFlag(9), flagTaken);
    QCOMPARE(box->isChecked(), flagTaken);
    imageIsTheEcus(3);
    imageIsTheEcus(117);
}

// CAMBIO: new notes typed and Enter pressed while the ECU refuses them: told
// once, and the notes field shows the notes the ECU holds.
void LiqRefusedWritesTest::refusedNotesShowTheEcus()
{
    QEV_VERIFY_READY(connectEcu(99, nullptr, true));
    QVERIFY(m_dm->SetConfigurationNotes(QByteArrayLiteral("OLD NOTE")));
    QEV_VERIFY_READY(showScreen());
    click(m_form->ButtonCambio);
    QPlainTextEdit *memo = m_form->TabCambio->MemoNoteConfig;
    QVERIFY(memo->isVisible());
    QCOMPARE(memo->toPlainText(), QStringLiteral("OLD NOTE"));

    refuse(QStringLiteral("27"));
    click(memo);
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(memo, QStringLiteral(" and more"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("OLD NOTE AND MORE"));
    QTest::keyClick(memo, Qt::Key_Return);
    settle();

    QCOMPARE(m_dialogs.texts, QStringList{WriteRefusedText(*m_dm)});
    QCOMPARE(m_dm->GetConfigurationNotes(), QByteArrayLiteral("OLD NOTE"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("OLD NOTE"));
    imageIsTheEcus(27);
}

// LAMBDA: another probe kind chosen while the ECU refuses it: told once, the
// list shows the ECU's kind, no map default written, nothing greyed for a
// tick to come, no restart.
void LiqRefusedWritesTest::refusedProbeKindStartsNothing()
{
    QEV_VERIFY_READY(connectEcu(99, nullptr, true));
    QVERIFY(qevtest::readConfiguration(*m_dm));
    QEV_VERIFY_READY(showScreen());
    click(m_form->ButtonLambda);
    TKeyComboBox *kinds = m_form->TabLambda->ComboTipoLambda;
    TNumericEdit *reference = m_form->TabLambda->NumericEdit(QStringLiteral("EditRifLambda"));
    QVERIFY(reference);
    const int kind = kinds->currentIndex();
    QVERIFY(kind >= 0 && kinds->count() > 1);

    refuse(QStringLiteral("4"));
    qevtest::chooseItem(kinds, (kind + 1) % kinds->count());
    settle();

    QCOMPARE(m_dialogs.texts, QStringList{WriteRefusedText(*m_dm)});
    QVERIFY(!restarted());
    QCOMPARE(kinds->currentIndex(), kind);
    QCOMPARE(int(m_dm->GetParamValue(4)), kind);
    QVERIFY(!m_form->State.LambdaThresholdsPending);
    QVERIFY(reference->palette().color(QPalette::Base).rgba() != sensorpage::kStaleRgb);
    for (int id : {4, 112, 130})
        imageIsTheEcus(id);
}

// LAMBDA: the other bank count chosen while the ECU refuses it, with the
// advanced sequence on: told once, the list shows the ECU's count, and the
// sequence (which a new count would switch off) stays on.
void LiqRefusedWritesTest::refusedBankCountStartsNothing()
{
    QEV_VERIFY_READY(connectEcu(99, nullptr, true));
    QVERIFY(qevtest::readConfiguration(*m_dm));
    QVERIFY(m_dm->SetGeneralFlag(27, true));
    QEV_VERIFY_READY(showScreen());
    click(m_form->ButtonBenzina);
    QVERIFY(m_form->TabBenzina->CheckModificaSequenza->isChecked());
    click(m_form->ButtonLambda);
    TKeyComboBox *banks = m_form->TabLambda->ComboNumeroSonde;
    const int count = banks->currentIndex();
    QCOMPARE(count, m_dm->GetLambdaProbeCount() - 1);

    refuse(QStringLiteral("3"));
    qevtest::chooseItem(banks, 1 - count);
    settle();

    QCOMPARE(m_dialogs.texts, QStringList{WriteRefusedText(*m_dm)});
    QVERIFY(!restarted());
    QCOMPARE(banks->currentIndex(), count);
    QCOMPARE(m_dm->GetLambdaProbeCount() - 1, count);
    QVERIFY(m_dm->GetGeneralFlag(27));
    QVERIFY(m_form->TabBenzina->CheckModificaSequenza->isChecked());
    imageIsTheEcus(3);
}

void LiqRefusedWritesTest::flexFuelResetUsesItsAnswer_data()
{
    QTest::addColumn<QString>("switchKey");
    QTest::addColumn<QString>("switchValue");
    QTest::newRow("taken") << QString() << QString();
    QTest::newRow("refused") << QStringLiteral("refuse_write") << QStringLiteral("183");
    QTest::newRow("the link lost at the write") << QStringLiteral("lose_link_at") << QStringLiteral("WriteValue");
}

// FLEX FUEL: "Reset" clicked on a car with flex fuel on and a learnt
// correction: taken, the ECU's correction is 0 and nothing is told;
// refused, or with the link lost at the write, the correction stays and the
// failure is told once, as such.
void LiqRefusedWritesTest::flexFuelResetUsesItsAnswer()
{
    QFETCH(QString, switchKey);
    QFETCH(QString, switchValue);
    QEV_VERIFY_READY(connectEcu(99, nullptr, true));
    m_dm->LoadMessageTexts();
    QVERIFY(m_ecu.has(182) && m_ecu.has(183));
    QVERIFY(m_ecu.poke(182, 0, 1));
    QVERIFY(m_ecu.poke(183, 0, 37));
    QVERIFY(qevtest::readConfiguration(*m_dm));
    m_dm->SetParamAvailable(181, true);
    m_dm->ClearModified();
    QEV_VERIFY_READY(showScreen());
    auto *tab = m_form->PageTabBar->findChild<QPushButton *>(QStringLiteral("PageTabTabFlexFuel"));
    QVERIFY(tab && tab->isVisible());
    click(tab);
    QAbstractButton *reset = m_form->TabFlexFuel->ButtonResetFlexFuel;
    QVERIFY(reset->isVisible() && reset->isEnabled());

    refuse(QString());
    QVERIFY(m_ecu.setSwitch("link_down_ms", "5000"));
    if (!switchKey.isEmpty())
        QVERIFY(m_ecu.setSwitch(switchKey.toUtf8().constData(), switchValue));
    click(reset);
    settle();

    const bool lost = switchKey == QLatin1String("lose_link_at");
    QCOMPARE(m_dm->LinkLost(), lost);
    if (switchKey.isEmpty())
        QVERIFY(m_dialogs.texts.isEmpty());
    else
        QCOMPARE(m_dialogs.texts, QStringList{lost ? m_dm->LinkLostText() : WriteRefusedText(*m_dm)});
    QCOMPARE(m_ecu.peek(183), switchKey.isEmpty() ? 0 : 37);
    QVERIFY(!m_dm->IsModified());
}

void LiqRefusedWritesTest::pageEditReachesTheEcu_data()
{
    QTest::addColumn<QString>("button");  // the page's button
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("index");  // -1: a scalar
    QTest::addColumn<double>("first");  // typed unless the ECU holds it, then `second`
    QTest::addColumn<double>("second");
    const struct {
        const char *button, *name;
        int code, index;
        double first, second;
    } edits[] = {
        {"ButtonIniettori", "EditTempoMassimaCorrente", 74, 0, 2.5, 3},
        {"ButtonIniettori", "EditTempoInterSpegnimento", 74, 1, 0.2, 0.3},
        {"ButtonIniettori", "EditTInjBenzMaxPerCambio", 146, -1, 8, 10},
        {"ButtonIniettori", "EditSafeDelay", 142, -1, 2, 3},
        {"ButtonCorrezioni", "EditTempoGasExtra", 155, 1, 1.24, 1.5},
        {"ButtonModifica", "EditRiconoscimentoExtrainiettate", 156, -1, 3, 4},
    };
    QTest::addColumn<bool>("refused");
    for (const auto &e : edits)
        for (const bool refused : {false, true})
            QTest::addRow("%s, %s", e.name, refused ? "refused" : "taken")
                << QString::fromLatin1(e.button) << QString::fromLatin1(e.name) << e.code << e.index << e.first
                << e.second << refused;
}

// A bound edit of a page typed over and Enter pressed, as the installer
// does: the ECU holds the typed value in the edit's own parameter and
// element, nothing told; refused, it is told once and the edit shows the
// value the ECU still holds. The injectors' page is its edition's.
void LiqRefusedWritesTest::pageEditReachesTheEcu()
{
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(int, index);
    QFETCH(double, first);
    QFETCH(double, second);
    QFETCH(bool, refused);
    QVERIFY(bindEdition({0x800000}, 35));
    QEV_VERIFY_READY(connectEcu(99, &m_bound, true));
    m_dm->LoadMessageTexts();
    QVERIFY(qevtest::readConfiguration(*m_dm));
    QEV_VERIFY_READY(showScreen());
    click(m_form->findChild<TButtonImage *>(button));
    m_form->TimerDati->stop();
    TNumericEdit *edit = m_form->FindNumericEdit(name);
    QVERIFY(edit);
    QVERIFY2(edit->isVisible() && edit->isEnabled(), qPrintable(name));
    const auto held = [&] { return index >= 0 ? m_dm->GetParamElement(code, index) : m_dm->GetParamValue(code); };
    const double before = held();
    const int32_t beforeRaw = m_ecu.peek(code, std::max(index, 0));
    const double typed = qAbs(before - first) < 1e-6 ? second : first;

    refuse(refused ? QString::number(code) : QString());
    click(edit);
    QCOMPARE(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(edit, QLocale().toString(typed));
    QTest::keyClick(edit, Qt::Key_Return);
    settle();

    QCOMPARE(m_dialogs.texts, refused ? QStringList{WriteRefusedText(*m_dm)} : QStringList());
    imageIsTheEcus(code);
    if (refused) {
        QCOMPARE(m_ecu.peek(code, std::max(index, 0)), beforeRaw);
        QCOMPARE(held(), before);
    } else {
        QVERIFY2(qAbs(held() - typed) < 0.011, qPrintable(QString::number(held())));
    }
    // Shown to the edit's precision.
    QVERIFY2(qAbs(edit->GetValue() - held()) < 0.011,
             qPrintable(QStringLiteral("%1 shows %2, the ECU holds %3").arg(name).arg(edit->GetValue()).arg(held())));
}

void LiqRefusedWritesTest::refusedCurvePointKeepsTheEditing_data()
{
    QTest::addColumn<bool>("typed");  // typed in volts in the entry, else learnt with Space
    QTest::newRow("a learnt point") << false;
    QTest::newRow("a point typed in volts") << true;
}

// SENSORI, the curve of the engine-temperature sensor open for editing and
// the ECU refusing its points (139): the point learnt with Space or typed
// in the entry is told once; the editing stays as it was (parameters greyed,
// the curve's group and outline on, the keys on the curve at the same row);
// the point holds the ECU's value; and once the ECU takes the points again,
// the keys on the curve learn it.
void LiqRefusedWritesTest::refusedCurvePointKeepsTheEditing()
{
    QFETCH(bool, typed);
    QEV_VERIFY_READY(connectEcu(99, nullptr, true));
    m_dm->LoadMessageTexts();
    QVERIFY(qevtest::readConfiguration(*m_dm));
    const int params[] = {19, -120, 10, 0, 4};
    for (int i = 0; i < 5; ++i)
        QVERIFY(m_dm->SetEngineTempCurveParam(i, params[i]));
    QVERIFY(m_dm->SetEngineTempCurvePoint(0, 0x33));
    QEV_VERIFY_READY(showScreen());
    // The live reading of the sensor: 0xC8.
    QVERIFY(m_ecu.setSwitch("packet_byte", QStringLiteral("1:%1:0xC8").arg(m_dm->TempRid->Offset())));
    m_form->TimerDatiTimer();
    m_form->TimerDati->stop();
    QCOMPARE(m_dm->TempRid->RawValue() & 0xFF, 0xC8);

    liq::TTabSensore *s = m_form->TabSensore;
    QevDrawGrid *curve = s->DrawGridTemp;
    click(m_form->ButtonSensori);
    click(s->ButtonNuoviParametri);
    click(s->ButtonAccettaParametriTemp);
    QVERIFY(m_form->State.TempSensorEditing);
    QTest::mouseClick(curve, Qt::LeftButton, {}, curve->CellRect(2, 1).center());
    QCOMPARE(QApplication::focusWidget(), curve);
    QCOMPARE(curve->Row(), 1);
    QCOMPARE(m_form->State.TempSensorEditRow, 1);
    const auto editingAsBefore = [&] {
        QVERIFY(m_form->State.TempSensorEditing);
        QVERIFY(!s->GroupParametriTemp->isEnabled());
        QVERIFY(s->GroupCaratteristicaTemp->isEnabled());
        QVERIFY(!s->ShapeParametriTemp->isVisible());
        QVERIFY(s->ShapeCaratteristicaTemp->isVisible());
        QVERIFY(!s->EditRPullUp->isReadOnly());
    };
    editingAsBefore();
    if (QTest::currentTestFailed())
        return;

    refuse(QStringLiteral("139"));
    if (typed) {
        qevtest::answerCellDialog(m_form->CellChangeDialog, QLocale().toString(1.5));
        QTest::keyClick(curve, Qt::Key_Return);
    } else {
        QTest::keyClick(curve, Qt::Key_Space);
    }
    settle();
    // The screen active again after the box, as a window manager leaves it.
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));

    QCOMPARE(m_dialogs.texts, QStringList{WriteRefusedText(*m_dm)});
    editingAsBefore();
    QCOMPARE(QApplication::focusWidget(), curve);
    QCOMPARE(curve->Row(), 1);
    QCOMPARE(m_form->State.TempSensorEditRow, 1);
    QCOMPARE(m_dm->GetEngineTempCurvePoint(0), 0x33);
    imageIsTheEcus(139);

    // The curve answers the keys: the point learnt, the next row chosen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(m_ecu.peek(139, 0), 0xC8);
    QCOMPARE(m_dm->GetEngineTempCurvePoint(0), 0xC8);
    QCOMPARE(m_form->State.TempSensorEditRow, 2);
    QCOMPARE(curve->Row(), 2);
    QCOMPARE(m_dialogs.texts.size(), 1);
    qevtest::saveGrab(m_form.get(), QStringLiteral("liq_sensori_refused_point.png"));
}

// SENSORI, the engine-temperature sensor's parameters open for editing and
// the ECU refusing them (138): T min typed and left with Tab is told once;
// the parameters stay open (their group and outline on, the curve's greyed),
// T min shows the ECU's value and the keys go on from the next field.
void LiqRefusedWritesTest::refusedSensorParameterKeepsTheEditing()
{
    QEV_VERIFY_READY(connectEcu(99, nullptr, true));
    m_dm->LoadMessageTexts();
    QVERIFY(qevtest::readConfiguration(*m_dm));
    QEV_VERIFY_READY(showScreen());
    liq::TTabSensore *s = m_form->TabSensore;
    click(m_form->ButtonSensori);
    click(s->ButtonNuoviParametri);
    QVERIFY(m_form->State.TempSensorEditing);
    QCOMPARE(QApplication::focusWidget(), s->EditRPullUp);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s->EditTMin);
    const int tMin = m_dm->GetEngineTempCurveParam(3);

    refuse(QStringLiteral("138"));
    QTest::keyClick(s->EditTMin, Qt::Key_End);
    QTest::keyClick(s->EditTMin, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(s->EditTMin, QString::number(tMin == -10 ? -15 : -10));
    QTest::keyClick(s->EditTMin, Qt::Key_Tab);
    settle();
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));

    QCOMPARE(m_dialogs.texts, QStringList{WriteRefusedText(*m_dm)});
    QVERIFY(m_form->State.TempSensorEditing);
    QVERIFY(s->GroupParametriTemp->isEnabled());
    QVERIFY(!s->GroupCaratteristicaTemp->isEnabled());
    QVERIFY(s->ShapeParametriTemp->isVisible());
    QVERIFY(!s->ShapeCaratteristicaTemp->isVisible());
    QCOMPARE(m_dm->GetEngineTempCurveParam(3), tMin);
    QCOMPARE(s->EditTMin->GetIntValue(), tMin);
    imageIsTheEcus(138);
    QCOMPARE(QApplication::focusWidget(), s->EditTMax);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), s->EditTMin);
    QCOMPARE(m_dialogs.texts.size(), 1);
}

void LiqRefusedWritesTest::chartDragStopsAtTheRefusal_data()
{
    QTest::addColumn<QString>("refused");  // the general factors (256) or their breakpoints (255)
    QTest::addColumn<bool>("factorTaken");
    QTest::addColumn<bool>("timeTaken");
    QTest::newRow("the factor") << QStringLiteral("256") << false << false;
    QTest::newRow("the time") << QStringLiteral("255") << true << false;
    QTest::newRow("nothing") << QString() << true << true;
}

// CORREZIONI: an inner point of the general-factor chart dragged with the
// mouse up and sideways writes its factor, then its time, as one row: a
// refused factor ends the row (the time is not sent), and either refusal is
// told once; the chart shows what the ECU holds.
void LiqRefusedWritesTest::chartDragStopsAtTheRefusal()
{
    QFETCH(QString, refused);
    QFETCH(bool, factorTaken);
    QFETCH(bool, timeTaken);
    QEV_VERIFY_READY(connectEcu(99, nullptr, true));
    m_dm->LoadMessageTexts();
    QEV_VERIFY_READY(showScreen());
    click(m_form->ButtonCorrezioni);
    TGeneralFactorChart *chart = m_form->ChartGeneralFactor;
    m_form->TabCorrezioni->ScrollBox()->ensureWidgetVisible(chart);
    m_form->RefreshGeneralFactorChart();
    QVERIFY(chart->isVisible());
    QCOMPARE(chart->PointCount(), 9);
    constexpr int index = 4;
    const int32_t factorBefore = m_ecu.peek(256, index);
    const int32_t timeBefore = m_ecu.peek(255, index);
    // Halfway to the next point, at a factor of about 1.5 (the ECU holds 1.0).
    const QPoint from = chart->PixelOf(index);
    int y = 0;
    while (y < chart->Plot()->height() && chart->FactorAt(y) > 1.5)
        ++y;
    const QPoint to((from.x() + chart->PixelOf(index + 1).x()) / 2, y);
    const double time = std::round(chart->TimeAt(to.x()) * 10) / 10;
    QVERIFY(time > chart->Point(index).x() && time < chart->Point(index + 1).x());

    refuse(refused);
    m_link->calls.clear();
    QWidget *plot = chart->Plot();
    QTest::mousePress(plot, Qt::LeftButton, {}, from);
    QTest::mouseMove(plot, (from + to) / 2);
    QTest::mouseMove(plot, to);
    QTest::mouseRelease(plot, Qt::LeftButton, {}, to);
    settle();

    QCOMPARE(m_dialogs.texts, refused.isEmpty() ? QStringList() : QStringList{WriteRefusedText(*m_dm)});
    QCOMPARE(m_ecu.peek(256, index) != factorBefore, factorTaken);
    QCOMPARE(m_ecu.peek(255, index) != timeBefore, timeTaken);
    // What was sent of the curve: the factor, and the time only after a
    // factor the ECU took (the configuration's own mark aside).
    QList<int> written;
    for (const QString &c : m_link->calls)
        if (const qevtest::RecordedCall call = qevtest::parseRecordedCall(c);
            call.write() && (call.code == 255 || call.code == 256))
            written << call.code;
    const QList<int> sent = factorTaken ? QList<int>{256, 255} : QList<int>{256};
    QCOMPARE(written, sent);
    m_dm->RifInjGeneralFactor->Refresh();
    m_dm->CoeffInjGeneralFactor->Refresh();
    if (timeTaken) {
        double held = 0;
        m_dm->RifInjGeneralFactor->GetElementValue(&held, index);
        QCOMPARE(held, time);
    }
    for (int i = 0; i < 9; ++i) {
        double x = 0, f = 0;
        m_dm->RifInjGeneralFactor->GetElementValue(&x, i);
        m_dm->CoeffInjGeneralFactor->GetElementValue(&f, 0, i);
        QCOMPARE(chart->Point(i), QPointF(x, f));
    }
}

QTEST_MAIN(LiqRefusedWritesTest)
#include "liqrefusedwrites_qtest.moc"
