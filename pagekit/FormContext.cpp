#include "FormContext.h"

#include "ConfigLists.h"
#include "iodata.h"

QStringList TChangeoverScreen::InjectorNames() const
{
    return configlists::InjectorCatalogueNames(DataModule().Personalisation());
}
