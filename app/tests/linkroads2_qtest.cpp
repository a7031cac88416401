// Part 2 of the link's state over every road that touches the link
// (LinkRoads.h: the roads, the states they begin in, the failures and what
// each row checks).
#include <QtTest>

#include "LinkRoads.h"

class LinkRoads2Test : public QObject, protected qevtest::LinkRoadsFixture {
    Q_OBJECT
private slots:
    void initTestCase() { prepare(); }
    void cleanup() { cleanupRow(); }
    void roads_data() { addRows(1); }
    void roads() { runRow(); }
};

QTEST_MAIN(LinkRoads2Test)
#include "linkroads2_qtest.moc"
