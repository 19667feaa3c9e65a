// Parsing the text of menu entries.

#include "platform/window/menus/menu_text.h"

namespace platform::menus
{

MenuText MenuText::parse(const std::string& text)
{
    MenuText result;
    const QString whole = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const qsizetype tab = whole.indexOf(QLatin1Char('\t'));
    const QString label = tab < 0 ? whole : whole.left(tab);
    if (tab >= 0)
        result.key = whole.mid(tab + 1);
    result.label.reserve(label.size());
    for (qsizetype i = 0; i < label.size(); ++i)
    {
        const QChar c = label[i];
        if (c != QLatin1Char('&'))
        {
            result.label += c;
            continue;
        }
        if (i + 1 >= label.size())
            break; // a mark at the end marks nothing
        ++i;
        if (label[i] != QLatin1Char('&') && result.mnemonicIndex < 0)
            result.mnemonicIndex = int(result.label.size());
        result.label += label[i];
        // A letter outside the basic plane is two code units; keep them together.
        if (label[i].isHighSurrogate() && i + 1 < label.size())
            result.label += label[++i];
    }
    return result;
}

QString MenuText::mnemonic() const
{
    if (mnemonicIndex < 0)
        return {};
    const qsizetype length = label[mnemonicIndex].isHighSurrogate() && mnemonicIndex + 1 < label.size() ? 2 : 1;
    return label.mid(mnemonicIndex, length).toCaseFolded();
}

bool MenuText::matches(char32_t typed) const
{
    if (typed == 0 || mnemonicIndex < 0)
        return false;
    return QString::fromUcs4(&typed, 1).toCaseFolded() == mnemonic();
}

} // namespace platform::menus
