#include "frame/collect/attribute_lists.h"

FCLASS_DEFINE(FIntList, CmObject, 0)
FCLASS_DEFINE(FFloatList, CmObject, 0)
FCLASS_DEFINE(FStringList, CmObject, 0)
FCLASS_DEFINE(FObjectList, CmObject, 0)
FCLASS_DEFINE(FSubList, CmObject, 0)
FCLASS_DEFINE(FBuffer, CmObject, 0)
