// The exports of the personalisation library: a thin shell over Edition.
#include <algorithm>
#include <cstring>

#include "Edition.h"
#include "PersExports.h"
#include "ResourceTable.h"

using pers::Edition;

namespace {
const Edition &edition() { return Edition::standard(); }
}  // namespace

PERS_EXPORT void PERS_CALL _InitPers() { (void)edition(); }

PERS_EXPORT int32_t PERS_CALL _GetPersData(const char *code)
{
    return code && edition().isGranted(code) ? 1 : 0;
}

PERS_EXPORT int32_t PERS_CALL _GetPersProg(int32_t) { return edition().programme(); }

PERS_EXPORT uint8_t PERS_CALL _GetCliCode(const char *) { return edition().customerCode(); }

PERS_EXPORT uint16_t PERS_CALL _GetSubCliCode() { return edition().subCustomerCode(); }

PERS_EXPORT int32_t PERS_CALL _GetPersIndex(uint32_t mask) { return Edition::maskIndex(mask); }

PERS_EXPORT const char *PERS_CALL _GetPersEcu(uint8_t model) { return edition().modelCode(model); }

PERS_EXPORT void PERS_CALL _GetPersCode(char *buffer, int32_t capacity, uint32_t mask)
{
    if (!buffer || capacity <= 0)
        return;
    const std::string_view code = edition().featureCode(mask);
    const std::size_t n = std::min(code.size(), std::size_t(capacity - 1));
    std::memcpy(buffer, code.data(), n);
    buffer[n] = '\0';
}

PERS_EXPORT const char *PERS_CALL _GetStringCliCode() { return edition().customerCodeText(); }

PERS_EXPORT int32_t PERS_CALL _GetMaxPers() { return pers::kFeatureCount; }

PERS_EXPORT const char *PERS_CALL _GetPass() { return edition().scrambleKey(); }

PERS_EXPORT const char *PERS_CALL _GetPassIndex(int32_t index) { return index == 0 ? edition().scrambleKey() : ""; }

// This edition carries no built-in login data.
PERS_EXPORT const char *PERS_CALL _GetLoginData(int32_t) { return ""; }

PERS_EXPORT const char *PERS_CALL _GetConfExt(uint8_t model) { return edition().confExt(model); }

PERS_EXPORT const char *PERS_CALL _GetConfExtIndex(int32_t index) { return edition().confExtByIndex(index); }

PERS_EXPORT const char *PERS_CALL _GetProgExt(int32_t model) { return edition().progExt(model); }

PERS_EXPORT uint8_t PERS_CALL _GetDefInjType(int32_t prog, int32_t index) { return edition().offeredInjector(prog, index); }

PERS_EXPORT uint8_t PERS_CALL _GetDefFuelType(int32_t) { return edition().defaultFuel(); }

PERS_EXPORT const char *PERS_CALL _GetInjName(uint8_t type)
{
    const pers::InjectorType *t = edition().injector(type);
    return t ? t->name : "";
}

PERS_EXPORT uint8_t PERS_CALL _GetInjCode(const char *name)
{
    return name ? edition().injectorCode(name) : pers::kNoInjector;
}

PERS_EXPORT int8_t PERS_CALL _GetDefRowKMap() { return edition().defaultKMapRows(); }

PERS_EXPORT int8_t PERS_CALL _GetDefColKMap() { return edition().defaultKMapColumns(); }

PERS_EXPORT const char *PERS_CALL _GetRegKey() { return edition().regKey(); }

PERS_EXPORT const char *PERS_CALL _GetAppName() { return edition().appName(); }

PERS_EXPORT int32_t PERS_CALL _GetResourceId(int32_t model, int32_t fuel, int32_t fullGroup, int32_t injType,
                                             int32_t cliCode, int32_t subCliCode)
{
    return edition().resourceId(model, fuel, fullGroup, injType, cliCode, subCliCode);
}

// No calibration configurations in this edition.
PERS_EXPORT int32_t PERS_CALL _GetCalibratingId(int32_t) { return 0; }

PERS_EXPORT uint32_t PERS_CALL _GetDefInterColor() { return edition().interfaceColour(); }

PERS_EXPORT const uint32_t *PERS_CALL _GetInjParam(uint8_t type)
{
    const pers::InjectorType *t = edition().injector(type);
    return t ? t->defaults.data() : nullptr;
}

PERS_EXPORT const unsigned char *PERS_CALL _GetResourceData(const char *type, int32_t id, uint32_t *size)
{
    const pers::EmbeddedResource *r = type ? pers::findResource(pers::embeddedResources(), type, id) : nullptr;
    if (size)
        *size = r ? r->size : 0;
    return r ? r->data : nullptr;
}
