#pragma once
// Bitmaps whose pictures belong to another bitmap: a delegated bitmap passes every request to its delegate, an
// animated one lets a running skin animation take over its drawing, and a dynamic one stretches to any size by
// cutting the delegate into nine parts around an inner rectangle (corners keep their size, edges and centre are
// stretched or tiled).

#include "frame/gui/draw/bitmap.h"

// What the skin layer's animations offer a bitmap: they draw the picture themselves and answer true when they did.
class UAnimation
{
public:
    virtual bool draw(UDrawDevice* device, const URect& source, const URect& destination) = 0;

protected:
    ~UAnimation() = default;
};

class UDelegatedBitmap : public UBitmap
{
    FCLASS_DECLARE(UDelegatedBitmap)
public:
    UDelegatedBitmap() = default;
    // Holds one reference to the delegate (may be null; such a bitmap must not be drawn or asked).
    explicit UDelegatedBitmap(UBitmap* delegate);
    UDelegatedBitmap(const UDelegatedBitmap& other);
    ~UDelegatedBitmap() override;

    UBitmap* getDelegate() const { return delegate_; }

    HBITMAP getHandle() override;
    URect& getBounds(URect& out) override;
    int32_t getWidth() override;
    int32_t getHeight() override;
    int32_t getBitDepth() override;
    void setTransparentColor(const UColor& color) override;
    void clearTransparentColor() override;
    bool hasTransparentColor() override;
    UColor* getTransparentColor() override;
    bool createHandle() override { return true; }
    bool copyFromDevice(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode) override;
    bool copyFrom(UBitmap* source, const URect& sourceRect, const URect& destination, int16_t mode) override;
    UBitmap* extract(const URect& r) override;
    bool draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode) override;
    bool resize(UPoint) override { return false; }

protected:
    UBitmap* delegate_ = nullptr;
};

class UAnimatedBitmap : public UDelegatedBitmap
{
    FCLASS_DECLARE(UAnimatedBitmap)
public:
    UAnimatedBitmap() = default;
    explicit UAnimatedBitmap(UBitmap* delegate) : UDelegatedBitmap(delegate) {}
    UAnimatedBitmap(const UAnimatedBitmap& other) = default;

    // Set by the skin layer; not owned.
    void setAnimation(UAnimation* animation) { animation_ = animation; }
    UAnimation* getAnimation() const { return animation_; }

    // The animation draws first; when it answers true the delegate draws nothing.
    bool draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode) override;

private:
    UAnimation* animation_ = nullptr;
};

class UDynamicBitmap : public UDelegatedBitmap
{
    FCLASS_DECLARE(UDynamicBitmap)
public:
    static constexpr int32_t kTileVertically = 0x1;
    static constexpr int32_t kTileHorizontally = 0x2;

    UDynamicBitmap(UBitmap* delegate, int32_t flags, const URect& inner);
    UDynamicBitmap(const UDynamicBitmap& other) = default;

    const URect& getInner() const { return inner_; }
    int32_t getFlags() const { return flags_; }

    // The nine-part drawing: corners unscaled, edges and centre stretched or tiled over the destination.
    bool draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode) override;

private:
    void tileH(UDrawDevice* device, const URect& part, const URect& visible, const URect& strip, int16_t mode);
    void tileV(UDrawDevice* device, const URect& part, const URect& visible, const URect& strip, int16_t mode);
    void unscaled(UDrawDevice* device, const URect& part, const URect& source, const UPoint& at, int16_t mode);
    void stretched(UDrawDevice* device, const URect& part, const URect& source, const URect& strip, int16_t mode);

    URect inner_;
    int32_t flags_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
};
