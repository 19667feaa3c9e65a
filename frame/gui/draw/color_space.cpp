#include "frame/gui/draw/color_space.h"

#include "frame/gui/draw/color.h"
#include "frame/gui/draw/palette.h"

#include <array>
#include <cstring>
#include <new>

// Making one replaces the current colour space and rewrites the named colours: never from stored data.
FCLASS_DEFINE_NOT_FROM_DATA(UColorSpace, CmObject, 0)

namespace
{

UColorSpace* currentColorSpace = nullptr;

uint32_t readUInt32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

void writeUInt32(uint8_t* bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
}

// Fields of the bitmap information header that the conversion reads.
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kBitCountOffset = 14;
constexpr size_t kImageSizeOffset = 20;
constexpr size_t kColorsUsedOffset = 32;

} // namespace

UColorSpace::UColorSpace()
{
    currentColorSpace = this;
    queryDisplay();
    if (uint32_t(colorCount_) <= 256)
        buildPalette();
}

UColorSpace::~UColorSpace()
{
    if (convertedNamedColors_)
        UColor::useRGBColors();
    palette_.reset();
    if (currentColorSpace == this)
        currentColorSpace = nullptr;
}

UColorSpace* UColorSpace::current()
{
    return currentColorSpace;
}

void UColorSpace::queryDisplay()
{
    const platform::DisplayColors display = platform::displayColors();
    if (display.hasPalette)
    {
        colorCount_ = display.paletteSize;
        return;
    }
    bitsPerPixel_ = display.bitsPerPixel;
    colorCount_ = bitsPerPixel_ >= 0 && bitsPerPixel_ < 32 ? int32_t(1) << bitsPerPixel_ : -1;
}

void UColorSpace::buildPalette()
{
    palette_.reset(new (std::nothrow) UPalette(256));
    if (!palette_ || !palette_->isValid())
    {
        palette_.reset();
        return;
    }
    const platform::DisplayColors display = platform::displayColors();
    for (uint32_t i = 0; i < 256; ++i)
    {
        const PALETTEENTRY& entry = display.systemPalette[i];
        const int32_t rgb = (int32_t(entry.peRed) << 16) | (int32_t(entry.peGreen) << 8) | int32_t(entry.peBlue);
        const bool reserved = i < uint32_t(UPalette::kFirstFree) || i > uint32_t(UPalette::kLastFree);
        palette_->setEntryAndCount(rgb, i, reserved ? 1 : 0);
    }
    UColor::usePaletteIndices(*palette_);
    convertedNamedColors_ = true;
}

int32_t UColorSpace::allocateColor(int32_t rgb)
{
    return palette_ ? palette_->allocateColor(rgb) : -1;
}

std::unique_ptr<uint8_t[]> UColorSpace::makePaletteDIB(const uint8_t* dib, size_t size, size_t* resultSize)
{
    if (resultSize)
        *resultSize = 0;
    if (!palette_ || !dib || size < kInfoHeaderSize || colorCount_ <= 0)
        return nullptr;
    const uint64_t headerSize = readUInt32(dib);
    const uint16_t bitCount = uint16_t(dib[kBitCountOffset] | (dib[kBitCountOffset + 1] << 8));
    if (headerSize < kInfoHeaderSize || bitCount != 8)
        return nullptr;
    const uint64_t imageSize = readUInt32(dib + kImageSizeOffset);
    const uint64_t used = readUInt32(dib + kColorsUsedOffset);
    const uint64_t n = used ? used : 256;
    // Every size comes from the picture: the table and the pixels must lie inside the given bytes.
    const uint64_t pixelsAt = headerSize + n * 4;
    if (pixelsAt > size || imageSize > size - pixelsAt)
        return nullptr;

    const uint64_t tableBytes = uint64_t(colorCount_) * 4;
    const uint64_t total = headerSize + tableBytes + imageSize;
    std::unique_ptr<uint8_t[]> result(new (std::nothrow) uint8_t[total]());
    if (!result)
        return nullptr;

    const uint8_t* pixels = dib + pixelsAt;
    std::array<bool, 256> marked{};
    for (uint64_t i = 0; i < imageSize; ++i)
        marked[pixels[i]] = true;
    std::array<int32_t, 256> map{};
    for (uint32_t i = 0; i < 256 && i < n; ++i)
    {
        if (!marked[i])
            continue;
        const uint8_t* quad = dib + headerSize + uint64_t(i) * 4;
        const int32_t rgb = (int32_t(quad[2]) << 16) | (int32_t(quad[1]) << 8) | int32_t(quad[0]);
        const int32_t found = palette_->findColor(rgb);
        if (found >= 0)
        {
            map[i] = found;
            palette_->addUse(uint32_t(found));
        }
        else
        {
            map[i] = palette_->allocateColor(rgb);
        }
    }

    std::memcpy(result.get(), dib, headerSize);
    writeUInt32(result.get() + kColorsUsedOffset, uint32_t(colorCount_));
    uint8_t* table = result.get() + headerSize;
    for (int32_t i = 0; i < colorCount_; ++i)
    {
        table[2 * i] = uint8_t(i);
        table[2 * i + 1] = uint8_t(i >> 8);
    }
    uint8_t* target = table + tableBytes;
    for (uint64_t i = 0; i < imageSize; ++i)
        target[i] = uint8_t(map[pixels[i]]);
    if (resultSize)
        *resultSize = size_t(total);
    return result;
}
