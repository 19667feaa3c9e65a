#include "frame/gui/view/base_view.h"

#include "frame/gui/view/window.h"

FCLASS_DEFINE(UBaseView, UView, 0)

UBaseView::UBaseView(const URect& size, uint32_t style, const char* name) : UView(size, name), style_(style)
{
}

void UBaseView::closeWindow()
{
    if (auto* window = dynamic_cast<UWindow*>(getWindow()))
        window->destroyWindow();
}
