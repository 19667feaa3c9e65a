#pragma once
// UColorValue: a colour packed into the value as 0xRRGGBB, shown as "#RRGGBB" and typed either so or as a decimal
// number.

#include "frame/gui/controls/int_value.h"

class UColor;

class UColorValue : public UIntValue
{
    FCLASS_DECLARE(UColorValue)
public:
    // 0 to 2147483647, starting at black.
    UColorValue();

    // The high byte of each 16-bit component.
    void setColor(const UColor& color);
    bool getColor(UColor& color) const;
    void toString(CmStringValue& out) const override;
    // Texts that are empty, hold no number, read as -1 or do not fit 32 bits change nothing.
    void fromString(const char* text) override;
};
