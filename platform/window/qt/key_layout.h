#pragma once
// The X keyboard seen the way the window system expects keys: key symbols become virtual keys with the extended
// bit, X key codes less 8 become scan codes, and characters for a key state come from the first layout.

#include "platform/window/types.h"

#include <array>
#include <cstdint>
#include <vector>

struct xkb_context;
struct xkb_keymap;
struct xcb_connection_t;

namespace platform
{

struct VirtualKey
{
    int key = 0;
    bool extended = false;
};

// The virtual key of a key symbol that names its key by itself (function, editing, keypad, modifier and media
// keys); none for symbols of character keys.
VirtualKey virtualKeyOfFunctionSymbol(uint32_t keysym);
// The virtual key of a character key from the character of its first level: letters, digits and punctuation.
int virtualKeyOfCharacter(uint32_t keysym);

class KeyLayout
{
public:
    KeyLayout();
    ~KeyLayout();
    KeyLayout(const KeyLayout&) = delete;
    KeyLayout& operator=(const KeyLayout&) = delete;

    // The keymap of the display's core keyboard; false when the server has no keyboard extension.
    bool load(xcb_connection_t* connection);
    // A keymap by its rule names (for tests without a display).
    bool loadNames(const char* layout, const char* variant = nullptr);

    // The key of an X key event: the symbol decides for keypad and function keys (so Num Lock counts), the first
    // layout's first level for character keys.
    VirtualKey virtualKey(uint32_t keycode, uint32_t keysym) const;
    // The characters of a key for a 256-entry key state, always in the first layout (so key commands keep working
    // under another active layout). Answers the count written, 0 for none.
    int toUnicode(UINT virtualKey, UINT scanCode, const BYTE* state256, char32_t* out, int size) const;
    // The key and shift state that type a character in the first layout: low byte key, high byte 1 Shift,
    // 2 Control, 4 Alt; -1 when no key gives it.
    SHORT vkKeyScan(char32_t character) const;
    // The X key codes of a virtual key, in any level of the first layout; the sided modifier keys and the generic
    // ones both have theirs.
    const std::vector<uint8_t>& keycodesOf(int virtualKey) const;

private:
    bool take(xkb_keymap* keymap); // replaces the keymap when there is one
    void index();
    uint32_t keycodeOf(UINT virtualKey, UINT scanCode) const;

    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    std::array<std::vector<uint8_t>, 256> keycodes_;
};

} // namespace platform
