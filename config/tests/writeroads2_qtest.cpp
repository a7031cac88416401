// Part 2 of the vehicle screen's rows of ECU writes (WriteRoads.h: the roads,
// the failures and what each row checks).
#include <QtTest>

#include "WriteRoads.h"

class WriteRoads2Test : public QObject, protected qevtest::WriteRoadsFixture {
    Q_OBJECT
private slots:
    void initTestCase() { prepare(); }
    void init() { initRow(); }
    void cleanup() { cleanupRow(); }
    void roadStopsTellsOnceAndShowsTheEcu_data() { addRows(1); }
    void roadStopsTellsOnceAndShowsTheEcu() { runRow(); }
};

QTEST_MAIN(WriteRoads2Test)
#include "writeroads2_qtest.moc"
