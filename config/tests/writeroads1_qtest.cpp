// Part 1 of the vehicle screen's rows of ECU writes (WriteRoads.h: the roads,
// the failures and what each row checks).
#include <QtTest>

#include "WriteRoads.h"

class WriteRoads1Test : public QObject, protected qevtest::WriteRoadsFixture {
    Q_OBJECT
private slots:
    void initTestCase() { prepare(); }
    void init() { initRow(); }
    void cleanup() { cleanupRow(); }
    void roadStopsTellsOnceAndShowsTheEcu_data() { addRows(0); }
    void roadStopsTellsOnceAndShowsTheEcu() { runRow(); }
};

QTEST_MAIN(WriteRoads1Test)
#include "writeroads1_qtest.moc"
