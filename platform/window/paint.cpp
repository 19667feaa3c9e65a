// Painting: update regions, visible regions, the paint bracket, device contexts on the rasters, scrolling and the
// window system's own drawing calls.

#include "platform/window/bitmap.h"
#include "platform/window/system.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cstring>

using namespace platform;
using namespace platform::detail;

namespace
{

LONG width(const RECT& rect)
{
    return std::max<LONG>(0, rect.right - rect.left);
}
LONG height(const RECT& rect)
{
    return std::max<LONG>(0, rect.bottom - rect.top);
}

QRect clientArea(const Window* window)
{
    return QRect(0, 0, width(window->client), height(window->client));
}

// The window's rectangle in its raster, cut by its shape.
QRegion shapedArea(const Window* window)
{
    const QPoint origin = windowOrigin(window);
    QRegion area(QRect(origin, QSize(width(window->window), height(window->window))));
    if (window->shape)
        area &= window->shape->translated(origin);
    return area;
}

DeviceContext* findContext(HDC dc)
{
    State& s = state();
    for (auto it = s.contexts.rbegin(); it != s.contexts.rend(); ++it)
        if (it->get() == dc)
            return it->get();
    return nullptr;
}

HDC addContext(std::unique_ptr<DeviceContext> context)
{
    HDC dc = context.get();
    state().contexts.push_back(std::move(context));
    return dc;
}

bool removeContext(HDC dc)
{
    auto& contexts = state().contexts;
    for (auto it = contexts.begin(); it != contexts.end(); ++it)
        if (it->get() == dc)
        {
            contexts.erase(it);
            return true;
        }
    return false;
}

std::vector<DrawTarget> targets(HDC dc, bool markDirty)
{
    std::vector<DrawTarget> result;
    if (!onOwnerThread())
        return result;
    DeviceContext* context = findContext(dc);
    if (!context)
        return result;
    State& s = state();
    switch (context->kind)
    {
        case DeviceContext::Kind::Image:
        {
            if (markDirty && context->bitmap && context->bitmap->bitsPerPixel <= 8)
            {
                // No painter reaches indexed pixels: drawing goes through a 32-bit picture of the clipped part.
                QRegion clip(QRect(0, 0, context->bitmap->width, context->bitmap->height));
                if (context->hasUserClip)
                    clip &= context->userClip;
                const QRect area = clip.boundingRect();
                if (std::shared_ptr<QImage> picture = indexedDrawing(context->bitmap, area))
                    result.push_back(DrawTarget{picture.get(), -area.topLeft(), clip, false, nullptr, picture});
                break;
            }
            if (!context->image || context->image->isNull())
                break;
            QRegion clip(context->image->rect());
            if (context->hasUserClip)
                clip &= context->userClip;
            result.push_back(
                DrawTarget{context->image, QPoint(), clip, context->bitmap && bitmapIsBottomUp(context->bitmap)});
            break;
        }
        case DeviceContext::Kind::Printer:
        {
            if (!context->pagePainter)
                break;
            QRegion clip(context->page);
            if (context->hasUserClip)
                clip &= context->userClip;
            result.push_back(DrawTarget{nullptr, QPoint(), clip, false, context->pagePainter});
            break;
        }
        case DeviceContext::Kind::Screen:
        {
            // Device coordinates are screen coordinates; each pixel lands in the window shown there.
            QRegion covered;
            for (Window* top : s.desktop->children)
            {
                if (!(top->style & WS_VISIBLE) || (top->style & WS_MINIMIZE) || !top->raster || top->raster->isNull())
                    continue;
                const QRect rect = toQRect(top->window);
                QRegion area(rect);
                if (top->shape)
                    area &= top->shape->translated(rect.topLeft());
                QRegion clip = area - covered;
                covered |= area;
                if (context->hasUserClip)
                    clip &= context->userClip;
                if (clip.isEmpty())
                    continue;
                result.push_back(DrawTarget{top->raster.get(), -rect.topLeft(), clip});
                if (markDirty)
                    top->dirty |= clip.translated(-rect.topLeft());
            }
            break;
        }
        default:
        {
            Window* window = find(context->window);
            if (!window)
                break;
            Window* top = root(window);
            if (!top->raster || top->raster->isNull())
                break;
            const bool client = context->kind != DeviceContext::Kind::Window;
            const QPoint origin = client ? clientOrigin(window) : windowOrigin(window);
            QRegion clip = visibleRegion(window, client).translated(-origin);
            if (context->kind == DeviceContext::Kind::Paint)
                clip &= context->paintClip;
            if (context->hasUserClip)
                clip &= context->userClip;
            result.push_back(DrawTarget{top->raster.get(), origin, clip});
            if (markDirty)
                top->dirty |= clip.translated(origin);
            break;
        }
    }
    return result;
}

QRgb opaque(COLORREF color)
{
    return qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
}

void fillPixels(QImage& image, const QRect& rect, QRgb color)
{
    const QRect area = rect & image.rect();
    if (area.isEmpty())
        return;
    if (image.depth() == 32)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
        {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(line + area.left(), line + area.right() + 1, color);
        }
        return;
    }
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, QColor::fromRgba(color));
}

void invertPixels(QImage& image, const QRect& rect)
{
    const QRect area = rect & image.rect();
    if (area.isEmpty())
        return;
    if (image.depth() == 32)
    {
        for (int y = area.top(); y <= area.bottom(); ++y)
        {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = area.left(); x <= area.right(); ++x)
                line[x] ^= 0x00FFFFFF;
        }
        return;
    }
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.fillRect(area, Qt::black);
}

// Runs `paint` on every raster part of a device rectangle that the context may change (image coordinates).
template <typename Paint>
void onPixels(HDC dc, const QRect& deviceRect, Paint paint)
{
    if (deviceRect.isEmpty())
        return;
    for (DrawTarget& target : drawTargets(dc))
        if (target.image)
            for (const QRect& part : target.clip& deviceRect)
                paint(*target.image, toImage(target, part));
}

void fillDevice(HDC dc, const RECT& rect, COLORREF color)
{
    const QRgb pixel = opaque(color);
    onPixels(dc, toQRect(rect), [&](QImage& image, const QRect& part) { fillPixels(image, part, pixel); });
    // A page takes the fill through its painter.
    for (const DrawTarget& target : drawTargets(dc))
        if (target.painter)
        {
            TargetPainter painter(target);
            painter->setClipRegion(target.clip);
            painter->fillRect(toQRect(rect), QColor::fromRgb(pixel));
        }
}

void validate(Window* window, const QRegion& clientRegion, bool whole, bool allChildren, bool noChildren)
{
    if (whole)
    {
        window->update = QRegion();
        window->erase = false;
    }
    else
        window->update -= clientRegion;
    if (noChildren || (!allChildren && (window->style & WS_CLIPCHILDREN)))
        return;
    for (Window* child : window->children)
    {
        const QRegion part = whole ? QRegion(toQRect(child->window)) : clientRegion & toQRect(child->window);
        if (!part.isEmpty())
            validate(child, part.translated(-child->client.left, -child->client.top), false, allChildren, noChildren);
    }
}

void updateNow(Window* window, bool children)
{
    const HWND handle = window->handle;
    if (window->frameDirty && isVisible(window))
    {
        window->frameDirty = false;
        send(window, WM_NCPAINT, 1, 0);
        if (!find(handle))
            return;
    }
    if (isVisible(window) && !(window->style & WS_MINIMIZE) && !window->update.isEmpty())
    {
        send(window, WM_PAINT, 0, 0);
        if (!find(handle))
            return;
    }
    if (!children)
        return;
    std::vector<HWND> handles;
    for (Window* child : window->children)
        handles.push_back(child->handle);
    for (HWND child : handles)
        if (Window* record = find(child))
            updateNow(record, true);
}

int regionKind(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

namespace platform::detail
{

void invalidate(Window* window, const QRegion& clientRegion, bool erase, bool allChildren, bool noChildren)
{
    const QRegion part = clientRegion & clientArea(window);
    if (!part.isEmpty())
    {
        window->update |= part;
        if (erase)
            window->erase = true;
    }
    if (noChildren || (!allChildren && (window->style & WS_CLIPCHILDREN)))
        return;
    for (Window* child : window->children)
    {
        if (!(child->style & WS_VISIBLE))
            continue;
        const QRect childWindow = toQRect(child->window);
        const QRegion inChild = part & childWindow;
        if (inChild.isEmpty())
            continue;
        if (!(inChild - toQRect(child->client)).isEmpty())
            child->frameDirty = true;
        invalidate(child, inChild.translated(-child->client.left, -child->client.top), erase, allChildren, noChildren);
    }
}

void invalidateFrame(Window* window)
{
    window->frameDirty = true;
}

QRegion visibleRegion(const Window* window, bool clientOnly)
{
    if (!isVisible(window))
        return QRegion();
    const Window* top = root(const_cast<Window*>(window));
    // A minimized child window shows its frame and nothing of its client area or its children.
    const bool minimized = window->style & WS_MINIMIZE;
    if ((top->style & WS_MINIMIZE) || (minimized && (clientOnly || window == top)) || !top->raster)
        return QRegion();
    QRegion region = clientOnly ? QRegion(QRect(clientOrigin(window), clientArea(window).size())) : shapedArea(window);
    if (clientOnly && window->shape)
        region &= window->shape->translated(windowOrigin(window));
    for (const Window* child = window; child != top; child = child->parent)
    {
        const Window* parent = child->parent;
        region &= QRect(clientOrigin(parent), clientArea(parent).size());
        if (parent->shape)
            region &= parent->shape->translated(windowOrigin(parent));
        if (child->style & WS_CLIPSIBLINGS)
            for (const Window* sibling : parent->children)
            {
                if (sibling == child)
                    break;
                if (sibling->style & WS_VISIBLE)
                    region -= shapedArea(sibling);
            }
    }
    region &= top->raster->rect();
    if ((window->style & WS_CLIPCHILDREN) && !minimized)
        for (const Window* child : window->children)
            if (child->style & WS_VISIBLE)
                region -= shapedArea(child);
    return region;
}

void resizeRaster(Window* top)
{
    const QSize size(width(top->window), height(top->window));
    if (!top->raster)
        top->raster = std::make_unique<QImage>();
    if (top->raster->size() == size)
        return;
    if (size.isEmpty())
    {
        *top->raster = QImage();
        top->dirty = QRegion();
        return;
    }
    QImage resized(size, QImage::Format_ARGB32);
    resized.fill(0);
    if (!top->raster->isNull())
    {
        QPainter painter(&resized);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, *top->raster);
    }
    *top->raster = std::move(resized);
    top->dirty = QRegion(top->raster->rect());
}

void forgetContexts(Window* window)
{
    for (auto& context : state().contexts)
        if (context->window == window->handle)
            context->window = nullptr;
}

} // namespace platform::detail

namespace platform
{

QPoint toImage(const DrawTarget& target, const QPoint& device)
{
    const QPoint p = device + target.origin;
    return target.bottomUp ? QPoint(p.x(), target.image->height() - 1 - p.y()) : p;
}

QRect toImage(const DrawTarget& target, const QRect& device)
{
    const QRect r = device.translated(target.origin);
    if (!target.bottomUp)
        return r;
    return QRect(r.left(), target.image->height() - 1 - r.bottom(), r.width(), r.height());
}

QTransform imageTransform(const DrawTarget& target)
{
    if (!target.bottomUp)
        return QTransform::fromTranslate(target.origin.x(), target.origin.y());
    return QTransform(1, 0, 0, -1, target.origin.x(), target.image->height() - target.origin.y());
}

std::vector<DrawTarget> drawTargets(HDC dc)
{
    return targets(dc, true);
}

bool isLiveContext(HDC dc)
{
    return onOwnerThread() && dc && findContext(dc) != nullptr;
}

std::vector<DrawTarget> readTargets(HDC dc)
{
    std::vector<DrawTarget> list = targets(dc, false);
    std::erase_if(list, [](const DrawTarget& target) { return target.painter != nullptr; });
    const DeviceContext* context = findContext(dc);
    if (context && context->kind == DeviceContext::Kind::Image)
        for (DrawTarget& target : list)
            target.clip = QRegion(target.image->rect());
    return list;
}

HDC createImageDC(QImage* image)
{
    if (!onOwnerThread())
        return nullptr;
    auto context = std::make_unique<DeviceContext>();
    context->kind = DeviceContext::Kind::Image;
    context->image = image;
    return addContext(std::move(context));
}

HDC createPrinterDC(std::shared_ptr<void> job, const QRect& page)
{
    if (!onOwnerThread())
        return nullptr;
    auto context = std::make_unique<DeviceContext>();
    context->kind = DeviceContext::Kind::Printer;
    context->job = std::move(job);
    context->page = page;
    return addContext(std::move(context));
}

bool canPaint(const DrawTarget& target)
{
    if (target.painter)
        return true;
    const QImage* image = target.image;
    return image && !image->isNull() && image->format() != QImage::Format_Indexed8 &&
           image->format() != QImage::Format_Mono && image->format() != QImage::Format_MonoLSB;
}

TargetPainter::TargetPainter(const DrawTarget& target)
{
    if (target.painter)
    {
        painter_ = target.painter;
        painter_->save();
    }
    else
        painter_ = &own_.emplace(target.image);
}

TargetPainter::~TargetPainter()
{
    if (!own_)
        painter_->restore();
}

void setComposition(QPainter& painter, QPainter::CompositionMode mode)
{
    const QPaintEngine* engine = painter.paintEngine();
    const bool bitwise = mode >= QPainter::RasterOp_SourceOrDestination;
    const bool plain = mode == QPainter::CompositionMode_SourceOver;
    if (plain || !engine || engine->hasFeature(bitwise ? QPaintEngine::RasterOpModes : QPaintEngine::PorterDuff))
        painter.setCompositionMode(mode);
    else
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool paintingRegion(HDC dc, QRegion* region)
{
    if (!onOwnerThread())
        return false;
    const DeviceContext* context = findContext(dc);
    if (!context || !context->window || context->kind == DeviceContext::Kind::Image ||
        context->kind == DeviceContext::Kind::Screen)
        return false;
    const auto& contexts = state().contexts;
    // The innermost paint of the window holds.
    for (auto it = contexts.rbegin(); it != contexts.rend(); ++it)
    {
        const DeviceContext& paint = **it;
        if (paint.kind != DeviceContext::Kind::Paint || paint.window != context->window)
            continue;
        Window* window = find(context->window);
        if (!window)
            return false;
        if (region)
            *region = context->kind == DeviceContext::Kind::Window
                          ? paint.paintClip.translated(clientOrigin(window) - windowOrigin(window))
                          : paint.paintClip;
        return true;
    }
    return false;
}

const QImage* windowRaster(HWND handle, QPoint* origin)
{
    Window* window = lookup(handle);
    if (!window || window == state().desktop)
        return nullptr;
    Window* top = root(window);
    if (origin)
        *origin = windowOrigin(window);
    return top->raster.get();
}

void presentDirtySurfaces()
{
    State& s = state();
    if (!s.host || !s.desktop)
        return;
    for (Window* top : s.desktop->children)
    {
        if (top->dirty.isEmpty() || !top->surface || !top->raster || top->raster->isNull())
            continue;
        const QRegion dirty = top->dirty & top->raster->rect();
        top->dirty = QRegion();
        if ((top->style & WS_VISIBLE) && !dirty.isEmpty())
            s.host->present(top->surface, *top->raster, dirty);
    }
}

} // namespace platform

// ---- Update regions ----------------------------------------------------------------------------------------

BOOL RedrawWindow(HWND handle, const RECT* rect, HRGN region, UINT flags)
{
    if (!onOwnerThread())
        return FALSE;
    State& s = state();
    if (!handle)
    {
        std::vector<HWND> tops;
        for (Window* top : s.desktop->children)
            tops.push_back(top->handle);
        for (HWND top : tops)
            RedrawWindow(top, nullptr, nullptr, flags | RDW_ALLCHILDREN);
        return TRUE;
    }
    Window* window = lookup(handle);
    if (!window)
        return FALSE;
    const bool whole = !region && !rect;
    QRegion area = region ? region->region : rect ? QRegion(toQRect(*rect)) : QRegion(clientArea(window));
    const bool allChildren = flags & RDW_ALLCHILDREN;
    const bool noChildren = flags & RDW_NOCHILDREN;
    if (flags & RDW_INVALIDATE)
    {
        invalidate(window, area, flags & RDW_ERASE, allChildren, noChildren);
        if (flags & RDW_FRAME)
            window->frameDirty = true;
    }
    else if (flags & RDW_VALIDATE)
    {
        validate(window, area, whole, allChildren, noChildren);
        if (flags & RDW_NOFRAME)
            window->frameDirty = false;
    }
    if (flags & RDW_NOERASE)
        window->erase = false;
    if (flags & RDW_UPDATENOW)
        updateNow(window, allChildren);
    return TRUE;
}

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase)
{
    return RedrawWindow(handle, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND handle, HRGN region, BOOL erase)
{
    if (!handle)
        return FALSE;
    return RedrawWindow(handle, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND handle, const RECT* rect)
{
    if (!handle)
        return FALSE;
    return RedrawWindow(handle, rect, nullptr, RDW_VALIDATE);
}

BOOL ValidateRgn(HWND handle, HRGN region)
{
    if (!handle)
        return FALSE;
    return RedrawWindow(handle, nullptr, region, RDW_VALIDATE);
}

BOOL UpdateWindow(HWND handle)
{
    return RedrawWindow(handle, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

BOOL GetUpdateRect(HWND handle, RECT* rect, BOOL erase)
{
    Window* window = lookup(handle);
    if (!window)
        return FALSE;
    const QRect bounds = window->update.boundingRect();
    if (rect)
        *rect = window->update.isEmpty() ? RECT{} : toRECT(bounds);
    if (erase && window->erase && !window->update.isEmpty())
    {
        window->erase = false;
        auto context = std::make_unique<DeviceContext>();
        context->kind = DeviceContext::Kind::Paint;
        context->window = handle;
        context->paintClip = window->update;
        HDC dc = addContext(std::move(context));
        send(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        removeContext(dc);
    }
    return bounds.isEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND handle, HRGN region, BOOL erase)
{
    Window* window = lookup(handle);
    if (!window || !region)
        return ERROR;
    region->region = window->update;
    GetUpdateRect(handle, nullptr, erase);
    return regionKind(region->region);
}

// ---- The paint bracket -------------------------------------------------------------------------------------

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint)
{
    Window* window = lookup(handle);
    if (!window || !paint)
        return nullptr;
    if (window->frameDirty && isVisible(window))
    {
        window->frameDirty = false;
        send(window, WM_NCPAINT, 1, 0);
        if (!find(handle))
            return nullptr;
    }
    const QRegion region = window->update;
    const bool erase = window->erase;
    window->update = QRegion();
    window->erase = false;

    auto context = std::make_unique<DeviceContext>();
    context->kind = DeviceContext::Kind::Paint;
    context->window = handle;
    context->paintClip = region;
    HDC dc = addContext(std::move(context));

    const QRegion visible = visibleRegion(window, true).translated(-clientOrigin(window)) & region;
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint = visible.isEmpty() ? RECT{} : toRECT(visible.boundingRect());
    if (erase)
        paint->fErase = send(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint)
{
    if (!onOwnerThread() || !paint)
        return FALSE;
    removeContext(paint->hdc);
    return TRUE;
}

// ---- Contexts ----------------------------------------------------------------------------------------------

HDC GetDC(HWND handle)
{
    if (!onOwnerThread())
        return nullptr;
    auto context = std::make_unique<DeviceContext>();
    if (!handle || handle == GetDesktopWindow())
        context->kind = DeviceContext::Kind::Screen;
    else
    {
        if (!lookup(handle))
            return nullptr;
        context->kind = DeviceContext::Kind::Client;
        context->window = handle;
    }
    return addContext(std::move(context));
}

HDC GetWindowDC(HWND handle)
{
    if (!onOwnerThread())
        return nullptr;
    if (!handle || handle == GetDesktopWindow())
        return GetDC(nullptr);
    if (!lookup(handle))
        return nullptr;
    auto context = std::make_unique<DeviceContext>();
    context->kind = DeviceContext::Kind::Window;
    context->window = handle;
    return addContext(std::move(context));
}

int ReleaseDC(HWND, HDC dc)
{
    if (!onOwnerThread())
        return 0;
    return removeContext(dc) ? 1 : 0;
}

BOOL DeleteDC(HDC dc)
{
    if (!onOwnerThread())
        return FALSE;
    if (DeviceContext* context = findContext(dc); context && context->bitmap)
        selectBitmap(context, nullptr);
    return removeContext(dc) ? TRUE : FALSE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (!onOwnerThread())
        return nullptr;
    DeviceContext* context = findContext(dc);
    if (!context || !object || !platform::detail::isLiveObject(object))
        return nullptr;
    HGDIOBJ previous = nullptr;
    switch (object->kind)
    {
        case GdiObject::Kind::Brush:
            previous = context->brush ? context->brush : GetStockObject(WHITE_BRUSH);
            context->brush = static_cast<HBRUSH>(object);
            break;
        case GdiObject::Kind::Pen:
            previous = context->pen ? context->pen : GetStockObject(BLACK_PEN);
            context->pen = static_cast<HPEN>(object);
            break;
        case GdiObject::Kind::Font:
            previous = context->font ? context->font : GetStockObject(SYSTEM_FONT);
            context->font = static_cast<HFONT>(object);
            break;
        case GdiObject::Kind::Region:
            return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(dc, static_cast<HRGN>(object))));
        case GdiObject::Kind::Bitmap:
            return selectBitmap(context, static_cast<HBITMAP>(object));
        default:
            return nullptr;
    }
    return previous;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    DeviceContext* context = onOwnerThread() ? findContext(dc) : nullptr;
    if (!context)
        return 0xFFFFFFFF;
    const COLORREF previous = context->textColor;
    context->textColor = color;
    return previous;
}

COLORREF GetTextColor(HDC dc)
{
    DeviceContext* context = onOwnerThread() ? findContext(dc) : nullptr;
    return context ? context->textColor : 0xFFFFFFFF;
}

COLORREF SetBkColor(HDC dc, COLORREF color)
{
    DeviceContext* context = onOwnerThread() ? findContext(dc) : nullptr;
    if (!context)
        return 0xFFFFFFFF;
    const COLORREF previous = context->backgroundColor;
    context->backgroundColor = color;
    return previous;
}

COLORREF GetBkColor(HDC dc)
{
    DeviceContext* context = onOwnerThread() ? findContext(dc) : nullptr;
    return context ? context->backgroundColor : 0xFFFFFFFF;
}

int SetBkMode(HDC dc, int mode)
{
    DeviceContext* context = onOwnerThread() ? findContext(dc) : nullptr;
    if (!context || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int previous = context->backgroundMode;
    context->backgroundMode = mode;
    return previous;
}

int SelectClipRgn(HDC dc, HRGN region)
{
    DeviceContext* context = onOwnerThread() ? findContext(dc) : nullptr;
    if (!context)
        return ERROR;
    if (!region)
    {
        context->hasUserClip = false;
        context->userClip = QRegion();
        ++context->changes;
        return SIMPLEREGION;
    }
    context->hasUserClip = true;
    context->userClip = region->region;
    ++context->changes;
    return regionKind(context->userClip);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    DeviceContext* context = onOwnerThread() ? findContext(dc) : nullptr;
    if (!context)
        return ERROR;
    const QRegion rect(toQRect(RECT{left, top, right, bottom}));
    context->userClip = context->hasUserClip ? context->userClip & rect : rect;
    context->hasUserClip = true;
    ++context->changes;
    return regionKind(context->userClip);
}

int GetClipBox(HDC dc, RECT* rect)
{
    if (!rect)
        return ERROR;
    const auto list = targets(dc, false);
    if (list.empty())
    {
        *rect = RECT{};
        return findContext(dc) ? NULLREGION : ERROR;
    }
    QRegion clip;
    for (const DrawTarget& target : list)
        clip |= target.clip;
    *rect = clip.isEmpty() ? RECT{} : toRECT(clip.boundingRect());
    return regionKind(clip);
}

// ---- Scrolling -----------------------------------------------------------------------------------------------

int ScrollWindowEx(HWND handle, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect,
                   UINT flags)
{
    Window* window = lookup(handle);
    if (!window)
        return ERROR;
    const QRect client = clientArea(window);
    const QRect scrollArea = scroll ? toQRect(*scroll) & client : client;
    const QRect clipArea = clip ? toQRect(*clip) & client : client;
    const QPoint delta(dx, dy);
    const QPoint origin = clientOrigin(window);
    const QRegion visible = visibleRegion(window, true).translated(-origin);

    // Pixels that hold valid content move; whatever they leave behind inside the clip is uncovered.
    const QRegion source = QRegion(scrollArea) & visible;
    const QRegion destination = source.translated(delta) & clipArea & visible & scrollArea;
    Window* top = root(window);
    if (top->raster && !top->raster->isNull() && !destination.isEmpty() && (dx || dy))
    {
        QImage& raster = *top->raster;
        const QRect from = (destination.translated(-delta).boundingRect().translated(origin)) & raster.rect();
        const QImage copy = raster.copy(from);
        for (const QRect& part : destination)
        {
            const QRect target = part.translated(origin) & raster.rect();
            if (target.isEmpty())
                continue;
            QPainter painter(&raster);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(target.topLeft(), copy, target.translated(-delta - from.topLeft()));
        }
        top->dirty |= destination.translated(origin);
    }
    const QRegion uncovered = (QRegion(scrollArea) & clipArea) - ((dx || dy) ? destination : QRegion(scrollArea));

    // The pending update moves with the content.
    const QRegion moving = window->update & scrollArea;
    window->update = (window->update - (QRegion(scrollArea) & clipArea)) | (moving.translated(delta) & clipArea);

    if (flags & SW_SCROLLCHILDREN)
    {
        std::vector<HWND> children;
        for (Window* child : window->children)
            if (toQRect(child->window).intersects(scrollArea))
                children.push_back(child->handle);
        for (HWND child : children)
            if (Window* record = find(child))
                setWindowPos(record, nullptr, record->window.left + dx, record->window.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (!find(handle))
            return ERROR;
    }
    if (flags & SW_INVALIDATE)
        invalidate(window, uncovered, flags & SW_ERASE, false, false);
    if (update)
        update->region = uncovered;
    if (updateRect)
        *updateRect = uncovered.isEmpty() ? RECT{} : toRECT(uncovered.boundingRect());
    return regionKind(uncovered);
}

// ---- Drawing -------------------------------------------------------------------------------------------------

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    const BrushObject* resolved = resolveBrush(brush);
    if (!rect || !resolved)
        return 0;
    if (!resolved->hollow)
        fillDevice(dc, *rect, resolved->color);
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    const BrushObject* resolved = resolveBrush(brush);
    if (!rect || !resolved || IsRectEmpty(rect))
        return 0;
    if (resolved->hollow)
        return 1;
    const RECT r = *rect;
    fillDevice(dc, RECT{r.left, r.top, r.right, r.top + 1}, resolved->color);
    fillDevice(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, resolved->color);
    fillDevice(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, resolved->color);
    fillDevice(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, resolved->color);
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect)
{
    if (!rect)
        return FALSE;
    onPixels(dc, toQRect(*rect), [](QImage& image, const QRect& part) { invertPixels(image, part); });
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    if (!rect || IsRectEmpty(rect))
        return FALSE;
    // Every other pixel of the frame, by inversion, so that drawing it again removes it.
    const RECT r = *rect;
    std::vector<QPoint> dots;
    for (int x = r.left; x < r.right; ++x)
    {
        dots.emplace_back(x, r.top);
        if (r.bottom - 1 > r.top)
            dots.emplace_back(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
    {
        dots.emplace_back(r.left, y);
        if (r.right - 1 > r.left)
            dots.emplace_back(r.right - 1, y);
    }
    for (DrawTarget& target : drawTargets(dc))
        for (const QPoint& dot : dots)
            if (target.image && ((dot.x() + dot.y()) & 1) == 0 && target.clip.contains(dot))
                invertPixels(*target.image, QRect(toImage(target, dot), QSize(1, 1)));
    return TRUE;
}

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags)
{
    if (!rect)
        return FALSE;
    RECT r = *rect;
    struct Ring
    {
        bool present;
        int topLeft;
        int bottomRight;
    };
    Ring outer{false, 0, 0};
    Ring inner{false, 0, 0};
    if (edge & BDR_RAISEDOUTER)
        outer = {true, COLOR_3DLIGHT, COLOR_3DDKSHADOW};
    else if (edge & BDR_SUNKENOUTER)
        outer = {true, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
    if (edge & BDR_RAISEDINNER)
        inner = {true, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
    else if (edge & BDR_SUNKENINNER)
        inner = {true, COLOR_3DDKSHADOW, COLOR_3DLIGHT};
    if (flags & BF_FLAT)
    {
        outer = {outer.present, COLOR_BTNSHADOW, COLOR_BTNSHADOW};
        inner = {inner.present, COLOR_BTNFACE, COLOR_BTNFACE};
    }
    if (flags & BF_MONO)
    {
        outer = {outer.present, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
        inner = {inner.present, COLOR_WINDOW, COLOR_WINDOW};
    }
    for (const Ring& ring : {outer, inner})
    {
        if (!ring.present || r.right <= r.left || r.bottom <= r.top)
            continue;
        // The top-left colour owns the left column and top row except their far ends, which the bottom-right
        // colour draws.
        const COLORREF light = GetSysColor(ring.topLeft);
        const COLORREF dark = GetSysColor(ring.bottomRight);
        if (flags & BF_LEFT)
            fillDevice(dc, RECT{r.left, r.top, r.left + 1, r.bottom - ((flags & BF_BOTTOM) ? 1 : 0)}, light);
        if (flags & BF_TOP)
            fillDevice(dc, RECT{r.left, r.top, r.right - ((flags & BF_RIGHT) ? 1 : 0), r.top + 1}, light);
        if (flags & BF_RIGHT)
            fillDevice(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, dark);
        if (flags & BF_BOTTOM)
            fillDevice(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, dark);
        if (flags & BF_LEFT)
            ++r.left;
        if (flags & BF_TOP)
            ++r.top;
        if (flags & BF_RIGHT)
            --r.right;
        if (flags & BF_BOTTOM)
            --r.bottom;
    }
    if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top)
        fillDevice(dc, r, GetSysColor(COLOR_BTNFACE));
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}
