// The liquid-injection screen's grids whose rows its layout sets (from the
// panel they fill or from the grid's own row height) and that the liquid car
// shows, at zooms from the lowest to the highest the screen takes:
// every row shown whole, inside the grid and the panels around it, on its
// page. And the changeover page's warning picture whole at the lowest zoom
// the screen takes.
#include <QtTest>

#include "CaptionFitControls.h"
#include "ConfigLiqInj.h"
#include "Grab.h"
#include "LiqScreenFixture.h"
#include "ScreenWindow.h"

using liq::TLiqPage;

class LiqGridZoomTest : public QObject, protected liqtest::LiqScreenFixture<> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void cleanupTestCase() { closeScreen(); }
    void everyRowWhole_data();
    void everyRowWhole();
    void warningPictureWholeAtTheLowestZoom();

private:
    bool screenAt(int zoom, bool stored);
    int m_zoom = 0;  // the zoom of the screen open, 0 for none
    bool m_stored = false;
};

// The screen over the liquid car as large as the main window at `zoom`: made
// at that zoom (`stored`), or made at 100 % and given the zoom while open, as
// the main window hands it on. One screen for the rows of a zoom.
bool LiqGridZoomTest::screenAt(int zoom, bool stored)
{
    if (m_form && m_zoom == zoom && m_stored == stored)
        return true;
    closeScreen();
    m_zoom = 0;
    const QString why = connectEcu(99);
    if (!why.isEmpty()) {
        qWarning() << why;
        return false;
    }
    const int first = stored ? zoom : 100;
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), first);
    if (const QString failed = showScreen(); !failed.isEmpty()) {
        qWarning() << failed;
        return false;
    }
    m_form->resize(1024 * first / 100, 745 * first / 100);
    qevtest::chooseZoom(m_form.get(), m_dm->QevRegistryData(), first, zoom);
    if (QTest::currentTestFailed())
        return false;
    m_zoom = zoom;
    m_stored = stored;
    return true;
}

void LiqGridZoomTest::everyRowWhole_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("grid");
    // From the lowest zoom the screen takes to the highest.
    const int lowest = screenwindow::ClampZoom(1), highest = screenwindow::ClampZoom(1000);
    for (bool stored : {true, false})
        for (int zoom : {lowest, 100, 118, 150, highest})
            for (const char *grid : {"DrawGridFiltro", "DrawGridSgancio", "DrawGridTest", "DrawGridTemp"})
                QTest::addRow("%d %% %s, %s", zoom, stored ? "stored" : "while open", grid)
                    << zoom << stored << QString::fromLatin1(grid);
}

void LiqGridZoomTest::everyRowWhole()
{
    QFETCH(int, zoom);
    QFETCH(bool, stored);
    QFETCH(QString, grid);
    QVERIFY(screenAt(zoom, stored));
    auto *g = m_form->findChild<QevDrawGrid *>(grid);
    QVERIFY2(g, qPrintable(grid));
    liq::TLiqPageBase *page = nullptr;
    for (QObject *o = g; o && !page; o = o->parent())
        page = qobject_cast<liq::TLiqPageBase *>(o);
    QVERIFY(page);
    m_form->SetActivePage(page->Page());
    m_form->TimerDati->stop();
    QVERIFY(g->isVisibleTo(m_form.get()));
    qevtest::saveGrab(m_form.get(), QStringLiteral("liqgridzoom_%1_%2.png").arg(zoom).arg(page->objectName()));
    const QStringList faults = qevtest::gridRowFaults(g);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void LiqGridZoomTest::warningPictureWholeAtTheLowestZoom()
{
    const int lowest = screenwindow::ClampZoom(1);
    QVERIFY(screenAt(lowest, false));
    m_form->SetActivePage(TLiqPage::Cambio);
    m_form->TimerDati->stop();
    QLabel *picture = m_form->TabCambio->ImageAttenzione;
    QVERIFY(picture->isVisibleTo(m_form.get()));
    qevtest::saveGrab(m_form.get(), QStringLiteral("liqgridzoom_warning_%1.png").arg(lowest));
    const QString fault = qevtest::pictureFault(picture);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_MAIN(LiqGridZoomTest)
#include "liqgridzoom_qtest.moc"
