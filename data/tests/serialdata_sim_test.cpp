// The data items against the real simulated ECU (libProtoQev.so).
#include <gtest/gtest.h>

#include "DataRefresher.h"
#include "EcuSim.h"
#include "LibraryLoader.h"
#include "QevMatrix.h"
#include "QevNumber.h"
#include "QevPacketData.h"
#include "QevVector.h"
#include "MessageRecorder.h"
#include "SimulatedEcuFixture.h"

namespace {

using qevtest::MessageRecorder;

class SimulatedEcu : public qevtest::SimulatedEcuFixture {
protected:
    // Asks the simulated ECU itself for one element of an item, so a write is checked apart from
    // what the data item has cached.
    int peek(int code, int index) { return ecuValue(code, index); }
    TQevConnection &conn = connection;
};

TEST_F(SimulatedEcu, EveryShapeWritesAndReadsBack)
{
    TQevNumber n;
    n.SetConnection(&conn);
    n.SetSerialCode(100);
    n.SetDataLength(2);
    EXPECT_TRUE(n.SetValue(1234));
    EXPECT_EQ(peek(100, 0), 1234);

    TQevVector v;
    v.SetConnection(&conn);
    v.SetSerialCode(261);
    v.SetArrayDimension(6);
    const int values[6] = {200, 150, 100, 50, 25, 10};
    EXPECT_TRUE(v.WriteValues(values));
    EXPECT_TRUE(v.SetElementValue(77, 4));
    ASSERT_TRUE(v.Refresh());
    EXPECT_EQ(v.RawValue(0), 200);
    EXPECT_EQ(v.RawValue(4), 77);

    TQevMatrix m;  // the K map: 14 rows of 12 cells
    m.SetConnection(&conn);
    m.SetSerialCode(84);
    m.SetColCount(12);
    m.SetRowCount(14);
    EXPECT_TRUE(m.SetElementValue(33, 2, 5));
    // The map lies row by row, so row 2, column 5 is element 2 * 12 + 5 = 29.
    EXPECT_EQ(peek(84, 2 * 12 + 5), 33);
    std::vector<int> cells(168);
    // 14 * 12 = 168 cells, filled with 0 to 167, so each value fits the one byte a cell has.
    for (int k = 0; k < 168; ++k)
        cells[size_t(k)] = k % 200;
    EXPECT_TRUE(m.WriteValues(cells.data()));
    ASSERT_TRUE(m.Refresh());
    EXPECT_EQ(m.RawValues(), cells);

    TQevNumber cell;  // one cell of the same map
    cell.SetConnection(&conn);
    cell.SetSerialCode(84);
    // The number is given a row and a column but no row length, and must still land on 13 * 12 +
    // 11 = 167, the last cell written above.
    cell.SetRowIndex(13);
    cell.SetColIndex(11);
    EXPECT_EQ(cell.GetIntValue(), 167 % 200);
}

TEST_F(SimulatedEcu, RefusedWritesShowTheUnchangedValue)
{
    TQevMatrix m;
    m.SetConnection(&conn);
    m.SetSerialCode(84);
    m.SetColCount(12);
    m.SetRowCount(14);
    const int before = peek(84, 0);
    MessageRecorder control;
    m.AddLink(&control);
    EXPECT_FALSE(m.SetElementValue(300, 0, 0));  // does not fit a byte
    EXPECT_EQ(peek(84, 0), before);
    EXPECT_EQ(m.GetElementUserValue(0, 0), before);

    ASSERT_TRUE(sim->SetSwitch("refuse_write", "100"));
    TQevNumber n;
    n.SetConnection(&conn);
    n.SetSerialCode(100);
    n.SetDataLength(2);
    const double old = n.GetValue();
    int errors = 0;
    // Counts only failures with a nonzero code raised while writing, so an error from a read
    // cannot make up the expected one.
    n.OnError = [&](TQevSerialData *, int code, bool writing) { errors += (code != 0 && writing); };
    EXPECT_FALSE(n.SetValue(old + 1));
    EXPECT_EQ(n.GetValue(), old);
    EXPECT_EQ(errors, 1);
}

TEST_F(SimulatedEcu, AbsentItemCountsAsRead)
{
    ASSERT_TRUE(sim->SetSwitch("absent", "261"));
    TQevVector v;
    v.SetConnection(&conn);
    v.SetSerialCode(261);
    v.SetArrayDimension(6);
    MessageRecorder control;
    v.AddLink(&control);
    // An item the ECU reports as absent does not fail the refresh. The controls learn of it only
    // from the status message, whose lParam carries the code.
    EXPECT_TRUE(v.Refresh());
    ASSERT_EQ(control.count(qev::CM_ECUSTATUS), 1);
    EXPECT_EQ(control.got.back().lParam, ecu::kStatusAbsent);
}

TEST_F(SimulatedEcu, PacketItemReadsTheLivePacketThroughItsRefresher)
{
    // Declared before the item that points to it, so it is destroyed after that item.
    TDataRefresher refresher;
    refresher.SetConnection(&conn);
    TQevPacketData rpm;
    rpm.SetSerialCode(1);
    rpm.SetDataLength(2);
    rpm.SetDataRefresher(&refresher);
    rpm.SetTimeInterval(100);
    rpm.SetActive(true);
    // Subscriptions are looked up by descriptor, which holds the serial code, so the code is set
    // before the item goes active.
    EXPECT_EQ(refresher.SubscriberCount(int(rpm.DataDescriptor()), -1), 1);
    EXPECT_TRUE(rpm.ReadFromEcu());
    EXPECT_TRUE(rpm.Valid());
    rpm.SetActive(false);
    rpm.SetDataRefresher(nullptr);
    EXPECT_EQ(refresher.SubscriberCount(int(rpm.DataDescriptor()), -1), 0);
}

}  // namespace
