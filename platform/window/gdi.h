#pragma once
// Graphic objects of the window system: brushes, pens, fonts and regions, each a small record over the Qt value it
// stands for, with one base so that SelectObject and DeleteObject take any of them. Stock and system-colour objects
// are shared and never deleted.

#include "platform/window/types.h"

#include <QColor>
#include <QFont>
#include <QRegion>

namespace platform
{

struct GdiObject
{
    enum class Kind
    {
        Brush,
        Pen,
        Font,
        Region,
        Bitmap,
        Palette,
    };
    explicit GdiObject(Kind kind) : kind(kind) {}
    virtual ~GdiObject() = default;
    // A bitmap selected into a memory context cannot be deleted.
    virtual bool isSelected() const { return false; }
    const Kind kind;
    bool stock = false; // shared: DeleteObject leaves it alone
};

struct BrushObject : GdiObject
{
    explicit BrushObject(COLORREF color, bool hollow = false) : GdiObject(Kind::Brush), color(color), hollow(hollow) {}
    COLORREF color;
    bool hollow; // NULL_BRUSH: paints nothing
};

struct PenObject : GdiObject
{
    PenObject(int style, int width, COLORREF color) : GdiObject(Kind::Pen), style(style), width(width), color(color) {}
    int style;
    int width;
    COLORREF color;
};

// The font handle the drawing layer makes from its fonts.
struct FontObject : GdiObject
{
    explicit FontObject(const QFont& font) : GdiObject(Kind::Font), font(font) {}
    QFont font;
};

struct RegionObject : GdiObject
{
    explicit RegionObject(const QRegion& region = {}) : GdiObject(Kind::Region), region(region) {}
    QRegion region;
};

QColor toQColor(COLORREF color);
COLORREF fromQColor(const QColor& color);

// The brush a parameter names: a brush, or a system colour index + 1 as class backgrounds allow. Null when neither.
const BrushObject* resolveBrush(HBRUSH brush);

// A font handle over a QFont; freed with DeleteObject.
HFONT createFont(const QFont& font);
// Makes an object of the drawing layer's own kind (bitmaps) known, so SelectObject and DeleteObject take it.
HGDIOBJ adoptObject(GdiObject* object);
// The live object a handle names, or null (stale, deleted or never made here).
GdiObject* liveObject(HGDIOBJ object);

} // namespace platform

// Objects.
HBRUSH CreateSolidBrush(COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);

constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

// Regions. Combining modes and the answers of region calls.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* rect);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN region1, HRGN region2);
