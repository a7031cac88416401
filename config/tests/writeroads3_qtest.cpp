// Part 3 of the vehicle screen's rows of ECU writes (WriteRoads.h: the roads,
// the failures and what each row checks).
#include <QtTest>

#include "WriteRoads.h"

class WriteRoads3Test : public QObject, protected qevtest::WriteRoadsFixture {
    Q_OBJECT
private slots:
    void initTestCase() { prepare(); }
    void init() { initRow(); }
    void cleanup() { cleanupRow(); }
    void roadStopsTellsOnceAndShowsTheEcu_data() { addRows(2); }
    void roadStopsTellsOnceAndShowsTheEcu() { runRow(); }
};

QTEST_MAIN(WriteRoads3Test)
#include "writeroads3_qtest.moc"
