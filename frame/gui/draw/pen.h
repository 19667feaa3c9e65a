#pragma once
// UPen: the line attribute a caller hands to a draw device: mode, style, width, colour, opacity and a flag, kept as
// plain values and turned into a platform pen by the device.

#include "frame/gui/draw/color.h"

class UPen : public CmObject
{
    FCLASS_DECLARE(UPen)
public:
    // Modes: copy, OR the colour into the surface, NOT(surface XOR colour); other values draw as copy.
    static constexpr int16_t kCopy = 0;
    static constexpr int16_t kMerge = 1;
    static constexpr int16_t kNotXor = 2;
    // Style 0 is solid; any other draws every second pixel.
    static constexpr int16_t kSolid = 0;

    // Black, copy, solid, width 1, opaque, flag clear.
    UPen() = default;
    explicit UPen(int32_t colorIndex) : color(UColor::named(colorIndex)) {}
    explicit UPen(const UColor& color) : color(color) {}
    UPen(const UPen& other) = default;
    UPen& operator=(const UPen& other) = default;

    // The colour's form, int16 mode, int16 style, int32 width, the 32 bits of the alpha and the flag as a 16-bit
    // boolean.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;

    int16_t mode = kCopy;
    int16_t style = kSolid;
    // 0 and 1 both draw one pixel wide.
    int32_t width = 1;
    UColor color;
    // Carried and stored; the platform device draws pens opaque.
    float alpha = 1.0f;
    bool flag = false;
};
