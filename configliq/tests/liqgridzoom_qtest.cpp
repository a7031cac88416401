// The liquid-injection screen's grids whose rows its layout sets (from the
// panel they fill or from the grid's own row height) and that the liquid car
// shows, from the lowest zoom the screen takes to the highest, made at the
// zoom or taken there a percent at a time: every row shown whole (as high as
// its text, inside the grid and the panels around it) on its page. And the
// changeover page's warning picture whole at the lowest zoom.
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

// The screen over the liquid car as large as the main window at `zoom`:
// made at that zoom (`stored`), or made at 100 % and taken to the zoom a
// percent at a time before it opens, as the main window's Zoom IN or Zoom OUT
// hands each click on. One screen for the rows of a zoom.
bool LiqGridZoomTest::screenAt(int zoom, bool stored)
{
    if (m_form && m_zoom == zoom && m_stored == stored)
        return true;
    closeScreen();
    m_zoom = 0;
    if (const QString why = connectEcu(99); !why.isEmpty()) {
        qWarning() << why;
        return false;
    }
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), stored ? zoom : 100);
    m_form = std::make_unique<TFormConfigLiqInj>(*m_dm, &m_dialogs);
    m_form->TranslateForm();
    if (!stored)
        qevtest::stepZoom(m_form.get(), m_dm->QevRegistryData(), 100, zoom);
    m_form->show();
    if (!QTest::qWaitForWindowExposed(m_form.get()))
        return false;
    // The offscreen screen is smaller than the window: as large as the main
    // window instead of maximised.
    m_form->setWindowState(Qt::WindowNoState);
    m_form->resize(1024 * zoom / 100, 745 * zoom / 100);
    m_form->TimerDati->stop();
    m_dm->SetTimerRefreshEnabled(false);
    qevtest::chooseZoom(m_form.get(), m_dm->QevRegistryData(), zoom, zoom);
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
                QTest::addRow("%d %% %s, %s", zoom, stored ? "stored" : "in steps", grid)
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
