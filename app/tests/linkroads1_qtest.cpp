// Part 1 of the link's state over every road that touches the link
// (LinkRoads.h: the roads, the states they begin in, the failures and what
// each row checks).
#include <QtTest>

#include "LinkRoads.h"

class LinkRoads1Test : public QObject, protected qevtest::LinkRoadsFixture {
    Q_OBJECT
private slots:
    void initTestCase() { prepare(); }
    void cleanup() { cleanupRow(); }
    void roads_data() { addRows(0); }
    void roads() { runRow(); }
    // The user's Connetti asks to save while the link is lost (LinkRoads.h).
    void noConnectInsideAnother() { LinkRoadsFixture::noConnectInsideAnother(); }
};

QTEST_MAIN(LinkRoads1Test)
#include "linkroads1_qtest.moc"
