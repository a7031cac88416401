/*
 * Converts between a raw sensor reading and degrees by linear interpolation over evenly spaced
 * points. A sensor type is first turned into a definition by GasDef or ReducerDef, and
 * BuildFromDef computes the points from that definition and a resistance table; BuildFromVehicle
 * instead copies points supplied ready-made. Both builders check their input before they write, so
 * a refused build keeps the former curve. RawToTemp and TempToRaw then read whichever curve was
 * built last, and RawToTemp's search depends on readings that fall from point to point.
 */
#include "SensorCurves.h"

#include <algorithm>
#include <cmath>

namespace {

// Thermistor resistance tables: one value every 5 degrees from the curve's
// first temperature; a value times the curve's k gives ohms.
constexpr std::array<float, 34> kTable1 = {
    24.6964f, 18.459f, 13.9228f, 10.572f, 8.096f,  6.255f,  4.868f,  3.8308f, 3.0296f, 2.3928f, 1.904f,  1.5268f,
    1.232f,   1.f,     0.8164f,  0.6708f, 0.5546f, 0.4598f, 0.3828f, 0.3214f, 0.2712f, 0.2298f, 0.1956f, 0.1668f,
    0.1428f,  0.1224f, 0.1054f,  0.0912f, 0.0792f, 0.0692f, 0.0604f, 0.053f,  0.0464f, 0.041f};
// Tables 1, 2, 3, 6, 7 and 8 are ratios that reach 1 at 25 degrees, so k is the resistance there.
// Here the 1 is at index 16, and with the first temperature -55 that is -55 + 16 * 5 = 25.
constexpr std::array<float, 48> kTable2 = {
    97.578f,  67.65f,   47.538f,  33.831f, 24.359f,   17.753f,  13.067f,  9.7228f,  7.3006f,  5.5361f,
    4.2332f,  3.266f,   2.5392f,  1.9902f, 1.5709f,   1.2492f,  1.f,      0.805f,   0.65326f, 0.5329f,
    0.4371f,  0.36f,    0.299f,   0.2493f, 0.2088f,   0.1757f,  0.148f,   0.1262f,  0.1076f,  0.09215f,
    0.07922f, 0.0683f,  0.05924f, 0.05153f, 0.04492f, 0.0392f,  0.0343f,  0.03018f, 0.02665f, 0.023594f,
    0.0209f,  0.0186f,  0.0166f,  0.01486f, 0.01332f, 0.01198f, 0.01079f, 0.00974f};
constexpr std::array<float, 27> kTable3 = {4.56f,  3.78f,  3.01f,  2.41f,  1.92f,  1.54f,  1.25f,  1.f,   0.856f,
                                           0.687f, 0.582f, 0.493f, 0.41f,  0.345f, 0.295f, 0.254f, 0.217f, 0.183f,
                                           0.159f, 0.138f, 0.12f,  0.105f, 0.091f, 0.082f, 0.071f, 0.062f, 0.055f};
// Tables 4 and 5 already hold ohms, which is why their definitions use k = 1.
constexpr std::array<float, 35> kTable4 = {
    48153.f,  35763.f,  26855.f,  20376.f,  15614.f,  12078.f,  9426.f,   7419.f,   5886.7f,  4706.9f,  3791.1f, 3074.9f,
    2510.6f,  2062.9f,  1715.4f,  1431.8f,  1199.6f,  1008.6f,  851.1f,   720.65f,  612.27f,  521.91f,  446.33f, 382.89f,
    329.48f,  284.06f,  246.15f,  213.68f,  186.f,    162.35f,  142.08f,  124.66f,  109.65f,  96.68f,   85.45f};
constexpr std::array<float, 29> kTable5 = {60880.f, 47560.f, 37450.f, 29710.f, 23730.f, 19090.f, 15450.f, 12580.f,
                                           10310.f, 8495.f,  7037.f,  5860.f,  4905.f,  4125.f,  3485.f,  2957.f,
                                           2521.f,  2157.f,  1853.f,  1598.f,  1384.f,  1202.f,  1048.f,  916.4f,
                                           804.1f,  707.7f,  624.7f,  553.1f,  491.1f};
constexpr std::array<float, 35> kTable6 = {
    31.618f, 23.006f, 16.9149f, 12.5546f, 9.4143f, 7.1172f, 5.4308f, 4.1504f, 3.2013f, 2.501f,  1.969f,  1.5618f,
    1.2473f, 1.f,     0.808f,   0.6569f,  0.5372f, 0.4423f, 0.3661f, 0.3039f, 0.2536f, 0.2128f, 0.1794f, 0.1518f,
    0.129f,  0.11f,   0.0942f,  0.0809f,  0.0697f, 0.0604f, 0.0525f, 0.0457f, 0.04f,   0.035f,  0.0308f};
constexpr std::array<float, 34> kTable7 = {
    21.51f,  16.29f,  12.33f,  9.492f,  7.307f,  5.718f,  4.476f,  3.556f,  2.825f,  2.274f,  1.83f,   1.492f,
    1.216f,  1.f,     0.8265f, 0.689f,  0.574f,  0.4832f, 0.4067f, 0.3456f, 0.2937f, 0.2519f, 0.216f,  0.1868f,
    0.1615f, 0.1409f, 0.1229f, 0.1089f, 0.0946f, 0.0837f, 0.074f,  0.0658f, 0.0585f, 0.0525f};
constexpr std::array<float, 37> kTable8 = {
    20.5923f,  16.2298f,  11.8673f,  9.44682f,  7.02636f,  5.64841f,  4.27045f,  3.475f,     2.67954f,  2.20136f,
    1.72318f,  1.42955f,  1.13591f,  1.f,       0.934545f, 0.734091f, 0.533636f, 0.456364f,  0.379091f, 0.324773f,
    0.270455f, 0.234318f, 0.198182f, 0.1725f,   0.146818f, 0.128636f, 0.110455f, 0.097727f,  0.085f,    0.075227f,
    0.065455f, 0.058409f, 0.051364f, 0.045909f, 0.040455f, 0.036364f, 0.032273f};

}  // namespace

const float *TSensorCurve::ResistanceTable(int n, int *length)
{
    struct Ref {
        const float *data;
        int size;
    };
    static const Ref refs[] = {{kTable1.data(), int(kTable1.size())}, {kTable2.data(), int(kTable2.size())},
                               {kTable3.data(), int(kTable3.size())}, {kTable4.data(), int(kTable4.size())},
                               {kTable5.data(), int(kTable5.size())}, {kTable6.data(), int(kTable6.size())},
                               {kTable7.data(), int(kTable7.size())}, {kTable8.data(), int(kTable8.size())}};
    // Numbers start at 1, so table n is refs[n - 1]. A refused number gives null and length 0;
    // `length` itself may be null.
    if (n < 1 || n > 8) {
        if (length)
            *length = 0;
        return nullptr;
    }
    if (length)
        *length = refs[n - 1].size;
    return refs[n - 1].data;
}

bool TSensorCurve::GasDef(int type, const TCurveEdition &edition, TCurveDef *out)
{
    TCurveDef s;
    switch (type) {
    case 0:
        s = edition.gasTable1 ? TCurveDef{1, -40, 5, 4700, 5000} : TCurveDef{2, -55, 5, 4700, 4700};
        break;
    case 1:
        s = {3, -10, 5, 1000, 1000};
        break;
    case 2:
        s = {4, -40, 5, edition.ecuModel == 56 ? 4700 : 2200, 1};
        break;
    case 3:
        s = {5, -20, 5, 4700, 1};
        break;
    case 4:
    case 5:
        s = {6, -40, 5, 4700, 10000};
        break;
    case 6:
        s = {7, -40, 5, 4700, 2000};
        break;
    default:
        // An unknown type leaves `out` untouched. On success `out` may be null when only the
        // answer matters.
        return false;
    }
    if (out)
        *out = s;
    return true;
}

TCurveDef TSensorCurve::ReducerDef(int type, const TCurveEdition &edition)
{
    switch (type) {
    case 1:
        return {8, -40, 5, 4700, 2200};
    case 2:
        return {6, -40, 5, 4700, 10000};
    // Unlike GasDef, every other type number falls back to a usable curve, so there is no failure
    // to report.
    default:
        return edition.reducerTable7 ? TCurveDef{7, -40, 5, 4700, 2000} : TCurveDef{2, -55, 5, 4700, 4700};
    }
}

// Each point is the divider's output on a scale of 255: 255 * r / (r + pullUp), with r = k * table
// value, truncated. With k 5000 and pull-up 4700, the table value 1 gives 255 * 5000 / 9700 =
// 131.4, stored as 131.
bool TSensorCurve::BuildFromDef(const TCurveDef &def)
{
    int n = 0;
    // The size check keeps the loop inside m_points, so a longer table needs a larger MaxPoints;
    // the longest now has 48 values against 50.
    const float *table = ResistanceTable(def.table, &n);
    if (!table || n > MaxPoints)
        return false;
    const int32_t k255 = 255 * def.k;
    for (int i = 0; i < n; ++i) {
        const long double r = (long double)def.k * table[i];
        m_points[i] = int(std::trunc((long double)k255 * table[i] / (r + def.pullUp)));
    }
    m_count = n;
    m_first = def.first;
    m_step = def.step;
    m_pullUp = def.pullUp;
    m_k = def.k;
    return true;
}

bool TSensorCurve::BuildFromVehicle(const int32_t *p138, int n138, const int32_t *p139, int n139)
{
    if (!p138 || !p139 || n138 < 5)
        return false;
    const int count = p138[4];
    const int step = p138[2];
    // At least two points are needed for a segment, and n139 bounds the copy from p139. TempToRaw
    // divides by the step, so 0 is refused.
    if (count < 2 || count > VehiclePoints || count > n139 || step == 0)
        return false;
    m_count = count;
    m_first = p138[3];
    m_step = step;
    // Only the low byte of each word counts: 18 and 92 give 18 * 256 + 92 = 4700 ohms.
    m_pullUp = (p138[0] & 255) * 256 + (p138[1] & 255);
    m_k = 1;
    for (int i = 0; i < count; ++i)
        m_points[i] = p139[i];
    return true;
}

long double TSensorCurve::RawToTemp(int raw) const
{
    if (m_count == 0)
        return 0;
    const long double first = m_first;
    const long double step = m_step;
    if (m_count == 1)
        return first;
    int i = 0;
    // Stops at the first point not above the reading, so the reading lies between points i - 1 and
    // i. With first -40, step 5 and points 210, 200, 190, a reading of 195 stops at i = 2 and
    // gives -40 + 5 * (2 - 5 / 10) = -32.5.
    while (i < m_count && m_points[i] > raw)
        ++i;
    // The reading is below every point: the last segment is extended, and the negative difference
    // raw - p[i] pushes the result past the last temperature.
    if (i == m_count)
        i = m_count - 1;
    const auto &p = m_points;
    if (i == 0) {
        // A flat first segment has no slope to extend, and the division would be by zero; half a
        // step below the first temperature is the answer.
        if (p[1] == p[0])
            return first - step / 2;
        return first - step * (long double)(raw - p[0]) / (long double)(p[0] - p[1]);
    }
    // Equal neighbours can occur here only after the index was pulled back to the last point,
    // since a normal stop has p[i - 1] > raw >= p[i]. The middle of that flat segment is returned.
    if (p[i] == p[i - 1])
        return first + step * (i - 0.5L);
    return first + step * (i - (long double)(raw - p[i]) / (long double)(p[i - 1] - p[i]));
}

int TSensorCurve::TempToRaw(float degrees) const
{
    if (m_count == 0 || m_step == 0)
        return 0;
    const auto &p = m_points;
    const int n = m_count;
    float b = (degrees - float(m_first)) / float(m_step);
    // std::clamp would let a NaN through, and its later conversion to int would be undefined.
    if (std::isnan(b))
        return 0;
    b = std::clamp(b, -1.0e6f, 1.0e6f);  // far outside the curve: the clamp below decides
    long double v;
    if (n == 1) {
        v = p[0];
    } else {
        // Truncation goes toward zero, so a position between -1 and 0 takes the interpolation
        // branch with jj = 0. That extends the same first segment as the j < 0 branch, so the
        // result has no jump there.
        const long double j = std::trunc((long double)b);
        if (j < 0)
            v = p[0] + (long double)(p[1] - p[0]) * b;
        else if (j >= n - 1)
            v = p[n - 1] + (long double)(p[n - 1] - p[n - 2]) * ((long double)b - n + 1);
        else {
            const int jj = int(j);
            v = p[jj] + (long double)(p[jj + 1] - p[jj]) * ((long double)b - jj);
        }
    }
    if (!(v >= 0))  // negative or NaN
        return 0;
    if (v > 255)
        return 255;
    return int(std::trunc(v));
}
