// The chart view's own store of points, against a plain model of sorted
// points per series (rows, points out of time order, clearing, refilling),
// and what it draws: the traces reach both edges of any time range, zoomed
// or panned, and a lone spike in a long recording shows wherever it is,
// also in a bitmap taken before any repaint.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "ScopeChartView.h"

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

// Points in time order, a late one before those of its time, as a chart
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

const QColor kTrace(0, 255, 0);

bool columnHasTrace(const QImage &image, int x)
{
    if (x < 0 || x >= image.width())
        return false;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) == kTrace)
            return true;
    return false;
}

// The topmost pixel of the trace: its row and its column.
std::pair<int, int> topOfTrace(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == kTrace)
                return {y, x};
    return {-1, -1};
}

}  // namespace

Q_DECLARE_METATYPE(TScript)

class ScopeChartViewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pointsAsAPlainModelKeepsThem_data();
    void pointsAsAPlainModelKeepsThem();
    void valuesComeBackAsGiven();
    void tracesReachBothEdgesZoomedAndPanned_data();
    void tracesReachBothEdgesZoomedAndPanned();
    void aLoneSpikeShowsInAWideView_data();
    void aLoneSpikeShowsInAWideView();

private:
    // One line series, green, on a value axis 0..10, without legend.
    void lineChart(int series = 1);
    QImage picture()
    {
        m_chart->Replot();
        QCoreApplication::processEvents();
        return m_chart->Widget()->grab().toImage();
    }

    std::unique_ptr<QWidget> m_host;
    std::unique_ptr<IScopeChartView> m_chart;
};

void ScopeChartViewTest::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(640, 360);
    m_chart = CreateScopeChartView(m_host.get());
    m_chart->Widget()->setGeometry(0, 0, 640, 360);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void ScopeChartViewTest::cleanup()
{
    m_chart.reset();
    m_host.reset();
}

void ScopeChartViewTest::lineChart(int series)
{
    for (int s = 0; s < series; ++s)
        m_chart->AddLineSeries(QStringLiteral("trace %1").arg(s), kTrace, false);
    m_chart->SetLegendVisible(false);
    m_chart->SetValueRange(0, 10);
}

// ---------------------------------------------------------------- points

void ScopeChartViewTest::pointsAsAPlainModelKeepsThem_data()
{
    QTest::addColumn<TScript>("script");
    auto rows = [](TScript &s, double from, double to) {
        for (double x = from; x <= to; x += 1)
            s.push_back({'r', kSeries, x, x / 10});
    };
    TScript s;
    rows(s, 0, 5);
    QTest::newRow("rows") << s;
    s.clear();
    rows(s, 0, 4);
    s.push_back({'r', kSeries, 2.5, 1});  // with them, a row back in time
    rows(s, 5, 6);
    QTest::newRow("rows whose times go back") << s;
    s.clear();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double y : {inf, 3.0, std::nan(""), -inf, -2.0, inf})
        s.push_back({'r', kSeries, double(s.size()), y});
    QTest::newRow("rows, infinite and not a number among them") << s;
    s.clear();
    for (const double y : {std::nan(""), inf})
        s.push_back({'r', kSeries, double(s.size()), y});
    QTest::newRow("rows of no finite value") << s;
    s.clear();
    rows(s, 0, 5);
    // Late points: in the middle, before the first, on a time already there.
    s.push_back({'p', 1, 2.5, 9});
    s.push_back({'p', 1, -1, 8});
    s.push_back({'p', 1, 3, 7});
    rows(s, 6, 8);
    QTest::newRow("late points in one series") << s;
    s.clear();
    rows(s, 0, 2);
    s.push_back({'p', 0, 3, 1});
    s.push_back({'p', 1, 3.5, 2});  // its own time: it parts from the others
    s.push_back({'p', 2, 3, 3});
    rows(s, 4, 6);
    s.push_back({'p', 2, 7, 4});
    s.push_back({'p', 0, 7, 5});
    QTest::newRow("a series at times of its own") << s;
    s.clear();
    rows(s, 0, 4);
    s.push_back({'c', 1, 0, 0});
    s.push_back({'p', 1, 10, 6});
    rows(s, 5, 6);  // late for series 1 alone
    s.push_back({'c', 0, 0, 0});
    QTest::newRow("one series cleared and refilled") << s;
    s.clear();
    rows(s, 0, 4);
    for (int i = 0; i < kSeries; ++i)
        s.push_back({'c', i, 0, 0});
    rows(s, 100, 103);
    QTest::newRow("all cleared, a recording later in time") << s;
    s.clear();
    rows(s, 0, 3);
    for (int i = 0; i < kSeries; ++i)
        s.push_back({'c', i, 0, 0});
    rows(s, -10, -7);
    s.push_back({'r', 2, -6, 0.5});  // a row to the first two series only
    s.push_back({'p', 2, -6.5, 1});
    s.push_back({'r', kSeries, -6, 0.25});  // the first two at a time they hold
    QTest::newRow("all cleared, an earlier recording, short rows") << s;
    // Long steady stretches, late points into them, a sign of zero.
    s.clear();
    for (int x = 0; x < 1100; ++x)
        s.push_back({'r', kSeries, double(x), x < 530 ? 2.5 : x < 600 ? x * 0.5 : x < 900 ? 0.0 : -0.0});
    s.push_back({'p', 1, 300.5, 7});
    s.push_back({'p', 2, 1000.5, 8});
    s.push_back({'p', 2, 1200, 2});
    QTest::newRow("steady stretches") << s;
    // Any mix, from a fixed seed.
    QRandomGenerator random(51);
    s.clear();
    double now = 0;
    for (int i = 0; i < 600; ++i) {
        const int pick = random.bounded(20);
        if (pick < 12) {
            now += 0.02;
            s.push_back({'r', kSeries, now, random.bounded(100) / 10.0});
        } else if (pick < 18) {
            const int series = random.bounded(kSeries);
            s.push_back({'p', series, now - random.bounded(40) * 0.02 + (pick == 17 ? 0.01 : 0),
                         random.bounded(100) / 10.0});
        } else {
            s.push_back({'c', random.bounded(kSeries), 0, 0});
        }
    }
    QTest::newRow("a seeded mix") << s;
}

void ScopeChartViewTest::pointsAsAPlainModelKeepsThem()
{
    QFETCH(TScript, script);
    lineChart(kSeries);
    TModel model;
    // Rows one after another with the same series go to the chart at once.
    std::vector<double> times, values;
    int rowSeries = 0;
    const auto flushRows = [&] {
        // The rows' values, series by series.
        std::vector<double> columns(values.size());
        for (size_t r = 0; r < times.size(); ++r)
            for (int i = 0; i < rowSeries; ++i)
                columns[size_t(i) * times.size() + r] = values[r * size_t(rowSeries) + size_t(i)];
        m_chart->AddRows(times.data(), columns.data(), int(times.size()), rowSeries);
        times.clear();
        values.clear();
    };
    for (const TStep &step : script) {
        if (step.op != 'r' || step.series != rowSeries)
            flushRows();
        if (step.op == 'c') {
            m_chart->Clear(step.series);
            model.points[step.series].clear();
        } else if (step.op == 'p') {
            m_chart->AddPoint(step.series, step.x, step.y);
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
    double first = 0, last = 0;
    bool any = false;
    for (int s = 0; s < kSeries; ++s) {
        const auto &p = model.points[s];
        QCOMPARE(m_chart->PointCount(s), int(p.size()));
        for (size_t i = 0; i < p.size(); ++i) {
            QCOMPARE(m_chart->PointX(s, int(i)), p[i].first);
            QCOMPARE(m_chart->PointY(s, int(i)), p[i].second);
        }
        // The extremes are those of the finite values.
        std::vector<double> finite;
        for (const auto &point : p)
            if (std::isfinite(point.second))
                finite.push_back(point.second);
        double low = 0, high = 0;
        QCOMPARE(m_chart->Extremes(s, low, high), !finite.empty());
        if (!finite.empty()) {
            QCOMPARE(low, *std::min_element(finite.begin(), finite.end()));
            QCOMPARE(high, *std::max_element(finite.begin(), finite.end()));
        }
        if (p.empty())
            continue;
        first = any ? std::min(first, p.front().first) : p.front().first;
        last = any ? std::max(last, p.back().first) : p.back().first;
        any = true;
    }
    if (any && last > first) {
        m_chart->FitTimeToData();
        QCOMPARE(m_chart->TimeMin(), first);
        QCOMPARE(m_chart->TimeMax(), last);
    }
}

void ScopeChartViewTest::valuesComeBackAsGiven()
{
    // A point at a time, then, cleared, in rows to two series (an odd count
    // of them).
    lineChart(2);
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
        for (size_t i = 0; i < cases.size(); ++i)
            QCOMPARE(m_chart->PointY(s, int(i)), cases[i].second);
        // The extremes are those given, of the finite values.
        double low = 0, high = 0;
        QVERIFY(m_chart->Extremes(s, low, high));
        QCOMPARE(low, -1e39);
        QCOMPARE(high, 1e39);
    };
    std::vector<double> times, rows;
    for (size_t i = 0; i < cases.size(); ++i) {
        m_chart->AddPoint(0, double(i), cases[i].first);
        times.push_back(double(i));
        rows.push_back(cases[i].first);
    }
    m_chart->AddPoint(0, double(cases.size()), std::nan(""));
    check(0);
    QVERIFY(std::isnan(m_chart->PointY(0, int(cases.size()))));

    m_chart->Clear(0);
    rows.insert(rows.end(), rows.begin(), rows.end());
    m_chart->AddRows(times.data(), rows.data(), int(times.size()), 2);
    check(0);
    check(1);
}

// ---------------------------------------------------------------- drawing

void ScopeChartViewTest::tracesReachBothEdgesZoomedAndPanned_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("shift");
    // Points 20 ms apart; the chart about 580 pixels wide.
    QTest::newRow("sparse") << 20000 << 100.013 << 102.007 << 50.0;
    QTest::newRow("a point or two a pixel") << 20000 << 100.013 << 120.007 << -30.0;
    QTest::newRow("a level of the hour") << 180000 << 1000.013 << 2200.007 << 1111.0;
    QTest::newRow("a level, to the end") << 180000 << 2000.013 << 3599.98 << -1500.0;
    QTest::newRow("the coarsest level") << 180000 << 0.0 << 3599.98 << 0.0;
}

void ScopeChartViewTest::tracesReachBothEdgesZoomedAndPanned()
{
    QFETCH(int, points);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(double, shift);
    lineChart();
    for (int i = 0; i < points; ++i)
        m_chart->AddPoint(0, i * 0.02, 5 + std::sin(i * 0.37));
    const double end = (points - 1) * 0.02;
    // Drawn, zoomed in around the centre, then panned.
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 0) {
            m_chart->SetTimeRange(low, high);
        } else if (pass == 1) {
            m_chart->ZoomPercent(400);
        } else {
            m_chart->SetTimeRange(m_chart->TimeMin() + shift, m_chart->TimeMax() + shift);
        }
        const QImage image = picture();
        // The first column right of the axis line.
        const int left = m_chart->TimeToPixel(m_chart->TimeMin()) + 1;
        const int right = m_chart->TimeToPixel(m_chart->TimeMax()) - 1;
        QVERIFY2(columnHasTrace(image, left), qPrintable(QStringLiteral("pass %1: left edge").arg(pass)));
        if (m_chart->TimeMax() <= end)
            QVERIFY2(columnHasTrace(image, right), qPrintable(QStringLiteral("pass %1: right edge").arg(pass)));
        else
            QVERIFY(!columnHasTrace(image, m_chart->TimeToPixel(end) + 3));
    }
}

void ScopeChartViewTest::aLoneSpikeShowsInAWideView_data()
{
    QTest::addColumn<double>("ripple");
    QTest::newRow("steady") << 0.0;
    QTest::newRow("a ripple") << 0.1;
}

void ScopeChartViewTest::aLoneSpikeShowsInAWideView()
{
    QFETCH(double, ripple);
    lineChart();
    constexpr int kPoints = 180000;
    for (int i = 0; i < kPoints; ++i)
        m_chart->AddPoint(0, i * 0.02, 3 + (i % 2) * ripple);
    m_chart->FitTimeToData();
    const auto [baseline, unused] = topOfTrace(picture());
    QVERIFY(baseline > 0);
    // A spike that arrives late, in the middle of the hour: the coarser
    // copies start again.
    const double spike = 1234.57;
    m_chart->AddPoint(0, spike, 9);
    for (const auto &[from, to] : {std::pair{0.0, 3600.0}, {1100.0, spike + 0.5}, {spike - 0.5, 1500.0}}) {
        m_chart->SetTimeRange(from, to);
        const auto [top, column] = topOfTrace(picture());
        QVERIFY2(top < baseline - 50, qPrintable(QStringLiteral("%1..%2").arg(from).arg(to)));
        QVERIFY(std::abs(column - m_chart->TimeToPixel(spike)) <= 2);
    }
    // A bitmap taken after a pan, before any repaint: the new range.
    m_chart->SetTimeRange(spike - 100, spike + 100);
    picture();
    m_chart->SetTimeRange(spike + 10, spike + 200);
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("chart.bmp"));
    QVERIFY(m_chart->SaveBitmap(file));
    const QImage bitmap(file);
    QVERIFY(!bitmap.isNull());
    QVERIFY(columnHasTrace(bitmap, m_chart->TimeToPixel(spike + 10) + 1));
    QVERIFY(columnHasTrace(bitmap, m_chart->TimeToPixel(spike + 200) - 1));
    QVERIFY(topOfTrace(bitmap).first >= baseline - 2);  // the spike is left of the range
}

QTEST_MAIN(ScopeChartViewTest)
#include "scopechartview_qtest.moc"
