// The lists of the configuration screen that depend on the ECU model, its
// sub-version and capabilities and on the edition: plain functions, so that
// the showing and the translation build the same items and tests check them
// without a window. An item is a text id (or a literal text when the id is
// -1) with the integer object that its handler writes (-1 for none).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class TPersonalisation;

struct TConfigListItem {
    int textId = -1;
    QString text;  // used when textId is -1
    int object = -1;
    bool operator==(const TConfigListItem &o) const = default;
};

// The edition as the lists see it: the masks of the enabled personalisation
// features (bits tested one at a time) and the edition code (_GetSubCliCode),
// which counts only with the feature of mask 0x800000.
struct TConfigEdition {
    uint32_t features = 0;
    int code = 0;
    bool has(uint32_t mask) const { return (features & mask) == mask; }
    // Feature 0x800000 with one of the edition codes.
    bool isEdition(int a, int b = -1) const { return has(0x800000) && (code == a || code == b); }
};

namespace configlists {

// ComboCilindri: objects 2, 3, 4, 20, 5, 6, 8, 10 by model and capability.
QList<TConfigListItem> CylinderItems(int model, int subVersion, bool twoCylinderOptions);
// ComboTipoLambda (no objects): four voltage types, and UEGO with text 631
// except for models 50 and 79 and sub-version 5.
QList<TConfigListItem> LambdaTypeItems(int model, int subVersion);
// ComboSensore: level-sensor types with their objects.
// `tlr6WithCode32`: the TLR-6 sensor for sub-customer code 32 too (the
// liquid-injection screen offers it for code 17 only).
QList<TConfigListItem> LevelSensorItems(int model, bool corvelaSensor, const TConfigEdition &edition,
                                        bool tlr6WithCode32 = true);
// ComboFullGroup: the injection modes, each item with its mode as object
// (the mode's flags: InjectionModeFlags).
QList<TConfigListItem> InjectionModeItems(const TConfigEdition &edition, bool option975, bool option1018);
// The injection mode of general flags 18 (a), 24 (b) and second flag 22 (c);
// -1 for a combination of no mode.
int InjectionModeIndex(bool a, bool b, bool c);
// The flags of a mode 0..4 (general 18, general 24, second 22); false for
// any other mode.
bool InjectionModeFlags(int mode, bool *a, bool *b, bool *c);
// The injector catalogue of the edition, as both configuration screens list
// it: the first type always, then type 255 ends it; a nameless type keeps
// its place; at most 255 questions to the personalisation library.
QStringList InjectorCatalogueNames(const TPersonalisation &pers);

}  // namespace configlists
