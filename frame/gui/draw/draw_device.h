#pragma once
// UDrawDevice: the one drawing interface of the system. Views, controls, bitmaps and printed pages draw through it:
// set a pen, brush and font, then lines, rectangles, ellipses, polygons, text and images in integer coordinates
// inside a clip rectangle. Physical devices draw on a device context; draw ports convert a view's coordinates.

#include "frame/base/shared.h"
#include "frame/gui/draw/brush.h"
#include "frame/gui/draw/font.h"
#include "frame/gui/draw/geometry.h"
#include "frame/gui/draw/pen.h"

class UBitmap;
class UPhysicalDrawDevice;

// The line spacing values of a font in device units.
struct UFontMetrics
{
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t externalLeading = 0;
};

// A path its users build: it carries the transform a draw port gives it and traces its outline onto a physical
// device between the device's beginPath and endPath, through moveTo, lineTo and closeFigure.
class UDrawPath
{
public:
    virtual void trace(UPhysicalDrawDevice& device) = 0;

    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t scaleX = 1;
    int32_t scaleY = 1;

protected:
    ~UDrawPath() = default;
};

class UDrawDevice : public FShared
{
    FCLASS_DECLARE(UDrawDevice)
public:
    // Alignment codes of drawStringInRect: the low four bits place horizontally, bits 4 to 7 vertically.
    static constexpr int32_t kAlignLeft = 0x01;
    static constexpr int32_t kAlignRight = 0x02;
    static constexpr int32_t kAlignTop = 0x10;
    static constexpr int32_t kAlignBottom = 0x20;

    // Draws from the pen position and moves it to the target, also when nothing is drawn.
    virtual void lineTo(const UPoint& target) = 0;
    virtual void moveTo(const UPoint& target) = 0;
    virtual void move(const UPoint& delta) = 0;
    // Independent segments, four coordinates each; count is a multiple of 4.
    virtual void drawLines(int32_t* coordinates, int32_t count) = 0;
    virtual void eraseRect(const URect& rect) = 0;
    // Along left, top, right - 1 and bottom - 1.
    virtual void frameRect(const URect& rect) = 0;
    virtual void fillRect(const URect& rect) = 0;
    virtual void drawRoundRect(const URect& rect, int32_t cornerDiameter) = 0;
    virtual void invertRect(const URect& rect) = 0;
    virtual void frameEllipse(const URect& rect) = 0;
    virtual void fillEllipse(const URect& rect) = 0;
    virtual void drawPolygon(const UPolygon& polygon) = 0;
    virtual void fillPolygon(const UPolygon& polygon) = 0;
    virtual void drawPolyline(const UPolygon& polygon) = 0;
    // A solid one-pixel copy pen of the named colour.
    virtual void setPen(int32_t colorIndex) = 0;
    virtual void setPen(const UPen& pen) = 0;
    virtual UPen& getPen() = 0;
    // A solid brush of the named colour without pattern.
    virtual void setBrush(int32_t colorIndex) = 0;
    virtual void setBrush(const UBrush& brush) = 0;
    virtual UBrush& getBrush() = 0;
    virtual void setFont(const UFont& font) = 0;
    virtual UFont& getFont() = 0;
    // Baseline-left at the point; null draws nothing.
    virtual void drawString(const char* text, const UPoint& at) = 0;
    virtual void drawStringInRect(const char* text, const URect& rect, int32_t align, int32_t margin) = 0;
    virtual void drawChar(char c, const UPoint& at) = 0;
    virtual int32_t getStringWidth(const char* text) = 0;
    // (0, 0, width, height of the font).
    virtual void getStringExtent(const char* text, URect& out) = 0;
    virtual void getFontMetrics(UFontMetrics& out) = 0;
    // Source in the image's pixels, destination in device coordinates; the mode belongs to the bitmap.
    virtual void drawImage(UBitmap* image, const URect& source, const URect& destination, int16_t mode) = 0;
    virtual void drawBitmap(UBitmap* image, const UPoint& at, int16_t mode) = 0;
    virtual void scrollRect(const URect& rect, const UPoint& delta) = 0;
    virtual void drawImageAlpha(UBitmap* image, const URect& source, const URect& destination, uint8_t alpha,
                                int16_t mode) = 0;
    virtual void strokePath(UDrawPath* path, bool build) = 0;
    virtual void fillPath(UDrawPath* path, bool build) = 0;
    virtual void clipToPath(UDrawPath* path) = 0;
    virtual void setClipRect(const URect& rect) = 0;
    virtual void getClipRect(URect& out) = 0;

protected:
    UDrawDevice() = default;
    UDrawDevice(const UDrawDevice& other) = default;

    // The placement formulas of drawStringInRect, shared by every device.
    void placeString(const char* text, const URect& rect, int32_t align, int32_t margin);
};
