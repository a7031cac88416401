// Language libraries of other shapes for the translator's tests, built with
// FAKE_LANGUAGES / FAKE_TEXTS (the counts answered) and FAKE_NO_MAX_STRINGS.
// Resource r reads "T<r>", except texts 1 and 2 (character set and code
// page): language 0 "0" / "1252", language 1 "abc" / "1252", language 2
// "3" / "99999".
#include <cstdio>
#include <cstring>

#include "LanguagesApi.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT void _MaxLanguages(int32_t *count)
{
    *count = FAKE_LANGUAGES;
}

#ifndef FAKE_NO_MAX_STRINGS
FAKE_EXPORT void _MaxStrings(int32_t *count)
{
    *count = FAKE_TEXTS;
}
#endif

FAKE_EXPORT int32_t _LoadText(int32_t resource, uint16_t *buffer, int32_t capacity)
{
    static const char *const kCharSets[] = {"0", "abc", "3"};
    static const char *const kCodePages[] = {"1252", "1252", "99999"};
    if (!buffer || capacity < 1 || resource < 0)
        return 0;
    char text[32];
    const int texts = FAKE_TEXTS > 0 ? FAKE_TEXTS : 1;
    const int language = resource / texts;
    const int id = resource % texts;
    if (texts > 2 && language < 3 && id == 1)
        std::snprintf(text, sizeof text, "%s", kCharSets[language]);
    else if (texts > 2 && language < 3 && id == 2)
        std::snprintf(text, sizeof text, "%s", kCodePages[language]);
    else
        std::snprintf(text, sizeof text, "T%d", int(resource));
    int32_t n = 0;
    while (n < capacity - 1 && text[n]) {
        buffer[n] = uint16_t(text[n]);
        ++n;
    }
    buffer[n] = 0;
    return n;
}
