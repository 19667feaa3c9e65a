#pragma once
// Test doubles for drawing: a window view over a window of the memory host (the view tree's windows stand in), a
// bitmap canvas with an off-screen on it, and a device that records where text and images would go.

#include "frame/gui/draw/bitmap.h"
#include "frame/gui/draw/offscreen.h"
#include "frame/gui/view/view.h"
#include "tests/support/gui_application.h"
#include "tests/support/window_test.h"

#include <vector>

namespace ardevorz::testing
{

// A view that is a window: it answers itself as its window and the platform window's handle.
class TestWindowView : public UView
{
public:
    TestWindowView(HWND handle, const URect& size) : UView(size), handle_(handle) {}
    UView* getWindow() override { return this; }
    // A window's views count from its client area.
    void addWindowOffset(UPoint&) const override {}
    HWND getNativeHandle() const override { return handle_; }
    const UBrush* getBackground() const override { return background_; }
    void setBackground(const UBrush* brush) { background_ = brush; }
    bool isKindOf(const char* name) const override
    {
        return (desktop && FClass::sameName(name, "UDesktop")) || UView::isKindOf(name);
    }
    void onPaint(bool buffered) override { paints.push_back(buffered); }

    bool desktop = false;
    std::vector<bool> paints;

private:
    HWND handle_;
    const UBrush* background_ = nullptr;
};

// A white screen-compatible bitmap and an off-screen drawing into it.
struct Canvas
{
    explicit Canvas(int32_t width = 64, int32_t height = 64, uint32_t rgb = 0xFFFFFF) : bitmap(UPoint(width, height))
    {
        bitmap.getHandle()->image.fill(0xFF000000 | rgb);
        device = new UOffscreen(&bitmap);
    }
    ~Canvas() { device->release(); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    uint32_t at(int x, int y) { return bitmap.getHandle()->image.pixel(x, y) & 0xFFFFFF; }
    // The pixels that are not the background colour.
    std::vector<std::pair<int, int>> changed(uint32_t background = 0xFFFFFF)
    {
        std::vector<std::pair<int, int>> result;
        const QImage& image = bitmap.getHandle()->image;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) != background)
                    result.emplace_back(x, y);
        return result;
    }

    UBitmap bitmap;
    UOffscreen* device;
};

// Records the calls that the placement and tiling code make instead of drawing them.
class RecordingDevice : public UOffscreen
{
public:
    explicit RecordingDevice(UBitmap* bitmap) : UOffscreen(bitmap) {}
    void drawString(const char* text, const UPoint& at) override { strings.emplace_back(text ? text : "", at); }
    void drawImage(UBitmap*, const URect& source, const URect& destination, int16_t mode) override
    {
        images.push_back({source, destination, mode});
    }
    struct Image
    {
        URect source;
        URect destination;
        int16_t mode;
    };
    std::vector<std::pair<std::string, UPoint>> strings;
    std::vector<Image> images;
};

inline void expectRect(const URect& actual, const URect& expected)
{
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

} // namespace ardevorz::testing
