#include "frame/gui/draw/text_lines.h"

#include "frame/base/string.h"
#include "frame/gui/draw/draw_device.h"

#include <algorithm>
#include <string>

namespace
{
bool isBreak(char c)
{
    return c == '\n' || c == '\r' || c == '\t';
}

bool isBoundary(char c)
{
    return c == ' ' || c == 0 || isBreak(c);
}

// The length of the UTF-8 sequence at text, never past its end.
size_t characterLength(const char* text)
{
    const auto lead = static_cast<unsigned char>(*text);
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    size_t n = 1;
    while (n < length && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        ++n;
    return n;
}
} // namespace

UTextLines::UTextLines(const char* text, const URect& rectangle, const UFont& font, const UTextMeasurer& measurer,
                       bool doubleByte)
    : font_(font), rectangle_(rectangle), measurer_(measurer), doubleByte_(doubleByte)
{
    setOwnership(kOwned);
    if (text)
        layout(text);
}

int32_t UTextLines::width(const char* text, size_t length) const
{
    return measurer_.textWidth(font_, text, int32_t(length));
}

void UTextLines::layout(const char* text)
{
    removeAll();
    lineHeight_ = 0;
    if (!text)
        return;
    const int32_t spacing = doubleByte_ ? 2 : 1;
    const char* position = text;
    while (*position)
    {
        const Cut cut = doubleByte_ ? collectCharacters(position) : collectWords(position);
        if (cut.end != position)
        {
            add(new CmString(position, int32_t(cut.end - position)));
            if (lineHeight_ == 0)
                lineHeight_ = measurer_.textHeight(font_, position, int32_t(cut.end - position)) + spacing;
        }
        // Every cut moves on (a guard: a width below zero must not stop the layout).
        position = cut.next != position || isBreak(*position) ? cut.next : position + characterLength(position);
        while (*position && isBreak(*position))
            ++position;
    }
}

UTextLines::Cut UTextLines::collectWords(const char* start) const
{
    const char* fitted = nullptr;
    for (const char* p = start;; ++p)
    {
        if (!isBoundary(*p))
            continue;
        if (width(start, size_t(p - start)) > rectangle_.getWidth())
        {
            const char* end = fitted ? fitted : p;
            const char* next = end;
            while (*next == ' ' || isBreak(*next))
                ++next;
            return {end, next};
        }
        fitted = p;
        if (*p != ' ')
            return {p, p};
    }
}

UTextLines::Cut UTextLines::collectCharacters(const char* start) const
{
    const char* p = start;
    while (*p && !isBreak(*p))
    {
        const size_t length = characterLength(p);
        if (p != start && width(start, size_t(p - start) + length) > rectangle_.getWidth())
            return {p, p};
        p += length;
    }
    return {p, p};
}

int32_t UTextLines::maxLineWidth() const
{
    int32_t widest = 0;
    CmAutoPtr<CmIterator> it(newIterator());
    while (it && !it->done())
    {
        const auto* line = static_cast<const CmString*>(it->next());
        widest = std::max(widest, width(line->value.text(), size_t(line->value.length())));
    }
    return widest;
}

void UTextLines::draw(UDrawDevice& device, int32_t alignment) const
{
    URect line(rectangle_.left, rectangle_.top, rectangle_.right, rectangle_.top + lineHeight_);
    const int32_t height = textHeight();
    if (alignment == 0 && height < rectangle_.getHeight())
        line.offset(0, (rectangle_.getHeight() - height) / 2);
    device.setFont(font_);
    CmAutoPtr<CmIterator> it(newIterator());
    while (it && !it->done())
    {
        device.drawStringInRect(static_cast<const CmString*>(it->next())->value.text(), line, alignment & 3, 0);
        line.offset(0, lineHeight_);
    }
}

int32_t drawWrappedText(UDrawDevice& device, const char* text, const URect& rectangle, const UFont& font,
                        int32_t alignment, bool doubleByte)
{
    const UDeviceTextMeasurer measurer(device);
    const UTextLines lines(text, rectangle, font, measurer, doubleByte);
    lines.draw(device, alignment);
    return lines.textHeight();
}

int32_t UDeviceTextMeasurer::textWidth(const UFont& font, const char* text, int32_t length) const
{
    device_.setFont(font);
    return device_.getStringWidth(std::string(text, size_t(std::max(length, 0))).c_str());
}

int32_t UDeviceTextMeasurer::textHeight(const UFont& font, const char* text, int32_t length) const
{
    device_.setFont(font);
    URect extent;
    device_.getStringExtent(std::string(text, size_t(std::max(length, 0))).c_str(), extent);
    return extent.getHeight();
}

int32_t wrappedTextHeight(const char* text, int32_t width, const UFont& font, const UTextMeasurer& measurer,
                          bool doubleByte)
{
    return UTextLines(text, URect(0, 0, width, 10), font, measurer, doubleByte).textHeight();
}

bool measureWrappedText(const char* text, const UFont& font, int32_t& width, int32_t& height,
                        const UTextMeasurer& measurer, bool doubleByte)
{
    const UTextLines lines(text, URect(0, 0, 100000, 10), font, measurer, doubleByte);
    width = lines.maxLineWidth();
    height = lines.textHeight();
    return width != 0 && height != 0;
}
