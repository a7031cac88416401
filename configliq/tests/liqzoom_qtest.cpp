// The liquid-injection screen at the zooms an installer chooses from the main
// window (85 to 200 %), stored before the screen is made or changed while it
// is open (at once or a percent a click): on every page each caption whole
// and nothing to scroll to, the status bar's captions neither cut nor on one
// another, every control within the window.
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "BankTimesLayout.h"
#include "CaptionFitControls.h"
#include "ChooseItem.h"
#include "ConfigLiqInj.h"
#include "Grab.h"
#include "LiqScreenFixture.h"
#include "Translator.h"

using liq::TLiqPage;

class LiqZoomTest : public QObject, protected liqtest::LiqScreenFixture<> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void cleanup() { closeScreen(); }
    void everyPageAtTheZoom_data();
    void everyPageAtTheZoom();
    void twoBanksBesideTheirCaption_data();
    void twoBanksBesideTheirCaption();
};

void LiqZoomTest::everyPageAtTheZoom_data()
{
    qevtest::zoomRows();
}

void LiqZoomTest::everyPageAtTheZoom()
{
    QFETCH(int, stored);
    QFETCH(int, chosen);
    QFETCH(bool, steps);
    QEV_VERIFY_READY(connectEcu(99));
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), stored);
    QEV_VERIFY_READY(showScreen());
    // As large as the main window at that zoom, whose size the screen takes.
    m_form->resize(1024 * stored / 100, 745 * stored / 100);
    qevtest::chooseZoom(m_form.get(), m_dm->QevRegistryData(), stored, chosen, steps);
    if (QTest::currentTestFailed())
        return;
    const QList<TButtonImage *> buttons(m_form->PageButtons().begin(), m_form->PageButtons().end());
    QStringList faults;
    for (int i = 0; i < liq::kLiqPageCount; ++i) {
        m_form->SetActivePage(TLiqPage(i));
        m_form->TimerDati->stop();
        liq::TLiqPageBase *page = m_form->Page(TLiqPage(i));
        faults += qevtest::screenFaults(m_form.get(), m_form->PanelBarra, page->Content(), buttons, page->objectName());
        if (const int scroll = page->ScrollBox()->verticalScrollBar()->maximum(); scroll > 0)
            faults << QStringLiteral("%1: scrolls by %2 pixels").arg(page->objectName()).arg(scroll);
        qevtest::saveGrab(m_form.get(), QStringLiteral("liqzoom_%1_%2_%3.png").arg(stored).arg(chosen).arg(page->objectName()));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void LiqZoomTest::twoBanksBesideTheirCaption_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("language");
    for (int zoom : {100, 85, 118})
        for (int language : {0, 1})
            QTest::addRow("%d %%, language %d", zoom, language) << zoom << language;
}

// Two banks chosen on LAMBDA: each injection time's row reads caption, bank
// 1, bank 2 as columns, and no text of the status bar on another.
void LiqZoomTest::twoBanksBesideTheirCaption()
{
    QFETCH(int, zoom);
    QFETCH(int, language);
    QEV_VERIFY_READY(connectEcu(99));
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), zoom);
    QVERIFY(language < m_dm->Translator()->LanguageCount());
    m_dm->Translator()->SetLanguage(language);
    QEV_VERIFY_READY(showScreen());
    m_form->resize(1024 * zoom / 100, 745 * zoom / 100);
    qevtest::chooseZoom(m_form.get(), m_dm->QevRegistryData(), zoom, zoom);
    qevtest::click(m_form->ButtonLambda);
    qevtest::chooseItem(m_form->TabLambda->ComboNumeroSonde, 1);
    QCOMPARE(m_dm->GetLambdaProbeCount(), 2);
    m_form->TimerDatiTimer();
    m_form->TimerDati->stop();
    const QStringList faults =
        qevtest::overlappingTexts(m_form->PanelBarra) +
        qevtest::bankTimesFaults(m_form->PanelBarra, {{m_form->RtLabelApMot, m_form->RtLabelApMot2},
                                                      {m_form->RtLabelApMotBenz, m_form->RtLabelApMot2Benz}});
    qevtest::saveGrab(m_form.get(), QStringLiteral("liqzoom_banks_%1_%2.png").arg(zoom).arg(language));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(LiqZoomTest)
#include "liqzoom_qtest.moc"
