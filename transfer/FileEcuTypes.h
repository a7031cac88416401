// The ECU-type items of the load and save dialog and the rules for the names
// it is given.
//
// Each item of ComboEcuType names its configuration-file kind explicitly (the
// extension comes from the personalisation library by that kind) and the
// model that an offline load takes for it. The items are defined per edition;
// our edition offers the 3-4 cylinder family, the 5-6-8-10 cylinder family,
// the 3-4 cylinder family of the second kind (only when the edition's feature
// set allows it), and the two liquid-injection variants.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class TPersonalisation;

struct TFileEcuType {
    int textId;          // the item's text
    uint8_t fileKind;    // the configuration-file kind of _GetConfExt
    bool liquidVariant;  // the extension's third character becomes "i"
    int offlineModel;    // SetOfflineIdentity after an offline load
};

// The items of the edition, in list order.
std::vector<TFileEcuType> FileEcuTypesForEdition(const TPersonalisation &pers);
// The item an ECU model selects (sub-version 0 of model 99: the "i" variant);
// 0 when no item has the model's file kind.
int FileEcuTypeIndexForModel(const std::vector<TFileEcuType> &types, int model, int subVersion);
// The extension of a file kind, with the liquid variant's "i".
QString FileExtensionOf(const TPersonalisation &pers, uint8_t kind, bool liquidVariant);

namespace filename {
// False for a name with a path separator, "..", a control character, or a
// name that is "." alone.
bool isSafe(const QString &name);
// Drops the characters the save road never puts in a name: double quote, ","
// and ";".
QString clean(const QString &name);
// The pre-filled save name: the configuration name cut to 28 characters with
// ".", "/", "\", double quote, "," and ";" removed.
QString fromConfigurationName(const QString &configurationName);
// Save: appends "." + ext unless the lower-cased name already ends with it.
QString forSave(const QString &name, const QString &ext);
// Load and mail: appends "." + ext unless the lower-cased name contains ext.
QString forLoad(const QString &name, const QString &ext);
// The name without a trailing "." + ext (any case); other dots stay.
QString withoutExtension(const QString &name, const QString &ext);
// The file `name` directly in `folder`: joined as text, so that no name (one
// beginning with ":" included) is taken for a resource or an absolute path.
QString inFolder(const QString &folder, const QString &name);
}  // namespace filename
