// The vehicle configuration screen's grids whose rows its layout sets (from
// the panel they fill or from the grid's own row height) and that a car set
// up from the built-in default shows, from the lowest zoom the screen takes
// to the highest, made at the zoom or taken there a percent at a time: every
// row shown whole (as high as its text, inside the grid and the panels around
// it) on its page. And the changeover page's warning picture whole at the
// lowest zoom.
#include <QtTest>

#include "CaptionFitControls.h"
#include "ConfigPageBase.h"
#include "ConfigS.h"
#include "FormConfigFixture.h"
#include "Grab.h"
#include "TabCambio.h"

class GridZoomTest : public QObject, protected qevtest::FormConfigFixture<> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void cleanupTestCase() { closeFormConfig(); }
    void everyRowWhole_data();
    void everyRowWhole();
    void warningPictureWholeAtTheLowestZoom();

private:
    bool screenAt(int zoom, bool stored);
    int m_zoom = 0;  // the zoom of the screen open, 0 for none
    bool m_stored = false;
};

// The screen with a real configuration as large as the main window at
// `zoom`: made at that zoom (`stored`), or made at 100 % and taken to the
// zoom a percent at a time before it opens, as the main window's Zoom IN or
// Zoom OUT hands each click on. One screen for the rows of a zoom.
bool GridZoomTest::screenAt(int zoom, bool stored)
{
    if (m_form && m_zoom == zoom && m_stored == stored)
        return true;
    closeFormConfig();
    m_zoom = 0;
    m_dm = makeDataModule();
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), stored ? zoom : 100);
    openForm();
    m_form->TranslateForm();
    if (!loadBuiltInDefault())
        return false;
    if (!stored)
        qevtest::stepZoom(m_form.get(), m_dm->QevRegistryData(), 100, zoom);
    if (!showForm(QSize(1024 * zoom / 100, 745 * zoom / 100)))
        return false;
    qevtest::chooseZoom(m_form.get(), m_dm->QevRegistryData(), zoom, zoom);
    if (QTest::currentTestFailed())
        return false;
    m_zoom = zoom;
    m_stored = stored;
    return true;
}

void GridZoomTest::everyRowWhole_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("grid");
    // From the lowest zoom the screen takes to the highest.
    const int lowest = TFormConfig::ClampZoom(1), highest = TFormConfig::ClampZoom(1000);
    for (bool stored : {true, false})
        for (int zoom : {lowest, 100, 118, 150, highest})
            for (const char *grid : {"DrawGridEmissioni", "DrawGridDifMaxLevel", "DrawGridAnticipo", "DrawGridDelay",
                                     "DrawGridK", "DrawGridTempGas", "DrawGridTempRid", "DrawGridPressDiff",
                                     "DrawGridPressColl", "DrawGridFiltro", "DrawGridSgancio", "DrawGridVariatore"})
                QTest::addRow("%d %% %s, %s", zoom, stored ? "stored" : "in steps", grid)
                    << zoom << stored << QString::fromLatin1(grid);
}

void GridZoomTest::everyRowWhole()
{
    QFETCH(int, zoom);
    QFETCH(bool, stored);
    QFETCH(QString, grid);
    QVERIFY(screenAt(zoom, stored));
    auto *g = m_form->findChild<QevDrawGrid *>(grid);
    QVERIFY2(g, qPrintable(grid));
    TConfigPageBase *page = nullptr;
    for (QObject *o = g; o && !page; o = o->parent())
        page = qobject_cast<TConfigPageBase *>(o);
    QVERIFY(page);
    showPage(page->Page());
    QVERIFY(g->isVisibleTo(m_form.get()));
    qevtest::saveGrab(m_form.get(), QStringLiteral("gridzoom_%1_%2.png").arg(zoom).arg(page->objectName()));
    const QStringList faults = qevtest::gridRowFaults(g);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void GridZoomTest::warningPictureWholeAtTheLowestZoom()
{
    const int lowest = TFormConfig::ClampZoom(1);
    QVERIFY(screenAt(lowest, false));
    showPage(TConfigPage::Cambio);
    QLabel *picture = m_form->TabCambio->ImageAttenzione;
    QVERIFY(picture->isVisibleTo(m_form.get()));
    qevtest::saveGrab(m_form.get(), QStringLiteral("gridzoom_warning_%1.png").arg(lowest));
    const QString fault = qevtest::pictureFault(picture);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_MAIN(GridZoomTest)
#include "gridzoom_qtest.moc"
