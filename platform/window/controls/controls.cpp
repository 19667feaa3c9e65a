#include "platform/window/controls/controls.h"

namespace platform
{

void registerControlClasses()
{
    registerEditClass();
    registerButtonClass();
    registerScrollBarClass();
    registerToolTipClass();
}

} // namespace platform
