#pragma once
// UDrawPort: how a view draws. Made for one drawing pass of a view, it finds the physical device the view draws on,
// converts the view's coordinates into the device's, keeps drawing inside the visible part of the view and puts the
// device's clip back at its end; with an off-screen it copies the finished picture to the window.

#include "frame/gui/draw/screen.h"

class UOffscreen;

class UDrawPort : public UDrawDevice
{
    FCLASS_DECLARE(UDrawPort)
public:
    struct Display
    {
    };

    // Bound to nothing: draws nothing.
    UDrawPort() = default;
    // On the view's draw device.
    explicit UDrawPort(UView* view);
    // Buffered through the off-screen (the port takes the caller's reference); direct on the view's device, clipped
    // to the off-screen's area, when it cannot be acquired. copyArea (port coordinates) or null for everything
    // visible; copyMode 2 combines as NOT(picture XOR window).
    UDrawPort(UView* view, UOffscreen* offscreen, const URect* copyArea, int16_t copyMode);
    // On a new screen on the whole display.
    UDrawPort(Display, UView* view);
    UDrawPort(const UDrawPort& other);
    UDrawPort& operator=(const UDrawPort&) = delete;
    ~UDrawPort() override;

    void lineTo(const UPoint& target) override;
    void moveTo(const UPoint& target) override;
    void move(const UPoint& delta) override;
    // Converts the caller's coordinates in place.
    void drawLines(int32_t* coordinates, int32_t count) override;
    void eraseRect(const URect& rect) override;
    void frameRect(const URect& rect) override;
    void fillRect(const URect& rect) override;
    void drawRoundRect(const URect& rect, int32_t cornerDiameter) override;
    void invertRect(const URect& rect) override;
    void frameEllipse(const URect& rect) override;
    void fillEllipse(const URect& rect) override;
    void drawPolygon(const UPolygon& polygon) override;
    void fillPolygon(const UPolygon& polygon) override;
    void drawPolyline(const UPolygon& polygon) override;
    void setPen(int32_t colorIndex) override;
    void setPen(const UPen& pen) override;
    UPen& getPen() override;
    void setBrush(int32_t colorIndex) override;
    void setBrush(const UBrush& brush) override;
    UBrush& getBrush() override;
    // The size is multiplied by the vertical scale.
    void setFont(const UFont& font) override;
    UFont& getFont() override;
    void drawString(const char* text, const UPoint& at) override;
    void drawStringInRect(const char* text, const URect& rect, int32_t align, int32_t margin) override;
    void drawChar(char c, const UPoint& at) override;
    // Results in device units.
    int32_t getStringWidth(const char* text) override;
    void getStringExtent(const char* text, URect& out) override;
    void getFontMetrics(UFontMetrics& out) override;
    void drawImage(UBitmap* image, const URect& source, const URect& destination, int16_t mode) override;
    void drawBitmap(UBitmap* image, const UPoint& at, int16_t mode) override;
    void scrollRect(const URect& rect, const UPoint& delta) override;
    void drawImageAlpha(UBitmap* image, const URect& source, const URect& destination, uint8_t alpha,
                        int16_t mode) override;
    void strokePath(UDrawPath* path, bool build) override;
    void fillPath(UDrawPath* path, bool build) override;
    void clipToPath(UDrawPath* path) override;
    // Never beyond the visible part.
    void setClipRect(const URect& rect) override;
    void getClipRect(URect& out) override;

    // Back to local coordinates.
    virtual void end();
    // Into the view's content coordinates.
    virtual void begin();
    virtual UTransform2D& getTransform() { return transform_; }
    virtual void scale(const UPoint& factors) { transform_.scale(factors); }
    virtual UPoint getScale() { return UPoint(transform_.scaleX, transform_.scaleY); }
    virtual bool prepareText();
    virtual bool prepareFill();

    UPhysicalDrawDevice* getDevice() const { return device_; }
    bool isBuffered() const { return buffered_; }

private:
    void start(const URect& visibleRect);
    int32_t mapX(int32_t x) const
    {
        return transform_.scaleX == 1 ? x + transform_.offsetX : x * transform_.scaleX + transform_.offsetX;
    }
    int32_t mapY(int32_t y) const
    {
        return transform_.scaleY == 1 ? y + transform_.offsetY : y * transform_.scaleY + transform_.offsetY;
    }
    UPoint map(const UPoint& point) const { return UPoint(mapX(point.x), mapY(point.y)); }
    URect map(const URect& rect) const
    {
        return URect(mapX(rect.left), mapY(rect.top), mapX(rect.right), mapY(rect.bottom));
    }
    void mapPath(UDrawPath* path) const;

    UView* view_ = nullptr;
    bool contentMode_ = false;
    bool buffered_ = false;
    URect savedClip_;
    URect visible_;
    UTransform2D transform_;
    UPhysicalDrawDevice* device_ = nullptr;
    const URect* copyArea_ = nullptr;
    int16_t copyMode_ = 0;
    UPen fallbackPen_;
    UBrush fallbackBrush_;
    UFont fallbackFont_;
};
