#include "frame/gui/draw/bitmap.h"

#include "frame/gui/draw/dib.h"
#include "frame/gui/draw/offscreen.h"

FCLASS_DEFINE(UBitmap, FShared, 0)
FCLASS_DEFINE(UBitmapFile, UBitmap, 0)
FCLASS_DEFINE(UBitmapResource, UBitmap, 0)

namespace
{

// A memory context holding the bitmap, its previous bitmap put back when it goes.
class MemoryContext
{
public:
    explicit MemoryContext(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr))
    {
        if (dc_)
            previous_ = SelectObject(dc_, bitmap);
    }
    ~MemoryContext()
    {
        if (!dc_)
            return;
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    MemoryContext(const MemoryContext&) = delete;
    MemoryContext& operator=(const MemoryContext&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ previous_ = nullptr;
};

HDC contextOf(UDrawDevice* device)
{
    auto* physical = dynamic_cast<UPhysicalDrawDevice*>(device);
    return physical ? physical->getNativeContext() : nullptr;
}

// A plain copy for equal sizes, a halftone stretch otherwise.
void transfer(HDC destination, const URect& to, HDC source, const URect& from)
{
    if (to.getWidth() == from.getWidth() && to.getHeight() == from.getHeight())
    {
        BitBlt(destination, to.left, to.top, to.getWidth(), to.getHeight(), source, from.left, from.top, SRCCOPY);
        return;
    }
    const int previous = SetStretchBltMode(destination, HALFTONE);
    StretchBlt(destination, to.left, to.top, to.getWidth(), to.getHeight(), source, from.left, from.top,
               from.getWidth(), from.getHeight(), SRCCOPY);
    SetStretchBltMode(destination, previous);
}

} // namespace

UBitmap::UBitmap(const UPoint& size) : size_(size)
{
}

UBitmap::UBitmap(HBITMAP handle) : handle_(handle)
{
    BITMAP description;
    if (handle && GetObject(handle, sizeof description, &description))
        size_ = UPoint(description.bmWidth, description.bmHeight);
}

UBitmap::UBitmap(const UBitmap& other) : FShared(other)
{
    UBitmap& source = const_cast<UBitmap&>(other);
    size_ = UPoint(source.getWidth(), source.getHeight());
    createHandle();
    copyFrom(&source, URect(size_.x, size_.y), URect(size_.x, size_.y), kCopy);
    if (UColor* color = source.getTransparentColor())
        transparentColor_ = std::make_unique<UColor>(*color);
}

UBitmap::~UBitmap()
{
    releaseHandle();
}

void UBitmap::dropMask()
{
    if (mask_)
        DeleteObject(mask_);
    mask_ = nullptr;
}

void UBitmap::releaseHandle()
{
    dropMask();
    if (handle_)
        DeleteObject(handle_);
    handle_ = nullptr;
}

void UBitmap::replaceHandle(HBITMAP handle)
{
    releaseHandle();
    handle_ = handle;
}

UColor UBitmap::defaultTransparentColor()
{
    return UColor::named(UColor::kWhite);
}

HBITMAP UBitmap::getHandle()
{
    if (!handle_)
        createHandle();
    return handle_;
}

URect& UBitmap::getBounds(URect& out)
{
    out = getHandle() ? URect(size_.x, size_.y) : URect();
    return out;
}

int32_t UBitmap::getWidth()
{
    return getHandle() ? size_.x : 0;
}

int32_t UBitmap::getHeight()
{
    return getHandle() ? size_.y : 0;
}

int32_t UBitmap::getBitDepth()
{
    BITMAP description;
    HBITMAP handle = getHandle();
    return handle && GetObject(handle, sizeof description, &description) ? description.bmBitsPixel : 0;
}

void UBitmap::setTransparentColor(const UColor& color)
{
    dropMask();
    if (!transparentColor_)
        transparentColor_ = std::make_unique<UColor>();
    transparentColor_->setEncoded(color.getEncoded());
    transparentColor_->set(color.red(), color.green(), color.blue());
}

void UBitmap::clearTransparentColor()
{
    dropMask();
    transparentColor_.reset();
}

bool UBitmap::hasTransparentColor()
{
    return transparentColor_ != nullptr;
}

bool UBitmap::createHandle()
{
    if (!handle_)
        handle_ = CreateCompatibleBitmap(nullptr, size_.x, size_.y);
    return true;
}

bool UBitmap::copyFromDevice(UDrawDevice* device, const URect& source, const URect& destination, int16_t)
{
    HBITMAP handle = getHandle();
    HDC deviceContext = contextOf(device);
    if (!handle || !deviceContext)
        return false;
    MemoryContext memory(handle);
    // While the device's window is being painted only the part being repainted is copied.
    QRegion painting;
    if (platform::paintingRegion(deviceContext, &painting))
    {
        HRGN clip = CreateRectRgn(0, 0, 0, 0);
        clip->region = painting.translated(destination.left - source.left, destination.top - source.top);
        SelectClipRgn(memory.get(), clip);
        DeleteObject(clip);
    }
    transfer(memory.get(), destination, deviceContext, source);
    return true;
}

bool UBitmap::copyFrom(UBitmap* source, const URect& sourceRect, const URect& destination, int16_t)
{
    HBITMAP handle = getHandle();
    if (!handle || !source || !source->nativeBitmap())
        return false;
    MemoryContext from(source->nativeBitmap());
    MemoryContext to(handle);
    transfer(to.get(), destination, from.get(), sourceRect);
    return true;
}

void UBitmap::fill(const UColor& color)
{
    UOffscreen* device = new UOffscreen(this);
    device->setBrush(UBrush(color));
    URect bounds;
    device->fillRect(getBounds(bounds));
    device->release();
}

UBitmap* UBitmap::extract(const URect& r)
{
    if (r.isEmpty() || !getHandle())
        return nullptr;
    auto* result = new UBitmap(UPoint(r.getWidth(), r.getHeight()));
    result->createHandle();
    result->copyFrom(this, r, URect(r.getWidth(), r.getHeight()), 0);
    if (transparentColor_)
        result->setTransparentColor(*transparentColor_);
    return result;
}

bool UBitmap::draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode)
{
    if (mode == kDisabled)
        return drawDisabled(device, source, destination, false);
    if (mode == kDisabledKey)
        return drawDisabled(device, source, destination, true);
    return drawNormal(device, source, destination, mode);
}

bool UBitmap::resize(UPoint size)
{
    HBITMAP old = getHandle();
    HBITMAP fresh = CreateCompatibleBitmap(nullptr, size.x, size.y);
    if (old && fresh)
    {
        MemoryContext from(old);
        MemoryContext to(fresh);
        transfer(to.get(), URect(size.x, size.y), from.get(), URect(size_.x, size_.y));
    }
    size_ = size;
    replaceHandle(fresh);
    return true;
}

bool UBitmap::drawNormal(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode)
{
    if (!device)
        return false;
    HBITMAP handle = getHandle();
    if (!handle)
    {
        device->setPen(UColor::kBlack);
        device->frameRect(destination);
        return true;
    }
    HDC target = contextOf(device);
    if (!target)
        return false;
    MemoryContext memory(handle);
    if (!memory.get())
        return false;
    if (!transparentColor_ && mode != kTransparent)
    {
        transfer(target, destination, memory.get(), source);
        return true;
    }
    const UColor key = transparentColor_ ? *transparentColor_ : defaultTransparentColor();
    if (UPhysicalDrawDevice::imagingAvailable())
    {
        TransparentBlt(target, destination.left, destination.top, destination.getWidth(), destination.getHeight(),
                       memory.get(), source.left, source.top, source.getWidth(), source.getHeight(),
                       key.getEncoded() & 0x00FFFFFF);
        return true;
    }
    if (!mask_)
        mask_ = UPhysicalDrawDevice::createTransparencyMask(target, handle, key.getEncoded() & 0x00FFFFFF);
    UPhysicalDrawDevice::transparentBlit(target, handle, mask_, destination.left, destination.top, source.left,
                                         source.top, destination.getWidth(), destination.getHeight());
    return true;
}

bool UBitmap::drawDisabled(UDrawDevice* device, const URect& source, const URect& destination, bool keyFlag)
{
    const int32_t w = source.getWidth();
    const int32_t h = source.getHeight();
    auto* copy = new UDIBitmap(UPoint(w, h), 32, nullptr);
    if (!copy->getPixels())
    {
        copy->release();
        return false;
    }
    copy->copyFrom(this, source, URect(w, h), kCopy);
    uint8_t* pixels = copy->getPixels();
    const size_t count = size_t(copy->getRowBytes()) / 4 * size_t(h);
    if (getBitDepth() == 32)
    {
        for (size_t i = 0; i < count; ++i)
        {
            uint8_t* p = pixels + 4 * i;
            const uint8_t grey = uint8_t((p[0] + p[1] + p[2]) / 11);
            p[0] = p[1] = p[2] = grey;
            p[3] = uint8_t(p[3] / 4);
        }
    }
    else
    {
        const bool keyed = transparentColor_ || keyFlag;
        const UColor key = transparentColor_ ? *transparentColor_ : defaultTransparentColor();
        const uint8_t red = uint8_t(key.red() >> 8), green = uint8_t(key.green() >> 8), blue = uint8_t(key.blue() >> 8);
        for (size_t i = 0; i < count; ++i)
        {
            uint8_t* p = pixels + 4 * i;
            if (keyed && p[0] == blue && p[1] == green && p[2] == red)
            {
                p[3] = 0;
                continue;
            }
            const uint8_t grey = uint8_t((p[0] + p[1] + p[2]) / 33);
            p[0] = p[1] = p[2] = grey;
            p[3] = 80;
        }
        copy->premultiply();
    }
    const bool answer = copy->drawAlpha(device, URect(w, h), destination, 255, kBlend);
    copy->release();
    return answer;
}

bool UBitmap::drawAlpha(UDrawDevice* device, const URect& source, const URect& destination, uint8_t alpha, int16_t mode)
{
    if (alpha == 0)
        return true;
    auto* physical = dynamic_cast<UPhysicalDrawDevice*>(device);
    if (!UPhysicalDrawDevice::imagingAvailable())
        return UPhysicalDrawDevice::softAlphaBlend(physical, destination, this, source, alpha, mode);
    HBITMAP handle = getHandle();
    HDC target = physical ? physical->getNativeContext() : nullptr;
    if (!handle || !target)
        return false;
    BLENDFUNCTION blend;
    blend.SourceConstantAlpha = alpha;
    blend.AlphaFormat = getBitDepth() == 32 ? AC_SRC_ALPHA : 0;
    // The common case, an unscaled premultiplied bitmap, needs no memory context around it.
    if (blend.AlphaFormat == AC_SRC_ALPHA &&
        platform::blendBitmap(target,
                              QRect(destination.left, destination.top, destination.getWidth(), destination.getHeight()),
                              handle, QRect(source.left, source.top, source.getWidth(), source.getHeight()), alpha))
        return true;
    MemoryContext memory(handle);
    if (!memory.get())
        return false;
    AlphaBlend(target, destination.left, destination.top, destination.getWidth(), destination.getHeight(), memory.get(),
               source.left, source.top, source.getWidth(), source.getHeight(), blend);
    return true;
}

// ---- UBitmapResource ---------------------------------------------------------------------------------------

UBitmapResource::UBitmapResource(int32_t number, UResLoader* loader)
    : resource_(UResourceRef::kBitmap, int32_t(uint32_t(number) & 0xFFFF), loader)
{
}

UBitmapResource::UBitmapResource(const UBitmapResource& other)
    : UBitmap(other), resource_(other.resource_), loaded_(other.loaded_)
{
}

HBITMAP UBitmapResource::getHandle()
{
    if (nativeBitmap() || loaded_)
        return nativeBitmap();
    loaded_ = true;
    // Displays here show true colour: the platform's bitmap loading serves every depth.
    HBITMAP handle = static_cast<HBITMAP>(resource_.load());
    replaceHandle(handle);
    BITMAP description;
    if (handle && GetObject(handle, sizeof description, &description))
        size_ = UPoint(description.bmWidth, description.bmHeight);
    return handle;
}

bool UBitmapResource::draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode)
{
    getHandle();
    UBitmap::draw(device, source, destination, mode);
    return true;
}

// ---- Tiling and fitting -------------------------------------------------------------------------------------

void drawBitmapTiledH(UDrawDevice* device, UBitmap* bitmap, const URect& r, const URect& clip)
{
    if (!device || !bitmap)
        return;
    const int32_t w = bitmap->getWidth();
    if (w <= 0)
        return;
    int32_t x = r.left;
    for (; x <= r.right - w; x += w)
        if (clip.right >= x && x + w >= clip.left)
            device->drawBitmap(bitmap, UPoint(x, r.top), UBitmap::kCopy);
    if (x < r.right && clip.right >= x)
        device->drawImage(bitmap, URect(0, 0, r.right - x, r.bottom - r.top), URect(x, r.top, r.right, r.bottom),
                          UBitmap::kCopy);
}

void drawBitmapTiledV(UDrawDevice* device, UBitmap* bitmap, const URect& r, const URect& clip)
{
    if (!device || !bitmap)
        return;
    const int32_t h = bitmap->getHeight();
    if (h <= 0)
        return;
    int32_t y = r.top;
    for (; y <= r.bottom - h; y += h)
        if (clip.bottom >= y && y + h >= clip.top)
            device->drawBitmap(bitmap, UPoint(r.left, y), UBitmap::kCopy);
    if (y < r.bottom && clip.bottom >= y)
        device->drawImage(bitmap, URect(0, 0, r.right - r.left, r.bottom - y), URect(r.left, y, r.right, r.bottom),
                          UBitmap::kCopy);
}

void drawBitmapTiled(UDrawDevice* device, UBitmap* bitmap, const URect& r, const URect& clip)
{
    if (!device || !bitmap)
        return;
    const int32_t h = bitmap->getHeight();
    if (h <= 0)
        return;
    int32_t y = r.top;
    for (; y <= r.bottom - h; y += h)
        if (clip.bottom >= y && y + h >= clip.top)
            drawBitmapTiledH(device, bitmap, URect(r.left, y, r.right, y + h), clip);
    if (y < r.bottom && clip.bottom >= y)
        drawBitmapTiledH(device, bitmap, URect(r.left, y, r.right, r.bottom), clip);
}

void drawBitmapFitted(UDrawDevice* device, UBitmap* bitmap, const URect& r, bool alwaysScale)
{
    if (!device || !bitmap)
        return;
    URect b;
    bitmap->getBounds(b);
    const int32_t bw = b.getWidth();
    const int32_t bh = b.getHeight();
    const int32_t rw = r.getWidth();
    const int32_t rh = r.getHeight();
    if (alwaysScale || rw < bw || rh < bh)
    {
        if (bw == 0 || bh == 0)
            return;
        const int32_t d = int32_t(int64_t(rw) * bh / bw);
        URect destination;
        if (rh < d)
        {
            const int32_t e = int32_t(int64_t(rh) * bw / bh);
            destination = URect(r.left, r.top, r.left + e, r.bottom);
            destination.offset((rw - e) / 2, 0);
        }
        else
        {
            destination = URect(r.left, r.top, r.right, r.top + d);
            destination.offset(0, (rh - d) / 2);
        }
        device->drawImage(bitmap, b, destination, UBitmap::kCopy);
        return;
    }
    b.center(r);
    device->drawBitmap(bitmap, b.topLeft(), UBitmap::kCopy);
}
