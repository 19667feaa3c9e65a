#pragma once
// UBrush: the fill attribute a caller hands to a draw device: colour, mode, style, opacity and an optional pattern
// bitmap that the device tiles instead of the colour. The brush holds one reference to its pattern.

#include "frame/gui/draw/color.h"

class UBrush : public CmObject
{
    FCLASS_DECLARE(UBrush)
public:
    // White, mode 0, style 1, no pattern, opaque.
    UBrush();
    explicit UBrush(int32_t colorIndex);
    explicit UBrush(const UColor& color);
    // Black with the pattern (retained).
    explicit UBrush(CmObject* pattern);
    // Colour, mode, style and alpha; the pattern with a reference of its own.
    UBrush(const UBrush& other);
    UBrush& operator=(const UBrush& other);
    ~UBrush() override;

    // Copies colour, mode, style and alpha and takes the other's pattern; the new reference is taken before the
    // old one is dropped, so assigning a brush to itself keeps its pattern.
    void assign(const UBrush& other);
    // Null returns the brush to plain colour fills.
    void setPattern(CmObject* pattern);
    // The pattern bitmap, or null.
    CmObject* getPattern() const { return pattern_; }

    // The colour's form, int16 mode, int16 style and the 32 bits of the alpha; the pattern is not stored.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    // "Color" (the colour's members in a sub-tree), "Mode" and "Pattern" (mode and style), "Alpha" (a double);
    // missing members leave their fields unchanged. The pattern bitmap is not stored. Both answer true.
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

    int16_t mode = 0;
    // The platform device fills solid (or with the pattern) whatever the mode and style.
    int16_t style = 1;
    UColor color;
    float alpha = 1.0f;

private:
    CmObject* pattern_ = nullptr;
};
