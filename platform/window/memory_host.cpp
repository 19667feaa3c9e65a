// The memory host: fake time, scripted screens, injected input with a US layout, and recorded surfaces.

#include "platform/window/memory_host.h"

#include "platform/window/keys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace platform
{

namespace
{

// Scan codes of the US keyboard (set 1); the extended keys share them with their keypad twins.
int scanCodeOf(int virtualKey)
{
    static const char* const rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const int rowStarts[] = {0x10, 0x1E, 0x2C};
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        for (int row = 0; row < 3; ++row)
            if (const char* at = std::strchr(rows[row], virtualKey))
                return rowStarts[row] + int(at - rows[row]);
    if (virtualKey >= '1' && virtualKey <= '9')
        return 0x02 + virtualKey - '1';
    if (virtualKey >= VK_F1 && virtualKey <= VK_F10)
        return 0x3B + virtualKey - VK_F1;
    switch (virtualKey)
    {
        case '0':
            return 0x0B;
        case VK_ESCAPE:
            return 0x01;
        case VK_OEM_MINUS:
            return 0x0C;
        case VK_OEM_PLUS:
            return 0x0D;
        case VK_BACK:
            return 0x0E;
        case VK_TAB:
            return 0x0F;
        case VK_OEM_4:
            return 0x1A;
        case VK_OEM_6:
            return 0x1B;
        case VK_RETURN:
            return 0x1C;
        case VK_CONTROL:
        case VK_LCONTROL:
        case VK_RCONTROL:
            return 0x1D;
        case VK_OEM_1:
            return 0x27;
        case VK_OEM_7:
            return 0x28;
        case VK_OEM_3:
            return 0x29;
        case VK_SHIFT:
        case VK_LSHIFT:
            return 0x2A;
        case VK_OEM_5:
            return 0x2B;
        case VK_OEM_COMMA:
            return 0x33;
        case VK_OEM_PERIOD:
            return 0x34;
        case VK_OEM_2:
        case VK_DIVIDE:
            return 0x35;
        case VK_RSHIFT:
            return 0x36;
        case VK_MULTIPLY:
            return 0x37;
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU:
            return 0x38;
        case VK_SPACE:
            return 0x39;
        case VK_CAPITAL:
            return 0x3A;
        case VK_NUMLOCK:
            return 0x45;
        case VK_SCROLL:
            return 0x46;
        case VK_HOME:
        case VK_NUMPAD7:
            return 0x47;
        case VK_UP:
        case VK_NUMPAD8:
            return 0x48;
        case VK_PRIOR:
        case VK_NUMPAD9:
            return 0x49;
        case VK_SUBTRACT:
            return 0x4A;
        case VK_LEFT:
        case VK_NUMPAD4:
            return 0x4B;
        case VK_CLEAR:
        case VK_NUMPAD5:
            return 0x4C;
        case VK_RIGHT:
        case VK_NUMPAD6:
            return 0x4D;
        case VK_ADD:
            return 0x4E;
        case VK_END:
        case VK_NUMPAD1:
            return 0x4F;
        case VK_DOWN:
        case VK_NUMPAD2:
            return 0x50;
        case VK_NEXT:
        case VK_NUMPAD3:
            return 0x51;
        case VK_INSERT:
        case VK_NUMPAD0:
            return 0x52;
        case VK_DELETE:
        case VK_DECIMAL:
            return 0x53;
        case VK_F11:
            return 0x57;
        case VK_F12:
            return 0x58;
        case VK_LWIN:
            return 0x5B;
        case VK_RWIN:
            return 0x5C;
        case VK_APPS:
            return 0x5D;
        default:
            return 0;
    }
}

struct Symbol
{
    BYTE key;
    char plain;
    char shifted;
};

constexpr Symbol symbols[] = {
    {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PLUS, '=', '+'}, {VK_OEM_4, '[', '{'},  {VK_OEM_6, ']', '}'},
    {VK_OEM_5, '\\', '|'},     {VK_OEM_1, ';', ':'},    {VK_OEM_7, '\'', '"'}, {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},    {VK_OEM_3, '`', '~'},  {VK_SPACE, ' ', ' '},
};
constexpr char shiftedDigits[] = ")!@#$%^&*(";

} // namespace

MemoryHost::MemoryHost()
{
    screens_.push_back(ScreenInfo{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 736), true});
    if (pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        wakePipe_[0] = wakePipe_[1] = -1;
    installHost(*this);
}

MemoryHost::~MemoryHost()
{
    if (currentHost() == this)
        uninstallHost();
    for (int fd : wakePipe_)
        if (fd >= 0)
            close(fd);
}

void MemoryHost::advance(uint64_t milliseconds)
{
    now_ += milliseconds;
}

void MemoryHost::setScreens(std::vector<ScreenInfo> screens)
{
    screens_ = std::move(screens);
    hostScreensChanged();
}

void MemoryHost::inject(InputEvent event)
{
    event.time = now_;
    hostInput(event); // the host reads it now: it takes its place among posted messages at once
}

void MemoryHost::setKey(int virtualKey, bool down)
{
    const size_t index = size_t(virtualKey & 0xFF);
    if (down)
    {
        keys_[index] |= 0x80;
        pressed_[index] = true;
    }
    else
        keys_[index] &= BYTE(~0x80);
}

void MemoryHost::moveMouse(POINT screen)
{
    cursorPos_ = screen;
    InputEvent event;
    event.kind = InputEvent::Kind::MouseMove;
    event.point = screen;
    inject(event);
}

void MemoryHost::pressButton(int button, POINT screen)
{
    cursorPos_ = screen;
    setKey(button, true);
    InputEvent event;
    event.kind = InputEvent::Kind::ButtonDown;
    event.point = screen;
    event.button = button;
    inject(event);
}

void MemoryHost::releaseButton(int button, POINT screen)
{
    cursorPos_ = screen;
    setKey(button, false);
    InputEvent event;
    event.kind = InputEvent::Kind::ButtonUp;
    event.point = screen;
    event.button = button;
    inject(event);
}

void MemoryHost::click(POINT screen, int button)
{
    pressButton(button, screen);
    releaseButton(button, screen);
}

void MemoryHost::wheel(int delta, POINT screen)
{
    cursorPos_ = screen;
    InputEvent event;
    event.kind = InputEvent::Kind::Wheel;
    event.point = screen;
    event.delta = delta;
    inject(event);
}

void MemoryHost::key(int virtualKey, bool extended, bool down)
{
    // Sided modifier keys travel as the generic key with the side in the scan code or the extended bit.
    int generic = virtualKey;
    int scan = scanCodeOf(virtualKey);
    switch (virtualKey)
    {
        case VK_LSHIFT:
        case VK_RSHIFT:
            generic = VK_SHIFT;
            break;
        case VK_LCONTROL:
        case VK_RCONTROL:
            generic = VK_CONTROL;
            extended = virtualKey == VK_RCONTROL;
            break;
        case VK_LMENU:
        case VK_RMENU:
            generic = VK_MENU;
            extended = virtualKey == VK_RMENU;
            break;
        default:
            break;
    }
    setKey(generic, down);
    if (generic == VK_SHIFT)
        setKey(scan == 0x36 ? VK_RSHIFT : VK_LSHIFT, down);
    else if (generic == VK_CONTROL)
        setKey(extended ? VK_RCONTROL : VK_LCONTROL, down);
    else if (generic == VK_MENU)
        setKey(extended ? VK_RMENU : VK_LMENU, down);
    if (down && generic == VK_CAPITAL)
        keys_[VK_CAPITAL] ^= 0x01;
    if (down && generic == VK_NUMLOCK)
        keys_[VK_NUMLOCK] ^= 0x01;
    InputEvent event;
    event.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    event.virtualKey = generic;
    event.scanCode = scan;
    event.extended = extended;
    event.point = cursorPos_;
    inject(event);
}

void MemoryHost::keyDown(int virtualKey, bool extended)
{
    key(virtualKey, extended, true);
}

void MemoryHost::keyUp(int virtualKey, bool extended)
{
    key(virtualKey, extended, false);
}

void MemoryHost::pressKey(int virtualKey, bool extended)
{
    keyDown(virtualKey, extended);
    keyUp(virtualKey, extended);
}

void MemoryHost::typeText(const std::string& text)
{
    for (char character : text)
    {
        const SHORT code = vkKeyScan(char32_t(uint8_t(character)));
        if (code == -1)
            continue;
        const bool shift = (code >> 8) & 1;
        if (shift)
            keyDown(VK_SHIFT);
        pressKey(code & 0xFF);
        if (shift)
            keyUp(VK_SHIFT);
    }
}

void MemoryHost::switchToOtherApplication()
{
    hostApplicationActivated(false, 0);
}

void MemoryHost::returnToApplication(HWND window)
{
    hostApplicationActivated(true, surfaceId(window));
}

void MemoryHost::frameSurface(HWND window, QMargins decoration)
{
    for (const auto& [id, surface] : surfaces_)
        if (surface.desc.window == window)
        {
            hostSurfaceFramed(id, decoration, surface.desc.geometry);
            return;
        }
}

QMargins MemoryHost::decoration(SurfaceKind kind)
{
    const bool decorated = kind == SurfaceKind::Normal || kind == SurfaceKind::Dialog || kind == SurfaceKind::Tool;
    return decorated ? decoration_ : QMargins();
}

const MemoryHost::Surface* MemoryHost::surface(HWND window) const
{
    for (const auto& [id, surface] : surfaces_)
        if (surface.desc.window == window)
            return &surface;
    return nullptr;
}

SurfaceId MemoryHost::surfaceId(HWND window) const
{
    for (const auto& [id, surface] : surfaces_)
        if (surface.desc.window == window)
            return id;
    return 0;
}

std::vector<HWND> MemoryHost::stackedWindows() const
{
    std::vector<HWND> windows;
    for (SurfaceId id : stack_)
        if (auto found = surfaces_.find(id); found != surfaces_.end())
            windows.push_back(found->second.desc.window);
    return windows;
}

void MemoryHost::clearPresented()
{
    for (auto& [id, surface] : surfaces_)
    {
        surface.presented = QRegion();
        surface.presentCount = 0;
    }
}

SurfaceId MemoryHost::createSurface(const SurfaceDesc& desc)
{
    const SurfaceId id = nextSurface_++;
    surfaces_[id].desc = desc;
    return id;
}

void MemoryHost::destroySurface(SurfaceId surface)
{
    surfaces_.erase(surface);
    stack_.erase(std::remove(stack_.begin(), stack_.end(), surface), stack_.end());
    if (capture_ == surface)
        capture_ = 0;
}

void MemoryHost::setSurfaceGeometry(SurfaceId surface, const QRect& geometry, const QRect& client)
{
    if (auto found = surfaces_.find(surface); found != surfaces_.end())
    {
        found->second.desc.geometry = geometry;
        found->second.desc.client = client;
    }
}

void MemoryHost::setSurfaceState(SurfaceId surface, SurfaceState state, bool)
{
    if (auto found = surfaces_.find(surface); found != surfaces_.end())
        found->second.state = state;
}

void MemoryHost::setSurfaceTitle(SurfaceId surface, const std::string& title)
{
    if (auto found = surfaces_.find(surface); found != surfaces_.end())
        found->second.desc.title = title;
}

void MemoryHost::setSurfaceTopMost(SurfaceId surface, bool topMost)
{
    if (auto found = surfaces_.find(surface); found != surfaces_.end())
        found->second.desc.topMost = topMost;
}

void MemoryHost::setSurfaceMask(SurfaceId surface, const std::optional<QRegion>& mask)
{
    if (auto found = surfaces_.find(surface); found != surfaces_.end())
        found->second.mask = mask;
}

void MemoryHost::setSurfaceOpacity(SurfaceId surface, double opacity)
{
    if (auto found = surfaces_.find(surface); found != surfaces_.end())
        found->second.opacity = opacity;
}

void MemoryHost::restackSurfaces(const std::vector<SurfaceId>& topFirst)
{
    stack_ = topFirst;
}

void MemoryHost::activateSurface(SurfaceId)
{
}

void MemoryHost::present(SurfaceId surface, const QImage&, const QRegion& dirty)
{
    if (auto found = surfaces_.find(surface); found != surfaces_.end())
    {
        ++found->second.presentCount;
        found->second.presented |= dirty;
    }
}

bool MemoryHost::beginMoveSize(SurfaceId surface, LRESULT hit)
{
    moveSizeRequests.emplace_back(surface, hit);
    return false;
}

void MemoryHost::setCursorPos(POINT point)
{
    moveMouse(point);
}

SHORT MemoryHost::asyncKeyState(int virtualKey)
{
    const size_t index = size_t(virtualKey & 0xFF);
    SHORT result = (keys_[index] & 0x80) ? SHORT(0x8000) : SHORT(0);
    if (pressed_[index])
        result |= 1;
    pressed_[index] = false;
    return result;
}

int MemoryHost::toUnicode(UINT virtualKey, UINT, const BYTE* state, char32_t* out, int size)
{
    if (!out || size <= 0)
        return 0;
    const bool shift = state[VK_SHIFT] & 0x80;
    const bool control = state[VK_CONTROL] & 0x80;
    const bool alt = state[VK_MENU] & 0x80;
    const bool caps = state[VK_CAPITAL] & 0x01;
    char32_t character = 0;
    if (control && alt)
        return 0;
    if (control)
    {
        if (virtualKey >= 'A' && virtualKey <= 'Z')
            character = char32_t(virtualKey - 'A' + 1);
        else if (virtualKey == VK_OEM_4)
            character = 0x1B;
        else if (virtualKey == VK_OEM_5)
            character = 0x1C;
        else if (virtualKey == VK_OEM_6)
            character = 0x1D;
        else if (virtualKey == VK_RETURN)
            character = 0x0A;
        else if (virtualKey == VK_BACK)
            character = 0x7F;
    }
    else if (virtualKey >= 'A' && virtualKey <= 'Z')
        character = (shift != caps) ? char32_t(virtualKey) : char32_t(virtualKey - 'A' + 'a');
    else if (virtualKey >= '0' && virtualKey <= '9')
        character = shift ? char32_t(shiftedDigits[virtualKey - '0']) : char32_t(virtualKey);
    else if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
        character = char32_t('0' + virtualKey - VK_NUMPAD0);
    else
        switch (virtualKey)
        {
            case VK_MULTIPLY:
                character = '*';
                break;
            case VK_ADD:
                character = '+';
                break;
            case VK_SUBTRACT:
                character = '-';
                break;
            case VK_DECIMAL:
                character = '.';
                break;
            case VK_DIVIDE:
                character = '/';
                break;
            case VK_RETURN:
                character = '\r';
                break;
            case VK_TAB:
                character = '\t';
                break;
            case VK_BACK:
                character = '\b';
                break;
            case VK_ESCAPE:
                character = 0x1B;
                break;
            default:
                for (const Symbol& symbol : symbols)
                    if (symbol.key == virtualKey)
                        character = char32_t(uint8_t(shift ? symbol.shifted : symbol.plain));
                break;
        }
    if (!character)
        return 0;
    out[0] = character;
    return 1;
}

SHORT MemoryHost::vkKeyScan(char32_t character)
{
    if (character >= 'a' && character <= 'z')
        return SHORT(character - 'a' + 'A');
    if (character >= 'A' && character <= 'Z')
        return SHORT(0x100 | character);
    if (character >= '0' && character <= '9')
        return SHORT(character);
    for (int digit = 0; digit < 10; ++digit)
        if (character == char32_t(shiftedDigits[digit]))
            return SHORT(0x100 | ('0' + digit));
    for (const Symbol& symbol : symbols)
    {
        if (character == char32_t(uint8_t(symbol.plain)))
            return SHORT(symbol.key);
        if (character == char32_t(uint8_t(symbol.shifted)))
            return SHORT(0x100 | symbol.key);
    }
    switch (character)
    {
        case '\r':
        case '\n':
            return VK_RETURN;
        case '\t':
            return VK_TAB;
        case '\b':
            return VK_BACK;
        case 0x1B:
            return VK_ESCAPE;
        default:
            return -1;
    }
}

void MemoryHost::watchDescriptor(int fd, bool watch)
{
    watched_.erase(std::remove(watched_.begin(), watched_.end(), fd), watched_.end());
    if (watch)
        watched_.push_back(fd);
}

bool MemoryHost::pollDescriptors(int timeoutMs)
{
    std::vector<pollfd> fds;
    if (wakePipe_[0] >= 0)
        fds.push_back(pollfd{wakePipe_[0], POLLIN, 0});
    for (int fd : watched_)
        fds.push_back(pollfd{fd, POLLIN, 0});
    if (fds.empty() || poll(fds.data(), fds.size(), timeoutMs) <= 0)
        return false;
    bool ready = false;
    for (const pollfd& entry : fds)
    {
        if (!(entry.revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        ready = true;
        if (entry.fd == wakePipe_[0])
        {
            char buffer[64];
            while (read(wakePipe_[0], buffer, sizeof buffer) > 0)
            {
            }
        }
        else if (std::find(readyDescriptors_.begin(), readyDescriptors_.end(), entry.fd) == readyDescriptors_.end())
            readyDescriptors_.push_back(entry.fd);
    }
    return ready;
}

void MemoryHost::dispatchPending()
{
    if (!watched_.empty())
        pollDescriptors(0);
    const std::vector<int> ready = std::move(readyDescriptors_);
    readyDescriptors_.clear();
    for (int fd : ready)
        hostDescriptorReady(fd);
}

bool MemoryHost::wait(std::optional<uint64_t> deadline)
{
    if (!readyDescriptors_.empty())
        return true;
    if (deadline)
    {
        // Other threads and descriptors first; otherwise the fake clock jumps to the deadline.
        if (pollDescriptors(0))
            return true;
        now_ = std::max(now_.load(), *deadline);
        return true;
    }
    if (pollDescriptors(stallTimeoutMs_))
        return true;
    ++stalls_;
    const char* reason = "the queue waited with no message, timer, descriptor or other thread to wake it";
    if (stallHandler_)
        stallHandler_(reason);
    else
        std::fprintf(stderr, "memory host: %s\n", reason);
    return false;
}

void MemoryHost::wake()
{
    if (wakePipe_[1] >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(wakePipe_[1], &byte, 1);
    }
}

} // namespace platform

namespace platform
{

void MemoryHost::otherProgramCopies(std::string text, std::map<std::string, std::string> others)
{
    clipboard = std::move(text);
    clipboardOthers = std::move(others);
    clipboardOurs = false;
}

void MemoryHost::setClipboardText(const std::string& text)
{
    clipboard = text;
    clipboardOthers.clear();
    clipboardOurs = true;
}

std::vector<std::string> MemoryHost::clipboardTypes()
{
    std::vector<std::string> types;
    if (!clipboard.empty())
        types.push_back("text/plain;charset=utf-8");
    for (const auto& [type, bytes] : clipboardOthers)
        types.push_back(type);
    return types;
}

std::optional<std::string> MemoryHost::clipboardData(const std::string& mimeType)
{
    if (mimeType.compare(0, 10, "text/plain") == 0)
        return clipboard.empty() ? std::nullopt : std::optional<std::string>(clipboard);
    auto found = clipboardOthers.find(mimeType);
    if (found == clipboardOthers.end())
        return std::nullopt;
    return found->second;
}

void MemoryHost::setClipboardOffers(const std::vector<std::pair<std::string, std::string>>& offers)
{
    clipboard.clear();
    clipboardOthers.clear();
    for (const auto& [type, bytes] : offers)
    {
        if (type.compare(0, 10, "text/plain") == 0)
            clipboard = bytes;
        else
            clipboardOthers[type] = bytes;
    }
    clipboardOurs = true;
}

void MemoryHost::releaseClipboard()
{
    if (!clipboardOurs)
        return;
    clipboard.clear();
    clipboardOthers.clear();
    clipboardOurs = false;
}

} // namespace platform
