// Temperatures held on the sensor curves (diagnosis temperatures, correction
// breakpoints, gas and reducer values, monofuel temperatures) and the
// re-expression of them when a curve changes its meaning.
#include <cmath>

#include "ParamAccessors.h"
#include "WriteRow.h"

// Exact halves go up: 10.5 becomes 11 and -10.5 becomes -10. Infinity and NaN give 0, because
// converting them to int is undefined.
int TParamAccessors::RoundDegrees(long double degrees)
{
    // Adding 0.5 and truncating toward zero would show an exact -10 as -9.
    return std::isfinite(degrees) ? int(std::floor(degrees + 0.5L)) : 0;
}

// Cuts toward zero, so 20.7 and -20.7 become 20 and -20. TruncRaw first snaps a value within a
// floating-point error of a whole degree, so 19.9999999999 counts as 20; what it cannot express
// becomes 0.
int TParamAccessors::TruncDegrees(long double degrees)
{
    return TruncRaw(degrees).value_or(0);
}

namespace {
constexpr int kDiagnosisTemps = 4;
constexpr int kTempRefs = 10;
constexpr int kGasTempValues = 9;
constexpr int kReducerTempValues = 9;
constexpr int kMonofuelTemps = 2;
constexpr int kChangeoverPoints = 6;
constexpr int kParam231 = 4;
constexpr int kRawTop = 255;
}  // namespace

// ---- diagnosis temperatures (81) -------------------------------------------

// With the alternate layout elements 0-1 are on the gas curve; with the
// standard one elements 2-3.
static bool diagnosisOnGasCurve(int i, bool alt)
{
    return alt ? i < 2 : i >= 2;
}

double TParamAccessors::GetDiagnosisTemperature(int i) const
{
    if (i < 0 || i >= kDiagnosisTemps)
        return 0.0;
    // The four elements share parameter 81 but lie on two curves, so the index and the layout
    // decide together which conversion applies. The fraction of a degree is kept here.
    const int32_t raw = RawValue(81, i);
    return double(diagnosisOnGasCurve(i, AlternateLayout) ? RawToGasTemp(raw) : RawToReducerTemp(raw));
}

bool TParamAccessors::SetDiagnosisTemperature(int i, double degrees)
{
    if (i < 0 || i >= kDiagnosisTemps || !std::isfinite(degrees))
        return false;
    // The choice of curve must match GetDiagnosisTemperature, or a value read and written back
    // would change its meaning.
    const int raw = diagnosisOnGasCurve(i, AlternateLayout) ? GasTempToRaw(degrees) : ReducerTempToRaw(degrees);
    return ClassWriteIndexed(TWriteClass::B, 81, 0, i, raw);
}

// ---- correction breakpoints (42 / 92) --------------------------------------

int TParamAccessors::GetGasTempRef(int i) const
{
    if (i < 0 || i >= kTempRefs)
        return 0;
    // The id follows the layout but the slot does not: 92 names slot 92 with the standard layout,
    // and 42 is mapped to slot 92 with the alternate one.
    const int id = AlternateLayout ? 42 : 92;
    const int32_t raw = RawValue(id, i);
    // The first and last breakpoints are returned as raw values, not as degrees; only elements 1
    // to 8 go through the curve.
    return (i == 0 || i == kTempRefs - 1) ? raw : RoundDegrees(RawToGasTemp(raw));
}

bool TParamAccessors::SetGasTempRef(int i, double degrees)
{
    if (i < 0 || i >= kTempRefs || !std::isfinite(degrees))
        return false;
    // The ends are pinned to 0 and 255 whatever degrees are passed, so the breakpoints cover the
    // whole raw range. The argument must still be finite for them.
    const int raw = i == 0 ? 0 : i == kTempRefs - 1 ? kRawTop : GasTempToRaw(degrees);
    return ClassWriteIndexed(TWriteClass::B, AlternateLayout ? 42 : 92, 0, i, raw);
}

int TParamAccessors::GetReducerTempRef(int i) const
{
    if (i < 0 || i >= kTempRefs)
        return 0;
    // The mirror of the gas breakpoints: both layouts end in slot 42.
    const int id = AlternateLayout ? 92 : 42;
    const int32_t raw = RawValue(id, i);
    return (i == 0 || i == kTempRefs - 1) ? raw : RoundDegrees(RawToReducerTemp(raw));
}

bool TParamAccessors::SetReducerTempRef(int i, double degrees)
{
    if (i < 0 || i >= kTempRefs || !std::isfinite(degrees))
        return false;
    const int raw = i == 0 ? 0 : i == kTempRefs - 1 ? kRawTop : ReducerTempToRaw(degrees);
    return ClassWriteIndexed(TWriteClass::B, AlternateLayout ? 92 : 42, 0, i, raw);
}

// ---- gas values (47), reducer values (158), monofuel temperatures (104) ----

int TParamAccessors::GetGasTempValue(int i) const
{
    // All nine elements are temperatures here, with no raw ends, and the result is truncated where
    // the breakpoint getters round.
    return (i >= 0 && i < kGasTempValues) ? TruncDegrees(RawToGasTemp(RawValue(47, i))) : 0;
}

bool TParamAccessors::SetGasTempValue(int i, double degrees)
{
    if (i < 0 || i >= kGasTempValues || !std::isfinite(degrees))
        return false;
    return ClassWriteIndexed(TWriteClass::B, 47, 0, i, GasTempToRaw(degrees));
}

int TParamAccessors::GetReducerTempValue(int i) const
{
    if (i < 0 || i >= kReducerTempValues)
        return 0;
    // Form 1 is the nine-byte form of 158; without naming it the twelve-element signed form would
    // be meant. The ends are raw here as well.
    const int32_t raw = RawValue(158, i, 1);
    return (i == 0 || i == kReducerTempValues - 1) ? raw : RoundDegrees(RawToReducerTemp(raw));
}

bool TParamAccessors::SetReducerTempValue(int i, double degrees)
{
    if (i < 0 || i >= kReducerTempValues || !std::isfinite(degrees))
        return false;
    const int raw = i == 0 ? 0 : i == kReducerTempValues - 1 ? kRawTop : ReducerTempToRaw(degrees);
    // The 9-value form of 158 is unsigned.
    return ClassWriteIndexed(TWriteClass::B, 158, 0, i, raw);
}

double TParamAccessors::GetMonofuelTemperature(int i) const
{
    // The index check cannot be left to RawValue: the slot of 104 is sized for its 15-byte form,
    // so indexes 2 to 14 would be read without complaint.
    return (i >= 0 && i < kMonofuelTemps) ? double(RawToReducerTemp(RawValue(104, i, 0))) : 0.0;
}

bool TParamAccessors::SetMonofuelTemperature(int i, double degrees)
{
    if (i < 0 || i >= kMonofuelTemps || !std::isfinite(degrees))
        return false;
    return ClassWriteIndexed(TWriteClass::B, 104, 0, i, ReducerTempToRaw(degrees));
}

// ---- re-expression ---------------------------------------------------------

bool TParamAccessors::ReexpressGasTemperatures()
{
    const int changeId = AlternateLayout ? 15 : 117;  // the changeover temperature on the gas curve
    const double change = GetParamValue(changeId);
    double diagnosis[kDiagnosisTemps];
    int refs[kTempRefs], values[kGasTempValues];
    for (int i = 0; i < kDiagnosisTemps; ++i)
        diagnosis[i] = GetDiagnosisTemperature(i);
    // The two end elements hold raw 0 and 255 in this array, and SetGasTempRef puts the same
    // constants back without using the curve.
    for (int i = 0; i < kTempRefs; ++i)
        refs[i] = GetGasTempRef(i);
    for (int i = 0; i < kGasTempValues; ++i)
        values[i] = GetGasTempValue(i);

    // The gas sensor type is the low five bits of 134, so the new type must already be in the
    // image. A type without a definition leaves the curve as it was.
    BuildGasTempCurve(RawValue(134) & 0x1F);

    TWriteRow writes(*this);
    writes.Step([&] { return SetParamValue(changeId, change); });
    // All four go back, including the two on the reducer curve, which this rebuild does not touch.
    for (int i = 0; i < kDiagnosisTemps; ++i)
        writes.Step([&] { return SetDiagnosisTemperature(i, diagnosis[i]); });
    for (int i = 0; i < kTempRefs; ++i)
        writes.Step([&] { return SetGasTempRef(i, refs[i]); });
    for (int i = 0; i < kGasTempValues; ++i)
        writes.Step([&] { return SetGasTempValue(i, values[i]); });
    return writes.Taken();
}

// The same read, rebuild and write sequence for the reducer curve, with more parameters hanging on
// it. Parameter 231 takes part only when the caller asks for it.
bool TParamAccessors::ReexpressReducerTemperatures(bool withParam231)
{
    // Both ids name slot 15, each under its own layout.
    const int changeId = AlternateLayout ? 117 : 15;  // the changeover temperature on the reducer curve
    constexpr int kScalars[] = {195, 144, 102};
    const double change = GetParamValue(changeId);
    double scalars[3], diagnosis[kDiagnosisTemps], p231[kParam231] = {}, mono[kMonofuelTemps];
    int refs[kTempRefs], points[kChangeoverPoints], values[kReducerTempValues];
    for (int i = 0; i < 3; ++i)
        scalars[i] = GetParamValue(kScalars[i]);
    for (int i = 0; i < kDiagnosisTemps; ++i)
        diagnosis[i] = GetDiagnosisTemperature(i);
    for (int i = 0; i < kTempRefs; ++i)
        refs[i] = GetReducerTempRef(i);
    for (int i = 0; i < kChangeoverPoints; ++i)
        points[i] = GetRifTempCambio(i);
    for (int i = 0; i < kReducerTempValues; ++i)
        values[i] = GetReducerTempValue(i);
    // Without the flag the array keeps its zeros; the write below tests the same flag, so those
    // zeros are not sent.
    if (withParam231)
        for (int i = 0; i < kParam231; ++i)
            p231[i] = GetParamElement(231, i);
    // The fraction is dropped before the rewrite, so 45.7 goes back as 45, unlike the diagnosis
    // temperatures, which keep theirs.
    for (int i = 0; i < kMonofuelTemps; ++i)
        mono[i] = TruncDegrees(GetMonofuelTemperature(i));

    // The flag asks for the vehicle curve of 138 and 139; when that is unusable the sensor type in
    // bits 5 to 7 of 134 decides.
    BuildReducerTempCurve(GetGeneralFlag(10));

    TWriteRow writes(*this);
    writes.Step([&] { return SetParamValue(changeId, change); });
    for (int i = 0; i < 3; ++i)
        writes.Step([&] { return SetParamValue(kScalars[i], scalars[i]); });
    for (int i = 0; i < kDiagnosisTemps; ++i)
        writes.Step([&] { return SetDiagnosisTemperature(i, diagnosis[i]); });
    for (int i = 0; i < kTempRefs; ++i)
        writes.Step([&] { return SetReducerTempRef(i, refs[i]); });
    for (int i = 0; i < kChangeoverPoints; ++i)
        writes.Step([&] { return SetRifTempCambio(i, points[i]); });
    for (int i = 0; i < kReducerTempValues; ++i)
        writes.Step([&] { return SetReducerTempValue(i, values[i]); });
    if (withParam231)
        for (int i = 0; i < kParam231; ++i)
            writes.Step([&] { return SetParamElement(231, i, p231[i]); });
    for (int i = 0; i < kMonofuelTemps; ++i)
        writes.Step([&] { return SetMonofuelTemperature(i, mono[i]); });
    return writes.Taken();
}
