#include "LiqLists.h"

namespace liqlists {

namespace {

TConfigListItem id(int textId, int object = -1)
{
    return {textId, QString(), object};
}
TConfigListItem literal(const char *text, int object = -1)
{
    return {-1, QString::fromUtf8(text), object};
}

bool extendedModel(int model)
{
    return model == 31 || model == 38 || model == 53 || model == 56 || model == 94;
}

QList<TConfigListItem> cylinders(bool extended, int model, bool twoCylinderOptions)
{
    QList<TConfigListItem> items;
    if (twoCylinderOptions)
        items << id(824, 2);
    items << id(125, 3) << id(126, 4);
    if (extended) {
        if (twoCylinderOptions)
            items << id(825, 20);
        items << id(127, 5) << id(128, 6) << id(129, 8);
    }
    if (model == 53)
        items << id(620, 10);
    return items;
}

}  // namespace

QList<TConfigListItem> CylinderItemsAtShow(int model, int subVersion, bool twoCylinderOptions)
{
    return cylinders(extendedModel(model) || (model == 99 && subVersion == 1), model, twoCylinderOptions);
}

QList<TConfigListItem> CylinderItemsAtTranslation(int model, bool twoCylinderOptions)
{
    return cylinders(extendedModel(model) || model == 99, model, twoCylinderOptions);
}

QList<TConfigListItem> LevelSensorItems(int model, bool corvelaSensor, const TConfigEdition &edition)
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
    if (edition.isEdition(17))
        items << literal("TLR-6", 6);
    items << id(165, 7) << id(166, 8);
    return items;
}

}  // namespace liqlists
