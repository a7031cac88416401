/*
 * Turns live readings into drawing values: needle points, bar widths and colours, a marker
 * position, column heights and label numbers. The functions share no state and may be called in
 * any order, except that the lambda bar's width needs a scale chosen first. Pixel offsets and
 * label numbers are cut toward zero, not rounded.
 */
#include "VisualizzaRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "MeasureUnit.h"

namespace visualizza {

namespace {
constexpr double kStartAngle = 0.41887902047863906;  // 24 degrees
}

double NeedleAngle(int rpm)
{
    rpm = std::clamp(rpm, 0, kDialRpmMax);
    // Halfway, 3500 rpm, gives pi: the needle points straight up.
    return kStartAngle + rpm * (2 * std::numbers::pi - 2 * kStartAngle) / kDialRpmMax;
}

TNeedle NeedlePoints(int rpm)
{
    const double a = NeedleAngle(rpm);
    auto point = [](double r, double angle) {
        return QPoint(157 - int(r * std::sin(angle)), 159 + int(r * std::cos(angle)));
    };
    TNeedle n;
    n.triangle = {point(5, a + 20), point(91, a), point(5, a - 20)};
    n.hub = QRect(QPoint(151, 153), QPoint(163, 165));
    return n;
}

TLambdaScale LambdaScale(int parameter4)
{
    switch (parameter4) {
    case 1:
    case 4:
        return {0.0, 5.0};
    case 2:
        return {5.0, 0.0};
    case 3:
        return {0.8, 1.6};
    default:
        return {0.0, 1.0};
    }
}

int LambdaBarWidth(double lambda, const TLambdaScale &scale, int fullWidth)
{
    const double span = scale.max - scale.min;
    if (span == 0.0 || !std::isfinite(lambda))
        return 0;
    // A reversed scale has a negative span that cancels the sign: 2 V on 5..0 with 100 pixels
    // gives -3 * 100 / -5 = 60.
    const double w = std::trunc((lambda - scale.min) * fullWidth / span);
    // Clamped while still a double, since converting a value beyond int's range is undefined.
    return int(std::clamp(w, 0.0, double(fullWidth)));
}

uint32_t LambdaBarColour(bool kindsPresent, bool probePresent, int probeType, bool statusBit, double lambda,
                         double threshold, bool inverted)
{
    if (!statusBit || (kindsPresent && !probePresent))
        return kLambdaGrey;
    return livetick::LambdaGood(kindsPresent, probeType, lambda, threshold, inverted) ? kLambdaGreen : kLambdaRed;
}

int NozzlePercent(uint64_t cellSum, int rows, int cols)
{
    if (rows <= 0 || cols <= 0)
        return 3;
    const uint64_t avg = cellSum / (uint64_t(rows) * uint64_t(cols));
    // Signed, because an average below 30 goes negative before the floor of 3 applies; an average
    // of 128 gives 9800 / 255 = 38.
    const int64_t p = (int64_t(avg) * 100 - 3000) / 255;
    return int(std::max<int64_t>(p, 3));
}

int NozzleMarkerLeft(int percent, int barLeft, int barWidth, int markerWidth)
{
    return percent * (barWidth - markerWidth) / 100 + barLeft;
}

int ThermometerHeight(double celsius, int fullHeight)
{
    // Negated so that NaN also gives 0.
    if (!(celsius >= 0))
        return 0;
    if (celsius > 100)
        return fullHeight;
    return int(std::trunc(celsius * fullHeight * 0.01));
}

int ThermometerLabelValue(double celsius, bool fahrenheit)
{
    const double t = std::min(celsius, 110.0);
    if (!fahrenheit)
        return int(std::trunc(t));
    return int(std::trunc(ConvertMeasureUnit(muCelsius, muFahrenheit, t, 0.1)));
}

}  // namespace visualizza
