/*
 * Derives calibration progress from stored start times and the caller's clock on each query, so
 * nothing has to tick between calls.
 */
#include "CalibrationModel.h"

#include <algorithm>

namespace protoqev {

int CalibrationModel::phase(int64_t now) const
{
    if (m_stdStart < 0)
        return 0;
    return int(std::min<int64_t>(kLastPhase, std::max<int64_t>(0, now - m_stdStart) / kPhaseMs));
}

int CalibrationModel::adaptivePhase(int64_t now) const
{
    if (m_adStart < 0)
        return 0;
    return int(std::min<int64_t>(7, m_adFrom + std::max<int64_t>(0, now - m_adStart) / kAdaptivePhaseMs));
}

bool CalibrationModel::adaptiveEnd(int64_t now)
{
    const int p = adaptivePhase(now);
    if (p < 1 || p > 6)
        return false;
    m_adStart = now;
    // Phase 2 jumps to 4 and phase 5 to 7; the restarted clock adds nothing yet.
    m_adFrom = p <= 3 ? 4 : 7;
    return true;
}

std::vector<uint8_t> CalibrationModel::statusPacket(int64_t now) const
{
    std::vector<uint8_t> b(52, 0);
    const int p = adaptivePhase(now);
    if (p > 0) {
        // 12 s into a stage gives 60, so the six bytes read 60, 30, 20, 15, 12, 10.
        const int64_t counted = std::max<int64_t>(0, now - m_adStart) / 200;
        for (int z = 0; z < 6; ++z)
            b[size_t(z)] = uint8_t(std::min<int64_t>(255, counted / (z + 1)));
    }
    b[6] = uint8_t(p);
    return b;
}

}  // namespace protoqev
