// The LAMBDA page against the simulated ECU, driven with the mouse and keys:
// the probe kind greys the references until the next live tick shows its
// defaults, the probe inputs, the banks (and the SENSORI page's twins), the
// bank-2 corrector; the limits of an edit set as a pair.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "BankTimesLayout.h"
#include "ButtonImage.h"
#include "Clock.h"
#include "ConfigS.h"
#include "EditionFixture.h"
#include "FormConfigFixture.h"
#include "Grab.h"
#include "KeyComboBox.h"
#include "NumberFormat.h"
#include "NumericEdit.h"
#include "Personalisation.h"
#include "QevCheckBox.h"
#include "QevConnection.h"
#include "QevLabel.h"
#include "ChildLabel.h"
#include "SimulatedEcu.h"
#include "TabBenzina.h"
#include "TabLambda.h"
#include "TabCambio.h"
#include "TabSensore.h"

using namespace qevtest;

class TabLambdaTest : public QObject, protected PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup();
    void showReadsTheImage();
    void kindChangeGreysUntilTheNextTick();
    void noChoiceWritesNothing();
    void banksSwitchTheAdvancedSequenceOff_data();
    void banksSwitchTheAdvancedSequenceOff();
    void statusBarFollowsTheBanksFromTheFirstShow_data();
    void statusBarFollowsTheBanksFromTheFirstShow();
    void correctorReachesEveryElementFromEitherEdit();
    void limitsSetAsAPair();
    void offlineSettingsStillGiveTheirNotices();
};

void TabLambdaTest::init()
{
    QVERIFY(openScreen());
    click(m_form->ButtonLambda);
    QVERIFY(m_form->ActivePage() == m_form->Page(TConfigPage::Lambda));
}

// Offline by the user's Disconnetti there is no ECU to restart: the notice of
// a setting that takes effect at the restart still shows (the advanced
// sequence switched off, the rpm signal switched on and off).
void TabLambdaTest::offlineSettingsStillGiveTheirNotices()
{
    QVERIFY(m_dm->SetGeneralFlag(27, true));
    m_dm->DisconnectByUser();
    click(m_form->ButtonBenzina);
    QCheckBox *advanced = m_form->TabBenzina->CheckModificaSequenza;
    QVERIFY(advanced->isChecked() && advanced->isEnabled());
    m_dialogs.boxes.clear();
    click(advanced);
    QVERIFY(!m_dm->GetGeneralFlag(27));
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, m_form->MessageText(594));

    click(m_form->ButtonCambio);
    QCheckBox *rpm = m_form->TabCambio->CheckSegnaleGiri;
    QVERIFY(rpm->isEnabled());
    for (int i = 0; i < 2; ++i) {
        m_dialogs.boxes.clear();
        click(rpm);
        QCOMPARE(m_dm->IsRpmSignalEnabled(), rpm->isChecked());
        QCOMPARE(m_dialogs.boxes.size(), 1);
        QCOMPARE(m_dialogs.boxes[0].text, m_form->MessageText(rpm->isChecked() ? 978 : 807));
    }
    QCOMPARE(m_dm->LinkState(), TStreamDati::TLinkState::Offline);
}

void TabLambdaTest::cleanup()
{
    closeScreen();
}

void TabLambdaTest::showReadsTheImage()
{
    TTabLambda *page = m_form->TabLambda;
    QCOMPARE(page->ComboTipoLambda->currentIndex(), int(std::lround(m_dm->GetParamValue(4))));
    QCOMPARE(page->ComboNumeroSonde->currentIndex(), m_dm->GetLambdaProbeCount() - 1);
    QCOMPARE(page->ComboSonda1->currentIndex(), m_dm->GetLambdaProbeType(1));
    QCOMPARE(page->ComboSonda2->currentIndex(), m_dm->GetLambdaProbeType(2));
    QCOMPARE(page->EditRifLambda->HeldValue(), page->EditRifLambda->GetValue());
    QVERIFY(page->ComboSonda2->isVisible() && page->LabelTipoSonda2->isVisible());
}

void TabLambdaTest::kindChangeGreysUntilTheNextTick()
{
    TTabLambda *page = m_form->TabLambda;
    const int kind = page->ComboTipoLambda->currentIndex() == 1 ? 2 : 1;
    const int busy = m_dialogs.busyCount;
    choose(page->ComboTipoLambda, kind);
    QCOMPARE(int(std::lround(m_dm->GetParamValue(4))), kind);
    QVERIFY(m_form->State.LambdaThresholdsPending);
    QCOMPARE(page->EditRifLambda->palette().color(QPalette::Base), TTabLambda::StaleColour);
    QVERIFY(m_dialogs.busyCount > busy);  // the ECU restarted
    qevtest::saveGrab(m_form.get(), QStringLiteral("lambda_kind_changed.png"));
    // The next tick applies the kind's defaults and shows them.
    m_form->TimerDatiTimer();
    QVERIFY(!m_form->State.LambdaThresholdsPending);
    QVERIFY(page->EditRifLambda->palette().color(QPalette::Base) != TTabLambda::StaleColour);
    QCOMPARE(page->EditRifLambda->HeldValue(), page->EditRifLambda->GetValue());
    QCOMPARE(page->EditRifLambda->HeldValue(), qev::snapToPrecision(m_dm->GetParamValue(5), 0.02));
}

// A list that shows no item (an ECU value outside the list) writes nothing
// and restarts nothing when its handler runs.
void TabLambdaTest::noChoiceWritesNothing()
{
    TTabLambda *page = m_form->TabLambda;
    const int calls = m_ecu.sim()->CallCount(), busy = m_dialogs.busyCount;
    for (TKeyComboBox *c : {page->ComboTipoLambda, page->ComboSonda1, page->ComboNumeroSonde})
        c->setCurrentIndex(-1);
    page->ComboTipoLambdaKeyPress();
    page->ComboSonda1KeyPress(page->ComboSonda1);
    page->ComboNumeroSondeKeyPress(page->ComboNumeroSonde);
    QCOMPARE(m_ecu.sim()->CallCount(), calls);
    QVERIFY(!m_form->State.LambdaThresholdsPending);
    QCOMPARE(m_dialogs.busyCount, busy);
}

void TabLambdaTest::banksSwitchTheAdvancedSequenceOff_data()
{
    QTest::addColumn<int>("model");
    QTest::newRow("model 55: the box enabled") << 55;
    QTest::newRow("model 53: the box disabled") << 53;
}

// The advanced sequence on in the ECU; BENZINA shows it (disabled on model
// 53), then a change of banks on LAMBDA switches it off through the box's
// handler: flag 27 cleared, the ECU told.
void TabLambdaTest::banksSwitchTheAdvancedSequenceOff()
{
    QFETCH(int, model);
    m_dm->setModel(model);
    QVERIFY(m_dm->SetGeneralFlag(27, true));
    click(m_form->ButtonBenzina);
    QCheckBox *advanced = m_form->TabBenzina->CheckModificaSequenza;
    QVERIFY(advanced->isChecked());
    QCOMPARE(advanced->isEnabled(), model != 53);
    click(m_form->ButtonLambda);
    m_dialogs.boxes.clear();
    TTabLambda *page = m_form->TabLambda;
    const int banks = page->ComboNumeroSonde->currentIndex() == 1 ? 0 : 1;
    choose(page->ComboNumeroSonde, banks);
    QCOMPARE(m_dm->GetLambdaProbeCount(), banks + 1);
    QVERIFY(!advanced->isChecked());
    QVERIFY(!m_dm->GetGeneralFlag(27));
    QCOMPARE(m_dialogs.boxes.size(), 1);  // the sequence is off (its handler's notice)
    QCOMPARE(m_dialogs.boxes[0].text, m_form->MessageText(594));
    QCOMPARE(page->LabelCorrBancata2->isVisible(), banks == 1);
    QCOMPARE(page->EditCorrBancata2->isVisible(), banks == 1);
}

void TabLambdaTest::statusBarFollowsTheBanksFromTheFirstShow_data()
{
    QTest::addColumn<int>("banks");
    QTest::newRow("one bank") << 1;
    QTest::newRow("two banks") << 2;
}

// A new screen over an ECU with that many banks: its first showing (on
// CAMBIO, LAMBDA never shown) lays the injection times out for them.
void TabLambdaTest::statusBarFollowsTheBanksFromTheFirstShow()
{
    QFETCH(int, banks);
    QVERIFY(m_dm->SetLambdaProbeCount(banks));
    m_form.reset();
    openForm();
    m_form->TranslateForm();
    QVERIFY(showForm());
    QVERIFY(m_form->ActivePage() == m_form->Page(TConfigPage::Cambio));
    const bool two = banks == 2;
    for (TQevLabel *second : {m_form->RtLabelApMot2, m_form->RtLabelApMot2Benz})
        QCOMPARE(second->isVisible(), two);
    for (TQevLabel *first : {m_form->RtLabelApMot, m_form->RtLabelApMotBenz}) {
        QVERIFY(first->isVisible());
        QCOMPARE(first->ChildLabel()->isVisible(), !two);  // its caption stands alone with one bank
    }
    QCOMPARE(m_form->TabLambda->EditCorrBancata2->isVisibleTo(m_form->TabLambda), two);
    // Either way the status bar reads whole, once the live values are in;
    // two banks side by side on their rows.
    m_form->TimerDatiTimer();
    m_form->TimerDati->stop();
    QStringList faults = qevtest::overlappingTexts(m_form->PanelBarra);
    if (two)
        faults += qevtest::bankTimesFaults(m_form->PanelBarra, {{m_form->RtLabelApMot, m_form->RtLabelApMot2},
                                                                {m_form->RtLabelApMotBenz, m_form->RtLabelApMot2Benz}});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TabLambdaTest::correctorReachesEveryElementFromEitherEdit()
{
    // Both edits show only with two banks; SENSORI's only on model 93.
    for (TNumericEdit *e : {m_form->TabSensore->EditCorrBancata2KX46, m_form->TabLambda->EditCorrBancata2}) {
        const int v = e == m_form->TabLambda->EditCorrBancata2 ? -3 : 7;
        e->setText(QString::number(v));
        e->pressEnter();
        for (int i = 0; i < 12; ++i)
            QCOMPARE(int(std::lround(m_dm->GetParamElement(158, i))), v);
        QCOMPARE(e->text(), QString::number(v));
    }
}

void TabLambdaTest::limitsSetAsAPair()
{
    TNumericEdit edit;
    const QList<QPair<double, double>> pairs = {{0.8, 2.5}, {6.0, 9.0}, {0.5, 7.5}, {0.8, 2.5}, {6.0, 9.0}};
    for (const auto &[min, max] : pairs) {
        edit.SetLimits(min, max);
        QCOMPARE(edit.MinValue(), min);
        QCOMPARE(edit.MaxValue(), max);
    }
    edit.SetLimits(5, 1);  // no range: ignored
    QCOMPARE(edit.MinValue(), 6.0);
    QCOMPARE(edit.MaxValue(), 9.0);
}

QTEST_MAIN(TabLambdaTest)
#include "tablambda_qtest.moc"
