#include "frame/storage/ui_description_parser.h"

#include "frame/gui/draw/scheme.h"
#include "frame/gui/skin/translator.h"
#include "frame/gui/skin/ui_description.h"
#include "frame/storage/native_path.h"
#include "frame/storage/resource_archive.h"
#include "frame/storage/virtual_file_system.h"
#include "frame/storage/zlib_compressor.h"
#include "tests/frame/storage/archive_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace archive_fixtures;

namespace
{

// The tree below an entry as text: kind:name, children in brackets.
std::string shape(const UIDescriptionEntry* entry)
{
    std::string text = std::to_string(entry->kind()) + ":" + entry->getName();
    if (entry->countChildren() == 0)
        return text;
    text += "[";
    for (int32_t i = 0; i < entry->countChildren(); ++i)
        text += (i ? " " : "") + shape(entry->getChild(i));
    return text + "]";
}

class DescriptionParser : public ::testing::Test
{
protected:
    void SetUp() override { UIDescription::options = 0; }
    void TearDown() override
    {
        UIDescription::options = 0;
        if (description_)
            description_->release();
    }

    // Parses text; answers the parse result and keeps the description (and the error).
    bool parse(const std::string& text, int32_t mask = 0xFF)
    {
        UIDescriptionParser parser(text.data(), int32_t(text.size()));
        parser.sectionMask = mask;
        const bool done = parser.parse(nullptr);
        error_ = parser.error();
        errorText_ = parser.errorText();
        if (description_)
            description_->release();
        description_ = parser.takeDescription();
        return done;
    }

    std::string tree() { return shape(description_->root()); }

    UIDescription* description_ = nullptr;
    int32_t error_ = 0;
    std::string errorText_;
};

TEST_F(DescriptionParser, SectionsAndPlacement)
{
    struct Case
    {
        const char* text;
        const char* tree;
    } cases[] = {
        {"<skin><header><info name=\"Author\"/></header></skin>", "2:[3:[4:Author]]"},
        // Tag names are case-sensitive: "Skin" is outside the table and read as nothing.
        {"<Skin><header><info name=\"Author\"/></header></Skin>", "2:"},
        {"<template name=\"t\"><view/></template>", "2:[34:[44:t[43:]]]"},
        {"<templates><template name=\"t\"><view/></template></templates>", "2:[34:[44:t[43:]]]"},
        {"<resources><section name=\"s\" path=\"p\"><bitmap name=\"b\" path=\"b.bmp\"/>"
         "<collection name=\"c\"><bitmap name=\"c1\" path=\"c.bmp\"/></collection></section></resources>",
         "2:[6:[13:s[8:b] 12:c[8:c1]]]"},
        // Unknown tags, invalid entries, areas without a shape and custom items outside custom settings are passed
        // over with their content.
        {"<resources><mystery><color name=\"x\"/></mystery><bitmap path=\"nameless\"><color/></bitmap>"
         "<area bitmap=\"a\"/><customitem name=\"i\"/><shape name=\"sh\"><area bitmap=\"a\"/></shape>"
         "<customsettings name=\"cs\"><customitem name=\"i\"/></customsettings><brush name=\"b\"/></resources>",
         "2:[6:[18:sh[19:] 31:cs[32:i]]]"},
        {"<customsettings name=\"top\"/>", "2:[6:[31:top]]"},
        {"<scheme><color name=\"c\" value=\"#102030\"/><size name=\"m\" value=\"4\"/><font name=\"f\" face=\"Sans\"/>"
         "</scheme><scripts><script name=\"s\"/></scripts><definitions><define name=\"d\" value=\"1\"/></definitions>",
         "2:[21:[22:c 23:m 38:f] 27:[28:s] 29:[30:d]]"},
        {"<header><include file=\"more.xml\"/><translations file=\"de.txt\"/><bitmap name=\"Preview-Bitmap\" "
         "path=\"p.bmp\"/></header>",
         "2:[3:[5:more.xml 26:de.txt 8:Preview-Bitmap]]"},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(parse(c.text)) << c.text << " " << errorText_;
        EXPECT_EQ(tree(), c.tree) << c.text;
    }
}

TEST_F(DescriptionParser, MisplacedTagsEndTheParse)
{
    for (const char* text : {
             "<resources><color name=\"c\" value=\"#000000\"/></resources>",
             "<template name=\"t\"><bitmap name=\"b\" path=\"x\"/></template>",
             "<skin><comment comment=\"x\"/></skin>",
             "<template name=\"t\"><collection name=\"c\"/></template>",
             "<header><color name=\"c\"/></header>",
             "<view/>",
             "<scripts><define name=\"d\"/></scripts>",
         })
    {
        EXPECT_FALSE(parse(text)) << text;
        EXPECT_EQ(error_, FXmlParser::kUnexpectedTag) << text;
        EXPECT_EQ(errorText_, "Unexpected Tag!");
    }
}

TEST_F(DescriptionParser, SectionMaskReadsOnlyTheHeader)
{
    ASSERT_TRUE(parse("<skin><header><info name=\"Skin-Name\"/></header><resources><bitmap name=\"b\" path=\"x\"/>"
                      "</resources><template name=\"t\"><view/></template></skin>",
                      UIDescriptionParser::kHeader));
    // The resources section is made, but stays empty; so is the templates section the template is kept from.
    EXPECT_EQ(tree(), "2:[3:[4:Skin-Name] 6: 34:]");
}

TEST_F(DescriptionParser, ScriptTextIsNormalised)
{
    ASSERT_TRUE(
        parse("<scripts><script name=\"s\">  a&amp;b\r\n\r\n  c</script><script name=\"t\">a&amp;b\n\nc</script>"
              "<script name=\"e\"/></scripts><header><info name=\"i\">lost</info></header>"));
    UIDescriptionEntry* scripts = description_->section(UIDescriptionEntry::kScripts);
    EXPECT_STREQ(scripts->getChild(0)->text().text(), "a&b\n\nc");
    EXPECT_STREQ(scripts->getChild(1)->text().text(), "a&b\nc");
    EXPECT_TRUE(scripts->getChild(2)->text().isEmpty());
    EXPECT_TRUE(description_->section(UIDescriptionEntry::kHeader)->getChild(0)->text().isEmpty());
}

TEST_F(DescriptionParser, SortedPlacementAndComments)
{
    UIDescription::options = UIDescription::kSortedSections | UIDescription::kKeepComments;
    ASSERT_TRUE(parse("<!--top--><resources><!--res--><bitmap name=\"m\" path=\"x\"/><bitmap name=\"b\" path=\"x\"/>"
                      "<collection name=\"k\"><!--in--></collection></resources>"
                      "<template name=\"z\"/><template name=\"a\"/><!--after-->"));
    EXPECT_EQ(tree(), "2:[1: 6:[1: 8:b 12:k[1:] 8:m] 34:[44:a 44:z 1:]]");
    EXPECT_STREQ(description_->root()->getChild(0)->text().text(), "top");
    EXPECT_STREQ(description_->section(UIDescriptionEntry::kTemplates)->getChild(2)->text().text(), "after");
}

TEST_F(DescriptionParser, DeepNestingIsAnError)
{
    std::string text = "<template name=\"t\">";
    for (int i = 0; i < 100000; ++i)
        text += "<view>";
    EXPECT_FALSE(parse(text));
    EXPECT_NE(error_, 0);
}

TEST_F(DescriptionParser, SchemeSectionGoesToTheDefaultScheme)
{
    auto* scheme = new UScheme;
    UScheme::defaultScheme = scheme;
    UIDescription::options = UIDescription::kApplyScheme;
    EXPECT_TRUE(parse("<scheme><color name=\"skinaccent\" value=\"#102030\"/></scheme>"));
    UScheme::defaultScheme = nullptr;
    UColor expected, found;
    ASSERT_TRUE(UColor::fromString("#102030", expected));
    ASSERT_TRUE(scheme->findCustomColor("skinaccent", found));
    EXPECT_EQ(found.red(), expected.red());
    EXPECT_EQ(found.blue(), expected.blue());
    scheme->release();
}

// Records the translation tables handed to it.
class RecordingTranslator : public UTranslator
{
public:
    bool addTranslations(const char* bytes, int32_t size) override
    {
        tables.emplace_back(bytes, size_t(size));
        return true;
    }
    std::vector<std::string> tables;
};

TEST(DescriptionFiles, FolderAndPackedSkinReadAlike)
{
    PZlibCompressor::registerEngine();
    FResourceArchive::registerAtStart();
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("skin-reader");
    makeFolder(folder + "/Default");
    makeFolder(folder + "/Default/lang");
    writeFile(folder + "/Default/lang/de.txt", "Knopf=Button\n");
    writeFile(folder + "/Default/skin.xml",
              "<skin><header><info name=\"Skin-Name\"/><translations file=\"lang/de.txt\"/>"
              "<translations file=\"../../outside.txt\"/></header>"
              "<resources><bitmap name=\"knob\" path=\"bitmaps/knob.bmp\"/></resources></skin>");
    writeFile(folder + "/outside.txt", "secret");
    const FNPath packed((folder + "/Default.kva").c_str(), FPath::kFile);
    {
        FResourceArchive archive(&packed);
        ASSERT_TRUE(archive.buildFromFolder(FNPath((folder + "/Default").c_str(), FPath::kFolder),
                                            FResourceArchive::kSubfolders | FResourceArchive::kCompress, nullptr));
    }
    std::vector<std::string> trees;
    for (const FNPath& root : {FNPath((folder + "/Default").c_str(), FPath::kFolder), packed})
    {
        RecordingTranslator translator;
        UTranslator* previous = UTranslator::install(&translator);
        auto* files = new FVFileSystem(root, true);
        ASSERT_TRUE(files->isUsable());
        FStream* stream = files->openStream(FPath("skin.xml", "/", FPath::kFile), FFileSystem::kRead);
        ASSERT_NE(stream, nullptr);
        {
            UIDescriptionParser parser(stream, files);
            ASSERT_TRUE(parser.parse(nullptr));
            UIDescription* description = parser.takeDescription();
            EXPECT_EQ(description->sourceFiles(), files);
            trees.push_back(shape(description->root()));
            description->release();
        }
        files->closeStream(stream);
        files->release();
        UTranslator::install(previous);
        // The file inside the skin is read once; the one outside it never.
        EXPECT_EQ(translator.tables, std::vector<std::string>{"Knopf=Button\n"});
    }
    EXPECT_EQ(trees[0], trees[1]);
    EXPECT_EQ(trees[0], "2:[3:[4:Skin-Name 26:lang/de.txt 26:../../outside.txt] 6:[8:knob]]");
}

} // namespace
