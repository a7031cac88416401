#include "EcuModels.h"

namespace {

constexpr TEcuModel kModels[] = {
    {30, "MODELLO_KX40", 30}, {80, "MODELLO_KX41", 30}, {50, "MODELLO_KX42", 30}, {54, "MODELLO_KX43", 30},
    {79, "MODELLO_KX44", 30}, {88, "MODELLO_KX45", 30}, {93, "MODELLO_KX46", 30}, {55, "MODELLO_KX47", 30},
    {31, "MODELLO_KX48", 31}, {53, "MODELLO_KX49", 31}, {56, "MODELLO_KX50", 31}, {94, "MODELLO_KX51", 31},
    {37, "MODELLO_KX52", 37}, {38, "MODELLO_KX53", 38}, {99, "MODELLO_KX54", 99},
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
    return 255;
}
