// The maps and breakpoint tables: K-difference map and its file copy, petrol
// filter map, release values, autocalibration petrol map, adaptivity map,
// emissions and delay maps, and the advance variator.
#include <algorithm>
#include <cmath>

#include "DataModuleOps.h"
#include "ImageBounds.h"

namespace {
using namespace image_bounds;

// Gives range-checked access to maps and breakpoint tables that the image holds as flat row-major
// arrays. A getter checks its index, reads the raw number and converts it to the physical unit,
// answering 0 for an index outside the table. Most setters run the opposite way: check the index,
// limit or refuse the value, convert it and hand it to WriteCell or WriteElement, whose result
// they return. The K-difference setters stop at the image, and the two file copies are plain
// member arrays. The variator's MAP axis also depends on sensor calibration words 2 and 3, so the
// same raw byte means another pressure once those change.
constexpr int kKDiffRows = 12;   // rows of the K-difference map (216)
constexpr int kFilterRows = 14;  // rows of the filter map and its breakpoints (113, 114)
constexpr int kAdaptRows = 12, kAdaptCols = 6;
constexpr int kDelayRows = 4;
constexpr int kVariatorPoints = 8, kVariatorRows = 5;

}  // namespace

// ---- K-difference map and its file copy (image only) -----------------------

int TDataModuleOps::GetKDiffCell(int row, int col) const
{
    // The stride is kCols even when the shape test admits fewer columns, so a cell keeps its place
    // whatever the K map's size.
    return InKMapShape(row, col, kKDiffRows) ? RawValue(216, row * kCols + col) : 0;
}

bool TDataModuleOps::SetKDiffCell(int row, int col, int value)
{
    // Cells are signed bytes, hence the limits: 200 is stored as 127. A cell outside the shape
    // ends the expression before anything is stored.
    return InKMapShape(row, col, kKDiffRows) && SetRawValue(216, row * kCols + col, std::clamp(value, -128, 127));
}

int TDataModuleOps::GetKDiffFileCell(int row, int col) const
{
    // The member array is subscripted directly, so the shape test has to come first.
    return InKMapShape(row, col, kKDiffRows) ? m_kDiffFileMap[size_t(row * kCols + col)] : 0;
}

bool TDataModuleOps::SetKDiffFileCell(int row, int col, int value)
{
    if (!InKMapShape(row, col, kKDiffRows))
        return false;
    // The limits are those of SetKDiffCell, which keeps the file copy and the map in one value
    // range.
    m_kDiffFileMap[size_t(row * kCols + col)] = std::clamp(value, -128, 127);
    return true;
}

// ---- filter map, its row breakpoints, release values ------------------------

double TDataModuleOps::GetFilterMapCell(int row, int col) const
{
    // The raw number counts fifths, so 37 reads as 7.4.
    return InKMapShape(row, col, kFilterRows) ? Scaled(RawValue(113, row * kCols + col), 5) : 0.0;
}

bool TDataModuleOps::SetFilterMapCell(int row, int col, double value)
{
    // NaN is refused here because std::clamp would let it through, and converting it to an integer
    // is undefined.
    if (!InKMapShape(row, col, kFilterRows) || std::isnan(value))
        return false;
    // value x 5 to the nearest whole number, halves to even; a product within
    // an artefact of a half counts as that half.
    const long double x = std::clamp((long double)value * 5.0L, 0.0L, 255.0L);
    // Where long double is wider than double, 0.1 x 5 comes out a trace above 0.5 and would round
    // up to 1. Rounding to six decimals first restores 0.5, which then goes to the even neighbour
    // 0.
    const long double snapped = std::round(x * 1.0e6L) / 1.0e6L;
    // nearbyint follows the current rounding mode, by default halves to even: 0.5 gives 2.5 and
    // stores 2, while 0.7 gives 3.5 and stores 4.
    return WriteCell(TWriteClass::K, 113, row, col, int32_t(std::nearbyint(snapped)));
}

double TDataModuleOps::GetFilterRowTime(int row) const
{
    // The table has one entry per row, so column 0 is passed only to satisfy the shape test. The
    // raw number counts thousandths: 1500 reads as 1.5.
    return InKMapShape(row, 0, kFilterRows) ? Scaled(RawValue(114, row), 1000) : 0.0;
}

bool TDataModuleOps::SetFilterRowTime(int row, double bar)
{
    if (!InKMapShape(row, 0, kFilterRows))
        return false;
    // The limits apply to the scaled number: 1.25 bar becomes 1250, and anything above 3 bar is
    // stored as 3000.
    return WriteElement(TWriteClass::K, 114, row, TruncClamped((long double)bar * 1000.0L, 0, 3000));
}

double TDataModuleOps::GetReleaseValue(int col) const
{
    // The values form a single row, so row 0 of a one-row shape leaves only the column to be
    // tested.
    return InKMapShape(0, col, 1) ? RawValue(115, col) : 0.0;
}

bool TDataModuleOps::SetReleaseValue(int col, double value)
{
    return InKMapShape(0, col, 1) && WriteElement(TWriteClass::K, 115, col, TruncClamped(value, 0, 255));
}

// ---- autocalibration petrol map ---------------------------------------------

double TDataModuleOps::GetPetrolMapCell(int row, int col) const
{
    return inside(row, col, kPetrolRows, kCols) ? TicksToMs(RawValue(204, row * kCols + col)) : 0.0;
}

namespace {
// Shared by the setters of the map and of its file copy, so both accept the same range.
constexpr double kPetrolMapMaxMs = 50.0;
}

bool TDataModuleOps::SetPetrolMapCell(int row, int col, double ms)
{
    if (!inside(row, col, kPetrolRows, kCols) || std::isnan(ms))
        return false;
    return WriteCell(TWriteClass::K, 204, row, col, MsToTicks(std::clamp(ms, 0.0, kPetrolMapMaxMs)));
}

bool TDataModuleOps::SetPetrolMapFileCell(int row, int col, double ms)
{
    if (!inside(row, col, kPetrolRows, kCols) || std::isnan(ms))
        return false;
    // The conversion can come back empty; the test below must precede the dereference and leaves
    // the cell unchanged.
    const auto ticks = MsToTicks(std::clamp(ms, 0.0, kPetrolMapMaxMs));
    if (!ticks)
        return false;
    // The file copy holds ticks, not milliseconds, in the same unit and layout as parameter 204.
    m_petrolFileMap[size_t(row * kCols + col)] = *ticks;
    return true;
}

int TDataModuleOps::GetPetrolAcqCount(int row, int col) const
{
    // 205 is laid out like 204, so one row and column pick a map cell and its count.
    return inside(row, col, kPetrolRows, kCols) ? RawValue(205, row * kCols + col) : 0;
}

double TDataModuleOps::GetPetrolMapRowRef(int row) const
{
    return inside(row, kPetrolRows) ? Scaled(RawValue(203, row), 1000) : 0.0;
}

// ---- adaptivity map -----------------------------------------------------------

int TDataModuleOps::GetAdaptMapCell(int row, int col) const
{
    // This map is 6 columns wide, so its stride is kAdaptCols and not kCols: row 2, column 3 is
    // element 15.
    return inside(row, col, kAdaptRows, kAdaptCols) ? RawValue(235, row * kAdaptCols + col) : 0;
}

bool TDataModuleOps::SetAdaptMapCell(int row, int col, int value)
{
    // The range is symmetric, unlike that of the K-difference map: -200 is stored as -127, never
    // as -128.
    return inside(row, col, kAdaptRows, kAdaptCols) &&
           WriteCell(TWriteClass::K, 235, row, col, std::clamp(value, -127, 127));
}

// ---- emissions and delay maps --------------------------------------------------

namespace {
constexpr int kRpmPoints = 12, kEmissionRows = 4;
// SetRifGiri refuses anything above this limit, while SetVariatorRpm lowers it to the limit.
constexpr int kMaxRpm = 10000;
}  // namespace

int TDataModuleOps::GetRifGiri(int i) const
{
    return inside(i, kRpmPoints) ? RawValue(12, i) : 0;
}

bool TDataModuleOps::SetRifGiri(int i, int rpm)
{
    // An rpm beyond the ECU's range is refused, not clamped.
    return inside(i, kRpmPoints) && rpm >= 0 && rpm <= kMaxRpm && WriteElement(TWriteClass::B, 12, i, rpm);
}

double TDataModuleOps::GetEmissionMapRowMap(int i) const
{
    return inside(i, kEmissionRows) ? Scaled(RawValue(111, i), 1000) : 0.0;
}

bool TDataModuleOps::SetEmissionMapRowMap(int i, double bar)
{
    if (!inside(i, kEmissionRows) || std::isnan(bar))
        return false;
    const long double b = std::clamp((long double)bar, 0.0L, 3.0L);
    // Half a thousandth is added so that the truncation rounds to the nearest: 1.2346 bar becomes
    // 1235.1 and stores 1235, where plain truncation would give 1234. The top value 3.0 becomes
    // 3000.5 and still stores 3000.
    return WriteElement(TWriteClass::A, 111, i, TruncRaw((b + 0.0005L) * 1000.0L));
}

double TDataModuleOps::GetDelayMapCell(int row, int col) const
{
    return inside(row, col, kDelayRows, kCols) ? RawValue(103, row * kCols + col) : 0.0;
}

bool TDataModuleOps::SetDelayMapCell(int row, int col, double value)
{
    return inside(row, col, kDelayRows, kCols) &&
           WriteCell(TWriteClass::A, 103, row, col, TruncClamped(value, 0, 1000));
}

double TDataModuleOps::GetEmissionMapRowTime(int i) const
{
    return inside(i, kEmissionRows) ? TicksToMs(RawValue(132, i)) : 0.0;
}

bool TDataModuleOps::SetEmissionMapRowTime(int i, double ms)
{
    if (!inside(i, kEmissionRows) || std::isnan(ms))
        return false;
    return WriteElement(TWriteClass::A, 132, i, MsToTicks(std::clamp(ms, 0.0, 30.0)));
}

int TDataModuleOps::GetRitardoEmulazioneRicca(int i) const
{
    return inside(i, kRpmPoints) ? RawValue(131, i) : 0;
}

bool TDataModuleOps::SetRitardoEmulazioneRicca(int i, int value)
{
    return inside(i, kRpmPoints) && WriteElement(TWriteClass::A, 131, i, std::clamp(value, 0, 2000));
}

double TDataModuleOps::GetDifMaxLevel(int i) const
{
    // The trailing 0 matches the one SetDifMaxLevel passes when it writes 177; keep the two alike.
    return inside(i, kRpmPoints) ? RawToVolts(RawValue(177, i, 0)) : 0.0;
}

bool TDataModuleOps::SetDifMaxLevel(int i, double volts)
{
    if (!inside(i, kRpmPoints) || std::isnan(volts))
        return false;
    return WriteElement(TWriteClass::A, 177, i, VoltsToRaw(std::clamp(volts, 0.0, 0.5)), 0);
}

// ---- advance variator ---------------------------------------------------------

int TDataModuleOps::GetVariatorAdvance(int i) const
{
    return inside(i, kVariatorPoints) ? RawValue(39, i) : 0;
}

bool TDataModuleOps::SetVariatorAdvance(int i, int value)
{
    return inside(i, kVariatorPoints) && WriteElement(TWriteClass::B, 39, i, std::clamp(value, 0, 31));
}

int TDataModuleOps::GetVariatorRpm(int i) const
{
    return inside(i, kVariatorPoints) ? RawValue(38, i) : 0;
}

bool TDataModuleOps::SetVariatorRpm(int i, int rpm)
{
    return inside(i, kVariatorPoints) && WriteElement(TWriteClass::B, 38, i, std::clamp(rpm, 0, kMaxRpm));
}

int TDataModuleOps::GetVariatorMapCell(int row, int col) const
{
    // The stride is the number of variator points, 8, so row 4, column 7 is element 39, the last
    // of 40.
    return inside(row, col, kVariatorRows, kVariatorPoints) ? RawValue(44, row * kVariatorPoints + col) : 0;
}

bool TDataModuleOps::SetVariatorMapCell(int row, int col, int value)
{
    return inside(row, col, kVariatorRows, kVariatorPoints) &&
           WriteCell(TWriteClass::B, 44, row, col, std::clamp(value, 0, 31));
}

// The external MAP sensor: offset (mbar) and slope (mbar/V) of the sensor
// calibration; bar = (offset x 0.1 + raw x 2 x slope / 1020) x 0.01.
double TDataModuleOps::GetVariatorMapRow(int i) const
{
    if (!inside(i, kVariatorRows))
        return 0.0;
    const long double offset = GetSensorCalibration(2), slope = GetSensorCalibration(3);
    // With offset 100 and slope 500, raw 102 gives 10 + 100 = 110, which is 1.1 bar.
    return double((offset * 0.1L + RawValue(45, i) * 2.0L * slope / 1020.0L) * 0.01L);
}

bool TDataModuleOps::SetVariatorMapRow(int i, double bar)
{
    const int slope = GetSensorCalibration(3);
    // The slope is the divisor below, so a calibration word of 0 leaves no raw value to compute
    // and the write is refused.
    if (!inside(i, kVariatorRows) || slope == 0 || std::isnan(bar))
        return false;
    const long double offset = GetSensorCalibration(2);
    // The getter's formula solved for raw, multiplied through by 1020. With offset 100 and slope
    // 500, 1.1 bar gives (112200 - 10200) / 1000 = 102. A change to either formula needs the
    // matching change in the other.
    const long double raw = ((long double)bar * 102000.0L - offset * 102.0L) / (2.0L * slope);
    // The byte limit caps the pressure that can be stored: with offset 100 and slope 500, raw 255
    // stands for 2.6 bar.
    return WriteElement(TWriteClass::B, 45, i, TruncClamped(raw, 0, 255));
}
