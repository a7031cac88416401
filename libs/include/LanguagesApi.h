/* The exports of the language library ("Languages.dll", libLanguages.so).
 *
 * The library holds one table of texts for every language, one language after
 * the other: text k of language L has the resource number
 * k + L * (texts per language). In every language text 0 is the language's
 * name, text 1 its character set and text 2 its code page (decimal numbers).
 * Plain C types only. */
#ifndef QEV_LANGUAGES_API_H
#define QEV_LANGUAGES_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Stores the number of languages. */
typedef void (*MaxLanguagesFn)(int32_t *count);
/* Stores the number of texts per language. */
typedef void (*MaxStringsFn)(int32_t *count);
/* Copies the text of a resource number as UTF-16 into buffer, at most
 * capacity - 1 units and a terminating 0, and answers the units copied
 * (0: no such text, no buffer or capacity below 1). Never writes past capacity. */
typedef int32_t (*LoadTextFn)(int32_t resource, uint16_t *buffer, int32_t capacity);

#define QEV_LANGUAGES_MAX_LANGUAGES "_MaxLanguages"
#define QEV_LANGUAGES_MAX_STRINGS "_MaxStrings"
#define QEV_LANGUAGES_LOAD_TEXT "_LoadText"

#ifdef __cplusplus
}
#endif

#endif
