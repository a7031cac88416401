// The exports of libLanguages.so: nothing but the counts and the text lookup.
#include "ExportGuard.h"
#include "LanguageTables.h"
#include "LanguagesApi.h"

#if defined(_WIN32)
#define QEV_EXPORT extern "C" __declspec(dllexport)
#else
// The C linkage leaves the names unmangled, so a lookup by the strings in LanguagesApi.h finds
// them.
#define QEV_EXPORT extern "C" __attribute__((visibility("default")))
#endif

QEV_EXPORT void _MaxLanguages(int32_t *count)
{
    if (count)
        *count = languages::kLanguageCount;
}

QEV_EXPORT void _MaxStrings(int32_t *count)
{
    if (count)
        *count = languages::kTextsPerLanguage;
}

QEV_EXPORT int32_t _LoadText(int32_t resource, uint16_t *buffer, int32_t capacity)
{
    // 0 is also the answer for a missing text, so to the caller a throw looks like no text.
    return qev::guarded(int32_t(0), [&] { return languages::loadText(resource, buffer, capacity); });
}
