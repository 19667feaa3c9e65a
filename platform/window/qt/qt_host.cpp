// The X11 host: surfaces as QWindows with backing stores, Qt's events as the layer's input, live state from the
// X server.

#include "platform/window/qt/qt_host.h"

#include "platform/window/clipboard/transfer.h"
#include "platform/window/cursor.h"
#include "platform/window/dnd/offered_data.h"
#include "platform/window/keys.h"
#include "platform/window/messages.h"
#include "platform/window/qt/key_layout.h"
#include "platform/window/queue.h"
#include "platform/window/window.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBackingStore>
#include <QBitmap>
#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <xcb/xcb.h>

namespace platform
{

namespace
{

constexpr int largestSize = 32767;
// Keyboard extension events (their kind travels in the byte after the event code).
constexpr uint8_t newKeyboardNotify = 0;
constexpr uint8_t mapNotify = 1;

bool decorated(SurfaceKind kind)
{
    return kind == SurfaceKind::Normal || kind == SurfaceKind::Dialog || kind == SurfaceKind::Tool;
}

Qt::WindowFlags flagsOf(SurfaceKind kind, bool topMost)
{
    Qt::WindowFlags flags;
    switch (kind)
    {
        case SurfaceKind::Normal:
            flags = Qt::Window;
            break;
        case SurfaceKind::Dialog:
            flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                    Qt::WindowCloseButtonHint;
            break;
        case SurfaceKind::Tool:
            flags = Qt::Tool;
            break;
        case SurfaceKind::Popup:
        case SurfaceKind::FullScreen:
            flags = Qt::Window | Qt::FramelessWindowHint;
            break;
        case SurfaceKind::Menu:
            // Override-redirect: the window manager never places, decorates or focuses it.
            flags = Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                    Qt::WindowStaysOnTopHint;
            break;
    }
    if (topMost)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

QRect clampedSize(QRect rect)
{
    rect.setWidth(std::clamp(rect.width(), 1, largestSize));
    rect.setHeight(std::clamp(rect.height(), 1, largestSize));
    return rect;
}

int buttonKey(Qt::MouseButton button)
{
    switch (button)
    {
        case Qt::LeftButton:
            return VK_LBUTTON;
        case Qt::RightButton:
            return VK_RBUTTON;
        case Qt::MiddleButton:
            return VK_MBUTTON;
        case Qt::XButton1:
            return VK_XBUTTON1;
        case Qt::XButton2:
            return VK_XBUTTON2;
        default:
            return 0;
    }
}

Qt::CursorShape shapeOf(WORD id)
{
    switch (id)
    {
        case IDC_IBEAM_ID:
            return Qt::IBeamCursor;
        case IDC_WAIT_ID:
            return Qt::WaitCursor;
        case IDC_CROSS_ID:
            return Qt::CrossCursor;
        case IDC_UPARROW_ID:
            return Qt::UpArrowCursor;
        case IDC_SIZENWSE_ID:
            return Qt::SizeFDiagCursor;
        case IDC_SIZENESW_ID:
            return Qt::SizeBDiagCursor;
        case IDC_SIZEWE_ID:
            return Qt::SizeHorCursor;
        case IDC_SIZENS_ID:
            return Qt::SizeVerCursor;
        case IDC_SIZEALL_ID:
            return Qt::SizeAllCursor;
        case IDC_NO_ID:
            return Qt::ForbiddenCursor;
        case IDC_HAND_ID:
            return Qt::PointingHandCursor;
        case IDC_APPSTARTING_ID:
            return Qt::BusyCursor;
        case IDC_HELP_ID:
            return Qt::WhatsThisCursor;
        default:
            return Qt::ArrowCursor;
    }
}

// Offers as Qt data, each type under its own name; text also as Qt's text, which X11 peers read as UTF8_STRING,
// STRING or text/plain.
QMimeData* mimeDataOf(const std::vector<std::pair<std::string, std::string>>& offers)
{
    auto* data = new QMimeData;
    for (const auto& [type, bytes] : offers)
    {
        if (type.rfind("text/plain", 0) == 0)
            data->setText(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
        data->setData(QString::fromStdString(type), QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
    return data;
}

uint32_t internAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const uint32_t atom = reply ? reply->atom : 0;
    free(reply);
    return atom;
}

} // namespace

// A top-level surface: the part of the window rectangle inside the window manager's frame is the QWindow.
class SurfaceWindow : public QWindow
{
    QtHost& host_;

public:
    SurfaceWindow(QtHost& host, SurfaceId id, const SurfaceDesc& desc)
        : host_(host), id(id), handle(desc.window), kind(desc.kind), sizable(desc.sizable), store(this)
    {
        setSurfaceType(QSurface::RasterSurface);
        setFlags(flagsOf(kind, desc.topMost));
    }

    SurfaceId id;
    HWND handle;
    SurfaceKind kind;
    bool sizable;
    QBackingStore store;
    QRect frame;         // the window rectangle of the window system
    QMargins decoration; // the window manager's frame inside it
    bool framed = false; // the frame is the window manager's own, not a guess
    bool topMost = false;
    bool checkQueued = false;
    std::vector<QRect> requested; // geometries asked of the server and not yet seen back
    Qt::WindowStates requestedStates = Qt::WindowNoState;
    bool hidden = true;

    QRect contentIn(const QRect& window) const { return clampedSize(window.marginsRemoved(decoration)); }

protected:
    bool event(QEvent* event) override { return host_.surfaceEvent(this, event) || QWindow::event(event); }
};

// X events Qt passes by: keymap changes and the window manager's frame extents.
class NativeWatch : public QAbstractNativeEventFilter
{
public:
    NativeWatch(QtHost& host, uint8_t xkbEvent) : host_(host), xkbEvent_(xkbEvent) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const uint8_t kind = event->response_type & 0x7F;
        if (kind == XCB_MAPPING_NOTIFY ||
            (xkbEvent_ && kind == xkbEvent_ && (event->pad0 == newKeyboardNotify || event->pad0 == mapNotify)))
            host_.keymapStale_ = true;
        else if (kind == XCB_PROPERTY_NOTIFY)
        {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (property->atom == host_.frameExtentsAtom_)
                host_.frameExtentsChanged(property->window);
        }
        return false;
    }

private:
    QtHost& host_;
    uint8_t xkbEvent_;
};

std::unique_ptr<QtHost> QtHost::open(int& argc, char** argv, std::string& error)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
    {
        error = "no X display: DISPLAY is not set (the program runs on X11 only)";
        return nullptr;
    }
    // Qt ends the process when it cannot reach the display, so the display is tried first.
    int screenNumber = 0;
    xcb_connection_t* probe = xcb_connect(display, &screenNumber);
    const bool reachable = probe && !xcb_connection_has_error(probe);
    xcb_disconnect(probe);
    if (!reachable)
    {
        error = std::string("cannot open the X display \"") + display + "\"";
        return nullptr;
    }
    if (QCoreApplication::instance())
    {
        error = "the X display cannot be opened: another Qt application object exists";
        return nullptr;
    }
    qputenv("QT_QPA_PLATFORM", "xcb"); // never another platform plug-in, whatever the session offers
    // A widget application, so that the print and page-setup dialogs can show.
    std::unique_ptr<QGuiApplication> application = std::make_unique<QApplication>(argc, argv);
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
    {
        error = "Qt did not start its X11 platform";
        return nullptr;
    }
    std::unique_ptr<QtHost> host(new QtHost(std::move(application), x11->connection()));
    host->screenNumber_ = screenNumber;
    installHost(*host);
    return host;
}

QtHost::QtHost(std::unique_ptr<QGuiApplication> application, xcb_connection_t* connection)
    : application_(std::move(application)), connection_(connection), keys_(std::make_unique<KeyLayout>()),
      deadline_(std::make_unique<QTimer>())
{
    dispatcher_ = QAbstractEventDispatcher::instance();
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    root_ = screens.data ? screens.data->root : 0;
    frameExtentsAtom_ = internAtom(connection_, "_NET_FRAME_EXTENTS");
    opacityAtom_ = internAtom(connection_, "_NET_WM_WINDOW_OPACITY");
    keys_->load(connection_);
    const char* keyboardExtension = "XKEYBOARD";
    xcb_query_extension_reply_t* xkb = xcb_query_extension_reply(
        connection_, xcb_query_extension(connection_, uint16_t(strlen(keyboardExtension)), keyboardExtension), nullptr);
    watch_ = std::make_unique<NativeWatch>(*this, xkb && xkb->present ? xkb->first_event : 0);
    free(xkb);
    application_->installNativeEventFilter(watch_.get());
    deadline_->setSingleShot(true);
    deadline_->setTimerType(Qt::PreciseTimer);
    QObject::connect(application_.get(), &QGuiApplication::focusWindowChanged, application_.get(),
                     [this](QWindow* window) { focusChanged(dynamic_cast<SurfaceWindow*>(window)); });
    auto screensChanged = [this] { report(0, [] { hostScreensChanged(); }); };
    auto followScreen = [this, screensChanged](QScreen* screen)
    {
        QObject::connect(screen, &QScreen::geometryChanged, application_.get(), screensChanged);
        QObject::connect(screen, &QScreen::availableGeometryChanged, application_.get(), screensChanged);
    };
    for (QScreen* screen : QGuiApplication::screens())
        followScreen(screen);
    QObject::connect(application_.get(), &QGuiApplication::screenAdded, application_.get(),
                     [followScreen, screensChanged](QScreen* screen)
                     {
                         followScreen(screen);
                         screensChanged();
                     });
    QObject::connect(application_.get(), &QGuiApplication::screenRemoved, application_.get(), screensChanged);
    QObject::connect(application_.get(), &QGuiApplication::primaryScreenChanged, application_.get(), screensChanged);
}

QtHost::~QtHost()
{
    if (currentHost() == this)
        uninstallHost();
    surfaces_.clear();
    notifiers_.clear();
    deadline_.reset();
    application_->removeNativeEventFilter(watch_.get());
    application_.reset();
}

uint32_t QtHost::nativeWindow(HWND window) const
{
    for (const auto& [id, surface] : surfaces_)
        if (surface->handle == window)
            return uint32_t(surface->winId());
    return 0;
}

SurfaceWindow* QtHost::surfaceOf(SurfaceId surface) const
{
    auto found = surfaces_.find(surface);
    return found == surfaces_.end() ? nullptr : found->second.get();
}

void QtHost::report(SurfaceId surface, std::function<void()> call)
{
    pending_.emplace_back(surface, std::move(call));
}

uint64_t QtHost::now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return uint64_t(time.tv_sec) * 1000 + uint64_t(time.tv_nsec) / 1000000;
}

QMargins QtHost::decoration(SurfaceKind kind)
{
    if (!decorated(kind))
        return QMargins();
    auto learned = learnedDecoration_.find(int(kind));
    if (learned != learnedDecoration_.end())
        return learned->second;
    // A guess until a window of the kind has been framed.
    return QMargins(1, 22, 1, 4);
}

SurfaceId QtHost::createSurface(const SurfaceDesc& desc)
{
    const SurfaceId id = nextSurface_++;
    auto window = std::make_unique<SurfaceWindow>(*this, id, desc);
    window->topMost = desc.topMost;
    window->decoration = decoration(desc.kind);
    window->frame = desc.geometry;
    window->setTitle(QString::fromStdString(desc.title));
    if (SurfaceWindow* owner = surfaceOf(desc.owner))
        window->setTransientParent(owner);
    const QRect content = window->contentIn(desc.geometry);
    window->setGeometry(content);
    if (!window->sizable && decorated(desc.kind))
    {
        window->setMinimumSize(content.size());
        window->setMaximumSize(content.size());
    }
    window->create();
    SurfaceWindow* created = window.get();
    surfaces_[id] = std::move(window);
    applyCursor(created);
    return id;
}

void QtHost::destroySurface(SurfaceId surface)
{
    auto found = surfaces_.find(surface);
    if (found == surfaces_.end())
        return;
    if (capture_ == surface)
        capture_ = 0;
    if (focus_ == surface)
        focus_ = 0;
    stack_.erase(std::remove(stack_.begin(), stack_.end(), surface), stack_.end());
    for (auto& [id, other] : surfaces_)
        if (other->transientParent() == found->second.get())
            other->setTransientParent(nullptr);
    std::unique_ptr<SurfaceWindow> window = std::move(found->second);
    surfaces_.erase(found);
    window->destroy();
}

void QtHost::setSurfaceGeometry(SurfaceId surface, const QRect& geometry, const QRect&)
{
    SurfaceWindow* window = surfaceOf(surface);
    if (!window)
        return;
    window->frame = geometry;
    const QRect content = window->contentIn(geometry);
    if (!window->sizable && decorated(window->kind))
    {
        window->setMinimumSize(content.size());
        window->setMaximumSize(content.size());
    }
    if (content == window->geometry())
        return;
    window->requested.push_back(content);
    window->setGeometry(content);
}

void QtHost::setSurfaceState(SurfaceId surface, SurfaceState state, bool activate)
{
    SurfaceWindow* window = surfaceOf(surface);
    if (!window)
        return;
    if (state == SurfaceState::Hidden)
    {
        window->hidden = true;
        window->requestedStates = Qt::WindowNoState;
        window->setVisible(false);
        return;
    }
    Qt::WindowStates states = Qt::WindowNoState;
    if (state == SurfaceState::Minimized)
        states = Qt::WindowMinimized;
    else if (window->kind == SurfaceKind::FullScreen)
        states = Qt::WindowFullScreen;
    else if (state == SurfaceState::Maximized)
        states = Qt::WindowMaximized;
    window->requestedStates = states;
    window->setProperty("_q_showWithoutActivating", !activate || window->kind == SurfaceKind::Menu);
    window->setWindowStates(states);
    if (window->hidden)
    {
        window->hidden = false;
        window->setVisible(true);
    }
    if (activate && window->kind != SurfaceKind::Menu && state != SurfaceState::Minimized)
    {
        activating_ = window->id;
        window->requestActivate();
    }
}

void QtHost::setSurfaceTitle(SurfaceId surface, const std::string& title)
{
    if (SurfaceWindow* window = surfaceOf(surface))
        window->setTitle(QString::fromStdString(title));
}

void QtHost::setSurfaceTopMost(SurfaceId surface, bool topMost)
{
    SurfaceWindow* window = surfaceOf(surface);
    if (!window || window->topMost == topMost)
        return;
    window->topMost = topMost;
    window->setFlags(flagsOf(window->kind, topMost));
}

void QtHost::setSurfaceMask(SurfaceId surface, const std::optional<QRegion>& mask)
{
    SurfaceWindow* window = surfaceOf(surface);
    if (!window)
        return;
    window->setMask(mask ? mask->translated(-window->decoration.left(), -window->decoration.top()) : QRegion());
}

void QtHost::setSurfaceOpacity(SurfaceId surface, double opacity)
{
    SurfaceWindow* window = surfaceOf(surface);
    if (!window || !opacityAtom_)
        return;
    // Written here rather than through Qt, which truncates: alpha 127 must read 127 * 0x01010101.
    const auto id = xcb_window_t(window->winId());
    if (opacity >= 1.0)
        xcb_delete_property(connection_, id, opacityAtom_);
    else
    {
        const uint32_t value = uint32_t(std::llround(std::clamp(opacity, 0.0, 1.0) * double(0xFFFFFFFFu)));
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, id, opacityAtom_, XCB_ATOM_CARDINAL, 32, 1, &value);
    }
    xcb_flush(connection_);
}

void QtHost::restackSurfaces(const std::vector<SurfaceId>& topFirst)
{
    if (topFirst == stack_)
        return;
    stack_ = topFirst;
    for (auto at = topFirst.rbegin(); at != topFirst.rend(); ++at)
        if (SurfaceWindow* window = surfaceOf(*at))
            window->raise();
}

void QtHost::activateSurface(SurfaceId surface)
{
    SurfaceWindow* window = surfaceOf(surface);
    if (window && window->kind != SurfaceKind::Menu && window->isVisible())
    {
        activating_ = surface;
        window->requestActivate();
    }
}

bool QtHost::beginMoveSize(SurfaceId surface, LRESULT hit)
{
    // The window manager moves or sizes the window itself while the pointer's button is held.
    SurfaceWindow* window = surfaceOf(surface);
    if (window == nullptr || !window->isVisible())
        return false;
    if (hit == HTCAPTION)
        return window->startSystemMove();
    Qt::Edges edges;
    if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT)
        edges |= Qt::LeftEdge;
    if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT)
        edges |= Qt::RightEdge;
    if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT)
        edges |= Qt::TopEdge;
    if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT)
        edges |= Qt::BottomEdge;
    return edges != Qt::Edges() && window->startSystemResize(edges);
}

void QtHost::present(SurfaceId surface, const QImage& raster, const QRegion& dirty)
{
    SurfaceWindow* window = surfaceOf(surface);
    if (!window || raster.isNull())
        return;
    const QMargins& margins = window->decoration;
    const QRect content = QRect(QPoint(0, 0), raster.size()).marginsRemoved(margins);
    if (content.isEmpty())
        return;
    QRegion region = (dirty & content).translated(-margins.left(), -margins.top());
    if (window->store.size() != content.size())
    {
        window->store.resize(content.size());
        region = QRegion(QRect(QPoint(0, 0), content.size()));
    }
    if (region.isEmpty())
        return;
    window->store.beginPaint(region);
    if (QPaintDevice* device = window->store.paintDevice())
    {
        QPainter painter(device);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& rect : region)
            painter.drawImage(rect.topLeft(), raster, rect.translated(margins.left(), margins.top()));
    }
    window->store.endPaint();
    if (window->isExposed())
        window->store.flush(region);
}

POINT QtHost::cursorPos()
{
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
    POINT point;
    if (reply)
    {
        point = POINT{reply->root_x, reply->root_y};
        buttonMask_ = reply->mask;
    }
    free(reply);
    return point;
}

void QtHost::setCursorPos(POINT point)
{
    xcb_warp_pointer(connection_, XCB_NONE, root_, 0, 0, 0, 0, int16_t(std::clamp<LONG>(point.x, -32768, 32767)),
                     int16_t(std::clamp<LONG>(point.y, -32768, 32767)));
    xcb_flush(connection_);
}

void QtHost::markPressed(int virtualKey)
{
    pressed_[size_t(virtualKey & 0xFF)] = true;
}

SHORT QtHost::asyncKeyState(int virtualKey)
{
    const size_t key = size_t(virtualKey & 0xFF);
    bool down = false;
    switch (key)
    {
        case VK_LBUTTON:
        case VK_RBUTTON:
        case VK_MBUTTON:
        {
            cursorPos(); // reads the button mask with the position
            const uint16_t mask = key == VK_LBUTTON   ? XCB_BUTTON_MASK_1
                                  : key == VK_MBUTTON ? XCB_BUTTON_MASK_2
                                                      : XCB_BUTTON_MASK_3;
            down = buttonMask_ & mask;
            break;
        }
        case VK_XBUTTON1:
        case VK_XBUTTON2:
            down = buttonsDown_[key];
            break;
        default:
        {
            if (keymapStale_)
                reloadKeymap();
            xcb_query_keymap_reply_t* reply =
                xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), nullptr);
            if (reply)
                for (uint8_t keycode : keys_->keycodesOf(int(key)))
                    if (reply->keys[keycode / 8] & (1 << (keycode % 8)))
                        down = true;
            free(reply);
            break;
        }
    }
    if (down && !lastDown_[key])
        pressed_[key] = true;
    lastDown_[key] = down;
    SHORT result = down ? SHORT(0x8000) : SHORT(0);
    if (pressed_[key])
        result |= 1;
    pressed_[key] = false;
    return result;
}

void QtHost::setCapture(SurfaceId surface)
{
    if (surface == capture_)
        return;
    if (SurfaceWindow* previous = surfaceOf(capture_))
        previous->setMouseGrabEnabled(false);
    capture_ = surface;
    if (SurfaceWindow* window = surfaceOf(surface))
        window->setMouseGrabEnabled(true);
}

namespace
{

// Qt's planes: bitmap 1 and mask 1 black, bitmap 0 and mask 1 white, mask 0 transparent. The platform's inverted
// pixels (both planes set) show black.
QCursor monochromeCursor(const platform::CursorObject& cursor)
{
    const QSize size = cursor.planeSize;
    const size_t rowBytes = size_t((size.width() + 15) / 16 * 2);
    QImage bitmap(size, QImage::Format_MonoLSB);
    QImage mask(size, QImage::Format_MonoLSB);
    bitmap.fill(0);
    mask.fill(0);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
        {
            const size_t at = size_t(y) * rowBytes + size_t(x / 8);
            const int bit = 0x80 >> (x % 8);
            const bool transparent = cursor.andPlane[at] & bit;
            const bool white = cursor.xorPlane[at] & bit;
            if (transparent && !white)
                continue;
            mask.setPixel(x, y, 1);
            bitmap.setPixel(x, y, white && !transparent ? 0 : 1);
        }
    return QCursor(QBitmap::fromImage(bitmap), QBitmap::fromImage(mask), cursor.hotspot.x(), cursor.hotspot.y());
}

} // namespace

void QtHost::applyCursor(SurfaceWindow* window)
{
    if (!cursorSet_ && cursorShown_)
        window->unsetCursor(); // the desktop's arrow until the window system sets a cursor
    else if (!cursorShown_ || !cursor_)
        window->setCursor(Qt::BlankCursor);
    else if (cursor_->standardId)
        window->setCursor(shapeOf(cursor_->standardId));
    else if (!cursor_->andPlane.empty())
        window->setCursor(monochromeCursor(*cursor_));
    else
        window->setCursor(QCursor(QPixmap::fromImage(cursor_->image), cursor_->hotspot.x(), cursor_->hotspot.y()));
}

void QtHost::setCursor(HCURSOR cursor)
{
    const qint64 key = cursor && !cursor->standardId ? cursor->image.cacheKey() : 0;
    if (cursorSet_ && cursor == cursor_ && key == cursorKey_)
        return;
    cursorSet_ = true;
    cursor_ = cursor;
    cursorKey_ = key;
    for (auto& [id, window] : surfaces_)
        applyCursor(window.get());
}

void QtHost::showCursor(bool show)
{
    if (show == cursorShown_)
        return;
    cursorShown_ = show;
    for (auto& [id, window] : surfaces_)
        applyCursor(window.get());
}

UINT QtHost::doubleClickTime()
{
    return UINT(std::max(1, QGuiApplication::styleHints()->mouseDoubleClickInterval()));
}

void QtHost::reloadKeymap()
{
    keymapStale_ = false;
    keys_->load(connection_);
}

int QtHost::toUnicode(UINT virtualKey, UINT scanCode, const BYTE* state256, char32_t* out, int size)
{
    if (keymapStale_)
        reloadKeymap();
    return keys_->toUnicode(virtualKey, scanCode, state256, out, size);
}

SHORT QtHost::vkKeyScan(char32_t character)
{
    if (keymapStale_)
        reloadKeymap();
    return keys_->vkKeyScan(character);
}

std::vector<ScreenInfo> QtHost::screens()
{
    std::vector<ScreenInfo> list;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        list.push_back(ScreenInfo{primary->geometry(), primary->availableGeometry(), true});
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            list.push_back(ScreenInfo{screen->geometry(), screen->availableGeometry(), false});
    return list;
}

std::optional<std::string> QtHost::clipboardText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text().toStdString();
}

void QtHost::setClipboardText(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::vector<std::string> QtHost::clipboardTypes()
{
    std::vector<std::string> types;
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
        for (const QString& type : data->formats())
            types.push_back(type.toStdString());
    return types;
}

std::optional<std::string> QtHost::clipboardData(const std::string& mimeType)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return std::nullopt;
    QByteArray bytes;
    if (mimeType.rfind("text/plain", 0) == 0)
    {
        if (!data->hasText())
            return std::nullopt;
        bytes = data->text().toUtf8();
    }
    else
    {
        const QString type = QString::fromStdString(mimeType);
        if (!data->hasFormat(type))
            return std::nullopt;
        bytes = data->data(type);
    }
    if (size_t(bytes.size()) > maxTransferBytes)
        return std::nullopt;
    return bytes.toStdString();
}

void QtHost::setClipboardOffers(const std::vector<std::pair<std::string, std::string>>& offers)
{
    QGuiApplication::clipboard()->setMimeData(mimeDataOf(offers));
}

bool QtHost::ownsClipboard()
{
    return QGuiApplication::clipboard()->ownsClipboard();
}

void QtHost::releaseClipboard()
{
    // Clearing when another program owns the clipboard would wipe that program's data.
    if (QGuiApplication::clipboard()->ownsClipboard())
        QGuiApplication::clipboard()->clear();
}

void QtHost::watchDescriptor(int fd, bool watch)
{
    notifiers_.erase(fd);
    if (!watch)
        return;
    auto notifier = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
    QSocketNotifier* raw = notifier.get();
    // Quiet until the window system has had its turn, so one readable state is reported once.
    QObject::connect(raw, &QSocketNotifier::activated, raw,
                     [this, fd, raw]
                     {
                         raw->setEnabled(false);
                         report(0,
                                [this, fd]
                                {
                                    hostDescriptorReady(fd);
                                    if (auto found = notifiers_.find(fd); found != notifiers_.end())
                                        found->second->setEnabled(true);
                                });
                     });
    notifiers_[fd] = std::move(notifier);
}

bool QtHost::connectionLost()
{
    if (lost_)
        return true;
    if (!xcb_connection_has_error(connection_))
        return false;
    lost_ = true;
    std::fprintf(stderr, "The connection to the X display was lost.\n");
    return true;
}

void QtHost::dispatchPending()
{
    if (connectionLost())
        return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (!pending_.empty())
    {
        auto [surface, call] = std::move(pending_.front());
        pending_.pop_front();
        if (surface && !surfaceOf(surface))
            continue; // the surface went away before its event was handed on
        call();
    }
}

bool QtHost::wait(std::optional<uint64_t> deadline)
{
    if (!pending_.empty())
        return true;
    if (connectionLost())
        return false;
    if (deadline)
    {
        const uint64_t time = now();
        if (*deadline <= time)
        {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            return !connectionLost();
        }
        deadline_->start(int(std::min<uint64_t>(*deadline - time, 0x7FFFFFFF)));
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    deadline_->stop();
    return !connectionLost();
}

void QtHost::wake()
{
    if (dispatcher_)
        dispatcher_->wakeUp();
}

void QtHost::input(SurfaceId surface, InputEvent event)
{
    event.time = now();
    report(surface, [event] { hostInput(event); });
}

void QtHost::keyEvent(SurfaceWindow* window, bool down, uint32_t keycode, uint32_t keysym, const QString& text)
{
    if (keymapStale_)
        reloadKeymap();
    const VirtualKey key = keys_->virtualKey(keycode, keysym);
    if (!key.key)
        return;
    InputEvent event;
    event.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    event.virtualKey = key.key;
    event.scanCode = keycode >= 8 ? int(keycode - 8) : 0;
    event.extended = key.extended;
    event.point = cursorPos();
    // The layout's character as typed (the active layout, with the modifiers); the delete key types none.
    if (down && !text.isEmpty() && key.key != VK_DELETE)
        event.character = char32_t(text.toUcs4().front());
    if (down)
        markPressed(key.key);
    input(window->id, event);
}

void QtHost::focusChanged(SurfaceWindow* window)
{
    if (window && window->kind == SurfaceKind::Menu)
        return;
    const SurfaceId surface = window ? window->id : 0;
    if (surface == focus_)
        return;
    focus_ = surface;
    // The focus following the window system's own activation requests is no news to it; the focus reaching another
    // of its windows while a request is on its way is an earlier request's.
    if (surface && activating_)
    {
        if (surface != activating_)
            return;
        activating_ = 0;
        if (GetActiveWindow() == window->handle)
            return;
    }
    if (!surface)
        activating_ = 0;
    // Another program took the focus, or one of ours got it from the window manager.
    report(surface, [surface] { hostApplicationActivated(surface != 0, surface); });
}

void QtHost::frameExtentsChanged(uint32_t nativeWindow)
{
    for (auto& [id, window] : surfaces_)
        if (uint32_t(window->winId()) == nativeWindow)
            queueGeometryCheck(window.get());
}

void QtHost::queueGeometryCheck(SurfaceWindow* window)
{
    if (window->checkQueued)
        return;
    window->checkQueued = true;
    const SurfaceId surface = window->id;
    report(surface,
           [this, surface]
           {
               if (SurfaceWindow* window = surfaceOf(surface))
                   checkGeometry(window);
           });
}

std::optional<QMargins> QtHost::frameExtents(SurfaceWindow* window)
{
    if (!frameExtentsAtom_)
        return std::nullopt;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, xcb_window_t(window->winId()), frameExtentsAtom_, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    std::optional<QMargins> margins;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16)
    {
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        margins = QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3])); // left, right, top, bottom
    }
    free(reply);
    return margins;
}

void QtHost::checkGeometry(SurfaceWindow* window)
{
    window->checkQueued = false;
    if (window->hidden || (window->windowStates() & Qt::WindowMinimized))
        return;
    QMargins margins = window->decoration;
    if (decorated(window->kind))
        if (const std::optional<QMargins> extents = frameExtents(window))
            margins = *extents;
    const bool reframed = margins != window->decoration || (decorated(window->kind) && !window->framed);
    // A geometry asked for comes back as it was asked (earlier ones are passed); anything else is the window
    // manager's, and no answer to the requests still open is waited for any more.
    const QRect content = window->geometry();
    auto seen = std::find(window->requested.begin(), window->requested.end(), content);
    const bool confirmed = seen != window->requested.end();
    window->requested.erase(window->requested.begin(), confirmed ? seen + 1 : window->requested.end());
    if (reframed)
    {
        const bool first = !window->framed;
        window->decoration = margins;
        window->framed = true;
        learnedDecoration_[int(window->kind)] = margins;
        if (first && window->requestedStates == Qt::WindowNoState)
        {
            // The window's first frame: the window rectangle stays where it was asked for, the content moves in.
            setSurfaceGeometry(window->id, window->frame, QRect());
        }
        else
            window->frame = content.marginsAdded(margins);
        hostSurfaceFramed(window->id, margins, window->frame);
        return;
    }
    if (confirmed)
        return;
    const QRect frame = content.marginsAdded(margins);
    if (frame == window->frame)
        return;
    window->frame = frame;
    // X tells nothing of a move or size run by the window manager beginning or ending: each change is one.
    const HWND handle = window->handle;
    SendMessage(handle, WM_ENTERSIZEMOVE, 0, 0);
    hostSurfaceMoved(window->id, frame);
    SendMessage(handle, WM_EXITSIZEMOVE, 0, 0);
}

void QtHost::stateChanged(SurfaceWindow* window)
{
    Qt::WindowStates states = window->windowStates();
    if (window->hidden || states == window->requestedStates)
        return;
    window->requestedStates = states;
    WPARAM command = SC_RESTORE;
    if (states & Qt::WindowMinimized)
        command = SC_MINIMIZE;
    else if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        command = SC_MAXIMIZE;
    const HWND handle = window->handle;
    // The window manager changed the state; the window system hears it as the matching system command.
    report(window->id, [handle, command] { SendMessage(handle, WM_SYSCOMMAND, command, 0); });
}

namespace
{

DWORD effectsOf(Qt::DropActions actions)
{
    DWORD effects = DROPEFFECT_NONE;
    if (actions & Qt::CopyAction)
        effects |= DROPEFFECT_COPY;
    if (actions & Qt::MoveAction)
        effects |= DROPEFFECT_MOVE;
    if (actions & Qt::LinkAction)
        effects |= DROPEFFECT_LINK;
    return effects;
}

Qt::DropActions actionsOf(DWORD effects)
{
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    if (effects & DROPEFFECT_LINK)
        actions |= Qt::LinkAction;
    return actions;
}

DWORD effectOf(Qt::DropAction action)
{
    switch (action)
    {
        case Qt::CopyAction:
            return DROPEFFECT_COPY;
        case Qt::MoveAction:
        case Qt::TargetMoveAction:
            return DROPEFFECT_MOVE;
        case Qt::LinkAction:
            return DROPEFFECT_LINK;
        default:
            return DROPEFFECT_NONE;
    }
}

Qt::DropAction actionOf(DWORD effect)
{
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_LINK)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

DWORD keyStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    DWORD state = 0;
    if (buttons & Qt::LeftButton)
        state |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        state |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        state |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        state |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        state |= MK_CONTROL;
    if (modifiers & Qt::AltModifier)
        state |= MK_ALT;
    return state;
}

// What a drag offers in the forms the window system reads, each bounded.
std::vector<std::pair<std::string, std::string>> offersOf(const QMimeData* data)
{
    std::vector<std::pair<std::string, std::string>> offers;
    if (!data)
        return offers;
    if (data->hasFormat(uriListMimeType))
    {
        const QByteArray list = data->data(uriListMimeType);
        if (size_t(list.size()) <= maxTransferBytes)
            offers.emplace_back(uriListMimeType, list.toStdString());
    }
    if (data->hasText())
    {
        const QByteArray text = data->text().toUtf8();
        if (size_t(text.size()) <= maxTransferBytes)
            offers.emplace_back(textMimeType, text.toStdString());
    }
    return offers;
}

} // namespace

// Drags from other programs reach the target registered for the window under the point. The target answers at
// once, so these calls go straight to the window system instead of waiting for dispatchPending.
bool QtHost::dragEvent(SurfaceWindow* window, QEvent* event)
{
    if (event->type() == QEvent::DragLeave)
    {
        hostDragLeave();
        if (dragData_)
            dragData_->Release();
        dragData_ = nullptr;
        return true;
    }
    auto* drag = static_cast<QDropEvent*>(event);
    if (event->type() == QEvent::DragEnter || !dragData_)
    {
        if (dragData_)
            dragData_->Release();
        // A drag this program runs hands its own data object to its own targets.
        if (ownDrag_)
            ownDrag_->AddRef();
        dragData_ = ownDrag_ ? ownDrag_ : newOfferedDataObject(offersOf(drag->mimeData()));
    }
    const QPoint global = window->mapToGlobal(drag->position().toPoint());
    const POINT point{global.x(), global.y()};
    const DWORD keys = keyStateOf(drag->buttons(), drag->modifiers());
    const DWORD allowed = effectsOf(drag->possibleActions());
    DWORD effect = DROPEFFECT_NONE;
    if (event->type() == QEvent::Drop)
    {
        effect = hostDrop(dragData_, point, keys, allowed);
        if (dragData_)
            dragData_->Release();
        dragData_ = nullptr;
    }
    else
        effect = hostDragMove(dragData_, point, keys, allowed);
    const Qt::DropAction action = actionOf(effect);
    if (action == Qt::IgnoreAction && event->type() != QEvent::DragEnter) // the moves that follow need the enter
        drag->ignore();
    else
    {
        drag->setDropAction(action);
        drag->accept();
    }
    return true;
}

std::optional<DWORD> QtHost::runDrag(const DragRun& run)
{
    auto* drag = new QDrag(application_.get());
    drag->setMimeData(mimeDataOf(run.offers));
    // Meanwhile a timer keeps the window system's messages flowing and tells the source about key and button
    // changes; its cancel ends the drag.
    DWORD lastKeys = ~DWORD(0);
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout,
                     [&]
                     {
                         const auto down = [&](int key) { return (asyncKeyState(key) & 0x8000) != 0; };
                         DWORD keys = 0;
                         keys |= down(VK_LBUTTON) ? MK_LBUTTON : 0;
                         keys |= down(VK_RBUTTON) ? MK_RBUTTON : 0;
                         keys |= down(VK_MBUTTON) ? MK_MBUTTON : 0;
                         keys |= down(VK_SHIFT) ? MK_SHIFT : 0;
                         keys |= down(VK_CONTROL) ? MK_CONTROL : 0;
                         keys |= down(VK_MENU) ? MK_ALT : 0;
                         const bool escape = down(VK_ESCAPE);
                         if ((keys != lastKeys || escape) && run.queryContinue &&
                             run.queryContinue(escape ? TRUE : FALSE, keys) == DRAGDROP_S_CANCEL)
                             QDrag::cancel();
                         lastKeys = keys;
                         if (run.drain)
                             run.drain();
                     });
    tick.start();
    ownDrag_ = run.own;
    const Qt::DropAction action = drag->exec(actionsOf(run.allowed), Qt::CopyAction);
    ownDrag_ = nullptr;
    tick.stop();
    // Qt owns the drag from here. A program that took the drop reads the bytes after it (the drop only announces
    // them), so they stay until it reports that it has finished; then Qt deletes the drag, and a later request
    // finds nothing. The program's data object is never reached: the bytes were rendered at the start.
    return effectOf(action);
}

bool QtHost::surfaceEvent(SurfaceWindow* window, QEvent* event)
{
    switch (event->type())
    {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            return dragEvent(window, event);
        case QEvent::Expose:
            if (window->isExposed())
            {
                if (window->store.size() == window->contentIn(window->frame).size())
                    window->store.flush(QRegion(QRect(QPoint(0, 0), window->store.size())));
                else
                {
                    const SurfaceId surface = window->id;
                    const QRegion all(QRect(QPoint(0, 0), window->frame.size()));
                    report(surface, [surface, all] { hostExposed(surface, all); });
                }
                queueGeometryCheck(window);
            }
            return true;
        case QEvent::Move:
        case QEvent::Resize:
            queueGeometryCheck(window);
            return false;
        case QEvent::WindowStateChange:
            stateChanged(window);
            return false;
        case QEvent::Close:
        {
            event->ignore();
            const SurfaceId surface = window->id;
            report(surface, [surface] { hostCloseRequested(surface); });
            return true;
        }
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint global = mouse->globalPosition().toPoint();
            InputEvent input;
            input.point = POINT{global.x(), global.y()};
            if (event->type() != QEvent::MouseMove)
            {
                const bool down = event->type() == QEvent::MouseButtonPress;
                input.kind = down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
                input.button = buttonKey(mouse->button());
                if (!input.button)
                    return true;
                if (down)
                {
                    markPressed(input.button);
                    activating_ = 0; // the user acts: the window manager's next focus change is theirs
                }
                buttonsDown_[size_t(input.button)] = down;
            }
            this->input(window->id, input);
            return true;
        }
        case QEvent::MouseButtonDblClick:
            return true; // the window system finds double clicks itself
        case QEvent::Wheel:
        {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const QPoint global = wheel->globalPosition().toPoint();
            // Touchpads scroll in fractions of a notch: they count once they add up to whole ones.
            auto add = [&](int& sum, int delta, InputEvent::Kind kind)
            {
                sum += delta;
                const int whole = sum / WHEEL_DELTA * WHEEL_DELTA;
                if (!whole)
                    return;
                sum -= whole;
                InputEvent input;
                input.kind = kind;
                input.point = POINT{global.x(), global.y()};
                input.delta = whole;
                this->input(window->id, input);
            };
            add(wheel_, wheel->angleDelta().y(), InputEvent::Kind::Wheel);
            add(horizontalWheel_, -wheel->angleDelta().x(), InputEvent::Kind::HorizontalWheel);
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool down = event->type() == QEvent::KeyPress;
            if (!down && key->isAutoRepeat())
                return true; // held keys repeat as further presses only
            keyEvent(window, down, key->nativeScanCode(), key->nativeVirtualKey(), key->text());
            return true;
        }
        default:
            return false;
    }
}

} // namespace platform
