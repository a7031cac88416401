#include "InjectorRules.h"

namespace injectors {

QStringList OfferedNames(QStringList catalogue, bool lpg)
{
    if (lpg && catalogue.size() > 2)
        catalogue.removeLast();
    return catalogue;
}

int FirmwareRefusal(int model, int major, int minor)
{
    if (model == 31 && major < 10)
        return 536;
    if (model == 30 && (major < 4 || (major == 4 && minor < 6)))
        return 535;
    return 0;
}

}  // namespace injectors
