/*
 * Copies a map axis from the data module and has a CellLimits.h rule turn its breakpoints into
 * limits.
 */
#include "AxisLimits.h"

#include <algorithm>

#include "CellLimits.h"
#include "iodata.h"

namespace cfglimits {

std::vector<uint32_t> kMapRpmLimits(const TStreamDati &dm)
{
    std::vector<uint32_t> rpm;
    // Negative breakpoints become 0; cast directly, -1 would turn into 4294967295.
    for (int c = 0; c < dm.GetKMapColCount(); ++c)
        rpm.push_back(uint32_t(std::max(0, dm.GetRifGiriK(c))));
    return ruleAInt(rpm, 1000);
}

std::vector<double> filterMapLimits(const TStreamDati &dm)
{
    std::vector<double> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back(dm.GetFilterRowTime(i));
    return ruleAReal(rows, 0.5);
}

std::vector<double> petrolMapLimits(const TStreamDati &dm)
{
    std::vector<double> rows;
    for (int i = 0; i < kPetrolMapRows; ++i)
        rows.push_back(dm.GetPetrolMapRowRef(i));
    // Not a recursion: the vector argument selects another overload.
    return petrolMapLimits(rows);
}

}  // namespace cfglimits
