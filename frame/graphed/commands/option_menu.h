#pragma once
// UOptionMenu: a text display over a value whose click offers a menu of the value's choices.

#include "frame/gui/controls/control.h"

class UOptionMenu : public UTextDisplay
{
    FCLASS_DECLARE(UOptionMenu)
public:
    UOptionMenu() = default;
    UOptionMenu(const URect& size, int32_t flags, UValue* value, const char* title, int32_t id)
        : UTextDisplay(size, value, title), flags_(flags), id_(id)
    {
    }

    int32_t getFlags() const { return flags_; }
    int32_t getId() const { return id_; }

private:
    int32_t flags_ = 0;
    int32_t id_ = 0;
};
