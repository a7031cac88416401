// The reducer's pressure-correction curve: 15 points of pressure (bar) and
// correction (percent), point 11 being the nominal pressure. Either the
// computed curve of a nominal and a low pressure, or a preset of the
// edition's group for the nominal pressure. Plain functions, no window.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>

namespace reducer {

inline constexpr int kPoints = 15;
inline constexpr int kNominalPoint = 11;
inline constexpr int kSplitFuelPoints = 10;

struct TCurve {
    std::array<double, kPoints> bar{};
    std::array<double, kPoints> percent{};
};

// The computed curve: p[0] = L, evenly up to p[11] = P, then on to
// H = (P - 0.95) x 1.176470588235294 + 1.1 at point 14; c[i] = (1 - sqrt(p[i] / P)) x 125.
TCurve ComputedCurve(double nominal, double low);

// The low end that goes with a nominal pressure, before the data module's
// adjustment of high values.
double LowPressureFor(double nominal);

// The preset key of a pressure: hundredths, rounded (1.27 bar is 127 even
// when it arrives as 1.2699999).
int PresetKey(double bar);

// The edition groups of the presets (0: none, the computed curve).
// `joined` answers the edition test of feature masks joined in that order.
int EditionGroup(const std::function<bool(std::initializer_list<uint32_t>)> &joined, bool editionCode4);

// The preset of a group for a key (null: none, the computed curve).
const TCurve *Preset(int group, bool cng, int key);

// The reducer types STD, MP and HP (index 0..2) as preset curves; null for
// any other index.
const TCurve *ReducerTypeCurve(int index);

// The reducer type whose curve has this nominal pressure (point 11): STD
// 0 for 0.90 and 1.05, MP 1 for 1.27, HP 2 for 1.80; -1 for any other. The
// hundredths are rounded up, a conversion's last bit not counting.
int ReducerTypeIndex(double nominal);

// The balloon title of a group's pressures ("[0,90 | 1,27]"); empty for no group.
QString GroupHintTitle(int group, bool cng, int injectorType);

// The split-fuel axis around point 11 of the curve: M = p11 + 0.505 at point
// 4, the other points M + (j - 4) x step + 0.005.
std::array<double, kSplitFuelPoints> SplitFuelAxis(double nominal, double step);

}  // namespace reducer
