#pragma once
// Locale values the program asks of the system: the user's measurement system, read from LC_MEASUREMENT without
// touching the process's locale (numbers stay in the C locale).

#include "platform/window/types.h"

constexpr DWORD LOCALE_USER_DEFAULT = 0x0400;
// "0" metric, "1" U.S. units.
constexpr DWORD LOCALE_IMEASURE = 0x000D;

// Copies the value and its terminator into data and answers the characters written with the terminator; with size 0
// answers the size needed. 0 for an unknown type or a buffer too small.
int GetLocaleInfo(DWORD locale, DWORD type, char* data, int size);

namespace platform
{

// True when the user's measurement system is the U.S. one (inches), false for metric.
bool usesInches();

} // namespace platform
