#pragma once
// IWindowRegion: the outline a skin gives a window. Applied to a window it becomes the native window's shape
// (outside it the window is neither drawn nor reached by the mouse); a region that depends on the window's size
// follows it when told the window resized.

#include "platform/com/unknown.h"

class UWindow;

constexpr IID IID_IWindowRegion{0x526C5A2B, 0x7B75, 0x4B24, {0x90, 0x95, 0xC6, 0x54, 0x7C, 0xA8, 0x97, 0x57}};

struct IWindowRegion : IUnknown
{
    // Sets the window's native shape to a copy of the area; nothing for a window without a native one.
    virtual void applyTo(UWindow* window) = 0;
    virtual void windowResized(UWindow* window) = 0;

protected:
    ~IWindowRegion() = default;
};
