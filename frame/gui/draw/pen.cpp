#include "frame/gui/draw/pen.h"

FCLASS_DEFINE(UPen, CmObject, 0)
