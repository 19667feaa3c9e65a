#include "frame/graphed/commands/menu_item.h"

FCLASS_DEFINE(UMenuItem, CmObject, 0)

void UMenuItem::setKeyBinding(const UKeyCode& keyCode, const char* text)
{
    keyCode_ = keyCode;
    keyText_ = keyCode.isEmpty() ? "" : text;
}
