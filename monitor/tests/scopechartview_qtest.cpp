// The chart view: its line and bar series keep their points apart, and
// what it draws: the traces reach both edges of any time range, zoomed or
// panned, a lone spike in a long recording shows wherever it is, also
// in a bitmap taken before any repaint, and a steep change between two
// samples is one unbroken vertical line; a page printed at a printer's
// resolution fills its area, laid out at the screen's resolution.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "Grab.h"
#include "ScopeChartView.h"

namespace {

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

// The rows of column x that show the trace, first and last (-1, -1: none).
std::pair<int, int> traceRows(const QImage &image, int x)
{
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) == kTrace) {
            if (first < 0)
                first = y;
            last = y;
        }
    return {first, last};
}

}  // namespace

class ScopeChartViewTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void seriesOfBothKindsKeepTheirPoints();
    void tracesReachBothEdgesZoomedAndPanned_data();
    void tracesReachBothEdgesZoomedAndPanned();
    void aLoneSpikeShowsInAWideView_data();
    void aLoneSpikeShowsInAWideView();
    void aSteepChangeIsAnUnbrokenLine_data();
    void aSteepChangeIsAnUnbrokenLine();
    void aPageFillsItsAreaAtTheScreensResolution();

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

void ScopeChartViewTest::seriesOfBothKindsKeepTheirPoints()
{
    // A bar series first: the line series are the view's 1 and 2, and rows
    // to all three go to both stores, point by point.
    const int bars = m_chart->AddBarSeries(QStringLiteral("bars"), kTrace);
    lineChart(2);
    QCOMPARE(bars, 0);
    const std::vector<double> times = {1, 2, 3};
    const std::vector<double> rows = {5, 6, 7, 0.5, 2.5, 1.5, -1, -2, -3};
    m_chart->AddRows(times.data(), rows.data(), 3, 3);
    m_chart->AddPoint(2, 0.5, 4);  // late, into line series 2 alone
    const std::vector<std::vector<std::pair<double, double>>> expected = {
        {{1, 5}, {2, 6}, {3, 7}}, {{1, 0.5}, {2, 2.5}, {3, 1.5}}, {{0.5, 4}, {1, -1}, {2, -2}, {3, -3}}};
    const std::vector<std::pair<double, double>> extremes = {{5, 7}, {0.5, 2.5}, {-3, 4}};
    for (int s = 0; s < 3; ++s) {
        QCOMPARE(m_chart->PointCount(s), int(expected[size_t(s)].size()));
        for (size_t i = 0; i < expected[size_t(s)].size(); ++i) {
            QCOMPARE(m_chart->PointX(s, int(i)), expected[size_t(s)][i].first);
            QCOMPARE(m_chart->PointY(s, int(i)), expected[size_t(s)][i].second);
        }
        double low = 0, high = 0;
        QVERIFY(m_chart->Extremes(s, low, high));
        QCOMPARE(low, extremes[size_t(s)].first);
        QCOMPARE(high, extremes[size_t(s)].second);
        QCOMPARE(m_chart->InLegend(s), s != bars);
    }
    // The time axis over the line series' points, the value axis over
    // their extremes.
    m_chart->FitTimeToData();
    QCOMPARE(m_chart->TimeMin(), 0.5);
    QCOMPARE(m_chart->TimeMax(), 3.0);
    m_chart->SetValueAutomatic(true);
    QCOMPARE(m_chart->ValueMin(), -3.0);
    QCOMPARE(m_chart->ValueMax(), 4.0);

    m_chart->Clear(bars);
    m_chart->Clear(1);
    double low = 0, high = 0;
    QVERIFY(!m_chart->Extremes(bars, low, high));
    QVERIFY(!m_chart->Extremes(1, low, high));
    QCOMPARE(m_chart->PointCount(bars), 0);
    QCOMPARE(m_chart->PointCount(1), 0);
    QCOMPARE(m_chart->PointCount(2), 4);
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

void ScopeChartViewTest::aSteepChangeIsAnUnbrokenLine_data()
{
    QTest::addColumn<double>("pixels");  // between two samples
    QTest::addColumn<bool>("rising");
    for (const double pixels : {0.4, 1.0, 2.0, 6.0})
        for (const bool rising : {true, false})
            QTest::addRow("%g pixels apart, %s", pixels, rising ? "rising" : "falling") << pixels << rising;
}

// A change from 1 to 9 (or back) between two samples shows as one line from
// the one level to the other, every row between them drawn, wherever the two
// samples fall: in one column of pixels, in columns side by side, or farther.
void ScopeChartViewTest::aSteepChangeIsAnUnbrokenLine()
{
    QFETCH(double, pixels);
    QFETCH(bool, rising);
    lineChart();
    m_chart->SetTimeRange(0, 100);
    const double step = pixels * 100.0 / (m_chart->TimeToPixel(100) - m_chart->TimeToPixel(0));
    const double before = rising ? 1 : 9, after = rising ? 9 : 1;
    // Samples from 30 to 70, the change after the one at 50.
    const int half = int(20 / step);
    for (int i = -half; i <= half; ++i)
        m_chart->AddPoint(0, 50 + i * step, i <= 0 ? before : after);
    const QImage image = picture();
    const auto [beforeTop, beforeBottom] = traceRows(image, m_chart->TimeToPixel(40));
    const auto [afterTop, afterBottom] = traceRows(image, m_chart->TimeToPixel(60));
    QVERIFY(beforeTop >= 0 && afterTop >= 0);
    const int top = std::min(beforeTop, afterTop), bottom = std::max(beforeBottom, afterBottom);
    QVERIFY2(bottom - top > 100, qPrintable(QStringLiteral("levels %1 and %2").arg(top).arg(bottom)));
    // Between the two samples' columns (and a column either side).
    const int from = m_chart->TimeToPixel(50) - 1, to = m_chart->TimeToPixel(50 + step) + 2;
    QList<int> missing;
    for (int y = top; y <= bottom; ++y) {
        bool drawn = false;
        for (int x = from; x <= to && !drawn; ++x)
            drawn = image.pixelColor(x, y) == kTrace;
        if (!drawn)
            missing << y;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("rows %1..%2, columns %3..%4: %5 rows empty, %6 to %7")
                                               .arg(top)
                                               .arg(bottom)
                                               .arg(from)
                                               .arg(to)
                                               .arg(missing.size())
                                               .arg(missing.value(0))
                                               .arg(missing.value(missing.size() - 1))));
    qevtest::saveGrab(m_chart->Widget(), QStringLiteral("scope_steep_change.png"));
}

// ---------------------------------------------------------------- printing

// A page drawn at a printer's resolution (here 300 dpi) is laid out at the
// screen's: in an area of the screen's proportions it is the screen's chart,
// only larger (shrunk back to the chart's size it is the page drawn at the
// screen's resolution, area for area: the legend's names, both axes' labels
// and the traces where they are there). In an area of other proportions (a
// landscape page inside its margins) the chart fills the area, nothing
// outside it, and its legend is the screen's legend as large: its names as
// readable as there.
void ScopeChartViewTest::aPageFillsItsAreaAtTheScreensResolution()
{
    for (int s = 0; s < 3; ++s)
        m_chart->AddLineSeries(QStringLiteral("Pressione gas banco %1 (bar)").arg(s + 1), kTrace, s == 2);
    for (int i = 0; i < 2000; ++i)
        for (int s = 0; s < 3; ++s)
            m_chart->AddPoint(s, i * 0.02, 200 * s + 100 * std::sin(i * 0.01 * (s + 1)));
    m_chart->SetTimeRange(0, 40);
    m_chart->SetValueRange(-120, 520);
    const QSize size = m_chart->Widget()->size();
    const QColor outside(200, 0, 200);
    const auto page = [&](const QSize &pixels, int dpi, const QRect &area) {
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(outside);
        if (dpi > 0) {
            image.setDotsPerMeterX(qRound(dpi / 0.0254));
            image.setDotsPerMeterY(qRound(dpi / 0.0254));
        }
        QPainter painter(&image);
        m_chart->DrawPage(painter, area);
        return image;
    };
    // The chart fills `area` of `printed`: painted just inside its corners
    // and the middles of its edges, the page's colour just outside.
    const auto fills = [&](const QImage &printed, const QRect &area) {
        const QPoint c = area.center();
        for (const QPoint p : {area.topLeft(), area.bottomRight(), area.topRight(), area.bottomLeft(),
                               QPoint(c.x(), area.top()), QPoint(c.x(), area.bottom()), QPoint(area.left(), c.y()),
                               QPoint(area.right(), c.y())}) {
            const QPoint in(p.x() == area.left() ? p.x() + 1 : p.x() == area.right() ? p.x() - 1 : p.x(),
                            p.y() == area.top() ? p.y() + 1 : p.y() == area.bottom() ? p.y() - 1 : p.y());
            const QPoint out(p.x() == area.left() ? p.x() - 1 : p.x() == area.right() ? p.x() + 1 : p.x(),
                             p.y() == area.top() ? p.y() - 1 : p.y() == area.bottom() ? p.y() + 1 : p.y());
            if (printed.pixelColor(in) == outside || printed.pixelColor(out) != outside)
                return QStringLiteral("at %1,%2").arg(p.x()).arg(p.y());
        }
        return QString();
    };
    // Blocks of 16 x 12 pixels of `part` whose mean grey level differs.
    const auto differ = [](const QImage &a, const QImage &b, const QRect &part) {
        const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
        const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
        constexpr int kW = 16, kH = 12;
        QStringList blocks;
        for (int by = part.top(); by + kH <= part.bottom() + 1; by += kH)
            for (int bx = part.left(); bx + kW <= part.right() + 1; bx += kW) {
                int sa = 0, sb = 0;
                for (int y = by; y < by + kH; ++y)
                    for (int x = bx; x < bx + kW; ++x) {
                        sa += ga.constScanLine(y)[x];
                        sb += gb.constScanLine(y)[x];
                    }
                if (std::abs(sa - sb) / (kW * kH) > 24)
                    blocks << QStringLiteral("%1,%2: %3").arg(bx).arg(by).arg(std::abs(sa - sb) / (kW * kH));
            }
        return blocks.join(QLatin1String("; "));
    };
    const QImage screen = page(size, 0, QRect(QPoint(), size));  // 96 dpi, as the screen
    qevtest::saveGrab(screen, QStringLiteral("chartpage_screen.png"));
    constexpr double kToPage = 300.0 / 96.0;

    // The screen's proportions: the screen's chart 300/96 times as large.
    const QRect sameShape(100, 60, qRound(size.width() * kToPage), qRound(size.height() * kToPage));
    const QImage printed = page(sameShape.size() + QSize(200, 120), 300, sameShape);
    QCOMPARE(fills(printed, sameShape), QString());
    const QImage shrunk = printed.copy(sameShape).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    qevtest::saveGrab(shrunk, QStringLiteral("chartpage_printed.png"));
    QCOMPARE(differ(screen, shrunk, QRect(QPoint(), size)), QString());

    // A landscape page's proportions, not the screen's: the chart fills the
    // area, and its legend (the grey box at the right) is the screen's,
    // 300/96 times as large: as wide for names as long, its names' letters
    // as tall.
    const QRect pageShape(100, 60, 1750, 1150);
    QVERIFY(std::abs(double(pageShape.width()) / pageShape.height() - double(size.width()) / size.height()) > 0.2);
    const QImage landscape = page(pageShape.size() + QSize(200, 120), 300, pageShape);
    qevtest::saveGrab(landscape, QStringLiteral("chartpage_landscape.png"));
    QCOMPARE(fills(landscape, pageShape), QString());
    // The legend's left edge: the first column of the right half that is
    // grey over half of the chart's height.
    const auto legendLeft = [](const QImage &image, const QRect &chart) {
        for (int x = chart.center().x(); x <= chart.right(); ++x) {
            int grey = 0;
            for (int y = chart.top(); y <= chart.bottom(); ++y)
                grey += image.pixelColor(x, y) == QColor(Qt::gray) ? 1 : 0;
            if (grey > chart.height() / 2)
                return x;
        }
        return -1;
    };
    // The height of the legend's first line: the first rows with dark
    // pixels in the legend, one after the other.
    const auto firstLineHeight = [](const QImage &image, const QRect &legend) {
        int first = -1;
        for (int y = legend.top() + 1; y < legend.bottom(); ++y) {
            bool dark = false;
            for (int x = legend.left() + 2; x < legend.right() && !dark; ++x)
                dark = qGray(image.pixel(x, y)) < 128;
            if (dark && first < 0)
                first = y;
            if (!dark && first >= 0)
                return y - first;
        }
        return -1;
    };
    const QRect onScreen(QPoint(), size);
    const int screenLeft = legendLeft(screen, onScreen), pageLeft = legendLeft(landscape, pageShape);
    QVERIFY(screenLeft > 0 && pageLeft > 0);
    const double widthRatio = double(pageShape.right() - pageLeft) / (onScreen.right() - screenLeft);
    QVERIFY2(std::abs(widthRatio / kToPage - 1) < 0.03, qPrintable(QString::number(widthRatio)));
    const int screenLine = firstLineHeight(screen, QRect(QPoint(screenLeft, 0), onScreen.bottomRight()));
    const int pageLine = firstLineHeight(landscape, QRect(QPoint(pageLeft, pageShape.top()), pageShape.bottomRight()));
    QVERIFY(screenLine >= 8);
    QVERIFY2(std::abs(pageLine / (screenLine * kToPage) - 1) < 0.15,
             qPrintable(QStringLiteral("%1 / %2").arg(pageLine).arg(screenLine)));

    // A printout for a look by eye.
    if (!qevtest::grabFolder().isEmpty()) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(qevtest::grabFolder()).filePath(QStringLiteral("chartpage.pdf")));
        QVERIFY(m_chart->Print(printer, 1));
    }
}

QTEST_MAIN(ScopeChartViewTest)
#include "scopechartview_qtest.moc"
