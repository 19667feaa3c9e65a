#pragma once
// Cursors: the host's standard shapes and cursors made from an image with a hotspot, the cursor shown now, and the
// display counter.

#include "platform/window/types.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <vector>

namespace platform
{

struct CursorObject
{
    WORD standardId = 0; // one of the IDC_ numbers, or 0 for an image cursor
    QImage image;        // ARGB32
    QPoint hotspot;
    bool shared = false; // loaded from a module's resources: one object per resource, never destroyed
    // A cursor made from monochrome planes keeps them, rows top first, each row padded to 16 bits: the AND plane
    // (1 transparent) and the XOR plane (1 white, or inverted where the AND bit is set).
    QSize planeSize;
    std::vector<uint8_t> andPlane;
    std::vector<uint8_t> xorPlane;
};

// A cursor from an ARGB32 image; freed with DestroyCursor.
HCURSOR createCursor(const QImage& image, QPoint hotspot);
// The number of cursors made by createCursor or CreateCursor and not yet destroyed.
int liveCursorCount();

} // namespace platform

constexpr WORD IDC_ARROW_ID = 32512;
constexpr WORD IDC_IBEAM_ID = 32513;
constexpr WORD IDC_WAIT_ID = 32514;
constexpr WORD IDC_CROSS_ID = 32515;
constexpr WORD IDC_UPARROW_ID = 32516;
constexpr WORD IDC_SIZENWSE_ID = 32642;
constexpr WORD IDC_SIZENESW_ID = 32643;
constexpr WORD IDC_SIZEWE_ID = 32644;
constexpr WORD IDC_SIZENS_ID = 32645;
constexpr WORD IDC_SIZEALL_ID = 32646;
constexpr WORD IDC_NO_ID = 32648;
constexpr WORD IDC_HAND_ID = 32649;
constexpr WORD IDC_APPSTARTING_ID = 32650;
constexpr WORD IDC_HELP_ID = 32651;
inline const char* const IDC_ARROW = MAKEINTRESOURCE(IDC_ARROW_ID);
inline const char* const IDC_IBEAM = MAKEINTRESOURCE(IDC_IBEAM_ID);
inline const char* const IDC_WAIT = MAKEINTRESOURCE(IDC_WAIT_ID);
inline const char* const IDC_CROSS = MAKEINTRESOURCE(IDC_CROSS_ID);
inline const char* const IDC_UPARROW = MAKEINTRESOURCE(IDC_UPARROW_ID);
inline const char* const IDC_SIZENWSE = MAKEINTRESOURCE(IDC_SIZENWSE_ID);
inline const char* const IDC_SIZENESW = MAKEINTRESOURCE(IDC_SIZENESW_ID);
inline const char* const IDC_SIZEWE = MAKEINTRESOURCE(IDC_SIZEWE_ID);
inline const char* const IDC_SIZENS = MAKEINTRESOURCE(IDC_SIZENS_ID);
inline const char* const IDC_SIZEALL = MAKEINTRESOURCE(IDC_SIZEALL_ID);
inline const char* const IDC_NO = MAKEINTRESOURCE(IDC_NO_ID);
inline const char* const IDC_HAND = MAKEINTRESOURCE(IDC_HAND_ID);
inline const char* const IDC_APPSTARTING = MAKEINTRESOURCE(IDC_APPSTARTING_ID);
inline const char* const IDC_HELP = MAKEINTRESOURCE(IDC_HELP_ID);

// With a null instance, the shared standard cursor of an IDC_ name; with a module, the shared cursor of its cursor
// resource of that number (MAKEINTRESOURCE; a .cur file gives its hotspot, other pictures have it at (0, 0)). Null
// for anything else.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
// A cursor from two monochrome planes (rows top first, padded to 16 bits) with its hotspot; the image shows
// transparent where AND is set and XOR clear, black where both are clear, white where only XOR is set, and black
// where both are set (the platform inverts the screen there). Freed with DestroyCursor; null for a size that is not
// positive or missing planes.
HCURSOR CreateCursor(HINSTANCE instance, int xHotspot, int yHotspot, int width, int height, const void* andPlane,
                     const void* xorPlane);
BOOL DestroyCursor(HCURSOR cursor); // standard cursors are shared and stay
// Shows the cursor (null: none) and answers the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The display counter: the cursor shows while it is 0 or more. Answers the new count.
int ShowCursor(BOOL show);
