#pragma once
// UTextLines: breaks a text into lines that fit a width in a font (between words, or between any two characters for
// double-byte languages), the measurements built on it and the drawing of the lines. The measuring comes through
// UTextMeasurer; UDeviceTextMeasurer measures on a draw device.

#include "frame/collect/linked_list.h"
#include "frame/gui/draw/font.h"
#include "frame/gui/draw/geometry.h"

#include <cstdint>

class UDrawDevice;

// Measuring of text with a font, as the drawing device answers it.
class UTextMeasurer
{
public:
    virtual int32_t textWidth(const UFont& font, const char* text, int32_t length) const = 0;
    // The height of the text's extent rectangle.
    virtual int32_t textHeight(const UFont& font, const char* text, int32_t length) const = 0;

protected:
    ~UTextMeasurer() = default;
};

// Measuring on a draw device, whose font becomes the one asked about.
class UDeviceTextMeasurer final : public UTextMeasurer
{
public:
    explicit UDeviceTextMeasurer(UDrawDevice& device) : device_(device) {}
    int32_t textWidth(const UFont& font, const char* text, int32_t length) const override;
    int32_t textHeight(const UFont& font, const char* text, int32_t length) const override;

private:
    UDrawDevice& device_;
};

class UTextLines : public CmLinkedList
{
public:
    // Lays text out in rectangle's width; a null text gives no lines. In double-byte mode lines may break between
    // any two characters (a UTF-8 sequence is one character) and the spacing is 2 pixels instead of 1.
    UTextLines(const char* text, const URect& rectangle, const UFont& font, const UTextMeasurer& measurer,
               bool doubleByte);
    UTextLines(const UTextLines&) = delete;
    UTextLines& operator=(const UTextLines&) = delete;

    void layout(const char* text);
    int32_t maxLineWidth() const;
    int32_t lineHeight() const { return lineHeight_; }
    // Line count times line height.
    int32_t textHeight() const { return count() * lineHeight_; }
    // Draws the lines in the font from the rectangle's top, one line height apart, placed horizontally by the low
    // two bits of alignment. Alignment 0 centres a block lower than the rectangle vertically.
    void draw(UDrawDevice& device, int32_t alignment) const;

private:
    struct Cut
    {
        const char* end;
        const char* next;
    };
    Cut collectWords(const char* start) const;
    Cut collectCharacters(const char* start) const;
    int32_t width(const char* text, size_t length) const;

    int32_t lineHeight_ = 0;
    UFont font_;
    URect rectangle_;
    const UTextMeasurer& measurer_;
    bool doubleByte_;
};

// Lays the text out in rectangle and draws it; answers the height of the lines.
int32_t drawWrappedText(UDrawDevice& device, const char* text, const URect& rectangle, const UFont& font,
                        int32_t alignment, bool doubleByte);
// The height the text needs at width: line count times line height.
int32_t wrappedTextHeight(const char* text, int32_t width, const UFont& font, const UTextMeasurer& measurer,
                          bool doubleByte);
// The widest line and the height of the text broken only at its own line breaks; true when both are non-zero.
bool measureWrappedText(const char* text, const UFont& font, int32_t& width, int32_t& height,
                        const UTextMeasurer& measurer, bool doubleByte);
