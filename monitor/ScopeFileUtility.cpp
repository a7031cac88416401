/*
 * Records chart samples as tab-separated text in a temporary file. A recording runs
 * OpenTempFile(), WriteHeader(), then for each sample WriteSample() and three WriteMarker() calls,
 * and last CloseFile(). They share m_file: while it is null the write methods do nothing, so a
 * caller need not test each step. write() and CloseFile() pass I/O errors to fail(), which drops
 * the stream and deletes the partial file. The static helpers turn numbers and dates into bytes
 * without touching object state.
 */
#include "ScopeFileUtility.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "Windows1252.h"

namespace {
// Enough for any number in fixed notation with six decimals.
constexpr int kNumberRoom = 330;
}  // namespace

TScopeFileUtility::TScopeFileUtility(QString folder) : m_folder(std::move(folder)) {}

TScopeFileUtility::~TScopeFileUtility()
{
    CloseFile();
}

bool TScopeFileUtility::OpenTempFile()
{
    // Drops a stream still open without a flush check, so CloseFile() finds nothing left to do.
    // The failure state is cleared after both, since CloseFile() can set it.
    DeleteTempFile();
    CloseFile();
    m_failed = false;
    m_error.clear();
    const QDir dir(m_folder);
    // Far more names than any folder holds; the bound only stops a runaway.
    for (int n = 0; n < 100000; ++n) {
        const QString name = dir.filePath(QStringLiteral("__acqtmp%1.tmp").arg(n));
        if (QFile::exists(name))
            continue;
        auto file = std::make_unique<QFile>(name);
        // NewOnly makes creation fail on an existing file, so the exists() test above merely skips
        // known names and is not what prevents an overwrite.
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_fileName = name;
            m_file = std::move(file);
            return true;
        }
        if (QFile::exists(name))  // taken meanwhile: the next number
            continue;
        m_fileName = name;
        fail(file->errorString());
        return false;
    }
    fail(QStringLiteral("no free temporary name"));
    return false;
}

void TScopeFileUtility::WriteHeader(bool twoBanks, const QByteArray &date)
{
    if (!m_file)
        return;
    // Fixes the row width until the next header: 16 columns for one bank, 22 for two, markers
    // included.
    m_twoBanks = twoBanks;
    QByteArray bytes = QByteArrayLiteral("Ver. 4 ");
    bytes += twoBanks ? '8' : '7';
    bytes += " real time data, ";
    bytes += date;
    bytes += "\r\n";
    bytes += ColumnLine(twoBanks);
    write(bytes);
}

// Leaves the row unfinished: the three marker fields must follow in the order MARKER, AUTOMARKER,
// ECUMARKER.
void TScopeFileUtility::WriteSample(const ScopeSample &s)
{
    if (!m_file)
        return;
    QByteArray &l = m_line;
    l.clear();
    l += "\r\n";
    AppendInt(l, s.Tempo);
    AppendInt(l, s.Giri);
    AppendFloat(l, CutToHundredths(s.Lambda));
    AppendFloat(l, s.Gas);
    AppendFloat(l, s.Benz);
    AppendFloat(l, s.Press);
    AppendFloat(l, s.Map);
    AppendFloat(l, s.TRid);
    AppendFloat(l, s.TGas);
    AppendInt(l, s.Liv);
    AppendFloat(l, s.Slow);
    AppendFloat(l, s.Fast);
    AppendFloat(l, s.Ox);
    // The columns the header announced, whatever the ECU reports meanwhile:
    // a row of another width would end the file for the reader.
    if (m_twoBanks) {
        AppendFloat(l, CutToHundredths(s.Lambda2));
        AppendFloat(l, s.Gas2);
        AppendFloat(l, s.Benz2);
        AppendFloat(l, s.Slow2);
        AppendFloat(l, s.Fast2);
        AppendFloat(l, s.Ox2);
    }
    write(l);
}

void TScopeFileUtility::WriteMarker(bool marked)
{
    if (m_file)
        write(marked ? QByteArrayLiteral("100\t") : QByteArrayLiteral("0\t"));
}

void TScopeFileUtility::CloseFile()
{
    if (!m_file)
        return;
    // QFile buffers its writes, so a full disk may show only at this flush. fail() closes and
    // resets the stream itself, hence the early return.
    if (!m_file->flush() || m_file->error() != QFileDevice::NoError) {
        fail(m_file->errorString());
        return;
    }
    m_file->close();
    m_file.reset();
}

void TScopeFileUtility::DeleteTempFile()
{
    if (m_fileName.isEmpty())
        return;
    // Windows refuses to delete an open file, so the stream goes first.
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
    QFile::remove(m_fileName);
}

QByteArray TScopeFileUtility::HeaderDate(const QDateTime &when)
{
    const QLocale locale = QLocale::system();
    const QString text = locale.toString(when.date(), QLocale::LongFormat) + QLatin1Char(' ') +
                         locale.toString(when.time(), QLocale::LongFormat);
    QByteArray bytes = qev::toWindows1252(text);
    // The header is one line.
    bytes.replace('\r', ' ').replace('\n', ' ');
    return bytes;
}

QByteArray TScopeFileUtility::ColumnLine(bool twoBanks)
{
    QByteArray l = QByteArrayLiteral("TEMPO\tGIRI\tLAMBDA\tGAS\tBENZ\tPRESS\tMAP\tT.RID\tT.GAS\tLIV\tSLOW\tFAST\tOX");
    if (twoBanks)
        l += "\tLAMBDA2\tGAS2\tBENZ2\tSLOW2\tFAST2\tOX2";
    l += "\tMARKER\tAUTOMARKER\tECUMARKER";
    return l;
}

void TScopeFileUtility::AppendFloat(QByteArray &line, double v)
{
    // The reader takes single-precision numbers: a value beyond that range
    // is written as the largest one of its sign, and a value that is no
    // number at all (NaN, an infinity) as 0, so every later sample still
    // loads. No "-0.000000" either.
    if (v == 0 || !std::isfinite(v))
        v = 0;
    // Comes after the NaN test because std::clamp needs an ordered value. The longest text is then
    // a sign, 39 digits, a point and six decimals, 47 characters, well within the buffer.
    v = std::clamp(v, -double(std::numeric_limits<float>::max()), double(std::numeric_limits<float>::max()));
    char buf[kNumberRoom];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    line.append(buf, int(r.ptr - buf));
    line += '\t';
}

void TScopeFileUtility::AppendInt(QByteArray &line, int32_t v)
{
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    line.append(buf, int(r.ptr - buf));
    line += '\t';
}

double TScopeFileUtility::CutToHundredths(double v)
{
    const double hundredths = v * 100;
    // Keeps the cast below within int64_t, where overflow would be undefined; larger finite values
    // pass uncut. Otherwise 1.239 becomes 123.9, then 123, then 1.23.
    if (!std::isfinite(hundredths) || std::fabs(hundredths) > 1e15)
        return std::isfinite(v) ? v : 0;
    return double(int64_t(hundredths)) * 0.01;
}

void TScopeFileUtility::write(const QByteArray &bytes)
{
    // A short count is a failure too, as is the -1 of an error.
    if (m_file && m_file->write(bytes) != bytes.size())
        fail(m_file->errorString());
}

void TScopeFileUtility::fail(const QString &why)
{
    m_failed = true;
    m_error = why;
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
    if (!m_fileName.isEmpty())
        QFile::remove(m_fileName);
}
