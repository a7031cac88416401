/*
 * Supplies the 15-point pressure-correction curve of a reducer, either calculated from a nominal
 * and a low pressure or looked up in a constant table. A caller finds the edition's group, turns
 * the pressure into an integer key and asks for the preset; a null answer leaves the computed
 * curve in force. Point 11 holds the nominal pressure in both kinds of curve, and the split-fuel
 * axis is built around that pressure. Nothing here keeps state between calls, and preset pointers
 * lead into the table itself, so nobody frees them.
 */
#include "ReducerCurves.h"

#include <cmath>
#include <iterator>

namespace reducer {

namespace {

// Any matches whichever fuel is in use; the other two restrict a row to that fuel.
enum class TFuel { Any, Lpg, Cng };

// One row of the preset table, found by group, fuel and key together. In each row bar[11] equals
// key / 100, which callers rely on when they read the nominal pressure back from point 11. The
// zero correction need not stand there: the 105 rows have it at point 10, 1.00 bar.
struct TPreset {
    int group;
    TFuel fuel;
    int key;  // the nominal pressure in hundredths of a bar
    TCurve curve;
};

// The edition groups' presets; group 1's three are also the reducer types
// STD, MP and HP.
const TPreset kPresets[] = {
    {1, TFuel::Any, 90, {{0.5, 0.54, 0.57, 0.61, 0.65, 0.68, 0.72, 0.75, 0.79, 0.83, 0.86, 0.9, 0.95, 0.99, 1.04}, {31.8, 28.5, 25.3, 22.2, 19.1, 16.2, 13.3, 10.5, 7.82, 5.15, 2.55, 0, -3.22, -6.37, -9.44}}},
    {1, TFuel::Any, 127, {{0.66, 0.72, 0.77, 0.83, 0.88, 0.94, 0.99, 1.05, 1.1, 1.16, 1.21, 1.27, 1.34, 1.41, 1.48}, {34.9, 31.2, 27.6, 24.2, 20.8, 17.6, 14.5, 11.4, 8.47, 5.58, 2.75, 0, -3.34, -6.59, -9.77}}},
    {1, TFuel::Any, 180, {{1.06, 1.13, 1.19, 1.26, 1.33, 1.4, 1.46, 1.53, 1.6, 1.67, 1.73, 1.8, 1.9, 2, 2.1}, {29.1, 26.1, 23.2, 20.3, 17.6, 14.9, 12.3, 9.72, 7.21, 4.76, 2.35, 0, -3.42, -6.76, -10}}},
    {2, TFuel::Any, 110, {{0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1, 1.05, 1.1, 1.15, 1.2, 1.25}, {36.6, 32.7, 28.9, 25.3, 21.8, 18.4, 15.1, 11.9, 8.83, 5.82, 2.87, 0, -2.81, -5.54, -8.25}}},
    {2, TFuel::Any, 140, {{0.5, 0.6, 0.7, 0.8, 0.9, 1, 1.1, 1.2, 1.25, 1.3, 1.35, 1.4, 1.45, 1.5, 1.6}, {50.3, 43.17, 36.61, 30.51, 24.78, 19.36, 14.2, 9.27, 6.89, 4.55, 2.25, 0, -2.21, -4.39, -8.63}}},
    {3, TFuel::Any, 105, {{0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1, 1.05, 1.1, 1.15, 1.2}, {36.6, 32.3, 28.2, 24.2, 20.4, 16.8, 13.2, 9.75, 6.41, 3.18, 0, -3.08, -6.09, -9.05, -11.9}}},
    {3, TFuel::Any, 150, {{0.8, 0.9, 1, 1.1, 1.15, 1.2, 1.25, 1.3, 1.35, 1.4, 1.45, 1.5, 1.6, 1.7, 1.8}, {33.7, 28.2, 22.9, 18, 15.5, 13.1, 10.9, 8.6, 6.4, 4.2, 2.1, 0, -4, -8, -11.9}}},
    {4, TFuel::Any, 105, {{0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1, 1.05, 1.1, 1.15, 1.2}, {36.6, 32.3, 28.2, 24.2, 20.4, 16.8, 13.2, 9.75, 6.41, 3.18, 0, -3.08, -6.09, -9.05, -11.9}}},
    {4, TFuel::Any, 120, {{0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1, 1.05, 1.1, 1.15, 1.2, 1.3, 1.4, 1.5}, {33, 29.5, 26.2, 22.9, 19.8, 16.8, 13.8, 10.9, 8.08, 5.29, 2.6, 0, -5.08, -10, -14.9}}},
    {4, TFuel::Any, 160, {{0.9, 0.96, 1.02, 1.08, 1.14, 1.2, 1.26, 1.32, 1.38, 1.44, 1.5, 1.6, 1.7, 1.8, 1.9}, {28.2, 25, 21.9, 18.9, 16, 13.2, 10.4, 7.7, 5.09, 2.5, 0, -5, -9, -12.5, -15}}},
    {5, TFuel::Any, 105, {{0.5, 0.55, 0.6, 0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1, 1.05, 1.1, 1.15, 1.25}, {36.6, 32.3, 28.2, 24.2, 20.4, 16.8, 13.2, 9.75, 6.41, 3.18, 0, -3.08, -6.09, -9.05, -14.5}}},
    {5, TFuel::Any, 140, {{0.6, 0.7, 0.8, 0.9, 1, 1.1, 1.15, 1.2, 1.25, 1.3, 1.35, 1.4, 1.5, 1.6, 1.7}, {43.7, 36.6, 30.5, 24.8, 19.4, 14.2, 11.7, 9.26, 6.88, 4.54, 2.25, 0, -4.38, -8.63, -12.75}}},
    {6, TFuel::Any, 95, {{0.5, 0.55, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79, 0.83, 0.87, 0.91, 0.95, 1, 1.05, 1.1}, {34.3, 29.9, 26.5, 23.2, 20, 16.9, 13.9, 11, 8.16, 5.37, 2.66, 0, -3.25, -6.41, -9.5}}},
    {6, TFuel::Any, 120, {{0.76, 0.8, 0.84, 0.88, 0.92, 0.96, 1, 1.04, 1.08, 1.12, 1.16, 1.2, 1.25, 1.3, 1.35}, {34.3, 29.9, 26.5, 23.2, 20, 16.9, 13.9, 11, 8.16, 5.37, 2.66, 0, -3.25, -6.41, -9.5}}},
    {7, TFuel::Lpg, 100, {{0.5, 0.55, 0.59, 0.64, 0.68, 0.73, 0.77, 0.82, 0.86, 0.91, 0.95, 1, 1.07, 1.13, 1.2}, {36.61, 32.68, 28.91, 25.28, 21.78, 18.4, 15.12, 11.93, 8.83, 5.82, 2.87, 0, -4.1, -8.07, -11.93}}},
    {7, TFuel::Lpg, 120, {{0.65, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 1, 1.05, 1.1, 1.15, 1.2, 1.3, 1.4, 1.5}, {33, 29.53, 26.18, 22.94, 19.8, 16.75, 13.78, 10.89, 8.07, 5.32, 2.63, 0, -5.1, -10.02, -14.75}}},
    {7, TFuel::Lpg, 160, {{0.9, 0.96, 1.03, 1.09, 1.15, 1.22, 1.28, 1.35, 1.41, 1.47, 1.54, 1.6, 1.7, 1.8, 1.9}, {31.25, 27.99, 24.84, 21.78, 18.82, 15.93, 13.12, 10.37, 7.69, 5.07, 2.51, 0, -3.85, -7.58, -11.22}}},
    {7, TFuel::Cng, 160, {{0.9, 0.96, 1.03, 1.09, 1.15, 1.22, 1.28, 1.35, 1.41, 1.47, 1.54, 1.6, 1.7, 1.8, 1.9}, {31.25, 27.99, 24.84, 21.78, 18.82, 15.93, 13.12, 10.37, 7.69, 5.07, 2.51, 0, -3.85, -7.58, -11.22}}},
    {7, TFuel::Cng, 200, {{1.3, 1.36, 1.43, 1.49, 1.55, 1.62, 1.68, 1.75, 1.81, 1.87, 1.94, 2, 2.1, 2.2, 2.3}, {24.22, 21.78, 19.4, 17.08, 14.8, 12.56, 10.37, 8.23, 6.12, 4.04, 2, 0, -3.09, -6.1, -9.05}}},
};

}  // namespace

// Corrections are positive below the nominal pressure, zero at it and negative above. The nominal
// must be positive, since it divides, and the low pressure not negative, since it goes under the
// square root. For 1.00 and 0.50 bar, point 0 gets (1 - sqrt(0.5)) x 125 = 36.61 percent.
TCurve ComputedCurve(double nominal, double low)
{
    const double P = nominal, L = low;
    // The top end: 1.80 bar gives 0.85 x 1.17647 + 1.1 = 2.10. It lies above the nominal for
    // pressures over 0.1 bar, which keeps the points ascending.
    const double H = (P - 0.95) * 1.176470588235294 + 1.1;
    TCurve c;
    c.bar[0] = L;
    // Eleven equal steps lead from the low end to the nominal; from 0.50 to 1.00 bar each is about
    // 0.045.
    for (int i = 1; i <= 10; ++i)
        c.bar[size_t(i)] = L + (P - L) * i / 11.0;
    // Assigned directly, so that point 11 is exactly the nominal and its correction exactly zero.
    c.bar[kNominalPoint] = P;
    // Points 12 and 13 stand at one and two thirds of the way to the top end.
    for (int i = 12; i <= 13; ++i)
        c.bar[size_t(i)] = P + (H - P) * (i - 11) / 3.0;
    c.bar[14] = H;
    for (size_t i = 0; i < c.bar.size(); ++i)
        c.percent[i] = (1.0 - std::sqrt(c.bar[i] / P)) * 125.0;
    return c;
}

// The result stays below the nominal for positive pressures: 1.80 bar gives 0.8 x 0.8 + 0.5 =
// 1.14.
double LowPressureFor(double nominal)
{
    // A factor just below 0.8, as the ECU's tools have always used.
    return (nominal - 1.0) * 0.7999999999999998 + 0.5;
}

// An integer key lets Preset compare for equality, which would be unreliable on doubles; 1.274 bar
// also becomes 127.
int PresetKey(double bar) { return int(std::lround(bar * 100.0)); }

// The tests run in this order and the first match wins, so an edition that answers to several gets
// the earliest group. The order of masks inside a list matters too, because the caller joins their
// codes in that order.
int EditionGroup(const std::function<bool(std::initializer_list<uint32_t>)> &joined, bool editionCode4)
{
    if (joined({0x20, 0x10000, 0x20000, 0x8000}))
        return 1;
    if (joined({0x200, 0x800}))
        return 2;
    if (joined({0x80}))
        return 3;
    if (joined({0x4000}))
        return 4;
    if (joined({0x1000}))
        return 5;
    if (joined({0x4}))
        return 6;
    // Reached only when none of the mask tests matched.
    if (editionCode4)
        return 7;
    return 0;
}

// The key must match exactly; there is no nearest pressure. Group 7 with CNG and key 100 yields
// null, as that row is for LPG only.
const TCurve *Preset(int group, bool cng, int key)
{
    for (const TPreset &p : kPresets) {
        if (p.group != group || p.key != key)
            continue;
        // For a row tied to a fuel, the two sides agree when both mean CNG or both mean LPG.
        if (p.fuel == TFuel::Any || (p.fuel == TFuel::Cng) == cng)
            return &p.curve;
    }
    return nullptr;
}

const TCurve *ReducerTypeCurve(int index)
{
    constexpr int keys[] = {90, 127, 180};
    if (index < 0 || index >= int(std::size(keys)))
        return nullptr;
    // The fuel argument makes no difference here, as group 1's rows are all for any fuel.
    return Preset(1, false, keys[index]);
}

int ReducerTypeIndex(double nominal)
{
    // The small subtraction keeps a value a hair above a hundredth from being pushed to the next
    // one: 90.00000001 stays 90. Unlike PresetKey this rounds up, so 1.261 bar counts as 127 here
    // but as 126 there.
    const int p = int(std::ceil(nominal * 100.0 - 1e-6));
    return (p == 90 || p == 105) ? 0 : p == 127 ? 1 : p == 180 ? 2 : -1;
}

// These texts are fixed and not derived from kPresets, so a change to the table does not reach
// them. The injector type matters only for group 5 with CNG.
QString GroupHintTitle(int group, bool cng, int injectorType)
{
    switch (group) {
    case 1: return cng ? QStringLiteral("[1,80]") : QStringLiteral("[0,90 | 1,27]");
    case 2: return QStringLiteral("[1,10 | 1,40]");
    case 3: return QStringLiteral("[1,00 | 1,50]");
    case 4: return QStringLiteral("[1,00 | 1,20 | 1,60]");
    case 5:
        if (cng)
            return injectorType == 33 ? QStringLiteral("[7,25]") : QStringLiteral("[2,00]");
        return QStringLiteral("[1,00 | 1,40]");
    case 6: return cng ? QStringLiteral("[1,80 | 2,00]") : QStringLiteral("[0,95 | 1,20 | 1,50]");
    case 7: return cng ? QStringLiteral("[1,60 | 2,00]") : QStringLiteral("[1,00 | 1,20 | 1,60]");
    default: return QString();
    }
}

std::array<double, kSplitFuelPoints> SplitFuelAxis(double nominal, double step)
{
    const double M = nominal + 0.5 + 0.005;
    std::array<double, kSplitFuelPoints> axis{};
    // Point 4 takes M without the further 0.005, so its gaps to points 3 and 5 are 0.095 and 0.105
    // at a step of 0.1.
    for (int j = 0; j < kSplitFuelPoints; ++j)
        axis[size_t(j)] = j == 4 ? M : M + (j - 4) * step + 0.005;
    return axis;
}

}  // namespace reducer
