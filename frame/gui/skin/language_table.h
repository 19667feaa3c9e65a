#pragma once
// The languages of the user interface by index (0 English, 1 German, 2 French, 3 Japanese, 4 Spanish, 5 Italian)
// and the platform's primary language identifier of each.

#include <cstdint>

// The primary language identifier of a language index; English's for an index outside the table.
int32_t languageIdentifier(int32_t languageIndex);
