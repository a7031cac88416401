/*
 * Builds combo lists as text id and object pairs, the cylinder lists here and the level sensor
 * list through the shared builder.
 */
#include "LiqLists.h"

namespace liqlists {

namespace {

TConfigListItem id(int textId, int object = -1)
{
    return {textId, QString(), object};
}

bool extendedModel(int model)
{
    return model == 31 || model == 38 || model == 53 || model == 56 || model == 94;
}

// The order of the appends is the order in the list. With every option on and model 53, the
// objects run 2, 3, 4, 20, 5, 6, 8, 10; with none, just 3 and 4.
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
    // Model 99 is kept out of extendedModel because here, unlike at translation, its sub-version
    // decides.
    return cylinders(extendedModel(model) || (model == 99 && subVersion == 1), model, twoCylinderOptions);
}

QList<TConfigListItem> CylinderItemsAtTranslation(int model, bool twoCylinderOptions)
{
    return cylinders(extendedModel(model) || model == 99, model, twoCylinderOptions);
}

QList<TConfigListItem> LevelSensorItems(int model, bool corvelaSensor, const TConfigEdition &edition)
{
    return configlists::LevelSensorItems(model, corvelaSensor, edition, false);
}

}  // namespace liqlists
