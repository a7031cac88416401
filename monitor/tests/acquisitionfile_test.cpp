// The recording's writer and reader: exact bytes of one and two banks, the
// packet-8 decode, free temporary names, and the reader over good, refused,
// cut and foreign files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>

#include "AcquisitionReader.h"
#include "ScopeFileUtility.h"

namespace {

// The placeholder keeps a file that cannot be opened apart from an empty one when the bytes are
// compared.
QByteArray readAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed assertion leaves only this helper; the calling test runs on. The bytes are flushed when
// f is destroyed, so a reader may open the file as soon as the call returns.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A decimal point of ',' for C++ streams and a comma language for Qt.
struct CommaNumpunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

// Puts the C++ global locale and Qt's default locale on a decimal comma for as long as the object
// lives. Declare it after the checks that should run under the ordinary locale.
class CommaLocale {
public:
    // std::locale::global returns the locale it replaces, which m_old keeps for the destructor.
    // The new locale owns the facet, so the bare new needs no delete.
    CommaLocale() : m_old(std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct)))
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~CommaLocale()
    {
        std::locale::global(m_old);
        QLocale::setDefault(QLocale::c());
    }

private:
    std::locale m_old;
};

// Fixed readings plus corrections and oxygen values decoded from `packet`, so the exact-bytes test
// covers decoder and writer together.
ScopeSample sampleOf(const uint8_t *packet, size_t length)
{
    ScopeSample s;
    s.Tempo = 20;
    s.Giri = 2500;
    // Expected in the file as 0.870000: lambda is cut to two decimals, where rounding would give
    // 0.88. In the same way the -0.004 below becomes 0.000000, without a minus sign.
    s.Lambda = 0.876;
    s.Lambda2 = -0.004;
    s.Gas = 3.25;
    s.Gas2 = 3.5;
    s.Benz = 4.125;
    s.Benz2 = 4;
    s.Press = -0.0;  // a zero pressure, even a negative one
    s.Map = 0.75;
    s.TRid = 85;
    s.TGas = 30;
    s.Liv = 7;
    const TScopeObdValues v = DecodeScopePacket8(packet, length);
    s.Slow = v.Slow[0];
    s.Fast = v.Fast[0];
    s.Ox = v.Ox[0];
    s.Slow2 = v.Slow[1];
    s.Fast2 = v.Fast[1];
    s.Ox2 = v.Ox[1];
    return s;
}

// Runs one complete recording and returns its bytes. The order matters: open, header, then each
// sample followed by its three markers in column order, and the close before the file is read
// back. The checks are EXPECT because ASSERT works only in a function returning void.
QByteArray recording(const QString &folder, bool twoBanks)
{
    // Bank 1: every value valid, bytes 128 (slow), 0 (fast), oxygen 200;
    // bank 2: slow 255 and oxygen valid, fast not.
    uint8_t packet[kScopePacket8Size] = {0x0E, 0x0C, 0, 0, 0, 128, 9, 255, 200, 100};
    TScopeFileUtility writer(folder);
    EXPECT_TRUE(writer.OpenTempFile());
    writer.WriteHeader(twoBanks, "DATE");
    writer.WriteSample(sampleOf(packet, sizeof packet));
    writer.WriteMarker(true);
    writer.WriteMarker(false);
    writer.WriteMarker(false);
    ScopeSample quiet;
    quiet.Tempo = 40;
    writer.WriteSample(quiet);
    for (int i = 0; i < 3; ++i)
        writer.WriteMarker(false);
    writer.CloseFile();
    EXPECT_FALSE(writer.Failed());
    return readAll(writer.GetTempFileName());
}

// Each sample starts with CR LF instead of ending with one, so the last line has no line end, and
// a tab follows each field of a sample, the last included. TEMPO, GIRI and LIV are whole numbers,
// the other readings have six decimals, and a set marker is 100. Sub-version 7 is one bank: 13
// readings and 3 markers, 16 fields.
const QByteArray kOneBank =
    "Ver. 4 7 real time data, DATE\r\n"
    "TEMPO\tGIRI\tLAMBDA\tGAS\tBENZ\tPRESS\tMAP\tT.RID\tT.GAS\tLIV\tSLOW\tFAST\tOX\tMARKER\tAUTOMARKER\tECUMARKER"
    "\r\n20\t2500\t0.870000\t3.250000\t4.125000\t0.000000\t0.750000\t85.000000\t30.000000\t7\t0.000000\t"
    "-100.000000\t1.000000\t100\t0\t0\t"
    "\r\n40\t0\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0\t0.000000\t0.000000\t"
    "0.000000\t0\t0\t0\t";

// Sub-version 8 puts the six second-bank readings between OX and the markers, 22 fields in all.
// FAST2 is zero although its packet byte is 9, because it is not marked valid.
const QByteArray kTwoBanks =
    "Ver. 4 8 real time data, DATE\r\n"
    "TEMPO\tGIRI\tLAMBDA\tGAS\tBENZ\tPRESS\tMAP\tT.RID\tT.GAS\tLIV\tSLOW\tFAST\tOX\tLAMBDA2\tGAS2\tBENZ2\tSLOW2\t"
    "FAST2\tOX2\tMARKER\tAUTOMARKER\tECUMARKER"
    "\r\n20\t2500\t0.870000\t3.250000\t4.125000\t0.000000\t0.750000\t85.000000\t30.000000\t7\t0.000000\t"
    "-100.000000\t1.000000\t0.000000\t3.500000\t4.000000\t99.218750\t0.000000\t0.500000\t100\t0\t0\t"
    "\r\n40\t0\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0\t0.000000\t0.000000\t"
    "0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0\t0\t0\t";

}  // namespace

TEST(ScopeFileUtility, ExactBytesOfOneAndTwoBanksInAnyLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(recording(dir.path(), false), kOneBank);
    EXPECT_EQ(recording(dir.path(), true), kTwoBanks);
    CommaLocale comma;
    EXPECT_EQ(recording(dir.path(), false), kOneBank);
    EXPECT_EQ(recording(dir.path(), true), kTwoBanks);
}

TEST(ScopeFileUtility, PacketEightOfAShortReplyAndItsValidityBits)
{
    // Byte 0 carries the validity bits of bank 1 and byte 1 those of bank 2. Byte 1 is zero here,
    // so the last 200 must leave bank 2's oxygen at 0.
    const uint8_t full[] = {0x0E, 0x00, 0, 0, 255, 0, 0, 0, 200, 200};
    const TScopeObdValues v = DecodeScopePacket8(full, sizeof full);
    // The corrections match (byte - 128) * 100 / 128: 0 gives -100, 128 gives 0 and 255 gives
    // 99.21875. An oxygen byte of 200 gives 1.0.
    EXPECT_FLOAT_EQ(v.Slow[0], -100.0f);
    EXPECT_FLOAT_EQ(v.Fast[0], 99.21875f);
    EXPECT_FLOAT_EQ(v.Ox[0], 1.0f);
    EXPECT_EQ(v.Ox[1], 0.0f);  // bank 2 not valid
    // A reply cut after the validity bytes gives the values of zero bytes.
    const TScopeObdValues cut = DecodeScopePacket8(full, 2);
    // Byte 0 still marks bank 1 valid, so the absent correction bytes decode as 0, which is -100
    // and not "no correction".
    EXPECT_FLOAT_EQ(cut.Slow[0], -100.0f);
    EXPECT_FLOAT_EQ(cut.Fast[0], -100.0f);
    EXPECT_EQ(cut.Ox[0], 0.0f);
}

// Numbers 0 and 2 are taken, so the writer has to fill the gap at 1 instead of going on after the
// highest.
TEST(ScopeFileUtility, FirstFreeNameAndTheLastRecordingDeleted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    writeFile(d.filePath("__acqtmp0.tmp"), "other");
    writeFile(d.filePath("__acqtmp2.tmp"), "other");
    TScopeFileUtility writer(dir.path());
    ASSERT_TRUE(writer.OpenTempFile());
    EXPECT_EQ(writer.GetTempFileName(), d.filePath("__acqtmp1.tmp"));
    writer.CloseFile();
    // The next recording deletes this one first and takes its number again.
    ASSERT_TRUE(writer.OpenTempFile());
    // Had the closed recording stayed on disk, 0, 1 and 2 would be taken and the name would carry
    // a 3.
    EXPECT_EQ(writer.GetTempFileName(), d.filePath("__acqtmp1.tmp"));
    writer.DeleteTempFile();
    EXPECT_FALSE(QFile::exists(d.filePath("__acqtmp1.tmp")));
    EXPECT_EQ(readAll(d.filePath("__acqtmp0.tmp")), "other");
}

// After a failed open the write calls and the close must do nothing, so a caller can run the whole
// sequence without testing each step.
TEST(ScopeFileUtility, MissingFolderFailsAndWritesNothing)
{
    QTemporaryDir dir;
    TScopeFileUtility writer(QDir(dir.path()).filePath("absent"));
    EXPECT_FALSE(writer.OpenTempFile());
    EXPECT_TRUE(writer.Failed());
    EXPECT_FALSE(writer.HasRecording());
    writer.WriteHeader(false, "x");
    writer.WriteSample(ScopeSample());
    writer.WriteMarker(true);
    writer.CloseFile();
    EXPECT_TRUE(QDir(QDir(dir.path()).filePath("absent")).isEmpty());
}

// Values beyond single precision, or no number at all, are written so that
// the reader takes the sample and every one after it.
TEST(ScopeFileUtility, OutOfRangeValuesRoundTripAndLaterSamplesLoad)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double fmax = std::numeric_limits<float>::max();
    // NaN and the infinities come back as 0, while finite values beyond float's range come back as
    // the largest float of their sign: 1e39 is held at about 3.4e38. Written as it is, such a
    // value would make the reader refuse the line, as it does 3.5e38.
    const struct {
        double written;
        float read;
    } cases[] = {
        {std::nan(""), 0.0f}, {inf, 0.0f},     {-inf, 0.0f},      {1e39, float(fmax)}, {-1e39, -float(fmax)},
        {1e300, float(fmax)}, {fmax, float(fmax)}, {-0.0, 0.0f},   {3.25, 3.25f},
    };
    for (const bool twoBanks : {false, true}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TScopeFileUtility writer(dir.path());
        ASSERT_TRUE(writer.OpenTempFile());
        writer.WriteHeader(twoBanks, "DATE");
        int tempo = 0;
        for (const auto &c : cases) {
            ScopeSample s;
            s.Tempo = ++tempo;
            s.Gas = s.Press = s.Lambda2 = s.Benz2 = c.written;
            // Clamped first, because casting a double outside float's range is undefined.
            s.Slow = s.Ox2 = float(std::clamp(c.written, -fmax, fmax));
            writer.WriteSample(s);
            for (int i = 0; i < 3; ++i)
                writer.WriteMarker(false);
        }
        // The last sample, after every odd one.
        ScopeSample last;
        last.Tempo = ++tempo;
        last.Gas = 1.5;
        writer.WriteSample(last);
        for (int i = 0; i < 3; ++i)
            writer.WriteMarker(false);
        writer.CloseFile();
        ASSERT_FALSE(writer.Failed());

        TAcquisitionReader reader;
        ASSERT_TRUE(reader.Open(writer.GetTempFileName()));
        TAcquisitionLine line;
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "written " << c.written << (twoBanks ? ", two banks" : ""));
            ASSERT_TRUE(reader.Next(line));
            EXPECT_EQ(float(line.Sample.Gas), c.read);
            EXPECT_EQ(float(line.Sample.Press), c.read);
            // One-bank files have no BENZ2 column to compare.
            if (twoBanks) {
                EXPECT_EQ(float(line.Sample.Benz2), c.read);
            }
        }
        ASSERT_TRUE(reader.Next(line));
        // The time is a running number, so reading 10 here (nine cases and this sample) shows that
        // no sample was lost or split.
        EXPECT_EQ(line.Sample.Tempo, tempo);
        EXPECT_FLOAT_EQ(float(line.Sample.Gas), 1.5f);
        // Next() returns false at the end and on a refused line alike; ErrorText() tells them
        // apart, with 0 for a plain end.
        EXPECT_FALSE(reader.Next(line));
        EXPECT_EQ(reader.ErrorText(), 0);
    }
}

// ---- reader

namespace {

// One file's bytes and what reading them must give. `lines` stops at the first refused line: the
// good ones before it count, those after it are not reached.
struct ReaderCase {
    const char *name;
    QByteArray bytes;
    int error;        // ErrorText() at the end
    int lines;        // sample lines handed out
    int subVersion;   // -1: not checked
};

QByteArray header(int sub)
{
    return "Ver. 4 " + QByteArray::number(sub) + " real time data, x\r\ncolumns\r\n";
}

// A line of sub-version 1 or 2: TEMPO and GIRI, decimals, three markers.
QByteArray fields(int count)
{
    QByteArray l = "100\t2500\t";
    // Five fields are written outside the loop, two integers and three markers. A count of 12
    // gives seven decimals for sub-version 1, and 15 gives ten for sub-version 2.
    for (int i = 0; i < count - 5; ++i)
        l += "1.5\t";
    return l + "0\t100\t0\t";
}

std::vector<ReaderCase> readerCases()
{
    const QByteArray l16 = "100\t2500\t0.87\t3.2\t4.1\t1.2\t0.8\t85\t30\t7\t1.5\t-2\t0.5\t0\t100\t0\t";
    const QByteArray l22 = "100 2500 0.87 3.2 4.1 1.2 0.8 85 30 7 1.5 -2 0.5 0.9 3.3 4.2 1 2 0.4 100 0 100";
    // A version line without samples is no error, even for sub-version 9, which is refused only
    // once a sample line turns up; an empty file gives 280. Extra fields are ignored, missing ones
    // are not. A megabyte of letters is refused as a line, yet a megabyte of trailing blanks is
    // accepted. The foreign bytes need an explicit length because they contain NULs.
    return {
        {"sub-version 1", header(1) + fields(12) + "\r\n" + fields(12), 0, 2, 1},
        {"sub-version 2", header(2) + fields(15), 0, 1, 2},
        {"sub-version 7, blanks and empty lines", header(7) + l16 + "\r\n\r\n   \t \r\n" + l16, 0, 2, 7},
        {"sub-version 8, extra fields ignored", header(8) + l22 + " 5 6 7\n" + l22, 0, 2, 8},
        {"Ver. 1 then 8", "Ver. 1 8 real time data\r\nc\r\n" + l22, 925, 0, -1},
        {"16 fields under 8: earlier lines kept", header(8) + l22 + "\r\n" + l16 + "\r\n" + l22, 280, 1, 8},
        {"sub-version 9 with samples", header(9) + l16, 280, 0, 9},
        {"sub-version 9 without samples", header(9) + "\r\n", 0, 0, 9},
        {"header only", "Ver. 4 7", 0, 0, 7},
        {"cut in a line", header(7) + l16 + "\r\n" + l16.left(20), 280, 1, 7},
        // Every value there, the markers not: the line is refused, not read with markers off.
        {"values whole, no markers", header(7) + l16 + "\r\n" + l16.left(l16.indexOf("0\t100\t0\t")) + "\r\n" + l16,
         280, 1, 7},
        {"values whole, last marker missing", header(7) + l16 + "\r\n" + l16.left(l16.indexOf("0\t100\t0\t")) + "0\t100",
         280, 1, 7},
        {"sub-version 8, markers missing", header(8) + l22 + "\r\n" + l22.left(l22.lastIndexOf(" 100 0 100")), 280, 1, 8},
        {"foreign text", "<?xml version=\"1.0\"?>\n<a/>", 280, 0, -1},
        {"foreign bytes", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 280, 0, -1},
        {"empty file", "", 280, 0, -1},
        {"nan", header(7) + QByteArray(l16).replace("0.87", "nan"), 280, 0, 7},
        {"infinite float", header(7) + QByteArray(l16).replace("0.87", "1e300"), 280, 0, 7},
        {"integer out of range", header(7) + QByteArray(l16).replace("2500", "99999999999"), 280, 0, 7},
        {"decimal in an integer field", header(7) + QByteArray(l16).replace("2500", "2500.5"), 280, 0, 7},
        {"comma decimals", header(7) + QByteArray(l16).replace("0.87", "0,87"), 280, 0, 7},
        {"a 1 MB line", header(7) + l16 + "\r\n" + QByteArray(1 << 20, 'x') + "\r\n" + l16, 280, 1, 7},
        {"a 1 MB line of trailing blanks", header(7) + l16 + QByteArray(1 << 20, ' ') + "\r\n" + l16, 0, 2, 7},
    };
}

}  // namespace

class AcquisitionReaderTable : public testing::TestWithParam<ReaderCase> {};

TEST_P(AcquisitionReaderTable, AcceptsAndRefuses)
{
    const ReaderCase &c = GetParam();
    QTemporaryDir dir;
    const QString name = QDir(dir.path()).filePath("rec.txt");
    writeFile(name, c.bytes);
    TAcquisitionReader reader;
    TAcquisitionLine line;
    int lines = 0;
    if (reader.Open(name)) {
        while (reader.Next(line))
            ++lines;
    }
    EXPECT_EQ(reader.ErrorText(), c.error);
    EXPECT_EQ(lines, c.lines);
    if (c.subVersion >= 0) {
        EXPECT_EQ(reader.SubVersion(), c.subVersion);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, AcquisitionReaderTable, testing::ValuesIn(readerCases()),
                         [](const testing::TestParamInfo<ReaderCase> &p) {
                             // gtest accepts only letters, digits and underscores here, so
                             // "sub-version 1" becomes sub_version_1. Case names must still differ
                             // after that. The cast is needed because isalnum is undefined for a
                             // negative char.
                             std::string n;
                             for (const char *c = p.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

TEST(AcquisitionReader, ValuesOfEverySubVersionAndAMissingFile)
{
    TAcquisitionLine l;
    const QByteArray v8 = "100 2500 0.87 3.2 4.1 1.2 0.8 85 30 7 1.5 -2 0.5 0.9 3.3 4.2 1 2 0.4 100 0 100";
    ASSERT_TRUE(TAcquisitionReader::ParseLine(v8.begin(), v8.end(), 8, l));
    EXPECT_EQ(l.Sample.Tempo, 100);
    EXPECT_EQ(l.Sample.Giri, 2500);
    EXPECT_FLOAT_EQ(float(l.Sample.Lambda), 0.87f);
    EXPECT_FLOAT_EQ(float(l.Sample.Press), 1.2f);
    EXPECT_EQ(l.Sample.Liv, 7);
    EXPECT_FLOAT_EQ(l.Sample.Fast, -2.0f);
    EXPECT_FLOAT_EQ(float(l.Sample.Lambda2), 0.9f);
    EXPECT_FLOAT_EQ(l.Sample.Ox2, 0.4f);
    EXPECT_TRUE(l.Markers[0]);
    EXPECT_FALSE(l.Markers[1]);
    EXPECT_TRUE(l.Markers[2]);
    // Sub-version 2: the second bank follows T.GAS; no level or corrections.
    const QByteArray v2 = "5 800 1.01 2 3 1.1 0.5 40 20 0.99 2.5 3.5 0 100 0";
    ASSERT_TRUE(TAcquisitionReader::ParseLine(v2.begin(), v2.end(), 2, l));
    EXPECT_FLOAT_EQ(float(l.Sample.Lambda2), 0.99f);
    EXPECT_FLOAT_EQ(float(l.Sample.Benz2), 3.5f);
    // `l` held level 7 from the line before, so ParseLine has to reset readings for which its
    // sub-version has no column.
    EXPECT_EQ(l.Sample.Liv, 0);
    EXPECT_TRUE(l.Markers[1]);
    // The written form reads back to the same values under a comma locale.
    CommaLocale comma;
    // Skips the header lines and the CR LF before the first sample. The range below ends at the CR
    // that begins the second sample, so ParseLine gets one line with its trailing tab.
    const QByteArray written = kTwoBanks.mid(kTwoBanks.indexOf("\r\n20") + 2);
    ASSERT_TRUE(TAcquisitionReader::ParseLine(written.begin(), written.begin() + written.indexOf('\r'), 8, l));
    EXPECT_FLOAT_EQ(l.Sample.Slow2, 99.21875f);
    EXPECT_FLOAT_EQ(float(l.Sample.TRid), 85.0f);

    TAcquisitionReader reader;
    EXPECT_FALSE(reader.Open(QStringLiteral("/nonexistent/rec.txt")));
    EXPECT_EQ(reader.ErrorText(), 280);
}

TEST(AcquisitionReader, HeaderPattern)
{
    EXPECT_EQ(TAcquisitionReader::ParseHeader("Ver. 4 7 real time data"), 7);
    // The blank after "Ver." may be missing, a tab separates as well as a space, and text right
    // after the second number is ignored.
    EXPECT_EQ(TAcquisitionReader::ParseHeader("Ver.4\t8x"), 8);
    EXPECT_EQ(TAcquisitionReader::ParseHeader("Ver. 4"), -1);
    EXPECT_EQ(TAcquisitionReader::ParseHeader(" Ver. 4 7"), -1);
    // A number too large for an int counts as no match, not as a wrapped value.
    EXPECT_EQ(TAcquisitionReader::ParseHeader("Ver. 4 99999999999"), -1);
}

namespace {

struct FieldCase {
    const char *name;
    QByteArray token;
    bool integer;   // in the GIRI column ("%d"), else in LAMBDA ("%f")
    bool accepted;
    double value;   // when accepted
};

std::vector<FieldCase> fieldCases()
{
    // The limits are tested from both sides: 2147483647 is accepted and 2147483648 refused, while
    // 3.5e38 is refused but 1e-50 becomes 0. ':' and '/' are the ASCII neighbours of '9' and '0',
    // which catches a digit test that is off by one. The non-ASCII literal is split so that the 5
    // does not join the hex escape before it.
    return {
        // "%f": the writer's form, signs, points, exponents, long mantissas.
        {"written", "0.870000", false, true, 0.87},
        {"negative", "-0.004000", false, true, -0.004},
        {"plus", "+1.5", false, true, 1.5},
        {"trailing point", "5.", false, true, 5},
        {"leading point", ".5", false, true, 0.5},
        {"negative leading point", "-.5", false, true, -0.5},
        {"exponent", "1e2", false, true, 100},
        {"negative exponent", "1E-2", false, true, 0.01},
        {"18 digits", "000000000000000001.25", false, true, 1.25},
        {"16 decimals", "0.1000000000000000", false, true, 0.1},
        {"underflow", "1e-50", false, true, 0},
        {"float overflow", "3.5e38", false, false, 0},
        {"point alone", ".", false, false, 0},
        {"sign alone", "-", false, false, 0},
        {"two signs", "+-1", false, false, 0},
        {"minus minus", "--1", false, false, 0},
        {"two points", "1.2.3", false, false, 0},
        {"hexadecimal", "0x10", false, false, 0},
        {"infinity", "inf", false, false, 0},
        {"negative nan", "-nan", false, false, 0},
        {"comma", "1,5", false, false, 0},
        {"letters after", "1.5x", false, false, 0},
        {"bare exponent", "1e", false, false, 0},
        {"non-ASCII",
         "1\xC2\xB7"
         "5",
         false, false, 0},
        {"NUL byte", QByteArray("1.5\0", 4), false, false, 0},
        // The writer's form read at once: its edges.
        {"nine whole digits", "123456789.500000", false, true, 123456789.5},
        {"fifteen digits", "-123456789.999999", false, true, -123456789.999999},
        {"plus, six decimals", "+2.500000", false, true, 2.5},
        {"ten whole digits", "1234567890.500000", false, true, 1234567890.5},
        {"five decimals", "1.50000", false, true, 1.5},
        {"seven decimals", "1.5000001", false, true, 1.5000001},
        {"six decimals then a letter", "1.500000x", false, false, 0},
        {"colon among the decimals", "1.50:000", false, false, 0},
        {"slash among the decimals", "1.50/000", false, false, 0},
        // "%d"
        {"int", "2500", true, true, 2500},
        {"int plus", "+7", true, true, 7},
        {"int minus zero", "-0", true, true, 0},
        {"int largest", "2147483647", true, true, 2147483647.0},
        {"int smallest", "-2147483648", true, true, -2147483648.0},
        {"int overflow", "2147483648", true, false, 0},
        {"int two signs", "+-5", true, false, 0},
        {"int point", "5.", true, false, 0},
        {"int exponent", "1e3", true, false, 0},
        {"int hexadecimal", "0x1", true, false, 0},
        {"int nine digits", "-999999999", true, true, -999999999.0},
        {"int nine digits, no sign", "999999999", true, true, 999999999.0},
        {"int ten digits", "1000000000", true, true, 1000000000.0},
        {"int minus alone", "-", true, false, 0},
    };
}

}  // namespace

class AcquisitionFieldTable : public testing::TestWithParam<FieldCase> {};

// One odd token in a sub-version 1 line: taken with its value, or the
// whole line refused.
TEST_P(AcquisitionFieldTable, TokenTakenOrLineRefused)
{
    const FieldCase &c = GetParam();
    // The token is the second or third field. After it come the readings 1 to 6, GAS to T.GAS, and
    // the markers 0, 100, 0. Getting 6 back as TGas and the second marker as set shows that the
    // token took up exactly one field.
    const QByteArray line = "100\t" + (c.integer ? c.token : QByteArray("2500")) + "\t" +
                            (c.integer ? QByteArray("0.87") : c.token) + "\t1 2 3 4 5 6\t0\t100\t0";
    TAcquisitionLine l;
    ASSERT_EQ(TAcquisitionReader::ParseLine(line.begin(), line.end(), 1, l), c.accepted) << line.constData();
    if (!c.accepted)
        return;
    if (c.integer)
        EXPECT_EQ(l.Sample.Giri, int32_t(c.value));
    else
        EXPECT_EQ(float(l.Sample.Lambda), float(c.value));
    EXPECT_EQ(l.Sample.Tempo, 100);
    EXPECT_FLOAT_EQ(float(l.Sample.TGas), 6.0f);
    EXPECT_TRUE(l.Markers[1]);
}

INSTANTIATE_TEST_SUITE_P(Tokens, AcquisitionFieldTable, testing::ValuesIn(fieldCases()),
                         [](const testing::TestParamInfo<FieldCase> &p) {
                             std::string n;
                             for (const char *c = p.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

// Every C-locale blank separates fields, a CR inside a line too; a file of
// many read blocks is read whole, its lines cut at no block's edge; the
// last line needs no line feed.
TEST(AcquisitionReader, SeparatorsAndLinesAcrossReadBlocks)
{
    TAcquisitionLine l;
    // Twelve fields, as sub-version 1 needs. The run of space, tab, space must count as one
    // separator, or the fields after it would shift.
    const QByteArray blanks = "100\v2500\f0.87\r1 \t 2 3 4 5 6\t0 100 0";
    ASSERT_TRUE(TAcquisitionReader::ParseLine(blanks.begin(), blanks.end(), 1, l));
    EXPECT_FLOAT_EQ(float(l.Sample.Lambda), 0.87f);
    EXPECT_TRUE(l.Markers[1]);

    QByteArray bytes = header(7);
    const int count = 9000;  // about 600 KB: three read blocks
    // Times step by 20 and each seventh sample has its second marker set, so a line lost, repeated
    // or cut at a block's edge shows in the order check or the marker count.
    for (int i = 0; i < count; ++i)
        bytes += QByteArray::number(i * 20) + "\t2500\t0.870000\t3.200000\t4.100000\t1.200000\t0.800000\t85.000000"
                 "\t30.000000\t7\t1.500000\t-2.000000\t0.500000\t0\t" + QByteArray(i % 7 == 0 ? "100" : "0") +
                 "\t0\t" + (i + 1 < count ? "\r\n" : "");
    QTemporaryDir dir;
    const QString name = QDir(dir.path()).filePath("rec.txt");
    writeFile(name, bytes);
    TAcquisitionReader reader;
    ASSERT_TRUE(reader.Open(name));
    int lines = 0, marked = 0;
    bool inOrder = true;
    while (reader.Next(l)) {
        inOrder = inOrder && l.Sample.Tempo == lines * 20 && l.Sample.Liv == 7 && float(l.Sample.TRid) == 85.0f;
        marked += l.Markers[1];
        ++lines;
    }
    EXPECT_EQ(reader.ErrorText(), 0);
    EXPECT_EQ(lines, count);
    EXPECT_TRUE(inOrder);
    // The division rounds up, since sample 0 is marked too: samples 0, 7 and so on to 8995 make
    // 9006 / 7 = 1286.
    EXPECT_EQ(marked, (count + 6) / 7);
    EXPECT_EQ(reader.PercentRead(), 100);
}
