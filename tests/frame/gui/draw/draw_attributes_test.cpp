// Pens, brushes and fonts.

#include "frame/gui/draw/brush.h"
#include "frame/gui/draw/font.h"
#include "frame/gui/draw/font_list.h"
#include "frame/gui/draw/pen.h"
#include "frame/gui/view/controller.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

// Stands in for a pattern bitmap: counts its references and reports its deletion.
class CountingPattern : public FShared
{
public:
    explicit CountingPattern(bool& deleted) : deleted_(deleted) {}
    ~CountingPattern() override { deleted_ = true; }

private:
    bool& deleted_;
};

TEST(PenTest, ConstructorsLeaveTheFlagClear)
{
    const UPen plain;
    const UPen named(UColor::kRed);
    const UPen colored(UColor::fromRGB(0x102030));
    for (const UPen* pen : {&plain, &named, &colored})
    {
        EXPECT_FALSE(pen->flag);
        EXPECT_EQ(pen->width, 1);
        EXPECT_EQ(pen->mode, UPen::kCopy);
        EXPECT_EQ(pen->alpha, 1.0f);
    }
    EXPECT_EQ(plain.color.getRGB(), 0x000000u);
    EXPECT_EQ(named.color.getRGB(), 0xFF0000u);
    EXPECT_EQ(colored.color.getRGB(), 0x102030u);
}

TEST(BrushTest, CopiesAndClonesHoldTheirOwnPatternReference)
{
    bool deleted = false;
    auto* pattern = new CountingPattern(deleted);
    auto brush = std::make_unique<UBrush>(pattern);
    pattern->release(); // the brush keeps it alive
    EXPECT_EQ(pattern->refCount(), 1);
    EXPECT_EQ(brush->color.getRGB(), 0x000000u) << "a pattern brush is black";
    brush->alpha = 0.5f;

    std::unique_ptr<UBrush> clone(static_cast<UBrush*>(brush->clone()));
    ASSERT_NE(clone, nullptr);
    const UBrush copy(*brush);
    EXPECT_EQ(clone->alpha, 0.5f);
    EXPECT_EQ(copy.alpha, 0.5f);
    EXPECT_EQ(clone->getPattern(), pattern);
    EXPECT_EQ(pattern->refCount(), 3);

    brush.reset();
    clone.reset();
    EXPECT_FALSE(deleted) << "the copy still holds the pattern";
    EXPECT_EQ(pattern->refCount(), 1);
}

TEST(BrushTest, SelfAssignmentAndSettingTheSamePatternKeepIt)
{
    bool deleted = false;
    auto* pattern = new CountingPattern(deleted);
    UBrush brush(pattern);
    pattern->release();
    brush.assign(brush);
    brush.setPattern(brush.getPattern());
    const UBrush& self = brush;
    brush = self;
    EXPECT_FALSE(deleted);
    EXPECT_EQ(pattern->refCount(), 1);
    brush.setPattern(nullptr);
    EXPECT_TRUE(deleted);

    const UBrush plain;
    EXPECT_EQ(plain.color.getRGB(), 0xFFFFFFu);
    EXPECT_EQ(plain.style, 1);
    EXPECT_EQ(plain.getPattern(), nullptr);
}

TEST(FontTest, DescriptionOfStyleSizeAndQuality)
{
    UFont font(UFont::kStandardFaceCount + 1, 14, UFont::kBold | UFont::kUnderline);
    EXPECT_STREQ(font.getFaceName(), "System") << "an index out of range selects face 0";
    LOGFONT description;
    font.toLOGFONT(description);
    EXPECT_EQ(description.lfHeight, -14);
    EXPECT_EQ(description.lfWeight, 700);
    EXPECT_EQ(description.lfUnderline, 1);
    EXPECT_EQ(description.lfItalic, 0);
    EXPECT_EQ(description.lfPitchAndFamily, 0x20);
    EXPECT_EQ(description.lfOutPrecision, OUT_STRING_PRECIS);
    EXPECT_EQ(description.lfClipPrecision, CLIP_STROKE_PRECIS);
    EXPECT_EQ(description.lfQuality, ANTIALIASED_QUALITY);

    const QFont qfont = platform::toQFont(description);
    EXPECT_EQ(qfont.pixelSize(), 14);
    EXPECT_TRUE(qfont.bold());
    EXPECT_TRUE(qfont.underline());
    EXPECT_EQ(qfont.styleStrategy() & QFont::PreferAntialias, QFont::PreferAntialias);

    UFont own(6, 20);
    own.toLOGFONT(description);
    EXPECT_STREQ(description.lfFaceName, "Quenvar Notation");
    EXPECT_EQ(description.lfCharSet, SYMBOL_CHARSET);
    EXPECT_EQ(description.lfQuality, DEFAULT_QUALITY);
    EXPECT_EQ(platform::toQFont(description).styleStrategy(), QFont::PreferDefault) << "own faces keep the default";
}

TEST(FontTest, ReadingADescriptionTakesStyleAndSizeOnly)
{
    UFont font(1, 10);
    font.setColor(UColor::fromRGB(0x00FF00));
    font.setBackgroundMode(1);
    LOGFONT description;
    description.lfWeight = 600;
    description.lfItalic = 1;
    description.lfHeight = 16;
    platform::setFaceName(description, "No Such Face Anywhere");
    font.fromLOGFONT(description);
    EXPECT_EQ(font.getStyle(), UFont::kItalic) << "600 is not bold";
    EXPECT_EQ(font.getSize(), -16) << "a positive height gives a negative size";
    EXPECT_STREQ(font.getFaceName(), "System") << "a face not in the font list gives face 0";
    EXPECT_EQ(font.getColor().getRGB(), 0x00FF00u);
    EXPECT_EQ(font.getBackgroundMode(), 1);

    description.lfWeight = 700;
    font.fromLOGFONT(description);
    EXPECT_EQ(font.getStyle(), UFont::kBold | UFont::kItalic);
}

TEST(FontTest, JapaneseInterfaceDescribesEveryFaceButTheOwnWithGothic)
{
    const char* gothic = "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
    const UFont before(3, 12);
    EXPECT_STREQ(before.getFaceName(), "Courier New");
    struct JapaneseInterface
    {
        JapaneseInterface() { UController::setLanguage(3); }
        ~JapaneseInterface() { UController::setLanguage(0); }
    } japanese;

    LOGFONT description;
    before.toLOGFONT(description);
    EXPECT_STREQ(description.lfFaceName, gothic) << "whatever the font's face";
    EXPECT_EQ(description.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(description.lfPitchAndFamily, 0x31);

    const UFont mincho(3, 12);
    EXPECT_STREQ(mincho.getFaceName(), "\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D");
    EXPECT_EQ(uint16_t(mincho.getCharsetAndPitch()), 0x8031);

    const UFont notation(6, 12);
    notation.toLOGFONT(description);
    EXPECT_STREQ(description.lfFaceName, "Quenvar Notation");
    EXPECT_EQ(description.lfCharSet, SYMBOL_CHARSET);
    EXPECT_EQ(description.lfPitchAndFamily, 0x50);
    EXPECT_EQ(description.lfQuality, DEFAULT_QUALITY);

    UFont system;
    system.setStandardFace(9);
    EXPECT_STREQ(system.getFaceName(), gothic);
}

TEST(FontTest, FontOverADescriptionAnswersItsFace)
{
    LOGFONT description;
    platform::setFaceName(description, "Liberation Serif");
    const UFont font(&description, 11);
    EXPECT_EQ(font.getCharsetAndPitch(), UFont::kDescribed);
    EXPECT_EQ(font.getDescription(), &description);
    EXPECT_STREQ(font.getFaceName(), "Liberation Serif");
    const UFont copy(font);
    EXPECT_EQ(copy.getFaceName(), font.getFaceName()) << "the face is shared, not copied";

    HFONT handle = UFont(1, 12).createHFONT();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->font.pixelSize(), 12);
    EXPECT_TRUE(DeleteObject(handle));
}

TEST(FontTest, LongFaceNamesAreCutAtACharacterBoundary)
{
    std::string name(LF_FACESIZE - 2, 'a');
    name += "\xC3\xA9\xC3\xA9"; // two two-byte characters: the first ends one byte past the room
    LOGFONT description;
    platform::setFaceName(description, name.c_str());
    EXPECT_EQ(std::string(description.lfFaceName), std::string(LF_FACESIZE - 2, 'a'));
}

} // namespace
