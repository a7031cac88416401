#include "MeasureUnit.h"

#include <cmath>

namespace {

constexpr double kBarToPsi = 14.5037738;
constexpr double kPsiToBar = 0.0689475729;

struct Step {
    TEnumMeasureUnit from;
    TEnumMeasureUnit to;
    double factor;
    double offset;  // result = value * factor + offset
};

// Fahrenheit to Celsius: (value - 32) * 5/9 = value * 5/9 - 32 * 5/9 would
// round differently, so that pair is handled on its own.
constexpr Step kSteps[] = {
    {muCelsius, muFahrenheit, 1.8, 32.0},
    {muBar, muPsi, kBarToPsi, 0.0},
    {muPsi, muBar, kPsiToBar, 0.0},
    {muMilliBar, muMilliPsi, kBarToPsi, 0.0},
    {muMilliPsi, muMilliBar, kPsiToBar, 0.0},
    {muMilliBarOnV, muMilliPsiOnV, kBarToPsi, 0.0},
    {muMilliPsiOnV, muMilliBarOnV, kPsiToBar, 0.0},
    {muBar, muMilliBar, 1000.0, 0.0},
    {muMilliBar, muBar, 0.001, 0.0},
};

// The decimal exponent of precision: 0.01 -> -2, 0.05 -> -1, 5 -> 0.
int decimalExponent(double precision)
{
    const double l = std::log10(precision);
    const double r = std::round(l);
    if (std::fabs(l - r) < 1e-9)
        return int(r);  // a power of ten, whatever the last bit of log10 says
    return int(std::trunc(l));
}

}  // namespace

double RoundToPrecision(double value, double precision)
{
    if (precision == 0.0 || !std::isfinite(precision) || !std::isfinite(value))
        return value;
    const int d = decimalExponent(std::fabs(precision));
    if (d < -20 || d > 20)
        return value;
    const double scale = std::pow(10.0, std::abs(d));  // exact for |d| <= 22
    const double scaled = d < 0 ? value * scale : value / scale;
    if (std::fabs(scaled) >= 4503599627370496.0)  // 2^52: already whole
        return value;
    const double q = std::nearbyint(scaled);  // ties to even
    // Dividing by the exact power keeps 1.24 as the nearest double to 1.24.
    return d < 0 ? q / scale : q * scale;
}

double ConvertMeasureUnit(TEnumMeasureUnit from, TEnumMeasureUnit to, double value, double precision)
{
    if (from == to || from == muNone || to == muNone)
        return value;
    double result = value;
    if (from == muFahrenheit && to == muCelsius) {
        result = (value - 32.0) * 0.55555555555555554;
    } else {
        for (const Step &s : kSteps) {
            if (s.from == from && s.to == to) {
                result = value * s.factor + s.offset;
                break;
            }
        }
    }
    return RoundToPrecision(result, precision);
}
