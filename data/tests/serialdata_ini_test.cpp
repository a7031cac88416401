// Data items in configuration files: key forms, "%g" values, raw integers,
// hex lines.
#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <functional>
#include <memory>

#include "IniFile.h"
#include "MessageRecorder.h"
#include "QevMatrix.h"
#include "QevNumber.h"
#include "QevVector.h"
#include "RecordingConnection.h"

using qevtest::MessageRecorder;
using qevtest::RecordingConnection;
using qevtest::RecordingLink;

namespace {

const QString S = QStringLiteral("SEC");

// Gives an item the code 0x10, the shared section and the key, which the expected descriptors and
// lines below rely on. The connection must outlive the item.
template <class T> std::unique_ptr<T> item(TQevConnection *c, const char *key)
{
    auto p = std::make_unique<T>();
    p->SetConnection(c);
    p->SetSerialCode(0x10);
    p->SetFileSection(S);
    p->SetFileKeyName(key);
    return p;
}

// The keys are listed in the order in which saving has to write them.
struct KeyCase {
    const char *name;
    std::function<std::unique_ptr<TQevSerialData>(TQevConnection *)> make;
    QStringList keys;
};

class KeyForms : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyForms, SaveWritesOneKeyPerElementAndLoadReadsThemBack)
{
    RecordingConnection rc;
    auto d = GetParam().make(&rc.conn);
    // With user values off, the file holds raw integers, so the 7 written below needs no
    // conversion.
    d->SetStoreUserValue(false);
    TQevIniFile ini;
    ASSERT_TRUE(d->SaveToIni(ini));
    EXPECT_EQ(ini.keys(S), GetParam().keys);
    // Raw 7 in every key, loaded into memory only.
    for (const QString &k : GetParam().keys)
        ini.writeInteger(S, k, 7);
    // In this mode a load changes the cached values and sends nothing over the connection, which
    // the empty call list confirms.
    d->SetOldReadFileMode(true);
    ASSERT_TRUE(d->LoadFromIni(ini));
    EXPECT_EQ(d->CachedRawValue(), 7);
    EXPECT_TRUE(rc.link->calls.isEmpty());
}

// An index of -1 means unused: neither gives "K", a row of 12 gives "K12", and row 2 with column
// 10 gives "K2_10".
std::unique_ptr<TQevSerialData> num(TQevConnection *c, int row, int col)
{
    auto n = item<TQevNumber>(c, "K");
    n->SetRowIndex(row);
    n->SetColIndex(col);
    return n;
}
// Row 3 and column 4 are set for each type, but the type decides which one enters the key. A
// matrix row gives K3_0 and K3_1, a matrix column K0_4 and K1_4, and a single vector uses neither.
std::unique_ptr<TQevSerialData> vec(TQevConnection *c, TVectorType t)
{
    auto v = item<TQevVector>(c, "K");
    v->SetArrayDimension(2);
    v->SetType(t);
    v->SetRowIndex(3);
    v->SetColIndex(4);
    return v;
}
// The shape decides the key form. One cell has the bare key, a single row or column has one index,
// and anything larger has row and column joined by an underscore.
std::unique_ptr<TQevSerialData> mat(TQevConnection *c, int rows, int cols)
{
    auto m = item<TQevMatrix>(c, "K");
    m->SetColCount(cols);
    m->SetRowCount(rows);
    return m;
}

INSTANTIATE_TEST_SUITE_P(
    Items, KeyForms,
    ::testing::Values(KeyCase{"NumberSingle", [](auto c) { return num(c, -1, -1); }, {"K"}},
                      KeyCase{"NumberElement", [](auto c) { return num(c, 12, -1); }, {"K12"}},
                      KeyCase{"NumberCell", [](auto c) { return num(c, 2, 10); }, {"K2_10"}},
                      KeyCase{"Vector", [](auto c) { return vec(c, vtSingle); }, {"K0", "K1"}},
                      KeyCase{"VectorRow", [](auto c) { return vec(c, vtMatrixRow); }, {"K3_0", "K3_1"}},
                      KeyCase{"VectorColumn", [](auto c) { return vec(c, vtMatrixCol); }, {"K0_4", "K1_4"}},
                      KeyCase{"MatrixSingle", [](auto c) { return mat(c, 1, 1); }, {"K"}},
                      KeyCase{"MatrixColumn", [](auto c) { return mat(c, 2, 1); }, {"K0", "K1"}},
                      KeyCase{"MatrixRow", [](auto c) { return mat(c, 1, 2); }, {"K0", "K1"}},
                      KeyCase{"Matrix", [](auto c) { return mat(c, 2, 2); }, {"K0_0", "K0_1", "K1_0", "K1_1"}}),
    [](const auto &p) { return std::string(p.param.name); });

TEST(IniValues, UserValuesInPercentGWithAPointUnderAnyLocale)
{
    // The string is copied at once because a later setlocale call may overwrite the text this
    // pointer refers to.
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string kept = old ? old : "C";
    // A comma locale where one is installed, and a comma default for QLocale.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "it_IT.UTF-8");
    const QLocale keptLocale;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Six significant digits are kept, so 1234567 becomes 1.23457e+06. The exact half in 16383.25
    // goes up to 16383.3, where rounding to even would give 16383.2, and negative zero loses its
    // sign.
    struct {
        double user;
        const char *text;
    } table[] = {{0.1, "0.1"}, {2500000.0, "2.5e+06"}, {0.00002, "2e-05"}, {12.5, "12.5"}, {1234567, "1.23457e+06"},
                   {16383.25, "16383.3"}, {-0.0, "0"}};
    for (const auto &c : table) {
        TQevNumber n;
        n.SetFileSection(S);
        n.SetFileKeyName("V");
        n.SetTransformation(ttCustom);
        // The handler ignores the raw value and supplies the user value itself, so the saved text
        // depends on the formatting alone.
        n.OnConvertToUser = [&](TQevSerialData *, int, double &v) { v = c.user; };
        TQevIniFile ini;
        ASSERT_TRUE(n.SaveToIni(ini));
        EXPECT_EQ(ini.readString(S, "V"), QString(c.text));
    }
    double v = 0;
    EXPECT_TRUE(TQevSerialData::StrToFloatAnySeparator("12,5", &v));
    EXPECT_EQ(v, 12.5);
    EXPECT_TRUE(TQevSerialData::StrToFloatAnySeparator(" 12.5 ", &v));
    EXPECT_EQ(v, 12.5);
    // With both a comma and a point it is unclear which one marks the decimals, so the text is
    // refused rather than guessed.
    EXPECT_FALSE(TQevSerialData::StrToFloatAnySeparator("1,234.5", &v));
    EXPECT_FALSE(TQevSerialData::StrToFloatAnySeparator("nan", &v));
    EXPECT_FALSE(TQevSerialData::StrToFloatAnySeparator("abc", &v));
    std::setlocale(LC_NUMERIC, kept.c_str());
    QLocale::setDefault(keptLocale);
}

TEST(IniValues, LoadWritesThroughTheEcuOrOnlyMemory)
{
    RecordingConnection rc;
    auto v = item<TQevVector>(&rc.conn, "V");
    v->SetArrayDimension(3);
    v->SetTransformation(ttFormula);
    // With these coefficients the user value is the raw value divided by 10, so "1,5" in the file
    // becomes raw 15.
    v->SetCoeffs(1, 0, 0, 10);
    // A valid cache needs no read first, which is why the write is the only call expected below.
    v->SetValid(true);
    MessageRecorder control;
    v->AddLink(&control);
    TQevIniFile ini;
    ini.writeString(S, "V0", "1,5");  // either separator
    ini.writeString(S, "V1", "x");    // unreadable: keeps its value
    // V2 missing: keeps its value
    EXPECT_TRUE(v->LoadFromIni(ini));
    // One write carries the whole vector, with the unreadable and the missing element at their
    // cached 0. The load succeeds because at least one element was read.
    EXPECT_EQ(rc.link->calls, QStringList{"WriteArray(0x3110,[15,0,0])"});

    // A refused write keeps the values and tells the controls again.
    rc.link->writeResult = false;
    rc.link->calls.clear();
    control.got.clear();
    ini.writeString(S, "V0", "2.5");
    EXPECT_FALSE(v->LoadFromIni(ini));
    // The 2.5 from the file would have been raw 25. After the refused write the cache still holds
    // 15, and the notification lets a control go back to showing it.
    EXPECT_EQ(v->RawValue(0), 15);
    EXPECT_GE(control.count(qev::CM_DATACHANGED), 1);

    // Raw integers: text that is no integer is skipped; old mode writes nothing.
    auto n = item<TQevNumber>(&rc.conn, "N");
    n->SetStoreUserValue(false);
    ini.writeString(S, "N", "12.5");
    // The only value is unreadable, so nothing is loaded and the result is false, unlike the
    // vector above, where one element was enough.
    EXPECT_FALSE(n->LoadFromIni(ini));
    rc.link->calls.clear();
    n->SetOldReadFileMode(true);
    ini.writeString(S, "N", "-3");
    n->SetSigned(true);
    EXPECT_TRUE(n->LoadFromIni(ini));
    EXPECT_EQ(n->RawValue(), -3);
    EXPECT_TRUE(rc.link->calls.isEmpty());
}

TEST(IniValues, PartialMaskKeepsTheFreshValueOfElementsTheFileLacks)
{
    // The cache is stale: loading reads the item first, and an element
    // without a key is written back as read, not as the stale cache held it.
    RecordingConnection rc;
    rc.link->fill = 0x30;
    for (const bool user : {false, true}) {
        SCOPED_TRACE(user);
        auto v = item<TQevVector>(&rc.conn, "V");
        v->SetArrayDimension(3);
        // The item owns only the low four bits. The other bits of each element have to come from a
        // fresh read, or the write would overwrite them with old data.
        v->SetDataMask(0x0F);
        v->SetStoreUserValue(user);
        for (int i = 0; i < 3; ++i)
            v->SetRawValue(i, 0x55 + i);
        // Marking the cache invalid after filling it makes the values 0x55 to 0x57 stale, so the
        // load has to read before it writes.
        v->SetValid(false);
        TQevIniFile ini;
        ini.writeString(S, "V1", "5");  // V0 and V2 missing
        rc.link->calls.clear();
        EXPECT_TRUE(v->LoadFromIni(ini));
        ASSERT_FALSE(rc.link->calls.isEmpty());
        // The read delivers 0x30, 0x31 and 0x32. For V1 the high bits of 0x31 join the 5 from the
        // file: 0x30 | 0x05 = 0x35 = 53. The elements without a key go back as read, 48 and 50.
        EXPECT_TRUE(rc.link->calls.last().endsWith(QStringLiteral(",[48,53,50])"))) << rc.link->calls.last().toStdString();
    }
}

TEST(IniValues, HalfNamedItemsFailUnnamedOnesTakeNoPart)
{
    TQevNumber n;
    TQevIniFile ini;
    // With neither section nor key the item takes no part in files, so each call succeeds without
    // touching the store. A section without a key is a mistake in the setup and fails.
    EXPECT_TRUE(n.SaveToIni(ini));
    EXPECT_TRUE(n.LoadFromIni(ini));
    EXPECT_TRUE(n.SaveToIniHex(ini));
    n.SetFileSection(S);
    EXPECT_FALSE(n.SaveToIni(ini));
    EXPECT_FALSE(n.LoadFromIni(ini));
    EXPECT_FALSE(n.SaveToIniHex(ini));
    EXPECT_FALSE(n.LoadFromIniHex(ini));
    int v;
    EXPECT_FALSE(n.ReadHexField(ini, 0, &v));
    EXPECT_TRUE(ini.isEmpty());

    TQevNumber section;  // the section given for the call only
    section.SetFileKeyName("K");
    section.SetStoreUserValue(false);
    section.SetRawValue(9);
    // The section passed in serves this call alone; the item's own section stays empty afterwards.
    EXPECT_TRUE(section.SaveToIniSection(ini, "OTHER"));
    EXPECT_EQ(ini.readInteger("OTHER", "K"), 9);
    EXPECT_TRUE(section.FileSection().isEmpty());
}

// ---- hex lines ----

struct HexCase {
    const char *name;
    std::function<std::unique_ptr<TQevSerialData>(TQevConnection *)> make;
    // The fields are a tag for the kind of item, the descriptor, the data mask, two fields for
    // shape or position, and then the values, all in hexadecimal.
    const char *line;
    const char *writes;  // the writes that reading the line back makes, ';' between them
};

class HexLines : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexLines, SavedLineAndItsReadBack)
{
    RecordingConnection rc;
    auto d = GetParam().make(&rc.conn);
    TQevIniFile ini;
    ASSERT_TRUE(d->SaveToIniHex(ini));
    EXPECT_EQ(ini.readString(S, "H"), QString(GetParam().line));
    // Reading the line back writes the same raw values and leaves the file alone.
    const QByteArray before = ini.toBytes();
    // Dropping the earlier calls leaves only the writes of the load to compare.
    rc.link->calls.clear();
    ASSERT_TRUE(d->LoadFromIniHex(ini));
    EXPECT_EQ(ini.toBytes(), before);
    EXPECT_EQ(rc.link->calls, QString(GetParam().writes).split(';'));
    int tag = 0;
    // Field 0 is the tag, so it must equal the first two characters of the line.
    ASSERT_TRUE(d->ReadHexField(ini, 0, &tag));
    EXPECT_EQ(QString::number(tag, 16).toUpper(), QString(GetParam().line).left(2));
}

INSTANTIATE_TEST_SUITE_P(Items, HexLines,
                         ::testing::Values(HexCase{"Number",
                                                   [](auto c) {
                                                       auto n = item<TQevNumber>(c, "H");
                                                       n->SetRawValue(0x2A);
                                                       return std::unique_ptr<TQevSerialData>(std::move(n));
                                                   },
                                                   "F0 10 FF 1 1 2A", "WriteValue(0x10,42)"},
                                           HexCase{"NumberCellNegative",
                                                   [](auto c) {
                                                       auto n = item<TQevNumber>(c, "H");
                                                       // The line holds -2 as the 32-bit pattern FFFFFFFE.
                                                       // The sign setting makes it come back as -2 and not
                                                       // as a large positive number. The two fields before
                                                       // it are column 1 and row 3.
                                                       n->SetSigned(true);
                                                       n->SetRowIndex(3);
                                                       n->SetColIndex(1);
                                                       n->SetRawValue(-2);
                                                       return std::unique_ptr<TQevSerialData>(std::move(n));
                                                   },
                                                   "F2 410 FF 1 3 FFFFFFFE", "WriteMatrixValue(0x410,3,1,-2)"},
                                           HexCase{"VectorRow",
                                                   [](auto c) {
                                                       auto v = item<TQevVector>(c, "H");
                                                       v->SetArrayDimension(3);
                                                       v->SetType(vtMatrixRow);
                                                       v->SetRawValue(1, 0xAB);
                                                       return std::unique_ptr<TQevSerialData>(std::move(v));
                                                   },
                                                   "F4 3110 FF 3 1 0 AB 0", "WriteRow(0x3110,[0,171,0],0)"},
                                           HexCase{"MatrixColumnByColumn",
                                                   [](auto c) {
                                                       auto m = item<TQevMatrix>(c, "H");
                                                       m->SetColCount(2);
                                                       m->SetRowCount(2);
                                                       // The rows are [0,1] and [2,0]. The line lists them
                                                       // column by column, as 0 2 1 0, while the writes go
                                                       // out row by row, so the load has to swap the order
                                                       // back.
                                                       m->SetRawValue(0, 1, 1);
                                                       m->SetRawValue(1, 0, 2);
                                                       return std::unique_ptr<TQevSerialData>(std::move(m));
                                                   },
                                                   "F8 2110 FF 2 2 0 2 1 0",
                                                   "WriteRow(0x2110,[0,1],0);WriteRow(0x2110,[2,0],1)"}),
                         [](const auto &p) { return std::string(p.param.name); });

TEST(HexLines, ShortLinesPadWithZeroWrongShapesAndBadFieldsAreRefused)
{
    RecordingConnection rc;
    auto v = item<TQevVector>(&rc.conn, "H");
    v->SetArrayDimension(4);
    TQevIniFile ini;
    // Four elements are announced but two are given. The missing ones are written as 0, unlike a
    // load by keys, where an element without a key keeps its value.
    ini.writeString(S, "H", "F3 4110 FF 4 1 5 6");
    ASSERT_TRUE(v->LoadFromIniHex(ini));
    EXPECT_EQ(rc.link->calls, QStringList{"WriteArray(0x4110,[5,6,0,0])"});

    // Leading zeros do not count towards the eight digits.
    rc.link->calls.clear();
    // The first value has nine characters but one digit that counts, so the limit applies after
    // leading zeros are dropped.
    ini.writeString(S, "H", "F3 4110 FF 4 1 000000005 00000000A");
    ASSERT_TRUE(v->LoadFromIniHex(ini));
    EXPECT_EQ(rc.link->calls, QStringList{"WriteArray(0x4110,[5,10,0,0])"});

    rc.link->calls.clear();
    // The count in the line must match the vector's own dimension of 4, even though the two values
    // would fit.
    ini.writeString(S, "H", "F3 4110 FF 5 1 5 6");  // made for five elements
    EXPECT_FALSE(v->LoadFromIniHex(ini));
    // One bad field refuses the whole line, so no part of it is written. The value 100000000 has
    // nine digits that count and does not fit into 32 bits.
    for (const char *bad : {"F3 4110 FF 4 1 5 G6", "F3 4110 FF 4 1 0x5", "F3 4110 FF 4 1 100000000",
                            "F3 4110 FF 4 1 1 2 3 4 5",  // more values than the vector
                            "F4 4110 FF 4 1 1 2",        // another kind's tag
                            "F8 4110 FF 4 1 1 2",        // a matrix line
                            "F3 4111 FF 4 1 1 2",        // another item's descriptor
                            "F3 4110 F 4 1 1 2"}) {      // another mask
        ini.writeString(S, "H", bad);
        EXPECT_FALSE(v->LoadFromIniHex(ini)) << bad;
    }
    {
        auto pair = item<TQevMatrix>(&rc.conn, "H");  // a 2-element vector of another descriptor
        pair->SetColCount(2);
        ini.writeString(S, "H", "F8 9999 0 2 1 5 6");
        EXPECT_FALSE(pair->LoadFromIniHex(ini));
    }
    for (const char *bad : {"F3 4110 FF 4 1 5 G6"}) {
        ini.writeString(S, "H", bad);
        EXPECT_FALSE(v->LoadFromIniHex(ini)) << bad;
    }
    auto n = item<TQevNumber>(&rc.conn, "H");
    // Each line differs from a valid one in a single respect: a surplus value, the tag, the
    // descriptor or the mask.
    for (const char *bad : {"F0 10 FF 1 1 2A 3",  // one value too many
                            "F1 10 FF 1 1 2A", "F0 11 FF 1 1 2A", "F0 10 7F 1 1 2A"}) {
        ini.writeString(S, "H", bad);
        EXPECT_FALSE(n->LoadFromIniHex(ini)) << bad;
    }
    auto m = item<TQevMatrix>(&rc.conn, "H");
    m->SetColCount(2);
    ini.writeString(S, "H", "F7 2110 FF 3 1 1 2 3");
    EXPECT_FALSE(m->LoadFromIniHex(ini));
    // The list was last cleared before the first refused line, so this covers the vector, the
    // matrices and the number: no refusal sent anything.
    EXPECT_TRUE(rc.link->calls.isEmpty());
    EXPECT_TRUE(ini.valueExists(S, "H"));

    int value = 0;
    // Fields count from 0 and a run of blanks separates like a single one, so field 1 is 4110.
    EXPECT_TRUE(TQevSerialData::GetHexToken(1, "  F3   4110 FF", &value));
    EXPECT_EQ(value, 0x4110);
    EXPECT_FALSE(TQevSerialData::GetHexToken(3, "F3 4110 FF", &value));
    EXPECT_FALSE(TQevSerialData::GetHexToken(0, "", &value));
    EXPECT_TRUE(TQevSerialData::GetHexToken(0, "000000000FF", &value));
    EXPECT_EQ(value, 0xFF);
    // The result says only that the field exists; its malformed text gives 0. Loading a line is
    // stricter and refuses "0x5" outright.
    EXPECT_TRUE(TQevSerialData::GetHexToken(0, "0x10 1", &value));  // not hexadecimal: 0
    EXPECT_EQ(value, 0);
}

}  // namespace
