// Part 4 of the link's state over every road that touches the link
// (LinkRoads.h: the roads, the states they begin in, the failures and what
// each row checks).
#include <QtTest>

#include "LinkRoads.h"

class LinkRoads4Test : public QObject, protected qevtest::LinkRoadsFixture {
    Q_OBJECT
private slots:
    void initTestCase() { prepare(); }
    void cleanup() { cleanupRow(); }
    void roads_data() { addRows(3); }
    void roads() { runRow(); }
};

QTEST_MAIN(LinkRoads4Test)
#include "linkroads4_qtest.moc"
