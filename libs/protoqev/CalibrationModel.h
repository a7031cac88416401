// The ECU's own procedures that run over time: the standard calibration
// (commands 19-21), the adaptive calibration (command 36, packet 3) and the
// injection-sequence acquisition (command 39).
#pragma once

#include <cstdint>
#include <vector>

namespace protoqev {

class CalibrationModel {
public:
    static constexpr int kLastPhase = 12;
    static constexpr int64_t kPhaseMs = 2000;
    static constexpr int64_t kAdaptivePhaseMs = 10000;

    void reset() { *this = CalibrationModel(); }

    // Standard calibration.
    void start(int64_t now) { m_stdStart = now; }
    void stop() { m_stdStart = -1; }
    bool running() const { return m_stdStart >= 0; }
    int phase(int64_t now) const;

    // Adaptive calibration: 0 not started, 1-3 acquisition, 4-6 K-map calculation, 7 finished.
    void adaptiveReset() { m_adStart = -1; m_adFrom = 0; }
    void adaptiveRestart(int64_t now) { m_adStart = now; m_adFrom = 1; }
    // The end forced (command 36, 3): the acquisition's end moves on to the
    // K-map calculation, the calculation's to the finished calibration; false
    // (nothing changed) when it is neither acquiring nor calculating.
    bool adaptiveEnd(int64_t now);
    int adaptivePhase(int64_t now) const;
    std::vector<uint8_t> statusPacket(int64_t now) const;  // packet 3, 52 bytes

    // Injection-sequence acquisition: done `durationMs` after its start; a
    // negative duration runs it until it is stopped.
    void sequenceStart(int64_t now) { m_seqStart = now; }
    void sequenceStop() { m_seqStart = -1; }
    bool sequenceRunning() const { return m_seqStart >= 0; }
    bool sequenceDone(int64_t now, int64_t durationMs) const
    {
        return m_seqStart >= 0 && durationMs >= 0 && now - m_seqStart >= durationMs;
    }

private:
    int64_t m_stdStart = -1;
    int64_t m_adStart = -1;
    int m_adFrom = 0;
    int64_t m_seqStart = -1;
};

}  // namespace protoqev
