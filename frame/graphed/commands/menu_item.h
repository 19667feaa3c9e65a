#pragma once
// UMenuItem: one item of a menu as its drawing reads it: the title ("~-~" marks a separator), an icon, whether a
// submenu hangs from it, and its key binding with the text that names the binding. UKeyCode is such a binding.

#include "frame/base/string.h"

#include <cstdint>

class UBitmap;

struct UKeyCode
{
    // Modifier bits.
    static constexpr int32_t kShift = 1;
    static constexpr int32_t kAlt = 2;
    static constexpr int32_t kControl = 4;
    // Key numbers of the modifier keys themselves.
    static constexpr int32_t kShiftKey = 54;
    static constexpr int32_t kControlKey = 55;
    static constexpr int32_t kAltKey = 56;

    int32_t character = 0;
    // The program's own key number (15 Page Up, 16 Page Down, ...); 0 for a plain character.
    int32_t code = 0;
    int32_t modifiers = 0;

    bool isEmpty() const { return character == 0 && code == 0; }
    bool isModifierKey() const { return code >= kShiftKey && code <= kAltKey; }
};

class UMenuItem : public CmObject
{
    FCLASS_DECLARE(UMenuItem)
public:
    static constexpr const char* kSeparatorTitle = "~-~";

    UMenuItem() = default;
    explicit UMenuItem(const char* title) : title_(title) {}
    UMenuItem(const UMenuItem& other) = default;

    const char* getTitle() const { return title_.text(); }
    void setTitle(const char* title) { title_ = title; }
    bool isSeparator() const { return title_.compare(kSeparatorTitle, 1) == 0; }
    // Borrowed; null when the item has none.
    UBitmap* getIcon() const { return icon_; }
    void setIcon(UBitmap* icon) { icon_ = icon; }
    bool hasSubmenu() const { return hasSubmenu_; }
    void setHasSubmenu(bool hasSubmenu) { hasSubmenu_ = hasSubmenu; }
    const UKeyCode& getKeyCode() const { return keyCode_; }
    // The text that names the binding ("" for an empty binding).
    const char* getKeyText() const { return keyCode_.isEmpty() ? "" : keyText_.text(); }
    void setKeyBinding(const UKeyCode& keyCode, const char* text);
    // What choosing the item runs: a command id (negative for the entries of a window list) and the target that
    // hears it, borrowed.
    int32_t getCommandId() const { return commandId_; }
    void setCommandId(int32_t id) { commandId_ = id; }
    CmObject* getTarget() const { return target_; }
    void setTarget(CmObject* target) { target_ = target; }

private:
    CmStringValue title_;
    UBitmap* icon_ = nullptr;
    bool hasSubmenu_ = false;
    UKeyCode keyCode_;
    CmStringValue keyText_;
    int32_t commandId_ = 0;
    CmObject* target_ = nullptr;
};
