#pragma once
// The text of a menu entry as the layer shows it: '&' marks the access letter, which is underlined, "&&" stands for
// one ampersand, and a tab separates the key text shown at the right of the entry.

#include <QString>
#include <string>

namespace platform::menus
{

struct MenuText
{
    QString label;          // without the marks
    int mnemonicIndex = -1; // the underlined character of the label, -1 when none
    QString key;            // the text after the first tab

    // The access letter folded for comparison, or an empty string.
    QString mnemonic() const;
    // Whether a typed character (a code point) is the access letter, regardless of case.
    bool matches(char32_t typed) const;

    static MenuText parse(const std::string& text);
};

} // namespace platform::menus
