// Data items: properties and descriptor, conversions, bound objects, refused
// writes and the offline paths.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "Clock.h"
#include "DataRefresher.h"
#include "QevMatrix.h"
#include "QevNumber.h"
#include "QevPacketData.h"
#include "QevVector.h"
#include "MessageRecorder.h"
#include "RecordingConnection.h"

using qevtest::MessageRecorder;
using qevtest::RecordingConnection;
using qevtest::RecordingLink;

namespace {

// ---- properties and descriptor ----

TEST(SerialDataProperties, DescriptorFollowsCodeWidthSignAndShape)
{
    // Codes up to 254 stand in the low byte as they are. From 255 on, 255 is taken off and the
    // extended flag set, so 271 gives 16 and 509 gives 254.
    struct Case {
        int code;
        uint32_t low;
        bool extended;
    } table[] = {{254, 254, false}, {255, 0, true}, {271, 16, true}, {509, 254, true}};
    for (const auto &c : table) {
        TQevNumber n;
        n.SetSerialCode(c.code);
        EXPECT_EQ(n.DataDescriptor() & 0xFF, c.low) << c.code;
        EXPECT_EQ((n.DataDescriptor() & ecu::kDescExtended) != 0, c.extended) << c.code;
    }
    TQevNumber n;
    n.SetSerialCode(20);
    // 509 is the highest code accepted. A code outside the range leaves the earlier 20 in place
    // instead of being clamped.
    for (int refused : {-1, 510, 511, 512, 1000}) {
        n.SetSerialCode(refused);
        EXPECT_EQ(n.SerialCode(), 20) << refused;
    }
    n.SetDataLength(3);
    n.SetDataLength(0);
    EXPECT_EQ(n.DataLength(), 1);
    n.SetDataLength(2);
    EXPECT_EQ(n.DataMask(), 65535);
    n.SetSigned(true);
    // 0x614 is code 20 (0x14), plus 0x200 for the width of two bytes, plus 0x400 for the sign.
    EXPECT_EQ(n.DataDescriptor(), 0x614u);

    TQevVector v;
    v.SetArrayDimension(17);
    // The element count starts at bit 12: 17 is 0x11, which gives 0x11000, and the one-byte width
    // adds 0x100.
    EXPECT_EQ(v.DataDescriptor(), 0x11100u);
    v.SetArrayDimension(256);  // counts travel in 8 bits: refused
    EXPECT_EQ(v.ArrayDimension(), 17);

    TQevPacketData p;
    p.SetSerialCode(1);
    EXPECT_EQ(p.DataDescriptor(), 0x801u);
    EXPECT_TRUE(p.ReadOnly());
    EXPECT_EQ(p.Kind(), skPacket);
}

TEST(SerialDataProperties, MaskMustBeOneRunWithinTheWidth)
{
    TQevNumber n;
    // 0x3C is 111100 in binary, one unbroken run of bits. 0x21 is 100001, has a gap and changes
    // nothing. 0x1FF has nine bits and ends as 0xFF, the full mask of a one-byte item.
    n.SetDataMask(0x3C);
    EXPECT_EQ(n.DataMask(), 0x3C);
    EXPECT_FALSE(n.IsFullMask());
    n.SetDataMask(0x21);
    EXPECT_EQ(n.DataMask(), 0x3C);
    n.SetDataMask(0x1FF);
    EXPECT_EQ(n.DataMask(), 0xFF);
    EXPECT_TRUE(n.IsFullMask());
}

TEST(SerialDataProperties, LimitsInOrderOutsideLoadingAnyOrderWhileLoading)
{
    TQevNumber n;
    n.SetValueMax(5);
    // A minimum of 10 above the maximum of 5 is refused here. Between BeginLoading and Loaded the
    // same call is accepted, because the matching maximum may arrive later.
    n.SetValueMin(10);
    EXPECT_EQ(n.ValueMin(), 0);
    n.BeginLoading();
    n.SetValueMin(10);
    n.SetValueMax(200);
    n.SetDefaultValue(300);
    n.Loaded();
    EXPECT_EQ(n.ValueMin(), 10);
    EXPECT_EQ(n.RawValue(), 200);  // the default, clamped, without any link
}

TEST(SerialDataProperties, IndicesDriveTheShape)
{
    TQevNumber n;
    // A column needs a row first. Setting the row turns a single value into a vector element, the
    // matrix type then supplies column 0, and taking the row away leads back to a single value.
    n.SetColIndex(2);
    EXPECT_EQ(n.ColIndex(), -1);  // no row yet
    n.SetRowIndex(3);
    EXPECT_EQ(n.Type(), ntVectorElement);
    n.SetType(ntMatrixElement);
    EXPECT_EQ(n.ColIndex(), 0);
    n.SetRowIndex(-1);
    EXPECT_EQ(n.Type(), ntSingle);

    TQevMatrix m;
    MessageRecorder control;
    m.AddLink(&control);
    // The change of type sets both sizes but sends one message, with the columns in wParam and the
    // rows in lParam.
    m.SetType(mtMatrix);
    EXPECT_EQ(m.ColCount(), 5);
    EXPECT_EQ(m.RowCount(), 4);
    ASSERT_EQ(control.count(qev::CM_MATRIXSIZECHANGED), 1);
    EXPECT_EQ(control.got.back().wParam, 5);
    EXPECT_EQ(control.got.back().lParam, 4);
    EXPECT_EQ(ecu::descCount(m.DataDescriptor()), 5);
    m.SetColCount(300);
    EXPECT_EQ(m.ColCount(), 5);
    m.SetColCount(1);  // a one-column map counts its rows
    EXPECT_EQ(ecu::descCount(m.DataDescriptor()), 4);
}

// ---- conversions ----

struct ConvCase {
    const char *name;
    std::function<void(TQevNumber &)> setup;
    bool toUser;  // else to ECU
    // A raw value when toUser is set, otherwise a user value. Raw values are cast back to int in
    // the test body.
    double in;
    double out;
};

class Conversion : public ::testing::TestWithParam<ConvCase> {};

TEST_P(Conversion, Value)
{
    const auto &c = GetParam();
    TQevNumber n;
    c.setup(n);
    // The user value is compared with a tolerance of a few units in the last place, since 123 / 10
    // has no exact double. The ECU value is an integer and must match exactly.
    if (c.toUser)
        EXPECT_DOUBLE_EQ(n.EcuToUser(int(c.in)), c.out);
    else
        EXPECT_EQ(n.UserToEcu(c.in, nullptr), int(c.out));
}

// The user value is (a * raw + b) / (c * raw + d), so 1, 0, 0, 10 divides by ten. The coefficients
// are captured by copy because the returned setup runs long after this call has ended.
auto formula = [](double a, double b, double c, double d) {
    return [=](TQevNumber &n) {
        n.SetTransformation(ttFormula);
        n.SetCoeffs(a, b, c, d);
    };
};
// Pairs each ECU value in e with the user value at the same place in u. The exact table takes the
// last match, so raw 1 gives 30 and not 20. The interpolated one extends its end segment: 0 to 100
// onto 0 to 50 has slope 0.5, so 150 gives 75. Falling ECU values work too: with 100 to 0 onto 0
// to 50, raw 25 gives 37.5.
auto tableOf = [](TransformationType t, QList<double> e, QList<double> u) {
    return [=](TQevNumber &n) {
        n.SetTransformation(t);
        n.SetConversionTable(e, u);
    };
};
auto none = [](TQevNumber &) {};

// A formula rounds halves away from zero on the way to the ECU: 12.25 becomes 122.5, then 123, and
// -12.25 becomes -123. Without a transformation the fraction is dropped. Two sentinels mark a
// failed conversion: -10000002 for a zero denominator, and -10000001 when a table has no match, is
// not monotonic or has too few points. With 1, 0, 1, 0 the denominator is zero at raw 0, and at
// user value 1 on the way back.
INSTANTIATE_TEST_SUITE_P(
    Items, Conversion,
    ::testing::Values(
        ConvCase{"FormulaToUser", formula(1, 0, 0, 10), true, 123, 12.3},
        ConvCase{"FormulaToEcu", formula(1, 0, 0, 10), false, 12.34, 123},
        ConvCase{"FormulaHalfAway", formula(1, 0, 0, 10), false, 12.25, 123},
        ConvCase{"FormulaHalfAwayNegative",
                 [](TQevNumber &n) {
                     n.SetSigned(true);
                     formula(1, 0, 0, 10)(n);
                 },
                 false, -12.25, -123},
        ConvCase{"ZeroDenominatorToUser", formula(1, 0, 1, 0), true, 0, -10000002.0},
        ConvCase{"ZeroDenominatorToEcu", formula(1, 0, 1, 0), false, 1, -10000002},
        ConvCase{"NoneTruncates", none, false, 7.9, 7},
        ConvCase{"Signed8", [](TQevNumber &n) { n.SetSigned(true); }, true, 0xFF, -1},
        ConvCase{"Signed16",
                 [](TQevNumber &n) {
                     n.SetDataLength(2);
                     n.SetSigned(true);
                 },
                 true, 0xFFFF, -1},
        ConvCase{"ExactLastMatch", tableOf(ttTabled, {0, 1, 1}, {10, 20, 30}), true, 1, 30},
        ConvCase{"ExactToEcu", tableOf(ttTabled, {0, 1, 1}, {10, 20, 30}), false, 20, 1},
        ConvCase{"ExactNoMatch", tableOf(ttTabled, {0, 1, 1}, {10, 20, 30}), false, 25, -10000001},
        ConvCase{"ExactNoTable", [](TQevNumber &n) { n.SetTransformation(ttTabled); }, true, 3, -10000001.0},
        ConvCase{"InterpolateBeyondEnd", tableOf(ttNonLinearTabled, {0, 100}, {0, 50}), true, 150, 75},
        ConvCase{"InterpolateToEcu", tableOf(ttNonLinearTabled, {0, 100}, {0, 50}), false, 10, 20},
        ConvCase{"InterpolateFalling", tableOf(ttNonLinearTabled, {100, 0}, {0, 50}), true, 25, 37.5},
        ConvCase{"NotMonotonicRefused", tableOf(ttNonLinearTabled, {0, 10, 10, 20}, {0, 1, 2, 3}), true, 10,
                 -10000001.0},
        ConvCase{"OnePointRefused", tableOf(ttNonLinearTabled, {5}, {1}), false, 1, -10000001},
        ConvCase{"LimitsMax",
                 [](TQevNumber &n) {
                     n.SetValueMax(100);
                     n.SetValueMin(5);
                 },
                 false, 120, 100},
        ConvCase{"LimitsMin",
                 [](TQevNumber &n) {
                     n.SetValueMax(100);
                     n.SetValueMin(5);
                 },
                 false, 2, 5},
        ConvCase{"CustomToUser",
                 [](TQevNumber &n) {
                     n.SetTransformation(ttCustom);
                     n.OnConvertToUser = [](TQevSerialData *, int raw, double &v) { v = raw * 5.0 / 255; };
                 },
                 true, 255, 5}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(Conversion, PrecisionRounding)
{
    // Rounds to the nearest multiple of p, with halves going up and not away from zero: 1.25 / 0.5
    // = 2.5 gives 3 steps or 1.5, while -1.25 / 0.5 = -2.5 gives -2 steps or -1.0. The comparison
    // is exact, so 0.29 must come back as the very same double.
    struct {
        double p, u, expected;
    } table[] = {{0.5, 1.25, 1.5}, {0.5, 1.24, 1.0}, {0.5, -1.25, -1.0}, {0.01, 1.2345, 1.23},
                 {0.01, 0.29, 0.29}, {0.1, 0.34, 0.3}, {0.05, 0.125, 0.15}, {50, 124, 100}};
    for (const auto &c : table) {
        TQevNumber n;
        n.SetTransformation(ttCustom);
        // The handler ignores the raw value and returns the table's number, so only the rounding
        // after it is tested.
        n.OnConvertToUser = [&](TQevSerialData *, int, double &v) { v = c.u; };
        n.SetPrecision(c.p);
        EXPECT_EQ(n.EcuToUser(0), c.expected) << c.p << " " << c.u;
    }
}

TEST(Conversion, PartialMaskMergesFreshBits)
{
    RecordingConnection rc;
    // The item covers the low four bits only, so a write first reads the byte and keeps its
    // neighbours: (0xA5 & 0xF0) | 3 = 0xA3.
    rc.link->fill = 0xA5;
    TQevNumber n;
    n.SetConnection(&rc.conn);
    n.SetDataMask(0x0F);
    EXPECT_TRUE(n.SetValue(3));
    EXPECT_EQ(rc.link->calls.last(), "WriteValue(0x0,163)");  // 0xA3
    // A failed re-read refuses the merge: never r & mask over the neighbours.
    rc.link->readResult = false;
    rc.link->calls.clear();
    EXPECT_FALSE(n.SetValue(3));
    // The failed read may itself be recorded, so the test looks for writes instead of expecting an
    // empty list.
    for (const QString &call : rc.link->calls)
        EXPECT_FALSE(call.startsWith("Write")) << call.toStdString();
}

TEST(Conversion, ExternalCoefficientAndItsCycle)
{
    TQevNumber k, x;
    k.SetRawValue(4);
    x.SetTransformation(ttFormula);
    // An item cannot supply its own coefficient, and a vector cannot supply one at all. Both are
    // refused when set, before any conversion runs.
    EXPECT_FALSE(x.SetExtCoeff(3, &x));
    TQevVector notNumber;
    EXPECT_FALSE(x.SetExtCoeff(3, &notNumber));
    ASSERT_TRUE(x.SetExtCoeff(3, &k));  // D := k's user value
    // k has no transformation, so its raw 4 is also its user value, and 10 / 4 = 2.5.
    EXPECT_DOUBLE_EQ(x.EcuToUser(10), 2.5);
    // k depending on x again ends at the properties instead of recursing.
    k.SetTransformation(ttFormula);
    // This closes the cycle x, k, x and is still accepted. The conversion has to break it, so the
    // test asks for a finite result and not for a particular number.
    ASSERT_TRUE(k.SetExtCoeff(0, &x));
    EXPECT_TRUE(std::isfinite(x.EcuToUser(10)));
}

// ---- bound objects ----

TEST(BoundObjects, DeliveredInOrderForwardedSkippedWhenGoneOrOff)
{
    TQevNumber coeff, item;
    MessageRecorder a, b;
    // Made with new so that it can be destroyed while the item still lists it.
    auto *gone = new MessageRecorder;
    // AddLink returns the place in the list. Adding the same object again returns its old place
    // and makes no second entry, otherwise a would get each message twice.
    EXPECT_EQ(item.AddLink(&a), 0);
    EXPECT_EQ(item.AddLink(gone), 1);
    EXPECT_EQ(item.AddLink(&a), 0);  // once
    // Taking a coefficient from another item also links the two: a broadcast of coeff reaches
    // item, which passes it on to a. A change of the coefficient changes what item shows, so its
    // controls must hear of it.
    item.SetExtCoeff(0, &coeff);
    coeff.AddLink(&b);
    delete gone;  // destroyed without RemoveLink: skipped

    coeff.Broadcast(qev::CM_DATACHANGED, reinterpret_cast<intptr_t>(&coeff), 0);
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_EQ(a.got[0].wParam, reinterpret_cast<intptr_t>(&coeff));  // forwarded with the other item
    EXPECT_EQ(b.got.size(), 1u);

    item.SetBroadcastEnabled(false);
    item.Broadcast(qev::CM_DATACHANGED, 0, 0);
    EXPECT_EQ(a.got.size(), 1u);
    item.SetBroadcastEnabled(true);
    // Broadcasting is switched on again first, so the unchanged count can only come from the
    // removed link.
    item.RemoveLink(&a);
    item.Broadcast(qev::CM_DATACHANGED, 0, 0);
    EXPECT_EQ(a.got.size(), 1u);
}

TEST(BoundObjects, ItemsBoundInACycleDeliverOnce)
{
    TQevNumber x, y;
    MessageRecorder control;
    // The message goes from x to y, and from there to control and back to x. It has to stop there:
    // without that the two items would call each other endlessly, and control would hear it more
    // than once.
    x.AddLink(&y);
    y.AddLink(&x);
    y.AddLink(&control);
    x.Broadcast(qev::CM_DATACHANGED, 0, 0);
    EXPECT_EQ(control.got.size(), 1u);
}

// ---- refused writes and errors ----

struct Watch {
    // Error code first, then true if the error came from a write.
    std::vector<std::pair<int, bool>> errors;
    MessageRecorder control;
    // Replaces the item's OnError handler. The handler captures this, so the Watch must stay at
    // its address and outlive the last error the item can raise.
    void on(TQevSerialData &d)
    {
        d.OnError = [this](TQevSerialData *, int code, bool writing) { errors.push_back({code, writing}); };
        d.AddLink(&control);
    }
};

TEST(RefusedWrites, SentinelNeverReachesTheEcu)
{
    RecordingConnection rc;
    TQevNumber n;
    n.SetConnection(&rc.conn);
    // Without a table the conversion yields a sentinel and no raw value. SetValue must stop there,
    // before any call reaches the link, and keep the cached 7.
    n.SetTransformation(ttTabled);  // no table
    n.SetRawValue(7);
    n.SetValid(true);
    Watch w;
    w.on(n);
    EXPECT_FALSE(n.SetValue(5));
    EXPECT_TRUE(rc.link->calls.isEmpty());
    EXPECT_EQ(n.RawValue(), 7);
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_TRUE(w.errors[0].second);
    EXPECT_EQ(w.control.count(qev::CM_DATACHANGED), 1);
}

TEST(RefusedWrites, ValueOutsideWidthAndSignIsNotWrapped)
{
    RecordingConnection rc;
    // The limits are 0 to 255 or -128 to 127 for one byte, and 0 to 65535 or -32768 to 32767 for
    // two. An unsigned -1 is refused instead of going out as 255.
    struct {
        int length;
        bool isSigned;
        int raw;
        bool fits;
    } table[] = {{1, false, 255, true}, {1, false, 256, false}, {1, false, -1, false}, {1, true, -128, true},
                 {1, true, 128, false},  {2, false, 65535, true}, {2, true, -32769, false}};
    for (const auto &c : table) {
        TQevNumber n;
        n.SetConnection(&rc.conn);
        n.SetDataLength(c.length);
        n.SetSigned(c.isSigned);
        rc.link->calls.clear();
        EXPECT_EQ(n.WriteRaw(c.raw), c.fits) << c.raw;
        // A full mask needs no read before the write, so a value that fits makes exactly one call.
        EXPECT_EQ(rc.link->calls.size(), c.fits ? 1 : 0) << c.raw;
    }
    TQevVector v;
    v.SetConnection(&rc.conn);
    v.SetArrayDimension(2);
    // One element that does not fit refuses the whole array: 1 would be valid, but nothing is sent
    // because of the 300.
    const int values[2] = {1, 300};
    rc.link->calls.clear();
    EXPECT_FALSE(v.WriteValues(values));
    EXPECT_TRUE(rc.link->calls.isEmpty());
}

TEST(RefusedWrites, RefusedByTheEcuKeepsTheCachedValue)
{
    RecordingConnection rc;
    rc.link->writeResult = false;
    TQevMatrix m;
    m.SetConnection(&rc.conn);
    m.SetColCount(2);
    // The order here is row, column, value, while SetElementValue takes the value first and then
    // row and column.
    m.SetRawValue(0, 1, 9);
    m.SetValid(true);
    Watch w;
    w.on(m);
    EXPECT_FALSE(m.SetElementValue(4, 0, 1));
    EXPECT_EQ(m.RawValue(0, 1), 9);
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(w.errors[0].first, ecu::kStatusRefused);
    EXPECT_EQ(w.control.count(qev::CM_DATACHANGED), 1);  // the controls show the kept value again
}

TEST(RefusedWrites, ReadOnlyNumberTellsItsControlsAgain)
{
    RecordingConnection rc;
    TQevNumber n;
    n.SetConnection(&rc.conn);
    // The refusal happens before the link is asked. The controls are still notified, so one that
    // already shows the new value can return to the kept one.
    n.SetReadOnly(true);
    Watch w;
    w.on(n);
    EXPECT_FALSE(n.SetValue(1));
    EXPECT_TRUE(rc.link->calls.isEmpty());
    EXPECT_EQ(w.control.count(qev::CM_DATACHANGED), 1);
}

TEST(Reads, OnlyStatusFourAloneCountsAsDone)
{
    // The absent status must stand alone to count as done. Combined with a timeout it is a
    // failure, so testing only its bit would accept the second row.
    struct {
        int status;
        bool done;
    } table[] = {{ecu::kStatusAbsent, true}, {ecu::kStatusAbsent | ecu::kStatusTimeout, false},
                 {ecu::kStatusTimeout, false}};
    for (const auto &c : table) {
        RecordingConnection rc;
        rc.link->statuses = {c.status};
        TQevNumber n;
        n.SetConnection(&rc.conn);
        n.SetRawValue(7);
        Watch w;
        w.on(n);
        double v = 0;
        EXPECT_EQ(n.ReadUserValue(&v), c.done) << c.status;
        EXPECT_EQ(n.Valid(), c.done);
        // The status message goes out whether the read counts as done or not, and carries the
        // status unchanged.
        ASSERT_EQ(w.control.count(qev::CM_ECUSTATUS), 1);
        EXPECT_EQ(w.control.got.back().lParam, c.status);
        if (!c.done) {
            EXPECT_EQ(v, 7);  // the cached value is restored
        }
    }
}

// ---- without a library ----

TEST(Offline, WithoutLibraryNumberAndVectorKeepTheValueMatrixRefuses)
{
    // With a connection that cannot load, a number or vector keeps a new value locally and returns
    // true, and the number also reports error -1. A matrix refuses the write and keeps its old
    // cell.
    TQevConnection failing;  // no library name: never loads
    TQevNumber n;
    n.SetConnection(&failing);
    Watch wn;
    wn.on(n);
    EXPECT_TRUE(n.SetValue(12));
    EXPECT_EQ(n.RawValue(), 12);
    ASSERT_EQ(wn.errors.size(), 1u);
    EXPECT_EQ(wn.errors[0].first, -1);

    TQevVector v;
    v.SetConnection(&failing);
    EXPECT_FALSE(v.Refresh());
    EXPECT_TRUE(v.SetElementValue(3, 0));
    EXPECT_EQ(v.RawValue(0), 3);

    TQevMatrix m;
    m.SetConnection(&failing);
    EXPECT_FALSE(m.SetElementValue(3, 0, 0));
    EXPECT_EQ(m.RawValue(0, 0), 0);
    // Having no connection differs from having one that fails: here the matrix accepts the value
    // too.
    TQevMatrix loose;  // no connection at all: kept, no event
    Watch wm;
    wm.on(loose);
    EXPECT_TRUE(loose.SetElementValue(3, 0, 0));
    EXPECT_EQ(loose.RawValue(0, 0), 3);
    EXPECT_TRUE(wm.errors.empty());
}

// ---- packet items ----

TEST(PacketItems, TakeTheirBytesOnlyWhenReceived)
{
    TQevPacketData p;
    p.SetOffset(3);
    p.SetDataLength(2);
    p.SetSigned(true);
    MessageRecorder control;
    p.AddLink(&control);
    // The record begins with a count of received bytes in four bytes, low byte first, and the data
    // follows. Offset 3 is therefore record[7]: FE FF read low byte first is 0xFFFE, or -2 when
    // signed.
    uint8_t record[4 + 8] = {8, 0, 0, 0, 0, 0, 0, 0xFE, 0xFF, 0, 0, 0};
    p.SetFromPacketBuffer(record, sizeof record);
    EXPECT_EQ(p.RawValue(), -2);
    EXPECT_TRUE(p.Valid());
    EXPECT_EQ(control.count(qev::CM_DATACHANGED), 1);

    record[0] = 4;  // only bytes 0-3 received: offset 3 + 2 bytes lies beyond
    // Alters a byte inside the value, so wrongly taking it would show as something other than -2.
    record[7] = 5;
    p.SetFromPacketBuffer(record, sizeof record);
    EXPECT_EQ(p.RawValue(), -2);
    EXPECT_FALSE(p.Valid());
    record[0] = 200;  // claims more than the record holds: clamped
    // The count is cut to 12 - 4 = 8 data bytes. Offset 7 with two bytes needs 9, so the value
    // still lies beyond the end.
    p.SetOffset(7);
    p.SetFromPacketBuffer(record, sizeof record);
    EXPECT_FALSE(p.Valid());
    // Still the one message from the first record: a packet that is too short clears Valid but
    // does not announce new data.
    EXPECT_EQ(control.count(qev::CM_DATACHANGED), 1);

    // An interval of 10 is not taken and 1000 stands, while 20 is accepted.
    p.SetTimeInterval(10);
    EXPECT_EQ(p.TimeInterval(), 1000);
    p.SetTimeInterval(20);
    EXPECT_EQ(p.TimeInterval(), 20);
    EXPECT_FALSE(p.WriteCurrent());
    EXPECT_FALSE(p.LoadDefault(true));
    EXPECT_FALSE(p.ReadFromEcu());  // no refresher
}

TEST(PacketItems, SubscribeAtTheEndOfTheSetUpAndRefuseAShortPacket)
{
    RecordingConnection rc;
    TDataRefresher refresher;
    refresher.SetConnection(&rc.conn);
    TQevPacketData p;
    // While loading, the item may go active before its code is known. Loaded makes the
    // subscription, once the descriptor is final. Subscribing earlier would file the item under
    // the wrong key.
    p.BeginLoading();
    p.SetDataRefresher(&refresher);
    p.SetActive(true);
    p.SetSerialCode(1);
    p.SetDataLength(2);
    p.SetOffset(1);
    const int key = int(p.DataDescriptor());
    EXPECT_EQ(refresher.SubscriberCount(key, -1), 0);  // the descriptor may still change
    p.Loaded();
    EXPECT_EQ(refresher.SubscriberCount(key, -1), 1);

    // Offset 1 skips the 9, and 34 12 read low byte first is 0x1234.
    rc.link->packet = {9, 0x34, 0x12};
    EXPECT_TRUE(p.Refresh());
    EXPECT_EQ(p.RawValue(), 0x1234);
    rc.link->packet = {9, 0x56};  // one byte short of the value
    EXPECT_FALSE(p.Refresh());
    EXPECT_FALSE(p.Valid());
    // The last good value stays readable after a failed refresh, so callers must look at Valid to
    // know whether it is current.
    EXPECT_EQ(p.RawValue(), 0x1234);
}

TEST(PacketItems, ActiveSubscribesOnceAndIntervalIsPassedOn)
{
    RecordingConnection rc;
    rc.link->packet = {1, 2};
    // Declared before the refresher that uses it, so the refresher is destroyed first.
    qev::FakeClock clock;
    clock.advance(5000);
    TDataRefresher refresher;
    refresher.SetConnection(&rc.conn);
    refresher.SetClock(&clock);
    refresher.SetSleepTime(1 << 30);  // the thread never asks: the test polls
    refresher.SetPolling(true);
    TQevPacketData p;
    p.SetSerialCode(1);
    p.SetDataRefresher(&refresher);
    p.SetTimeInterval(100);
    p.SetActive(true);
    // A new subscription is due at its first poll, whatever the interval.
    refresher.Poll();
    ASSERT_EQ(rc.link->calls.size(), 1);
    p.SetActive(true);  // again: still the one subscription, not due yet
    refresher.Poll();
    EXPECT_EQ(rc.link->calls.size(), 1);
    clock.advance(101);
    refresher.Poll();
    EXPECT_EQ(rc.link->calls.size(), 2);
    // Counted from the first poll, calls fall at 0, 101 and, through the new interval, 101 again.
    // The poll at 202 is early, since the next one is due at 601.
    p.SetTimeInterval(500);
    refresher.Poll();
    EXPECT_EQ(rc.link->calls.size(), 3);  // a new interval makes the item due at once
    clock.advance(101);
    refresher.Poll();
    EXPECT_EQ(rc.link->calls.size(), 3);  // then every 500 ms
    EXPECT_EQ(refresher.SubscriberCount(int(p.DataDescriptor()), -1), 1);
}

}  // namespace
