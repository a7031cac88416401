#include "AcquisitionReader.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

constexpr qint64 kBlockSize = 1 << 18;

// The blanks that separate fields (isspace in the C locale).
constexpr std::array<bool, 256> kBlank = [] {
    std::array<bool, 256> t{};
    for (const unsigned char c : {' ', '\t', '\r', '\n', '\v', '\f'})
        t[c] = true;
    return t;
}();

inline bool isBlank(char c)
{
    return kBlank[static_cast<unsigned char>(c)];
}

// Skips the blanks at p; false when the line ends first.
inline bool skipBlanks(const char *&p, const char *end)
{
    while (p < end && isBlank(*p))
        ++p;
    return p < end;
}

inline const char *tokenEnd(const char *p, const char *end)
{
    while (p < end && !isBlank(*p))
        ++p;
    return p;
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

constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The eight bytes at p as a word, the first byte lowest.
inline uint64_t load8(const char *p)
{
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return qFromLittleEndian(w);
}

// Whether the word's first six bytes are decimal digits.
inline bool sixDigits(uint64_t w)
{
    // A byte is a digit when it is '0' plus less than 10. The sum carries out
    // of a byte only when that byte is no digit, and then it is counted.
    const uint64_t x = w ^ 0x3030303030303030ULL;
    const uint64_t other = ((x + 0x7676767676767676ULL) | x) & 0x0000808080808080ULL;
    return other == 0;
}

// The number the word's first six bytes (digits) write.
inline uint64_t sixDigitsValue(uint64_t w)
{
    // The two bytes past the digits go out at the top; their borrows too.
    w = (w - 0x3030303030303030ULL) << 16;
    w = w * 10 + (w >> 8);
    w = (((w & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((w >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
        32;
    return w;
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

// The decimal digits from p on: where they end, and their value (modulo
// 2^64; the callers take at most nine).
inline const char *digitsFrom(const char *p, const char *end, uint64_t &value)
{
    value = 0;
    for (; p < end; ++p) {
        const unsigned d = unsigned(static_cast<unsigned char>(*p)) - unsigned('0');
        if (d >= 10)
            break;
        value = value * 10 + d;
    }
    return p;
}

// The "%d" field at p (blanks skipped first); p moves past its token.
bool readInt(const char *&p, const char *end, int32_t &out)
{
    if (!skipBlanks(p, end))
        return false;
    // The writer's form, read as the token's end is found: up to nine digits.
    uint64_t value = 0;
    const char *q = digitsFrom(p, end, value);
    if (q > p && q - p < 10 && (q == end || isBlank(*q))) {
        out = int32_t(value);
        p = q;
        return true;
    }
    const char *b = p;
    p = tokenEnd(p, end);
    return parseInt(b, p, out);
}

// The "%f" field at p (blanks skipped first); p moves past its token. The
// writer's form, whole digits, a point and six decimals, is read with the
// decimals at once; other digits, point and digits in the same pass that
// finds the token's end; any other token goes to parseFloat whole. All three
// give a number of up to 15 digits the same value.
bool readFloat(const char *&p, const char *end, float &out)
{
    if (!skipBlanks(p, end))
        return false;
    const char *b = p;
    const char *q = p;
    const bool negative = *q == '-';
    if (*q == '-' || *q == '+')
        ++q;
    {
        // The token's end is then known without a look at the decimals, so
        // the next field need not wait for them.
        uint64_t whole = 0;
        const char *point = digitsFrom(q, end, whole);
        if (point > q && point - q <= 9 && end - point >= 8 && *point == '.') {
            const uint64_t decimals = load8(point) >> 8;
            if (sixDigits(decimals) && isBlank(point[7])) {
                const double v = double(whole * 1000000 + sixDigitsValue(decimals)) / kPow10[6];
                out = float(negative ? -v : v);
                p = point + 7;
                return true;
            }
        }
    }
    uint64_t mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; q < end; ++q) {
        const unsigned d = unsigned(static_cast<unsigned char>(*q)) - unsigned('0');
        if (d < 10) {
            mantissa = mantissa * 10 + d;
            ++digits;
            decimals += point;
        } else if (*q == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if ((q == end || isBlank(*q)) && digits > 0 && digits <= 15 && decimals < 16) {
        const double v = double(mantissa) / kPow10[decimals];
        out = float(negative ? -v : v);
        p = q;
        return true;
    }
    p = tokenEnd(q, end);
    return parseFloat(b, p, out);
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
    for (int i = 0; i < count; ++i) {
        const F f = fields[i];
        if (f == Tempo || f == Giri || f == Liv) {
            int32_t v = 0;
            if (!readInt(p, end, v))
                return false;
            (f == Tempo ? s.Tempo : f == Giri ? s.Giri : s.Liv) = v;
            continue;
        }
        float v = 0;
        if (!readFloat(p, end, v))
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
        if (!readInt(p, end, v))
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
    m_end = 0;
    m_searched = 0;
    m_eof = false;
    m_readFailed = false;
    m_consumed = 0;
    m_headerBytes = 0;
    m_linesRead = 0;
    m_subVersion = -1;
    m_errorText = 0;
    if (!m_file->open(QIODevice::ReadOnly)) {
        m_errorText = TextBadFile;
        return false;
    }
    m_size = m_file->size();
    const char *b = nullptr, *e = nullptr;
    if (!nextLine(b, e) || m_readFailed) {
        m_errorText = TextBadFile;
        return false;
    }
    const QByteArray header(b, e - b);
    if ((m_subVersion = ParseHeader(header)) < 0) {
        m_errorText = TextBadFile;
        return false;
    }
    if (!header.contains("Ver. 4 ")) {
        m_errorText = TextNotVersion4;
        return false;
    }
    nextLine(b, e);  // the column titles, skipped whatever they hold
    m_headerBytes = m_consumed;
    return true;
}

bool TAcquisitionReader::Next(TAcquisitionLine &line)
{
    if (m_errorText != 0 || !m_file)
        return false;
    const char *b = nullptr, *e = nullptr;
    while (nextLine(b, e)) {
        if (!skipBlanks(b, e))
            continue;  // an empty line, or one of blanks
        if (!ParseLine(b, e, m_subVersion, line)) {
            m_errorText = TextBadFile;
            return false;
        }
        ++m_linesRead;
        return true;
    }
    // A file that could not be read to its end is not a whole recording.
    if (m_readFailed)
        m_errorText = TextBadFile;
    return false;
}

int TAcquisitionReader::PercentRead() const
{
    return m_size > 0 ? int(qMin<qint64>(100, m_consumed * 100 / m_size)) : 100;
}

qint64 TAcquisitionReader::LinesLeftEstimate() const
{
    const qint64 read = m_consumed - m_headerBytes;
    if (m_linesRead == 0 || read <= 0)
        return 0;
    return qint64(double(qMax<qint64>(0, m_size - m_consumed)) * double(m_linesRead) / double(read));
}

bool TAcquisitionReader::nextLine(const char *&begin, const char *&end)
{
    for (;;) {
        const char *data = m_buffer.data();
        const qsizetype available = m_end - m_pos;
        // Bytes searched before stay searched: a long line costs its length once.
        const qsizetype from = std::max(m_pos, m_searched);
        const void *lf = m_end > from ? std::memchr(data + from, '\n', size_t(m_end - from)) : nullptr;
        m_searched = m_end;
        if (lf || m_eof) {
            begin = data + m_pos;
            end = lf ? static_cast<const char *>(lf) : data + m_end;
            const qsizetype taken = end - begin + (lf ? 1 : 0);
            m_pos += taken;
            m_searched = m_pos;
            m_consumed += taken;
            if (end > begin && end[-1] == '\r')
                --end;
            // At the end of the file an empty rest is no line.
            return lf || end > begin;
        }
        // The unfinished line moves to the front and the next block follows it.
        if (m_pos > 0) {
            std::memmove(m_buffer.data(), data + m_pos, size_t(available));
            m_searched -= m_pos;
            m_end = available;
            m_pos = 0;
        }
        if (m_buffer.size() < size_t(m_end + kBlockSize))
            m_buffer.resize(size_t(m_end + kBlockSize));
        const qint64 got = m_file->read(m_buffer.data() + m_end, kBlockSize);
        if (got > 0) {
            m_end += got;
        } else {
            m_eof = true;
            m_readFailed = got < 0;
        }
    }
}
