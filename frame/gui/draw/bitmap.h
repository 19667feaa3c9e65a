#pragma once
// UBitmap: the base of every picture the system draws: a platform bitmap with a size and an optional transparent
// (key) colour, which draws itself onto a draw device by the image transfer modes, copies pixels from devices and
// other bitmaps, fills, crops and rescales. UBitmapFile holds a platform bitmap its creator set. The free functions
// tile and fit a bitmap into a rectangle.

#include "frame/base/resource_loader.h"
#include "frame/base/shared.h"
#include "frame/gui/draw/color.h"
#include "frame/gui/draw/geometry.h"
#include "platform/window/bitmap.h"

#include <memory>

class UDrawDevice;

class UBitmap : public FShared
{
    FCLASS_DECLARE(UBitmap)
public:
    // Image transfer modes; any other value draws as kCopy.
    static constexpr int16_t kTransparent = 3;
    static constexpr int16_t kCopy = 4;
    static constexpr int16_t kDisabled = 5;
    static constexpr int16_t kBlend = 6;
    static constexpr int16_t kDisabledKey = 8;

    UBitmap() = default;
    // The size createHandle will make; no platform bitmap yet.
    explicit UBitmap(const UPoint& size);
    // Adopts the platform bitmap (deleted with this one) and takes its size.
    explicit UBitmap(HBITMAP handle);
    // A platform bitmap of its own of the other's size, the other's pixels and transparent colour.
    UBitmap(const UBitmap& other);
    UBitmap& operator=(const UBitmap&) = delete;
    ~UBitmap() override;

    bool isValid() const override { return true; }
    // Creates the platform bitmap on first need; null when none can be made.
    virtual HBITMAP getHandle();
    // (0, 0, width, height); all zero without a platform bitmap.
    virtual URect& getBounds(URect& out);
    virtual int32_t getWidth();
    virtual int32_t getHeight();
    virtual int32_t getBitDepth();
    virtual void setTransparentColor(const UColor& color);
    virtual void clearTransparentColor();
    virtual bool hasTransparentColor();
    virtual UColor* getTransparentColor() { return transparentColor_.get(); }
    // A screen-compatible bitmap of the current size; true even when the platform refuses.
    virtual bool createHandle();
    virtual bool copyFromDevice(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode);
    // From the source's existing platform bitmap.
    virtual bool copyFrom(UBitmap* source, const URect& sourceRect, const URect& destination, int16_t mode);
    virtual void fill(const UColor& color);
    // A new bitmap (one reference for the caller) holding r; null for an empty r or no platform bitmap.
    virtual UBitmap* extract(const URect& r);
    virtual bool draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode);
    // Rescales the pixels to the new size.
    virtual bool resize(UPoint size);

    bool drawNormal(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode);
    bool drawDisabled(UDrawDevice* device, const URect& source, const URect& destination, bool keyFlag);
    // Constant opacity over the surface, with the premultiplied per-pixel alpha of a 32-bit bitmap.
    bool drawAlpha(UDrawDevice* device, const URect& source, const URect& destination, uint8_t alpha, int16_t mode);

    // The key colour of a bitmap without its own: the default scheme's transparent colour (white).
    static UColor defaultTransparentColor();

protected:
    // The platform bitmap as it stands, without creating one.
    HBITMAP nativeBitmap() const { return handle_; }
    // Deletes the mask and the platform bitmap and adopts the new one.
    void replaceHandle(HBITMAP handle);
    void releaseHandle();
    // The mask follows the key colour: it is made again after the colour changes.
    void dropMask();

    UPoint size_;

private:
    std::unique_ptr<UColor> transparentColor_;
    HBITMAP handle_ = nullptr;
    HBITMAP mask_ = nullptr;
};

// A bitmap whose platform bitmap its creator sets; it never creates one.
class UBitmapFile : public UBitmap
{
    FCLASS_DECLARE(UBitmapFile)
public:
    UBitmapFile() = default;
    explicit UBitmapFile(HBITMAP handle) : UBitmap(handle) {}
    UBitmapFile(const UBitmapFile& other) : UBitmap(other) {}
    HBITMAP getHandle() override { return nativeBitmap(); }
};

// A bitmap of the program's resources (or a loader's module), loaded on first use; a failed load is not retried.
class UBitmapResource : public UBitmap
{
    FCLASS_DECLARE(UBitmapResource)
public:
    UBitmapResource() : UBitmapResource(0, nullptr) {}
    // The number's low 16 bits name the resource; a null loader stands for the program's own.
    UBitmapResource(int32_t number, UResLoader* loader);
    // The pixels, the resource reference and whether loading was attempted.
    UBitmapResource(const UBitmapResource& other);

    HBITMAP getHandle() override;
    // Loads, then draws as UBitmap; answers true.
    bool draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode) override;
    bool isLoaded() const { return loaded_; }

private:
    UResourceRef resource_;
    bool loaded_ = false;
};

// Mode 4 through the device's drawBitmap and drawImage; clip is the update's clip rectangle.
void drawBitmapTiledH(UDrawDevice* device, UBitmap* bitmap, const URect& r, const URect& clip);
void drawBitmapTiledV(UDrawDevice* device, UBitmap* bitmap, const URect& r, const URect& clip);
void drawBitmapTiled(UDrawDevice* device, UBitmap* bitmap, const URect& r, const URect& clip);
// Centred in r, scaled keeping its proportions when it does not fit or when alwaysScale is set.
void drawBitmapFitted(UDrawDevice* device, UBitmap* bitmap, const URect& r, bool alwaysScale);
