#pragma once
// UController: the application shell as the framework's base classes reach it: the user-interface language index
// (see frame/gui/skin/language_table.h), which the translator sets once it has settled the language.

#include <cstdint>

class UController
{
public:
    // 0 (English) until set.
    static int32_t getLanguage();
    static void setLanguage(int32_t languageIndex);
};
