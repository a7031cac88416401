/*
 * Takes the changeover screen's injector names from the catalogue for its personalisation.
 */
#include "ScreenContext.h"

#include "ConfigLists.h"
#include "iodata.h"

QStringList TChangeoverScreen::InjectorNames() const
{
    return configlists::InjectorCatalogueNames(DataModule().Personalisation());
}
