// The liquid-injection screen's map grids against the simulated ECU: cells
// selected with the mouse and changed while the ECU refuses every write: no
// cell changes, the refusal is told once, the grid shows what the ECU holds.
#include <QtTest>

#include "ButtonImage.h"
#include "ConfigLiqInj.h"
#include "LiqScreenFixture.h"
#include "QevGrid.h"
#include "QevMatrix.h"
#include "WriteRow.h"

// Selects two neighbouring cells of one map with a click and a shift-click, then applies a single
// change to both while writes are refused. The map's values are read through its matrix before and
// after, so the comparison does not depend on what the grid paints. Each test function gets its
// own screen, opened in init and closed in cleanup.
class LiqRefusedCellsTest : public QObject, protected liqtest::LiqScreenFixture<> {
    Q_OBJECT
private slots:
    void initTestCase() { QEV_VERIFY_READY(prepareEdition()); }
    void init() { QEV_VERIFY_READY(openScreen()); }
    void cleanup() { closeScreen(); }
    void refusedCellsAreTold();
};

void LiqRefusedCellsTest::refusedCellsAreTold()
{
    const QList<TQevGrid *> grids = m_form->MapGrids();
    QVERIFY(!grids.isEmpty());
    // Every map grid needs its refusal handler set, though only one grid is exercised below.
    for (TQevGrid *g : grids)
        QVERIFY2(g->OnWriteRefused, qPrintable(g->objectName()));
    QTest::mouseClick(m_form->ButtonMappa, Qt::LeftButton);
    m_form->TimerDati->stop();
    TQevGrid *g = m_form->TabKCoefficienti->DrawGridInjPressureFactor;
    QVERIFY(g->isVisible());
    TQevMatrix *map = m_form->DataModule().CoeffInjPressure;
    QVERIFY(map);
    double before[2] = {};
    QVERIFY(map->GetElementValue(&before[0], 0, 0) && map->GetElementValue(&before[1], 0, 1));
    // Matrix element 0, 0 lies just past the grid's fixed columns and rows; the next column is
    // element 0, 1.
    const QRect first = g->CellRect(g->FixedCols(), g->FixedRows());
    const QRect second = g->CellRect(g->FixedCols() + 1, g->FixedRows());
    QTest::mouseClick(g, Qt::LeftButton, {}, first.center());
    QTest::mouseClick(g, Qt::LeftButton, Qt::ShiftModifier, second.center());
    QStringList codes;
    for (int code = 0; code <= 300; ++code)
        codes << QString::number(code);
    QVERIFY(m_ecu.setSwitch("refuse_write", codes.join(QLatin1Char(','))));
    m_dialogs.boxes.clear();
    // One above the first cell's value, so at least that cell has to change: from 1.0, both are
    // asked to become 2.0.
    g->ApplyModification(before[0] + 1, mmAbsolute);
    QVERIFY(m_ecu.setSwitch("refuse_write", ""));
    // Two cells were selected, yet one box is expected, not one per cell.
    QCOMPARE(m_dialogs.boxes.size(), 1);
    QCOMPARE(m_dialogs.boxes[0].text, WriteRefusedText(*m_dm));
    QCOMPARE(m_dialogs.boxes[0].icon, qev::MsgIcon::Error);
    double after[2] = {};
    QVERIFY(map->GetElementValue(&after[0], 0, 0) && map->GetElementValue(&after[1], 0, 1));
    QCOMPARE(after[0], before[0]);
    QCOMPARE(after[1], before[1]);
    // A refused change must leave no undo step behind.
    QVERIFY(!g->CanUndo());
}

QTEST_MAIN(LiqRefusedCellsTest)
#include "liqrefusedcells_qtest.moc"
