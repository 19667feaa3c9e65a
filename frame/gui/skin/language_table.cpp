#include "frame/gui/skin/language_table.h"

#include <iterator>

int32_t languageIdentifier(int32_t languageIndex)
{
    static constexpr int32_t identifiers[] = {9, 7, 12, 17, 10, 16};
    if (languageIndex < 0 || languageIndex >= int32_t(std::size(identifiers)))
        return identifiers[0];
    return identifiers[languageIndex];
}
