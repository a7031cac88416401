/*
 * Holds one constant table that ties each numeric edit, by its name, to a parameter id, an element
 * index, a step, a range and a unit, together with the helpers that read it. Callers either walk
 * the whole table through BoundEdits or fetch one row with FindBoundEdit. The row's unit then
 * feeds the other two functions: EditUnitText turns it into a suffix, and ApplyEditMeasureUnit
 * sets up the edit when its temperature is convertible. The table is never written after its
 * initialisation, so no call order is needed among these functions.
 */
#include "EditBindings.h"

#include "NumericEdit.h"

#include <cstring>

namespace {

using U = TEditUnit;

// name, id, index, design bound, precision, min, max, unit
const TBoundEdit kBoundEdits[] = {
    {"EditCorrBancata2", 158, -1, false, 1, -20, 20, U::None},
    {"EditCorrBancata2KX46", 158, -1, false, 1, -20, 20, U::None},
    {"EditSmagrimento", 22, -1, false, 1, 0, 50, U::None},
    {"EditTempRiduttore", 15, -1, false, 1, -40, 120, U::CelsiusConverted},
    {"EditTempGasCaldo", 195, -1, false, 1, 20, 70, U::CelsiusConverted},
    {"EditGiriCambio", 16, -1, false, 50, 400, 3000, U::Rpm},
    {"EditRitMin", 17, -1, false, 1, 0, 250, U::Seconds},
    {"EditSovrapposizione", 109, -1, false, 0.02, 0, 2, U::Seconds},
    {"EditCicchetto", 110, -1, false, 0.02, 0, 4.8, U::Seconds},
    {"EditLambdaOffset", 176, -1, false, 0.01, 0, 0.6, U::None},
    {"EditLivEmulAlto", 71, -1, false, 0.02, 0, 4.9, U::Volt},
    {"EditLivEmulBasso", 72, -1, false, 0.02, 0, 4.9, U::Volt},
    {"EditLivEmulStabilizzato", 170, 1, false, 0.02, 0, 4.9, U::Volt},
    {"EditLivEmulCutoff", 170, 0, false, 0.02, 0, 4.9, U::Volt},
    {"EditRitornoBenzina", 62, -1, false, 1, 0, 3, U::Seconds},
    {"EditRitardoGiriEmulazione", 135, -1, false, 1, 0, 255, U::Seconds},
    {"EditSmagrRientroCutoff", 136, -1, false, 1, -100, 100, U::Percent},
    {"EditNumeroIniettateSmagr", 137, -1, false, 1, 0, 254, U::None},
    {"EditGiriSupBenzina", 100, -1, false, 1, 100, 9000, U::Rpm},
    {"EditRpmForSplitFuel", 200, -1, false, 1, 400, 8000, U::Rpm},
    {"EditRitardoAttivazioneIniettori", 207, -1, false, 1, 0, 5000, U::Milliseconds},
    {"EditPiccoRiscaldamento", 219, 0, true, 1, 0, 10000, U::Microseconds},
    {"EditPeriodoRiscaldamento", 219, 1, true, 1, 21, 25, U::Milliseconds},
    {"EditTempRiscaldamento", 231, 0, true, 1, 0, 25, U::CelsiusConverted},
    {"EditTempIntervallo", 102, -1, false, 1, -40, 180, U::CelsiusConverted},
    {"EditSmagrimentoMin", 180, -1, false, 1, 1, 99, U::None},
    {"EditChangeOverSim", 179, 0, true, 1, 0, 1500, U::None},
    {"EditChangeOverReal", 179, 1, true, 1, 0, 1500, U::None},
    {"EditRiccoForzato", 70, -1, false, 0.02, 0, 1, U::Volt},
    {"EditMinUgelli", 219, 2, true, 1, 0, 300, U::Percent},
    {"EditMaxUgelli", 219, 3, true, 1, 0, 300, U::Percent},
    {"EditTInjBenzMaxPerCambio", 146, -1, false, 0.02, 2, 20, U::Milliseconds},
    {"EditTempoMassimaCorrente", 74, 0, true, 0.02, 1, 20, U::Milliseconds},
    {"EditTempoInterSpegnimento", 74, 1, true, 0.01, 0, 0.5, U::Milliseconds},
    {"EditParamInj", 79, -1, false, 0.01, 0, 5, U::None},
    {"EditCorrenteCutoff", 73, -1, false, 0.02, 1, 20, U::Milliseconds},
    {"EditImpedenzaIniettori", 118, -1, false, 0.1, 0.5, 10, U::Ohm},
    {"EditValPercHoldingCurrent", 119, -1, false, 1, 10, 90, U::Percent},
    {"EditSafeDelay", 142, -1, false, 0.02, 0.8, 20, U::Milliseconds},
    {"EditCorrente", 56, -1, false, 0.1, 0.5, 3, U::Ampere},
    {"EditIniezioneContinua", 54, -1, false, 0.02, 0, 5, U::Seconds},
    {"EditTempTaratura", 144, -1, false, 1, 20, 80, U::CelsiusConverted},
    {"EditGiriAutotaratura", 150, -1, false, 1, 500, 3500, U::Rpm},
    {"EditScartoMinAlMin", 147, -1, false, 0.02, 0, 1, U::Milliseconds},
    {"EditDeltaK", 151, 0, true, 1, 1, 2, U::None},
    {"EditNumControlli", 151, 1, true, 1, 1, 10, U::None},
    {"EditNumControlliOk", 151, 2, true, 1, 1, 10, U::None},
    {"EditSafetyTime", 122, -1, false, 1, 5, 30, U::Seconds},
    {"EditTempoBenzExtra", 155, 0, true, 0.02, 0, 5, U::Milliseconds},
    {"EditTempoGasExtra", 155, 1, true, 0.02, 0, 5, U::Milliseconds},
    {"EditAperturaExtra", 155, 2, true, 0.02, 0, 20, U::Milliseconds},
    {"EditTMaxExtraInjBenz", 156, -1, false, 0.02, 0, 20, U::Milliseconds},
    {"EditRiconoscimentoExtrainiettate", 156, -1, false, 0.02, 0, 20, U::Milliseconds},
    {"EditTempGas", 117, -1, false, 1, -40, 120, U::CelsiusConverted},
    {"EditGiriFiltro", 48, -1, false, 1, 0, 8000, U::Rpm},
    {"EditTempoFiltro", 98, -1, false, 0.01, 0, 50, U::Milliseconds},
    {"EditAttivitaFiltro", 108, -1, false, 1, 0, 10, U::Seconds},
    {"EditIniettateMinMonofuel", 105, 0, false, 1, 0, 65535, U::None},
    {"EditIniettateMaxMonofuel", 105, 1, false, 1, 0, 65535, U::None},
    {"EditTempoMinMonofuel", 105, 2, false, 0.01, 0, 40, U::None},
    {"EditTempoMaxMonofuel", 105, 3, false, 0.01, 0, 40, U::Milliseconds},
    {"EditTMotorePerCambioBaf", 244, 0, false, 1, -40, 150, U::CelsiusConverted},
    {"EditTAriaPerCambioBaf", 244, 1, false, 1, -40, 150, U::CelsiusConverted},
    {"EditRitardoCambioObdBaf", 245, -1, false, 1, 40, 255, U::Seconds},
    {"EditSogliaGiriPerInterpolS", 218, 1, false, 1, 0, 6000, U::None},
    {"EditCodeIniettore", 148, 1, true, 1, 0, 255, U::None},
    // Edits with only an element index: their own handlers choose the parameter.
    {"EditIntervalloBenzina0", -1, 0, false, 1, 0, 0, U::None},
    {"EditIntervalloBenzina1", -1, 1, false, 1, 0, 0, U::None},
    {"EditGiriCutoff", -1, 0, false, 1, 0, 0, U::None},
    {"EditTempoCutoff", -1, 1, false, 1, 0, 0, U::None},
};

}  // namespace

// The span takes its length from the array, so a new row is seen here without a count to update.
// It views static storage and stays valid for the whole run. A loop over it also meets the closing
// rows whose id is -1 and whose range is 0 to 0, which must not be used as a parameter or as
// limits.
std::span<const TBoundEdit> BoundEdits() { return kBoundEdits; }

// The name is the key because ids repeat: 158 and 156 each serve two edits, and 219 serves four
// through its index. Returns null for an unknown name, and the argument itself must not be null
// because strcmp reads it. A found row can still have id -1, as "EditGiriCutoff" does, so callers
// need to check both.
const TBoundEdit *FindBoundEdit(const char *name)
{
    // The whole name is compared, case included: "EditCorrBancata2KX46" fails on the first row,
    // which is only its prefix, and matches the second.
    for (const TBoundEdit &b : kBoundEdits)
        if (std::strcmp(b.name, name) == 0)
            return &b;
    return nullptr;
}

// Returns string literals, so the caller neither frees nor copies them to keep them. U::None gives
// an empty string rather than null, which lets the result be appended without a test.
const char *EditUnitText(TEditUnit unit)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // out a unit added without its text. The return after the switch covers a value outside the
    // enumeration.
    switch (unit) {
    case U::None: return "";
    case U::Celsius:
    case U::CelsiusConverted: return "\u00b0C";
    case U::Rpm: return "rpm";
    case U::Seconds: return "s";
    case U::Milliseconds: return "ms";
    case U::Microseconds: return "us";
    case U::Volt: return "V";
    case U::Percent: return "%";
    case U::Ohm: return "ohm";
    case U::Ampere: return "A";
    }
    return "";
}

// Only CelsiusConverted edits are touched. Plain Celsius shares their suffix in EditUnitText but
// is left as it is here, so choosing between the two in the table decides whether the edit takes
// part in unit conversion.
void ApplyEditMeasureUnit(TNumericEdit *edit, TEditUnit unit)
{
    // A null edit is accepted and skipped, so a caller may pass a control that its screen does not
    // have.
    if (!edit || unit != TEditUnit::CelsiusConverted)
        return;
    // The system and user units are both set to Celsius, the unit in which the table's temperature
    // ranges are written, such as -40 to 120.
    edit->SetMeasureUnitEnable(true);
    edit->SetMeasureUnitSystem(muCelsius);
    edit->SetMeasureUnitUser(muCelsius);
}
