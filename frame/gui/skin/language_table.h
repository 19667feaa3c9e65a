#pragma once
// The fixed table of the 50 user-interface languages: a two-letter code ("us" is English, "jp" Japanese at index 3),
// the platform's primary language id, and the lookups between code, index and id.

#include <cstdint>

constexpr int32_t kLanguageCount = 50;
// The interface language index that fonts, schemes and file-name checks treat as Japanese.
constexpr int32_t kJapaneseLanguageIndex = 3;

// The code of an entry; "us" outside 0..49.
const char* languageCodeAt(int32_t index);
// The first entry whose code equals the text exactly; 0 when none does (or for null).
int32_t languageIndexOfCode(const char* code);
// The first entry whose id equals the low 16 bits of id; 0 when none does.
int32_t languageIndexOfId(uint32_t id);
// The id of an entry; English's outside 0..49.
uint16_t languageIdAt(int32_t index);
