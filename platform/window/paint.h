#pragma once
// Painting: update regions, the paint bracket, device contexts on the window rasters and the few drawing calls the
// window system itself offers. Every top-level window owns one ARGB32 raster covering its window rectangle; child
// windows draw into it at their offset. A device context clips to the window's visible region (WS_CLIPCHILDREN,
// WS_CLIPSIBLINGS, shapes) and, during a paint, to the update region.

#include "platform/window/gdi.h"
#include "platform/window/styles.h"
#include "platform/window/types.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRegion>
#include <QTransform>
#include <memory>
#include <optional>
#include <vector>

namespace platform
{

// One raster a device context draws on: device point p lands on image pixel p + origin; only `clip` (device
// coordinates) may change. A window context has one target; the screen context one per shown top-level window.
// A printer's open page is a target without a raster: it paints through the page's painter in device coordinates,
// and nothing can be read back from it.
struct DrawTarget
{
    QImage* image = nullptr;
    QPoint origin;
    QRegion clip;
    // Rows stored bottom first (a device-independent section): image row = height - 1 - (y + origin.y).
    bool bottomUp = false;
    QPainter* painter = nullptr;
    // Holds a picture drawn in place of pixels no painter can reach (a section of up to 8 bits per pixel, see
    // indexedDrawing); the pixels are written back when the last copy of the target goes.
    std::shared_ptr<QImage> picture = nullptr;
};

// A raster in a format a painter takes, or a page.
bool canPaint(const DrawTarget& target);

// A painter on a target: its own on a raster, or the page's painter with its state saved and restored around the
// use.
class TargetPainter
{
public:
    explicit TargetPainter(const DrawTarget& target);
    ~TargetPainter();
    TargetPainter(const TargetPainter&) = delete;
    TargetPainter& operator=(const TargetPainter&) = delete;
    QPainter& operator*() { return *painter_; }
    QPainter* operator->() { return painter_; }

private:
    std::optional<QPainter> own_;
    QPainter* painter_ = nullptr;
};

// Sets the composition mode when the painter's device has it; paper has no bitwise modes and draws them as copy.
void setComposition(QPainter& painter, QPainter::CompositionMode mode);

// Where a device pixel or rectangle of a target lies in its image.
QPoint toImage(const DrawTarget& target, const QPoint& device);
QRect toImage(const DrawTarget& target, const QRect& device);
// The painter transform that takes device coordinates to the target's image.
QTransform imageTransform(const DrawTarget& target);

// A device context. Its selected objects and colours are the drawing layer's state; the window system reads the
// brush, pen and font it names for its own drawing calls.
struct DeviceContext
{
    enum class Kind
    {
        Window,  // GetWindowDC: the whole window rectangle
        Client,  // GetDC: the client area
        Paint,   // BeginPaint: the client area clipped to the update region
        Screen,  // GetDC(null): the screen, drawing into the windows under each point
        Image,   // createImageDC: a caller's image
        Printer, // a printer's job or information context (platform/print)
    };
    Kind kind = Kind::Client;
    // Counts changes of the image or the clip, so that a drawing layer may keep an Image context's targets.
    uint32_t changes = 0;
    HWND window = nullptr;
    QImage* image = nullptr;  // Image kind only
    HBITMAP bitmap = nullptr; // Image kind: the bitmap selected (its image is `image`), null for a caller's image
    int stretchMode = 1;      // SetStretchBltMode
    QRegion userClip;         // device coordinates; applies when hasUserClip
    bool hasUserClip = false;
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = 0x000000;
    COLORREF backgroundColor = 0xFFFFFF;
    int backgroundMode = 2; // OPAQUE
    QRegion paintClip;      // Paint kind: the update region taken, client coordinates
    // Printer kind: the painter of the open page (null outside a page), the page in device pixels, and the job the
    // context owns, freed with it.
    QPainter* pagePainter = nullptr;
    QRect page;
    std::shared_ptr<void> job;
};

// The rasters behind a device context, with the visible part each may change. Asking marks that part dirty, so the
// host presents it; a context whose window is gone has no targets.
std::vector<DrawTarget> drawTargets(HDC dc);
// The rasters a context reads from in block transfers: as drawTargets, without marking anything dirty, and a
// memory context's whole image whatever its clip.
std::vector<DrawTarget> readTargets(HDC dc);
bool isLiveContext(HDC dc);
// A device context on an image the caller owns (memory drawing); freed with DeleteDC.
HDC createImageDC(QImage* image);
// A printer context owning its job; freed with DeleteDC. The job sets pagePainter while a page is open.
HDC createPrinterDC(std::shared_ptr<void> job, const QRect& page);
// While the window a context draws on is being painted (between BeginPaint and EndPaint): the update region that
// paint took, in the context's device coordinates. False when the context is on no window or none is painted.
bool paintingRegion(HDC dc, QRegion* region);
// The raster of a window's top-level window and where the window's top-left corner lies in it; null when none.
const QImage* windowRaster(HWND window, QPoint* windowOrigin = nullptr);
// Hands every dirty raster part to the host now (the queue does it before waiting).
void presentDirtySurfaces();

} // namespace platform

// Update regions. A null rectangle means the whole client area; a null window in InvalidateRect means all windows.
// Without WS_CLIPCHILDREN invalidating a window also invalidates its children beneath the area.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL ValidateRgn(HWND window, HRGN region);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
int GetUpdateRgn(HWND window, HRGN region, BOOL erase);
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
BOOL UpdateWindow(HWND window); // sends WM_PAINT now to the window and its children that need it

// The paint bracket. BeginPaint takes and validates the update region, sends WM_ERASEBKGND when erasing was asked,
// and answers a context clipped to the region with its bounding rectangle in rcPaint.
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// Contexts. GetDC(null) is the screen context.
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
int SelectClipRgn(HDC dc, HRGN region); // null removes the caller's clip
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* rect);

// Moves pixels of the client area by dx, dy inside the scroll rectangle (clipped by the clip rectangle) and, with
// SW_INVALIDATE, invalidates the uncovered part; the pending update region moves along. SW_SCROLLCHILDREN moves
// the child windows that meet the scroll rectangle.
int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect,
                   UINT flags);

// Drawing calls the window system offers on any context.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);    // inverts the colour bits; twice restores
BOOL DrawFocusRect(HDC dc, const RECT* rect); // a dotted frame by inversion; twice restores
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);

constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;
