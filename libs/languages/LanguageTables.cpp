/*
 * Splits a resource number into a language and a text id, finds the id by binary search in that
 * language's sorted table, and copies the text out within the caller's capacity.
 */
#include "LanguageTables.h"

#include <algorithm>

namespace languages {

const char16_t *findText(int32_t resource)
{
    // The second test also keeps the division below from dividing by zero.
    if (resource < 0 || kTextsPerLanguage < 1)
        return nullptr;
    const int32_t language = resource / kTextsPerLanguage;
    const int32_t id = resource % kTextsPerLanguage;
    if (language >= kLanguageCount)
        return nullptr;
    const LanguageTable &t = kLanguages[language];
    const TextEntry *end = t.entries + t.count;
    const TextEntry *e = std::lower_bound(t.entries, end, id, [](const TextEntry &a, int32_t v) { return a.id < v; });
    return (e != end && e->id == id) ? e->text : nullptr;
}

int32_t loadText(int32_t resource, uint16_t *buffer, int32_t capacity)
{
    if (!buffer || capacity < 1)
        return 0;
    // Emptied before the lookup, so a missing text leaves an empty string instead of old content.
    buffer[0] = 0;
    const char16_t *text = findText(resource);
    if (!text)
        return 0;
    int32_t n = 0;
    while (n < capacity - 1 && text[n] != 0) {
        buffer[n] = uint16_t(text[n]);
        ++n;
    }
    buffer[n] = 0;
    return n;
}

}  // namespace languages
