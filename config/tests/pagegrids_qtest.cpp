// The small grids of the FILTRO, VARIATORE, BENZINA (split fuel) and TEST
// pages on a shown screen against the simulated ECU, driven with real mouse
// and key events: what each edit offers and writes, the axes kept strictly
// rising (each point once), and the marker ball of EMISSIONI.
// With QEV_GRAB_DIR set, the pages are saved there as PNG.
#include <QLineEdit>
#include <QApplication>
#include <QLocale>
#include <QtTest>
#include <functional>

#include "ConfigS.h"
#include "FormConfigFixture.h"
#include "Grab.h"
#include "ModMappa.h"
#include "PanelImage.h"
#include "QevDrawGrid.h"
#include "TabBenzina.h"
#include "TabEmissioni.h"
#include "TabFiltroBenzina.h"
#include "TabTest.h"
#include "TabVariatore.h"

namespace {

QString decimal(const char *text)
{
    return QString::fromLatin1(text).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

}  // namespace

class PageGridsTest : public QObject, protected qevtest::FormConfigFixture<> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(openFormOverEcu()); }
    void init();
    void filterMapAndReleaseRow();
    void variatorAxesOncePerPoint();
    void splitFuelAxisInPsiAndLiveColumn();
    void testTableChangesTheTopRowOnly();
    void emissionsBall();

private:
    void click(QevDrawGrid *g, int c, int r, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(g, Qt::LeftButton, mods, g->CellRect(c, r).center());
    }
    // Cell (c1, r1) current, the selection stretched to (c2, r2).
    void select(QevDrawGrid *g, int c1, int r1, int c2, int r2)
    {
        click(g, c1, r1);
        click(g, c2, r2, Qt::ShiftModifier);
    }
    // The next cell-change dialog: what it offers is kept, `text` typed, the
    // mode chosen by its Alt+letter (-1: as offered), then Enter.
    void answer(const QString &text, int modeKey = -1)
    {
        qevtest::answerCellChange(form(), text, modeKey, [this](TFormModificaMappa *d) {
            ++m_opened;
            m_offered = d->EditData->text();
        });
    }
    void enter(QevDrawGrid *g)
    {
        QTest::keyClick(g, Qt::Key_Return);
        m_form->TimerDati->stop();
    }

    int m_opened = 0;
    QString m_offered;
};

void PageGridsTest::init()
{
    QVERIFY(readyForm());
    m_form->MarkerPage = -1;
    m_opened = 0;
}

// A K map of 8 rows: the filter map shows 8 rows of cells exactly; its last
// pressure breakpoint takes a value above the one before it (and the row
// limits follow); a breakpoint equal to its neighbour is refused; a double
// click on the rpm axis opens nothing. Cells take the entry's absolute value;
// the release row adds to its selection, and a double click on its header
// row or header column edits nothing.
void PageGridsTest::filterMapAndReleaseRow()
{
    TStreamDati &dm = *m_dm;
    QVERIFY(dm.SetKMapSize(8, 12));
    for (int i = 0; i < 8; ++i)
        QVERIFY(dm.SetFilterRowTime(i, 0.1 * (i + 1)));
    showPage(TConfigPage::FiltroBenzina);
    TTabFiltroBenzina *t = form().TabFiltroBenzina;
    QevDrawGrid *g = t->DrawGridFiltro;
    QCOMPARE(g->RowCount(), 9);
    QCOMPARE(g->ColCount(), 13);
    const int colWidth = t->PanelImageFiltro->width() * 95 / 100 / 13 - 1;
    QCOMPARE(g->DefaultColWidth(), colWidth);
    QCOMPARE(g->ClientWidth(), (colWidth + 1) * 13);
    // Nine whole rows, less than a pixel a row to spare below them.
    const int rows = (g->DefaultRowHeight() + 1) * 9;
    QVERIFY2(g->ClientHeight() >= rows && g->ClientHeight() - rows < 9, qPrintable(QString::number(g->ClientHeight())));

    answer(decimal("0.95"));
    QTest::mouseDClick(g, Qt::LeftButton, {}, g->CellRect(0, 8).center());
    QCOMPARE(m_offered, decimal("0.800"));
    QCOMPARE(dm.GetFilterRowTime(7), 0.95);
    QVERIFY(qAbs(form().FilterMapLimits[7] - (0.7 + 0.95) / 2) < 1e-9);
    answer(decimal("0.2"));
    QTest::mouseDClick(g, Qt::LeftButton, {}, g->CellRect(0, 3).center());
    QCOMPARE(dm.GetFilterRowTime(2), 0.3);
    m_opened = 0;
    QTest::mouseDClick(g, Qt::LeftButton, {}, g->CellRect(4, 0).center());
    QCOMPARE(m_opened, 0);

    QVERIFY(dm.SetFilterMapCell(0, 1, 10));
    select(g, 2, 1, 3, 1);
    answer(QStringLiteral("-3"));
    enter(g);
    QCOMPARE(dm.GetFilterMapCell(0, 1), 3.0);
    QCOMPARE(dm.GetFilterMapCell(0, 2), 3.0);

    QevDrawGrid *s = t->DrawGridSgancio;
    s->show();
    QVERIFY(dm.SetReleaseValue(0, 10));
    QVERIFY(dm.SetReleaseValue(1, 20));
    select(s, 1, 1, 2, 1);
    answer(QStringLiteral("5"), Qt::Key_L);
    enter(s);
    QCOMPARE(m_offered, QStringLiteral("10"));
    QCOMPARE(dm.GetReleaseValue(0), 15.0);
    QCOMPARE(dm.GetReleaseValue(1), 25.0);
    // A double click on the header row or on the header column, the cells
    // still selected: no dialog, no cell changed, nothing written to the ECU.
    for (const QPoint header : {QPoint(2, 0), QPoint(0, 1)}) {
        m_opened = 0;
        answer(QStringLiteral("5"), Qt::Key_L);
        QTest::mouseDClick(s, Qt::LeftButton, {}, s->CellRect(header.x(), header.y()).center());
        m_form->TimerDati->stop();
        QCOMPARE(m_opened, 0);
        QCOMPARE(dm.GetReleaseValue(0), 15.0);
        QCOMPARE(dm.GetReleaseValue(1), 25.0);
        QCOMPARE(m_ecu.peek(115, 0), 15);
        QCOMPARE(m_ecu.peek(115, 1), 25);
    }
    qevtest::saveGrab(m_form.get(), QStringLiteral("filtro.png"));
    QVERIFY(dm.SetKMapSize(12, 12));
}

// With the pressure rows: +100 on the rpm axis with three rows selected
// moves each breakpoint by 100; +0.1 on the pressure axis with four columns
// selected moves each by 0.1; map cells take the entry. Without them: the
// advance row, and an rpm breakpoint equal to its neighbour refused.
void PageGridsTest::variatorAxesOncePerPoint()
{
    TStreamDati &dm = *m_dm;
    dm.SetParamAvailable(45, true);
    QVERIFY(dm.SetSensorCalibration(2, 0));
    QVERIFY(dm.SetSensorCalibration(3, 1000));
    for (int i = 0; i < 8; ++i)
        QVERIFY(dm.SetVariatorRpm(i, 1000 + 500 * i));
    for (int i = 0; i < 5; ++i)
        QVERIFY(dm.SetVariatorMapRow(i, 0.2 + 0.2 * i));
    showPage(TConfigPage::Variatore);
    form().FormResize();
    QevDrawGrid *g = form().TabVariatore->DrawGridVariatore;
    QCOMPARE(g->RowCount(), 6);

    select(g, 2, 0, 3, 2);
    answer(QStringLiteral("100"), Qt::Key_L);
    enter(g);
    QCOMPARE(dm.GetVariatorRpm(1), 1600);
    QCOMPARE(dm.GetVariatorRpm(2), 2100);
    QCOMPARE(dm.GetVariatorRpm(3), 2500);

    const double row1 = dm.GetVariatorMapRow(1), row2 = dm.GetVariatorMapRow(2);
    select(g, 0, 2, 3, 3);
    answer(decimal("0.1"), Qt::Key_L);
    enter(g);
    QVERIFY(qAbs(dm.GetVariatorMapRow(1) - (row1 + 0.1)) < 0.03);
    QVERIFY(qAbs(dm.GetVariatorMapRow(2) - (row2 + 0.1)) < 0.03);

    select(g, 1, 1, 2, 2);
    answer(QStringLiteral("7"));
    enter(g);
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k)
            QCOMPARE(dm.GetVariatorMapCell(j, k), 7);
    QCOMPARE(dm.GetVariatorRpm(0), 1000);
    qevtest::saveGrab(m_form.get(), QStringLiteral("variatore_mappa.png"));

    dm.SetParamAvailable(45, false);
    form().FormResize();
    QCOMPARE(g->RowCount(), 2);
    QVERIFY(dm.SetVariatorAdvance(0, 4));
    QVERIFY(dm.SetVariatorAdvance(1, 5));
    select(g, 1, 1, 2, 1);
    answer(QStringLiteral("2"), Qt::Key_L);
    enter(g);
    QCOMPARE(dm.GetVariatorAdvance(0), 6);
    QCOMPARE(dm.GetVariatorAdvance(1), 7);
    click(g, 2, 0);
    answer(QStringLiteral("1000"));
    enter(g);
    QCOMPARE(dm.GetVariatorRpm(1), 1600);
    qevtest::saveGrab(m_form.get(), QStringLiteral("variatore.png"));
    dm.SetParamAvailable(45, true);
}

// The axis shown in psi: an absolute entry over three columns is stored in
// bar where it keeps the axis rising (the first column), the others keep
// their points; the live column follows the new axis at once. The values
// row's percent is cut to whole numbers.
void PageGridsTest::splitFuelAxisInPsiAndLiveColumn()
{
    TStreamDati &dm = *m_dm;
    for (int i = 0; i < 10; ++i)
        QVERIFY(dm.SetSplitFuelAxis(i, 1.0 + 0.5 * i));
    showPage(TConfigPage::Benzina);
    form().ComputeSplitFuelCellLimits();
    QevDrawGrid *g = form().TabBenzina->DrawGridSplitFuel;
    g->show();
    form().State.LivePressure = 1.15;
    form().State.LiveManifoldPressure = 1.0;
    form().UpdateSplitFuelColumn();
    QCOMPARE(form().OperatingPointCells.SplitFuelCol.live, 2);

    dm.SetPressureUnitUser(muPsi);
    select(g, 3, 0, 5, 0);
    answer(decimal("31.91"));
    enter(g);
    qevtest::saveGrab(m_form.get(), QStringLiteral("splitfuel_psi.png"));
    dm.SetPressureUnitUser(muBar);
    QCOMPARE(m_offered, decimal("36.260"));  // 2.5 bar
    QCOMPARE(dm.GetSplitFuelAxis(3), 2.2);
    QCOMPARE(dm.GetSplitFuelAxis(4), 3.0);
    QCOMPARE(dm.GetSplitFuelAxis(5), 3.5);
    // 2.15 bar now lies past the midpoint of 2.0 and 2.2.
    form().UpdateSplitFuelColumn();
    QCOMPARE(form().OperatingPointCells.SplitFuelCol.live, 3);

    QVERIFY(dm.SetSplitFuelValue(0, 15));
    click(g, 0, 1);
    answer(QStringLiteral("10"), Qt::Key_P);
    enter(g);
    QCOMPARE(dm.GetSplitFuelValue(0), 16);  // 16.5 cut
}

// Rows 0..2 selected: parameter 25 (the top row) alone changes.
void PageGridsTest::testTableChangesTheTopRowOnly()
{
    TStreamDati &dm = *m_dm;
    showPage(TConfigPage::Test);
    QevDrawGrid *g = form().TabTest->DrawGridTest;
    for (int id : {25, 153, 154})
        for (int k = 0; k < 3; ++k)
            QCOMPARE(dm.SetParamElement(id, k, 1), 1);
    const double time = dm.GetParamElement(154, 0);
    select(g, 1, 0, 3, 2);
    answer(QStringLiteral("2"), Qt::Key_L);
    enter(g);
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(dm.GetParamElement(25, k), 3.0);
        QCOMPARE(dm.GetParamElement(153, k), 1.0);
        QCOMPARE(dm.GetParamElement(154, k), time);
    }
    qevtest::saveGrab(m_form.get(), QStringLiteral("test.png"));
}

// The ball: drawn green (running on gas) inside a cell, not drawn while it
// starts inside the fixed corner cell.
void PageGridsTest::emissionsBall()
{
    showPage(TConfigPage::Emissioni);
    QevDrawGrid *g = form().TabEmissioni->DrawGridEmissioni;
    form().MarkerPage = int(TConfigPage::Emissioni);
    form().State.LiveFlagStatus1 = 0x10;
    const QPoint inside = g->CellRect(6, 3).center();
    form().MarkerPosition = {inside.x(), inside.y()};
    QImage shot = g->grab().toImage();
    const QColor ball = shot.pixelColor(inside);
    QVERIFY2(ball.green() > 2 * ball.red() && ball.green() > 2 * ball.blue(), qPrintable(ball.name()));
    qevtest::saveGrab(m_form.get(), QStringLiteral("emissioni_ball.png"));

    const QRect corner = g->CellRect(0, 0);
    form().MarkerPosition = {corner.x() + 6, corner.y() + 6};
    shot = g->grab().toImage();
    const QColor there = shot.pixelColor(corner.x() + 6, corner.y() + 6);
    QVERIFY2(!(there.green() > 2 * there.red() && there.green() > 2 * there.blue()), qPrintable(there.name()));
    form().MarkerPage = -1;
}

QTEST_MAIN(PageGridsTest)
#include "pagegrids_qtest.moc"
