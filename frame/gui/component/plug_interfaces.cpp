#include "frame/gui/component/plug_interfaces.h"

#include <cstdlib>

void CmComponentValue::clear()
{
    if (flags & Owned)
    {
        if ((flags & String) && string)
            std::free(string);
        else if ((flags & Interface) && object)
            object->Release();
    }
    flags = 0;
    integer = 0;
    string = nullptr;
}
