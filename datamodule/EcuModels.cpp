/*
 * Holds the one constant table of ECU models and answers lookups by code or by name with a linear
 * scan of it. FindEcuModel is the base of the lookups by code: the name and OBD queries go through
 * it and turn its null into an empty text or false. The rows are constants with static storage, so
 * the span and the row pointers handed out stay valid for the whole run and need no release.
 */
#include "EcuModels.h"

namespace {

using O = TModelOffer;
using B = TObdFamily;

// code, name, file kind, offer, firmware model, firmware filter text and
// offline index, configuration kind text, OBD family
constexpr TEcuModel kModels[] = {
    {30, "MODELLO_KX40", 30, O::Always, 30, 402, 1, 406, B::None},
    {80, "MODELLO_KX41", 30, O::Always, 30, 402, 1, 406, B::None},
    {50, "MODELLO_KX42", 30, O::Always, 30, 402, 1, 406, B::None},
    {54, "MODELLO_KX43", 30, O::Always, 54, 402, 1, 406, B::None},
    {79, "MODELLO_KX44", 30, O::Always, 79, 402, 1, 406, B::None},
    {88, "MODELLO_KX45", 30, O::Always, 88, 402, 1, 406, B::SubVersion3},
    {93, "MODELLO_KX46", 30, O::Always, 93, 402, 1, 406, B::None},
    {55, "MODELLO_KX47", 30, O::Always, 55, 402, 1, 406, B::Always},
    {31, "MODELLO_KX48", 31, O::Always, 31, 403, 2, 407, B::None},
    {53, "MODELLO_KX49", 31, O::Always, 53, 403, 2, 407, B::Always},
    {56, "MODELLO_KX50", 31, O::Always, 56, 403, 2, 407, B::Always},
    {94, "MODELLO_KX51", 31, O::Always, 94, 1099, 2, 407, B::Always},
    {37, "MODELLO_KX52", 37, O::WithFeatureSet, 37, 496, 3, 494, B::None},
    {38, "MODELLO_KX53", 38, O::WithFeatureSet, 38, 497, 4, 495, B::None},
    {99, "MODELLO_KX54", 99, O::Always, 99, 1045, 2, 1044, B::Always},
};

}  // namespace

std::span<const TEcuModel> EcuModelTable() { return kModels; }

const TEcuModel *FindEcuModel(EcuModelCode code)
{
    for (const auto &m : kModels)
        if (m.Code == code)
            return &m;
    return nullptr;
}

QString GetEcuModelName(EcuModelCode code)
{
    const TEcuModel *m = FindEcuModel(code);
    return m ? QString::fromLatin1(m->Text) : QString();
}

EcuModelCode GetEcuModelCode(const QString &text)
{
    for (const auto &m : kModels)
        if (text == QLatin1String(m.Text))
            return m.Code;
    // No row uses 255, so a caller can tell a failed lookup from a model.
    return 255;
}

bool IsObdModel(int model, int subVersion)
{
    // The range test comes before the narrowing to a byte; without it 286 would wrap to 30 and be
    // answered as that model.
    const TEcuModel *m = model >= 0 && model <= 255 ? FindEcuModel(EcuModelCode(model)) : nullptr;
    if (!m)
        return false;
    return ObdFamilyTakes(m->Obd, subVersion);
}
