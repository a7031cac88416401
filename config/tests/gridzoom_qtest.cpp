// The vehicle configuration screen's grids whose rows its layout sets (from
// the panel they fill or from the grid's own row height) and that a car set
// up from the built-in default shows, at zooms from the lowest to the highest
// the screen takes: every row shown whole, inside the grid and the
// panels around it, on its page. And the changeover page's warning picture
// whole at the lowest zoom the screen takes.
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
// `zoom`: made at that zoom (`stored`), or made at 100 % and given the zoom
// while open, as the main window hands it on. One screen for the rows of a
// zoom.
bool GridZoomTest::screenAt(int zoom, bool stored)
{
    if (m_form && m_zoom == zoom && m_stored == stored)
        return true;
    closeFormConfig();
    m_zoom = 0;
    m_dm = makeDataModule();
    const int first = stored ? zoom : 100;
    m_dm->QevRegistryData()->SetInteger(QStringLiteral("Zoom"), first);
    openForm();
    m_form->TranslateForm();
    if (!loadBuiltInDefault() || !showForm(QSize(1024 * first / 100, 745 * first / 100)))
        return false;
    qevtest::chooseZoom(m_form.get(), m_dm->QevRegistryData(), first, zoom);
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
                QTest::addRow("%d %% %s, %s", zoom, stored ? "stored" : "while open", grid)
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
