#pragma once
// UFilmStrip: one frame of a source bitmap that holds a row or a column of equal frames (knob positions, button
// states, meter steps). It has the size of one frame and draws, copies and answers for its current frame; any frame
// can be drawn directly by index or by a position between 0 and 1. The source's pixels and key colour are shared.

#include "frame/gui/draw/bitmap.h"
#include "frame/gui/draw/screen.h"

class UFilmStrip : public UBitmap
{
    FCLASS_DECLARE(UFilmStrip)
public:
    // Without a source it behaves as an empty bitmap.
    UFilmStrip() = default;
    // Retains the source; a count below 1 becomes 1; horizontal 1 lays frames side by side.
    UFilmStrip(UBitmap* source, int32_t frameCount, int32_t horizontal, int32_t frameInterval, int32_t startFrame);
    UFilmStrip(const UFilmStrip& other);
    ~UFilmStrip() override;

    // Not compared with the count: other indexes address rectangles outside the source.
    void setFrame(int32_t index);
    int32_t getFrame() const { return frame_; }
    int32_t getFrameCount() const { return count_; }
    URect& frameRect(URect& out, int32_t index);
    // Index position * (count - 1) + 0.5, truncated; 0 is the first frame, 1 the last.
    URect& frameRectAt(URect& out, float position);
    void drawFrame(UDrawDevice* device, const UPoint& at, int32_t index);
    void drawFrameAt(UDrawDevice* device, const UPoint& at, float position);

    int32_t frameInterval = 0;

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

private:
    int32_t frameWidth();
    int32_t frameHeight();
    URect mapped(const URect& r) const;
    void drawRect(UDrawDevice* device, const UPoint& at, const URect& r);

    UBitmap* source_ = nullptr;
    int32_t count_ = 1;
    int32_t horizontal_ = 1;
    int32_t frame_ = 0;
    UTransform2D offset_;
};
