// The cell limits of the map axes that both configuration screens place their
// working-point markers on, loaded from the data module's breakpoints as they
// are at the call (rules in CellLimits.h).
#pragma once

#include <cstdint>
#include <vector>

class TStreamDati;

namespace cfglimits {

// The K map's rpm columns (as many as the map has now): rule A, end step 1000.
std::vector<uint32_t> kMapRpmLimits(const TStreamDati &dm);
// The filter map's twelve time rows: rule A, end step 0.5.
std::vector<double> filterMapLimits(const TStreamDati &dm);
// The petrol map's manifold-pressure rows.
std::vector<double> petrolMapLimits(const TStreamDati &dm);

}  // namespace cfglimits
