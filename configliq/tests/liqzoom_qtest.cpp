// The liquid-injection screen at the zooms an installer chooses from the main
// window (85 to 118 %), stored before the screen is made or changed while it
// is open: on every page each caption whole and nothing to scroll to, the
// status bar's captions neither cut nor on one another, every control within
// the window.
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include "CaptionFitControls.h"
#include "ConfigLiqInj.h"
#include "Grab.h"
#include "LiqScreenFixture.h"

using liq::TLiqPage;

class LiqZoomTest : public QObject, protected liqtest::LiqScreenFixture<> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void cleanup() { closeScreen(); }
    void everyPageAtTheZoom_data();
    void everyPageAtTheZoom();
};

void LiqZoomTest::everyPageAtTheZoom_data()
{
    qevtest::zoomRows();
}

void LiqZoomTest::everyPageAtTheZoom()
{
    QFETCH(int, stored);
    QFETCH(int, chosen);
    QEV_VERIFY_READY(connectEcu(99));
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), stored);
    QEV_VERIFY_READY(showScreen());
    // As large as the main window at that zoom, whose size the screen takes.
    m_form->resize(1024 * stored / 100, 745 * stored / 100);
    qevtest::chooseZoom(m_form.get(), m_dm->QevRegistryData(), stored, chosen);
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

QTEST_MAIN(LiqZoomTest)
#include "liqzoom_qtest.moc"
