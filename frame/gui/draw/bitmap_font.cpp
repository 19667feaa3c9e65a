#include "frame/gui/draw/bitmap_font.h"

#include "frame/gui/draw/bitmap.h"
#include "frame/gui/draw/draw_device.h"

#include <algorithm>
#include <cstring>

FCLASS_DEFINE(UBitmapFont, FShared, 0)

UBitmapFont::UBitmapFont()
{
    glyphIndex_.fill(-1);
    glyphWidth_.fill(0);
}

UBitmapFont::UBitmapFont(UBitmap* strip, const char* characters) : strip_(strip)
{
    glyphIndex_.fill(-1);
    const size_t count = characters ? std::strlen(characters) : 0;
    if (strip_)
    {
        strip_->retain();
        cellWidth_ = strip_->getWidth();
        cellHeight_ = count ? int32_t(strip_->getHeight() / int64_t(count)) : 0;
    }
    glyphWidth_.fill(int16_t(cellWidth_));
    // A strip has at most 32767 cells that the index table can name.
    for (size_t i = 0; i < std::min<size_t>(count, 32767); ++i)
        glyphIndex_[uint8_t(characters[i])] = int16_t(i);
    setHeight(cellHeight_);
}

UBitmapFont::UBitmapFont(const UBitmapFont& other)
    : FShared(), cellWidth_(other.cellWidth_), cellHeight_(other.cellHeight_), scaledWidth_(other.scaledWidth_),
      height_(other.height_), strip_(other.strip_), glyphIndex_(other.glyphIndex_), glyphWidth_(other.glyphWidth_)
{
    if (strip_)
        strip_->retain();
}

UBitmapFont::~UBitmapFont()
{
    if (strip_)
        strip_->release();
}

void UBitmapFont::setHeight(int32_t height)
{
    height_ = height;
    // Without cells (an empty character string) nothing is measured or drawn.
    scaledWidth_ = cellHeight_ > 0 ? int32_t(float(height) * float(cellWidth_) / float(cellHeight_)) : 0;
}

void UBitmapFont::setCharWidth(uint8_t code, int16_t width)
{
    glyphWidth_[code] = width;
}

void UBitmapFont::setCharWidthFactor(uint8_t code, float factor)
{
    glyphWidth_[code] = int16_t(factor * float(cellWidth_));
}

int32_t UBitmapFont::getStringWidth(const char* text) const
{
    if (!text || cellWidth_ <= 0)
        return 0;
    int64_t sum = 0;
    for (const char* p = text; *p; ++p)
        sum += glyphWidth_[uint8_t(*p)];
    return int32_t(sum * scaledWidth_ / cellWidth_);
}

void UBitmapFont::drawString(const char* text, UDrawDevice* device, const UPoint& at, int16_t mode)
{
    if (!text || !device || !strip_ || cellWidth_ <= 0 || cellHeight_ <= 0)
        return;
    URect clip;
    device->getClipRect(clip);
    int64_t x = at.x;
    for (const char* p = text; *p; ++p)
    {
        const uint8_t code = uint8_t(*p);
        const int32_t index = glyphIndex_[code];
        if (index < 0)
        {
            x += scaledWidth_;
            continue;
        }
        // A glyph never reads beyond its cell: wider widths are cut at the strip's edge.
        const int32_t w = std::clamp<int32_t>(glyphWidth_[code], 0, cellWidth_);
        const int64_t d = int64_t(scaledWidth_) * glyphWidth_[code] / cellWidth_;
        const URect destination(int32_t(x), at.y, int32_t(x + d), at.y + height_);
        if (w > 0 && d > 0 && destination.intersects(clip))
        {
            const int32_t top = index * cellHeight_;
            const int64_t drawn = int64_t(scaledWidth_) * w / cellWidth_;
            device->drawImage(strip_, URect(0, top, w, top + cellHeight_),
                              URect(destination.left, destination.top, int32_t(x + drawn), destination.bottom), mode);
        }
        x += d;
    }
}

void UBitmapFont::drawStringInRect(const char* text, UDrawDevice* device, const URect& rect, int32_t align,
                                   int32_t margin, int16_t mode)
{
    const int32_t width = getStringWidth(text);
    int32_t x;
    switch (align & 0xFF)
    {
        case 1:
            x = rect.left + margin;
            break;
        case 2:
            x = rect.right - width - margin;
            break;
        default:
            x = (rect.getWidth() - width) / 2 + rect.left;
            break;
    }
    const int32_t y = (rect.getHeight() - height_) / 2 + rect.top;
    drawString(text, device, UPoint(x, y), mode);
}
