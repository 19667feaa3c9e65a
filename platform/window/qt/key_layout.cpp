// Key symbols to virtual keys, and characters of the first layout through xkbcommon.

#include "platform/window/qt/key_layout.h"

#include "platform/window/keys.h"

#include <algorithm>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace platform
{

namespace
{

constexpr int oem102Key = 0xE2; // the extra key between left Shift and Z on international keyboards

struct FunctionSymbol
{
    uint32_t keysym;
    BYTE key;
    bool extended;
};

constexpr FunctionSymbol functionSymbols[] = {
    {XKB_KEY_BackSpace, VK_BACK, false},
    {XKB_KEY_Tab, VK_TAB, false},
    {XKB_KEY_ISO_Left_Tab, VK_TAB, false},
    {XKB_KEY_Clear, VK_CLEAR, false},
    {XKB_KEY_Return, VK_RETURN, false},
    {XKB_KEY_Pause, VK_PAUSE, false},
    {XKB_KEY_Break, VK_PAUSE, false},
    {XKB_KEY_Scroll_Lock, VK_SCROLL, false},
    {XKB_KEY_Escape, VK_ESCAPE, false},
    {XKB_KEY_Delete, VK_DELETE, true},
    {XKB_KEY_Home, VK_HOME, true},
    {XKB_KEY_Left, VK_LEFT, true},
    {XKB_KEY_Up, VK_UP, true},
    {XKB_KEY_Right, VK_RIGHT, true},
    {XKB_KEY_Down, VK_DOWN, true},
    {XKB_KEY_Prior, VK_PRIOR, true},
    {XKB_KEY_Next, VK_NEXT, true},
    {XKB_KEY_End, VK_END, true},
    {XKB_KEY_Select, VK_SELECT, false},
    {XKB_KEY_Print, VK_SNAPSHOT, true},
    {XKB_KEY_Sys_Req, VK_SNAPSHOT, true},
    {XKB_KEY_Insert, VK_INSERT, true},
    {XKB_KEY_Menu, VK_APPS, true},
    {XKB_KEY_Help, VK_HELP, false},
    {XKB_KEY_Num_Lock, VK_NUMLOCK, false},
    {XKB_KEY_KP_Space, VK_SPACE, false},
    {XKB_KEY_KP_Tab, VK_TAB, false},
    {XKB_KEY_KP_Enter, VK_RETURN, true},
    {XKB_KEY_KP_Home, VK_HOME, false},
    {XKB_KEY_KP_Left, VK_LEFT, false},
    {XKB_KEY_KP_Up, VK_UP, false},
    {XKB_KEY_KP_Right, VK_RIGHT, false},
    {XKB_KEY_KP_Down, VK_DOWN, false},
    {XKB_KEY_KP_Prior, VK_PRIOR, false},
    {XKB_KEY_KP_Next, VK_NEXT, false},
    {XKB_KEY_KP_End, VK_END, false},
    {XKB_KEY_KP_Begin, VK_CLEAR, false},
    {XKB_KEY_KP_Insert, VK_INSERT, false},
    {XKB_KEY_KP_Delete, VK_DELETE, false},
    {XKB_KEY_KP_Multiply, VK_MULTIPLY, false},
    {XKB_KEY_KP_Add, VK_ADD, false},
    {XKB_KEY_KP_Separator, VK_DECIMAL, false},
    {XKB_KEY_KP_Subtract, VK_SUBTRACT, false},
    {XKB_KEY_KP_Decimal, VK_DECIMAL, false},
    {XKB_KEY_KP_Divide, VK_DIVIDE, true},
    {XKB_KEY_Shift_L, VK_SHIFT, false},
    {XKB_KEY_Shift_R, VK_SHIFT, false},
    {XKB_KEY_Control_L, VK_CONTROL, false},
    {XKB_KEY_Control_R, VK_CONTROL, true},
    {XKB_KEY_Caps_Lock, VK_CAPITAL, false},
    {XKB_KEY_Shift_Lock, VK_CAPITAL, false},
    {XKB_KEY_Alt_L, VK_MENU, false},
    {XKB_KEY_Meta_L, VK_MENU, false},
    {XKB_KEY_Alt_R, VK_MENU, true},
    {XKB_KEY_Meta_R, VK_MENU, true},
    {XKB_KEY_ISO_Level3_Shift, VK_MENU, true},
    {XKB_KEY_Super_L, VK_LWIN, true},
    {XKB_KEY_Super_R, VK_RWIN, true},
    {XKB_KEY_XF86AudioPlay, VK_MEDIA_PLAY_PAUSE, true},
    {XKB_KEY_XF86AudioPause, VK_MEDIA_PLAY_PAUSE, true},
    {XKB_KEY_XF86AudioStop, VK_MEDIA_STOP, true},
    {XKB_KEY_XF86AudioPrev, VK_MEDIA_PREV_TRACK, true},
    {XKB_KEY_XF86AudioNext, VK_MEDIA_NEXT_TRACK, true},
    {XKB_KEY_XF86AudioMute, VK_VOLUME_MUTE, true},
    {XKB_KEY_XF86AudioLowerVolume, VK_VOLUME_DOWN, true},
    {XKB_KEY_XF86AudioRaiseVolume, VK_VOLUME_UP, true},
};

struct Punctuation
{
    char plain;
    char shifted;
    BYTE key;
};

constexpr Punctuation punctuation[] = {
    {';', ':', VK_OEM_1},      {'=', '+', VK_OEM_PLUS}, {',', '<', VK_OEM_COMMA}, {'-', '_', VK_OEM_MINUS},
    {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},    {'`', '~', VK_OEM_3},     {'[', '{', VK_OEM_4},
    {'\\', '|', VK_OEM_5},     {']', '}', VK_OEM_6},    {'\'', '"', VK_OEM_7},
};

// Sided modifier keys: their symbols also name VK_LSHIFT and its kin.
int sidedKey(uint32_t keysym)
{
    switch (keysym)
    {
        case XKB_KEY_Shift_L:
            return VK_LSHIFT;
        case XKB_KEY_Shift_R:
            return VK_RSHIFT;
        case XKB_KEY_Control_L:
            return VK_LCONTROL;
        case XKB_KEY_Control_R:
            return VK_RCONTROL;
        case XKB_KEY_Alt_L:
        case XKB_KEY_Meta_L:
            return VK_LMENU;
        case XKB_KEY_Alt_R:
        case XKB_KEY_Meta_R:
        case XKB_KEY_ISO_Level3_Shift:
            return VK_RMENU;
        default:
            return 0;
    }
}

} // namespace

VirtualKey virtualKeyOfFunctionSymbol(uint32_t keysym)
{
    if (keysym >= XKB_KEY_F1 && keysym <= XKB_KEY_F24)
        return VirtualKey{int(VK_F1 + (keysym - XKB_KEY_F1)), false};
    if (keysym >= XKB_KEY_KP_0 && keysym <= XKB_KEY_KP_9)
        return VirtualKey{int(VK_NUMPAD0 + (keysym - XKB_KEY_KP_0)), false};
    for (const FunctionSymbol& entry : functionSymbols)
        if (entry.keysym == keysym)
            return VirtualKey{entry.key, entry.extended};
    return VirtualKey{};
}

int virtualKeyOfCharacter(uint32_t keysym)
{
    if (keysym >= 'a' && keysym <= 'z')
        return int(keysym - 'a' + 'A');
    if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9'))
        return int(keysym);
    if (keysym == ' ')
        return VK_SPACE;
    if (keysym == XKB_KEY_less || keysym == XKB_KEY_greater)
        return oem102Key;
    for (const Punctuation& entry : punctuation)
        if (keysym == uint32_t(entry.plain) || keysym == uint32_t(entry.shifted))
            return entry.key;
    return 0;
}

KeyLayout::KeyLayout() : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS))
{
}

KeyLayout::~KeyLayout()
{
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

bool KeyLayout::load(xcb_connection_t* connection)
{
    if (!context_ || !connection)
        return false;
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return false;
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device < 0)
        return false;
    return take(xkb_x11_keymap_new_from_device(context_, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

bool KeyLayout::loadNames(const char* layout, const char* variant)
{
    if (!context_)
        return false;
    xkb_rule_names names{};
    names.layout = layout;
    names.variant = variant;
    return take(xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
}

bool KeyLayout::take(xkb_keymap* keymap)
{
    if (!keymap)
        return false;
    xkb_keymap_unref(keymap_);
    keymap_ = keymap;
    index();
    return true;
}

void KeyLayout::index()
{
    for (auto& list : keycodes_)
        list.clear();
    const xkb_keycode_t first = xkb_keymap_min_keycode(keymap_);
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap_), 255);
    for (xkb_keycode_t keycode = first; keycode <= last; ++keycode)
    {
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap_, keycode, 0);
        for (xkb_level_index_t level = 0; level < levels; ++level)
        {
            const xkb_keysym_t* symbols = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap_, keycode, 0, level, &symbols);
            for (int i = 0; i < count; ++i)
            {
                auto add = [&](int key)
                {
                    if (key <= 0 || key > 255)
                        return;
                    auto& list = keycodes_[size_t(key)];
                    if (std::find(list.begin(), list.end(), uint8_t(keycode)) == list.end())
                        list.push_back(uint8_t(keycode));
                };
                const VirtualKey function = virtualKeyOfFunctionSymbol(symbols[i]);
                add(function.key ? function.key : (level == 0 ? virtualKeyOfCharacter(symbols[i]) : 0));
                add(sidedKey(symbols[i]));
            }
        }
    }
}

VirtualKey KeyLayout::virtualKey(uint32_t keycode, uint32_t keysym) const
{
    if (const VirtualKey function = virtualKeyOfFunctionSymbol(keysym); function.key)
        return function;
    if (keymap_)
    {
        const xkb_keysym_t* symbols = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap_, keycode, 0, 0, &symbols) > 0)
        {
            if (const VirtualKey function = virtualKeyOfFunctionSymbol(symbols[0]); function.key)
                return function;
            if (const int key = virtualKeyOfCharacter(symbols[0]))
                return VirtualKey{key, false};
        }
    }
    return VirtualKey{virtualKeyOfCharacter(keysym), false};
}

const std::vector<uint8_t>& KeyLayout::keycodesOf(int virtualKey) const
{
    return keycodes_[size_t(virtualKey & 0xFF)];
}

uint32_t KeyLayout::keycodeOf(UINT virtualKey, UINT scanCode) const
{
    const auto& candidates = keycodesOf(int(virtualKey));
    // The scan code picks among the keys of a virtual key (the keypad twins of the editing keys).
    for (uint8_t keycode : candidates)
        if (scanCode && keycode == (scanCode & 0xFF) + 8)
            return keycode;
    if (scanCode && candidates.empty() && xkb_keycode_is_legal_x11(scanCode + 8))
        return scanCode + 8;
    return candidates.empty() ? 0 : candidates.front();
}

int KeyLayout::toUnicode(UINT virtualKey, UINT scanCode, const BYTE* state, char32_t* out, int size) const
{
    if (!keymap_ || !state || !out || size <= 0)
        return 0;
    const uint32_t keycode = keycodeOf(virtualKey, scanCode);
    if (!keycode)
        return 0;
    const bool shift = state[VK_SHIFT] & 0x80;
    bool control = state[VK_CONTROL] & 0x80;
    const bool alt = state[VK_MENU] & 0x80;
    // Control with Alt types the third level, as AltGr does.
    const bool thirdLevel = control && alt;
    if (thirdLevel)
        control = false;
    xkb_mod_mask_t depressed = 0;
    xkb_mod_mask_t locked = 0;
    auto bit = [&](const char* name) -> xkb_mod_mask_t
    {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap_, name);
        return index == XKB_MOD_INVALID ? 0 : (xkb_mod_mask_t(1) << index);
    };
    if (shift)
        depressed |= bit(XKB_MOD_NAME_SHIFT);
    if (control)
        depressed |= bit(XKB_MOD_NAME_CTRL);
    if (thirdLevel)
        depressed |= bit("Mod5");
    if (state[VK_CAPITAL] & 0x01)
        locked |= bit(XKB_MOD_NAME_CAPS);
    // The keypad's digit keys type digits whatever the Num Lock state says.
    const bool digitKey = (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) || virtualKey == VK_DECIMAL;
    if ((state[VK_NUMLOCK] & 0x01) || digitKey)
        locked |= bit(XKB_MOD_NAME_NUM);
    xkb_state* keyState = xkb_state_new(keymap_);
    if (!keyState)
        return 0;
    xkb_state_update_mask(keyState, depressed, 0, locked, 0, 0, 0);
    const uint32_t character = xkb_state_key_get_utf32(keyState, keycode);
    xkb_state_unref(keyState);
    if (!character)
        return 0;
    out[0] = char32_t(character);
    return 1;
}

SHORT KeyLayout::vkKeyScan(char32_t character) const
{
    if (!keymap_)
        return -1;
    const xkb_keycode_t first = xkb_keymap_min_keycode(keymap_);
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(keymap_), 255);
    // Level 1 plain, level 2 Shift, level 3 Control and Alt (AltGr), level 4 all three.
    static const int shiftStates[] = {0, 1, 6, 7};
    for (int level = 0; level < 4; ++level)
        for (xkb_keycode_t keycode = first; keycode <= last; ++keycode)
        {
            if (xkb_level_index_t(level) >= xkb_keymap_num_levels_for_key(keymap_, keycode, 0))
                continue;
            const xkb_keysym_t* symbols = nullptr;
            if (xkb_keymap_key_get_syms_by_level(keymap_, keycode, 0, xkb_level_index_t(level), &symbols) != 1 ||
                xkb_keysym_to_utf32(symbols[0]) != uint32_t(character))
                continue;
            const xkb_keysym_t* base = nullptr;
            if (xkb_keymap_key_get_syms_by_level(keymap_, keycode, 0, 0, &base) < 1)
                continue;
            const VirtualKey function = virtualKeyOfFunctionSymbol(base[0]);
            const int key = function.key ? function.key : virtualKeyOfCharacter(base[0]);
            if (key)
                return SHORT((shiftStates[level] << 8) | key);
        }
    return -1;
}

} // namespace platform
