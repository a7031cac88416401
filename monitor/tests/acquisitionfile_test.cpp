// The recording's writer and reader: exact bytes of one and two banks, the
// packet-8 decode, free temporary names, and the reader over good, refused,
// cut and foreign files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <locale>

#include "AcquisitionReader.h"
#include "ScopeFileUtility.h"

namespace {

QByteArray readAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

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

class CommaLocale {
public:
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

ScopeSample sampleOf(const uint8_t *packet, size_t length)
{
    ScopeSample s;
    s.Tempo = 20;
    s.Giri = 2500;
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

QByteArray recording(const QString &folder, bool twoBanks)
{
    // Bank 1: every value valid, bytes 128 (slow), 0 (fast), oxygen 200;
    // bank 2: slow 255 and oxygen valid, fast not.
    uint8_t packet[kScopePacket8Size] = {0x0E, 0x0C, 0, 0, 0, 128, 9, 255, 200, 100};
    TScopeFileUtility writer(folder);
    EXPECT_TRUE(writer.OpenTempFile());
    writer.WriteHeader(twoBanks, "DATE");
    writer.WriteSample(sampleOf(packet, sizeof packet), twoBanks);
    writer.WriteMarker(true);
    writer.WriteMarker(false);
    writer.WriteMarker(false);
    ScopeSample quiet;
    quiet.Tempo = 40;
    writer.WriteSample(quiet, twoBanks);
    for (int i = 0; i < 3; ++i)
        writer.WriteMarker(false);
    writer.CloseFile();
    EXPECT_FALSE(writer.Failed());
    return readAll(writer.GetTempFileName());
}

const QByteArray kOneBank =
    "Ver. 4 7 real time data, DATE\r\n"
    "TEMPO\tGIRI\tLAMBDA\tGAS\tBENZ\tPRESS\tMAP\tT.RID\tT.GAS\tLIV\tSLOW\tFAST\tOX\tMARKER\tAUTOMARKER\tECUMARKER"
    "\r\n20\t2500\t0.870000\t3.250000\t4.125000\t0.000000\t0.750000\t85.000000\t30.000000\t7\t0.000000\t"
    "-100.000000\t1.000000\t100\t0\t0\t"
    "\r\n40\t0\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0.000000\t0\t0.000000\t0.000000\t"
    "0.000000\t0\t0\t0\t";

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
    const uint8_t full[] = {0x0E, 0x00, 0, 0, 255, 0, 0, 0, 200, 200};
    const TScopeObdValues v = DecodeScopePacket8(full, sizeof full);
    EXPECT_FLOAT_EQ(v.Slow[0], -100.0f);
    EXPECT_FLOAT_EQ(v.Fast[0], 99.21875f);
    EXPECT_FLOAT_EQ(v.Ox[0], 1.0f);
    EXPECT_EQ(v.Ox[1], 0.0f);  // bank 2 not valid
    // A reply cut after the validity bytes gives the values of zero bytes.
    const TScopeObdValues cut = DecodeScopePacket8(full, 2);
    EXPECT_FLOAT_EQ(cut.Slow[0], -100.0f);
    EXPECT_FLOAT_EQ(cut.Fast[0], -100.0f);
    EXPECT_EQ(cut.Ox[0], 0.0f);
}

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
    EXPECT_EQ(writer.GetTempFileName(), d.filePath("__acqtmp1.tmp"));
    writer.DeleteTempFile();
    EXPECT_FALSE(QFile::exists(d.filePath("__acqtmp1.tmp")));
    EXPECT_EQ(readAll(d.filePath("__acqtmp0.tmp")), "other");
}

TEST(ScopeFileUtility, MissingFolderFailsAndWritesNothing)
{
    QTemporaryDir dir;
    TScopeFileUtility writer(QDir(dir.path()).filePath("absent"));
    EXPECT_FALSE(writer.OpenTempFile());
    EXPECT_TRUE(writer.Failed());
    EXPECT_FALSE(writer.HasRecording());
    writer.WriteHeader(false, "x");
    writer.WriteSample(ScopeSample(), false);
    writer.WriteMarker(true);
    writer.CloseFile();
    EXPECT_TRUE(QDir(QDir(dir.path()).filePath("absent")).isEmpty());
}

// ---- reader

namespace {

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
    for (int i = 0; i < count - 5; ++i)
        l += "1.5\t";
    return l + "0\t100\t0\t";
}

std::vector<ReaderCase> readerCases()
{
    const QByteArray l16 = "100\t2500\t0.87\t3.2\t4.1\t1.2\t0.8\t85\t30\t7\t1.5\t-2\t0.5\t0\t100\t0\t";
    const QByteArray l22 = "100 2500 0.87 3.2 4.1 1.2 0.8 85 30 7 1.5 -2 0.5 0.9 3.3 4.2 1 2 0.4 100 0 100";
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
    EXPECT_EQ(l.Sample.Liv, 0);
    EXPECT_TRUE(l.Markers[1]);
    // The written form reads back to the same values under a comma locale.
    CommaLocale comma;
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
    EXPECT_EQ(TAcquisitionReader::ParseHeader("Ver.4\t8x"), 8);
    EXPECT_EQ(TAcquisitionReader::ParseHeader("Ver. 4"), -1);
    EXPECT_EQ(TAcquisitionReader::ParseHeader(" Ver. 4 7"), -1);
    EXPECT_EQ(TAcquisitionReader::ParseHeader("Ver. 4 99999999999"), -1);
}
