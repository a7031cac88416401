// Temperature curves of the two sensors: the gas temperature (T0) and the
// reducer temperature (T1). A curve is a list of raw 8-bit readings of the
// sensor's voltage divider at evenly spaced temperatures; the readings fall as
// the temperature rises. The data module owns the two curves and builds them
// from the sensor type (parameter 134) or from the vehicle's own curve
// (parameters 138 and 139).
#pragma once

#include <array>
#include <cstdint>

// Which thermistor table and divider a sensor type uses.
struct TCurveDef {
    int table = 0;  // 1..8, the built-in resistance tables
    int first = 0;  // degrees at point 0
    int step = 5;   // degrees between points
    int pullUp = 0; // ohms
    int k = 1;      // table value x k = ohms
};

// What the edition answers that the sensor-type tables depend on.
struct TCurveEdition {
    bool gasTable1 = false;      // gas type 0 uses table 1 (edition feature 0x2000)
    bool reducerTable7 = false;  // other reducer types use table 7
    int ecuModel = 0;            // gas type 2: pull-up 4700 for model 56
};

class TSensorCurve {
public:
    static constexpr int MaxPoints = 50;
    static constexpr int VehiclePoints = 30;  // points that parameter 139 holds

    bool IsEmpty() const { return m_count == 0; }
    int Count() const { return m_count; }
    int First() const { return m_first; }
    int Step() const { return m_step; }
    int PullUp() const { return m_pullUp; }
    int Scale() const { return m_k; }
    int Point(int i) const { return (i >= 0 && i < m_count) ? m_points[i] : 0; }

    // Degrees for a raw reading (extended precision, not rounded); outside the
    // curve it extrapolates along the first or last segment. An empty curve gives 0.
    long double RawToTemp(int raw) const;
    // Raw reading for degrees, clamped to 0..255. An empty curve gives 0.
    int TempToRaw(float degrees) const;

    // Fills the curve from a resistance table; false (curve unchanged) for an
    // unknown table.
    bool BuildFromDef(const TCurveDef &def);
    // Fills the curve from the vehicle description: p138 = pull-up high byte,
    // low byte, step, first temperature, point count; p139 = the points.
    // False (curve unchanged) unless 2 <= count <= 30 and the step is not 0.
    bool BuildFromVehicle(const int32_t *p138, int n138, const int32_t *p139, int n139);

    // The sensor-type tables; false when the type has no curve.
    static bool GasDef(int type, const TCurveEdition &edition, TCurveDef *out);
    static TCurveDef ReducerDef(int type, const TCurveEdition &edition);
    // The built-in resistance table n (1..8): its values and length.
    static const float *ResistanceTable(int n, int *length);

private:
    int m_count = 0;
    int m_first = 0;
    int m_step = 0;
    int m_pullUp = 0;
    int m_k = 0;
    std::array<int, MaxPoints> m_points{};
};
