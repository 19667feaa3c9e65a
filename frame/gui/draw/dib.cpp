#include "frame/gui/draw/dib.h"

#include "frame/gui/draw/physical_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

FCLASS_DEFINE(UDibPalette, UAbstractPalette, 0)
FCLASS_DEFINE(UDIBitmap, UBitmap, 0)

// ---- UDibPalette --------------------------------------------------------------------------------------------

UDibPalette::UDibPalette(int32_t count) : entries_(size_t(std::max(count, 0)), 0)
{
}

bool UDibPalette::getColor(int32_t index, UColor& out) const
{
    if (index < 0 || index >= getSize())
        return false;
    out.setRGB(uint32_t(entries_[size_t(index)]));
    return true;
}

int32_t UDibPalette::getEntry(uint32_t index) const
{
    return index < entries_.size() ? entries_[index] : 0;
}

int32_t UDibPalette::findColor(int32_t color) const
{
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i] == color)
            return int32_t(i);
    return -1;
}

void UDibPalette::setColor(uint32_t index, int32_t color)
{
    if (index < entries_.size())
        entries_[index] = color;
}

// ---- UDIBitmap ----------------------------------------------------------------------------------------------

UDIBitmap::UDIBitmap()
{
    size_ = UPoint(1, 1);
}

UDIBitmap::UDIBitmap(const UPoint& size, int32_t depth, UAbstractPalette* palette) : opacity_(255)
{
    size_ = size;
    allocate(depth, palette);
}

UDIBitmap::UDIBitmap(const UDIBitmap& other) : UBitmap(), opacity_(255)
{
    UDIBitmap& source = const_cast<UDIBitmap&>(other);
    size_ = UPoint(source.getWidth(), source.getHeight());
    if (allocate(32, nullptr))
    {
        copyFrom(&source, URect(size_.x, size_.y), URect(size_.x, size_.y), kCopy);
        opacity_ = other.opacity_;
    }
}

UDIBitmap::~UDIBitmap() = default;

bool UDIBitmap::allocate(int32_t depth, UAbstractPalette* palette)
{
    if (size_.x <= 0 || size_.y <= 0)
    {
        replaceHandle(nullptr);
        pixels_ = nullptr;
        return false;
    }
    // An indexed section reads as many colours as the header promises (all 2^depth when it says 0), so the header
    // always carries the table it describes: without colours of the caller's that is a grey ramp of the full size.
    const bool indexed = depth >= 1 && depth <= 8;
    const int32_t full = indexed ? 1 << depth : 0;
    const int32_t given = indexed && palette ? std::clamp(palette->getUsedCount(), 0, full) : 0;
    const int32_t colors = given > 0 ? given : full;
    std::vector<uint8_t> header(sizeof(BITMAPINFOHEADER) + size_t(colors) * sizeof(RGBQUAD));
    BITMAPINFOHEADER info;
    info.biWidth = size_.x;
    info.biHeight = size_.y;
    info.biBitCount = WORD(depth);
    info.biClrUsed = DWORD(colors);
    std::memcpy(header.data(), &info, sizeof info);
    for (int32_t i = 0; i < colors; ++i)
    {
        const uint32_t grey = uint32_t(i * 255 / std::max(colors - 1, 1));
        const uint32_t entry = given > 0 ? uint32_t(palette->getEntry(uint32_t(i))) : grey << 16 | grey << 8 | grey;
        RGBQUAD quad;
        quad.rgbRed = BYTE(entry >> 16);
        quad.rgbGreen = BYTE(entry >> 8);
        quad.rgbBlue = BYTE(entry);
        std::memcpy(header.data() + sizeof info + size_t(i) * sizeof quad, &quad, sizeof quad);
    }
    header_ = std::move(header);
    pixels_ = nullptr;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(header_.data()), DIB_RGB_COLORS,
                                       &bits, nullptr, 0);
    replaceHandle(section);
    pixels_ = static_cast<uint8_t*>(bits);
    return pixels_ != nullptr;
}

bool UDIBitmap::setup(const UPoint& size, int32_t depth, UAbstractPalette* palette)
{
    size_ = size;
    return allocate(depth, palette);
}

const BITMAPINFO* UDIBitmap::getInfo() const
{
    return header_.empty() ? nullptr : reinterpret_cast<const BITMAPINFO*>(header_.data());
}

HBITMAP UDIBitmap::getHandle()
{
    if (!nativeBitmap())
        createHandle();
    return nativeBitmap();
}

URect& UDIBitmap::getBounds(URect& out)
{
    out = URect(size_.x, size_.y);
    return out;
}

int32_t UDIBitmap::getBitDepth()
{
    return header_.empty() ? 0 : getInfo()->bmiHeader.biBitCount;
}

bool UDIBitmap::createHandle()
{
    if (!nativeBitmap())
        allocate(32, nullptr);
    return true;
}

int32_t UDIBitmap::getRowBytes()
{
    return int32_t(platform::dibRowBytes(size_.x, getBitDepth()));
}

uint8_t* UDIBitmap::getRow(int32_t y)
{
    if (!pixels_ || y < 0 || y >= size_.y)
        return nullptr;
    return pixels_ + size_t(size_.y - 1 - y) * size_t(getRowBytes());
}

void UDIBitmap::premultiply()
{
    if (!pixels_ || getBitDepth() != 32)
        return;
    const size_t count = size_t(getRowBytes()) / 4 * size_t(size_.y);
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t* p = pixels_ + 4 * i;
        const uint32_t a = p[3];
        if (a == 0)
            p[0] = p[1] = p[2] = 0;
        else if (a != 255)
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t((p[c] * a) >> 8);
    }
}

void UDIBitmap::unpremultiply(const uint8_t* pixel, uint8_t* out)
{
    const uint32_t a = pixel[3];
    for (int c = 0; c < 3; ++c)
        out[c] = a == 0 || a == 255 ? pixel[c] : uint8_t(std::min<uint32_t>(255, (pixel[c] * 256u + a / 2) / a));
    out[3] = uint8_t(a);
}

void UDIBitmap::finishLoading()
{
    if (getBitDepth() == 32)
        premultiply();
}

void UDIBitmap::setAlphaChannel(uint8_t value)
{
    if (!pixels_ || getBitDepth() != 32)
        return;
    const size_t count = size_t(getRowBytes()) / 4 * size_t(size_.y);
    for (size_t i = 0; i < count; ++i)
        pixels_[4 * i + 3] = value;
}

int32_t UDIBitmap::getColorCount() const
{
    const BITMAPINFO* info = getInfo();
    if (!info || info->bmiHeader.biBitCount > 8)
        return 0;
    return info->bmiHeader.biClrUsed ? int32_t(info->bmiHeader.biClrUsed) : 1 << info->bmiHeader.biBitCount;
}

UDibPalette* UDIBitmap::getPalette() const
{
    const BITMAPINFO* info = getInfo();
    if (!info || info->bmiHeader.biBitCount > 8)
        return nullptr;
    const int32_t count = getColorCount();
    const int32_t stored = int32_t((header_.size() - sizeof(BITMAPINFOHEADER)) / sizeof(RGBQUAD));
    auto* palette = new UDibPalette(count);
    for (int32_t i = 0; i < std::min(count, stored); ++i)
    {
        RGBQUAD quad;
        std::memcpy(&quad, header_.data() + sizeof(BITMAPINFOHEADER) + size_t(i) * sizeof quad, sizeof quad);
        palette->setColor(uint32_t(i), int32_t(quad.rgbRed) << 16 | int32_t(quad.rgbGreen) << 8 | quad.rgbBlue);
    }
    return palette;
}

void UDIBitmap::setTransparentColor(const UColor& color)
{
    UBitmap::setTransparentColor(color);
    if (!pixels_ || getBitDepth() != 32 || opacity_ < 0 || opacity_ > 255)
        return;
    const uint8_t red = uint8_t(color.red() >> 8), green = uint8_t(color.green() >> 8),
                  blue = uint8_t(color.blue() >> 8);
    const size_t count = size_t(getRowBytes()) / 4 * size_t(size_.y);
    for (size_t i = 0; i < count; ++i)
    {
        uint8_t* p = pixels_ + 4 * i;
        p[3] = (p[0] == blue && p[1] == green && p[2] == red) ? 0 : 255;
    }
    premultiply();
}

void UDIBitmap::clearTransparentColor()
{
    UBitmap::clearTransparentColor();
    setAlphaChannel(255);
}

bool UDIBitmap::hasTransparentColor()
{
    return UBitmap::hasTransparentColor() || getBitDepth() == 32;
}

void UDIBitmap::fill(const UColor& color)
{
    const int32_t depth = getBitDepth();
    if (!pixels_ || (depth != 32 && depth != 24))
    {
        UBitmap::fill(color);
        return;
    }
    const uint8_t pixel[4] = {uint8_t(color.blue() >> 8), uint8_t(color.green() >> 8), uint8_t(color.red() >> 8), 255};
    const int32_t bytes = depth / 8;
    for (int32_t y = 0; y < size_.y; ++y)
    {
        uint8_t* row = getRow(y);
        for (int32_t x = 0; x < size_.x; ++x)
            std::memcpy(row + size_t(x) * size_t(bytes), pixel, size_t(bytes));
    }
}

UBitmap* UDIBitmap::extract(const URect& r)
{
    const int32_t depth = getBitDepth();
    if (depth < 8)
        return UBitmap::extract(r);
    URect limited = r;
    if (!pixels_ || !limited.bound(URect(size_.x, size_.y)))
        return nullptr;
    // An 8-bit extract takes this bitmap's colour table along.
    UDibPalette* palette = depth == 8 ? getPalette() : nullptr;
    auto* result = new UDIBitmap(UPoint(limited.getWidth(), limited.getHeight()), depth, palette);
    if (palette)
        palette->release();
    result->opacity_ = opacity_;
    if (!result->pixels_)
    {
        result->release();
        return nullptr;
    }
    const size_t bytes = size_t(depth / 8);
    for (int32_t i = 0; i < limited.getHeight(); ++i)
        std::memcpy(result->getRow(i), getRow(limited.top + i) + bytes * size_t(limited.left),
                    bytes * size_t(limited.getWidth()));
    if (UColor* color = getTransparentColor())
        result->setTransparentColor(*color);
    return result;
}

bool UDIBitmap::draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode)
{
    if (mode == kDisabled || mode == kDisabledKey)
        return drawDisabled(device, source, destination, mode == kDisabledKey);
    if (opacity_ >= 0 && opacity_ <= 255)
        return drawAlpha(device, source, destination, uint8_t(opacity_), kBlend);
    return drawNormal(device, source, destination, mode);
}

bool UDIBitmap::resize(UPoint size)
{
    UBitmap::resize(size);
    pixels_ = nullptr;
    return true;
}

void rotateBitmap(UDIBitmap* target, UDIBitmap* source, float angle)
{
    if (!target || !source || !target->getPixels() || !source->getPixels())
        return;
    const int32_t depth = target->getBitDepth();
    if (depth != source->getBitDepth() || (depth != 8 && depth != 24 && depth != 32))
        return;
    const size_t bytes = size_t(depth / 8);
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    const int32_t targetCenterX = target->getWidth() / 2;
    const int32_t targetCenterY = target->getHeight() / 2;
    const int32_t sourceCenterX = source->getWidth() / 2;
    const int32_t sourceCenterY = source->getHeight() / 2;
    for (int32_t y = 0; y < target->getHeight(); ++y)
    {
        uint8_t* row = target->getRow(y);
        const float dy = float(y - targetCenterY);
        for (int32_t x = 0; x < target->getWidth(); ++x)
        {
            const float dx = float(x - targetCenterX);
            const int32_t sx = int32_t(dx * cosine + dy * sine + float(sourceCenterX) + 0.5f);
            const int32_t sy = int32_t(dy * cosine - dx * sine + float(sourceCenterY) + 0.5f);
            if (sx < 0 || sx >= source->getWidth() || sy < 0 || sy >= source->getHeight())
                continue;
            std::memcpy(row + size_t(x) * bytes, source->getRow(sy) + size_t(sx) * bytes, bytes);
        }
    }
}
