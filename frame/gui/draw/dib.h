#pragma once
// UDIBitmap: the bitmap whose pixels the program addresses: a device-independent section of 1 to 32 bits per pixel,
// rows bottom first and padded to 4 bytes; 32-bit pixels are blue, green, red and alpha with the colour
// premultiplied. It draws itself blended at an opacity of its own. UDibPalette is the fixed colour table of an
// indexed one.

#include "frame/gui/draw/bitmap.h"
#include "frame/gui/draw/palette.h"

#include <vector>

class FPath;
class FStream;

class UDibPalette : public UAbstractPalette
{
    FCLASS_DECLARE(UDibPalette)
public:
    UDibPalette() : UDibPalette(256) {}
    // count entries, all 0.
    explicit UDibPalette(int32_t count);
    UDibPalette(const UDibPalette& other) = default;

    void realize() override {}
    HPALETTE getHPALETTE() override { return nullptr; }
    int32_t getSize() const override { return int32_t(entries_.size()); }
    int32_t getUsedCount() const override { return int32_t(entries_.size()); }
    // False, out unchanged, outside 0 .. count - 1.
    bool getColor(int32_t index, UColor& out) const override;
    // 0 out of range.
    int32_t getEntry(uint32_t index) const override;
    int32_t findColor(int32_t color) const override;
    int32_t allocateColor(int32_t) override { return -1; }
    int32_t releaseColor(int32_t) override { return -1; }
    int32_t setEntry(int32_t, uint32_t) override { return 0; }
    void setEntryAndCount(int32_t, uint32_t, int32_t) override {}
    int32_t getUseCount(uint32_t) const override { return 0; }
    int32_t addUse(uint32_t) override { return 0; }
    int32_t releaseIndex(uint32_t) override { return 0; }
    // Ignored out of range.
    void setColor(uint32_t index, int32_t color);

private:
    std::vector<int32_t> entries_;
};

class UDIBitmap : public UBitmap
{
    FCLASS_DECLARE(UDIBitmap)
public:
    // 1 x 1 without pixels, opacity -1.
    UDIBitmap();
    // Opacity 255; a depth below 16 takes its colour table from the palette.
    UDIBitmap(const UPoint& size, int32_t depth, UAbstractPalette* palette);
    // Read by the graphic file handler of the path's file type, or of the type detected in the stream's first bytes
    // (the stream then carries that type, or the bitmap file type when none was detected). depth 0 keeps the
    // file's; 1 x 1 without pixels when nothing could be read.
    UDIBitmap(const FPath& path, int32_t depth);
    UDIBitmap(FStream* stream, int32_t depth);
    // Always 32 bits: the other's pixels and opacity.
    UDIBitmap(const UDIBitmap& other);
    UDIBitmap& operator=(const UDIBitmap&) = delete;
    ~UDIBitmap() override;

    // A section of the current size; false without pixels (sizes not positive, above 32768 a side or 1 GiB).
    bool allocate(int32_t depth, UAbstractPalette* palette);
    bool setup(const UPoint& size, int32_t depth, UAbstractPalette* palette);

    HBITMAP getHandle() override;
    URect& getBounds(URect& out) override;
    int32_t getWidth() override { return size_.x; }
    int32_t getHeight() override { return size_.y; }
    int32_t getBitDepth() override;
    void setTransparentColor(const UColor& color) override;
    void clearTransparentColor() override;
    bool hasTransparentColor() override;
    bool createHandle() override;
    void fill(const UColor& color) override;
    UBitmap* extract(const URect& r) override;
    bool draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode) override;
    bool resize(UPoint size) override;

    int32_t getRowBytes();
    uint8_t* getPixels() const { return pixels_; }
    // Image row y, 0 at the top; null without pixels or outside the rows.
    uint8_t* getRow(int32_t y);
    int16_t getOpacity() const { return opacity_; }
    void setOpacity(int16_t opacity) { opacity_ = opacity; }
    // The header followed by the colour table; null before allocation.
    const BITMAPINFO* getInfo() const;

    // Colour times alpha >> 8 at 32 bits; alpha 0 clears the pixel, 255 leaves it.
    void premultiply();
    // The straight colour of one premultiplied pixel (blue, green, red, alpha) into out.
    static void unpremultiply(const uint8_t* pixel, uint8_t* out);
    void finishLoading();
    void setAlphaChannel(uint8_t value);
    int32_t getColorCount() const;
    // A new palette of the colour table (the caller's), null above 8 bits.
    UDibPalette* getPalette() const;

private:
    int16_t opacity_ = -1;
    uint8_t* pixels_ = nullptr;
    std::vector<uint8_t> header_;
};

// Rotates the source about the centres into the target; both must have the same depth (1, 3 or 4 bytes a pixel).
void rotateBitmap(UDIBitmap* target, UDIBitmap* source, float angle);
