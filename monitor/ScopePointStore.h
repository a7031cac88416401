// The points of the chart's line series, kept apart from the chart that
// draws them: values in single precision, times on one time axis shared by
// the series whose points come at the same times (a load adds rows,
// sampling a point to each series at one time), or on a series' own once
// they part; extremes kept as points arrive; and coarser copies of each
// series for wide views, from which the chart gets only the points it draws
// (Span, SpanPoint). Series are numbered in the order added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The values of a line series in single precision, by blocks of 256: a
// complete block of one value throughout (a bank not fitted, a steady
// temperature or level) keeps it once. The last block stays whole until it
// is complete.
class TValues {
public:
    static constexpr size_t kBlock = 256;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    float operator[](size_t i) const
    {
        const size_t start = m_blocks[i / kBlock];
        return (start & kConstant) ? m_packed[start & ~kConstant] : m_packed[start + i % kBlock];
    }
    // Whether the block holding point i keeps one value for all its points.
    bool Constant(size_t i) const { return m_blocks[i / kBlock] & kConstant; }
    // The values of the (whole) block holding point i, from its first point.
    const float *Block(size_t i) const { return m_packed.data() + (m_blocks[i / kBlock] & ~kConstant); }

    void push_back(float v);
    void append(const float *v, size_t count);
    // A value before point i: the blocks are laid out again.
    void insert(size_t i, float v);
    // Emptied with the room kept.
    void clear();
    // Room for `count` values in all.
    void reserve(size_t count);

private:
    static constexpr size_t kConstant = size_t(1) << (sizeof(size_t) * 8 - 1);

    void Pack();

    std::vector<float> m_packed;
    std::vector<size_t> m_blocks;  // where each block's values start (kConstant: one value)
    size_t m_size = 0;
};

class TScopePointStore {
public:
    // The points a series draws over a view: of a coarser copy (level) or
    // of the raw points (level -1), from..to, at a version of the series.
    struct TSpan {
        int level = -2;
        size_t from = 0, to = 0;
        uint64_t version = 0;
        bool operator==(const TSpan &) const = default;
    };
    // Lowest and highest finite value taken.
    struct TExtremes {
        double low = 0, high = 0;
        bool any = false;
        void take(double v);
    };

    int AddSeries();
    int SeriesCount() const { return int(m_series.size()); }
    // Emptied, back on the shared time axis, with the room kept.
    void Clear(int series);
    void AddPoint(int series, double x, double y);
    // Rows of points: at time x[r] one in each of the series 0 .. count-1,
    // values[i * rows + r] in series i.
    void AddRows(const double *x, const double *values, int rows, int count);
    // Room for `count` more points in every series.
    void Reserve(size_t count);

    int PointCount(int series) const;
    double PointX(int series, int index) const;
    // The shortest decimal that names the kept value.
    double PointY(int series, int index) const;
    // Lowest and highest finite value of a series; false when it holds none.
    bool Extremes(int series, double &low, double &high) const;

    // The points of the series that a view of [low, high] across `pixels`
    // draws: at most two a pixel (the lowest and highest of the raw points
    // under it) with one more beyond each edge.
    TSpan Span(int series, double low, double high, double pixels);
    // Point `j` of a span (from <= j < to): its time and value.
    std::pair<double, float> SpanPoint(int series, const TSpan &span, size_t j) const;

    // Values are kept in single precision; one beyond its range is kept infinite.
    static float Narrow(double v);
    // A run of values narrowed into `out`, with their lowest and highest: a
    // NaN is passed over, an infinity taken (a NaN first gives a NaN), as
    // std::min and std::max would from the first value on.
    static void NarrowRun(const double *v, size_t n, float *out, double &low, double &high);
    // A kept value as a double: the shortest decimal that reads back as the
    // same float.
    static double Widen(float v);

private:
    // A coarser copy of a series for wide views: per bucket of raw points
    // its lowest and highest point, in time order.
    struct TLevel {
        size_t bucket = 0;
        std::vector<uint32_t> done;  // the complete buckets' points, by index
        size_t rawDone = 0;          // raw points in them
        size_t n = 0;
        uint32_t lo = 0, hi = 0;     // the bucket's lowest and highest point so far
        float loValue = 0, hiValue = 0;
        size_t folded = 0;  // raw points folded in
    };
    struct TSeries {
        TExtremes extremes;
        bool ownTimes = false;
        std::vector<double> times;  // its own times, when off the shared axis
        TValues values;
        uint64_t version = 1;        // moves on with every change of the points
        std::vector<TLevel> levels;  // built when first drawn, kept up as points arrive
    };

    bool valid(int s) const { return s >= 0 && size_t(s) < m_series.size(); }
    const double *timesOf(const TSeries &e) const { return e.ownTimes ? e.times.data() : m_times.data(); }
    void addPoint(TSeries &e, double x, double y);
    void TrimSharedTimes();
    static void ResetLevels(TSeries &e);
    static void Fold(const TSeries &e, TLevel &l);

    std::vector<TSeries> m_series;
    std::vector<double> m_times;  // the shared time axis
};
