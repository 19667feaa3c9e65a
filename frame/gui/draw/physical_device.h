#pragma once
// UPhysicalDrawDevice: the drawing interface on a platform device context. The caller's pen, brush, font and clip
// stay plain values until an operation needs them; what was last given to the context is remembered, so repeated
// drawing with the same settings makes no platform object calls. Screens, printers and off-screens supply the
// context. Also the process-wide imaging calls (alpha blend and transparent copy) and their software fallbacks.

#include "frame/gui/draw/draw_device.h"
#include "platform/window/bitmap.h"

#include <memory>
#include <string>
#include <vector>

class UView;
class UDIBitmap;

class UPhysicalDrawDevice : public UDrawDevice
{
    FCLASS_DECLARE(UPhysicalDrawDevice)
public:
    // The clip a new device starts with.
    static URect initialClip() { return URect(-30000, -30000, 30000, 30000); }

    // What was last given to the context; -1 (or empty) is "nothing yet".
    struct AppliedState
    {
        int32_t backgroundColor = -1;
        int32_t brushColor = -1;
        int32_t penColor = -1;
        int32_t penWidth = -1;
        int16_t penStyle = -1;
        int16_t rasterOperation = -1;
        int16_t backgroundMode = -1;
        int16_t fontCharsetAndPitch = -1;
        std::string fontFace;
        int32_t fontSize = -1;
        int16_t fontStyle = -1;
        int32_t textColor = -1;
        HBITMAP pattern = nullptr;
        uint8_t paletteSelected = 0;
        URect clip = URect(-299999, -299999, 299999, 299999);
    };

    // Raster operations the pen modes select.
    static constexpr int16_t kRopCopyPen = 13;
    static constexpr int16_t kRopMergePen = 15;
    static constexpr int16_t kRopNotXorPen = 10;

    // The radio buttons keep their outline pen on filled ellipses while they draw.
    static bool keepPenForEllipses;
    // False makes the bitmaps use the software alpha blend and mask copy instead of the imaging calls.
    static bool imagingAvailable();
    static void setImagingForTesting(bool available);

    ~UPhysicalDrawDevice() override;

    void lineTo(const UPoint& target) override;
    void moveTo(const UPoint& target) override;
    void move(const UPoint& delta) override;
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
    void setPen(const UPen& pen) override { pen_ = pen; }
    UPen& getPen() override { return pen_; }
    void setBrush(int32_t colorIndex) override;
    void setBrush(const UBrush& brush) override { brush_.assign(brush); }
    UBrush& getBrush() override { return brush_; }
    void setFont(const UFont& font) override { font_ = font; }
    UFont& getFont() override { return font_; }
    void drawString(const char* text, const UPoint& at) override;
    void drawStringInRect(const char* text, const URect& rect, int32_t align, int32_t margin) override;
    void drawChar(char c, const UPoint& at) override;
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
    // A reversed rectangle becomes empty: left moves to right, top to bottom.
    void setClipRect(const URect& rect) override;
    void getClipRect(URect& out) override { out = clip_; }

    // False when nothing would be visible.
    virtual bool prepareText();
    virtual bool prepareFill();
    virtual bool preparePen();
    virtual bool prepareBrush();
    virtual bool prepareImage(int16_t mode);
    virtual bool applyClip();
    // Default pen and brush, the initial clip, an empty applied-state record.
    virtual void resetState();
    virtual HDC getNativeContext() { return context_; }
    virtual UPhysicalDrawDevice* getPhysicalDevice() { return this; }
    virtual void beginDraw() {}
    virtual void endDraw() {}
    // Lines are clamped to these.
    virtual int32_t getMinCoordinate();
    virtual int32_t getMaxCoordinate();

    // Path brackets: between them moveTo, lineTo and closeFigure build the current path instead of drawing.
    void beginPath();
    void closeFigure();
    void endPath();

    UView* getOwner() const { return owner_; }
    const AppliedState& getAppliedState() const { return applied_; }
    // The platform objects the device made and holds selected (null until made).
    HBRUSH getCreatedBrush() const { return createdBrush_; }
    HPEN getCreatedPen() const { return createdPen_; }
    HFONT getCreatedFont() const { return createdFont_; }

    // Blends source of the image over destination of the device without the imaging calls (the constant opacity
    // and, for 32-bit sources, the premultiplied alpha); false when the destination has no size.
    static bool softAlphaBlend(UPhysicalDrawDevice* device, const URect& destination, UBitmap* image,
                               const URect& source, uint8_t alpha, int16_t mode);
    // A one-bit mask of the image's size, set where the image has the transparent colour (0x00BBGGRR).
    static HBITMAP createTransparencyMask(HDC reference, HBITMAP image, uint32_t transparentColor);
    // Copies the image through the mask (width and height 0: the whole image); the image is left unchanged.
    static void transparentBlit(HDC destination, HBITMAP image, HBITMAP mask, int32_t x, int32_t y, int32_t sourceX,
                                int32_t sourceY, int32_t width, int32_t height);
    // Releases the blend buffers (shut-down).
    static void releaseBlendBuffers();

protected:
    UPhysicalDrawDevice();
    UPhysicalDrawDevice(const UPhysicalDrawDevice& other);

    // Selects the context's initial brush, pen and font back and deletes the created ones.
    void restoreObjects();
    void selectPalette();

    HDC context_ = nullptr;
    UView* owner_ = nullptr;

private:
    // The glyphs of the last strings drawn, so that drawing one again skips laying it out.
    struct TextLayouts;
    void drawSolidLine(UPoint from, UPoint to);
    void drawDottedLine(UPoint from, UPoint to);
    // The rasters of the context for one operation; kept while a memory context's image and clip stay the same.
    // A picture drawn in place of an indexed section is written back when the operation lets the list go.
    std::shared_ptr<const std::vector<platform::DrawTarget>> targets();

    UPoint penPosition_;
    URect clip_ = initialClip();
    UBrush brush_;
    UPen pen_;
    UFont font_;
    AppliedState applied_;
    HBRUSH initialBrush_ = nullptr;
    HPEN initialPen_ = nullptr;
    HFONT initialFont_ = nullptr;
    HBRUSH createdBrush_ = nullptr;
    HPEN createdPen_ = nullptr;
    HFONT createdFont_ = nullptr;
    std::shared_ptr<const std::vector<platform::DrawTarget>> targets_;
    HDC targetsContext_ = nullptr;
    uint32_t targetsChanges_ = 0;
    std::unique_ptr<TextLayouts> layouts_;
    bool recordingPath_ = false;
    void* path_ = nullptr; // QPainterPath while a path exists
};
