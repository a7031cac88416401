// The MODIFICA CALIBR page against the simulated ECU: what the ECU model
// enables, the OBD connection type with its "None", the acceleration
// enrichment's steps kept over a reopening, the extra-injection track bar,
// the carburation arrows and the one-time layout of model 93.
#include <QRadioButton>
#include <QPushButton>
#include <QLabel>
#include <QGroupBox>
#include <QCheckBox>
#include <QApplication>
#include <QtTest>
#include <memory>

#include "ButtonImage.h"
#include "ConfigS.h"
#include "FormConfigFixture.h"
#include "Grab.h"
#include "KeyComboBox.h"
#include "NumericEdit.h"
#include "PanelImage.h"
#include "QevCheckBox.h"
#include "TabAutoTar.h"

using namespace qevtest;

class TabAutoTarTest : public QObject, protected PageFixture {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init();
    void cleanup();
    void modelEnablesTheObdOptions_data();
    void modelEnablesTheObdOptions();
    void obdTypeNoneIsStored255();
    void enrichmentStepsAndKeepsOverAReopening();
    void extraInjectionTrackBar();
    void carburationArrowsStopPastFifty();
    void model93LayoutOnce();

private:
    // Shows the screen again at 1024 x 745, the active window.
    void showScreen();
    void openPage();
    TTabAutoTar *page() const { return m_form->TabAutoTar; }
};

void TabAutoTarTest::init() { QVERIFY2(openScreen(), qPrintable(m_ecu.errorString())); }

void TabAutoTarTest::showScreen()
{
    QVERIFY(showForm());
    QVERIFY(activateForm());
}

void TabAutoTarTest::openPage()
{
    click(m_form->ButtonModifica);
    QVERIFY(m_form->ActivePage() == page());
}

void TabAutoTarTest::cleanup() { closeScreen(); }

void TabAutoTarTest::modelEnablesTheObdOptions_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("subVersion");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("88 sub-version 2") << 88 << 2 << false;
    QTest::newRow("88 sub-version 3") << 88 << 3 << true;
    QTest::newRow("55") << 55 << 0 << true;
    QTest::newRow("53") << 53 << 2 << true;
    QTest::newRow("80") << 80 << 3 << false;
}

void TabAutoTarTest::modelEnablesTheObdOptions()
{
    QFETCH(int, model);
    QFETCH(int, subVersion);
    QFETCH(bool, enabled);
    m_dm->setModel(model);
    m_dm->SetRawValue(21, 0, subVersion);
    m_dm->SetRawValue(194, 6, 0x18);  // both kinds of fault clearing
    openPage();
    TTabAutoTar *p = page();
    for (QWidget *w : std::initializer_list<QWidget *>{p->ComboTipoObd, p->CheckAdattativita, p->RadioAdattaDiritti,
                                                       p->RadioAdattaInvertiti, p->CheckAzzeraErroriObd,
                                                       p->CheckAzzeraBlackListObd})
        QVERIFY2(w->isEnabled() == enabled, qPrintable(w->objectName()));
}

void TabAutoTarTest::obdTypeNoneIsStored255()
{
    openPage();
    TTabAutoTar *p = page();
    const int busy = m_dialogs.busyCount;
    choose(p->ComboTipoObd, 8);
    QCOMPARE(int(m_dm->GetParamValue(187)), 255);
    QVERIFY(m_dialogs.busyCount > busy);  // the ECU restarted
    QCOMPARE(p->ComboTipoObd->currentIndex(), 8);
    choose(p->ComboTipoObd, 2);
    QCOMPARE(int(m_dm->GetParamValue(187)), 2);
    // A stored 8 shows "None" as well.
    QCOMPARE(m_dm->SetParamValue(187, 8), 1);
    click(m_form->ButtonMappa);
    openPage();
    QCOMPARE(p->ComboTipoObd->currentIndex(), 8);
    // No item selected: Enter writes nothing and restarts nothing.
    const int calls = m_ecu.sim()->CallCount(), busyNow = m_dialogs.busyCount;
    p->ComboTipoObd->setCurrentIndex(-1);
    p->ComboTipoObd->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(p->ComboTipoObd, Qt::Key_Return);
    QCOMPARE(m_ecu.sim()->CallCount(), calls);
    QCOMPARE(m_dialogs.busyCount, busyNow);
    qevtest::saveGrab(m_form.get(), QStringLiteral("modifica_calibr.png"));
}

void TabAutoTarTest::enrichmentStepsAndKeepsOverAReopening()
{
    QCOMPARE(m_dm->SetParamValue(116, 48), 1);
    openPage();
    TTabAutoTar *p = page();
    QCOMPARE(p->TrackBarArricchimento->value(), 48);
    click(p->ButtonPlus);  // 53 is kept at the maximum
    QCOMPARE(int(m_dm->GetParamValue(116)), 50);
    QCOMPARE(p->TrackBarArricchimento->value(), 50);
    click(p->ButtonMinus);
    click(p->ButtonMinus);
    QCOMPARE(int(m_dm->GetParamValue(116)), 40);
    QVERIFY(m_form->close());
    p->TrackBarArricchimento->setValue(0);
    showScreen();
    openPage();
    QCOMPARE(p->TrackBarArricchimento->value(), 40);
    // A refused write shows the stored value again.
    QVERIFY(m_ecu.setSwitch("refuse_write", "116"));
    click(p->ButtonPlus);
    QCOMPARE(int(m_dm->GetParamValue(116)), 40);
    QCOMPARE(p->TrackBarArricchimento->value(), 40);
}

void TabAutoTarTest::extraInjectionTrackBar()
{
    const struct {
        double ms;
        int position;
    } cases[] = {{0.0, 0}, {0.3, 2}, {0.5, 2}, {0.7, 4}, {0.9, 4}, {0.42, 2}, {0.58, 3}, {3.6, 18}};
    for (const auto &c : cases)
        QCOMPARE(TTabAutoTar::ExtraInjectionPosition(c.ms), c.position);
    QCOMPARE(m_dm->SetParamElement(155, 1, 0.4), 1);
    openPage();
    TTabAutoTar *p = page();
    QCOMPARE(p->TrackBarExtraInj->value(), 2);
    p->CheckTagliaExtraIniettate->setEnabled(true);  // as for an ECU that offers the cut (the CAMBIO show decides)
    const QPoint box(8, p->CheckTagliaExtraIniettate->height() / 2);
    if (p->CheckTagliaExtraIniettate->isChecked())
        click(p->CheckTagliaExtraIniettate, box);
    QVERIFY(p->ButtonPlusExtraInj->isVisible());
    click(p->ButtonPlusExtraInj);
    QCOMPARE(p->TrackBarExtraInj->value(), 3);
    QCOMPARE(TTabAutoTar::ExtraInjectionPosition(m_dm->GetParamElement(155, 1)), 3);
    QCOMPARE(p->EditTempoExtrainiettate->HeldValue(), 0.6);  // the stored time to the edit's 0.02
    // The cut hides the sensitivity and stores its flag.
    click(p->CheckTagliaExtraIniettate, box);
    QVERIFY(m_dm->GetGeneralFlag2(0));
    QVERIFY(!p->ButtonPlusExtraInj->isVisible() && !p->CheckExtraInj->isVisible());
}

// The carburation panel is not offered on this screen; its arrows are driven
// through their handler.
void TabAutoTarTest::carburationArrowsStopPastFifty()
{
    openPage();
    TTabAutoTar *p = page();
    QVERIFY(p->PanelCarburazione->isHidden());
    for (int load = 0; load < 4; ++load)
        for (int zone = 0; zone < 2; ++zone)
            QVERIFY(m_dm->SetCarbCorrection(load, zone, -47));
    p->UpDownMapClick(false);
    for (int load = 0; load < 4; ++load)
        for (int zone = 0; zone < 2; ++zone)
            QCOMPARE(m_dm->GetCarbCorrection(load, zone), -52);
    p->UpDownMapClick(false);
    QCOMPARE(m_dm->GetCarbCorrection(2, 1), -52);
    QCOMPARE(p->EditCorrCarbMedioFM->GetIntValue(), -52);
    // Typing the stored correction changes nothing in the K map.
    auto kmap = [this] {
        QList<int> cells;
        for (int r = 0; r < m_dm->GetKMapRowCount(); ++r)
            for (int c = 0; c < m_dm->GetKMapColCount(); ++c)
                cells << m_dm->GetKMapCell(r, c);
        return cells;
    };
    p->EditCorrCarbBassoM->setText(QStringLiteral("-20"));
    p->EditCorrCarbBassoM->pressEnter();
    QCOMPARE(m_dm->GetCarbCorrection(1, 0), -20);
    const QList<int> before = kmap();
    p->EditCorrCarbBassoM->setText(QStringLiteral("-20"));
    p->EditCorrCarbBassoM->pressEnter();
    const QList<int> after = kmap();
    QCOMPARE(after, before);
}

void TabAutoTarTest::model93LayoutOnce()
{
    TTabAutoTar *p = page();
    const int extraTop = p->PanelExtraInj->y();
    QVERIFY(m_form->close());
    m_dm->setModel(93);
    showScreen();
    openPage();
    QVERIFY(p->PanelObd->isHidden() && p->PanelSmagrimento->isHidden());
    QCOMPARE(p->PanelExtraInj->y(), extraTop - TTabAutoTar::Model93PanelShift);
    QCOMPARE(p->PanelArricchimentoAcc->y(), p->PanelExtraInj->y());
    QVERIFY(!m_form->AutoTarPanelsMovePending);
    qevtest::saveGrab(m_form.get(), QStringLiteral("modifica_calibr_93.png"));
    // Showing the page again moves nothing further.
    click(m_form->ButtonMappa);
    openPage();
    QCOMPARE(p->PanelExtraInj->y(), extraTop - TTabAutoTar::Model93PanelShift);
    QCOMPARE(p->PanelArricchimentoAcc->y(), p->PanelExtraInj->y());
}

QTEST_MAIN(TabAutoTarTest)
#include "tabautotar_qtest.moc"
