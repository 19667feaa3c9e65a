#include "tests/platform/window/controls/control_fixture.h"

#include "tests/support/gui_application.h"

#include <map>
#include <memory>

namespace controls_test
{

namespace
{

constexpr const char* parentClass = "ControlTestParent";

} // namespace

ControlTest* ControlTest::current_ = nullptr;

ControlTest::ControlTest()
{
    ardevorz::testing::ensureGuiApplication();
    current_ = this;
    host.setStallHandler([](const char* reason) { ADD_FAILURE() << "the queue stalled: " << reason; });
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = parentProcedure;
    windowClass.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
    windowClass.lpszClassName = parentClass;
    RegisterClass(&windowClass);
    parent = CreateWindowEx(0, parentClass, "parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 600, 400,
                            nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(parent);
    pump();
}

ControlTest::~ControlTest()
{
    DestroyWindow(parent);
    current_ = nullptr;
}

LRESULT ControlTest::parentProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (current_ != nullptr)
    {
        current_->log_.push_back({window, message, wParam, lParam});
        if (current_->onParentMessage)
            if (const std::optional<LRESULT> answer = current_->onParentMessage(window, message, wParam, lParam))
                return *answer;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

HWND ControlTest::child(const char* className, const char* text, DWORD style, QRect rect, int id, DWORD exStyle)
{
    HWND window =
        CreateWindowEx(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, rect.x(), rect.y(), rect.width(),
                       rect.height(), parent, reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
    pump();
    return window;
}

void ControlTest::pump()
{
    MSG message;
    for (int guard = 0; guard < 100000 && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE); ++guard)
    {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

void ControlTest::wait(uint64_t milliseconds)
{
    // In steps, so that timers fire at their own times.
    for (uint64_t step = 0; step < milliseconds; step += 10)
    {
        host.advance(std::min<uint64_t>(10, milliseconds - step));
        pump();
    }
}

QColor ControlTest::pixel(HWND window, int x, int y) const
{
    QPoint origin;
    const QImage* raster = platform::windowRaster(window, &origin);
    if (raster == nullptr)
        return QColor();
    RECT windowRect;
    GetWindowRect(window, &windowRect);
    const POINT client = screen(window, 0, 0);
    const QPoint at = origin + QPoint(client.x - windowRect.left + x, client.y - windowRect.top + y);
    if (!raster->rect().contains(at))
        return QColor();
    return raster->pixelColor(at);
}

QRect ControlTest::ink(HWND window, QRect area, QColor background) const
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (pixel(window, x, y).rgb() != background.rgb())
                box |= QRect(x, y, 1, 1);
    return box;
}

POINT ControlTest::screen(HWND window, int x, int y) const
{
    POINT point{x, y};
    ClientToScreen(window, &point);
    return point;
}

std::vector<Sent> ControlTest::received(UINT message) const
{
    std::vector<Sent> found;
    for (const Sent& sent : log_)
        if (message == 0 || sent.message == message)
            found.push_back(sent);
    return found;
}

void ControlTest::press(int virtualKey, bool shift, bool control)
{
    if (shift)
        host.keyDown(VK_SHIFT);
    if (control)
        host.keyDown(VK_CONTROL);
    host.pressKey(virtualKey);
    if (control)
        host.keyUp(VK_CONTROL);
    if (shift)
        host.keyUp(VK_SHIFT);
    pump();
}

HFONT testFont(int pixelSize)
{
    static std::map<int, std::unique_ptr<platform::FontObject>> fonts;
    auto& font = fonts[pixelSize];
    if (!font)
    {
        QFont qfont(QStringLiteral("DejaVu Sans Mono"));
        qfont.setPixelSize(pixelSize);
        qfont.setStyleHint(QFont::Monospace);
        font = std::make_unique<platform::FontObject>(qfont);
        font->stock = true;
    }
    return font.get();
}

} // namespace controls_test
