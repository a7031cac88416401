/*
 * Builds the list of selectable ECU types, finds the entry for a model, and derives file
 * extensions and file names from the result. An index found by model is valid only for the list
 * that was searched, since an optional entry shifts those after it. The name helpers only
 * transform text: adding a suffix or joining a folder does not check the name, so isSafe has to be
 * asked separately.
 */
#include "FileEcuTypes.h"

#include "EcuModels.h"
#include "Personalisation.h"

std::vector<TFileEcuType> FileEcuTypesForEdition(const TPersonalisation &pers)
{
    std::vector<TFileEcuType> types = {
        {406, 30, false, 55},
        {407, 31, false, 56},
    };
    if (pers.QueryPersFeatureSet())
        types.push_back({494, 37, false, 37});
    types.push_back({1044, 99, false, 99});
    // Shares kind 99 with the entry before it; only the flag tells the two apart in a search.
    types.push_back({1079, 99, true, 99});
    return types;
}

int FileEcuTypeIndexForModel(const std::vector<TFileEcuType> &types, int model, int subVersion)
{
    const TEcuModel *m = FindEcuModel(EcuModelCode(model));
    // A model without an entry in the model table is searched as kind 30.
    const uint8_t kind = m ? m->FileKind : 30;
    const bool liquidVariant = model == 99 && subVersion == 0;
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].fileKind == kind && types[i].liquidVariant == liquidVariant)
            return int(i);
    return 0;
}

QString FileExtensionOf(const TPersonalisation &pers, uint8_t kind, bool liquidVariant)
{
    QString ext = QString::fromLatin1(pers.GetConfExt(kind));
    if (liquidVariant && ext.size() >= 3)
        ext[2] = QLatin1Char('i');
    return ext;
}

namespace filename {

bool isSafe(const QString &name)
{
    if (name.isEmpty() || name == QStringLiteral(".") || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QStringLiteral("..")))
        return false;
    // The category test also catches the control characters from 0x80 to 0x9F.
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString clean(const QString &name)
{
    QString out = name;
    out.remove(QLatin1Char('"')).remove(QLatin1Char(',')).remove(QLatin1Char(';'));
    return out;
}

QString fromConfigurationName(const QString &configurationName)
{
    // The cut comes before the removals, so the result can be shorter than 28 characters.
    QString out = clean(configurationName.left(28));
    out.remove(QLatin1Char('.')).remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
    return out;
}

QString forSave(const QString &name, const QString &ext)
{
    const QString suffix = QLatin1Char('.') + ext.toLower();
    return name.toLower().endsWith(suffix) ? name : name + QLatin1Char('.') + ext;
}

QString forLoad(const QString &name, const QString &ext)
{
    return name.toLower().contains(ext.toLower()) ? name : name + QLatin1Char('.') + ext;
}

QString withoutExtension(const QString &name, const QString &ext)
{
    const QString suffix = QLatin1Char('.') + ext;
    // Without the empty test the suffix would be a lone "." and a final dot would be cut off.
    return !ext.isEmpty() && name.endsWith(suffix, Qt::CaseInsensitive) ? name.chopped(suffix.size()) : name;
}

QString inFolder(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace filename
