#include "frame/gui/draw/font.h"

#include "frame/gui/draw/font_list.h"
#include "frame/gui/skin/language_table.h"
#include "frame/gui/view/controller.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

FCLASS_DEFINE(UFont, CmObject, 0)

namespace
{

struct StandardFace
{
    const char* name;
    BYTE charset;
    BYTE pitchAndFamily;
};

// The Japanese system faces, kept as UTF-8 text.
constexpr const char* kJapaneseGothic = "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
constexpr const char* kJapaneseMincho = "\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D";

constexpr StandardFace standardFaces[UFont::kStandardFaceCount] = {
    {"System", ANSI_CHARSET, FF_SWISS | DEFAULT_PITCH},
    {"Arial", ANSI_CHARSET, FF_SWISS | VARIABLE_PITCH},
    {"Helv", ANSI_CHARSET, FF_SWISS | VARIABLE_PITCH},
    {"Courier New", ANSI_CHARSET, FF_MODERN | DEFAULT_PITCH},
    {"Times New Roman", ANSI_CHARSET, FF_ROMAN | VARIABLE_PITCH},
    {"Wingdings", SYMBOL_CHARSET, FF_DECORATIVE | DEFAULT_PITCH},
    {"Quenvar Notation", SYMBOL_CHARSET, FF_DECORATIVE | VARIABLE_PITCH},
    {"Quenvar Chord Symbols", SYMBOL_CHARSET, FF_DECORATIVE | VARIABLE_PITCH},
};

constexpr StandardFace japaneseFaces[UFont::kStandardFaceCount] = {
    {kJapaneseGothic, SHIFTJIS_CHARSET, FF_MODERN | FIXED_PITCH},
    {kJapaneseGothic, SHIFTJIS_CHARSET, FF_MODERN | FIXED_PITCH},
    {kJapaneseGothic, SHIFTJIS_CHARSET, FF_MODERN | FIXED_PITCH},
    {kJapaneseMincho, SHIFTJIS_CHARSET, FF_MODERN | FIXED_PITCH},
    {kJapaneseGothic, SHIFTJIS_CHARSET, FF_MODERN | FIXED_PITCH},
    {"Wingdings", SYMBOL_CHARSET, FF_DECORATIVE | DEFAULT_PITCH},
    {"Quenvar Notation", SYMBOL_CHARSET, FF_DECORATIVE | DEFAULT_PITCH},
    {"Quenvar Chord Symbols", SYMBOL_CHARSET, FF_DECORATIVE | DEFAULT_PITCH},
};

bool japanese()
{
    return UController::getLanguage() == kJapaneseLanguageIndex;
}

int16_t wordOf(BYTE charset, BYTE pitchAndFamily)
{
    return int16_t(uint16_t(charset << 8 | pitchAndFamily));
}

} // namespace

UFont::UFont(int32_t standardFace, int32_t size, int16_t style, int16_t backgroundMode, float scale)
    : size_(size), style_(style), backgroundMode_(backgroundMode), scale_(scale)
{
    setStandardFace(standardFace);
}

UFont::UFont(int16_t charsetAndPitch, const char* faceName, int32_t size, int16_t style, int16_t backgroundMode,
             float scale)
    : size_(size), style_(style), backgroundMode_(backgroundMode), scale_(scale), charsetAndPitch_(charsetAndPitch),
      face_(faceName)
{
}

UFont::UFont(const LOGFONT* description, int32_t size, int16_t style, int16_t backgroundMode, float scale)
    : size_(size), style_(style), backgroundMode_(backgroundMode), scale_(scale), charsetAndPitch_(kDescribed),
      description_(description)
{
}

void UFont::setStandardFace(int32_t index)
{
    if (index < 0 || index >= kStandardFaceCount)
        index = 0;
    const StandardFace& face = (japanese() ? japaneseFaces : standardFaces)[index];
    setFace(wordOf(face.charset, face.pitchAndFamily), face.name);
}

void UFont::setFace(int16_t charsetAndPitch, const char* faceName)
{
    charsetAndPitch_ = charsetAndPitch;
    face_ = faceName;
    description_ = nullptr;
}

const char* UFont::getFaceName() const
{
    if (charsetAndPitch_ == kDescribed)
        return description_ ? description_->lfFaceName : "";
    return face_ ? face_ : "";
}

void UFont::toLOGFONT(LOGFONT& out) const
{
    out = LOGFONT();
    const char* face = getFaceName();
    const bool own = std::strncmp(face, "Quenvar", 7) == 0;
    if (own || !japanese())
    {
        out.lfCharSet = BYTE(uint16_t(charsetAndPitch_) >> 8);
        out.lfPitchAndFamily = BYTE(charsetAndPitch_ & 0xFF);
        platform::setFaceName(out, face);
    }
    else
    {
        out.lfCharSet = japaneseFaces[0].charset;
        out.lfPitchAndFamily = japaneseFaces[0].pitchAndFamily;
        platform::setFaceName(out, japaneseFaces[0].name);
    }
    out.lfHeight = -size_;
    out.lfWeight = (style_ & kBold) ? FW_BOLD : FW_NORMAL;
    out.lfItalic = (style_ & kItalic) ? 1 : 0;
    out.lfUnderline = (style_ & kUnderline) ? 1 : 0;
    out.lfStrikeOut = (style_ & kStrikeOut) ? 1 : 0;
    out.lfOutPrecision = OUT_STRING_PRECIS;
    out.lfClipPrecision = CLIP_STROKE_PRECIS;
    out.lfQuality = own ? DEFAULT_QUALITY : ANTIALIASED_QUALITY;
}

void UFont::fromLOGFONT(const LOGFONT& in)
{
    char face[LF_FACESIZE];
    std::memcpy(face, in.lfFaceName, LF_FACESIZE);
    face[LF_FACESIZE - 1] = '\0';
    if (const UFontDesc* found = UFontList::instance()->findFace(face))
        setFace(wordOf(in.lfCharSet, in.lfPitchAndFamily), found->getFaceName());
    else
        setStandardFace(0);
    style_ = int16_t((in.lfWeight == FW_BOLD ? kBold : 0) | (in.lfItalic ? kItalic : 0) |
                     (in.lfUnderline ? kUnderline : 0) | (in.lfStrikeOut ? kStrikeOut : 0));
    size_ = int32_t(std::clamp<int64_t>(-int64_t(in.lfHeight), INT32_MIN, INT32_MAX));
}

HFONT UFont::createHFONT() const
{
    LOGFONT description;
    toLOGFONT(description);
    return CreateFontIndirect(&description);
}
