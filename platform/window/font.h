#pragma once
// The platform font description: size, weight, styles, charset, pitch and family, quality and face name, turned
// into the QFont the window system draws with. Face names are UTF-8.

#include "platform/window/gdi.h"

#include <vector>

// Room for the face name and its terminating zero; longer names are cut at a character boundary.
constexpr int LF_FACESIZE = 64;

struct LOGFONT
{
    LONG lfHeight = 0; // negative: the em height in pixels; positive: the cell height
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0; // 0 default, 400 normal, 700 bold
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE SHIFTJIS_CHARSET = 128;

constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_STRING_PRECIS = 1;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_STROKE_PRECIS = 2;

constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;

// Pitch in the low two bits, family in the high four.
constexpr BYTE DEFAULT_PITCH = 0x00;
constexpr BYTE FIXED_PITCH = 0x01;
constexpr BYTE VARIABLE_PITCH = 0x02;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

namespace platform
{

// The QFont of a description: pixel size from the height, weight, styles, a style hint from the family, fixed
// pitch, and antialiasing asked for (or refused) by the quality; default quality keeps Qt's default.
QFont toQFont(const LOGFONT& description);

// Copies a UTF-8 face name into the description, cut before a character that does not fit.
void setFaceName(LOGFONT& description, const char* face);

// Makes a face name draw with another installed family (QFont::insertSubstitution) and lists it among the faces the
// platform enumerates, with its case as given. A later call for the same name replaces the substitute.
void insertFontSubstitution(const char* face, const char* substitute);

// Makes the faces the program names draw with installed families (Arial, Helv, MS Sans Serif and System with
// Liberation Sans, Courier New with Liberation Mono, Times New Roman with Liberation Serif, the Japanese Gothic and
// Mincho faces with IPAGothic and IPAMincho, Quenvar with DSEG7 Classic) and registers the Wingdings face file.
// Runs once, when the GUI application exists; fonts and the face list call it. Substitutions made before stay.
void installStandardFontFaces();

// One description per typeface the platform can draw: the installed font families and the faces substituted
// through insertFontSubstitution, each with charset (symbol faces 2, others 0) and pitch. Empty before the GUI
// application exists.
std::vector<LOGFONT> enumerateFontFaces();

} // namespace platform

// A font handle for the description; null for a null description.
HFONT CreateFontIndirect(const LOGFONT* description);
