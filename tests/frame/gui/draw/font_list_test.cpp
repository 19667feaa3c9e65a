#include "frame/gui/draw/font_list.h"

#include "frame/graphed/commands/action.h"
#include "frame/gui/controls/string_value.h"

#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

LOGFONT face(const char* name, BYTE charset = ANSI_CHARSET, BYTE pitchAndFamily = VARIABLE_PITCH)
{
    LOGFONT description;
    description.lfCharSet = charset;
    description.lfPitchAndFamily = pitchAndFamily;
    platform::setFaceName(description, name);
    return description;
}

std::vector<LOGFONT> fedFaces()
{
    return {
        face("alpha"),       face("Zeta"), face("Arial"), face("Arial Black"), face("Wingdings", SYMBOL_CHARSET, 0x52),
        face("\xC3\x89tude")};
}

TEST(FontListTest, SortedInUnsignedByteOrderWithArialAsDefault)
{
    UFontList list(fedFaces());
    ASSERT_EQ(list.count(), 6);
    const char* expected[] = {"Arial", "Arial Black", "Wingdings", "Zeta", "alpha", "\xC3\x89tude"};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_STREQ(list.at(i)->getFaceName(), expected[i]) << i;
    ASSERT_NE(list.getDefaultFont(), nullptr);
    EXPECT_STREQ(list.getDefaultFont()->getFaceName(), "Arial");
    EXPECT_EQ(uint16_t(list.at(2)->getCharsetAndPitch()), 0x0252);
    EXPECT_EQ(list.at(2)->getSize(), 12);

    UStringListValue names;
    list.appendFaceNames(names);
    ASSERT_EQ(names.getStringCount(), 6);
    EXPECT_STREQ(names.getStringAt(3), "Zeta");
    EXPECT_EQ(names.getMax(), 5);
}

TEST(FontListTest, FindingFacesByNameIndexAndAction)
{
    UFontList list(fedFaces());
    const struct
    {
        const char* name;
        const char* found;
    } cases[] = {
        {"arial", "Arial"},      {"Arial Bold", "Arial"},      {"ARIAL BLACK", "Arial Black"},
        {"Zeta Italic", "Zeta"}, {"Liberation Sans", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases)
    {
        const UFontDesc* found = list.findFace(c.name);
        EXPECT_STREQ(found ? found->getFaceName() : nullptr, c.found) << c.name;
    }
    EXPECT_EQ(list.indexOfFace("Zeta"), 3);
    EXPECT_EQ(list.indexOfFace("zeta"), 0) << "exact bytes; a missing face answers 0";
    EXPECT_EQ(list.indexOf(UFont(0, "alpha", 9)), 4);

    EXPECT_EQ(list.findForAction(GAction("Text Font", "Zeta")), list.at(3));
    EXPECT_EQ(list.findForAction(GAction("Text Size", "Zeta")), nullptr);
    EXPECT_EQ(list.findForAction(GAction("Text Font", "Nothing")), nullptr);
}

TEST(FontListTest, UsedFontsGetOneIndexPerFace)
{
    UFontList list(fedFaces());
    EXPECT_EQ(list.useFace("Zeta"), 0);
    EXPECT_EQ(list.useFont(UFont(0, "alpha", 30, UFont::kBold)), 1);
    EXPECT_EQ(list.useFace("Zeta"), 0) << "the same face twice";
    EXPECT_EQ(list.useFace("Not Installed"), 2) << "a missing face uses the default font";
    EXPECT_EQ(list.useFace("Arial"), 2);
    EXPECT_EQ(list.addUsed(nullptr, list.usedFonts()), 2);
    EXPECT_EQ(list.usedAt(1), list.at(4));
    EXPECT_EQ(list.usedAt(3), nullptr);
    list.clearUsed();
    EXPECT_EQ(list.usedAt(0), nullptr);
    EXPECT_EQ(list.count(), 6) << "the descriptions stay listed";

    UFontList noArial({face("Zeta")});
    EXPECT_EQ(noArial.getDefaultFont(), nullptr);
    EXPECT_EQ(noArial.useFace("Missing"), -1) << "no default font to fall back on";
}

TEST(FontDescTest, EqualityAndOrderGoByFaceName)
{
    const UFontDesc desc(0x0022, "Arial");
    const UFont plain(1, 12);
    EXPECT_TRUE(desc.isEqual(&plain)) << "a plain font of the same face";
    const UFont other(0, "Arial ", 12);
    EXPECT_FALSE(desc.isEqual(&other));
    const CmString notAFont("Arial");
    EXPECT_FALSE(desc.isEqual(&notAFont));
    EXPECT_EQ(desc.compare(&notAFont), -1);
    EXPECT_EQ(desc.compare(&other), -1);
    EXPECT_EQ(UFontDesc(0, "b").compare(&desc), 1);

    std::unique_ptr<UFontDesc> clone(static_cast<UFontDesc*>(desc.clone()));
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->getFaceName(), "Arial");
    EXPECT_NE(clone->getFaceName(), desc.getFaceName()) << "the clone owns its name";
    EXPECT_EQ(clone->getCharsetAndPitch(), 0x0022);
    EXPECT_STREQ(UFontDesc().getFaceName(), "");
}

// The platform's fonts under the offscreen platform: the faces of the setup command, plus substituted names.
class PlatformFontListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QGuiApplication::instance())
        {
            static int argc = 1;
            static char name[] = "frame_tests";
            static char* argv[] = {name, nullptr};
            static QGuiApplication application(argc, argv);
        }
        platform::insertFontSubstitution("Arial", "Liberation Sans");
        UFontList::deleteInstance();
    }
    void TearDown() override { UFontList::deleteInstance(); }
};

TEST_F(PlatformFontListTest, ListsInstalledAndSubstitutedFaces)
{
    UFontList* list = UFontList::instance();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(UFontList::instance(), list);
    ASSERT_NE(list->findFace("DejaVu Sans"), nullptr);
    const UFontDesc* mono = list->findFace("Liberation Mono");
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->getCharsetAndPitch() & 0x03, FIXED_PITCH);
    ASSERT_NE(list->getDefaultFont(), nullptr) << "\"Arial\" is listed through its substitution";
    EXPECT_STREQ(list->findFace("arial")->getFaceName(), "Arial");
    for (int32_t i = 1; i < list->count(); ++i)
        EXPECT_LT(list->at(i - 1)->compare(list->at(i)), 0) << list->at(i)->getFaceName();

    UFont font;
    LOGFONT description;
    platform::setFaceName(description, "liberation serif");
    description.lfCharSet = ANSI_CHARSET;
    description.lfPitchAndFamily = FF_ROMAN | VARIABLE_PITCH;
    description.lfHeight = -12;
    font.fromLOGFONT(description);
    EXPECT_STREQ(font.getFaceName(), "Liberation Serif") << "the listed name, found ignoring case";
    EXPECT_EQ(font.getCharsetAndPitch(), 0x0012);
    EXPECT_EQ(font.getSize(), 12);
    EXPECT_EQ(font.getStyle(), 0);
}

} // namespace
