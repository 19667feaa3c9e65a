#include "frame/graphed/commands/option_menu.h"

FCLASS_DEFINE(UOptionMenu, UTextDisplay, 0)
