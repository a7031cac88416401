// The binary interface of the personalisation library ("Resources.dll").
//
// Plain C exports only. Text results are zero-terminated 8-bit texts owned by
// the library: the caller copies them at once and never frees them. The one
// buffer the library writes into (`_GetPersCode`) comes with its capacity,
// and the library never writes past it.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define PERS_EXPORT extern "C" __declspec(dllexport)
#define PERS_CALL __cdecl
#else
#define PERS_EXPORT extern "C" __attribute__((visibility("default")))
#define PERS_CALL
#endif

namespace pers {

// Number of feature codes: one per single-bit mask of bits 0 to 26.
constexpr int kFeatureCount = 27;
// Capacity of a feature-code buffer: at most 11 characters and the terminator.
constexpr int kFeatureCodeCapacity = 12;
// Number of 32-bit words in an injector default record.
constexpr int kInjParamWords = 12;
// Ends the list of `_GetDefInjType`; also the answer of `_GetInjCode` for a name not in the catalogue.
constexpr uint8_t kNoInjector = 0xFF;

// Resource types of the module (the ids are integers).
constexpr const char *kResIcon = "ICON";               // application icon: id 10
constexpr const char *kResPng = "PNG";                 // pictures by number
constexpr const char *kResBitmap = "BITMAP";           // skin bitmaps by number
constexpr const char *kResDefaultConfig = "256";       // built-in default configurations by id

}  // namespace pers

extern "C" {
// Entry points, in binding order. The program binds them by these names.
using PersInitPersFn = void(PERS_CALL *)();
using PersGetPersDataFn = int32_t(PERS_CALL *)(const char *code);  // low byte not 0: granted
using PersGetPersProgFn = int32_t(PERS_CALL *)(int32_t selector);
using PersGetCliCodeFn = uint8_t(PERS_CALL *)(const char *unused);
using PersGetSubCliCodeFn = uint16_t(PERS_CALL *)();
using PersGetPersIndexFn = int32_t(PERS_CALL *)(uint32_t mask);
using PersGetPersEcuFn = const char *(PERS_CALL *)(uint8_t model);
using PersGetPersCodeFn = void(PERS_CALL *)(char *buffer, int32_t capacity, uint32_t mask);
using PersGetStringCliCodeFn = const char *(PERS_CALL *)();
using PersGetMaxPersFn = int32_t(PERS_CALL *)();
using PersGetPassFn = const char *(PERS_CALL *)();
using PersGetPassIndexFn = const char *(PERS_CALL *)(int32_t index);
using PersGetLoginDataFn = const char *(PERS_CALL *)(int32_t index);
using PersGetConfExtFn = const char *(PERS_CALL *)(uint8_t model);
using PersGetConfExtIndexFn = const char *(PERS_CALL *)(int32_t index);
using PersGetProgExtFn = const char *(PERS_CALL *)(int32_t model);
using PersGetDefInjTypeFn = uint8_t(PERS_CALL *)(int32_t prog, int32_t index);
using PersGetDefFuelTypeFn = uint8_t(PERS_CALL *)(int32_t prog);
using PersGetInjNameFn = const char *(PERS_CALL *)(uint8_t type);
using PersGetInjCodeFn = uint8_t(PERS_CALL *)(const char *name);
using PersGetDefKMapFn = int8_t(PERS_CALL *)();
using PersGetRegKeyFn = const char *(PERS_CALL *)();
using PersGetAppNameFn = const char *(PERS_CALL *)();
using PersGetResourceIdFn = int32_t(PERS_CALL *)(int32_t model, int32_t fuel, int32_t fullGroup, int32_t injType,
                                                 int32_t cliCode, int32_t subCliCode);
using PersGetCalibratingIdFn = int32_t(PERS_CALL *)(int32_t model);
using PersGetDefInterColorFn = uint32_t(PERS_CALL *)();
using PersGetInjParamFn = const uint32_t *(PERS_CALL *)(uint8_t type);  // kInjParamWords words, or null
// Not a getter: the bytes of the module's resource (type, id), or null; *size gets the byte count.
using PersGetResourceDataFn = const unsigned char *(PERS_CALL *)(const char *type, int32_t id, uint32_t *size);
}
