#pragma once
// What the platform says about itself: the operating system version the start-up reads, and the primary language
// id of the user's locale.

#include <cstdint>
#include <string_view>

namespace platform
{

// Platform id of the NT family, the only one reported.
constexpr uint32_t kPlatformNT = 2;

struct OsVersion
{
    uint32_t platformId;
    uint32_t major;
    uint32_t minor;
};

// The NT platform, version 10.0: newer than every system the start-up tells apart.
OsVersion osVersion();

// The primary language id (the low byte of a locale id) of the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty: English (0x09) for "C", "POSIX" or none, 0 for a language that has no id here.
uint16_t primaryLanguageId();

// The same for one locale name such as "de_DE.UTF-8", "sr_RS@latin" or "C".
uint16_t primaryLanguageIdOfLocale(std::string_view locale);

// The ISO 639 code of a primary language id (the first one where several share it); empty for an unknown id.
std::string_view languageCodeOfPrimaryId(uint16_t id);

} // namespace platform
