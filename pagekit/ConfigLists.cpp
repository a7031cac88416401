/*
 * Builds the choices of the configuration lists from model, sub-version, capability and edition,
 * and converts between an injection mode and its three flags. Each list function starts an empty
 * list and appends in display order as its conditions hold, so it keeps no state and equal
 * arguments give equal items. The injector names are the exception: they are read one by one from
 * the personalisation library.
 */
#include "ConfigLists.h"

#include "Personalisation.h"
#include "Windows1252.h"

namespace configlists {

namespace {

TConfigListItem id(int textId, int object = -1)
{
    return {textId, QString(), object};
}
TConfigListItem literal(const char *text, int object = -1)
{
    return {-1, QString::fromUtf8(text), object};
}

}  // namespace

// Model 94 with sub-version 1 and no two-cylinder option gives objects 3, 4, 5, 6; sub-version 3
// adds 8. A model outside the listed ones stops at 4.
QList<TConfigListItem> CylinderItems(int model, int subVersion, bool twoCylinderOptions)
{
    const bool listed = model == 31 || model == 38 || model == 53 || model == 56 || model == 94 || model == 99;
    QList<TConfigListItem> items;
    if (twoCylinderOptions)
        items << id(824, 2);
    items << id(125, 3) << id(126, 4);
    if (listed && twoCylinderOptions)
        items << id(825, 20);
    if (listed)
        items << id(127, 5) << id(128, 6);
    if (model == 31 || model == 38 || model == 53 || model == 56 || model == 99 || (model == 94 && subVersion == 3))
        items << id(129, 8);
    if (model == 53)
        items << id(620, 10);
    return items;
}

QList<TConfigListItem> LambdaTypeItems(int model, int subVersion)
{
    QList<TConfigListItem> items{id(150), id(151), id(152), id(153)};
    if (!(model == 50 || model == 79 || subVersion == 5))
        items << literal("UEGO") << id(631);
    return items;
}

// The object is not the row: editions 5 and 6 show objects 0, 2, 1 in rows 0, 1, 2, so a selection
// must be matched by object.
QList<TConfigListItem> LevelSensorItems(int model, bool corvelaSensor, const TConfigEdition &edition,
                                        bool tlr6WithCode32)
{
    QList<TConfigListItem> items;
    if (edition.isEdition(5, 6)) {
        items << literal("20 KOhm", 0) << literal("50 KOhm", 2) << literal("90 Ohm", 1);
    } else {
        items << literal("QEV", 0);
        if (corvelaSensor)
            items << literal("CORVELA", 5);
        items << literal("0 - 90 ohm", 1);
    }
    if (model == 50 && edition.has(0x4))
        items << id(561, 3);
    if (edition.has(0x100))
        items << literal("Sensata", 4);
    if (edition.isEdition(28))
        items << literal("Sensata", 4);
    if (edition.isEdition(17) || (tlr6WithCode32 && edition.isEdition(32)))
        items << literal("TLR-6", 6);
    items << id(165, 7) << id(166, 8);
    return items;
}

QList<TConfigListItem> InjectionModeItems(const TConfigEdition &edition, bool option975, bool option1018)
{
    QList<TConfigListItem> items;
    // The first three are modes 0, 1, 2 in this order whatever their texts.
    if (edition.has(0x400))
        items << id(607, 0) << id(550, 1) << id(551, 2);
    else
        items << id(550, 0) << id(607, 1) << id(551, 2);
    // The two options are independent: with only the second one on, mode 4 sits in row 3, so the
    // row cannot stand for the mode.
    if (option975)
        items << id(975, 3);
    if (option1018)
        items << id(1018, 4);
    return items;
}

int InjectionModeIndex(bool a, bool b, bool c)
{
    if (!a && !b && !c)
        return 0;
    if (!a && b && !c)
        return 1;
    if (a && !b && !c)
        return 2;
    if (!a && !b && c)
        return 3;
    if (a && !b && c)
        return 4;
    // Flag b combines with neither of the others, which leaves three of the eight combinations
    // without a mode.
    return -1;
}

// The inverse of InjectionModeIndex: mode 4 sets a and c, which that function reads back as 4. On
// false the three outputs are left untouched.
bool InjectionModeFlags(int mode, bool *a, bool *b, bool *c)
{
    if (mode < 0 || mode > 4)
        return false;
    *a = mode == 2 || mode == 4;
    *b = mode == 1;
    *c = mode == 3 || mode == 4;
    return true;
}

QStringList InjectorCatalogueNames(const TPersonalisation &pers)
{
    // The first type is listed whatever it is; 255 ends the list from the
    // second on. Every type keeps its place (a nameless one shows blank), so
    // an item's index is the type's index in the catalogue. At most 255
    // questions: a catalogue that never answers 255 still ends.
    QStringList names;
    uint8_t type = pers.GetDefInjType(pers.GetPersProg(-1), 0);
    for (int index = 1;; ++index) {
        names.append(qev::fromWindows1252(pers.GetInjName(type)));
        // Tested after the append and before the next question, so index 255 closes the list at
        // 255 names.
        if (index >= 255)
            break;
        type = pers.GetDefInjType(pers.GetPersProg(-1), index);
        if (type == 255)
            break;
    }
    return names;
}

}  // namespace configlists
