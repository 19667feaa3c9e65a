#include "frame/gui/skin/language_table.h"

#include <cstring>

namespace
{

struct Language
{
    const char* code;
    uint16_t id;
};

// Two ids occur twice (Croatian and Serbian, Portuguese and Brazilian Portuguese): lookups by id find the first.
constexpr Language languages[kLanguageCount] = {
    {"us", 0x09}, {"de", 0x07}, {"fr", 0x0C}, {"jp", 0x11}, {"es", 0x0A}, {"it", 0x10}, {"ar", 0x01}, {"bg", 0x02},
    {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06}, {"el", 0x08}, {"fi", 0x0B}, {"he", 0x0D}, {"hu", 0x0E},
    {"is", 0x0F}, {"ko", 0x12}, {"nl", 0x13}, {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18}, {"ru", 0x19},
    {"hr", 0x1A}, {"sr", 0x1A}, {"sk", 0x1B}, {"sq", 0x1C}, {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F}, {"ur", 0x20},
    {"id", 0x21}, {"uk", 0x22}, {"be", 0x23}, {"sl", 0x24}, {"et", 0x25}, {"lv", 0x26}, {"lt", 0x27}, {"fa", 0x29},
    {"vi", 0x2A}, {"hy", 0x2B}, {"az", 0x2C}, {"eu", 0x2D}, {"mk", 0x2F}, {"af", 0x36}, {"fo", 0x38}, {"hi", 0x39},
    {"ms", 0x3E}, {"bp", 0x16},
};

bool inRange(int32_t index)
{
    return index >= 0 && index < kLanguageCount;
}

} // namespace

const char* languageCodeAt(int32_t index)
{
    return languages[inRange(index) ? index : 0].code;
}

int32_t languageIndexOfCode(const char* code)
{
    for (int32_t i = 0; code && i < kLanguageCount; ++i)
    {
        if (std::strcmp(languages[i].code, code) == 0)
            return i;
    }
    return 0;
}

int32_t languageIndexOfId(uint32_t id)
{
    for (int32_t i = 0; i < kLanguageCount; ++i)
    {
        if (languages[i].id == (id & 0xFFFF))
            return i;
    }
    return 0;
}

uint16_t languageIdAt(int32_t index)
{
    return languages[inRange(index) ? index : 0].id;
}
