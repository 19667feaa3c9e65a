#pragma once
// UOffscreen: the physical draw device on a memory context. A view off-screen double-buffers a view through one
// desktop-sized bitmap shared by the process (only one view off-screen can be acquired at a time); a bitmap
// off-screen draws into a UBitmap's pixels.

#include "frame/gui/draw/physical_device.h"

class UBitmap;

class UOffscreen : public UPhysicalDrawDevice
{
    FCLASS_DECLARE(UOffscreen)
public:
    UOffscreen() = default;
    // A view off-screen for rect in the view's local coordinates; its area is in the window's coordinates.
    UOffscreen(UView* view, const URect& rect);
    // Draws into the bitmap's platform bitmap.
    explicit UOffscreen(UBitmap* bitmap);
    UOffscreen(const UOffscreen&) = delete;
    UOffscreen& operator=(const UOffscreen&) = delete;
    ~UOffscreen() override;

    // Makes a view off-screen usable: false while another view off-screen exists, without a shared bitmap, or for
    // an area beyond it; the device then becomes the owner view's own draw device.
    bool acquire();
    bool initialize() override { return acquire(); }
    // Copies the area to the same place on the target; mode 2 sets the target to NOT(picture XOR target).
    bool copyTo(UPhysicalDrawDevice* target, const URect* region, int16_t mode);
    URect& getArea() { return area_; }

    int32_t getMinCoordinate() override { return -5; }
    int32_t getMaxCoordinate() override { return std::max(area_.right, area_.bottom) + 10; }

    // A new shared bitmap of the desktop's size (display changes); deleteSharedBitmap drops it.
    static void recreateSharedBitmap();
    static void deleteSharedBitmap();
    static UPoint getSharedSize();
    static int32_t countViewOffscreens();

private:
    URect area_;
    UBitmap* bitmap_ = nullptr;
    HGDIOBJ previousBitmap_ = nullptr;
    bool viewOffscreen_ = false;
};
