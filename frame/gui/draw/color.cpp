#include "frame/gui/draw/color.h"

#include "frame/base/archive.h"
#include "frame/base/string.h"
#include "frame/collect/attributes.h"
#include "frame/gui/draw/palette.h"
#include "frame/gui/skin/translated_string.h"
#include "frame/storage/stream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

FCLASS_DEFINE(UColor, CmObject, 0)

namespace
{

struct NamedColor
{
    UTranslatedString name;
    const char* key;
    uint32_t rgb; // 0xRRGGBB
};

// Dark green's key is "darkgray": stored texts carry it.
constexpr NamedColor namedColors[UColor::kNamedCount] = {
    {UTranslatedString("Black"), "black", 0x000000},
    {UTranslatedString("White"), "white", 0xFFFFFF},
    {UTranslatedString("Gray 5"), "gray5", 0xF0F0F0},
    {UTranslatedString("Gray 10"), "gray10", 0xEBEBEB},
    {UTranslatedString("Gray 20"), "gray20", 0xDEDEDE},
    {UTranslatedString("Gray 30"), "gray30", 0xC8C8C8},
    {UTranslatedString("Gray 40"), "gray40", 0xB4B4B4},
    {UTranslatedString("Gray 50"), "gray50", 0xA0A0A0},
    {UTranslatedString("Gray 60"), "gray60", 0x8C8C8C},
    {UTranslatedString("Gray 70"), "gray70", 0x787878},
    {UTranslatedString("Gray 80"), "gray80", 0x6E6E6E},
    {UTranslatedString("Gray 90"), "gray90", 0x505050},
    {UTranslatedString("Red"), "red", 0xFF0000},
    {UTranslatedString("Light Red"), "lightred", 0xFF7D7D},
    {UTranslatedString("Dark Red"), "darkred", 0x5A0000},
    {UTranslatedString("Green"), "green", 0x00FF00},
    {UTranslatedString("Light Green"), "lightgreen", 0x8CFF8C},
    {UTranslatedString("Dark Green"), "darkgray", 0x005A00},
    {UTranslatedString("Blue"), "blue", 0x0000FF},
    {UTranslatedString("Light Blue"), "lightblue", 0x99C1FF},
    {UTranslatedString("Dark Blue"), "darkblue", 0x00005A},
    {UTranslatedString("Magenta"), "magenta", 0xFF00FF},
    {UTranslatedString("Light Magenta"), "lightmagenta", 0xFFA3FF},
    {UTranslatedString("Dark Magenta"), "darkmagenta", 0x700070},
    {UTranslatedString("Yellow"), "yellow", 0xFFFF00},
    {UTranslatedString("Light Yellow"), "lightyellow", 0xFFFFC8},
    {UTranslatedString("Dark Yellow"), "darkyellow", 0x646400},
    {UTranslatedString("Orange"), "orange", 0xFFA500},
    {UTranslatedString("Light Orange"), "lightorange", 0xFFD564},
    {UTranslatedString("Dark Orange"), "darkorange", 0x9F6700},
    {UTranslatedString("Gold"), "gold", 0xFFCC66},
    {UTranslatedString("Black 50"), "black50", 0x323232},
    {UTranslatedString("Black 70"), "black70", 0x464646},
};

const UTranslatedString unknownColorName("Unknown Color");

constexpr uint32_t encodedOf(uint32_t rgb)
{
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

constexpr std::array<uint32_t, UColor::kNamedCount> rgbTable()
{
    std::array<uint32_t, UColor::kNamedCount> table{};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = encodedOf(namedColors[i].rgb);
    return table;
}

// The encoded colour of each entry: RGB until a palette display turns them into palette indices. Constant
// initialisation, so colours built by other static objects see it.
std::array<uint32_t, UColor::kNamedCount> encodedTable = rgbTable();

uint16_t component(double unit)
{
    return uint16_t(int32_t(unit * 255.0) * 256);
}

} // namespace

UColor::UColor()
{
    setNamed(kBlack);
}

UColor UColor::fromRGB(uint32_t rgb)
{
    UColor color;
    color.setRGB(rgb);
    return color;
}

UColor UColor::named(int32_t index)
{
    UColor color;
    color.setNamed(index);
    return color;
}

UColor::UColor(const UColor& from, const UColor& to, float t) : kind_(kRGB)
{
    const auto blend = [t](uint16_t a, uint16_t b)
    {
        const float value = float(a) + t * float(int32_t(b) - int32_t(a));
        return uint16_t(std::clamp(std::trunc(value), 0.0f, 65535.0f));
    };
    red_ = blend(from.red_, to.red_);
    green_ = blend(from.green_, to.green_);
    blue_ = blend(from.blue_, to.blue_);
}

void UColor::set(uint16_t r, uint16_t g, uint16_t b)
{
    kind_ = kRGB;
    red_ = r;
    green_ = g;
    blue_ = b;
}

void UColor::setRGB(uint32_t rgb)
{
    set(uint16_t(((rgb >> 16) & 0xFF) << 8), uint16_t(((rgb >> 8) & 0xFF) << 8), uint16_t((rgb & 0xFF) << 8));
}

uint32_t UColor::getRGB() const
{
    if (kind_ >= 0)
        return 0;
    return (uint32_t(red_ >> 8) << 16) | (uint32_t(green_ >> 8) << 8) | uint32_t(blue_ >> 8);
}

void UColor::setNamed(int32_t index)
{
    setEncoded(index >= 0 && index < kNamedCount ? encodedTable[size_t(index)] : 0);
}

void UColor::setEncoded(uint32_t encoded)
{
    const auto byte = [encoded](int shift) { return uint16_t(((encoded >> shift) & 0xFF) << 8); };
    if (encoded & kPaletteRelativeBit)
    {
        kind_ = kPaletteRelative;
        red_ = byte(0);
        green_ = byte(8);
        blue_ = byte(16);
    }
    else if (encoded & kPaletteIndexBit)
    {
        kind_ = int16_t(encoded & 0xFFFF);
        red_ = green_ = blue_ = 0;
    }
    else
    {
        kind_ = kRGB;
        red_ = byte(0);
        green_ = byte(8);
        blue_ = byte(16);
    }
}

uint32_t UColor::getEncoded() const
{
    if (kind_ >= 0)
        return kPaletteIndexBit | uint32_t(uint16_t(kind_));
    const uint32_t rgb = uint32_t(red_ >> 8) | (uint32_t(green_ >> 8) << 8) | (uint32_t(blue_ >> 8) << 16);
    return kind_ == kPaletteRelative ? rgb | kPaletteRelativeBit : rgb;
}

bool UColor::equals(const UColor& other) const
{
    if (kind_ != other.kind_)
        return false;
    if (kind_ >= 0)
        return true;
    return red_ == other.red_ && green_ == other.green_ && blue_ == other.blue_;
}

void UColor::getHLS(int32_t& hue, int32_t& lightness, int32_t& saturation) const
{
    const double r = (red_ >> 8) / 255.0;
    const double g = (green_ >> 8) / 255.0;
    const double b = (blue_ >> 8) / 255.0;
    const double maximum = std::max({r, g, b});
    const double minimum = std::min({r, g, b});
    const double l = (maximum + minimum) / 2;
    double s = 0;
    double h = 0;
    if (maximum != minimum)
    {
        const double d = maximum - minimum;
        s = l <= 0.5 ? d / (maximum + minimum) : d / (2 - maximum - minimum);
        if (r == maximum)
            h = (g - b) / d;
        else if (g != maximum)
            h = (r - g) / d + 4;
        else
            h = (b - r) / d + 2;
        h /= 6;
        if (h < 0)
            h += 1;
    }
    hue = int32_t(h * 255);
    lightness = int32_t(l * 255);
    saturation = int32_t(s * 255);
}

double UColor::hueToValue(double m1, double m2, double hue)
{
    if (hue < 0)
        hue += 360;
    if (hue > 360)
        hue -= 360;
    if (hue < 60)
        return m1 + (m2 - m1) * hue / 60;
    if (hue < 180)
        return m2;
    if (hue < 240)
        return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
}

void UColor::setHLS(int32_t hue, int32_t lightness, int32_t saturation)
{
    const double l = lightness / 255.0;
    const double s = saturation / 255.0;
    const double h = hue / 255.0 * 360;
    const double m2 = l < 0.5 ? l * (1 + s) : l + s - l * s;
    if (s == 0)
    {
        red_ = green_ = blue_ = component(l);
        return;
    }
    const double m1 = 2 * l - m2;
    red_ = component(hueToValue(m1, m2, h + 120));
    green_ = component(hueToValue(m1, m2, h));
    blue_ = component(hueToValue(m1, m2, h - 120));
}

void UColor::getHSV(int32_t& hue, int32_t& saturation, int32_t& value) const
{
    const int32_t r = red_ >> 8;
    const int32_t g = green_ >> 8;
    const int32_t b = blue_ >> 8;
    const int32_t maximum = std::max({r, g, b});
    const int32_t minimum = std::min({r, g, b});
    value = maximum;
    saturation = maximum == 0 ? 0 : int32_t(float(maximum - minimum) * 255.0f / float(maximum));
    if (saturation == 0)
    {
        hue = 0;
        return;
    }
    const float range = float(maximum - minimum);
    const float rc = float(maximum - r) / range;
    const float gc = float(maximum - g) / range;
    const float bc = float(maximum - b) / range;
    float h;
    if (r == maximum)
        h = bc - gc;
    else if (g == maximum)
        h = 2 + rc - bc;
    else
        h = 4 + gc - rc;
    if (h < 0)
        h += 6;
    hue = int32_t(h / 6 * 255);
}

const char* UColor::getName(int32_t index)
{
    if (index < 0 || index >= kNamedCount)
        return unknownColorName.text();
    return namedColors[index].name.text();
}

bool UColor::fromString(const char* text, UColor& out)
{
    if (!text || !*text)
        return false;
    if (std::strlen(text) == 7 && text[0] == '#')
    {
        // Into unsigned temporaries: %x stores a whole unsigned int. A number that does not scan stays 0.
        char hash = 0;
        unsigned int r = 0, g = 0, b = 0;
        std::sscanf(text, "%c%2x%2x%2x", &hash, &r, &g, &b);
        out.setRGB(((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF));
        return true;
    }
    for (int32_t i = 0; i < kNamedCount; ++i)
    {
        if (std::strcmp(text, namedColors[i].key) == 0)
        {
            out.setNamed(i);
            return true;
        }
    }
    return false;
}

void UColor::toString(const UColor& color, CmStringValue& out)
{
    for (int32_t i = 0; i < kNamedCount; ++i)
    {
        if (named(i).equals(color))
        {
            out = namedColors[i].key;
            return;
        }
    }
    out.format("#%02X%02X%02X", color.red_ >> 8, color.green_ >> 8, color.blue_ >> 8);
}

void UColor::usePaletteIndices(UAbstractPalette& palette)
{
    for (int32_t i = 0; i < kNamedCount; ++i)
    {
        const int32_t index = palette.allocateColor(int32_t(namedColors[i].rgb));
        encodedTable[size_t(i)] = kPaletteIndexBit | uint32_t(uint16_t(index));
    }
}

void UColor::useRGBColors()
{
    encodedTable = rgbTable();
}

bool UColor::load(FArchive& archive)
{
    FStream& stream = archive.stream();
    uint16_t r = 0, b = 0, g = 0;
    if (!stream.readUInt16(r) || !stream.readUInt16(b) || !stream.readUInt16(g))
        return false;
    set(r, g, b);
    return archive.errorCode() == 0;
}

bool UColor::store(FArchive& archive) const
{
    FStream& stream = archive.stream();
    return stream.writeInt16(int16_t(red_)) && stream.writeInt16(int16_t(blue_)) &&
           stream.writeInt16(int16_t(green_)) && archive.errorCode() == 0;
}

bool UColor::saveAttributes(FAttributes& attributes) const
{
    attributes.setInt("Red", red_);
    attributes.setInt("Green", green_);
    attributes.setInt("Blue", blue_);
    return true;
}

bool UColor::loadAttributes(FAttributes& attributes)
{
    // Read as 16 bits: the stored unsigned values come back whole through the signed field.
    const auto read = [&attributes](const char* name, uint16_t& component)
    {
        int16_t value = 0;
        if (attributes.getInt16(name, value))
            component = uint16_t(value);
    };
    read("Red", red_);
    read("Green", green_);
    read("Blue", blue_);
    return true;
}
