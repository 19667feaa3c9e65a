#include "frame/gui/view/view_services.h"

#include "frame/gui/view/controller.h"

namespace
{

class DefaultServices : public UViewServices
{
};

DefaultServices defaultServices;
UViewServices* installed = nullptr;

} // namespace

UViewServices& UViewServices::get()
{
    return installed ? *installed : defaultServices;
}

UViewServices* UViewServices::install(UViewServices* services)
{
    UViewServices* previous = installed;
    installed = services;
    return previous;
}

void UViewServices::getMousePosition(UPoint& screen)
{
    UController::getMousePosition(screen);
}

int32_t UViewServices::getMouseButtons()
{
    return UController::getMouseButtons();
}
