// The TEMPERATURA, INIETTORI and small pages on a shown screen against the
// simulated ECU, with real mouse and key events: the engine-temperature
// sensor's parameters and curve (typed and learnt), the continuous-injection
// switch and the injector times, INIETTORI's rows standing apart, and what the
// small pages' show handlers and handlers write (showing a page writes
// nothing).
#include <QApplication>
#include <QCheckBox>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

#include "CaptionFitControls.h"
#include "ConfigS.h"
#include "FormConfigFixture.h"
#include "Grab.h"
#include "ModMappa.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "QevCheckBox.h"
#include "QevDrawGrid.h"
#include "QevPacketData.h"
#include "TabEmissioni.h"
#include "TabIniezione.h"
#include "TabTaratura.h"
#include "TabTemp.h"

namespace {

QString decimal(const char *text)
{
    return QString::fromLatin1(text).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

}  // namespace

class SmallPagesTest : public QObject, protected qevtest::FormConfigFixture<qevtest::TTestDataModule> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(openFormOverEcu()); }
    void init() { QVERIFY(readyForm()); }
    void sensorParameters();
    void sensorCurveLearnAndEntry();
    void continuousInjectionAndInjectorTimes();
    void showingThePagesWritesNothing();
    void leaningAtIdleAndModel93();
    void defaultInjectionTimeOfTheFuelsBank();
    void injectorRowsApart_data();
    void injectorRowsApart();

private:
    // Types over the edit's text and leaves it with Tab (or Enter).
    void typeInto(TNumericEdit *e, const QString &text, Qt::Key leave = Qt::Key_Tab)
    {
        e->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(e->hasFocus());
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, leave);
    }
    void answer(const QString &text)
    {
        qevtest::answerCellChange(form(), text, -1, [this](TFormModificaMappa *d) { m_offered = d->EditData->text(); });
    }
    // A click on the box's indicator.
    void clickBox(QCheckBox *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    }
    // Opens the sensor editing on the TEMPERATURA page.
    void openSensorEditing()
    {
        TTabTemp *t = form().TabTemp;
        if (!form().State.TempSensorEditing)
            qevtest::click(t->ButtonNuoviParametri);
        QVERIFY(form().State.TempSensorEditing);
    }

    QString m_offered;
};

// 5000 ohm is stored as 19 and the signed byte -120 and shown as 5000; T min
// 20, Delta T 5 and a T max of 10 give 25 and one point; 0, 1 and 180 are
// capped at 30 points; a stored Delta T of 0 shows T max as T min and
// leaving T max then writes no count. Closing the editing sets flag 10 only.
void SmallPagesTest::sensorParameters()
{
    TStreamDati &dm = *m_dm;
    QVERIFY(dm.SetGeneralFlag(10, true));
    showPage(TConfigPage::Temp);
    TTabTemp *t = form().TabTemp;
    QVERIFY(!t->DrawGridTemp->isHidden());
    openSensorEditing();
    QCOMPARE(QApplication::focusWidget(), t->EditRPullUp);

    typeInto(t->EditRPullUp, QStringLiteral("5000"));
    QCOMPARE(dm.GetEngineTempCurveParam(0), 19);
    QCOMPARE(dm.GetEngineTempCurveParam(1), -120);
    QCOMPARE(t->EditRPullUp->HeldValue(), 5000.0);

    typeInto(t->EditTMin, QStringLiteral("20"));
    typeInto(t->EditDeltaT, QStringLiteral("5"));
    typeInto(t->EditTMax, QStringLiteral("10"));
    QCOMPARE(t->EditTMax->HeldValue(), 25.0);
    QCOMPARE(dm.GetEngineTempCurveParam(4), 1);
    QCOMPARE(t->DrawGridTemp->RowCount(), 2);

    typeInto(t->EditTMin, QStringLiteral("0"));
    typeInto(t->EditDeltaT, QStringLiteral("1"));
    typeInto(t->EditTMax, QStringLiteral("180"));
    QCOMPARE(dm.GetEngineTempCurveParam(4), 30);
    QCOMPARE(t->EditTMax->HeldValue(), 30.0);
    QCOMPARE(t->DrawGridTemp->RowCount(), 31);

    QVERIFY(dm.SetEngineTempCurveParam(2, 0));
    QVERIFY(dm.SetEngineTempCurveParam(4, 5));
    t->TabShow();
    QCOMPARE(t->EditTMax->HeldValue(), t->EditTMin->HeldValue());
    typeInto(t->EditTMax, QStringLiteral("50"));
    QCOMPARE(dm.GetEngineTempCurveParam(4), 5);
    QVERIFY(dm.SetEngineTempCurveParam(2, 1));

    const bool flag9 = dm.GetGeneralFlag(9);
    QVERIFY(dm.SetGeneralFlag(10, false));
    qevtest::click(t->ButtonNuoviParametri);
    QVERIFY(!form().State.TempSensorEditing);
    QVERIFY(dm.GetGeneralFlag(10));
    QCOMPARE(dm.GetGeneralFlag(9), flag9);
    QVERIFY(t->EditRPullUp->isReadOnly());
}

// Typed: 2.5 V and the pull-up as ohms both store 127. Learnt: space stores
// the live reading and moves on; after the last row the focus goes to the
// button. Enter off the learn row's voltage and resistance does nothing; a
// double click on the header row leaves the learn row.
void SmallPagesTest::sensorCurveLearnAndEntry()
{
    TStreamDati &dm = *m_dm;
    QVERIFY(dm.SetGeneralFlag(10, true));
    QVERIFY(dm.SetEngineTempCurveParam(0, 4700 / 256));
    QVERIFY(dm.SetEngineTempCurveParam(1, 4700 % 256));
    QVERIFY(dm.SetEngineTempCurveParam(2, 10));
    QVERIFY(dm.SetEngineTempCurveParam(3, 0));
    QVERIFY(dm.SetEngineTempCurveParam(4, 4));
    for (int i = 0; i < 4; ++i)
        QVERIFY(dm.SetEngineTempCurvePoint(i, 0));
    showPage(TConfigPage::Temp);
    TTabTemp *t = form().TabTemp;
    QCOMPARE(t->EditRPullUp->HeldValue(), 4700.0);
    openSensorEditing();
    QevDrawGrid *g = t->DrawGridTemp;
    QCOMPARE(g->RowCount(), 5);
    g->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(g->hasFocus());
    QVERIFY(t->LabelInstr->isVisible());
    qevtest::setLiveRaw(dm.TempRid, 200);

    // Enter on column 0 of the learn row: nothing.
    g->FocusCell(0, 1);
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(form().State.TempSensorEditRow, 1);
    // Row 1 learnt; row 2 typed in volts, row 3 in ohms.
    QTest::keyClick(g, Qt::Key_Space);
    QCOMPARE(dm.GetEngineTempCurvePoint(0), 200);
    QCOMPARE(form().State.TempSensorEditRow, 2);
    g->FocusCell(2, 2);
    answer(decimal("2.5"));
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(m_offered, decimal("3.922"));  // the live reading, 200 x 5 / 255
    QCOMPARE(dm.GetEngineTempCurvePoint(1), 127);
    QCOMPARE(form().State.TempSensorEditRow, 3);
    form().TimerDati->stop();
    // Enter on another row's voltage: nothing.
    g->FocusCell(2, 1);
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(form().State.TempSensorEditRow, 3);
    // The header row leaves the learn row as it is.
    QTest::mouseDClick(g, Qt::LeftButton, {}, g->CellRect(3, 0).center());
    QCOMPARE(form().State.TempSensorEditRow, 3);
    g->FocusCell(3, 3);
    answer(QStringLiteral("4700"));
    QTest::keyClick(g, Qt::Key_Return);
    QCOMPARE(dm.GetEngineTempCurvePoint(2), 127);
    form().TimerDati->stop();
    QCOMPARE(form().State.TempSensorEditRow, 4);
    // The screen active again after the dialog (a window manager's part).
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    g->setFocus(Qt::OtherFocusReason);
    // The last row: learnt, then the focus on the button.
    QTest::keyClick(g, Qt::Key_Space);
    QCOMPARE(dm.GetEngineTempCurvePoint(3), 200);
    QTRY_VERIFY(t->ButtonNuoviParametri->hasFocus());
    QVERIFY(!t->LabelInstr->isVisible());
    qevtest::saveGrab(m_form.get(), QStringLiteral("temperatura.png"));
    qevtest::click(t->ButtonNuoviParametri);
    QVERIFY(!form().State.TempSensorEditing);
}

// Raw 255 shows the switch off, 254 on. Off stores 5.1 ms and remembers the
// time, on restores it; with a remembered 0 it writes 2.0. General flag 3
// decides the holding-current rows. A refused opening time shows the old.
void SmallPagesTest::continuousInjectionAndInjectorTimes()
{
    TStreamDati &dm = *m_dm;
    TTabIniezione *t = form().TabIniezione;
    QCOMPARE(dm.SetParamValue(54, 5.1), 1);
    showPage(TConfigPage::Iniezione);
    QVERIFY(!t->CheckIniezioneContinua->isChecked());
    QVERIFY(t->EditIniezioneContinua->isHidden());
    QCOMPARE(dm.SetParamValue(54, 5.08), 1);
    showPage(TConfigPage::Iniezione);
    QVERIFY(t->CheckIniezioneContinua->isChecked());

    QCOMPARE(dm.SetParamValue(54, 3.0), 1);
    showPage(TConfigPage::Iniezione);
    clickBox(t->CheckIniezioneContinua);
    QCOMPARE(qRound(dm.GetParamValue(54) * 50), 255);
    clickBox(t->CheckIniezioneContinua);
    QCOMPARE(dm.GetParamValue(54), 3.0);
    QCOMPARE(t->EditIniezioneContinua->HeldValue(), 3.0);
    QCOMPARE(dm.SetParamValue(54, 0), 1);
    clickBox(t->CheckIniezioneContinua);
    clickBox(t->CheckIniezioneContinua);
    QCOMPARE(dm.GetParamValue(54), 2.0);

    for (bool flag3 : {true, false}) {
        QVERIFY(dm.SetGeneralFlag(3, flag3));
        showPage(TConfigPage::Iniezione);
        QCOMPARE(t->EditCorrente->isHidden(), !flag3);
        QCOMPARE(t->EditImpedenzaIniettori->isHidden(), !flag3);
        QCOMPARE(t->EditValPercHoldingCurrent->isHidden(), flag3);
    }

    QVERIFY(dm.SetInjectorTime(1, 1.5));
    QVERIFY(m_ecu.setSwitch("refuse_write", "83"));
    typeInto(t->EditAperturaInj, QStringLiteral("3"), Qt::Key_Return);
    QCOMPARE(t->EditAperturaInj->HeldValue(), 1.5);
    QVERIFY(m_ecu.setSwitch("refuse_write", ""));
    typeInto(t->EditAperturaInj, QStringLiteral("3"), Qt::Key_Return);
    QVERIFY(qAbs(dm.GetInjectorTime(1) - 3.0) < 0.01);
    qevtest::saveGrab(m_form.get(), QStringLiteral("iniettori.png"));
}

// EMISSIONI, CORREZIONI, VARIE, INIETTORI and the others one after the other:
// the configuration stays unmodified, the ECU untouched.
void SmallPagesTest::showingThePagesWritesNothing()
{
    TStreamDati &dm = *m_dm;
    QCOMPARE(dm.SetParamValue(180, 3), 1);
    QCOMPARE(dm.SetParamValue(54, 3.0), 1);
    dm.ClearModified();
    for (TConfigPage p : {TConfigPage::Emissioni, TConfigPage::Correzioni, TConfigPage::Taratura,
                          TConfigPage::Iniezione, TConfigPage::Variatore, TConfigPage::FlexFuel, TConfigPage::Test,
                          TConfigPage::FiltroBenzina, TConfigPage::Temp}) {
        showPage(p);
        QVERIFY2(!dm.IsModified(), qPrintable(form().Page(p)->Caption()));
    }
    QCOMPARE(dm.GetParamValue(180), 3.0);
    QVERIFY(form().TabEmissioni->CheckSmagrimentoMin->isChecked());
}

// Leaning at idle: clearing writes 0, setting again 6 (not the former 3).
// ECU model 93: every control of the four emissions panels, nested panels
// included, disabled.
void SmallPagesTest::leaningAtIdleAndModel93()
{
    TStreamDati &dm = *m_dm;
    TTabEmissioni *t = form().TabEmissioni;
    QCOMPARE(dm.SetParamValue(180, 3), 1);
    showPage(TConfigPage::Emissioni);
    QVERIFY(t->CheckSmagrimentoMin->isChecked());
    QVERIFY(!t->EditSmagrimentoMin->isHidden());
    clickBox(t->CheckSmagrimentoMin);
    QCOMPARE(dm.GetParamValue(180), 0.0);
    QVERIFY(t->EditSmagrimentoMin->isHidden());
    clickBox(t->CheckSmagrimentoMin);
    QCOMPARE(dm.GetParamValue(180), 6.0);

    const int model = dm.GetEcuModelCode();
    m_dm->setModel(93);
    showPage(TConfigPage::Emissioni);
    for (QWidget *w : std::initializer_list<QWidget *>{t->PanelLabelEmissioni, t->DrawGridEmissioni,
                                                       t->CheckEmulazioneAttiva, t->LabelNotaEmiss, t->LabOxigen0})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // Each control itself, not only through its panel.
    QVERIFY(t->CheckEmulazioneAttiva->testAttribute(Qt::WA_Disabled));
    m_dm->setModel(model);
    showPage(TConfigPage::Emissioni);
    QVERIFY(t->CheckEmulazioneAttiva->isEnabled());
    qevtest::saveGrab(m_form.get(), QStringLiteral("emissioni_page.png"));
}

// 4.5 ms reaches the eight elements of the fuel's bank, the other bank kept.
void SmallPagesTest::defaultInjectionTimeOfTheFuelsBank()
{
    TStreamDati &dm = *m_dm;
    TTabTaratura *t = form().TabTaratura;
    for (bool cng : {false, true}) {
        QVERIFY(dm.SetGeneralFlag(1, cng));
        const int bank = cng ? 1 : 0, other = 1 - bank;
        for (int i = 0; i < 8; ++i) {
            QVERIFY(dm.SetTInjDefault(i, 0, 2.0));
            QVERIFY(dm.SetTInjDefault(i, 1, 2.0));
        }
        showPage(TConfigPage::Taratura);
        typeInto(t->EditTInjDefault, decimal("4.5"), Qt::Key_Return);
        for (int i = 0; i < 8; ++i) {
            // Stored in the ECU's clock ticks.
            QVERIFY(qAbs(dm.GetTInjDefault(i, bank) - 4.5) < 0.01);
            QVERIFY(qAbs(dm.GetTInjDefault(i, other) - 2.0) < 0.01);
        }
        QVERIFY(qAbs(t->EditTInjDefault->HeldValue() - 4.5) < 0.01);
    }
    QVERIFY(dm.SetGeneralFlag(1, false));
}

void SmallPagesTest::injectorRowsApart_data()
{
    QTest::addColumn<bool>("flag3");  // the current and impedance, or the holding current
    QTest::newRow("holding current") << false;
    QTest::newRow("current and impedance") << true;
}

// INIETTORI at 1024 x 745 with continuous injection on, and either group of
// the holding current: every row shown stands apart from the others,
// captions and fields alike (the two groups share their rows, one at a time).
void SmallPagesTest::injectorRowsApart()
{
    QFETCH(bool, flag3);
    TStreamDati &dm = *m_dm;
    TTabIniezione *t = form().TabIniezione;
    QVERIFY(dm.SetGeneralFlag(3, flag3));
    QCOMPARE(dm.SetParamValue(54, 3.0), 1);
    showPage(TConfigPage::Iniezione);
    QCOMPARE(m_form->size(), QSize(1024, 745));
    QVERIFY(t->CheckIniezioneContinua->isChecked() && t->EditIniezioneContinua->isVisible());
    QCOMPARE(t->EditCorrente->isVisible(), flag3);
    QCOMPARE(t->EditValPercHoldingCurrent->isVisible(), !flag3);
    const QStringList faults = qevtest::overlappingControls(t, qevtest::controlHooks());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    qevtest::saveGrab(m_form.get(), QStringLiteral("iniettori_%1.png").arg(flag3 ? 3 : 0));
}

QTEST_MAIN(SmallPagesTest)
#include "smallpages_qtest.moc"
