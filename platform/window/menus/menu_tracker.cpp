// The menu tracker: popups on the screen, the nested loop, keyboard and mouse navigation and the menu messages.

#include "platform/window/menus/menu_tracker.h"

#include "platform/window/api.h"
#include "platform/window/menus/menu_bar.h"
#include "platform/window/menus/menu_layout.h"
#include "platform/window/system.h"

#include <algorithm>

namespace platform::menus::tracker
{

namespace
{

constexpr const char* popupClassName = "MenuPopupWindow";
constexpr UINT_PTR scrollTimer = 1;
constexpr UINT scrollInterval = 100;

// Where a popup goes: at a point with TrackPopupMenu's alignment, beside the entry that opens it, or below a bar
// entry.
struct Placement
{
    enum class Kind
    {
        Point,
        Beside,
        Below,
    };
    Kind kind = Kind::Point;
    QPoint point;
    QRect anchor; // screen coordinates of the opening entry
    UINT align = 0;
};

struct Level
{
    HMENU menu = nullptr;
    HWND window = nullptr;
    int highlight = -1;
    int scroll = 0;
    PopupLayout layout;
    bool dirty = false;
    int openedFrom = -1; // the entry of the level below, or of the bar, that opened it
    Placement placement;
};

struct Session
{
    HWND owner = nullptr;
    UINT flags = 0;
    bool popupMode = false; // TrackPopupMenu, not the bar
    bool system = false;    // a system menu: WM_SYSCOMMAND and MF_SYSMENU
    bool notify = true;
    HMENU bar = nullptr;
    int barItem = -1;
    bool dropped = false; // the bar's menus open as their entries are highlighted
    bool mouseMode = false;
    std::vector<Level> levels;
    bool done = false;
    bool chosen = false;
    UINT chosenId = 0;
    bool altPressed = false;
    bool foreground = false; // the program had the focus when the tracking began
};

Session* session = nullptr;

QRect screenRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

QRect workAreaAt(QPoint point)
{
    MONITORINFO info;
    if (GetMonitorInfo(MonitorFromPoint(POINT{point.x(), point.y()}, MONITOR_DEFAULTTONEAREST), &info))
        return QRect(info.rcWork.left, info.rcWork.top, info.rcWork.right - info.rcWork.left,
                     info.rcWork.bottom - info.rcWork.top);
    return QRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

int right(const QRect& rect)
{
    return rect.x() + rect.width();
}

int bottom(const QRect& rect)
{
    return rect.y() + rect.height();
}

QPoint anchorPoint(const Placement& placement)
{
    return placement.kind == Placement::Kind::Point ? placement.point : placement.anchor.topLeft();
}

// The top-left corner of a popup of `size`, kept inside the work area.
QPoint place(const Placement& placement, QSize size, const QRect& work)
{
    const int w = size.width();
    const int h = size.height();
    int x = 0;
    int y = 0;
    switch (placement.kind)
    {
        case Placement::Kind::Point:
        {
            x = placement.point.x();
            y = placement.point.y();
            if (placement.align & TPM_CENTERALIGN)
                x -= w / 2;
            else if (placement.align & TPM_RIGHTALIGN)
                x -= w;
            if (placement.align & TPM_VCENTERALIGN)
                y -= h / 2;
            else if (placement.align & TPM_BOTTOMALIGN)
                y -= h;
            if (x + w > right(work))
                x = right(work) - w;
            // A popup that would run off the bottom opens upwards from the point when there is room.
            if (y + h > bottom(work))
                y = !(placement.align & (TPM_VCENTERALIGN | TPM_BOTTOMALIGN)) && placement.point.y() - h >= work.y()
                        ? placement.point.y() - h
                        : bottom(work) - h;
            break;
        }
        case Placement::Kind::Beside:
        {
            const int overlap = metrics().border;
            x = right(placement.anchor) - overlap;
            y = placement.anchor.y() - overlap;
            if (x + w > right(work))
                x = placement.anchor.x() - w + overlap;
            if (y + h > bottom(work))
                y = bottom(work) - h;
            break;
        }
        case Placement::Kind::Below:
        {
            x = placement.anchor.x();
            y = bottom(placement.anchor);
            if (x + w > right(work))
                x = right(work) - w;
            if (y + h > bottom(work))
                y = placement.anchor.y() - h >= work.y() ? placement.anchor.y() - h : bottom(work) - h;
            break;
        }
    }
    x = std::min(x, right(work) - w);
    y = std::min(y, bottom(work) - h);
    return QPoint(std::max(x, work.x()), std::max(y, work.y()));
}

Level* levelOf(HWND window)
{
    if (session == nullptr)
        return nullptr;
    for (Level& level : session->levels)
        if (level.window == window)
            return &level;
    return nullptr;
}

// Whether the tracking may go on: the owner, every open menu and every popup window still exist.
bool alive(Session& s)
{
    if (s.done)
        return false;
    // Another program taking the focus dismisses the menu as a click outside would.
    bool ok = IsWindow(s.owner) && (s.bar == nullptr || find(s.bar) != nullptr) &&
              (!s.foreground || GetForegroundWindow() != nullptr);
    for (const Level& level : s.levels)
        ok = ok && find(level.menu) != nullptr && IsWindow(level.window);
    if (!ok)
        s.done = true;
    return ok;
}

LRESULT notify(Session& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!s.notify || !IsWindow(s.owner))
        return 0;
    return SendMessage(s.owner, message, wParam, lParam);
}

bool menuSelect(Session& s, HMENU handle, int position, bool mouse)
{
    const Menu* menu = find(handle);
    if (menu == nullptr || position < 0 || size_t(position) >= menu->items.size())
        return alive(s);
    const Item& item = menu->items[size_t(position)];
    const WORD id = item.submenu != nullptr ? WORD(position) : LOWORD(item.id);
    const WORD flags = WORD(item.flags() | MF_HILITE | (mouse ? MF_MOUSESELECT : 0) | (s.system ? MF_SYSMENU : 0));
    notify(s, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(handle));
    return alive(s);
}

QRect entryScreenRect(const Level& level, int position)
{
    return level.layout.clientRect(size_t(position), level.scroll).translated(screenRect(level.window).topLeft());
}

void invalidateEntry(const Level& level, int position)
{
    if (position < 0 || size_t(position) >= level.layout.items.size())
        return;
    const QRect rect = level.layout.clientRect(size_t(position), level.scroll);
    const RECT area{rect.left(), rect.top(), right(rect), bottom(rect)};
    InvalidateRect(level.window, &area, FALSE);
}

void closeFrom(Session& s, size_t index)
{
    while (s.levels.size() > index)
    {
        const HWND window = s.levels.back().window;
        s.levels.pop_back();
        if (IsWindow(window))
            DestroyWindow(window);
    }
}

int nextSelectable(const Menu& menu, int from, int direction)
{
    const int count = int(menu.items.size());
    int index = from < 0 ? (direction > 0 ? -1 : count) : from;
    for (int step = 0; step < count; ++step)
    {
        index = (index + direction + count) % count;
        if (!menu.items[size_t(index)].separator())
            return index;
    }
    return -1;
}

void ensureVisible(Level& level)
{
    if (!level.layout.scrolls || level.highlight < 0 || size_t(level.highlight) >= level.layout.items.size())
        return;
    const QRect rect = level.layout.items[size_t(level.highlight)].rect;
    const int view = level.layout.viewBottom - level.layout.viewTop;
    int scroll = level.scroll;
    if (rect.y() < scroll)
        scroll = rect.y();
    else if (bottom(rect) > scroll + view)
        scroll = bottom(rect) - view;
    scroll = std::clamp(scroll, 0, level.layout.maxScroll());
    if (scroll != level.scroll)
    {
        level.scroll = scroll;
        InvalidateRect(level.window, nullptr, FALSE);
    }
}

bool highlight(Session& s, size_t index, int position, bool mouse)
{
    Level& level = s.levels[index];
    if (level.highlight == position)
        return true;
    invalidateEntry(level, level.highlight);
    level.highlight = position;
    if (!mouse)
        ensureVisible(level);
    invalidateEntry(level, position);
    if (position < 0)
        return true;
    return menuSelect(s, level.menu, position, mouse);
}

void scrollBy(Session& s, size_t index, int steps)
{
    Level& level = s.levels[index];
    const int scroll = std::clamp(level.scroll + steps * metrics().itemHeight, 0, level.layout.maxScroll());
    if (scroll == level.scroll)
        return;
    closeFrom(s, index + 1);
    level.scroll = scroll;
    InvalidateRect(level.window, nullptr, FALSE);
}

LRESULT popupProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

bool ensureClass()
{
    WNDCLASS existing;
    if (GetClassInfo(nullptr, popupClassName, &existing))
        return true;
    WNDCLASS windowClass;
    windowClass.lpfnWndProc = popupProcedure;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = popupClassName;
    return RegisterClass(&windowClass) != 0;
}

bool openLevel(Session& s, HMENU handle, int from, const Placement& placement)
{
    notify(s, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle), MAKELPARAM(WORD(std::max(from, 0)), s.system));
    if (!alive(s) || find(handle) == nullptr)
        return false;
    Level level;
    level.menu = handle;
    level.openedFrom = from;
    level.placement = placement;
    const QRect work = workAreaAt(anchorPoint(placement));
    level.layout = layoutPopup(*find(handle), s.owner, work);
    if (!alive(s) || find(handle) == nullptr || !ensureClass())
        return false;
    const QPoint at = place(placement, level.layout.size, work);
    level.window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, popupClassName, "", WS_POPUP,
                                  at.x(), at.y(), level.layout.size.width(), level.layout.size.height(), s.owner,
                                  nullptr, nullptr, nullptr);
    if (level.window == nullptr)
        return false;
    const HWND window = level.window;
    s.levels.push_back(std::move(level));
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return alive(s);
}

// Opens a popup from an entry; with `selectFirst` (the keyboard) its first entry is highlighted.
bool openAndSelect(Session& s, HMENU submenu, int from, const Placement& placement, bool selectFirst)
{
    if (!openLevel(s, submenu, from, placement))
        return false;
    if (selectFirst)
        if (const Menu* sub = find(s.levels.back().menu))
            return highlight(s, s.levels.size() - 1, nextSelectable(*sub, -1, 1), false);
    return true;
}

bool openSubmenu(Session& s, size_t index, int position, bool selectFirst)
{
    const Menu* menu = find(s.levels[index].menu);
    if (menu == nullptr || position < 0 || size_t(position) >= menu->items.size())
        return false;
    const Item& item = menu->items[size_t(position)];
    if (item.submenu == nullptr || item.disabled() || find(item.submenu) == nullptr)
        return false;
    closeFrom(s, index + 1);
    Placement placement;
    placement.kind = Placement::Kind::Beside;
    placement.anchor = entryScreenRect(s.levels[index], position);
    return openAndSelect(s, item.submenu, position, placement, selectFirst);
}

// Highlights a bar entry; with `open` its popup opens too, and with `selectFirst` the popup's first entry is
// highlighted.
bool selectBar(Session& s, int position, bool mouse, bool open, bool selectFirst)
{
    closeFrom(s, 0);
    s.barItem = position;
    s.dropped = open;
    paintBarNow(s.owner);
    if (!menuSelect(s, s.bar, position, mouse))
        return false;
    const Menu* bar = find(s.bar);
    if (!open || bar == nullptr || position < 0 || size_t(position) >= bar->items.size())
        return true;
    const Item& item = bar->items[size_t(position)];
    if (item.submenu == nullptr || item.disabled() || find(item.submenu) == nullptr)
        return true;
    const BarGeometry geometry = barGeometry(s.owner);
    if (size_t(position) >= geometry.layout.items.size())
        return true;
    Placement placement;
    placement.kind = Placement::Kind::Below;
    placement.anchor = geometry.layout.items[size_t(position)].rect.translated(geometry.strip.topLeft());
    return openAndSelect(s, item.submenu, position, placement, selectFirst);
}

void choose(Session& s, UINT id)
{
    s.chosen = true;
    s.chosenId = id;
    s.done = true;
}

// An entry was picked with Enter, its access letter or the mouse: a popup entry opens, an enabled command entry is
// chosen, anything else stays highlighted.
void activate(Session& s, size_t index, int position, bool mouse)
{
    const Menu* menu = find(s.levels[index].menu);
    if (menu == nullptr || position < 0 || size_t(position) >= menu->items.size())
        return;
    const Item& item = menu->items[size_t(position)];
    if (item.separator() || item.disabled())
        return;
    if (item.submenu == nullptr)
    {
        choose(s, item.id);
        return;
    }
    if (s.levels.size() > index + 1 && s.levels[index + 1].openedFrom == position)
    {
        if (!mouse)
            if (const Menu* sub = find(s.levels[index + 1].menu))
                highlight(s, index + 1, nextSelectable(*sub, -1, 1), false);
        return;
    }
    openSubmenu(s, index, position, !mouse);
}

void activateBar(Session& s, int position)
{
    const Menu* bar = find(s.bar);
    if (bar == nullptr || position < 0 || size_t(position) >= bar->items.size())
        return;
    const Item& item = bar->items[size_t(position)];
    if (item.submenu != nullptr)
        selectBar(s, position, false, true, true);
    else if (!item.disabled() && !item.separator())
        choose(s, item.id);
}

// The entries of a menu whose access letter is the typed character.
std::vector<int> mnemonicMatches(const Menu& menu, char32_t typed)
{
    std::vector<int> matches;
    for (size_t i = 0; i < menu.items.size(); ++i)
    {
        const Item& item = menu.items[i];
        if (!item.separator() && !item.ownerDrawn() && MenuText::parse(item.text).matches(typed))
            matches.push_back(int(i));
    }
    return matches;
}

void typed(Session& s, char32_t character)
{
    const bool inBar = s.levels.empty();
    const HMENU handle = inBar ? s.bar : s.levels.back().menu;
    const Menu* menu = find(handle);
    if (menu == nullptr)
        return;
    const int current = inBar ? s.barItem : s.levels.back().highlight;
    const std::vector<int> matches = mnemonicMatches(*menu, character);
    int pick = -1;
    bool execute = false;
    if (matches.size() == 1)
    {
        pick = matches.front();
        execute = true;
    }
    else if (!matches.empty())
    {
        // Several entries share the letter: each press moves on to the next of them.
        const auto next = std::upper_bound(matches.begin(), matches.end(), current);
        pick = next != matches.end() ? *next : matches.front();
    }
    else
    {
        const WORD flag = s.system ? MF_SYSMENU : inBar ? 0 : MF_POPUP;
        const LRESULT answer =
            notify(s, WM_MENUCHAR, MAKEWPARAM(WORD(character), flag), reinterpret_cast<LPARAM>(handle));
        if (!alive(s))
            return;
        const int position = LOWORD(answer);
        switch (HIWORD(answer))
        {
            case MNC_CLOSE:
                s.done = true;
                return;
            case MNC_EXECUTE:
                execute = true;
                [[fallthrough]];
            case MNC_SELECT:
                if (position < int(menu->items.size()) && !menu->items[size_t(position)].separator())
                    pick = position;
                break;
            default:
                return;
        }
    }
    if (pick < 0)
        return;
    if (inBar)
    {
        if (execute)
            activateBar(s, pick);
        else
            selectBar(s, pick, false, false, false);
        return;
    }
    const size_t index = s.levels.size() - 1;
    if (!highlight(s, index, pick, false) || !execute)
        return;
    activate(s, index, pick, false);
}

void moveInBar(Session& s, int direction)
{
    const Menu* bar = find(s.bar);
    if (bar == nullptr)
        return;
    const int position = nextSelectable(*bar, s.barItem, direction);
    if (position >= 0)
        selectBar(s, position, false, s.dropped, s.dropped);
}

void handleKeyDown(Session& s, const MSG& message)
{
    const bool inBar = s.levels.empty();
    const bool barMode = s.bar != nullptr;
    switch (message.wParam)
    {
        case VK_MENU:
            s.altPressed = true;
            return;
        case VK_F10:
            if (barMode)
                s.done = true;
            return;
        case VK_ESCAPE:
            if (s.levels.size() > 1 || (s.levels.size() == 1 && barMode))
                closeFrom(s, s.levels.size() - 1);
            else
                s.done = true;
            if (s.levels.empty())
                s.dropped = false;
            return;
        case VK_UP:
        case VK_DOWN:
        {
            const int direction = message.wParam == VK_DOWN ? 1 : -1;
            if (inBar)
            {
                if (barMode)
                    activateBar(s, s.barItem);
                return;
            }
            Level& level = s.levels.back();
            if (const Menu* menu = find(level.menu))
            {
                const int position = nextSelectable(*menu, level.highlight, direction);
                if (position >= 0)
                    highlight(s, s.levels.size() - 1, position, false);
            }
            return;
        }
        case VK_RIGHT:
        {
            if (!inBar)
            {
                const size_t index = s.levels.size() - 1;
                const Menu* menu = find(s.levels[index].menu);
                const int position = s.levels[index].highlight;
                if (menu != nullptr && position >= 0 && size_t(position) < menu->items.size() &&
                    menu->items[size_t(position)].submenu != nullptr && !menu->items[size_t(position)].disabled())
                {
                    openSubmenu(s, index, position, true);
                    return;
                }
            }
            if (barMode)
                moveInBar(s, 1);
            return;
        }
        case VK_LEFT:
            if (s.levels.size() > 1)
                closeFrom(s, s.levels.size() - 1);
            else if (barMode)
                moveInBar(s, -1);
            return;
        case VK_RETURN:
            if (inBar)
                activateBar(s, s.barItem);
            else
                activate(s, s.levels.size() - 1, s.levels.back().highlight, false);
            return;
        default:
            if (message.lPrivate != 0)
                typed(s, char32_t(message.lPrivate));
            return;
    }
}

void handleKey(Session& s, const MSG& message)
{
    switch (message.message)
    {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            handleKeyDown(s, message);
            return;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            // Alt pressed and released while the menu is open closes it.
            if (message.wParam == VK_MENU && s.altPressed)
                s.done = true;
            return;
        default:
            return; // characters were never translated for the menu; stray ones are dropped
    }
}

struct Hit
{
    enum class Kind
    {
        None,
        Popup,
        Bar,
    };
    Kind kind = Kind::None;
    size_t level = 0;
    int position = -1;
};

Hit hitTest(Session& s, QPoint screen)
{
    for (size_t i = s.levels.size(); i-- > 0;)
    {
        const QRect rect = screenRect(s.levels[i].window);
        if (rect.contains(screen))
            return {Hit::Kind::Popup, i, s.levels[i].layout.hitTest(screen - rect.topLeft(), s.levels[i].scroll)};
    }
    if (s.bar != nullptr)
    {
        const BarGeometry geometry = barGeometry(s.owner);
        if (geometry.menu != nullptr && geometry.strip.contains(screen))
            return {Hit::Kind::Bar, 0, geometry.layout.hitTest(screen - geometry.strip.topLeft())};
    }
    return {};
}

void mouseOver(Session& s, size_t index, int position)
{
    const Menu* menu = find(s.levels[index].menu);
    if (menu == nullptr || position < 0 || size_t(position) >= menu->items.size() ||
        menu->items[size_t(position)].separator())
        return;
    if (s.levels.size() > index + 1 && s.levels[index + 1].openedFrom != position)
        closeFrom(s, index + 1);
    if (!highlight(s, index, position, true))
        return;
    if (s.levels.size() == index + 1)
        openSubmenu(s, index, position, false);
}

bool isPress(UINT message)
{
    switch (message)
    {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONDBLCLK:
            return true;
        default:
            return false;
    }
}

void handleMouse(Session& s, const MSG& message)
{
    const QPoint screen(message.pt.x, message.pt.y);
    const Hit hit = hitTest(s, screen);
    const UINT kind = message.message;
    if (kind == WM_MOUSEMOVE || kind == WM_NCMOUSEMOVE)
    {
        if (hit.kind == Hit::Kind::Popup && hit.position >= 0)
            mouseOver(s, hit.level, hit.position);
        else if (hit.kind == Hit::Kind::Popup && (hit.position == hitScrollUp || hit.position == hitScrollDown))
            SetTimer(s.levels[hit.level].window, scrollTimer, scrollInterval, nullptr);
        else if (hit.kind == Hit::Kind::Bar && hit.position >= 0 && hit.position != s.barItem &&
                 (!s.levels.empty() || s.mouseMode))
            selectBar(s, hit.position, true, true, false);
        return;
    }
    if (kind == WM_MOUSEWHEEL)
    {
        if (!s.levels.empty())
            scrollBy(s, hit.kind == Hit::Kind::Popup ? hit.level : s.levels.size() - 1,
                     GET_WHEEL_DELTA_WPARAM(message.wParam) > 0 ? -1 : 1);
        return;
    }
    if (isPress(kind))
    {
        s.mouseMode = true;
        switch (hit.kind)
        {
            case Hit::Kind::None:
                s.done = true;
                return;
            case Hit::Kind::Popup:
                if (hit.position >= 0)
                    mouseOver(s, hit.level, hit.position);
                else if (hit.position == hitScrollUp || hit.position == hitScrollDown)
                    scrollBy(s, hit.level, hit.position == hitScrollUp ? -1 : 1);
                return;
            case Hit::Kind::Bar:
                // A press on the open bar entry, or beside the entries, closes the menu.
                if (hit.position < 0 || (hit.position == s.barItem && !s.levels.empty()))
                    s.done = true;
                else
                    selectBar(s, hit.position, true, true, false);
                return;
        }
        return;
    }
    const bool left = kind == WM_LBUTTONUP || kind == WM_NCLBUTTONUP;
    const bool rightButton = kind == WM_RBUTTONUP || kind == WM_NCRBUTTONUP;
    if (!left && !(rightButton && s.popupMode && (s.flags & TPM_RIGHTBUTTON)))
        return;
    if (hit.kind == Hit::Kind::Popup && hit.position >= 0)
        activate(s, hit.level, hit.position, true);
    else if (hit.kind == Hit::Kind::Bar && hit.position >= 0 && hit.position == s.barItem)
    {
        // A command entry on the bar itself is chosen on release.
        const Menu* bar = find(s.bar);
        if (bar != nullptr && size_t(hit.position) < bar->items.size() &&
            bar->items[size_t(hit.position)].submenu == nullptr)
            activateBar(s, hit.position);
    }
}

// Lays out again the popups whose menus changed, keeping their place on the screen where the work area allows.
void refresh(Session& s)
{
    for (size_t i = 0; i < s.levels.size() && alive(s); ++i)
    {
        if (!s.levels[i].dirty)
            continue;
        s.levels[i].dirty = false;
        const Menu* menu = find(s.levels[i].menu);
        if (menu == nullptr)
            return;
        const QRect work = workAreaAt(anchorPoint(s.levels[i].placement));
        PopupLayout layout = layoutPopup(*menu, s.owner, work);
        if (!alive(s))
            return;
        menu = find(s.levels[i].menu);
        Level& level = s.levels[i];
        const QSize previous = level.layout.size;
        level.layout = std::move(layout);
        if (level.highlight >= int(level.layout.items.size()))
            level.highlight = -1;
        level.scroll = std::clamp(level.scroll, 0, level.layout.maxScroll());
        if (s.levels.size() > i + 1)
        {
            const int from = s.levels[i + 1].openedFrom;
            if (from < 0 || size_t(from) >= menu->items.size() ||
                menu->items[size_t(from)].submenu != s.levels[i + 1].menu)
                closeFrom(s, i + 1);
        }
        if (level.layout.size != previous)
        {
            const QPoint at = place(level.placement, level.layout.size, work);
            SetWindowPos(level.window, nullptr, at.x(), at.y(), level.layout.size.width(), level.layout.size.height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        InvalidateRect(level.window, nullptr, FALSE);
    }
    if (s.bar != nullptr)
        if (const Menu* bar = find(s.bar); bar != nullptr && s.barItem >= int(bar->items.size()))
            s.barItem = -1;
}

void run(Session& s)
{
    while (alive(s))
    {
        refresh(s);
        if (!alive(s))
            break;
        MSG message{};
        if (!PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE))
        {
            notify(s, WM_ENTERIDLE, MSGF_MENU,
                   reinterpret_cast<LPARAM>(s.levels.empty() ? nullptr : s.levels.back().window));
            if (!alive(s))
                break;
        }
        message = MSG{};
        if (!GetMessage(&message, nullptr, 0, 0))
        {
            // The program is quitting, or nothing can ever arrive: the menu closes and the quit stays pending.
            if (message.message == WM_QUIT)
                PostQuitMessage(int(message.wParam));
            s.done = true;
            break;
        }
        if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST)
            handleKey(s, message);
        else if ((message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) ||
                 (message.message >= WM_NCMOUSEMOVE && message.message <= WM_NCMBUTTONDBLCLK))
            handleMouse(s, message);
        else
            DispatchMessage(&message);
    }
}

bool begin(Session& s, HMENU first)
{
    session = &s;
    s.foreground = GetForegroundWindow() != nullptr;
    SetCapture(s.owner);
    notify(s, WM_ENTERMENULOOP, s.popupMode ? TRUE : FALSE, 0);
    if (!alive(s))
        return false;
    notify(s, WM_INITMENU, reinterpret_cast<WPARAM>(first), 0);
    return alive(s);
}

void finish(Session& s)
{
    s.done = true;
    closeFrom(s, 0);
    if (s.bar != nullptr)
    {
        s.barItem = -1;
        if (IsWindow(s.owner))
            paintBarNow(s.owner);
    }
    if (GetCapture() == s.owner)
        ReleaseCapture();
    notify(s, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    notify(s, WM_EXITMENULOOP, s.popupMode ? TRUE : FALSE, 0);
    session = nullptr;
}

void postChoice(const Session& s)
{
    if (s.chosen && IsWindow(s.owner))
        PostMessage(s.owner, s.system ? WM_SYSCOMMAND : WM_COMMAND, s.chosenId, 0);
}

struct Choice
{
    bool chosen = false;
    UINT id = 0;
};

// Tracks a popup at a point; the choice comes back, and is posted to the owner as well when `post` is set.
Choice trackAt(HMENU menu, UINT flags, QPoint point, HWND owner, bool post)
{
    Session s;
    s.owner = owner;
    s.flags = flags;
    s.popupMode = true;
    s.system = isSystemMenu(menu);
    s.notify = !(flags & TPM_NONOTIFY);
    if (begin(s, menu))
    {
        Placement placement;
        placement.point = point;
        placement.align = flags;
        if (openLevel(s, menu, 0, placement))
            run(s);
    }
    finish(s);
    if (post)
        postChoice(s);
    return {s.chosen, s.chosenId};
}

LRESULT popupProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            if (const Level* level = levelOf(window))
                if (const Menu* menu = find(level->menu))
                {
                    // A copy: the owner's drawing may change the menu and with it the level.
                    const PopupLayout layout = level->layout;
                    paintPopup(dc, *menu, layout, level->highlight, level->scroll, session->owner);
                }
            EndPaint(window, &paint);
            return 0;
        }
        case WM_TIMER:
        {
            // While the pointer rests on a scroll strip the popup keeps scrolling.
            Level* level = levelOf(window);
            if (wParam != scrollTimer || level == nullptr)
                return 0;
            POINT cursor{};
            GetCursorPos(&cursor);
            const int hit =
                level->layout.hitTest(QPoint(cursor.x, cursor.y) - screenRect(window).topLeft(), level->scroll);
            if (hit == hitScrollUp || hit == hitScrollDown)
                scrollBy(*session, size_t(level - session->levels.data()), hit == hitScrollUp ? -1 : 1);
            else
                KillTimer(window, scrollTimer);
            return 0;
        }
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

BOOL trackPopup(HMENU menu, UINT flags, POINT point, HWND owner)
{
    if (session != nullptr || lookup(menu) == nullptr)
        return 0;
    if (!IsWindow(owner))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const Choice choice = trackAt(menu, flags, QPoint(point.x, point.y), owner, !(flags & TPM_RETURNCMD));
    if (flags & TPM_RETURNCMD)
        return BOOL(choice.id);
    return choice.chosen ? TRUE : FALSE;
}

void trackKeyboard(HWND window, char32_t character)
{
    if (session != nullptr || !IsWindow(window))
        return;
    if (character == U' ')
    {
        // Alt+Space: the system menu, where the menu bar strip begins.
        const HMENU system = GetSystemMenu(window, FALSE);
        if (system == nullptr)
            return;
        const BarGeometry geometry = barGeometry(window);
        QPoint at = geometry.strip.topLeft();
        if (geometry.menu == nullptr)
        {
            POINT origin{0, 0};
            ClientToScreen(window, &origin);
            at = QPoint(origin.x, origin.y);
        }
        trackAt(system, TPM_LEFTALIGN | TPM_TOPALIGN, at, window, true);
        return;
    }
    const HMENU bar = GetMenu(window);
    const Menu* menu = find(bar);
    if (menu == nullptr || menu->items.empty())
        return;
    Session s;
    s.owner = window;
    s.bar = bar;
    if (begin(s, bar))
    {
        if (character == 0)
            selectBar(s, std::max(0, nextSelectable(*find(bar), -1, 1)), false, false, false);
        else
        {
            typed(s, character);
            // A letter that opened nothing ends the tracking it started.
            if (s.barItem < 0 && s.levels.empty())
                s.done = true;
        }
        run(s);
    }
    finish(s);
    postChoice(s);
}

void trackMouse(HWND window, POINT screen)
{
    if (session != nullptr || !IsWindow(window))
        return;
    const BarGeometry geometry = barGeometry(window);
    if (geometry.menu == nullptr || !geometry.strip.contains(QPoint(screen.x, screen.y)))
        return;
    const int position = geometry.layout.hitTest(QPoint(screen.x, screen.y) - geometry.strip.topLeft());
    if (position < 0)
        return;
    Session s;
    s.owner = window;
    s.bar = geometry.menu->handle;
    s.mouseMode = true;
    if (begin(s, s.bar) && selectBar(s, position, true, true, false))
        run(s);
    finish(s);
    postChoice(s);
}

bool active()
{
    return session != nullptr;
}

int barHighlight(HWND window)
{
    return session != nullptr && session->bar != nullptr && session->owner == window ? session->barItem : -1;
}

bool popupItemRect(HWND owner, HMENU menu, UINT position, RECT* rect)
{
    if (session == nullptr || session->owner != owner || rect == nullptr)
        return false;
    for (const Level& level : session->levels)
        if (level.menu == menu && position < level.layout.items.size())
        {
            const QRect r = entryScreenRect(level, int(position));
            *rect = RECT{r.left(), r.top(), right(r), bottom(r)};
            return true;
        }
    return false;
}

void menuChanged(HMENU menu, int position)
{
    if (session == nullptr)
        return;
    for (Level& level : session->levels)
        if (level.menu == menu)
        {
            level.dirty = true;
            if (position >= 0)
                invalidateEntry(level, position);
            else
                InvalidateRect(level.window, nullptr, FALSE);
        }
}

void menuDestroyed(HMENU menu)
{
    if (session == nullptr)
        return;
    if (session->bar == menu ||
        std::any_of(session->levels.begin(), session->levels.end(), [&](const Level& l) { return l.menu == menu; }))
        session->done = true;
}

} // namespace platform::menus::tracker

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    platform::menus::ensureInstalled();
    return platform::menus::tracker::trackPopup(menu, flags, POINT{x, y}, owner);
}
