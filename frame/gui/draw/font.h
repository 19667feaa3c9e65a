#pragma once
// UFont: the text attribute a caller hands to a draw device: size in pixels (em height), style bits, background
// mode, scale, colour, the platform charset and pitch-and-family, and a borrowed face name. The eight standard
// faces depend on the interface language, and the platform description asks for antialiasing on every face but the
// program's own symbol faces.

#include "frame/gui/draw/color.h"
#include "platform/window/font.h"

class UFont : public CmObject
{
    FCLASS_DECLARE(UFont)
public:
    // Style bits.
    static constexpr int16_t kBold = 1;
    static constexpr int16_t kItalic = 2;
    static constexpr int16_t kUnderline = 4;
    static constexpr int16_t kStrikeOut = 8;
    // The charset-and-pitch word of a font made over a complete platform description.
    static constexpr int16_t kDescribed = -1;
    static constexpr int32_t kStandardFaceCount = 8;

    // Size 12, plain, transparent background, scale 1, black, no face.
    UFont() = default;
    // A standard face (0..7; others give 0).
    UFont(int32_t standardFace, int32_t size, int16_t style = 0, int16_t backgroundMode = 0, float scale = 1.0f);
    // The face name is stored, not copied: it must outlive the font. The word holds the charset in its high byte.
    UFont(int16_t charsetAndPitch, const char* faceName, int32_t size, int16_t style = 0, int16_t backgroundMode = 0,
          float scale = 1.0f);
    // Over a complete platform description, borrowed like a face name; the device draws it as it stands.
    UFont(const LOGFONT* description, int32_t size, int16_t style = 0, int16_t backgroundMode = 0, float scale = 1.0f);
    // Every field; the face is shared with the other font.
    UFont(const UFont& other) = default;
    UFont& operator=(const UFont& other) = default;

    // Charset, pitch and face of the standard table of the current interface language (index 3: the Japanese one).
    void setStandardFace(int32_t index);
    int32_t getSize() const { return size_; }
    void setSize(int32_t size) { size_ = size; }
    int16_t getStyle() const { return style_; }
    void setStyle(int16_t style) { style_ = style; }
    void addStyle(int16_t bits) { style_ = int16_t(style_ | bits); }
    // 1 fills the text's background with the current brush colour; every other value draws transparently.
    int16_t getBackgroundMode() const { return backgroundMode_; }
    void setBackgroundMode(int16_t mode) { backgroundMode_ = mode; }
    float getScale() const { return scale_; }
    void setScale(float scale) { scale_ = scale; }
    const UColor& getColor() const { return color_; }
    void setColor(const UColor& color) { color_ = color; }
    int16_t getCharsetAndPitch() const { return charsetAndPitch_; }
    // The face name, "" for none; for a font over a description, the description's face.
    const char* getFaceName() const;
    // The description a font of kDescribed was made over, else null.
    const LOGFONT* getDescription() const { return charsetAndPitch_ == kDescribed ? description_ : nullptr; }

    // The platform description: em height, weight 700 or 400, styles, string and stroke precision; charset, pitch
    // and face as set, except that under the Japanese interface every face not of the program's own is described
    // with the Japanese Gothic face; antialiased quality unless the face begins with "Quenvar".
    void toLOGFONT(LOGFONT& out) const;
    // Face (looked up in the font list; standard face 0 when it is not there), charset, style and size from a
    // description. Colour, background mode and scale stay.
    void fromLOGFONT(const LOGFONT& in);
    // A new platform font of toLOGFONT, owned by the caller (DeleteObject).
    HFONT createHFONT() const;

protected:
    // For descriptions that own their face name.
    void setFace(int16_t charsetAndPitch, const char* faceName);

private:
    int32_t size_ = 12;
    int16_t style_ = 0;
    int16_t backgroundMode_ = 0;
    float scale_ = 1.0f;
    UColor color_;
    int16_t charsetAndPitch_ = 0;
    const char* face_ = nullptr;
    const LOGFONT* description_ = nullptr;
};
