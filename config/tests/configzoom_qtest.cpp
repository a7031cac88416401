// The configuration screen at the zooms an installer chooses from the main
// window (85 to 200 %), stored before the screen is made or changed while it
// is open (at once or a percent a click): on every page each caption whole,
// the status bar's captions neither cut nor on one another, every control
// within the window.
#include <QtTest>

#include "CaptionFitControls.h"
#include "ConfigS.h"
#include "FormConfigFixture.h"
#include "Grab.h"

class ConfigZoomTest : public QObject, protected qevtest::FormConfigFixture<> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void cleanup() { closeFormConfig(); }
    void everyPageAtTheZoom_data();
    void everyPageAtTheZoom();
};

void ConfigZoomTest::everyPageAtTheZoom_data()
{
    qevtest::zoomRows();
}

void ConfigZoomTest::everyPageAtTheZoom()
{
    QFETCH(int, stored);
    QFETCH(int, chosen);
    QFETCH(bool, steps);
    m_dm = makeDataModule();
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), stored);
    openForm();
    m_form->TranslateForm();
    QVERIFY(loadBuiltInDefault());
    // As large as the main window at that zoom, whose size the screen takes.
    QVERIFY(showForm(QSize(1024 * stored / 100, 745 * stored / 100)));
    qevtest::chooseZoom(m_form.get(), m_dm->QevRegistryData(), stored, chosen, steps);
    if (QTest::currentTestFailed())
        return;
    const QList<TButtonImage *> buttons(m_form->PageButtons().begin(), m_form->PageButtons().end());
    QStringList faults;
    for (int i = 0; i < kConfigPageCount; ++i) {
        if (TConfigPage(i) == TConfigPage::Test)  // never opened on this screen
            continue;
        showPage(TConfigPage(i));
        TConfigPageBase *page = m_form->Page(TConfigPage(i));
        faults += qevtest::screenFaults(m_form.get(), m_form->PanelBarra, page, buttons, page->objectName());
        qevtest::saveGrab(m_form.get(), QStringLiteral("zoom_%1_%2_%3.png").arg(stored).arg(chosen).arg(page->objectName()));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(ConfigZoomTest)
#include "configzoom_qtest.moc"
