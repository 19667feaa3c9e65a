#include "frame/gui/draw/screen.h"

#include "frame/gui/view/view.h"

FCLASS_DEFINE(UTransform2D, CmObject, 0)
FCLASS_DEFINE(UTransform, CmObject, 0)
FCLASS_DEFINE(UScreen, UPhysicalDrawDevice, 0)

namespace
{
int32_t openContextCount = 0;
}

void UTransform2D::translate(const UPoint& point)
{
    offsetX += point.x;
    offsetY += point.y;
}

void UTransform2D::scale(const UPoint& factors)
{
    scaleX *= factors.x;
    scaleY *= factors.y;
}

void UTransform2D::reset()
{
    offsetX = offsetY = 0;
    scaleX = scaleY = 1;
}

void UTransform2D::inverseMapRect(URect& rect) const
{
    if (scaleX != 1 && scaleX != 0)
    {
        rect.left /= scaleX;
        rect.right /= scaleX;
    }
    if (scaleY != 1 && scaleY != 0)
    {
        rect.top /= scaleY;
        rect.bottom /= scaleY;
    }
    rect.offset(-offsetX, -offsetY);
}

float UTransform::transformFloat(float value)
{
    return float(transform(int32_t(value)));
}

UScreen::UScreen(UView* view, HDC context)
{
    if (context)
        context_ = context;
    else if (view)
    {
        UView* window = view->getWindow();
        HWND handle = window ? window->getNativeHandle() : nullptr;
        if (handle && (context_ = GetDC(handle)))
        {
            ownsContext_ = true;
            ++openContextCount;
        }
    }
    becomeOwnDevice(view);
}

UScreen::UScreen(Display, UView* view)
{
    context_ = GetDC(nullptr);
    if (context_)
    {
        ownsContext_ = true;
        ++openContextCount;
    }
    becomeOwnDevice(view);
}

UScreen::UScreen(const UScreen& other) : UPhysicalDrawDevice(other)
{
    // The copy draws on the same context; the original gives it back.
}

void UScreen::becomeOwnDevice(UView* view)
{
    owner_ = view;
    if (view)
        view->setOwnDrawDevice(this);
}

UScreen::~UScreen()
{
    restoreObjects();
    if (ownsContext_)
    {
        if (owner_ && owner_->isKindOf("UDesktop"))
            DeleteDC(context_);
        else
        {
            UView* window = owner_ ? owner_->getWindow() : nullptr;
            if (window)
                ReleaseDC(window->getNativeHandle(), context_);
            else
                DeleteDC(context_);
        }
        --openContextCount;
        ownsContext_ = false;
    }
    if (owner_ && owner_->getOwnDrawDevice() == this)
        owner_->setOwnDrawDevice(nullptr);
}

int32_t UScreen::openContexts()
{
    return openContextCount;
}
