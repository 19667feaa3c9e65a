#include "platform/shell/system_info.h"

#include <cstdlib>
#include <string>

namespace platform
{

namespace
{

constexpr uint16_t kEnglish = 0x09;

// ISO 639 codes of the languages the program knows, with the platform's primary language ids. Norwegian Bokmål and
// Nynorsk share one id, and so do Croatian, Serbian and Bosnian.
struct LanguageId
{
    std::string_view code;
    uint16_t id;
};
constexpr LanguageId kLanguageIds[] = {
    {"af", 0x36}, {"ar", 0x01}, {"az", 0x2C}, {"be", 0x23}, {"bg", 0x02}, {"bs", 0x1A}, {"ca", 0x03}, {"cs", 0x05},
    {"da", 0x06}, {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"et", 0x25}, {"eu", 0x2D}, {"fa", 0x29},
    {"fi", 0x0B}, {"fo", 0x38}, {"fr", 0x0C}, {"he", 0x0D}, {"hi", 0x39}, {"hr", 0x1A}, {"hu", 0x0E}, {"hy", 0x2B},
    {"id", 0x21}, {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"lt", 0x27}, {"lv", 0x26}, {"mk", 0x2F},
    {"ms", 0x3E}, {"nb", 0x14}, {"nl", 0x13}, {"nn", 0x14}, {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18},
    {"ru", 0x19}, {"sk", 0x1B}, {"sl", 0x24}, {"sq", 0x1C}, {"sr", 0x1A}, {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F},
    {"uk", 0x22}, {"ur", 0x20}, {"vi", 0x2A}, {"zh", 0x04},
};

} // namespace

OsVersion osVersion()
{
    return {kPlatformNT, 10, 0};
}

uint16_t primaryLanguageIdOfLocale(std::string_view locale)
{
    // language[_territory][.codeset][@modifier]
    const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
    if (language.empty() || language == "C" || language == "POSIX")
        return kEnglish;
    std::string code;
    for (const char c : language)
        code += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    for (const auto& entry : kLanguageIds)
        if (entry.code == code)
            return entry.id;
    return 0;
}

std::string_view languageCodeOfPrimaryId(uint16_t id)
{
    for (const auto& entry : kLanguageIds)
        if (entry.id == id)
            return entry.code;
    return {};
}

uint16_t primaryLanguageId()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return primaryLanguageIdOfLocale(value);
    }
    return kEnglish;
}

} // namespace platform
