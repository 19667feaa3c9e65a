#pragma once
// Bitmaps of the window system and the block transfers between device contexts: screen-compatible bitmaps (RGB32),
// pictures with an alpha channel (premultiplied ARGB32), device-independent sections whose rows lie bottom first in
// memory the caller addresses, bitmaps loaded from a module's resources, memory contexts that draw into a selected
// bitmap, plain and stretched copies with raster operations, pattern transfers, and the imaging calls AlphaBlend
// and TransparentBlt.

#include "platform/window/paint.h"

#include <QImage>
#include <memory>
#include <vector>

struct BITMAP
{
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr; // sections only
};

struct BITMAPINFOHEADER
{
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0; // positive: rows bottom first; negative: top first
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD
{
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

// A header followed by its colour table (biClrUsed entries, or 2^bits when 0, for depths up to 8).
struct BITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

// Raster operations of the block transfers.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;   // source OR destination
constexpr DWORD SRCAND = 0x008800C6;     // source AND destination
constexpr DWORD SRCINVERT = 0x00660046;  // source XOR destination
constexpr DWORD SRCNOTXOR = 0x00990066;  // NOT(source XOR destination)
constexpr DWORD NOTSRCCOPY = 0x00330008; // NOT source
constexpr DWORD DSTINVERT = 0x00550009;  // NOT destination
constexpr DWORD PATCOPY = 0x00F00021;    // the selected brush
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

constexpr int BLACKONWHITE = 1;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

struct BLENDFUNCTION
{
    BYTE BlendOp = AC_SRC_OVER;
    BYTE BlendFlags = 0;
    BYTE SourceConstantAlpha = 255;
    BYTE AlphaFormat = 0; // AC_SRC_ALPHA: the source carries premultiplied per-pixel alpha
};

namespace platform
{

struct BitmapObject : GdiObject
{
    BitmapObject() : GdiObject(Kind::Bitmap) {}
    // Selected into a memory context: DeleteObject refuses it.
    bool isSelected() const override { return selections > 0; }
    int selections = 0;
    // The pixels as the drawing code sees them: over `bits` for a section (null for 4 bits per pixel, which no
    // image format holds); rows bottom first when bottomUp.
    QImage image;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 32;
    int32_t rowBytes = 0;
    bool bottomUp = false;
    bool section = false;
    std::unique_ptr<uint8_t[]> bits;
    std::vector<QRgb> colors; // colour table of depths up to 8
};

// A bitmap holding a copy of the image: RGB32 (24 bits per pixel), or premultiplied ARGB32 (32) when the picture
// has an alpha channel; null for a null image. Freed with DeleteObject.
HBITMAP createBitmap(const QImage& image);

// Largest side and largest pixel memory of a bitmap.
constexpr int64_t kMaxBitmapSide = 32768;
constexpr int64_t kMaxBitmapBytes = int64_t(1) << 30;

// The padded row size of a device-independent row, computed in 64 bits; 0 for a depth that is not 1, 4, 8, 16,
// 24 or 32 or a width that is not positive.
int64_t dibRowBytes(int64_t width, int32_t bitsPerPixel);
bool bitmapIsBottomUp(HBITMAP bitmap);
// Selects a bitmap into a memory context; the previous bitmap (a stock 1 x 1 one at first), or null.
HGDIOBJ selectBitmap(DeviceContext* context, HBITMAP bitmap);
// The bitmap a memory context holds, or null.
HBITMAP selectedBitmap(HDC dc);
// AlphaBlend of an unscaled part of a premultiplied 32-bit bitmap (AC_SRC_ALPHA) onto a context's 32-bit rasters,
// straight from the bitmap without a memory context. False, drawing nothing, when the bitmap, the sizes or a raster
// do not allow it; AlphaBlend then takes its general way.
bool blendBitmap(HDC destination, const QRect& rect, HBITMAP source, const QRect& sourceRect, uint8_t constantAlpha);
// Drawing on a section of up to 8 bits per pixel: a top-first 32-bit picture of the part `area` of it. When the last
// copy of the answer goes, every pixel the drawing changed is written back as the nearest colour of the section's
// table (the first of equal ones); untouched pixels keep their index. Null for other bitmaps or an empty part.
std::shared_ptr<QImage> indexedDrawing(HBITMAP bitmap, const QRect& area);
// A top-first ARGB32 premultiplied copy of a device rectangle of a context; pixels it cannot read are zero.
QImage readPixels(HDC dc, const QRect& rect);
// Writes a top-first ARGB32 premultiplied picture of the rectangle's size into a context through its clip, with a
// raster operation.
void writePixels(HDC dc, const QRect& rect, const QImage& picture, DWORD rop);

} // namespace platform

// Null for sizes that are not positive or exceed 32768 a side or 1 GiB.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A section of the header's size and depth (1, 4, 8, 16, 24 or 32 bits, uncompressed), zero-filled; bits receives
// its memory. Null, with bits null, for anything else. At up to 8 bits the colour table is read as the header
// describes it (biClrUsed entries, all 2^bits when 0): the caller passes that many.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);
// BITMAP for a bitmap; answers the bytes written, 0 for anything else.
int GetObject(HGDIOBJ object, int size, void* out);
// A memory context holding a 1 x 1 bitmap until another is selected.
HDC CreateCompatibleDC(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// Scaled when the sizes differ: smoothly in HALFTONE mode, by nearest pixels otherwise.
BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, DWORD rop);
// PATCOPY fills with the selected brush; DSTINVERT inverts; BLACKNESS and WHITENESS fill.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Source over destination with the constant alpha, and the source's premultiplied alpha with AC_SRC_ALPHA.
BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend);
// Copies every source pixel whose colour is not the key (0x00BBGGRR), scaled by nearest pixels.
BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                    int sourceWidth, int sourceHeight, UINT key);

// The bitmap resource of that number (MAKEINTRESOURCE) in the module, decoded from its file (PNG or BMP); null when
// the module, the resource or a readable picture is missing. Freed with DeleteObject.
HBITMAP LoadBitmap(HINSTANCE module, const char* name);
