/*
 * Holds two constant tables about the numeric edits of the screen and hands them out as spans. One
 * ties an edit's name to its page and parameter, the other only lists names. Both spans view
 * static arrays, so a caller may keep them and has nothing to free.
 */
#include "LiqBindings.h"

namespace liq {

namespace {

using P = TLiqPage;

// One id can serve several rows: 155 is an array whose elements 0 and 1 are edited on Correzioni
// and element 2 on Iniezione, while the scalar 156 has an edit on two pages.
const TLiqEditBinding kBindings[] = {
    {"EditCorrBancata2", P::Lambda, 158, -1, false},
    {"EditTInjBenzMaxPerCambio", P::Iniezione, 146, -1, false},
    {"EditTempoMassimaCorrente", P::Iniezione, 74, 0, false},
    {"EditTempoInterSpegnimento", P::Iniezione, 74, 1, false},
    {"EditParamInj", P::Iniezione, 79, -1, false},
    {"EditCorrenteCutoff", P::Iniezione, 73, -1, false},
    {"EditImpedenzaIniettori", P::Iniezione, 118, -1, false},
    {"EditValPercHoldingCurrent", P::Iniezione, 119, -1, false},
    {"EditSafeDelay", P::Iniezione, 142, -1, false},
    {"EditCorrente", P::Iniezione, 56, -1, false},
    {"EditIniezioneContinua", P::Iniezione, 54, -1, false},
    {"EditTempoBenzExtra", P::Correzioni, 155, 0, false},
    {"EditTempoGasExtra", P::Correzioni, 155, 1, false},
    {"EditAperturaExtra", P::Iniezione, 155, 2, false},
    {"EditTMaxExtraInjBenz", P::Iniezione, 156, -1, false},
    {"EditRiconoscimentoExtrainiettate", P::AutoTar, 156, -1, false},
    {"EditCodeIniettore", P::Cambio, 148, 1, true},
};

const char *const kUnbound[] = {"EditSondaFredda", "EditRifInfFredda", "EditRifSupFredda", "EditRifInfCalda",
                                "EditRifSupCalda", "EditRifLambda",    "EditRitardoLbd",   "EditLivello1",
                                "EditLivello2",    "EditLivello3",     "EditLivello4",     "EditTestWord",
                                "EditTestByte",    "EditTestTempo",    "EditRiccoForzato"};

}  // namespace

std::span<const TLiqEditBinding> LiqEditBindings()
{
    return kBindings;
}

std::span<const char *const> LiqUnboundSharedEdits()
{
    return kUnbound;
}

}  // namespace liq
