#include "frame/collect/xml_archive.h"

#include "frame/base/class.h"
#include "frame/collect/attribute_lists.h"
#include "frame/collect/attributes.h"
#include "frame/collect/linked_list.h"
#include "frame/collect/xml_parser.h"
#include "frame/gui/view/alert.h"
#include "frame/storage/memory_stream.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"
#include "platform/shell/folders.h"
#include "tests/frame/storage/stream_double.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// A counted object that saves a number and, optionally, a link to another object.
class XmlArchiveTestNode : public FShared
{
    FCLASS_DECLARE(XmlArchiveTestNode)
public:
    XmlArchiveTestNode() { ++live; }
    XmlArchiveTestNode(const XmlArchiveTestNode& other) : FShared(other), value(other.value) { ++live; }
    ~XmlArchiveTestNode() override
    {
        --live;
        if (link)
            link->release();
    }
    bool saveAttributes(FAttributes& tree) const override
    {
        tree.setInt("v", value);
        if (link)
            tree.setObject("link", link, false);
        return !refuseSave;
    }
    bool loadAttributes(FAttributes& tree) override
    {
        value = tree.getInt("v");
        link = tree.getObject("link");
        return true;
    }

    int64_t value = 0;
    CmObject* link = nullptr;
    bool refuseSave = false;
    static inline int live = 0;
};
FCLASS_DEFINE(XmlArchiveTestNode, FShared, 0)

namespace
{

std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::string textOf(const StreamDouble& stream)
{
    return std::string(stream.bytes.begin(), stream.bytes.end());
}

std::string written(const FAttributes& tree, const char* document = "Test", bool* ok = nullptr)
{
    StreamDouble stream;
    FXmlArchive archive(&stream, true);
    const bool result = archive.writeAttributes(document, tree);
    if (ok)
        *ok = result;
    else
        EXPECT_TRUE(result);
    return textOf(stream);
}

// Reads text into tree; answers the result and the archive's error.
bool readInto(const std::string& text, FAttributes& tree, int32_t* error = nullptr, const char* document = "Test")
{
    auto* stream = new StreamDouble(std::vector<uint8_t>(text.begin(), text.end()));
    FXmlArchive archive(stream, false);
    const bool result = archive.readAttributes(document, tree);
    if (error)
        *error = archive.readError();
    if (result)
        tree.resolveAll();
    stream->release();
    return result;
}

TEST(XmlArchiveTest, WritesOneTreeExactly)
{
    FAttributes tree;
    tree.setInt("a", 5);
    EXPECT_EQ(written(tree), "<Test>\r\n   <int name=\"a\" value=\"5\"/>\r\n</Test>\r\n");

    FAttributes bytes;
    const uint8_t twoBytes[] = {0x00, 0xAB};
    bytes.setData("b", twoBytes, 2, true);
    EXPECT_EQ(written(bytes), "<Test>\r\n   <bin name=\"b\">\r\n\t\t00AB\n   </bin>\r\n</Test>\r\n");

    FAttributes longer;
    std::vector<uint8_t> many(33, 0x5A);
    longer.setData("b", many.data(), 33, true);
    EXPECT_EQ(written(longer),
              "<Test>\r\n   <bin name=\"b\">\r\n\t\t" + repeated("5A", 32) + "\n\t\t5A\n   </bin>\r\n</Test>\r\n")
        << "32 bytes per line";
}

TEST(XmlArchiveTest, EveryKindOfMemberReadsBack)
{
    FAttributes tree;
    tree.setFloat("f", 0.1);
    tree.setInt("big", INT64_MIN);
    tree.setString("s", "x\"<&>\n\r\xE9$");
    tree.setString("name <\n", "odd name");
    tree.appendInt("ints", 3);
    tree.appendInt("ints", -4);
    tree.appendFloat("floats", 2.5);
    tree.appendString("strings", "one", false);
    tree.appendString("strings", "two&", false);
    auto* sub = new FAttributes;
    sub->setInt("x", 1);
    tree.appendAttributes("trees", sub);
    auto* member = new FAttributes;
    member->setString("inner", "deep");
    tree.setMember("member", member, true);
    const uint8_t bytes[] = {1, 2, 0xFE};
    tree.setData("bytes", bytes, 3, true);

    const std::string text = written(tree);
    EXPECT_NE(text.find("value=\"0.1000000000000000055511151231257827021181583404541\""), std::string::npos);
    EXPECT_NE(text.find("name=\"name &lt;&nl;\""), std::string::npos);

    FAttributes back;
    ASSERT_TRUE(readInto(text, back));
    double f = 0;
    EXPECT_TRUE(back.getFloat("f", f));
    EXPECT_EQ(f, 0.1);
    EXPECT_EQ(back.getInt("big"), INT64_MIN);
    EXPECT_STREQ(back.getStringPtr("s"), "x\"<&>\n\r\xE9$");
    EXPECT_STREQ(back.getStringPtr("name <\n"), "odd name");
    int64_t i = 0;
    EXPECT_TRUE(back.nextInt("ints", i));
    EXPECT_EQ(i, 3);
    EXPECT_TRUE(back.nextInt("ints", i));
    EXPECT_EQ(i, -4);
    double d = 0;
    EXPECT_TRUE(back.nextFloat("floats", d));
    EXPECT_EQ(d, 2.5);
    CmStringValue s;
    EXPECT_TRUE(back.nextString("strings", s));
    EXPECT_STREQ(s.text(), "one");
    EXPECT_TRUE(back.nextString("strings", s));
    EXPECT_STREQ(s.text(), "two&");
    FAttributes* item = back.nextAttributes("trees");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getInt("x"), 1);
    item->release();
    ASSERT_NE(back.getAttributes("member"), nullptr);
    EXPECT_STREQ(back.getAttributes("member")->getStringPtr("inner"), "deep");
    uint8_t readBytes[3] = {};
    EXPECT_TRUE(back.getData("bytes", readBytes, 3));
    EXPECT_EQ(readBytes[2], 0xFE);
}

TEST(XmlArchiveTest, SharedObjectsAreWrittenOnceAndResolveToOne)
{
    ASSERT_EQ(XmlArchiveTestNode::live, 0);
    {
        auto* node = new XmlArchiveTestNode;
        node->value = 7;
        FAttributes tree;
        tree.setObject("first", node, true);
        tree.setObject("second", node, false);
        // An object first met six levels down follows the members.
        FAttributes* level = &tree;
        for (int depth = 1; depth <= 5; ++depth)
        {
            auto* deeper = new FAttributes;
            level->setMember("m", deeper, true);
            level = deeper;
        }
        auto* deep = new XmlArchiveTestNode;
        deep->value = 6;
        level->setObject("deep", deep, true);

        const std::string text = written(tree);
        EXPECT_NE(text.find("   <obj class=\"XmlArchiveTestNode\" ID=\"1\" name=\"first\">\r\n"), std::string::npos);
        EXPECT_NE(text.find("   <obj name=\"second\" ID=\"1\"/>\r\n"), std::string::npos);
        EXPECT_NE(text.find("                  <obj name=\"deep\" ID=\"2\"/>\r\n"), std::string::npos);
        EXPECT_NE(text.find("   </member>\r\n\r\n   <obj class=\"XmlArchiveTestNode\" ID=\"2\">\r\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("   </obj>\r\n\r\n</Test>\r\n"), std::string::npos);

        FAttributes back;
        ASSERT_TRUE(readInto(text, back));
        CmObject* first = back.getObject("first");
        CmObject* second = back.getObject("second");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first, second);
        EXPECT_EQ(static_cast<XmlArchiveTestNode*>(first)->value, 7);
        first->release();
        second->release();
        FAttributes* walk = &back;
        for (int depth = 1; depth <= 5 && walk; ++depth)
            walk = walk->getAttributes("m");
        ASSERT_NE(walk, nullptr);
        CmObject* deepBack = walk->getObject("deep");
        ASSERT_NE(deepBack, nullptr);
        EXPECT_EQ(static_cast<XmlArchiveTestNode*>(deepBack)->value, 6);
        deepBack->release();
    }
    EXPECT_EQ(XmlArchiveTestNode::live, 0) << "nothing leaks and nothing is released twice";
}

struct ReadCase
{
    const char* what;
    std::string text;
    bool ok;
    int32_t error;
};

TEST(XmlArchiveTest, ReadingRules)
{
    const std::string deep = []
    {
        std::string text = "<Test>";
        for (int i = 0; i < 100000; ++i)
            text += "<member name=\"m\">";
        return text;
    }();
    const std::vector<ReadCase> cases = {
        {"int list item", "<Test><list name=\"l\" type=\"int\"><item value=\"3\"/></list></Test>", true, 0},
        {"object list item 0", "<Test><list name=\"l\" type=\"obj\"><item value=\"0\"/></list></Test>", false, 2},
        {"wrong document element", "<Other></Other>", false, 1},
        {"unknown list type", "<Test><list name=\"u\" type=\"weird\"><item value=\"1\"/></list></Test>", true, 0},
        {"list without type", "<Test><list name=\"l\"></list></Test>", false, 2},
        {"root in a tree document", "<Test><root name=\"r\" ID=\"1\"/></Test>", false, 2},
        {"obj without attributes", "<Test><obj/></Test>", false, 2},
        {"obj with identifier 0", "<Test><obj name=\"o\" ID=\"0\"/></Test>", false, 2},
        {"two objects with one identifier",
         "<Test><obj class=\"CmString\" ID=\"4\"></obj><obj class=\"CmString\" ID=\"4\"></obj></Test>", false, 1},
        {"unknown element in a member", "<Test><member name=\"m\"><nothing/></member></Test>", false, 2},
        {"unknown element in the document", "<Test><nothing/></Test>", false, 1},
        {"document cut short", "<Test><int name=\"a\" value=\"1\"/>", false, 3},
        {"empty stream", "", false, 3},
        {"self-closing containers hold empty values",
         "<Test><member name=\"m\"/><bin name=\"b\"/><list name=\"l\" type=\"int\"/></Test>", true, 0},
        {"nesting beyond the parser's limit", deep, false, 1},
        {"identifier beyond 32 bits", "<Test><obj name=\"o\" ID=\"4294967297\"/></Test>", false, 2},
    };
    for (const ReadCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        FAttributes tree;
        int32_t error = -1;
        EXPECT_EQ(readInto(c.text, tree, &error), c.ok);
        EXPECT_EQ(error, c.error);
        if (std::string(c.what) == "int list item")
        {
            int64_t value = 0;
            EXPECT_TRUE(tree.nextInt("l", value));
            EXPECT_EQ(value, 3);
        }
        if (std::string(c.what) == "unknown list type")
        {
            EXPECT_FALSE(tree.contains("u"));
        }
        if (std::string(c.what).starts_with("self-closing"))
        {
            EXPECT_TRUE(tree.contains("m") && tree.contains("b") && tree.contains("l"));
        }
    }
}

TEST(XmlArchiveTest, WritingFailsWhereReadingBackWould)
{
    FAttributes tree;
    tree.setString("s", std::string(1000, '<').c_str());
    bool ok = true;
    written(tree, "Test", &ok);
    EXPECT_FALSE(ok) << "4000 escaped bytes exceed what the reader takes";

    FAttributes refusing;
    auto* node = new XmlArchiveTestNode;
    node->refuseSave = true;
    refusing.setObject("n", node, true);
    written(refusing, "Test", &ok);
    EXPECT_FALSE(ok);

    FAttributes full;
    full.setInt("a", 1);
    StreamDouble stream;
    stream.writeLimit = 10;
    FXmlArchive archive(&stream, true);
    EXPECT_FALSE(archive.writeAttributes("Test", full)) << "a failed write fails the document";
}

TEST(XmlArchiveTest, RootObjectsResolveOnlyToTheClassAsked)
{
    StreamDouble stream;
    auto* node = new XmlArchiveTestNode;
    node->value = 11;
    auto* other = new XmlArchiveTestNode;
    other->value = 12;
    {
        FXmlArchive archive(&stream, true);
        archive.addRootReference("node", node);
        archive.addRootTree("tree", other);
        archive.addRootReference("gone", node);
        archive.addRootReference("gone", nullptr);
        EXPECT_TRUE(archive.writeRootObjects("Roots"));
    }
    node->release();
    other->release();
    ASSERT_EQ(XmlArchiveTestNode::live, 0);
    const std::string text = textOf(stream);
    EXPECT_EQ(text.rfind("<Roots>\r\n   <rootObjects>\r\n      <root name=\"node\" ID=\"1\"/>\r\n", 0), 0u) << text;

    stream.rewind();
    {
        FXmlArchive archive(&stream, false);
        ASSERT_TRUE(archive.readRootObjects("Roots"));
        EXPECT_EQ(archive.getRootObject("node", "CmString"), nullptr);
        EXPECT_EQ(XmlArchiveTestNode::live, 0) << "a class the caller did not ask for is never made";
        EXPECT_EQ(archive.getRootObject("missing"), nullptr);
        CmObject* back = archive.getRootObject("node", "XmlArchiveTestNode");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(static_cast<XmlArchiveTestNode*>(back)->value, 11);
        back->release();
        XmlArchiveTestNode restored;
        EXPECT_TRUE(archive.restoreRoot("tree", restored));
        EXPECT_EQ(restored.value, 12);
        EXPECT_FALSE(archive.restoreRoot("tree", restored)) << "a root tree is restored once";
    }
    EXPECT_EQ(XmlArchiveTestNode::live, 0);

    FXmlArchive writing(&stream, true);
    EXPECT_FALSE(writing.readRootObjects("Roots"));
}

int runProgram(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Written documents are well-formed XML once the references that are not XML's own are declared.
TEST(XmlArchiveTest, WrittenDocumentsAreWellFormedXml)
{
    FAttributes tree;
    tree.setString("all", "\"&<>$^`\n\r\xA0\xBD\xFF");
    tree.appendString("list", "a\nb", false);
    auto* node = new XmlArchiveTestNode;
    tree.setObject("n", node, true);
    const uint8_t bytes[] = {0xAB};
    tree.setData("b", bytes, 1, true);
    std::string declarations = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<!DOCTYPE Test [\r\n";
    for (const FXmlEntity& entity : xmlEntityTable)
    {
        const std::string name = entity.name;
        if (name == "quot" || name == "amp" || name == "lt" || name == "gt" || name == "apos" || name == "half")
            continue;
        declarations += "<!ENTITY " + name + " \"&#" + std::to_string(entity.character) + ";\">\r\n";
    }
    declarations += "<!ENTITY half \"&#189;\">\r\n]>\r\n";
    const std::string document = declarations + written(tree);

    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("xmllint");
    const std::string path = folder + "/document.xml";
    std::ofstream(path, std::ios::binary) << document;
    EXPECT_EQ(runProgram({"xmllint", "--noout", path}), 0) << document;

    FAttributes back;
    ASSERT_TRUE(readInto(document, back)) << "the reader passes over the declarations";
    EXPECT_STREQ(back.getStringPtr("all"), "\"&<>$^`\n\r\xA0\xBD\xFF");
}

// Truncated and damaged documents end in true or an error and leak nothing.
TEST(XmlArchiveTest, DamagedDocumentsReadCleanly)
{
    FAttributes tree;
    tree.setInt("a", 1);
    tree.setString("s", "text");
    auto* node = new XmlArchiveTestNode;
    auto* linked = new XmlArchiveTestNode;
    node->link = linked;
    tree.setObject("n", node, true);
    tree.setObject("again", node, false);
    tree.appendInt("l", 2);
    auto* sub = new FAttributes;
    sub->setFloat("f", 1.5);
    tree.appendAttributes("sub", sub);
    const uint8_t bytes[] = {1, 2, 3};
    tree.setData("b", bytes, 3, true);
    const std::string text = written(tree);
    tree.removeAll();
    ASSERT_EQ(XmlArchiveTestNode::live, 0);

    auto check = [](const std::string& input)
    {
        FAttributes back;
        readInto(input, back);
        CmObject* object = back.getObject("n");
        if (object)
            object->release();
    };
    for (size_t n = 0; n <= text.size(); ++n)
        check(text.substr(0, n));
    uint32_t seed = 99;
    auto random = [&seed]()
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const char interesting[] = "<>/=\"&;019AFz \r\n\t";
    for (int i = 0; i < 2000; ++i)
    {
        std::string mutated = text;
        for (uint32_t k = 0, count = 1 + random() % 3; k < count && !mutated.empty(); ++k)
        {
            const size_t at = random() % mutated.size();
            if (random() & 1)
                mutated[at] = interesting[random() % (sizeof(interesting) - 1)];
            else
                mutated.erase(at, 1 + random() % 6);
        }
        check(mutated);
    }
    EXPECT_EQ(XmlArchiveTestNode::live, 0);
}

TEST(XmlArchiveFilesTest, SaveLoadReplaceAndFindInTheProgramFolder)
{
    auto* node = new XmlArchiveTestNode;
    node->value = 42;
    ASSERT_TRUE(saveXmlFile("Archive Test", "ArchiveTest", *node, false));
    XmlArchiveTestNode loaded;
    EXPECT_TRUE(loadXmlFile("Archive Test", "ArchiveTest", loaded));
    EXPECT_EQ(loaded.value, 42);
    EXPECT_FALSE(loadXmlFile("Archive Test", "Other", loaded)) << "the document element is checked";

    // Declining to replace, or a failing save, keeps the file as it was.
    UAlert::setPresenter([](const char*, const char*, const char*, const char*, CmStringValue*) { return 2; });
    node->value = 43;
    EXPECT_FALSE(saveXmlFile("Archive Test", "ArchiveTest", *node, true));
    UAlert::setPresenter(nullptr);
    node->refuseSave = true;
    EXPECT_FALSE(saveXmlFile("Archive Test", "ArchiveTest", *node, false));
    EXPECT_TRUE(loadXmlFile("Archive Test", "ArchiveTest", loaded));
    EXPECT_EQ(loaded.value, 42);
    node->release();

    EXPECT_FALSE(saveXmlFile("../escape", "ArchiveTest", loaded, false)) << "names stay inside the folder";
    EXPECT_EQ(openXmlFileForReading("a/b"), nullptr);

    EXPECT_TRUE(deleteXmlFile("Archive Test"));
    EXPECT_EQ(openXmlFileForReading("Archive Test"), nullptr);

    const std::string programFolder = ardevorz::testing::TestEnvironment::makeFolder("program");
    platform::setProgramFolderForTesting(programFolder);
    std::ofstream(programFolder + "/Shipped.xml", std::ios::binary)
        << "<Shipped>\r\n   <int name=\"v\" value=\"9\"/>\r\n</Shipped>\r\n";
    EXPECT_TRUE(loadXmlFile("Shipped", "Shipped", loaded));
    EXPECT_EQ(loaded.value, 9);
    platform::setProgramFolderForTesting("");
}

} // namespace
