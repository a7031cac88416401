// The link calls of every read and write path, by kind, shape and flags.
#include <gtest/gtest.h>

#include <functional>

#include "DataRefresher.h"
#include "QevMatrix.h"
#include "QevNumber.h"
#include "QevPacketData.h"
#include "QevVector.h"
#include "MessageRecorder.h"
#include "RecordingConnection.h"
#include "WatchedLink.h"

using qevtest::MessageRecorder;
using qevtest::RecordingConnection;
using qevtest::RecordingLink;

namespace {

// `make` returns a new item that the caller owns, `act` performs the operation and returns its
// success, and `expected` lists the link calls in order.
struct CallCase {
    const char *name;
    std::function<TQevSerialData *(TQevConnection *)> make;
    std::function<bool(TQevSerialData *)> act;
    QStringList expected;
};

// An index of -1 means unused. No index gives ReadValue, a row alone gives ReadIndexedValue, and
// row plus column gives ReadMatrixValue. The address is set in every case but shows up in the
// calls only with byAddress.
TQevNumber *number(TQevConnection *c, int row = -1, int col = -1, bool byAddress = false)
{
    auto *n = new TQevNumber;
    n->SetConnection(c);
    n->SetSerialCode(0x10);
    n->SetRowIndex(row);
    n->SetColIndex(col);
    n->SetByAddress(byAddress);
    n->SetAddress(100);
    return n;
}

// Four elements under code 0x20. Row and column are both 2 whatever the type, and the type picks
// which one counts: vtMatrixCol fixes the column, vtMatrixRow the row, and vtSingle uses neither.
// `sea` asks for one call per element. By address, elements lie `len` apart: with len 2 they are
// at 100, 102, 104 and 106.
TQevVector *vector(TQevConnection *c, TVectorType type, bool sea = false, bool byAddress = false, int len = 1)
{
    auto *v = new TQevVector;
    v->SetConnection(c);
    v->SetSerialCode(0x20);
    v->SetDataLength(len);
    v->SetArrayDimension(4);
    v->SetType(type);
    v->SetRowIndex(2);
    v->SetColIndex(2);
    v->SetSingleElementAccess(sea);
    v->SetByAddress(byAddress);
    v->SetAddress(100);
    return v;
}

// Addresses start at 10 and run row by row, so cell (1,2) of a 2 x 3 matrix is at 10 + 1 * 3 + 2 =
// 15. `vertical` lets a one-column matrix be read in one call instead of one call per row.
TQevMatrix *matrix(TQevConnection *c, int rows, int cols, bool sea = false, bool byAddress = false,
                   bool vertical = false)
{
    auto *m = new TQevMatrix;
    m->SetConnection(c);
    m->SetSerialCode(0x30);
    m->SetColCount(cols);
    m->SetRowCount(rows);
    m->SetSingleElementAccess(sea);
    m->SetByAddress(byAddress);
    m->SetAddress(10);
    m->SetLoadVerticalVectorWithSingleCommand(vertical);
    return m;
}

// A 16-bit live value at offset 1, read through its own refresher's connection.
TQevPacketData *packet(TQevConnection *c)
{
    // The connection goes to the refresher and not to the item, unlike in the other builders. With
    // offset 1 and length 2 the item covers the bytes 0x34 and 0x12 and skips the leading 9. The
    // casts in the packet setup hold only for a connection that was given a RecordingLink.
    auto *p = new TQevPacketData;
    auto *refresher = new TDataRefresher(p);  // goes with the item
    refresher->SetConnection(c);
    p->SetSerialCode(1);
    p->SetDataLength(2);
    p->SetOffset(1);
    p->SetDataRefresher(refresher);
    // The connection hands out its watch over the recording link.
    static_cast<RecordingLink *>(static_cast<TWatchedLink *>(c->Link())->Inner())->packet = {9, 0x34, 0x12};
    return p;
}

bool read(TQevSerialData *d)
{
    return d->Refresh();
}

// Writes with the cached value marked valid, so that no read comes first.
template <class F> std::function<bool(TQevSerialData *)> valid(F f)
{
    // `f` is captured by copy because the returned function outlives this call. Without the valid
    // mark, a read could be logged ahead of the write and the exact comparison would fail.
    return [f](TQevSerialData *d) {
        d->SetValid(true);
        return f(d);
    };
}

// Sized to the items they are written to: four for the vectors, six for the 2 x 3 matrix row by
// row, so that row 1 gets 4, 5, 6. The three values serve one row or one column; a 1 x 1 matrix
// takes just the first, 7.
const int kFour[4] = {1, 2, 3, 4};
const int kSix[6] = {1, 2, 3, 4, 5, 6};
const int kThree[3] = {7, 8, 9};

// These wrappers cast to the concrete class without a check, so a case must pair each one with the
// builder of the same class.
auto asNumber = [](auto f) { return valid([f](TQevSerialData *d) { return f(static_cast<TQevNumber *>(d)); }); };
auto asVector = [](auto f) { return valid([f](TQevSerialData *d) { return f(static_cast<TQevVector *>(d)); }); };
auto asMatrix = [](auto f) { return valid([f](TQevSerialData *d) { return f(static_cast<TQevMatrix *>(d)); }); };

// The table holds functions, not items: nothing is built until a test runs `make` with its own
// connection. Names become test names, so they must be unique and made of letters, digits or
// underscores.
std::vector<CallCase> cases()
{
    using V = TQevVector;
    using M = TQevMatrix;
    using N = TQevNumber;
    // The same element 1 ends up in different calls. A plain vector writes index 1, a column
    // writes cell (1,2), a row writes cell (2,1), and by address with length 2 it goes to 100 + 1
    // * 2 = 102.
    auto setV = [](double u, int i) { return [=](V *v) { return v->SetElementValue(u, i); }; };
    // A plain vector goes out in one WriteArray and a matrix row in one WriteRow, unless single
    // element access splits them into four calls. A column and a vector by address take four calls
    // even without that flag.
    auto writeV = [](V *v) { return v->WriteValues(kFour); };
    // A matrix with one row or one column needs a single index: cell (0,5) of 1 x 8 and cell (5,0)
    // of 8 x 1 both write index 5. A 1 x 1 matrix drops the index altogether.
    auto setM = [](double u, int r, int c) { return [=](M *m) { return m->SetElementValue(u, r, c); }; };
    auto raw5 = [](N *n) { return n->WriteRaw(5); };
    // Reads come first, then writes by item class. A matrix row takes one ReadIndexedValue for all
    // four elements, while a column takes four ReadMatrixValue calls. A 2 x 3 matrix is read row
    // by row in two calls, a single row in one. Whole matrix writes use WriteRow per row, or
    // WriteArray when there is just one row or column.
    return {
        // Reads.
        {"NumberSingleRead", [](auto c) { return number(c); }, read, {"ReadValue(0x10,1)"}},
        {"NumberAddressRead", [](auto c) { return number(c, -1, -1, true); }, read,
         {"ReadValueByAddress(0x10,100)"}},
        {"NumberElementRead", [](auto c) { return number(c, 3); }, read, {"ReadIndexedValue(0x10,1,3)"}},
        {"NumberCellRead", [](auto c) { return number(c, 2, 1); }, read, {"ReadMatrixValue(0x10,2,1)"}},
        {"VectorRead", [](auto c) { return vector(c, vtSingle); }, read, {"ReadValue(0x4120,4)"}},
        {"VectorAddressRead", [](auto c) { return vector(c, vtSingle, false, true, 2); }, read,
         {"ReadValueByAddress(0x4320,100)", "ReadValueByAddress(0x4320,102)", "ReadValueByAddress(0x4320,104)",
          "ReadValueByAddress(0x4320,106)"}},
        {"VectorColumnRead", [](auto c) { return vector(c, vtMatrixCol); }, read,
         {"ReadMatrixValue(0x4120,0,2)", "ReadMatrixValue(0x4120,1,2)", "ReadMatrixValue(0x4120,2,2)",
          "ReadMatrixValue(0x4120,3,2)"}},
        {"VectorRowRead", [](auto c) { return vector(c, vtMatrixRow); }, read, {"ReadIndexedValue(0x4020,4,2)"}},
        {"MatrixSingleRead", [](auto c) { return matrix(c, 1, 1); }, read, {"ReadValue(0x1030,1)"}},
        {"MatrixRowRead", [](auto c) { return matrix(c, 1, 3); }, read, {"ReadValue(0x3130,3)"}},
        {"MatrixColumnOneCallRead", [](auto c) { return matrix(c, 3, 1, false, false, true); }, read,
         {"ReadValue(0x3130,3)"}},
        {"MatrixColumnRead", [](auto c) { return matrix(c, 3, 1); }, read,
         {"ReadIndexedValue(0x3030,1,0)", "ReadIndexedValue(0x3030,1,1)", "ReadIndexedValue(0x3030,1,2)"}},
        {"MatrixRead", [](auto c) { return matrix(c, 2, 3); }, read,
         {"ReadIndexedValue(0x3130,3,0)", "ReadIndexedValue(0x3130,3,1)"}},
        {"MatrixAddressRead", [](auto c) { return matrix(c, 2, 2, false, true); }, read,
         {"ReadValueByAddress(0x2130,10)", "ReadValueByAddress(0x2130,11)", "ReadValueByAddress(0x2130,12)",
          "ReadValueByAddress(0x2130,13)"}},
        {"PacketRead", [](auto c) { return packet(c); }, read, {"ReadPacket(0xa01,251)"}},
        // Number writes.
        {"NumberSingleWrite", [](auto c) { return number(c); }, asNumber(raw5), {"WriteValue(0x10,5)"}},
        {"NumberAddressWrite", [](auto c) { return number(c, -1, -1, true); }, asNumber(raw5),
         {"WriteValueByAddress(0x10,100,5)"}},
        {"NumberElementWrite", [](auto c) { return number(c, 3); }, asNumber(raw5),
         {"WriteIndexedValue(0x10,3,5)"}},
        {"NumberCellWrite", [](auto c) { return number(c, 2, 1); }, asNumber(raw5),
         {"WriteMatrixValue(0x10,2,1,5)"}},
        // Vector element writes.
        {"VectorElementWrite", [](auto c) { return vector(c, vtSingle); }, asVector(setV(7, 1)),
         {"WriteIndexedValue(0x4120,1,7)"}},
        {"VectorAddressElementWrite", [](auto c) { return vector(c, vtSingle, false, true, 2); },
         asVector(setV(7, 1)), {"WriteValueByAddress(0x4320,102,7)"}},
        {"VectorColumnElementWrite", [](auto c) { return vector(c, vtMatrixCol); }, asVector(setV(7, 1)),
         {"WriteMatrixValue(0x4120,1,2,7)"}},
        {"VectorRowElementWrite", [](auto c) { return vector(c, vtMatrixRow); }, asVector(setV(7, 1)),
         {"WriteMatrixValue(0x4120,2,1,7)"}},
        // Vector whole writes.
        {"VectorWrite", [](auto c) { return vector(c, vtSingle); }, asVector(writeV),
         {"WriteArray(0x4120,[1,2,3,4])"}},
        {"VectorSingleAccessWrite", [](auto c) { return vector(c, vtSingle, true); }, asVector(writeV),
         {"WriteIndexedValue(0x4120,0,1)", "WriteIndexedValue(0x4120,1,2)", "WriteIndexedValue(0x4120,2,3)",
          "WriteIndexedValue(0x4120,3,4)"}},
        {"VectorRowWrite", [](auto c) { return vector(c, vtMatrixRow); }, asVector(writeV),
         {"WriteRow(0x4120,[1,2,3,4],2)"}},
        {"VectorRowSingleAccessWrite", [](auto c) { return vector(c, vtMatrixRow, true); }, asVector(writeV),
         {"WriteMatrixValue(0x4120,2,0,1)", "WriteMatrixValue(0x4120,2,1,2)", "WriteMatrixValue(0x4120,2,2,3)",
          "WriteMatrixValue(0x4120,2,3,4)"}},
        {"VectorColumnWrite", [](auto c) { return vector(c, vtMatrixCol); }, asVector(writeV),
         {"WriteMatrixValue(0x4120,0,2,1)", "WriteMatrixValue(0x4120,1,2,2)", "WriteMatrixValue(0x4120,2,2,3)",
          "WriteMatrixValue(0x4120,3,2,4)"}},
        {"VectorAddressWrite", [](auto c) { return vector(c, vtSingle, false, true); }, asVector(writeV),
         {"WriteValueByAddress(0x4120,100,1)", "WriteValueByAddress(0x4120,101,2)",
          "WriteValueByAddress(0x4120,102,3)", "WriteValueByAddress(0x4120,103,4)"}},
        // Matrix cell writes.
        {"MatrixCellWrite", [](auto c) { return matrix(c, 2, 3); }, asMatrix(setM(7, 1, 2)),
         {"WriteMatrixValue(0x3130,1,2,7)"}},
        {"MatrixOneRowCellWrite", [](auto c) { return matrix(c, 1, 8); }, asMatrix(setM(7, 0, 5)),
         {"WriteIndexedValue(0x8130,5,7)"}},
        {"MatrixOneColumnCellWrite", [](auto c) { return matrix(c, 8, 1); }, asMatrix(setM(7, 5, 0)),
         {"WriteIndexedValue(0x8130,5,7)"}},
        {"MatrixSingleCellWrite", [](auto c) { return matrix(c, 1, 1); }, asMatrix(setM(7, 0, 0)),
         {"WriteValue(0x1130,7)"}},
        {"MatrixAddressCellWrite", [](auto c) { return matrix(c, 2, 3, false, true); }, asMatrix(setM(7, 1, 2)),
         {"WriteValueByAddress(0x3130,15,7)"}},
        // Matrix whole writes.
        {"MatrixWrite", [](auto c) { return matrix(c, 2, 3); },
         asMatrix([](M *m) { return m->WriteValues(kSix); }),
         {"WriteRow(0x3130,[1,2,3],0)", "WriteRow(0x3130,[4,5,6],1)"}},
        {"MatrixSingleAccessWrite", [](auto c) { return matrix(c, 2, 3, true); },
         asMatrix([](M *m) { return m->WriteValues(kSix); }),
         {"WriteMatrixValue(0x3130,0,0,1)", "WriteMatrixValue(0x3130,0,1,2)", "WriteMatrixValue(0x3130,0,2,3)",
          "WriteMatrixValue(0x3130,1,0,4)", "WriteMatrixValue(0x3130,1,1,5)", "WriteMatrixValue(0x3130,1,2,6)"}},
        {"MatrixRowWrite", [](auto c) { return matrix(c, 1, 3); },
         asMatrix([](M *m) { return m->WriteValues(kThree); }), {"WriteArray(0x3130,[7,8,9])"}},
        {"MatrixRowSingleAccessWrite", [](auto c) { return matrix(c, 1, 3, true); },
         asMatrix([](M *m) { return m->WriteValues(kThree); }),
         {"WriteIndexedValue(0x3130,0,7)", "WriteIndexedValue(0x3130,1,8)", "WriteIndexedValue(0x3130,2,9)"}},
        {"MatrixColumnWrite", [](auto c) { return matrix(c, 3, 1); },
         asMatrix([](M *m) { return m->WriteValues(kThree); }), {"WriteArray(0x3130,[7,8,9])"}},
        {"MatrixSingleWrite", [](auto c) { return matrix(c, 1, 1); },
         asMatrix([](M *m) { return m->WriteValues(kThree); }), {"WriteValue(0x1130,7)"}},
    };
}

class LinkCalls : public ::testing::TestWithParam<CallCase> {};

TEST_P(LinkCalls, ExactCallsAndArguments)
{
    RecordingConnection rc;
    // Made after the connection, so the item is destroyed first, while its connection still
    // exists.
    std::unique_ptr<TQevSerialData> item(GetParam().make(&rc.conn));
    // EXPECT and not ASSERT: if the action fails, the recorded calls are still compared and show
    // how far it got.
    EXPECT_TRUE(GetParam().act(item.get()));
    // Compares the whole list, so an extra, missing or reordered call fails as well as a wrong
    // argument.
    EXPECT_EQ(rc.link->calls, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Items, LinkCalls, ::testing::ValuesIn(cases()),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(LinkCalls, ReadFillsTheShapeRowByRow)
{
    RecordingConnection rc;
    std::unique_ptr<TQevMatrix> m(matrix(&rc.conn, 2, 3));
    double v = 0;
    // The item is not valid yet, so asking for one cell makes it read the matrix.
    ASSERT_TRUE(m->GetElementValue(&v, 1, 2));
    EXPECT_EQ(v, 12);  // row 1 read with fill 10 + column
    EXPECT_TRUE(m->Valid());
    rc.link->calls.clear();
    EXPECT_TRUE(m->GetElementValue(&v, 0, 0));  // valid: no second read
    EXPECT_TRUE(rc.link->calls.isEmpty());
    // Rows run from 0 to 1 here, so row 2 is refused.
    EXPECT_FALSE(m->GetElementValue(&v, 2, 0));  // outside
}

TEST(LinkCalls, LoopedReadStopsAtTheFirstBadStatus)
{
    RecordingConnection rc;
    std::unique_ptr<TQevVector> v(vector(&rc.conn, vtSingle, false, true));
    // The vector is read by address, one call per element. The first read gets status 0 and the
    // second a timeout, so two of the four calls are made and the refresh fails.
    rc.link->statuses = {0, ecu::kStatusTimeout};
    EXPECT_FALSE(v->Refresh());
    EXPECT_EQ(rc.link->calls.size(), 2);
    EXPECT_EQ(v->RawValue(0), 10);
    EXPECT_EQ(v->RawValue(2), 0);  // not read: keeps its cached value
}

TEST(LinkCalls, OfflineReadCountsAsDoneWithoutCalls)
{
    RecordingConnection rc;
    rc.link->setConnected(false);
    std::unique_ptr<TQevVector> v(vector(&rc.conn, vtSingle));
    MessageRecorder control;
    v->AddLink(&control);
    // True although nothing was read: being offline is not an error for a refresh, and linked
    // controls are still told once that the data changed.
    EXPECT_TRUE(v->Refresh());
    EXPECT_TRUE(rc.link->calls.isEmpty());
    EXPECT_EQ(control.count(qev::CM_DATACHANGED), 1);
    // Writes still go to the link, whose answer decides.
    EXPECT_TRUE(v->SetElementValue(3, 0));
    // The write is the only call in the log, so no read was tried first. It succeeds because
    // writeResult is true; the recording link does not look at its connected state.
    EXPECT_EQ(rc.link->calls, QStringList{"WriteIndexedValue(0x4120,0,3)"});
}

}  // namespace
