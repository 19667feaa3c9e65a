#pragma once
// UTransform2D: a draw port's mapping of a view's local coordinates to the device's, an integer offset and integer
// scale. UTransform: a registered one-dimensional mapping whose base maps every value to itself. UScreen: the
// physical draw device on the context of a window or of the whole display; while it serves a view it is that view's
// own draw device.

#include "frame/gui/draw/physical_device.h"

class UTransform2D : public CmObject
{
    FCLASS_DECLARE(UTransform2D)
public:
    UTransform2D() = default;
    explicit UTransform2D(const UPoint& offset) : offsetX(offset.x), offsetY(offset.y) {}
    UTransform2D(const UTransform2D& other) = default;
    UTransform2D& operator=(const UTransform2D& other) = default;

    void translate(const UPoint& point);
    // Factors compose by multiplication.
    void scale(const UPoint& factors);
    void reset();
    // From device coordinates back to the port's: each edge divided by the scale, then the offset subtracted.
    void inverseMapRect(URect& rect) const;

    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t scaleX = 1;
    int32_t scaleY = 1;
};

class UTransform : public CmObject
{
    FCLASS_DECLARE(UTransform)
public:
    // The value truncated toward zero, mapped by transform, back to float.
    virtual float transformFloat(float value);
    virtual int32_t transform(int32_t value) { return value; }
};

class UScreen : public UPhysicalDrawDevice
{
    FCLASS_DECLARE(UScreen)
public:
    struct Display
    {
    };

    // Neither view nor context: draws nowhere.
    UScreen() = default;
    // With a context: uses it and leaves it open. Without: takes the context of the view's window and gives it back
    // when destroyed. The screen becomes the view's own draw device.
    UScreen(UView* view, HDC context);
    // A context on the whole display, deleted (not given back) when the owner is the desktop.
    UScreen(Display, UView* view);
    // Copies every member; only the original gives an owned context back.
    UScreen(const UScreen& other);
    ~UScreen() override;

    // Contexts that screens hold open.
    static int32_t openContexts();

private:
    void becomeOwnDevice(UView* view);

    bool ownsContext_ = false;
};
