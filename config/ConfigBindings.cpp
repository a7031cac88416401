/*
 * Joins two tables into one: kPlaces, which gives an edit its page and Enter handler, and the
 * shared table that FindBoundEdit searches. ConfigEditBindings makes the join on its first call
 * and keeps it in a function-local static vector, so later calls only hand out a view of it.
 * FindConfigEditBinding searches that view, and so builds the table too if it comes first. Nothing
 * changes the vector once it is built, so spans and entry pointers stay usable until the program's
 * statics are destroyed.
 */
#include "ConfigBindings.h"

#include <QtGlobal>
#include <cstring>
#include <vector>

namespace {

using P = TConfigPage;
using H = TEditEnterHandler;
constexpr H S = H::Shared;

// Where each bound edit stands on this screen and what its Enter runs; its
// parameter and format are the shared table's (EditBindings.h).
struct TEditPlace {
    // Serves only as the key for FindBoundEdit. The name in a finished binding comes from the
    // shared entry.
    const char *name;
    TConfigPage page;
    TEditEnterHandler enter;
};

// name, page, Enter handler
const TEditPlace kPlaces[] = {
    {"EditCorrBancata2", P::Lambda, H::EditCorrBancata2KeyPress},
    {"EditCorrBancata2KX46", P::Sensore, H::EditCorrBancata2KeyPress},
    {"EditSmagrimento", P::AutoTar, S},
    {"EditTempRiduttore", P::Cambio, S},
    {"EditTempGasCaldo", P::Cambio, S},
    {"EditGiriCambio", P::Cambio, S},
    {"EditRitMin", P::Cambio, H::EditRitMinKeyPress},
    {"EditSovrapposizione", P::Cambio, S},
    {"EditCicchetto", P::Cambio, S},
    {"EditLambdaOffset", P::Emissioni, S},
    {"EditLivEmulAlto", P::Emissioni, S},
    {"EditLivEmulBasso", P::Emissioni, S},
    {"EditLivEmulStabilizzato", P::Emissioni, S},
    {"EditLivEmulCutoff", P::Emissioni, S},
    {"EditRitornoBenzina", P::Sensore, S},
    {"EditRitardoGiriEmulazione", P::Emissioni, S},
    {"EditSmagrRientroCutoff", P::Emissioni, S},
    {"EditNumeroIniettateSmagr", P::Emissioni, S},
    {"EditGiriSupBenzina", P::Benzina, S},
    {"EditRpmForSplitFuel", P::Benzina, S},
    {"EditRitardoAttivazioneIniettori", P::Sensore, S},
    {"EditPiccoRiscaldamento", P::Sensore, S},
    {"EditPeriodoRiscaldamento", P::Sensore, S},
    {"EditTempRiscaldamento", P::Sensore, S},
    {"EditTempIntervallo", P::Emissioni, S},
    {"EditSmagrimentoMin", P::Emissioni, S},
    {"EditChangeOverSim", P::Emissioni, S},
    {"EditChangeOverReal", P::Emissioni, S},
    {"EditRiccoForzato", P::Test, S},
    {"EditMinUgelli", P::Taratura, S},
    {"EditMaxUgelli", P::Taratura, S},
    {"EditTInjBenzMaxPerCambio", P::Iniezione, S},
    {"EditTempoMassimaCorrente", P::Iniezione, S},
    {"EditTempoInterSpegnimento", P::Iniezione, S},
    {"EditParamInj", P::Iniezione, S},
    {"EditCorrenteCutoff", P::Iniezione, S},
    {"EditImpedenzaIniettori", P::Iniezione, S},
    {"EditValPercHoldingCurrent", P::Iniezione, S},
    {"EditSafeDelay", P::Iniezione, S},
    {"EditCorrente", P::Iniezione, S},
    {"EditIniezioneContinua", P::Iniezione, S},
    {"EditTempTaratura", P::Taratura, S},
    {"EditGiriAutotaratura", P::Taratura, S},
    {"EditScartoMinAlMin", P::Taratura, S},
    {"EditDeltaK", P::Taratura, S},
    {"EditNumControlli", P::Taratura, S},
    {"EditNumControlliOk", P::Taratura, S},
    {"EditSafetyTime", P::Taratura, S},
    {"EditTempoBenzExtra", P::Correzioni, S},
    {"EditTempoGasExtra", P::Correzioni, S},
    {"EditAperturaExtra", P::Iniezione, S},
    {"EditTMaxExtraInjBenz", P::Iniezione, S},
    {"EditRiconoscimentoExtrainiettate", P::AutoTar, S},
    {"EditTempGas", P::Cambio, S},
    {"EditGiriFiltro", P::Cambio, S},
    {"EditTempoFiltro", P::Cambio, S},
    {"EditAttivitaFiltro", P::Cambio, S},
    {"EditIniettateMinMonofuel", P::Cambio, S},
    {"EditIniettateMaxMonofuel", P::Cambio, S},
    {"EditTempoMinMonofuel", P::Cambio, S},
    {"EditTempoMaxMonofuel", P::Cambio, S},
    {"EditTMotorePerCambioBaf", P::Cambio, S},
    {"EditTAriaPerCambioBaf", P::Cambio, S},
    {"EditRitardoCambioObdBaf", P::Cambio, S},
    {"EditSogliaGiriPerInterpolS", P::Autocalibrazione, H::EditSogliaGiriPerInterpolSKeyPress},
    {"EditCodeIniettore", P::Cambio, H::EditCodeIniettoreKeyPress},
    // Edits with only an element index: their own handlers choose the parameter.
    {"EditIntervalloBenzina0", P::Emissioni, H::EditIntervalloBenzinaKeyPress},
    {"EditIntervalloBenzina1", P::Emissioni, H::EditIntervalloBenzinaKeyPress},
    {"EditGiriCutoff", P::Emissioni, H::EditGiriCutoffKeyPress},
    {"EditTempoCutoff", P::Emissioni, H::EditGiriCutoffKeyPress},
};

}  // namespace

// The entries keep the order of kPlaces, because the join walks that array from front to back.
std::span<const TEditBinding> ConfigEditBindings()
{
    // The lambda runs once, and C++ makes the initialisation of a local static safe against
    // simultaneous first calls.
    static const std::vector<TEditBinding> bindings = [] {
        std::vector<TEditBinding> all;
        for (const TEditPlace &p : kPlaces) {
            const TBoundEdit *b = FindBoundEdit(p.name);
            // Q_ASSERT stops a debug build at a name the shared table lacks. In a release build it
            // compiles to nothing, and the test below leaves that edit out instead of
            // dereferencing null.
            Q_ASSERT(b);
            if (b)
                all.push_back(TEditBinding{{*b}, p.page, p.enter});
        }
        return all;
    }();
    return bindings;
}

// A linear, case-sensitive search where the first match wins. The name must not be null, since
// strcmp reads it. The result points into the static table, so the caller must not free it.
const TEditBinding *FindConfigEditBinding(const char *name)
{
    for (const TEditBinding &b : ConfigEditBindings())
        if (std::strcmp(b.name, name) == 0)
            return &b;
    return nullptr;
}
