// The controller's keyboard side (key translation, waiting for a key's release, modifier names) and the frame
// window's messages beyond its creation and destruction, with the procedure in front of the MDI client's own.

#include "frame/collect/message.h"
#include "frame/graphed/commands/menu_bar.h"
#include "frame/graphed/commands/menu_item.h"
#include "frame/gui/draw/bitmap.h"
#include "frame/gui/draw/offscreen.h"
#include "frame/gui/draw/scheme.h"
#include "frame/gui/draw/screen.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/desktop.h"
#include "frame/gui/view/timer.h"
#include "platform/shell/atoms.h"
#include "platform/window/api.h"
#include "platform/window/menus/menu.h"
#include "platform/window/owner_draw.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace
{

struct KeyRow
{
    int16_t code;
    uint8_t virtualKey;
};

// Keys without the extended-key flag. The first row of a key counts.
constexpr KeyRow kPlainKeys[] = {
    {1, VK_BACK},     {2, VK_TAB},      {4, VK_RETURN},    {5, VK_PAUSE},     {6, VK_ESCAPE}, {7, VK_SPACE},
    {23, VK_HELP},    {24, VK_NUMPAD0}, {24, VK_INSERT},   {25, VK_NUMPAD1},  {25, VK_END},   {26, VK_NUMPAD2},
    {26, VK_DOWN},    {27, VK_NUMPAD3}, {27, VK_NEXT},     {28, VK_NUMPAD4},  {28, VK_LEFT},  {29, VK_NUMPAD5},
    {29, VK_CLEAR},   {30, VK_NUMPAD6}, {30, VK_RIGHT},    {31, VK_NUMPAD7},  {31, VK_HOME},  {32, VK_NUMPAD8},
    {32, VK_UP},      {33, VK_NUMPAD9}, {33, VK_PRIOR},    {34, VK_MULTIPLY}, {35, VK_ADD},   {37, VK_SUBTRACT},
    {38, VK_DECIMAL}, {38, VK_DELETE},  {40, VK_F1},       {41, VK_F2},       {42, VK_F3},    {43, VK_F4},
    {44, VK_F5},      {45, VK_F6},      {46, VK_F7},       {47, VK_F8},       {48, VK_F9},    {49, VK_F10},
    {50, VK_F11},     {51, VK_F12},     {52, VK_NUMLOCK},  {53, VK_SCROLL},   {54, VK_SHIFT}, {54, VK_LSHIFT},
    {54, VK_RSHIFT},  {55, VK_CONTROL}, {55, VK_LCONTROL}, {55, VK_RCONTROL}, {56, VK_MENU},  {56, VK_LMENU},
    {56, VK_RMENU},
};

// Keys with the extended-key flag.
constexpr KeyRow kExtendedKeys[] = {
    {9, VK_END},    {10, VK_HOME},    {11, VK_LEFT},   {12, VK_UP},     {13, VK_RIGHT},  {14, VK_DOWN},
    {15, VK_PRIOR}, {16, VK_NEXT},    {19, VK_RETURN}, {21, VK_INSERT}, {22, VK_DELETE}, {39, VK_DIVIDE},
    {54, VK_SHIFT}, {55, VK_CONTROL}, {56, VK_MENU},   {58, VK_APPS},
};

// The platform's application commands as key codes.
constexpr struct
{
    int command;
    int16_t code;
} kAppCommands[] = {
    {APPCOMMAND_MEDIA_PLAY_PAUSE, 59}, {APPCOMMAND_MEDIA_STOP, 60}, {APPCOMMAND_MEDIA_PREVIOUSTRACK, 61},
    {APPCOMMAND_MEDIA_NEXTTRACK, 62},  {APPCOMMAND_VOLUME_UP, 63},  {APPCOMMAND_VOLUME_DOWN, 64},
};

// Keys whose character is never asked for: the modifiers, the system keys and the locks.
constexpr uint8_t kNoCharacterKeys[] = {VK_SHIFT,    VK_CONTROL,  VK_MENU,   VK_LWIN,   VK_RWIN,
                                        VK_APPS,     VK_NUMLOCK,  VK_SCROLL, VK_LSHIFT, VK_RSHIFT,
                                        VK_LCONTROL, VK_RCONTROL, VK_LMENU,  VK_RMENU};

bool characterSwitch = true;

bool isKeypadDigitCode(int code)
{
    return (code >= 24 && code <= 33) || code == 38;
}

bool isDown(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

// The character a menu item's title marks with "&" (a doubled "&" is a plain one); 0 when none.
int mnemonicOf(const char* title)
{
    for (const char* p = title; p && *p; ++p)
        if (*p == '&')
        {
            if (p[1] == '&')
                ++p;
            else
                return static_cast<unsigned char>(p[1]);
        }
    return 0;
}

// Item data of owner-drawn menu items is the item's object: a menu item or a bitmap.
CmObject* itemObject(ULONG_PTR data)
{
    return reinterpret_cast<CmObject*>(data);
}

UScheme* menuScheme()
{
    return UScheme::systemScheme ? UScheme::systemScheme : UScheme::defaultScheme;
}

UColor systemColor(int index)
{
    UColor colour;
    colour.setEncoded(GetSysColor(index));
    return colour;
}

} // namespace

void UController::setCharacterSwitch(bool on)
{
    characterSwitch = on;
}

bool UController::getCharacterSwitch()
{
    return characterSwitch;
}

bool UController::translateKey(LPARAM lParam, int virtualKey, short* character, short* code)
{
    if (virtualKey == VK_CAPITAL)
        return false;
    short resultCharacter = 0;
    short resultCode = 0;
    if (lParam & KF_EXTENDED_BIT)
    {
        for (const KeyRow& row : kExtendedKeys)
            if (row.virtualKey == virtualKey)
            {
                resultCode = row.code;
                break;
            }
    }
    else
    {
        for (const KeyRow& row : kPlainKeys)
            if (row.virtualKey == virtualKey)
            {
                resultCode = row.code;
                break;
            }
    }
    if (characterSwitch &&
        std::find(std::begin(kNoCharacterKeys), std::end(kNoCharacterKeys), virtualKey) == std::end(kNoCharacterKeys))
    {
        // An all-released keyboard: Shift and Control leave the character as it is (Shift+1 gives "1").
        const BYTE released[256] = {};
        char32_t converted[4] = {};
        const UINT scanCode = UINT((uintptr_t(lParam) >> 16) & 0xFF);
        if (ToUnicode(UINT(virtualKey), scanCode, released, converted, 4, 0) == 1 && converted[0] <= 0xFFFF)
            resultCharacter = short(uint16_t(converted[0]));
    }
    if (isKeypadDigitCode(resultCode))
        resultCharacter = 0;
    if (character)
        *character = resultCharacter;
    if (code)
        *code = resultCode;
    return resultCharacter != 0 || resultCode != 0;
}

bool UController::translateAppCommand(int command, int /*ignored*/, WPARAM keyState, UKeyCode* key)
{
    if (!key)
        return false;
    for (const auto& entry : kAppCommands)
        if (entry.command == command)
        {
            key->code = entry.code;
            if (keyState != 0)
            {
                if (keyState & MK_CONTROL)
                    key->modifiers |= UKeyCode::kControl;
                if (keyState & MK_SHIFT)
                    key->modifiers |= UKeyCode::kShift;
            }
            return true;
        }
    return false;
}

bool UController::waitKeyRelease(const UKeyCode& key)
{
    int virtualKey = 0;
    if (key.code != 0)
    {
        for (const KeyRow& row : kPlainKeys)
            if (row.code == key.code && isDown(row.virtualKey))
            {
                virtualKey = row.virtualKey;
                break;
            }
        if (virtualKey == 0)
            for (const KeyRow& row : kExtendedKeys)
                if (row.code == key.code && isDown(row.virtualKey))
                {
                    virtualKey = row.virtualKey;
                    break;
                }
    }
    else if (key.character != 0 && key.character < 0x80)
    {
        const SHORT scan = VkKeyScan(char(key.character));
        if (scan != -1)
            virtualKey = scan & 0xFF;
    }
    if (virtualKey == 0)
        return false;

    while (isDown(virtualKey))
    {
        if (!flushUpdates())
            break;
        MSG waiting;
        bool found = PeekMessage(&waiting, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE);
        if (!found)
            found = PeekMessage(&waiting, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE);
        if (!found)
            continue;
        short character = 0;
        short code = 0;
        translateKey(waiting.lParam, int(waiting.wParam), &character, &code);
        const bool same =
            key.code != 0 ? code == key.code : std::tolower(uint16_t(character)) == std::tolower(key.character);
        if (!same)
            break;
        // An auto-repeat of the held key.
        PeekMessage(&waiting, nullptr, waiting.message, waiting.message, PM_REMOVE);
    }
    return true;
}

void UController::setModifier(int32_t bits, bool on)
{
    modifiers_ = on ? (modifiers_ | bits) : (modifiers_ & ~bits);
}

bool UController::isEscapeDown()
{
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8001) != 0;
}

const char* UController::modifierText(int32_t modifiers)
{
    static std::string text;
    text.clear();
    const struct
    {
        int32_t bit;
        const char* name;
    } names[] = {{kShift, "Shift"}, {kControl, "Ctrl"}, {kAlt, "Alt"}, {kMeta, "Meta"}};
    for (const auto& name : names)
        if (modifiers & name.bit)
        {
            if (!text.empty())
                text += '+';
            text += name.name;
        }
    return text.c_str();
}

int32_t UController::parseModifiers(const char* text)
{
    if (!text)
        return 0;
    const auto has = [text](const char* word) { return std::strstr(text, word) != nullptr; };
    int32_t modifiers = 0;
    if (has("Shift"))
        modifiers |= kShift;
    if (has("Alt") || has("Option"))
        modifiers |= kAlt;
    if (has("Ctrl") || has("Command"))
        modifiers |= kControl;
    // "Control" names Meta here, a plain substring test like the others.
    if (has("Meta") || has("Control"))
        modifiers |= kMeta;
    return modifiers;
}

bool UController::setClientBackground(const UColor& colour)
{
    if (windowMode_ != 0)
        return false;
    clientBackground_ = colour;
    clientBackgroundSet_ = true;
    if (clientWindow_)
        InvalidateRect(clientWindow_, nullptr, TRUE);
    return true;
}

bool UController::handleFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message)
    {
        case WM_SIZE:
        case WM_ACTIVATEAPP:
        case WM_MOUSEACTIVATE:
        case WM_NCACTIVATE:
            return handleActivation(window, message, wParam, result);
        case WM_CLOSE:
        case WM_QUIT:
            quit();
            result = 1;
            return true;
        case WM_QUERYENDSESSION:
        {
            // Unsaved work is asked about first, as when the user quits.
            closingAll_ = true;
            if (services().applicationMayQuit() && desktop_ && desktop_->closeAll())
            {
                quit();
                result = 1;
            }
            else
            {
                closingAll_ = false;
                result = 0;
            }
            return true;
        }
        case WM_SYSCOLORCHANGE:
            onSystemColorChange();
            return false;
        case WM_SETTINGCHANGE:
        case WM_FONTCHANGE:
        case WM_NCDESTROY:
            result = 0;
            return true;
        case WM_MEASUREITEM:
        {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (!measure || measure->CtlType != ODT_MENU || !measure->itemData)
                return false;
            onMeasureItem(measure);
            result = 1;
            return true;
        }
        case WM_DRAWITEM:
        {
            const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (draw && draw->CtlType == ODT_MENU && draw->itemData)
                onDrawItem(draw);
            return false;
        }
        case WM_DISPLAYCHANGE:
            UOffscreen::recreateSharedBitmap();
            return false;
        case WM_COMMAND:
            if (menuBar_)
                services().executeMenuCommand(menuBar_, int32_t(LOWORD(wParam)));
            return false;
        case WM_TIMER:
            if (wParam == kFrameTimer)
                onIdle();
            else
                onTimer(findTimer(wParam));
            return false;
        case WM_MENUSELECT:
        {
            const auto menu = reinterpret_cast<HMENU>(lParam);
            if (!isFrameDisabled() && !trackedPopup_ && menuBar_ && menu && menu == menuBar_->getNativeMenu())
                services().updatePullDown(menuBar_, int32_t(LOWORD(wParam)));
            return false;
        }
        case WM_MENUCHAR:
        {
            const LRESULT answer = onMenuChar(wParam, lParam);
            if (answer == 0)
                return false;
            result = answer;
            return true;
        }
        case WM_ENTERMENULOOP:
            inMenuLoop_ = true;
            return false;
        case WM_EXITMENULOOP:
            inMenuLoop_ = false;
            return false;
        case kInstanceMessage:
            onCommandLineHandOver(ATOM(wParam));
            result = 0;
            return true;
        default:
            return false;
    }
}

LRESULT UController::onMenuChar(WPARAM wParam, LPARAM lParam)
{
    const auto menu = reinterpret_cast<HMENU>(lParam);
    if (!menu || (HIWORD(wParam) & MF_SYSMENU))
        return 0;
    const int typed = std::toupper(LOWORD(wParam) & 0xFF);
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position)
    {
        MENUITEMINFO info;
        info.fMask = MIIM_DATA;
        if (!GetMenuItemInfo(menu, UINT(position), TRUE, &info) || !info.dwItemData)
            continue;
        auto* item = dynamic_cast<UMenuItem*>(itemObject(info.dwItemData));
        const int mnemonic = item ? mnemonicOf(item->getTitle()) : 0;
        if (mnemonic != 0 && std::toupper(mnemonic) == typed)
            return LRESULT(MAKELONG(WORD(position), MNC_EXECUTE));
    }
    return 0;
}

void UController::onMeasureItem(MEASUREITEMSTRUCT* measure)
{
    CmObject* object = itemObject(measure->itemData);
    if (auto* bitmap = dynamic_cast<UBitmap*>(object))
    {
        measure->itemWidth = UINT(std::max(0, bitmap->getWidth()));
        measure->itemHeight = UINT(std::max(0, bitmap->getHeight()));
        return;
    }
    auto* item = dynamic_cast<UMenuItem*>(object);
    UScheme* scheme = menuScheme();
    if (!item || !scheme)
        return;
    UPoint size;
    scheme->measureMenuItem(*item, size);
    measure->itemWidth = UINT(std::max(0, size.x));
    measure->itemHeight = UINT(std::max(0, size.y));
}

int32_t UController::menuItemFlags(UINT itemState)
{
    int32_t flags = 0;
    if (itemState & ODS_CHECKED)
        flags |= UScheme::kMenuChecked;
    if (itemState & ODS_DEFAULT)
        flags |= UScheme::kMenuDefault;
    if (itemState & ODS_DISABLED)
        flags |= UScheme::kMenuDisabled;
    if (itemState & ODS_GRAYED)
        flags |= UScheme::kMenuGreyed;
    if (itemState & ODS_SELECTED)
        flags |= UScheme::kMenuSelected;
    return flags;
}

UColor UController::menuBitmapBackground(bool selected)
{
    const UColor face = systemColor(COLOR_BTNFACE);
    return selected ? UColor(face, systemColor(COLOR_HIGHLIGHT), 0.25f) : face;
}

void UController::onDrawItem(const DRAWITEMSTRUCT* draw)
{
    const int32_t flags = menuItemFlags(draw->itemState);
    UScreen screen(nullptr, draw->hDC);
    URect rect;
    rect.fromRECT(draw->rcItem);
    CmObject* object = itemObject(draw->itemData);
    if (auto* bitmap = dynamic_cast<UBitmap*>(object))
    {
        URect back = rect;
        back.inset(-1);
        back.offset(-1, 0);
        screen.setBrush(UBrush(menuBitmapBackground(flags & UScheme::kMenuSelected)));
        screen.fillRect(back);
        const URect source(0, 0, bitmap->getWidth(), bitmap->getHeight());
        const URect destination(rect.left, rect.top, rect.left + source.right, rect.top + source.bottom);
        if (flags & (UScheme::kMenuDisabled | UScheme::kMenuGreyed))
            bitmap->drawDisabled(&screen, source, destination, false);
        else
            bitmap->draw(&screen, source, destination, UBitmap::kCopy);
        return;
    }
    auto* item = dynamic_cast<UMenuItem*>(object);
    if (UScheme* scheme = menuScheme(); item && scheme)
        scheme->drawMenuItem(*item, &screen, rect, flags);
}

void UController::onCommandLineHandOver(ATOM atom)
{
    if (atom == 0)
        return;
    // The whole hand-over, as long as the atom table keeps names; the name stays as sent.
    std::string name(platform::kMaxAtomName + 1, '\0');
    const unsigned length = GlobalGetAtomNameA(atom, name.data(), int(name.size()));
    GlobalDeleteAtom(atom);
    if (length == 0)
        return;
    name.resize(length);
    FMessage message(kApplicationCommandLine);
    message.setObject("CommandLine", new CmString(name.c_str()), true);
    services().applicationMessage(message);
}

void UController::onSystemColorChange()
{
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    if (frameWindow_)
        SetClassLongPtr(frameWindow_, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush));
    if (frameBrush_)
        DeleteObject(frameBrush_);
    frameBrush_ = brush;
    if (UScheme::defaultScheme && !UScheme::defaultScheme->isLoaded())
        UScheme::defaultScheme->setSystemColors();
    if (UScheme::dialogScheme && UScheme::dialogScheme != UScheme::defaultScheme && !UScheme::dialogScheme->isLoaded())
        UScheme::dialogScheme->setSystemColors();
}

LRESULT UController::eraseClientBackground(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The client's own procedure erases with the class brush: ours stands in for the call.
    HBRUSH brush = CreateSolidBrush(clientBackground_.getEncoded());
    const auto previous = HBRUSH(SetClassLongPtr(window, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush)));
    const LRESULT result = CallWindowProc(clientWindowProc_, window, message, wParam, lParam);
    SetClassLongPtr(window, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(previous));
    DeleteObject(brush);
    return result;
}
