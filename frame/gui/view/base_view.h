#pragma once
// UBaseView: the content view that editors, panels and setup pages are built from; a window whose only child it is
// routes its messages and its closing through it. Here only what the windows ask of it.

#include "frame/gui/view/view.h"

#include <cstdint>

class UBaseView : public UView
{
    FCLASS_DECLARE(UBaseView)
public:
    UBaseView() = default;
    // The frame rectangle, the style its window is opened with, and the name.
    UBaseView(const URect& size, uint32_t style, const char* name = nullptr);

    // Destroys the window that contains the view.
    virtual void closeWindow();
    uint32_t getStyle() const { return style_; }

private:
    uint32_t style_ = 0;
};
