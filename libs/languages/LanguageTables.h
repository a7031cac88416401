// The text tables of the language library (generated at build time from
// texts.txt) and the lookups the library's exports run on.
#pragma once

#include <cstdint>

namespace languages {

struct TextEntry {
    int32_t id;
    const char16_t *text;  // zero-terminated UTF-16
};

struct LanguageTable {
    const TextEntry *entries;  // sorted by id
    int32_t count;
};

// Generated.
extern const LanguageTable kLanguages[];
extern const int32_t kLanguageCount;
extern const int32_t kTextsPerLanguage;

// The text of a resource number, or null.
const char16_t *findText(int32_t resource);
// The export's copy rule: see LoadTextFn in LanguagesApi.h.
int32_t loadText(int32_t resource, uint16_t *buffer, int32_t capacity);

}  // namespace languages
