#include "ScopePointStore.h"

#include <QtGlobal>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// ---------------------------------------------------------------- values

void TValues::push_back(float v)
{
    if (m_size % kBlock == 0)
        m_blocks.push_back(m_packed.size());
    m_packed.push_back(v);
    if (++m_size % kBlock == 0)
        Pack();
}

void TValues::append(const float *v, size_t count)
{
    while (count > 0) {
        if (m_size % kBlock == 0)
            m_blocks.push_back(m_packed.size());
        const size_t taken = std::min(count, kBlock - m_size % kBlock);
        m_packed.insert(m_packed.end(), v, v + taken);
        v += taken;
        count -= taken;
        m_size += taken;
        if (m_size % kBlock == 0)
            Pack();
    }
}

void TValues::insert(size_t i, float v)
{
    std::vector<float> all;
    all.reserve(m_size + 1);
    for (size_t j = 0; j < m_size; ++j) {
        if (j == i)
            all.push_back(v);
        all.push_back((*this)[j]);
    }
    if (i >= m_size)
        all.push_back(v);
    clear();
    for (const float f : all)
        push_back(f);
}

void TValues::clear()
{
    m_packed.clear();
    m_blocks.clear();
    m_size = 0;
}

void TValues::reserve(size_t count)
{
    m_packed.reserve(count);
    m_blocks.reserve(count / kBlock + 1);
}

// The block just completed, kept once when all its values are the same (bit
// for bit: 0 and -0 differ, a NaN matches itself).
Q_DECL_COLD_FUNCTION Q_NEVER_INLINE void TValues::Pack()
{
    const size_t start = m_blocks.back();
    const float *b = m_packed.data() + start;
    for (size_t j = 1; j < kBlock; ++j)
        if (std::memcmp(&b[j], &b[0], sizeof(float)) != 0)
            return;
    m_packed.resize(start + 1);
    m_blocks.back() = start | kConstant;
}

// ---------------------------------------------------------------- values in and out

float TScopePointStore::Narrow(double v)
{
    constexpr double most = std::numeric_limits<float>::max();
    if (v > most)
        return std::numeric_limits<float>::infinity();
    if (v < -most)
        return -std::numeric_limits<float>::infinity();
    return float(v);
}

void TScopePointStore::NarrowRun(const double *v, size_t n, float *out, double &low, double &high)
{
    low = high = v[0];
    size_t r = 0;
#if defined(__SSE2__)
    // Two at a time. min/max give their second operand when the first is
    // a NaN, as the comparisons below do.
    __m128d lows = _mm_set1_pd(v[0]), highs = lows;
    const __m128d most = _mm_set1_pd(double(std::numeric_limits<float>::max()));
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFLL));
    const __m128 sign = _mm_castsi128_ps(_mm_set1_epi32(int(0x80000000u)));
    const __m128 infinity = _mm_set1_ps(std::numeric_limits<float>::infinity());
    for (; r + 2 <= n; r += 2) {
        const __m128d x = _mm_loadu_pd(v + r);
        lows = _mm_min_pd(x, lows);
        highs = _mm_max_pd(x, highs);
        // Beyond the float's range: an infinity of its sign (see Narrow).
        const __m128d beyond = _mm_cmpgt_pd(_mm_and_pd(x, magnitude), most);
        const __m128 beyond2 = _mm_shuffle_ps(_mm_castpd_ps(beyond), _mm_castpd_ps(beyond), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 f = _mm_cvtpd_ps(x);
        const __m128 capped = _mm_or_ps(_mm_and_ps(f, sign), infinity);
        _mm_storel_pi(reinterpret_cast<__m64 *>(out + r),
                      _mm_or_ps(_mm_and_ps(beyond2, capped), _mm_andnot_ps(beyond2, f)));
    }
    if (r > 0) {
        double l[2], h[2];
        _mm_storeu_pd(l, lows);
        _mm_storeu_pd(h, highs);
        low = l[1] < l[0] ? l[1] : l[0];
        high = h[1] > h[0] ? h[1] : h[0];
    }
#endif
    for (; r < n; ++r) {
        low = std::min(low, v[r]);
        high = std::max(high, v[r]);
        out[r] = Narrow(v[r]);
    }
}

// So that a value of up to six significant digits (2.5, 0.7, 1.2) comes back
// as it was given.
double TScopePointStore::Widen(float v)
{
    if (!std::isfinite(v))
        return double(v);
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, v);
    double d = double(v);
    if (written.ec == std::errc())
        std::from_chars(text, written.ptr, d);
    return d;
}

void TScopePointStore::TExtremes::take(double v)
{
    if (!std::isfinite(v))
        return;
    if (!any) {
        low = high = v;
        any = true;
    } else {
        low = std::min(low, v);
        high = std::max(high, v);
    }
}

// ---------------------------------------------------------------- series

int TScopePointStore::AddSeries()
{
    TSeries series;
    for (size_t bucket = 4; bucket <= 1024; bucket *= 4) {
        TLevel level;
        level.bucket = bucket;
        series.levels.push_back(std::move(level));
    }
    m_series.push_back(std::move(series));
    return int(m_series.size()) - 1;
}

void TScopePointStore::Clear(int s)
{
    if (!valid(s))
        return;
    auto &e = m_series[size_t(s)];
    // Back on the shared time axis, with the room kept.
    e.values.clear();
    e.times.clear();
    e.ownTimes = false;
    ResetLevels(e);
    ++e.version;
    TrimSharedTimes();
    e.extremes = {};
}

void TScopePointStore::AddPoint(int s, double x, double y)
{
    if (valid(s))
        addPoint(m_series[size_t(s)], x, y);
}

void TScopePointStore::AddRows(const double *x, const double *values, int rows, int count)
{
    const size_t n = size_t(std::clamp(count, 0, SeriesCount()));
    if (rows <= 0 || n == 0)
        return;
    // As a load adds its lines: series all at the end of the shared time
    // axis, and the rows' times in order from its last. One time for all,
    // each series' values in a run.
    const size_t k = m_times.size();
    bool atEnd = k == 0 || !(x[0] < m_times.back());
    for (int r = 1; r < rows && atEnd; ++r)
        atEnd = !(x[r] < x[r - 1]);
    for (size_t s = 0; s < n && atEnd; ++s)
        atEnd = !m_series[s].ownTimes && m_series[s].values.size() == k;
    if (!atEnd) {
        for (int r = 0; r < rows; ++r)
            for (size_t s = 0; s < n; ++s)
                addPoint(m_series[s], x[r], values[s * size_t(rows) + size_t(r)]);
        return;
    }
    m_times.insert(m_times.end(), x, x + rows);
    float run[TValues::kBlock];
    for (size_t s = 0; s < n; ++s) {
        TSeries &e = m_series[s];
        const double *column = values + s * size_t(rows);
        for (int from = 0; from < rows; from += int(TValues::kBlock)) {
            const int to = std::min(rows, from + int(TValues::kBlock));
            double low, high;
            NarrowRun(column + from, size_t(to - from), run, low, high);
            if (std::isfinite(low) && std::isfinite(high)) {
                e.extremes.take(low);
                e.extremes.take(high);
            } else {
                for (int r = from; r < to; ++r)
                    e.extremes.take(column[r]);
            }
            e.values.append(run, size_t(to - from));
        }
        ++e.version;
    }
}

void TScopePointStore::Reserve(size_t count)
{
    m_times.reserve(m_times.size() + count);
    for (TSeries &e : m_series) {
        e.values.reserve(e.values.size() + count);
        if (e.ownTimes)
            e.times.reserve(e.times.size() + count);
    }
}

int TScopePointStore::PointCount(int s) const
{
    return valid(s) ? int(m_series[size_t(s)].values.size()) : 0;
}

double TScopePointStore::PointX(int s, int i) const
{
    if (i < 0 || i >= PointCount(s))
        return 0;
    return timesOf(m_series[size_t(s)])[i];
}

double TScopePointStore::PointY(int s, int i) const
{
    if (i < 0 || i >= PointCount(s))
        return 0;
    return Widen(m_series[size_t(s)].values[size_t(i)]);
}

bool TScopePointStore::Extremes(int s, double &low, double &high) const
{
    if (!valid(s) || !m_series[size_t(s)].extremes.any)
        return false;
    low = m_series[size_t(s)].extremes.low;
    high = m_series[size_t(s)].extremes.high;
    return true;
}

void TScopePointStore::addPoint(TSeries &e, double x, double y)
{
    e.extremes.take(y);
    ++e.version;
    const size_t k = e.values.size();
    if (!e.ownTimes) {
        if (k < m_times.size() && m_times[k] == x) {
            e.values.push_back(Narrow(y));
            return;
        }
        if (k == m_times.size() && (k == 0 || !(x < m_times.back()))) {
            m_times.push_back(x);
            e.values.push_back(Narrow(y));
            return;
        }
        // Another time than the shared axis has there: the series goes on
        // with times of its own.
        e.times.assign(m_times.begin(), m_times.begin() + qsizetype(k));
        e.ownTimes = true;
        TrimSharedTimes();
    }
    if (e.times.empty() || !(x < e.times.back())) {
        e.times.push_back(x);
        e.values.push_back(Narrow(y));
        return;
    }
    // Not at the end: in time order, before the points of the same time;
    // the levels start again.
    const auto at = std::lower_bound(e.times.begin(), e.times.end(), x);
    const auto index = at - e.times.begin();
    e.times.insert(at, x);
    e.values.insert(size_t(index), Narrow(y));
    ResetLevels(e);
}

// The shared time axis as long as the longest series on it.
void TScopePointStore::TrimSharedTimes()
{
    size_t longest = 0;
    for (const TSeries &e : m_series)
        if (!e.ownTimes)
            longest = std::max(longest, e.values.size());
    if (longest < m_times.size())
        m_times.resize(longest);
}

void TScopePointStore::ResetLevels(TSeries &e)
{
    for (TLevel &l : e.levels) {
        l.done.clear();
        l.rawDone = 0;
        l.n = 0;
        l.folded = 0;
    }
}

// Folds the raw points that arrived since the level's last fold into it.
void TScopePointStore::Fold(const TSeries &e, TLevel &l)
{
    const TValues &values = e.values;
    const size_t size = values.size();
    if (l.folded >= size)
        return;
    if (l.done.empty())
        l.done.reserve(2 * size / l.bucket + 2);
    auto bucketDone = [&l] {
        l.done.push_back(std::min(l.lo, l.hi));
        l.done.push_back(std::max(l.lo, l.hi));
        l.rawDone += l.n;
        l.n = 0;
    };
    size_t i = l.folded;
    while (i < size) {
        const size_t blockFirst = i / TValues::kBlock * TValues::kBlock;
        const size_t blockEnd = std::min(size, blockFirst + TValues::kBlock);
        const float *v = values.Block(i);
        const bool constant = values.Constant(i);
        while (i < blockEnd) {
            const float x = v[constant ? 0 : i - blockFirst];
            if (l.n == 0) {
                l.lo = l.hi = uint32_t(i);
                l.loValue = l.hiValue = x;
            } else {
                if (x < l.loValue) {
                    l.lo = uint32_t(i);
                    l.loValue = x;
                }
                if (x > l.hiValue) {
                    l.hi = uint32_t(i);
                    l.hiValue = x;
                }
            }
            ++i;
            if (++l.n == l.bucket) {
                bucketDone();
            } else if (constant) {
                // The rest of the bucket in the block: the same value, which
                // moves neither its lowest nor its highest point.
                const size_t skip = std::min(l.bucket - l.n, blockEnd - i);
                l.n += skip;
                i += skip;
                if (l.n == l.bucket)
                    bucketDone();
            }
        }
    }
    l.folded = size;
}

// ---------------------------------------------------------------- what a view draws

namespace {

// The first of `count` points whose time is not below `t` (above, when
// `after`), the times read through `timeAt`.
template <class Time>
size_t Search(size_t count, double t, bool after, Time timeAt)
{
    size_t first = 0;
    while (count > 0) {
        const size_t half = count / 2;
        const double m = timeAt(first + half);
        if (after ? !(t < m) : m < t) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

// The points of [low, high] with one more on each side, as the chart
// itself bounds what it draws.
template <class Time>
std::pair<size_t, size_t> Bounds(size_t count, double low, double high, Time timeAt)
{
    size_t from = Search(count, low, false, timeAt);
    size_t to = Search(count, high, true, timeAt);
    if (from > 0)
        --from;
    if (to < count)
        ++to;
    return {from, std::max(from, to)};
}

}  // namespace

TScopePointStore::TSpan TScopePointStore::Span(int s, double low, double high, double pixels)
{
    if (!valid(s))
        return {};
    TSeries &e = m_series[size_t(s)];
    const double *t = timesOf(e);
    const size_t count = e.values.size();
    const auto [first, last] = Bounds(count, low, high, [t](size_t i) { return t[i]; });
    const double perPixel = double(last - first) / pixels;
    // The finest level of at most two points a pixel (one bucket a pixel or
    // wider); none while the raw points are that sparse.
    int chosen = -1;
    if (perPixel > 2) {
        chosen = int(e.levels.size()) - 1;
        for (size_t i = 0; i < e.levels.size(); ++i)
            if (double(e.levels[i].bucket) >= perPixel) {
                chosen = int(i);
                break;
            }
    }
    if (chosen < 0)
        return {-1, first, last, e.version};
    TLevel &l = e.levels[size_t(chosen)];
    Fold(e, l);
    // The level's points: its buckets', then the raw ones after them.
    const size_t buckets = l.done.size();
    const auto index = [&l, buckets](size_t j) {
        return j < buckets ? size_t(l.done[j]) : l.rawDone + (j - buckets);
    };
    const auto [from, to] = Bounds(buckets + (count - l.rawDone), low, high, [&](size_t j) { return t[index(j)]; });
    return {chosen, from, to, e.version};
}

std::pair<double, float> TScopePointStore::SpanPoint(int s, const TSpan &span, size_t j) const
{
    const TSeries &e = m_series[size_t(s)];
    size_t i = j;
    if (span.level >= 0) {
        const TLevel &l = e.levels[size_t(span.level)];
        i = j < l.done.size() ? size_t(l.done[j]) : l.rawDone + (j - l.done.size());
    }
    return {timesOf(e)[i], e.values[i]};
}
