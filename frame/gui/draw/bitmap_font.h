#pragma once
// UBitmapFont: text drawn from a skin's strip bitmap holding one glyph cell per character, stacked top to bottom,
// scaled to any drawing height, with a width per character so that skin displays can be proportional.

#include "frame/base/shared.h"
#include "frame/gui/draw/geometry.h"

#include <array>

class UBitmap;
class UDrawDevice;

class UBitmapFont : public FShared
{
    FCLASS_DECLARE(UBitmapFont)
public:
    // No strip and no glyphs: measures 0 and draws nothing.
    UBitmapFont();
    // Retains the strip; characters name the cells in the strip's order (a repeated one keeps its last cell).
    UBitmapFont(UBitmap* strip, const char* characters);
    UBitmapFont(const UBitmapFont& other);
    UBitmapFont& operator=(const UBitmapFont&) = delete;
    ~UBitmapFont() override;

    void setHeight(int32_t height);
    int32_t getHeight() const { return height_; }
    int32_t getScaledWidth() const { return scaledWidth_; }
    // In strip pixels from the cell's left edge.
    void setCharWidth(uint8_t code, int16_t width);
    void setCharWidthFactor(uint8_t code, float factor);
    int32_t getStringWidth(const char* text) const;
    void drawString(const char* text, UDrawDevice* device, const UPoint& at, int16_t mode);
    // Alignment low byte 1 left, 2 right, else centred; always centred vertically.
    void drawStringInRect(const char* text, UDrawDevice* device, const URect& rect, int32_t align, int32_t margin,
                          int16_t mode);

private:
    int32_t cellWidth_ = 0;
    int32_t cellHeight_ = 0;
    int32_t scaledWidth_ = 0;
    int32_t height_ = 0;
    UBitmap* strip_ = nullptr;
    std::array<int16_t, 256> glyphIndex_;
    std::array<int16_t, 256> glyphWidth_;
};
