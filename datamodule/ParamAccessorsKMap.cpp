// The K coefficient map: its counts, cells and breakpoints, the carburation
// zones and corrections.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ParamAccessors.h"
#include "WriteRow.h"

namespace {

// Reads and writes the K-map parameters within bounds taken from the row and column counts, which
// SetKMapSize holds in memory. Readers turn raw values into signed numbers or milliseconds and
// answer zero for an index outside the bounds, while writers refuse such an index. A cell also
// maps to a load and zone, and AddCarbCorrection uses that mapping to shift the matching cells
// together with the stored correction. Set the counts before touching cells or breakpoints, since
// a changed count changes which indexes are accepted.
constexpr int kImageCols = 12;    // columns of an image row of the K map
constexpr int kMaxCount = 12;     // rows and columns the counts may name
constexpr int kBreakpoints = 12;  // elements of parameters 55 and 61
constexpr int kZoneRows = 13;     // rows of the zone table
constexpr uint32_t kWordSigned = ecu::kDescWord | ecu::kDescSigned;

// Zone code (load x 4 + zone) of a K-map cell: rows 0-2 load 0, 3-5 load 1,
// 6-8 load 2, 9-12 load 3; column 0 zone 0, the others zone 1.
int zoneCode(int row, int col)
{
    // The cap keeps row 12 in load 3, where 12 / 3 would give 4. Row 7, column 3 gives 2 * 4 + 1 =
    // 9, that is load 2, zone 1.
    return std::min(row / 3, 3) * 4 + (col == 0 ? 0 : 1);
}

bool fitsWord(long long v)
{
    return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

}  // namespace

bool TParamAccessors::SetKMapSize(int rows, int cols)
{
    // Both counts are checked before either is stored, so a refused size leaves the old pair in
    // place.
    if (rows < 1 || rows > kMaxCount || cols < 1 || cols > kMaxCount)
        return false;
    m_kMapRowCount = rows;
    m_kMapColCount = cols;
    return true;
}

static bool kMapCellInside(int row, int col, int rows, int cols)
{
    // Two rows past the count are accepted: with a count of 12, rows 0 to 13 are inside.
    return row >= 0 && row <= rows + 1 && col >= 0 && col < cols && col < kImageCols;
}

int TParamAccessors::GetKMapCell(int row, int col) const
{
    // The stride is the full image width, whatever the column count: row 2, column 3 is element
    // 27.
    return kMapCellInside(row, col, m_kMapRowCount, m_kMapColCount) ? RawValue(84, row * kImageCols + col) : 0;
}

bool TParamAccessors::SetKMapCell(int row, int col, int value)
{
    if (!kMapCellInside(row, col, m_kMapRowCount, m_kMapColCount))
        return false;
    return ClassWriteMatrix(TWriteClass::K, 84, 0, row, col, std::clamp(value, 0, 255), kImageCols);
}

int TParamAccessors::GetRifGiriK(int col) const
{
    return (col >= 0 && col < m_kMapColCount && col < kBreakpoints) ? int(int16_t(uint16_t(RawValue(61, col)))) : 0;
}

bool TParamAccessors::SetRifGiriK(int col, int rpm)
{
    if (col < 0 || col >= m_kMapColCount || col >= kBreakpoints || !fitsWord(rpm))
        return false;
    return ClassWriteIndexed(TWriteClass::K, 61, kWordSigned, col, rpm);
}

double TParamAccessors::GetRifTempiK(int row) const
{
    return (row >= 0 && row <= m_kMapRowCount && row < kBreakpoints) ? TicksToMs(int16_t(uint16_t(RawValue(55, row))))
                                                                     : 0.0;
}

bool TParamAccessors::SetRifTempiK(int row, double ms)
{
    // There is one breakpoint more than the row count, up to the 12 elements of the parameter.
    if (row < 0 || row > m_kMapRowCount || row >= kBreakpoints)
        return false;
    const auto ticks = MsToTicks(ms);
    if (!ticks || !fitsWord(*ticks))
        return false;
    return ClassWriteIndexed(TWriteClass::K, 55, kWordSigned, row, *ticks);
}

void TParamAccessors::GetKMapCellZone(int row, int col, int &load, int &zone) const
{
    load = zone = 0;
    if (row < 0 || row > m_kMapRowCount || row >= kZoneRows || col < 0 || col >= m_kMapColCount || col >= kImageCols)
        return;
    const int code = zoneCode(row, col);
    load = code / 4;
    zone = code % 4;
}

bool TParamAccessors::AddCarbCorrection(int load, int zone, int delta)
{
    if (load < 0 || load > 3 || zone < 0 || zone > 3)
        return false;
    // One row: the cells of the zone, then the correction itself.
    TWriteRow writes(*this);
    const int wanted = load * 4 + zone;
    for (int row = 0; row <= m_kMapRowCount && row < kZoneRows; ++row) {
        for (int col = 0; col < m_kMapColCount && col < kImageCols; ++col) {
            if (zoneCode(row, col) != wanted)
                continue;
            const long long sum = (long long)GetKMapCell(row, col) + delta;
            // A cell that would leave 0 to 255 keeps its value instead of being clamped: 250 with
            // a delta of 10 stays 250. Zones 2 and 3 match no cell, so for them just the
            // correction moves.
            if (sum >= 0 && sum <= 255)
                writes.Step([&] { return SetKMapCell(row, col, int(sum)); });
        }
    }
    const long long total = (long long)delta + GetCarbCorrection(load, zone);
    writes.Step([&] { return SetCarbCorrection(load, zone, int(std::clamp<long long>(total, -128, 127))); });
    return writes.Taken();
}

int TParamAccessors::GetCarbCorrection(int load, int zone) const
{
    if (load < 0 || load > 3 || zone < 0 || zone > 3)
        return 0;
    // The byte is read as signed, so raw 246 is -10.
    return int8_t(uint8_t(RawValue(149, load * 4 + zone)));
}

bool TParamAccessors::SetCarbCorrection(int load, int zone, int value)
{
    if (load < 0 || load > 3 || zone < 0 || zone > 3)
        return false;
    return ClassWriteMatrix(TWriteClass::K, 149, ecu::kDescSigned, load, zone, std::clamp(value, -128, 127), 4);
}
