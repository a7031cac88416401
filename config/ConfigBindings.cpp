#include "ConfigBindings.h"

#include "NumericEdit.h"

#include <cstring>

namespace {

using P = TConfigPage;
using U = TEditUnit;
using H = TEditEnterHandler;
constexpr H S = H::Shared;

// name, page, id, index, design bound, precision, min, max, unit, Enter handler
const TEditBinding kBindings[] = {
    {"EditCorrBancata2", P::Lambda, 158, -1, false, 1, -20, 20, U::None, H::EditCorrBancata2KeyPress},
    {"EditCorrBancata2KX46", P::Sensore, 158, -1, false, 1, -20, 20, U::None, H::EditCorrBancata2KeyPress},
    {"EditSmagrimento", P::AutoTar, 22, -1, false, 1, 0, 50, U::None, S},
    {"EditTempRiduttore", P::Cambio, 15, -1, false, 1, -40, 120, U::CelsiusConverted, S},
    {"EditTempGasCaldo", P::Cambio, 195, -1, false, 1, 20, 70, U::CelsiusConverted, S},
    {"EditGiriCambio", P::Cambio, 16, -1, false, 50, 400, 3000, U::Rpm, S},
    {"EditRitMin", P::Cambio, 17, -1, false, 1, 0, 250, U::Seconds, H::EditRitMinKeyPress},
    {"EditSovrapposizione", P::Cambio, 109, -1, false, 0.02, 0, 2, U::Seconds, S},
    {"EditCicchetto", P::Cambio, 110, -1, false, 0.02, 0, 4.8, U::Seconds, S},
    {"EditLambdaOffset", P::Emissioni, 176, -1, false, 0.01, 0, 0.6, U::None, S},
    {"EditLivEmulAlto", P::Emissioni, 71, -1, false, 0.02, 0, 4.9, U::Volt, S},
    {"EditLivEmulBasso", P::Emissioni, 72, -1, false, 0.02, 0, 4.9, U::Volt, S},
    {"EditLivEmulStabilizzato", P::Emissioni, 170, 1, false, 0.02, 0, 4.9, U::Volt, S},
    {"EditLivEmulCutoff", P::Emissioni, 170, 0, false, 0.02, 0, 4.9, U::Volt, S},
    {"EditRitornoBenzina", P::Sensore, 62, -1, false, 1, 0, 3, U::Seconds, S},
    {"EditRitardoGiriEmulazione", P::Emissioni, 135, -1, false, 1, 0, 255, U::Seconds, S},
    {"EditSmagrRientroCutoff", P::Emissioni, 136, -1, false, 1, -100, 100, U::Percent, S},
    {"EditNumeroIniettateSmagr", P::Emissioni, 137, -1, false, 1, 0, 254, U::None, S},
    {"EditGiriSupBenzina", P::Benzina, 100, -1, false, 1, 100, 9000, U::Rpm, S},
    {"EditRpmForSplitFuel", P::Benzina, 200, -1, false, 1, 400, 8000, U::Rpm, S},
    {"EditRitardoAttivazioneIniettori", P::Sensore, 207, -1, false, 1, 0, 5000, U::Milliseconds, S},
    {"EditPiccoRiscaldamento", P::Sensore, 219, 0, true, 1, 0, 10000, U::Microseconds, S},
    {"EditPeriodoRiscaldamento", P::Sensore, 219, 1, true, 1, 21, 25, U::Milliseconds, S},
    {"EditTempRiscaldamento", P::Sensore, 231, 0, true, 1, 0, 25, U::CelsiusConverted, S},
    {"EditTempIntervallo", P::Emissioni, 102, -1, false, 1, -40, 180, U::CelsiusConverted, S},
    {"EditSmagrimentoMin", P::Emissioni, 180, -1, false, 1, 1, 99, U::None, S},
    {"EditChangeOverSim", P::Emissioni, 179, 0, true, 1, 0, 1500, U::None, S},
    {"EditChangeOverReal", P::Emissioni, 179, 1, true, 1, 0, 1500, U::None, S},
    {"EditRiccoForzato", P::Test, 70, -1, false, 0.02, 0, 1, U::Volt, S},
    {"EditMinUgelli", P::Taratura, 219, 2, true, 1, 0, 300, U::Percent, S},
    {"EditMaxUgelli", P::Taratura, 219, 3, true, 1, 0, 300, U::Percent, S},
    {"EditTInjBenzMaxPerCambio", P::Iniezione, 146, -1, false, 0.02, 2, 20, U::Milliseconds, S},
    {"EditTempoMassimaCorrente", P::Iniezione, 74, 0, true, 0.02, 1, 20, U::Milliseconds, S},
    {"EditTempoInterSpegnimento", P::Iniezione, 74, 1, true, 0.01, 0, 0.5, U::Milliseconds, S},
    {"EditParamInj", P::Iniezione, 79, -1, false, 0.01, 0, 5, U::None, S},
    {"EditCorrenteCutoff", P::Iniezione, 73, -1, false, 0.02, 1, 20, U::Milliseconds, S},
    {"EditImpedenzaIniettori", P::Iniezione, 118, -1, false, 0.1, 0.5, 10, U::Ohm, S},
    {"EditValPercHoldingCurrent", P::Iniezione, 119, -1, false, 1, 10, 90, U::Percent, S},
    {"EditSafeDelay", P::Iniezione, 142, -1, false, 0.02, 0.8, 20, U::Milliseconds, S},
    {"EditCorrente", P::Iniezione, 56, -1, false, 0.1, 0.5, 3, U::Ampere, S},
    {"EditIniezioneContinua", P::Iniezione, 54, -1, false, 0.02, 0, 5, U::Seconds, S},
    {"EditTempTaratura", P::Taratura, 144, -1, false, 1, 20, 80, U::CelsiusConverted, S},
    {"EditGiriAutotaratura", P::Taratura, 150, -1, false, 1, 500, 3500, U::Rpm, S},
    {"EditScartoMinAlMin", P::Taratura, 147, -1, false, 0.02, 0, 1, U::Milliseconds, S},
    {"EditDeltaK", P::Taratura, 151, 0, true, 1, 1, 2, U::None, S},
    {"EditNumControlli", P::Taratura, 151, 1, true, 1, 1, 10, U::None, S},
    {"EditNumControlliOk", P::Taratura, 151, 2, true, 1, 1, 10, U::None, S},
    {"EditSafetyTime", P::Taratura, 122, -1, false, 1, 5, 30, U::Seconds, S},
    {"EditTempoBenzExtra", P::Correzioni, 155, 0, true, 0.02, 0, 5, U::Milliseconds, S},
    {"EditTempoGasExtra", P::Correzioni, 155, 1, true, 0.02, 0, 5, U::Milliseconds, S},
    {"EditAperturaExtra", P::Iniezione, 155, 2, true, 0.02, 0, 20, U::Milliseconds, S},
    {"EditTMaxExtraInjBenz", P::Iniezione, 156, -1, false, 0.02, 0, 20, U::Milliseconds, S},
    {"EditRiconoscimentoExtrainiettate", P::AutoTar, 156, -1, false, 0.02, 0, 20, U::Milliseconds, S},
    {"EditTempGas", P::Cambio, 117, -1, false, 1, -40, 120, U::CelsiusConverted, S},
    {"EditGiriFiltro", P::Cambio, 48, -1, false, 1, 0, 8000, U::Rpm, S},
    {"EditTempoFiltro", P::Cambio, 98, -1, false, 0.01, 0, 50, U::Milliseconds, S},
    {"EditAttivitaFiltro", P::Cambio, 108, -1, false, 1, 0, 10, U::Seconds, S},
    {"EditIniettateMinMonofuel", P::Cambio, 105, 0, false, 1, 0, 65535, U::None, S},
    {"EditIniettateMaxMonofuel", P::Cambio, 105, 1, false, 1, 0, 65535, U::None, S},
    {"EditTempoMinMonofuel", P::Cambio, 105, 2, false, 0.01, 0, 40, U::None, S},
    {"EditTempoMaxMonofuel", P::Cambio, 105, 3, false, 0.01, 0, 40, U::Milliseconds, S},
    {"EditTMotorePerCambioBaf", P::Cambio, 244, 0, false, 1, -40, 150, U::CelsiusConverted, S},
    {"EditTAriaPerCambioBaf", P::Cambio, 244, 1, false, 1, -40, 150, U::CelsiusConverted, S},
    {"EditRitardoCambioObdBaf", P::Cambio, 245, -1, false, 1, 40, 255, U::Seconds, S},
    {"EditSogliaGiriPerInterpolS", P::Autocalibrazione, 218, 1, false, 1, 0, 6000, U::None,
     H::EditSogliaGiriPerInterpolSKeyPress},
    {"EditCodeIniettore", P::Cambio, 148, 1, true, 1, 0, 255, U::None, H::EditCodeIniettoreKeyPress},
    // Edits with only an element index: their own handlers choose the parameter.
    {"EditIntervalloBenzina0", P::Emissioni, -1, 0, false, 1, 0, 0, U::None, H::EditIntervalloBenzinaKeyPress},
    {"EditIntervalloBenzina1", P::Emissioni, -1, 1, false, 1, 0, 0, U::None, H::EditIntervalloBenzinaKeyPress},
    {"EditGiriCutoff", P::Emissioni, -1, 0, false, 1, 0, 0, U::None, H::EditGiriCutoffKeyPress},
    {"EditTempoCutoff", P::Emissioni, -1, 1, false, 1, 0, 0, U::None, H::EditGiriCutoffKeyPress},
};

}  // namespace

std::span<const TEditBinding> ConfigEditBindings() { return kBindings; }

const TEditBinding *FindConfigEditBinding(const char *name)
{
    for (const TEditBinding &b : kBindings)
        if (std::strcmp(b.name, name) == 0)
            return &b;
    return nullptr;
}

const char *EditUnitText(TEditUnit unit)
{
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

void ApplyEditMeasureUnit(TNumericEdit *edit, TEditUnit unit)
{
    if (!edit || unit != TEditUnit::CelsiusConverted)
        return;
    edit->SetMeasureUnitEnable(true);
    edit->SetMeasureUnitSystem(muCelsius);
    edit->SetMeasureUnitUser(muCelsius);
}
