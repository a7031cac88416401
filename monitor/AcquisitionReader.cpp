#include "AcquisitionReader.h"

#include <QFile>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr qint64 kBlockSize = 1 << 18;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The next blank-separated token of [p, end); false when none is left.
bool nextToken(const char *&p, const char *end, const char *&tokBegin, const char *&tokEnd)
{
    while (p < end && isBlank(*p))
        ++p;
    if (p == end)
        return false;
    tokBegin = p;
    while (p < end && !isBlank(*p))
        ++p;
    tokEnd = p;
    return true;
}

bool parseInt(const char *b, const char *e, int32_t &out)
{
    if (b < e && *b == '+') {
        ++b;
        if (b < e && *b == '-')
            return false;
    }
    const auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e;
}

// "%f": a finite number in single precision.
bool parseFloat(const char *b, const char *e, float &out)
{
    const char *p = b;
    bool negative = false;
    if (p < e && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // Fast path: digits, an optional point and digits (as the writer writes).
    {
        static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                            1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const char *q = p;
        uint64_t mantissa = 0;
        int digits = 0, decimals = 0;
        bool point = false;
        for (; q < e; ++q) {
            const char c = *q;
            if (c >= '0' && c <= '9') {
                mantissa = mantissa * 10 + uint64_t(c - '0');
                ++digits;
                if (point)
                    ++decimals;
            } else if (c == '.' && !point) {
                point = true;
            } else {
                break;
            }
        }
        if (q == e && digits > 0 && digits <= 15 && decimals < 16) {
            const double v = double(mantissa) / kPow10[decimals];
            out = float(negative ? -v : v);
            return true;
        }
    }
    if (p == e || *p == '+' || *p == '-')
        return false;
    double v = 0;
    const auto r = std::from_chars(p, e, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v))
        return false;
    const float f = float(negative ? -v : v);
    if (!std::isfinite(f))
        return false;
    out = f;
    return true;
}

// sscanf's "%d" at p (white space skipped first): sign and digits.
bool scanInt(const char *&p, const char *end, int &out)
{
    while (p < end && isBlank(*p))
        ++p;
    const char *b = p;
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    const char *digits = p;
    while (p < end && *p >= '0' && *p <= '9')
        ++p;
    if (p == digits)
        return false;
    const char *from = (*b == '+') ? b + 1 : b;
    const auto r = std::from_chars(from, p, out);
    return r.ec == std::errc();
}

}  // namespace

TAcquisitionReader::TAcquisitionReader() = default;
TAcquisitionReader::~TAcquisitionReader() = default;

int TAcquisitionReader::ParseHeader(const QByteArray &line)
{
    if (!line.startsWith("Ver."))
        return -1;
    const char *p = line.constData() + 4;
    const char *end = line.constData() + line.size();
    int skipped = 0, subVersion = 0;
    if (!scanInt(p, end, skipped) || !scanInt(p, end, subVersion))
        return -1;
    return subVersion < 0 ? -1 : subVersion;
}

bool TAcquisitionReader::ParseLine(const char *begin, const char *end, int subVersion, TAcquisitionLine &out)
{
    // The value fields in column order; markers follow.
    enum F { Tempo, Giri, Lambda, Gas, Benz, Press, Map, TRid, TGas, Liv, Slow, Fast, Ox,
             Lambda2, Gas2, Benz2, Slow2, Fast2, Ox2 };
    static constexpr F k1[] = {Tempo, Giri, Lambda, Gas, Benz, Press, Map, TRid, TGas};
    static constexpr F k2[] = {Tempo, Giri, Lambda, Gas, Benz, Press, Map, TRid, TGas, Lambda2, Gas2, Benz2};
    static constexpr F k7[] = {Tempo, Giri, Lambda, Gas, Benz, Press, Map, TRid, TGas, Liv, Slow, Fast, Ox};
    static constexpr F k8[] = {Tempo, Giri, Lambda, Gas, Benz, Press, Map, TRid, TGas, Liv,
                               Slow,  Fast, Ox,     Lambda2, Gas2, Benz2, Slow2, Fast2, Ox2};
    const F *fields = nullptr;
    int count = 0;
    switch (subVersion) {
    case 1: fields = k1; count = int(std::size(k1)); break;
    case 2: fields = k2; count = int(std::size(k2)); break;
    case 7: fields = k7; count = int(std::size(k7)); break;
    case 8: fields = k8; count = int(std::size(k8)); break;
    default: return false;
    }
    out = TAcquisitionLine();
    ScopeSample &s = out.Sample;
    const char *p = begin;
    const char *tb = nullptr, *te = nullptr;
    for (int i = 0; i < count; ++i) {
        if (!nextToken(p, end, tb, te))
            return false;
        const F f = fields[i];
        if (f == Tempo || f == Giri || f == Liv) {
            int32_t v = 0;
            if (!parseInt(tb, te, v))
                return false;
            (f == Tempo ? s.Tempo : f == Giri ? s.Giri : s.Liv) = v;
            continue;
        }
        float v = 0;
        if (!parseFloat(tb, te, v))
            return false;
        switch (f) {
        case Lambda: s.Lambda = v; break;
        case Gas: s.Gas = v; break;
        case Benz: s.Benz = v; break;
        case Press: s.Press = v; break;
        case Map: s.Map = v; break;
        case TRid: s.TRid = v; break;
        case TGas: s.TGas = v; break;
        case Slow: s.Slow = v; break;
        case Fast: s.Fast = v; break;
        case Ox: s.Ox = v; break;
        case Lambda2: s.Lambda2 = v; break;
        case Gas2: s.Gas2 = v; break;
        case Benz2: s.Benz2 = v; break;
        case Slow2: s.Slow2 = v; break;
        case Fast2: s.Fast2 = v; break;
        case Ox2: s.Ox2 = v; break;
        default: break;
        }
    }
    for (bool &marker : out.Markers) {
        int32_t v = 0;
        if (!nextToken(p, end, tb, te) || !parseInt(tb, te, v))
            return false;
        marker = v != 0;
    }
    return true;
}

bool TAcquisitionReader::Open(const QString &fileName)
{
    m_file = std::make_unique<QFile>(fileName);
    m_buffer.clear();
    m_pos = 0;
    m_eof = false;
    m_consumed = 0;
    m_linesRead = 0;
    m_subVersion = -1;
    m_errorText = 0;
    if (!m_file->open(QIODevice::ReadOnly)) {
        m_errorText = TextBadFile;
        return false;
    }
    m_size = m_file->size();
    QByteArray header;
    if (!readLine(header) || (m_subVersion = ParseHeader(header)) < 0) {
        m_errorText = TextBadFile;
        return false;
    }
    if (!header.contains("Ver. 4 ")) {
        m_errorText = TextNotVersion4;
        return false;
    }
    QByteArray columns;
    readLine(columns);  // skipped whatever it holds
    return true;
}

bool TAcquisitionReader::Next(TAcquisitionLine &line)
{
    if (m_errorText != 0 || !m_file)
        return false;
    while (readLine(m_line)) {
        const char *b = m_line.constData();
        const char *e = b + m_line.size();
        const char *p = b;
        while (p < e && isBlank(*p))
            ++p;
        if (p == e)
            continue;  // an empty line, or one of blanks
        if (!ParseLine(p, e, m_subVersion, line)) {
            m_errorText = TextBadFile;
            return false;
        }
        ++m_linesRead;
        return true;
    }
    return false;
}

int TAcquisitionReader::PercentRead() const
{
    return m_size > 0 ? int(qMin<qint64>(100, m_consumed * 100 / m_size)) : 100;
}

bool TAcquisitionReader::readLine(QByteArray &line)
{
    line.clear();
    for (;;) {
        const char *data = m_buffer.constData();
        const qsizetype available = m_buffer.size() - m_pos;
        if (available > 0) {
            const void *lf = std::memchr(data + m_pos, '\n', size_t(available));
            if (lf) {
                const qsizetype end = static_cast<const char *>(lf) - data;
                line.append(data + m_pos, end - m_pos);
                m_consumed += end - m_pos + 1;
                m_pos = end + 1;
                if (line.endsWith('\r'))
                    line.chop(1);
                return true;
            }
            line.append(data + m_pos, available);
            m_consumed += available;
            m_pos = m_buffer.size();
        }
        if (m_eof) {
            if (line.endsWith('\r'))
                line.chop(1);
            return !line.isEmpty();
        }
        m_buffer = m_file->read(kBlockSize);
        m_pos = 0;
        if (m_buffer.isEmpty())
            m_eof = true;
    }
}
