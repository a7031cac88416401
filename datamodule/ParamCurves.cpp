// The data module's side of the sensor temperature curves: building T0 and T1
// from the image and the edition, and the changeover and cold-cranking points
// of the extended parameters, held on T1.
#include <algorithm>
#include <cmath>

#include "Logging.h"
#include "ParameterImage.h"

namespace {
// Feature-code masks of the edition that the sensor tables depend on.
constexpr uint32_t kFeatureGasTable1 = 0x2000;
constexpr uint32_t kFeatureSubCustomer = 0x800000;
constexpr uint32_t kFeatureReducerTable7 = 0x4000000;
}  // namespace

TCurveEdition TParameterImage::CurveEdition() const
{
    TCurveEdition e;
    e.gasTable1 = IsEditionFeatureEnabled(kFeatureGasTable1);
    const bool bySubCustomer = IsEditionFeatureEnabled(kFeatureSubCustomer);
    const int sub = bySubCustomer ? EditionSubCustomerCode() : 0;
    e.reducerTable7 = IsEditionFeatureEnabled(kFeatureReducerTable7) || (bySubCustomer && (sub == 5 || sub == 6));
    e.ecuModel = EcuIdentification.modelCode;
    return e;
}

void TParameterImage::BuildGasTempCurve(int type)
{
    TCurveDef def;
    if (TSensorCurve::GasDef(type, CurveEdition(), &def))
        CurveT0.BuildFromDef(def);
}

void TParameterImage::BuildReducerTempCurve(bool useVehicleCurve)
{
    if (useVehicleCurve) {
        const auto p138 = ImageSlot(138);
        const auto p139 = ImageSlot(139);
        if (CurveT1.BuildFromVehicle(p138.data(), int(p138.size()), p139.data(), int(p139.size())))
            return;
        qCWarning(lcDataModule) << "vehicle temperature curve unusable (count" << RawValue(138, 4) << "step"
                                << RawValue(138, 2) << "): the sensor table is used";
    }
    if (IsEditionFeatureEnabled(kFeatureSubCustomer) && EditionSubCustomerCode() == 17 && !HasGasTempSensorType())
        SetRawValue(134, 0, 0x20);  // reducer type 1, gas type 0
    CurveT1.BuildFromDef(TSensorCurve::ReducerDef((RawValue(134) >> 5) & 7, CurveEdition()));
}

bool TParameterImage::HasGasTempSensorType()
{
    ecu::EcuLink *link = Link();
    if (!link)
        return true;  // unknown, not known to be missing
    int32_t v = 0;
    link->ReadValue(Code(134) | ecu::kDescWord, &v, 1);
    return !ecu::isAbsent(link->GetStatus());
}

float TParameterImage::SingleDegrees(double degrees)
{
    // Far beyond any curve either way; keeps the conversion to float defined.
    return std::isnan(degrees) ? 0.0f : float(std::clamp(degrees, -1.0e6, 1.0e6));
}

// Nearest whole degree. Adding 0.5 and truncating toward zero would show an
// exact -10 as -9, so the truncation is downward.
static int wholeDegrees(long double t) { return int(std::floor(t + 0.5L)); }

int TParameterImage::GetRifTempCambio(int i) const
{
    return (i >= 0 && i < 6) ? wholeDegrees(RawToReducerTemp(RawValue(ExtRifTempCambio, i))) : 0;
}

int TParameterImage::GetRifColdCranking(int i) const
{
    return (i >= 0 && i < 8) ? wholeDegrees(RawToReducerTemp(RawValue(ExtRifColdCranking, i))) : 0;
}

bool TParameterImage::SetRifTempCambio(int i, double degrees)
{
    return SetExtendedPoint(ExtRifTempCambio, i, degrees);
}

bool TParameterImage::SetRifColdCranking(int i, double degrees)
{
    return SetExtendedPoint(ExtRifColdCranking, i, degrees);
}

bool TParameterImage::SetExtendedPoint(int extId, int i, double degrees)
{
    if (i < 0 || i >= ElementCount(extId) || !std::isfinite(degrees))
        return false;
    SetModified();
    const int raw = ReducerTempToRaw(degrees);
    if (!WriteExtendedElement(extId, i, raw))
        return false;
    SetRawValue(extId, i, raw);
    ClearOfficialFlagIfSet();
    return true;
}

bool TParameterImage::WriteExtendedElement(int extId, int index, int32_t raw)
{
    ecu::EcuLink *link = Link();
    if (!link) {
        NoteRefusedWrite();
        return false;
    }
    return link->WriteIndexedValue(ParamDescriptor(extId, TDescShape::Element), index, raw);
}
