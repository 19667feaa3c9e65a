#include "frame/graphed/commands/action.h"

FCLASS_DEFINE(GAction, FShared, 0)
