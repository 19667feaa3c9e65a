#pragma once
// UColorSpace: the record of the display's colour depth, made by the platform controller. On a display of at most
// 256 colours it owns the shared palette, filled from the system palette, and turns the named colours into palette
// indices; it also converts 8-bit pictures to that palette.

#include "frame/base/class.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class UPalette;

class UColorSpace : public CmObject
{
    FCLASS_DECLARE(UColorSpace)
public:
    // Becomes the current colour space; builds the shared palette when the display shows at most 256 colours.
    UColorSpace();
    UColorSpace(const UColorSpace&) = delete;
    UColorSpace& operator=(const UColorSpace&) = delete;
    // Deletes the palette, gives the named colours back their RGB values and clears the current colour space.
    ~UColorSpace() override;

    // Null before the controller made one.
    static UColorSpace* current();

    // Null on a display of more than 256 colours.
    UPalette* getPalette() const { return palette_.get(); }
    // The palette size, 2 to the bits per pixel, or -1 for 32 bits (above every palette size as an unsigned number).
    int32_t getColorCount() const { return colorCount_; }
    // The depth of a display without a palette; 0 on a palette display.
    int32_t getBitsPerPixel() const { return bitsPerPixel_; }

    // Reads the display's colours into the count and depth.
    void queryDisplay();
    // The shared palette's allocation; only valid when the palette exists (-1 otherwise).
    int32_t allocateColor(int32_t rgb);
    // A packed 8-bit DIB of `size` bytes turned into one whose colour table holds 16-bit indices of the shared palette
    // and whose pixels are those indices; null without a palette, for a header that is not 8-bit, for pixel data
    // beyond `size`, or when memory is short. Pixel values beyond the picture's colour table become index 0.
    std::unique_ptr<uint8_t[]> makePaletteDIB(const uint8_t* dib, size_t size, size_t* resultSize = nullptr);

private:
    void buildPalette();

    std::unique_ptr<UPalette> palette_;
    int32_t colorCount_ = -1;
    int32_t bitsPerPixel_ = 0;
    bool convertedNamedColors_ = false;
};
