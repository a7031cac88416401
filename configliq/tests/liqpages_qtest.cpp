// The SENSORI, LAMBDA, GAS/BENZINA, MODIFICA CALIBR and CORREZIONI pages of
// the liquid-injection screen against the simulated liquid ECU (model 99),
// driven with the mouse and keys, where they differ from the vehicle
// screen's pages: what the show fills, the engine-temperature sensor
// editing, the probe kind, the advanced sequence, the model-93 layout,
// INIETTORI's rows standing apart, and the pages opened in turn writing
// nothing.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <optional>

#include "DeadTimesCheck.h"
#include "ButtonImage.h"
#include "CaptionFitControls.h"
#include "Clock.h"
#include "ConfigLiqInj.h"
#include "Dialogs.h"
#include "Grab.h"
#include "KeyComboBox.h"
#include "LiqScreenFixture.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "QevCheckBox.h"
#include "QevDrawGrid.h"
#include "ScreenWindow.h"
#include "SensorPageHandlers.h"
#include "SimulatedEcu.h"
#include "Translator.h"
#include "iodata.h"

using liq::TLiqPage;
using qevtest::click;

class LiqPagesTest : public QObject, protected liqtest::LiqScreenFixture<qevtest::TCountingDialogs> {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sensorPageShowsTheImage();
    void sensorCurveScrollsToItsLastPoint();
    void commutatorOnlyOnModel50WithItsFeature();
    void sensorEditingWritesAndClosesWithFlag10();
    void newTMinKeptAfterReopening();
    void probeKindGreysTheReferencesUntilTheTick();
    void petrolPageShowsTheStoredSequence();
    void advancedSequenceOnAndFailure();
    void banksSwitchTheAdvancedSequenceOff_data();
    void banksSwitchTheAdvancedSequenceOff();
    void minGasTimeBoxWritesFlag15();
    void gasTemperatureBoxRestartsOnClickOnly();
    void levelThresholdsAcceptedFromTheButton();
    void calibrationChangesOnModel93_data();
    void calibrationChangesOnModel93();
    void everyPageInTurnWritesNothing();
    void reducerPressureLoadsTheKMapOfItsEdition();
    void injectorRowsApart_data();
    void injectorRowsApart();
    void deadTimesWhereTheyBelong_data();
    void deadTimesWhereTheyBelong();

private:
    void open(TButtonImage *pageButton) { click(pageButton); }
    void live(const char *status, const char *engine = "idle")
    {
        QVERIFY(m_ecu.setSwitch("engine", engine));
        QVERIFY(m_ecu.setSwitch("packet_byte", QStringLiteral("1:11:%1").arg(QLatin1String(status))));
        m_clock.advance(2000);
        tick();
    }
    void tick()
    {
        m_form->TimerDatiTimer();
        m_form->TimerDati->stop();
    }
};

void LiqPagesTest::initTestCase()
{
    QEV_VERIFY_READY(prepareEdition());
}

void LiqPagesTest::init()
{
    QEV_VERIFY_READY(openScreen());
}

void LiqPagesTest::cleanup()
{
    closeScreen();
}

void LiqPagesTest::sensorPageShowsTheImage()
{
    // A gas sensor whose pair is in the sensor table, the pull-up of 5000
    // ohm (low byte 136 stored as the signed byte -120), a 5-degree step from
    // -20 over 24 points.
    QVERIFY(m_dm->SetSensorCalibration(4, -444) && m_dm->SetSensorCalibration(5, 2222));
    const int params[] = {19, -120, 5, -20, 24};
    for (int i = 0; i < 5; ++i)
        QVERIFY(m_dm->SetEngineTempCurveParam(i, params[i]));
    QVERIFY(m_dm->SetGeneralFlag(8, true) && m_dm->SetGeneralFlag(9, false));
    m_dm->ClearModified();
    open(m_form->ButtonSensori);
    liq::TTabSensore *s = m_form->TabSensore;
    QCOMPARE(m_form->ActivePage(), m_form->Page(TLiqPage::Sensore));
    QVERIFY(s->GroupSensorePressione->isVisible());
    QCOMPARE(s->EditOffsetDiff->GetIntValue(), -444);
    QCOMPARE(s->EditPendenzaDiff->GetIntValue(), 2222);
    QCOMPARE(s->EditRPullUp->GetIntValue(), 5000);
    QCOMPARE(s->EditDeltaT->GetIntValue(), 5);
    QCOMPARE(s->EditTMin->GetIntValue(), -20);
    QCOMPARE(s->EditTMax->GetIntValue(), 100);
    QCOMPARE(s->DrawGridTemp->RowCount(), 25);
    QVERIFY(s->CheckTempRiduttore->isChecked() && !s->CheckTempGas->isChecked());
    QVERIFY(!s->GroupParametriTemp->isEnabled() && !s->GroupCaratteristicaTemp->isEnabled());
    QVERIFY(!s->ComboCommutatore->isVisible());
    QVERIFY(!m_dm->IsModified());
    // The status bar names the sensor of the pair.
    tick();
    QCOMPARE(m_form->LabelPressSensor->text(), m_form->Text(596));
    qevtest::saveGrab(m_form.get(), QStringLiteral("liq_sensori.png"));
}

// The curve's 25 rows are taller than its group: its box shows whole rows
// and, while the curve is edited, scrolls them under the wheel and with the
// arrows that choose a point, so the last point comes into view.
void LiqPagesTest::sensorCurveScrollsToItsLastPoint()
{
    const int params[] = {19, -120, 5, -20, 24};
    for (int i = 0; i < 5; ++i)
        QVERIFY(m_dm->SetEngineTempCurveParam(i, params[i]));
    open(m_form->ButtonSensori);
    m_form->TimerDati->stop();
    liq::TTabSensore *s = m_form->TabSensore;
    QScrollArea *box = s->ScrollBoxCaratteristicaTemp;
    QevDrawGrid *grid = s->DrawGridTemp;
    QCOMPARE(grid->RowCount(), 25);
    QVERIFY(s->GroupCaratteristicaTemp->contentsRect().contains(box->geometry()));
    QScrollBar *bar = box->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    const auto inView = [&](int row) {
        const QRect cell = grid->CellRect(0, row);
        return box->viewport()->rect().contains(QRect(grid->mapTo(box->viewport(), cell.topLeft()), cell.size()));
    };
    QVERIFY(inView(1) && !inView(24));
    QCOMPARE(box->viewport()->height() % (grid->DefaultRowHeight() + grid->GridLineWidth()), 0);

    // Editing the curve: the wheel over it scrolls it, and Down from the
    // first point to the last keeps the chosen point in view.
    click(s->ButtonNuoviParametri);
    click(s->ButtonAccettaParametriTemp);
    QVERIFY(grid->isEnabled());
    // The grid passes the mouse's wheel on to its box, whose viewport
    // scrolls; the page stays.
    const QPoint at = grid->CellRect(1, 2).center();
    QWheelEvent overGrid(at, grid->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid, &overGrid);
    QVERIFY(!overGrid.isAccepted());
    const QPoint port = grid->mapTo(box->viewport(), at);
    QWheelEvent overBox(port, box->viewport()->mapToGlobal(port), QPoint(), QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box->viewport(), &overBox);
    QVERIFY(bar->value() > 0);
    QCOMPARE(s->ScrollBox()->verticalScrollBar()->value(), 0);
    bar->setValue(0);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, grid->CellRect(1, 1).center());
    QCOMPARE(QApplication::focusWidget(), grid);
    for (int r = 1; r < grid->RowCount() - 1; ++r)
        QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->Row(), 24);
    QVERIFY(inView(24));
    qevtest::saveGrab(m_form.get(), QStringLiteral("liq_sensori_curve_end.png"));
}

void LiqPagesTest::commutatorOnlyOnModel50WithItsFeature()
{
    closeScreen();
    // The multi-edition feature answering code 35: the other way to this screen.
    QVERIFY(bindEdition({0x800000, 0x4}, 35));
    QEV_VERIFY_READY(openScreen(50, &m_bound));
    QVERIFY(m_dm->SetGeneralFlag(17, true));
    open(m_form->ButtonSensori);
    QVERIFY(m_form->TabSensore->ComboCommutatore->isVisible());
    QCOMPARE(m_form->TabSensore->ComboCommutatore->currentIndex(), 1);
}

void LiqPagesTest::sensorEditingWritesAndClosesWithFlag10()
{
    const int params[] = {19, -120, 5, -20, 24};
    for (int i = 0; i < 5; ++i)
        QVERIFY(m_dm->SetEngineTempCurveParam(i, params[i]));
    QVERIFY(m_dm->SetGeneralFlag(10, false));
    m_dm->ClearModified();
    open(m_form->ButtonSensori);
    liq::TTabSensore *s = m_form->TabSensore;
    const int pullUp = s->EditRPullUp->GetIntValue();
    QVERIFY(m_ecu.poke(138, 0, 77) && m_ecu.poke(138, 1, 77));
    click(s->ButtonNuoviParametri);
    // Opening writes the unchanged pull-up at once.
    QVERIFY(m_form->State.TempSensorEditing);
    QVERIFY(m_dm->IsModified());
    QCOMPARE(pullUp, 5000);
    QCOMPARE(sensorpage::StoredPullUp(*m_dm), pullUp);
    QCOMPARE(m_ecu.peek(138, 0), 19);
    QCOMPARE(m_ecu.peek(138, 1), -120);
    QVERIFY(s->GroupParametriTemp->isEnabled() && !s->GroupCaratteristicaTemp->isEnabled());
    QVERIFY(s->ShapeParametriTemp->isVisible());
    QCOMPARE(QApplication::focusWidget(), s->EditRPullUp);
    QVERIFY(!s->EditRPullUp->isReadOnly());
    QCOMPARE(s->ButtonNuoviParametri->text(), m_form->Text(376));
    qevtest::saveGrab(m_form.get(), QStringLiteral("liq_sensori_editing.png"));
    // "Conferma" moves to the curve.
    click(s->ButtonAccettaParametriTemp);
    QVERIFY(!s->GroupParametriTemp->isEnabled() && s->GroupCaratteristicaTemp->isEnabled());
    // Closing sets flag 10 only.
    click(s->ButtonNuoviParametri);
    QVERIFY(!m_form->State.TempSensorEditing);
    QVERIFY(m_dm->GetGeneralFlag(10));
    QVERIFY(s->EditRPullUp->isReadOnly());
    QVERIFY(!s->GroupParametriTemp->isEnabled() && !s->GroupCaratteristicaTemp->isEnabled());
    QVERIFY(!s->ShapeParametriTemp->isVisible() && !s->ShapeCaratteristicaTemp->isVisible());
}

void LiqPagesTest::newTMinKeptAfterReopening()
{
    open(m_form->ButtonSensori);
    liq::TTabSensore *s = m_form->TabSensore;
    click(s->ButtonNuoviParametri);
    const int tMin = s->EditTMin->GetIntValue() == -10 ? -15 : -10;
    // Tab from the pull-up to T min, type over it, Tab on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s->EditDeltaT);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s->EditTMin);
    QTest::keyClicks(s->EditTMin, QString::number(tMin));
    QTest::keyClick(s->EditTMin, Qt::Key_Tab);
    QCOMPARE(m_dm->GetEngineTempCurveParam(3), tMin);
    click(s->ButtonNuoviParametri);
    QTest::keyClick(m_form.get(), Qt::Key_Escape);
    QVERIFY(!m_form->isVisible());
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->TimerDati->stop();
    open(m_form->ButtonSensori);
    QCOMPARE(s->EditTMin->GetIntValue(), tMin);
}

void LiqPagesTest::probeKindGreysTheReferencesUntilTheTick()
{
    open(m_form->ButtonLambda);
    liq::TTabLambda *l = m_form->TabLambda;
    TNumericEdit *reference = l->NumericEdit(QStringLiteral("EditRifLambda"));
    const int kind = l->ComboTipoLambda->currentIndex() == 1 ? 2 : 1;
    const int busy = m_dialogs.busyCount;
    choose(l->ComboTipoLambda, kind);
    QCOMPARE(int(std::lround(m_dm->GetParamValue(4))), kind);
    QVERIFY(m_form->State.LambdaThresholdsPending);
    for (const char *name : {"EditRifLambda", "EditRifSupFredda", "EditRifInfFredda", "EditRifSupCalda",
                             "EditRifInfCalda"})
        QCOMPARE(l->NumericEdit(QString::fromLatin1(name))->palette().color(QPalette::Base),
                 QColor::fromRgb(sensorpage::kStaleRgb));
    QVERIFY(l->NumericEdit(QStringLiteral("EditRitardoLbd"))->palette().color(QPalette::Base) !=
            QColor::fromRgb(sensorpage::kStaleRgb));
    QVERIFY(m_dialogs.busyCount > busy);  // the ECU restarted
    qevtest::saveGrab(m_form.get(), QStringLiteral("liq_lambda_kind.png"));
    tick();
    QVERIFY(!m_form->State.LambdaThresholdsPending);
    QVERIFY(reference->palette().color(QPalette::Base) != QColor::fromRgb(sensorpage::kStaleRgb));
}

void LiqPagesTest::petrolPageShowsTheStoredSequence()
{
    QVERIFY(m_dm->SetGeneralFlag(27, true) && m_dm->SetGeneralFlag(22, true));
    m_dm->ClearModified();
    const int busy = m_dialogs.busyCount;
    open(m_form->ButtonBenzina);
    liq::TTabBenzina *b = m_form->TabBenzina;
    QVERIFY(b->CheckModificaSequenza->isChecked());
    QVERIFY(!b->CheckIstantaneo->isChecked());
    QVERIFY(b->GridSequenza->isVisible() && b->ComboSequenza->isVisible());
    QVERIFY(!m_dm->IsModified());
    QCOMPARE(m_dialogs.busyCount, busy);
    QVERIFY(m_dialogs.boxes.isEmpty());
    qevtest::saveGrab(m_form.get(), QStringLiteral("liq_benzina.png"));
}

void LiqPagesTest::advancedSequenceOnAndFailure()
{
    open(m_form->ButtonBenzina);
    liq::TTabBenzina *b = m_form->TabBenzina;
    QVERIFY(!b->CheckModificaSequenza->isChecked());
    // On gas: refused, the box undone.
    live("0x90");
    click(b->CheckModificaSequenza);
    QVERIFY(!b->CheckModificaSequenza->isChecked());
    QVERIFY(!m_dm->GetGeneralFlag(27));
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_form->Text(591));
    // On petrol at idle: acquired and advanced.
    live("0x80");
    QVERIFY(m_dm->SetGeneralFlag2(9, true));
    QVERIFY(m_ecu.poke(172, 0, 77));
    const double image172 = m_dm->GetParamValue(172);
    const int busy = m_dialogs.busyCount;
    m_dialogs.boxes.clear();
    click(b->CheckModificaSequenza);
    QVERIFY(b->CheckModificaSequenza->isChecked());
    QVERIFY(m_dm->GetGeneralFlag(27));
    QVERIFY(!m_dm->GetGeneralFlag2(9));
    QCOMPARE(m_ecu.peek(172), 0);                  // through the link
    QCOMPARE(m_dm->GetParamValue(172), image172);  // not the image
    QVERIFY(m_dialogs.busyCount > busy);
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_form->Text(593));
    QVERIFY(b->GridSequenza->isVisible() && b->ComboSequenza->isVisible());
    QVERIFY(!m_dialogs.busy());
}

void LiqPagesTest::banksSwitchTheAdvancedSequenceOff_data()
{
    QTest::addColumn<int>("model");
    QTest::newRow("model 99: the box enabled") << 99;
    QTest::newRow("model 53: the box disabled") << 53;
}

// The advanced sequence on; BENZINA shows it (disabled on model 53), then a
// change of banks on LAMBDA switches it off through the box's handler.
void LiqPagesTest::banksSwitchTheAdvancedSequenceOff()
{
    QFETCH(int, model);
    m_dm->setModel(model);
    QVERIFY(m_dm->SetGeneralFlag(27, true));
    open(m_form->ButtonBenzina);
    QCheckBox *advanced = m_form->TabBenzina->CheckModificaSequenza;
    QVERIFY(advanced->isChecked());
    QCOMPARE(advanced->isEnabled(), model != 53);
    open(m_form->ButtonLambda);
    m_dialogs.boxes.clear();
    TKeyComboBox *banks = m_form->TabLambda->ComboNumeroSonde;
    const int other = banks->currentIndex() == 1 ? 0 : 1;
    qevtest::chooseItem(banks, other);
    QCOMPARE(m_dm->GetLambdaProbeCount(), other + 1);
    QVERIFY(!advanced->isChecked());
    QVERIFY(!m_dm->GetGeneralFlag(27));
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_form->Text(594));
}

// With the edition's feature and the ECU's capability the box shows flag 15
// of the second word; each click writes it, and only it.
void LiqPagesTest::minGasTimeBoxWritesFlag15()
{
    closeScreen();
    QVERIFY(bindEdition({0x200}));
    QEV_VERIFY_READY(openScreen(99, &m_bound));
    QVERIFY(m_dm->SetRawValue(194, 8, 0x02) && m_dm->HasTempPetrolOnMinGasTime());
    QVERIFY(m_dm->SetGeneralFlag2(15, true) && m_dm->SetGeneralFlag2(14, false) && m_dm->SetGeneralFlag2(16, false));
    m_dm->ClearModified();
    open(m_form->ButtonBenzina);
    QCheckBox *box = m_form->TabBenzina->CheckGoToPetrolWhenTGasMin;
    QVERIFY(box->isVisible() && box->isEnabled());
    QVERIFY(box->isChecked());
    QVERIFY(!m_dm->IsModified());
    click(box);
    QVERIFY(!box->isChecked());
    QVERIFY(!m_dm->GetGeneralFlag2(15));
    click(box);
    QVERIFY(m_dm->GetGeneralFlag2(15));
    QVERIFY(!m_dm->GetGeneralFlag2(14) && !m_dm->GetGeneralFlag2(16));
    QVERIFY(m_dm->IsModified());
}

void LiqPagesTest::gasTemperatureBoxRestartsOnClickOnly()
{
    QVERIFY(m_dm->SetGeneralFlag(9, false));
    m_dm->ClearModified();
    open(m_form->ButtonSensori);
    liq::TTabSensore *s = m_form->TabSensore;
    QVERIFY(!s->CheckTempGas->isChecked());
    const int busy = m_dialogs.busyCount;
    click(s->CheckTempGas);
    QVERIFY(s->CheckTempGas->isChecked());
    QVERIFY(m_dm->GetGeneralFlag(9));
    QVERIFY(m_dialogs.busyCount > busy);  // restarted
    // A showing sets the box without writing or restarting.
    QVERIFY(m_dm->SetGeneralFlag(9, false));
    m_dm->ClearModified();
    const int shown = m_dialogs.busyCount;
    open(m_form->ButtonLambda);
    open(m_form->ButtonSensori);
    QVERIFY(!s->CheckTempGas->isChecked());
    QCOMPARE(m_dialogs.busyCount, shown);
    QVERIFY(!m_dm->IsModified());
}

void LiqPagesTest::levelThresholdsAcceptedFromTheButton()
{
    open(m_form->ButtonSensori);
    liq::TTabSensore *s = m_form->TabSensore;
    // A sensor type with thresholds, chosen from the list.
    for (int i = 0; i < s->ComboSensore->count() && !s->GroupRifSensore->isVisible(); ++i)
        choose(s->ComboSensore, i);
    QVERIFY(s->GroupRifSensore->isVisible());
    const bool inverted = m_dm->IsLevelSensorInverted();
    for (int k = 0; k < 4; ++k) {
        TNumericEdit *e = s->NumericEdit(QStringLiteral("EditLivello%1").arg(k + 1));
        QVERIFY(e);
        typeInto(e, QString::number(inverted ? 40 - 10 * k : 10 * (k + 1)));
    }
    const int busy = m_dialogs.busyCount;
    auto *accept = s->findChild<QAbstractButton *>(QStringLiteral("ButtonAccetta"));
    QVERIFY(accept && accept->isVisible());
    click(accept);
    for (int k = 0; k < 4; ++k)
        QCOMPARE(m_dm->GetLevelThreshold(k), inverted ? 40 - 10 * k : 10 * (k + 1));
    QVERIFY(m_dialogs.busyCount > busy);  // the ECU restarted
}

void LiqPagesTest::calibrationChangesOnModel93_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("100 %") << 100;
    QTest::newRow("150 %") << 150;
}

// Model 93 (the edition's road to this screen): the OBD panel hidden, the
// extra injections up by 237 design pixels at the zoom and the enrichment to
// their top, once however often the page is shown.
void LiqPagesTest::calibrationChangesOnModel93()
{
    QFETCH(int, zoom);
    closeScreen();
    QVERIFY(bindEdition({0x800000}, 35));
    QEV_VERIFY_READY(openScreen(93, &m_bound));
    screenwindow::ZoomScreen(m_form.get(), zoom);
    liq::TTabAutoTar *a = m_form->TabAutoTar;
    const int extraTop = a->PanelExtraInj->y();
    const int shift = int(std::lround(237.0 * zoom / 100));
    for (int showing = 0; showing < 3; ++showing) {
        open(m_form->ButtonModifica);
        QCOMPARE(m_form->ActivePage(), m_form->Page(TLiqPage::AutoTar));
        QVERIFY(!a->PanelObd->isVisible());
        QVERIFY(a->PanelExtraInj->isVisible() && a->PanelArricchimentoAcc->isVisible());
        QCOMPARE(a->PanelExtraInj->y(), extraTop - shift);
        QCOMPARE(a->PanelArricchimentoAcc->y(), a->PanelExtraInj->y());
        open(m_form->ButtonSensori);
    }
    QVERIFY(!m_dm->IsModified());
}

void LiqPagesTest::everyPageInTurnWritesNothing()
{
    // Stored states that differ from what the boxes showed last.
    QVERIFY(m_dm->SetGeneralFlag(27, true) && m_dm->SetGeneralFlag(9, true) && m_dm->SetGeneralFlag2(15, true));
    QVERIFY(m_dm->SetGeneralFlag(25, true) && m_dm->SetGeneralFlag2(0, true));
    m_dm->ClearModified();
    const int busy = m_dialogs.busyCount;
    for (TButtonImage *b : m_form->PageButtons()) {
        if (!b->isVisible())
            continue;
        open(b);
        tick();
        QVERIFY2(!m_dm->IsModified(), qPrintable(b->objectName()));
    }
    for (TLiqPage p : {TLiqPage::Pressione, TLiqPage::FiltroBenzina, TLiqPage::FlexFuel, TLiqPage::Test,
                       TLiqPage::Iniezione}) {
        m_form->SetActivePage(p);
        QVERIFY(!m_dm->IsModified());
    }
    QCOMPARE(m_dialogs.busyCount, busy);
    QVERIFY(m_dialogs.boxes.isEmpty());
    open(m_form->ButtonModifica);
    qevtest::saveGrab(m_form.get(), QStringLiteral("liq_modifica.png"));
    open(m_form->ButtonCorrezioni);
    qevtest::saveGrab(m_form.get(), QStringLiteral("liq_correzioni.png"));
}

// With the edition's feature 0x4000 and injector type 32 in the ECU, a
// reducer pressure loads the K map of the pressure; this screen's K-map
// limits follow the load.
void LiqPagesTest::reducerPressureLoadsTheKMapOfItsEdition()
{
    closeScreen();
    QVERIFY(bindEdition({0x4000}));
    QEV_VERIFY_READY(openScreen(99, &m_bound));
    QVERIFY(m_dm->SetInjectorType(1, 32));
    m_form->KMapRpmLimits.clear();
    // A default the edition lacks is not retried.
    m_dialogs.queueAnswer(qev::BtnNo);
    m_form->ApplyReducerPressure(1.27f);
    QCOMPARE(m_form->TabCambio->EditRiduttore->HeldValue(), 1.27);
    QVERIFY(!m_form->KMapRpmLimits.empty());
    // Nonsense changes nothing.
    for (float bad : {0.0f, -1.0f, std::nanf("")})
        m_form->ApplyReducerPressure(bad);
    QCOMPARE(m_form->TabCambio->EditRiduttore->HeldValue(), 1.27);
}

void LiqPagesTest::injectorRowsApart_data()
{
    QTest::addColumn<bool>("flag3");  // the holding current's rows, or the current and impedance
    QTest::newRow("holding current") << false;
    QTest::newRow("current and impedance") << true;
}

// INIETTORI at 1024 x 745, with either group of the holding current ticked
// on the page: every row shown stands apart from the others, captions and
// fields alike.
void LiqPagesTest::injectorRowsApart()
{
    QFETCH(bool, flag3);
    open(m_form->ButtonIniettori);
    QCOMPARE(m_form->ActivePage(), m_form->Page(TLiqPage::Iniezione));
    QWidget *content = m_form->Page(TLiqPage::Iniezione)->Content();
    auto *box = content->findChild<QCheckBox *>(QStringLiteral("CheckTempoMaxCorrente"));
    QVERIFY(box && box->isVisible());
    if (box->isChecked() != flag3)
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    QCOMPARE(m_dm->GetGeneralFlag(3), flag3);
    QCOMPARE(m_form->size(), QSize(1024, 745));
    // The page shows its rows (a field each).
    int rows = 0;
    for (TNumericEdit *e : content->findChildren<TNumericEdit *>())
        rows += e->isVisible() ? 1 : 0;
    QVERIFY2(rows >= 8, qPrintable(QString::number(rows)));
    const QStringList faults = qevtest::overlappingControls(content, qevtest::controlHooks());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    qevtest::saveGrab(m_form.get(), QStringLiteral("liq_iniettori_%1.png").arg(flag3 ? 3 : 0));
}

void LiqPagesTest::deadTimesWhereTheyBelong_data()
{
    qevtest::addDeadTimeRows();
}

// CORREZIONI with an edition that shows both dead times (125 petrol, 126
// gas), the ECU holding a different time in each: each edit shows its own
// beside its own caption, and a time typed into one and Enter pressed
// reaches its own parameter alone.
void LiqPagesTest::deadTimesWhereTheyBelong()
{
    QFETCH(QString, typed);
    closeScreen();
    QVERIFY(bindEdition({0x8000}));
    QEV_VERIFY_READY(connectEcu(99, &m_bound));
    QVERIFY(qevtest::holdOwnDeadTimes(m_ecu));
    QVERIFY(qevtest::readConfiguration(*m_dm));
    m_dm->ClearModified();
    QEV_VERIFY_READY(showScreen());
    open(m_form->ButtonCorrezioni);
    liq::TTabCorrezioni *k = m_form->TabCorrezioni;
    TNumericEdit *edit = typed.isEmpty() ? nullptr : m_form->FindNumericEdit(typed);
    QVERIFY(typed.isEmpty() || edit);
    qevtest::checkDeadTimes(*m_dm, m_ecu, qevtest::deadTimeRowsOf(k), edit, [this](QWidget *w) { click(w); });
    if (QTest::currentTestFailed())
        return;
    qevtest::saveGrab(m_form.get(), QStringLiteral("liq_correzioni_dead_times.png"));
}

QTEST_MAIN(LiqPagesTest)
#include "liqpages_qtest.moc"
