#include "platform/window/controls/edit_text.h"

#include <algorithm>

namespace platform
{

namespace
{

constexpr char32_t replacementCharacter = 0xFFFD;

bool isSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n';
}

// Reads the sequence starting at bytes[i]. Answers the number of bytes it takes: a well-formed sequence sets value;
// an ill-formed one takes its lead byte and the continuation bytes that could still have completed it (one U+FFFD
// each). The bounds of the second byte exclude overlong forms, surrogates and values above U+10FFFF.
size_t readSequence(std::string_view bytes, size_t i, char32_t& value, bool& wellFormed)
{
    const uint8_t lead = uint8_t(bytes[i]);
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    wellFormed = false;
    if (length == 0)
        return 1;
    value = lead & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k)
    {
        if (i + k >= bytes.size())
            return k;
        const uint8_t next = uint8_t(bytes[i + k]);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return k;
        value = (value << 6) | (next & 0x3F);
    }
    wellFormed = true;
    return length;
}

} // namespace

std::u32string decodeUtf8(std::string_view bytes, bool stopAtNul)
{
    std::u32string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();)
    {
        const uint8_t lead = uint8_t(bytes[i]);
        if (lead < 0x80)
        {
            if (lead == 0 && stopAtNul)
                break;
            text.push_back(lead);
            ++i;
            continue;
        }
        char32_t value = 0;
        bool wellFormed = false;
        i += readSequence(bytes, i, value, wellFormed);
        text.push_back(wellFormed ? value : replacementCharacter);
    }
    return text;
}

std::string encodeUtf8(std::u32string_view text)
{
    std::string bytes;
    bytes.reserve(utf8Length(text));
    for (char32_t c : text)
    {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = replacementCharacter;
        if (c < 0x80)
            bytes.push_back(char(c));
        else if (c < 0x800)
        {
            bytes.push_back(char(0xC0 | (c >> 6)));
            bytes.push_back(char(0x80 | (c & 0x3F)));
        }
        else if (c < 0x10000)
        {
            bytes.push_back(char(0xE0 | (c >> 12)));
            bytes.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            bytes.push_back(char(0x80 | (c & 0x3F)));
        }
        else
        {
            bytes.push_back(char(0xF0 | (c >> 18)));
            bytes.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            bytes.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            bytes.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return bytes;
}

size_t utf8Length(std::u32string_view text)
{
    size_t length = 0;
    for (char32_t c : text)
    {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = replacementCharacter;
        length += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    }
    return length;
}

std::u32string toCrLf(std::u32string_view text)
{
    std::u32string result;
    result.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char32_t c = text[i];
        if (c == U'\r' || c == U'\n')
        {
            result += U"\r\n";
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
        }
        else
            result.push_back(c);
    }
    return result;
}

void EditText::setText(std::u32string text)
{
    text_ = multiLine_ ? toCrLf(text) : std::move(text);
    undo_ = {};
    select(anchor_, caret_);
}

std::u32string EditText::selectedText() const
{
    return text_.substr(selectionStart(), selectionEnd() - selectionStart());
}

size_t EditText::clampPosition(size_t position) const
{
    position = std::min(position, text_.size());
    if (position > 0 && position < text_.size() && text_[position - 1] == U'\r' && text_[position] == U'\n')
        --position;
    return position;
}

void EditText::select(size_t anchor, size_t caret)
{
    anchor_ = clampPosition(anchor);
    caret_ = clampPosition(caret);
}

bool EditText::replaceSelection(std::u32string_view replacement, bool typing, bool canUndo)
{
    const size_t start = selectionStart();
    const size_t end = selectionEnd();
    if (start == end && replacement.empty())
        return false;
    std::u32string inserted = multiLine_ ? toCrLf(replacement) : std::u32string(replacement);
    if (!canUndo)
        undo_ = {};
    else if (typing && start == end && undo_.valid && undo_.typing && undo_.position + undo_.insertedLength == start)
        undo_.insertedLength += inserted.size();
    else
        undo_ = {true, typing, start, text_.substr(start, end - start), inserted.size()};
    text_.replace(start, end - start, inserted);
    anchor_ = caret_ = start + inserted.size();
    return true;
}

bool EditText::undo()
{
    if (!undo_.valid)
        return false;
    const size_t position = std::min(undo_.position, text_.size());
    const size_t insertedLength = std::min(undo_.insertedLength, text_.size() - position);
    std::u32string inserted = text_.substr(position, insertedLength);
    text_.replace(position, insertedLength, undo_.removed);
    anchor_ = position;
    caret_ = position + undo_.removed.size();
    undo_ = {true, false, position, std::move(inserted), undo_.removed.size()};
    return true;
}

size_t EditText::previousPosition(size_t position) const
{
    position = clampPosition(position);
    if (position == 0)
        return 0;
    if (position >= 2 && text_[position - 1] == U'\n' && text_[position - 2] == U'\r')
        return position - 2;
    return position - 1;
}

size_t EditText::nextPosition(size_t position) const
{
    position = clampPosition(position);
    if (position >= text_.size())
        return text_.size();
    if (text_[position] == U'\r' && position + 1 < text_.size() && text_[position + 1] == U'\n')
        return position + 2;
    return position + 1;
}

size_t EditText::previousWordStart(size_t position) const
{
    position = clampPosition(position);
    while (position > 0 && isSpace(text_[position - 1]))
        --position;
    while (position > 0 && !isSpace(text_[position - 1]))
        --position;
    return position;
}

size_t EditText::nextWordStart(size_t position) const
{
    position = clampPosition(position);
    const size_t size = text_.size();
    if (position < size && (text_[position] == U'\r' || text_[position] == U'\n'))
        return nextPosition(position);
    while (position < size && !isSpace(text_[position]))
        ++position;
    while (position < size && (text_[position] == U' ' || text_[position] == U'\t'))
        ++position;
    return position;
}

void EditText::wordAt(size_t position, size_t& start, size_t& end) const
{
    position = clampPosition(position);
    start = end = position;
    if (text_.empty())
        return;
    if (position == text_.size())
        start = end = position - 1;
    const bool space = isSpace(text_[start]);
    if (text_[start] == U'\r' || text_[start] == U'\n')
    {
        start = end = clampPosition(position);
        return;
    }
    const auto same = [&](char32_t c) { return isSpace(c) == space && c != U'\r' && c != U'\n'; };
    while (start > 0 && same(text_[start - 1]))
        --start;
    while (end < text_.size() && same(text_[end]))
        ++end;
}

} // namespace platform
