// The chart's store of points against a plain model of sorted points per
// series (rows, points out of time order, clearing, refilling), the values
// it gives back, and the points it hands a view to draw.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ScopePointStore.h"

namespace {

// One step of a script: a point ('p'), a row to series 0 .. series-1 ('r',
// value y + series), or clearing a series ('c').
struct TStep {
    char op;
    int series;
    double x;
    double y;
};
using TScript = std::vector<TStep>;

constexpr int kSeries = 3;

// Points in time order, a late one before those of its time, as the store
// keeps them.
struct TModel {
    std::vector<std::pair<double, double>> points[kSeries];
    void add(int s, double x, double y)
    {
        auto &p = points[s];
        if (p.empty() || !(x < p.back().first)) {
            p.emplace_back(x, y);
            return;
        }
        const auto at = std::lower_bound(p.begin(), p.end(), x, [](const auto &a, double t) { return a.first < t; });
        p.insert(at, {x, y});
    }
};

struct TScriptCase {
    std::string name;
    TScript script;
};

std::vector<TScriptCase> scripts()
{
    std::vector<TScriptCase> cases;
    auto rows = [](TScript &s, double from, double to) {
        for (double x = from; x <= to; x += 1)
            s.push_back({'r', kSeries, x, x / 10});
    };
    TScript s;
    rows(s, 0, 5);
    cases.push_back({"Rows", s});
    s.clear();
    rows(s, 0, 4);
    s.push_back({'r', kSeries, 2.5, 1});  // with them, a row back in time
    rows(s, 5, 6);
    cases.push_back({"RowsWhoseTimesGoBack", s});
    s.clear();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double y : {inf, 3.0, std::nan(""), -inf, -2.0, inf})
        s.push_back({'r', kSeries, double(s.size()), y});
    cases.push_back({"RowsInfiniteAndNotANumberAmongThem", s});
    s.clear();
    for (const double y : {std::nan(""), inf})
        s.push_back({'r', kSeries, double(s.size()), y});
    cases.push_back({"RowsOfNoFiniteValue", s});
    s.clear();
    rows(s, 0, 5);
    // Late points: in the middle, before the first, on a time already there.
    s.push_back({'p', 1, 2.5, 9});
    s.push_back({'p', 1, -1, 8});
    s.push_back({'p', 1, 3, 7});
    rows(s, 6, 8);
    cases.push_back({"LatePointsInOneSeries", s});
    s.clear();
    rows(s, 0, 2);
    s.push_back({'p', 0, 3, 1});
    s.push_back({'p', 1, 3.5, 2});  // its own time: it parts from the others
    s.push_back({'p', 2, 3, 3});
    rows(s, 4, 6);
    s.push_back({'p', 2, 7, 4});
    s.push_back({'p', 0, 7, 5});
    cases.push_back({"ASeriesAtTimesOfItsOwn", s});
    s.clear();
    rows(s, 0, 4);
    s.push_back({'c', 1, 0, 0});
    s.push_back({'p', 1, 10, 6});
    rows(s, 5, 6);  // late for series 1 alone
    s.push_back({'c', 0, 0, 0});
    cases.push_back({"OneSeriesClearedAndRefilled", s});
    s.clear();
    rows(s, 0, 4);
    for (int i = 0; i < kSeries; ++i)
        s.push_back({'c', i, 0, 0});
    rows(s, 100, 103);
    cases.push_back({"AllClearedARecordingLaterInTime", s});
    s.clear();
    rows(s, 0, 3);
    for (int i = 0; i < kSeries; ++i)
        s.push_back({'c', i, 0, 0});
    rows(s, -10, -7);
    s.push_back({'r', 2, -6, 0.5});  // a row to the first two series only
    s.push_back({'p', 2, -6.5, 1});
    s.push_back({'r', kSeries, -6, 0.25});  // the first two at a time they hold
    cases.push_back({"AllClearedAnEarlierRecordingShortRows", s});
    // Long steady stretches, late points into them, a sign of zero.
    s.clear();
    for (int x = 0; x < 1100; ++x)
        s.push_back({'r', kSeries, double(x), x < 530 ? 2.5 : x < 600 ? x * 0.5 : x < 900 ? 0.0 : -0.0});
    s.push_back({'p', 1, 300.5, 7});
    s.push_back({'p', 2, 1000.5, 8});
    s.push_back({'p', 2, 1200, 2});
    cases.push_back({"SteadyStretches", s});
    // Any mix, from a fixed seed.
    QRandomGenerator random(51);
    const auto bounded = [&random](int n) { return random.bounded(n); };
    s.clear();
    double now = 0;
    for (int i = 0; i < 600; ++i) {
        const int pick = bounded(20);
        if (pick < 12) {
            now += 0.02;
            s.push_back({'r', kSeries, now, bounded(100) / 10.0});
        } else if (pick < 18) {
            const int series = bounded(kSeries);
            s.push_back({'p', series, now - bounded(40) * 0.02 + (pick == 17 ? 0.01 : 0), bounded(100) / 10.0});
        } else {
            s.push_back({'c', bounded(kSeries), 0, 0});
        }
    }
    cases.push_back({"ASeededMix", s});
    return cases;
}

class ScopePointStoreScript : public ::testing::TestWithParam<TScriptCase> {};

TEST_P(ScopePointStoreScript, KeepsThePointsOfAPlainModel)
{
    TScopePointStore store;
    for (int s = 0; s < kSeries; ++s)
        store.AddSeries();
    TModel model;
    // Rows one after another with the same series go to the store at once.
    std::vector<double> times, values;
    int rowSeries = 0;
    const auto flushRows = [&] {
        // The rows' values, series by series.
        std::vector<double> columns(values.size());
        for (size_t r = 0; r < times.size(); ++r)
            for (int i = 0; i < rowSeries; ++i)
                columns[size_t(i) * times.size() + r] = values[r * size_t(rowSeries) + size_t(i)];
        store.AddRows(times.data(), columns.data(), int(times.size()), rowSeries);
        times.clear();
        values.clear();
    };
    for (const TStep &step : GetParam().script) {
        if (step.op != 'r' || step.series != rowSeries)
            flushRows();
        if (step.op == 'c') {
            store.Clear(step.series);
            model.points[step.series].clear();
        } else if (step.op == 'p') {
            store.AddPoint(step.series, step.x, step.y);
            model.add(step.series, step.x, step.y);
        } else {
            rowSeries = step.series;
            times.push_back(step.x);
            for (int i = 0; i < step.series; ++i) {
                values.push_back(step.y + i);
                model.add(i, step.x, step.y + i);
            }
        }
    }
    flushRows();
    for (int s = 0; s < kSeries; ++s) {
        SCOPED_TRACE(s);
        const auto &p = model.points[s];
        ASSERT_EQ(store.PointCount(s), int(p.size()));
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(store.PointX(s, int(i)), p[i].first) << i;
            const double y = store.PointY(s, int(i));
            if (std::isnan(p[i].second))
                EXPECT_TRUE(std::isnan(y)) << i;
            else  // the shortest decimal of the float: 0.1 for 0.09999999999999998
                EXPECT_DOUBLE_EQ(y, p[i].second) << i;
        }
        // The extremes are those of the finite values.
        std::vector<double> finite;
        for (const auto &point : p)
            if (std::isfinite(point.second))
                finite.push_back(point.second);
        double low = 0, high = 0;
        ASSERT_EQ(store.Extremes(s, low, high), !finite.empty());
        if (!finite.empty()) {
            EXPECT_EQ(low, *std::min_element(finite.begin(), finite.end()));
            EXPECT_EQ(high, *std::max_element(finite.begin(), finite.end()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScopePointStoreScript, ::testing::ValuesIn(scripts()),
                         [](const ::testing::TestParamInfo<TScriptCase> &param) { return param.param.name; });

}  // namespace

TEST(ScopePointStore, ValuesComeBackAsGiven)
{
    // A point at a time, then, cleared, in rows to two series (an odd count
    // of them).
    TScopePointStore store;
    store.AddSeries();
    store.AddSeries();
    const double inf = std::numeric_limits<double>::infinity();
    const double most = std::numeric_limits<float>::max();
    const std::vector<std::pair<double, double>> cases = {{2.5, 2.5},
                                                          {0.7, 0.7},
                                                          {1.2, 1.2},
                                                          {-0.004, -0.004},
                                                          {14.5038, 14.5038},
                                                          {3600.02, 3600.02},
                                                          {0, 0},
                                                          {1e39, inf},
                                                          {-1e39, -inf},
                                                          {inf, inf},
                                                          {std::nextafter(most, inf), inf},
                                                          {-std::nextafter(most, inf), -inf},
                                                          {most, 3.4028235e38}};
    const auto check = [&](int s) {
        SCOPED_TRACE(s);
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(store.PointY(s, int(i)), cases[i].second) << i;
        // The extremes are those given, of the finite values.
        double low = 0, high = 0;
        ASSERT_TRUE(store.Extremes(s, low, high));
        EXPECT_EQ(low, -1e39);
        EXPECT_EQ(high, 1e39);
    };
    std::vector<double> times, rows;
    for (size_t i = 0; i < cases.size(); ++i) {
        store.AddPoint(0, double(i), cases[i].first);
        times.push_back(double(i));
        rows.push_back(cases[i].first);
    }
    store.AddPoint(0, double(cases.size()), std::nan(""));
    check(0);
    EXPECT_TRUE(std::isnan(store.PointY(0, int(cases.size()))));

    store.Clear(0);
    rows.insert(rows.end(), rows.begin(), rows.end());
    store.AddRows(times.data(), rows.data(), int(times.size()), 2);
    check(0);
    check(1);
}
