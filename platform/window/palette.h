#pragma once
// Logical palettes of up to 256 entries and what the display says about its colours (depth, palette, system
// palette). Displays here show true colour; a palette display is simulated through the display seam for tests.

#include "platform/window/gdi.h"

#include <optional>

struct PALETTEENTRY
{
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};

// Entries beyond palNumEntries are not read.
struct LOGPALETTE
{
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[256];
};

constexpr BYTE PC_RESERVED = 0x01;
constexpr BYTE PC_EXPLICIT = 0x02;
constexpr BYTE PC_NOCOLLAPSE = 0x04;

namespace platform
{

struct PaletteObject : GdiObject
{
    PaletteObject() : GdiObject(Kind::Palette) {}
    WORD count = 0;
    PALETTEENTRY entries[256];
};

// What the display reports of its colours.
struct DisplayColors
{
    bool hasPalette = false;         // the raster capabilities include a hardware palette
    int32_t paletteSize = 0;         // entries of that palette
    int32_t bitsPerPixel = 0;        // the depth
    PALETTEENTRY systemPalette[256]; // the system palette, on a palette display
};

// The primary screen's depth (32 without a screen), or what a test set.
DisplayColors displayColors();
// Replaces the display's answer until reset with none.
void setDisplayColorsForTesting(std::optional<DisplayColors> colors);

} // namespace platform

using HPALETTE = platform::PaletteObject*;

// Null for no entries or more than 256; deleted with DeleteObject.
HPALETTE CreatePalette(const LOGPALETTE* palette);
// Entries copied; answers their number (0 for a stale handle or a start beyond the palette).
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
