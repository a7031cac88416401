// The exports of the personalisation library: a thin shell over Edition.
// Every export answers through qev::guarded: no exception leaves the library.
#include <algorithm>
#include <cstring>

#include "../include/ExportGuard.h"  // shared with the other libraries
#include "Edition.h"
#include "PersExports.h"
#include "ResourceTable.h"

using pers::Edition;

namespace {
// Whichever export runs first builds the edition here; the function-local static in standard()
// makes that happen once, even when threads race.
const Edition &edition() { return Edition::standard(); }
}  // namespace

// Builds the code tables now instead of during the first query. The other exports do not depend on
// this call, since edition() builds on demand.
PERS_EXPORT void PERS_CALL _InitPers()
{
    qev::guardedVoid([] { (void)edition(); });
}

PERS_EXPORT int32_t PERS_CALL _GetPersData(const char *code)
{
    // Null is tested first because turning it into a string_view would read through the pointer.
    // "QF00QF07" answers 1: bit 7 is refused, but bit 0 is granted and one is enough.
    return qev::guarded(int32_t(0), [&] { return code && edition().isGranted(code) ? 1 : 0; });
}

PERS_EXPORT int32_t PERS_CALL _GetPersProg(int32_t)
{
    // The selector is ignored. The answer, 1, is the programme number `_GetDefInjType` expects.
    return qev::guarded(int32_t(0), [&] { return edition().programme(); });
}

PERS_EXPORT uint8_t PERS_CALL _GetCliCode(const char *)
{
    // The text is ignored. `_GetResourceId` answers 0 unless its cliCode equals this number.
    return qev::guarded(uint8_t(0), [&] { return edition().customerCode(); });
}

PERS_EXPORT uint16_t PERS_CALL _GetSubCliCode()
{
    return qev::guarded(uint16_t(0), [&] { return edition().subCustomerCode(); });
}

PERS_EXPORT int32_t PERS_CALL _GetPersIndex(uint32_t mask)
{
    // Mask 0x200 gives 9; 0, 3 and 0x8000000 (bit 27) give -1.
    return qev::guarded(int32_t(0), [&] { return Edition::maskIndex(mask); });
}

PERS_EXPORT const char *PERS_CALL _GetPersEcu(uint8_t model)
{
    // Model 37 gives "QM25". Each byte value has a code, so getting one does not mean the model is
    // enabled; `_GetPersData` answers that.
    return qev::guarded(static_cast<const char *>(""), [&] { return edition().modelCode(model); });
}

PERS_EXPORT void PERS_CALL _GetPersCode(char *buffer, int32_t capacity, uint32_t mask)
{
    // Must come before the subtraction below: a capacity of 0 would turn into a huge size_t and
    // lift the limit on the copy.
    if (!buffer || capacity <= 0)
        return;
    // Written outside the guard, so the caller has a terminated text even if the lookup throws.
    buffer[0] = '\0';
    qev::guardedVoid([&] {
        const std::string_view code = edition().featureCode(mask);
        // One byte is kept for the terminator: capacity 3 and mask 0x1 give "QF". A mask without a
        // code gives length 0 and an empty text.
        const std::size_t n = std::min(code.size(), std::size_t(capacity - 1));
        std::memcpy(buffer, code.data(), n);
        buffer[n] = '\0';
    });
}

PERS_EXPORT const char *PERS_CALL _GetStringCliCode()
{
    return qev::guarded(static_cast<const char *>(""), [&] { return edition().customerCodeText(); });
}

PERS_EXPORT int32_t PERS_CALL _GetMaxPers()
{
    return qev::guarded(int32_t(0), [&] { return pers::kFeatureCount; });
}

PERS_EXPORT const char *PERS_CALL _GetPass()
{
    return qev::guarded(static_cast<const char *>(""), [&] { return edition().scrambleKey(); });
}

PERS_EXPORT const char *PERS_CALL _GetPassIndex(int32_t index)
{
    // Index 0 is the same text as `_GetPass`; other indexes give an empty one.
    return qev::guarded(static_cast<const char *>(""), [&] { return index == 0 ? edition().scrambleKey() : ""; });
}

// This edition carries no built-in login data.
PERS_EXPORT const char *PERS_CALL _GetLoginData(int32_t)
{
    return qev::guarded(static_cast<const char *>(""), [&] { return ""; });
}

PERS_EXPORT const char *PERS_CALL _GetConfExt(uint8_t model)
{
    // Model 55 has file kind 30 and gives "qe0". An unknown model gives "qe0" too, so this answer
    // cannot tell whether a model exists.
    return qev::guarded(static_cast<const char *>(""), [&] { return edition().confExt(model); });
}

PERS_EXPORT const char *PERS_CALL _GetConfExtIndex(int32_t index)
{
    // The index is a position in the extension list, not a model: 0 gives "qe0", 4 gives "qel", 5
    // gives "".
    return qev::guarded(static_cast<const char *>(""), [&] { return edition().confExtByIndex(index); });
}

PERS_EXPORT const char *PERS_CALL _GetProgExt(int32_t model)
{
    return qev::guarded(static_cast<const char *>(""), [&] { return edition().progExt(model); });
}

PERS_EXPORT uint8_t PERS_CALL _GetDefInjType(int32_t prog, int32_t index)
{
    // Callers count index up from 0 until kNoInjector: programme 1 yields 10, 11, 12, 13, then
    // 0xFF. Another programme ends at once.
    return qev::guarded(uint8_t(0), [&] { return edition().offeredInjector(prog, index); });
}

PERS_EXPORT uint8_t PERS_CALL _GetDefFuelType(int32_t)
{
    return qev::guarded(uint8_t(0), [&] { return edition().defaultFuel(); });
}

PERS_EXPORT const char *PERS_CALL _GetInjName(uint8_t type)
{
    return qev::guarded(static_cast<const char *>(""), [&] {
        const pers::InjectorType *t = edition().injector(type);
        return t ? t->name : "";
    });
}

PERS_EXPORT uint8_t PERS_CALL _GetInjCode(const char *name)
{
    // The fallback is kNoInjector rather than 0, so a failure reads as a name not found.
    return qev::guarded(uint8_t(pers::kNoInjector),
                        [&] { return name ? edition().injectorCode(name) : pers::kNoInjector; });
}

PERS_EXPORT int8_t PERS_CALL _GetDefRowKMap()
{
    return qev::guarded(int8_t(0), [&] { return edition().defaultKMapRows(); });
}

PERS_EXPORT int8_t PERS_CALL _GetDefColKMap()
{
    return qev::guarded(int8_t(0), [&] { return edition().defaultKMapColumns(); });
}

PERS_EXPORT const char *PERS_CALL _GetRegKey()
{
    return qev::guarded(static_cast<const char *>(""), [&] { return edition().regKey(); });
}

PERS_EXPORT const char *PERS_CALL _GetAppName()
{
    return qev::guarded(static_cast<const char *>(""), [&] { return edition().appName(); });
}

PERS_EXPORT int32_t PERS_CALL _GetResourceId(int32_t model, int32_t fuel, int32_t fullGroup, int32_t injType,
                                             int32_t cliCode, int32_t subCliCode)
{
    // Model 94 (kind 31), fuel 0, full group set: 100 + 10 + 0 + 1 + 1 = 112. The id goes to
    // `_GetResourceData` with type "256".
    return qev::guarded(int32_t(0),
                        [&] { return edition().resourceId(model, fuel, fullGroup, injType, cliCode, subCliCode); });
}

// No calibration configurations in this edition.
PERS_EXPORT int32_t PERS_CALL _GetCalibratingId(int32_t)
{
    return qev::guarded(int32_t(0), [&] { return 0; });
}

PERS_EXPORT uint32_t PERS_CALL _GetDefInterColor()
{
    return qev::guarded(uint32_t(0), [&] { return edition().interfaceColour(); });
}

PERS_EXPORT const uint32_t *PERS_CALL _GetInjParam(uint8_t type)
{
    return qev::guarded(static_cast<const uint32_t *>(nullptr), [&] {
        const pers::InjectorType *t = edition().injector(type);
        // Points into the constant catalogue, so the caller must neither write to it nor free it.
        return t ? t->defaults.data() : nullptr;
    });
}

PERS_EXPORT const unsigned char *PERS_CALL _GetResourceData(const char *type, int32_t id, uint32_t *size)
{
    // Cleared before the guarded lookup, so a null result comes with size 0 even after an
    // exception.
    if (size)
        *size = 0;
    return qev::guarded(static_cast<const unsigned char *>(nullptr), [&] {
        const pers::EmbeddedResource *r = type ? pers::findResource(pers::embeddedResources(), type, id) : nullptr;
        if (size)
            *size = r ? r->size : 0;
        return r ? r->data : nullptr;
    });
}
