#pragma once
// UColor: the colour value of the whole system, with its 32-bit encoded form, the 33 named colours and their text
// keys, the "#RRGGBB" text form, blending and the hue conversions. Components are 16 bits wide with the 8-bit value
// in the high byte.

#include "frame/base/class.h"

#include <cstdint>

class CmStringValue;
class UAbstractPalette;

class UColor : public CmObject
{
    FCLASS_DECLARE(UColor)
public:
    // Kinds: an RGB colour, an RGB colour matched to the selected palette when drawn, or (0 and up) a palette index.
    static constexpr int16_t kRGB = -1;
    static constexpr int16_t kPaletteRelative = -2;

    // Bits of the encoded form above the three colour bytes.
    static constexpr uint32_t kPaletteIndexBit = 0x01000000;
    static constexpr uint32_t kPaletteRelativeBit = 0x02000000;

    // Indices of the named-colour table.
    enum Named : int32_t
    {
        kBlack = 0,
        kWhite,
        kGray5,
        kGray10,
        kGray20,
        kGray30,
        kGray40,
        kGray50,
        kGray60,
        kGray70,
        kGray80,
        kGray90,
        kRed,
        kLightRed,
        kDarkRed,
        kGreen,
        kLightGreen,
        kDarkGreen,
        kBlue,
        kLightBlue,
        kDarkBlue,
        kMagenta,
        kLightMagenta,
        kDarkMagenta,
        kYellow,
        kLightYellow,
        kDarkYellow,
        kOrange,
        kLightOrange,
        kDarkOrange,
        kGold,
        kBlack50,
        kBlack70,
        kNamedCount
    };

    // Named colour 0 (black).
    UColor();
    // 16-bit components as passed (callers pass value * 256).
    UColor(uint16_t r, uint16_t g, uint16_t b) : kind_(kRGB), red_(r), green_(g), blue_(b) {}
    // From a 0xRRGGBB number.
    static UColor fromRGB(uint32_t rgb);
    // From the named-colour table; indices 0 to 32 (others give black).
    static UColor named(int32_t index);
    // from + t * (to - from) per component, truncated; t outside 0..1 extrapolates up to the component range.
    UColor(const UColor& from, const UColor& to, float t);
    UColor(const UColor& other) = default;
    UColor& operator=(const UColor& other) = default;

    int16_t kind() const { return kind_; }
    uint16_t red() const { return red_; }
    uint16_t green() const { return green_; }
    uint16_t blue() const { return blue_; }

    void set(uint16_t r, uint16_t g, uint16_t b);
    void setRGB(uint32_t rgb);
    // 0xRRGGBB from the high bytes; 0 for a palette-index colour.
    uint32_t getRGB() const;
    void setNamed(int32_t index);
    // The platform's colour reference form: red in the low byte, blue in the third; bit 24 a palette index in the
    // low 16 bits, bit 25 a palette-relative colour.
    void setEncoded(uint32_t encoded);
    uint32_t getEncoded() const;

    // Kinds first: palette indices compare by index only, the others by their components.
    bool equals(const UColor& other) const;
    bool differs(const UColor& other) const { return !equals(other); }

    // All values 0..255, truncated at every step. setHLS keeps the kind.
    void getHLS(int32_t& hue, int32_t& lightness, int32_t& saturation) const;
    void setHLS(int32_t hue, int32_t lightness, int32_t saturation);
    void getHSV(int32_t& hue, int32_t& saturation, int32_t& value) const;
    // One component of setHLS: m1, m2 and a hue in degrees.
    static double hueToValue(double m1, double m2, double hue);

    // The translated display name of a table entry, "Unknown Color" for any other index.
    static const char* getName(int32_t index);
    // "#" and six hexadecimal digits, or a text key ("darkgray" is dark green). False, out unchanged, otherwise.
    static bool fromString(const char* text, UColor& out);
    // The key of the first table entry equal to the colour, else "#RRGGBB" in upper case.
    static void toString(const UColor& color, CmStringValue& out);
    // Makes every table entry the palette index the palette allocates for its colour (palette displays only).
    static void usePaletteIndices(UAbstractPalette& palette);
    // Gives the table back its RGB colours (the palette its indices named is gone).
    static void useRGBColors();

    // Three unsigned 16-bit components in the order red, blue, green. The kind is not stored (a palette index is
    // stored as black); reading makes an RGB colour.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    // Integer members "Red", "Green", "Blue" with the components as unsigned values; a missing member leaves its
    // component unchanged and the kind is never changed. Both answer true.
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

private:
    int16_t kind_ = kRGB;
    uint16_t red_ = 0;
    uint16_t green_ = 0;
    uint16_t blue_ = 0;
};
