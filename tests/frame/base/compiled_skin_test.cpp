#include "frame/base/compiled_skin.h"

#include "frame/base/string.h"
#include "frame/gui/draw/color.h"
#include "frame/gui/draw/geometry.h"
#include "frame/gui/skin/translator.h"
#include "frame/gui/skin/ui_description.h"
#include "frame/storage/memory_stream.h"
#include "frame/storage/native_path.h"
#include "tests/support/test_environment.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Elements of the test writer: a box holding a number, a file reference holding a name, a picture holding a bitmap.
constexpr uint32_t kBox = 1, kFile = 2, kPicture = 3;

class Box : public UIDescriptor
{
public:
    bool readFrom(FStream& stream) override { return stream.readInt32(value); }
    int32_t value = 0;
};

class FileReference : public UIDescriptor
{
public:
    int32_t kind() const override { return kFileReference; }
    const char* fileName() const override { return name.text(); }
    bool readFrom(FStream& stream) override { return name.readFrom(stream); }
    CmStringValue name;
};

class Picture : public UIDescriptor
{
public:
    ~Picture() override
    {
        if (bitmap)
            bitmap->release();
    }
    bool readFrom(FStream& stream) override { return (bitmap = readBitmap(stream)) != nullptr; }
    UCompiledBitmap* bitmap = nullptr;
};

struct Registration
{
    Registration()
    {
        UIDescriptor::registerClass(kBox, [] { return static_cast<UIDescriptor*>(new Box); });
        UIDescriptor::registerClass(kFile, [] { return static_cast<UIDescriptor*>(new FileReference); });
        UIDescriptor::registerClass(kPicture, [] { return static_cast<UIDescriptor*>(new Picture); });
    }
} registration;

class German : public UTranslator
{
public:
    const char* language() const override { return "de"; }
};

// The test writer of caches.
struct Writer
{
    FMemoryStream out;
    void node(uint32_t classId, const std::function<void(FStream&)>& content, uint32_t children = 0)
    {
        out.writeInt32(0x45444F4E);
        out.writeUInt32(classId);
        content(out);
        out.writeUInt32(children);
    }
    void box(int32_t value, uint32_t children = 0)
    {
        node(
            kBox, [&](FStream& s) { s.writeInt32(value); }, children);
    }
    void file(const char* name)
    {
        node(kFile, [&](FStream& s) { CmStringValue(name).writeTo(s); });
    }
    void start(const char* language = "us")
    {
        out.writeInt32(0x43444955);
        out.writeInt32(4106);
        CmStringValue(language).writeTo(out);
    }
    // A whole cache: a header listing "part.xml", two resources, a scheme and one template with a child.
    void whole(const char* language = "us")
    {
        start(language);
        out.writeInt32(0x52444853);
        box(0, 1);
        file("part.xml");
        out.writeInt32(0x43525352);
        out.writeInt32(2);
        box(10);
        box(11);
        out.writeInt32(0x4D484353);
        box(20);
        out.writeInt32(0x4C504D54);
        out.writeInt32(1);
        box(30, 1);
        box(31);
    }
};

class CompiledSkinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = ardevorz::testing::TestEnvironment::makeFolder("skin");
        std::ofstream(folder + "/skin.xml") << "<Skin/>";
        source = FNPath((folder + "/skin.xml").c_str(), FPath::kFile);
        cache = compiledSkinPath(source);
    }

    std::string cacheFile() const
    {
        CmStringValue text;
        cache.getFullPath(text);
        return text.text();
    }

    // Writes the cache a second after the source.
    void save(const Writer& writer)
    {
        std::ofstream(cacheFile(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(writer.out.data()), writer.out.size());
        fs::last_write_time(cacheFile(), fs::last_write_time(folder + "/skin.xml") + std::chrono::seconds(1));
    }

    std::string folder;
    FNPath source;
    FNPath cache;
};

int32_t boxValue(const UIDescriptor* element)
{
    const auto* box = dynamic_cast<const Box*>(element);
    return box ? box->value : -1;
}

TEST_F(CompiledSkinTest, NameComesFromTheHashOfTheSourcePath)
{
    const std::string path = folder + "/skin.xml";
    uint32_t hash = 0;
    for (char c : path)
        hash = uint32_t(int32_t(static_cast<signed char>(c))) + 4 * hash + 5000;
    char expected[16];
    std::snprintf(expected, sizeof expected, "%08X_", hash);
    EXPECT_EQ(fs::path(cacheFile()).filename().string(), std::string(expected) + "skin.xml.compiled");
    EXPECT_EQ(fs::path(cacheFile()).parent_path().filename().string(), "Compiled Skins");
    EXPECT_TRUE(fs::is_directory(fs::path(cacheFile()).parent_path()));
}

TEST_F(CompiledSkinTest, ReadsWholeOrHeaderOnly)
{
    EXPECT_EQ(loadCompiledSkin(source, false), nullptr) << "no cache yet";
    Writer writer;
    writer.whole();
    save(writer);

    UIDescription* whole = loadCompiledSkin(source, false);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(whole->header(), nullptr);
    ASSERT_EQ(whole->header()->childCount(), 1);
    EXPECT_STREQ(whole->header()->childAt(0)->fileName(), "part.xml");
    ASSERT_EQ(whole->resources().size(), 2u);
    EXPECT_EQ(boxValue(whole->resources()[1]), 11);
    EXPECT_EQ(boxValue(whole->scheme()), 20);
    ASSERT_EQ(whole->templates().size(), 1u);
    EXPECT_EQ(boxValue(whole->templates()[0]->childAt(0)), 31);
    whole->release();

    UIDescription* header = loadCompiledSkin(source, true);
    ASSERT_NE(header, nullptr);
    EXPECT_NE(header->header(), nullptr);
    EXPECT_TRUE(header->resources().empty());
    EXPECT_EQ(header->scheme(), nullptr);
    header->release();
}

TEST_F(CompiledSkinTest, StaleOrForeignCachesAreNotUsed)
{
    Writer writer;
    writer.whole();
    save(writer);

    German german;
    UTranslator::install(&german);
    EXPECT_EQ(loadCompiledSkin(source, true), nullptr) << "made for another language";
    UTranslator::install(nullptr);

    fs::last_write_time(cacheFile(), fs::last_write_time(folder + "/skin.xml") - std::chrono::seconds(1));
    EXPECT_EQ(loadCompiledSkin(source, true), nullptr) << "older than its source";

    save(writer);
    std::ofstream(folder + "/part.xml") << "<part/>";
    fs::last_write_time(folder + "/part.xml", fs::last_write_time(cacheFile()) + std::chrono::seconds(1));
    EXPECT_EQ(loadCompiledSkin(source, true), nullptr) << "a listed file is newer";
    fs::last_write_time(folder + "/part.xml", fs::last_write_time(cacheFile()) - std::chrono::seconds(1));
    UIDescription* fresh = loadCompiledSkin(source, true);
    EXPECT_NE(fresh, nullptr);
    if (fresh)
        fresh->release();

    Writer escaping;
    escaping.start();
    escaping.out.writeInt32(0x52444853);
    escaping.box(0, 1);
    escaping.file("../skin.xml");
    save(escaping);
    EXPECT_EQ(loadCompiledSkin(source, true), nullptr) << "a listed name that leaves the folder";
}

TEST_F(CompiledSkinTest, DamagedCachesGiveNull)
{
    const struct
    {
        const char* what;
        std::function<void(Writer&)> write;
    } cases[] = {
        {"wrong version", [](Writer& w) { w.out.writeInt32(0x43444955), w.out.writeInt32(4105); }},
        {"a node short of its children",
         [](Writer& w)
         {
             w.start(), w.out.writeInt32(0x52444853);
             w.box(0, 3), w.box(1), w.box(2);
         }},
        {"an unknown element class",
         [](Writer& w)
         {
             w.start(), w.out.writeInt32(0x52444853);
             w.node(99, [](FStream&) {});
         }},
        {"a resource count beyond the data",
         [](Writer& w)
         {
             w.start(), w.out.writeInt32(0), w.out.writeInt32(0x43525352), w.out.writeInt32(1000000);
             w.box(1);
         }},
        {"a missing resource node",
         [](Writer& w)
         {
             w.start(), w.out.writeInt32(0), w.out.writeInt32(0x43525352), w.out.writeInt32(2);
             w.box(1);
         }},
        {"nesting without end",
         [](Writer& w)
         {
             w.start(), w.out.writeInt32(0x52444853);
             for (int i = 0; i < 300; ++i)
                 w.box(i, 1);
         }},
    };
    for (const auto& c : cases)
    {
        Writer writer;
        c.write(writer);
        save(writer);
        EXPECT_EQ(loadCompiledSkin(source, false), nullptr) << c.what;
    }

    // A section whose tag is not in its place is skipped; the value there is consumed.
    Writer sparse;
    sparse.start();
    sparse.out.writeInt32(0); // no header
    sparse.out.writeInt32(0); // no resources
    sparse.out.writeInt32(0x4D484353);
    sparse.box(5);
    save(sparse);
    UIDescription* read = loadCompiledSkin(source, false);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->header(), nullptr);
    EXPECT_EQ(boxValue(read->scheme()), 5);
    read->release();
}

// The bytes compressed by python3's zlib.
std::vector<uint8_t> pythonCompressed(const std::vector<uint8_t>& bytes, const std::string& folder)
{
    const std::string in = folder + "/rows", out = folder + "/rows.z";
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const std::string command =
        "python3 -c \"import sys, zlib; open(sys.argv[2], 'wb').write(zlib.compress(open(sys.argv[1], "
        "'rb').read()))\" '" +
        in + "' '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream file(out, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

void writeBitmapForm(FStream& s, int32_t width, int32_t height, int32_t depth, uint8_t flag,
                     const std::vector<uint8_t>& payload)
{
    s.writeInt32(width), s.writeInt32(height), s.writeInt32(depth), s.writeInt32(int32_t(payload.size()));
    s.writeByte(flag);
    s.writeBytes(payload.data(), int32_t(payload.size()));
}

TEST_F(CompiledSkinTest, BitmapsReadRawAndCompressed)
{
    // 3 pixels of 24 bits: 9 bytes padded to 12 a row.
    std::vector<uint8_t> rows(24);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = uint8_t(i * 7);
    const std::vector<uint8_t> packed = pythonCompressed(rows, folder);
    ASSERT_FALSE(packed.empty());

    Writer writer;
    writer.start();
    writer.out.writeInt32(0); // no header
    writer.out.writeInt32(0x43525352);
    writer.out.writeInt32(2);
    writer.node(kPicture, [&](FStream& s) { writeBitmapForm(s, 3, 2, 24, 1, packed); });
    writer.node(kPicture, [&](FStream& s) { writeBitmapForm(s, 3, 2, 24, 0, rows); });
    save(writer);
    UIDescription* read = loadCompiledSkin(source, false);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->resources().size(), 2u);
    for (const UIDescriptor* resource : read->resources())
    {
        const UCompiledBitmap* bitmap = static_cast<const Picture*>(resource)->bitmap;
        ASSERT_EQ(bitmap->bytesPerRow(), 12);
        EXPECT_EQ(std::vector<uint8_t>(bitmap->pixels(), bitmap->pixels() + 24), rows);
    }
    read->release();

    const std::vector<uint8_t> tooMuch = pythonCompressed(std::vector<uint8_t>(25, 1), folder);
    const struct
    {
        const char* what;
        int32_t width, height, depth;
        uint8_t flag;
        std::vector<uint8_t> payload;
    } bad[] = {
        {"zero width", 0, 2, 24, 0, {}},
        {"side above 16384", 16385, 1, 8, 0, std::vector<uint8_t>(16388)},
        {"unknown depth", 3, 2, 12, 0, rows},
        {"raw rows short", 3, 2, 24, 0, std::vector<uint8_t>(23)},
        {"expanded rows too many", 3, 2, 24, 1, tooMuch},
        {"not compressed data", 3, 2, 24, 1, rows},
        {"unknown flag", 3, 2, 24, 2, rows},
    };
    for (const auto& c : bad)
    {
        FMemoryStream stream;
        writeBitmapForm(stream, c.width, c.height, c.depth, c.flag, c.payload);
        stream.rewind();
        EXPECT_EQ(readBitmap(stream), nullptr) << c.what;
    }
    FMemoryStream lying;
    writeBitmapForm(lying, 3, 2, 24, 0, rows);
    lying.seek(12, 0);
    lying.writeInt32(0x7FFFFFF0);
    lying.rewind();
    EXPECT_EQ(readBitmap(lying), nullptr) << "a length beyond the data";
}

TEST(CompiledSkinValues, WriteAndReadBack)
{
    UCompiledBitmap bitmap(5, 3, 4);
    ASSERT_EQ(bitmap.bytesPerRow(), 4);
    for (int i = 0; i < 12; ++i)
        bitmap.pixels()[i] = uint8_t(i);
    for (float quality : {0.0f, 0.5f})
    {
        FMemoryStream stream;
        ASSERT_TRUE(writeColour(stream, UColor(1, 2, 0xFFFF)));
        ASSERT_TRUE(writeRect(stream, URect(-1, 2, 3, 4)));
        ASSERT_TRUE(writePoint(stream, UPoint(7, -8)));
        ASSERT_TRUE(writeBitmap(stream, bitmap, quality));
        stream.writeInt32(42);
        stream.rewind();
        UColor colour;
        URect rect;
        UPoint point;
        ASSERT_TRUE(readColour(stream, colour));
        EXPECT_EQ(colour.blue(), 0xFFFF);
        EXPECT_EQ(colour.red(), 1);
        ASSERT_TRUE(readRect(stream, rect));
        EXPECT_EQ(rect.left, -1);
        EXPECT_EQ(rect.bottom, 4);
        ASSERT_TRUE(readPoint(stream, point));
        EXPECT_EQ(point.y, -8);
        UCompiledBitmap* read = readBitmap(stream);
        ASSERT_NE(read, nullptr) << quality;
        EXPECT_EQ(std::vector<uint8_t>(read->pixels(), read->pixels() + 12),
                  std::vector<uint8_t>(bitmap.pixels(), bitmap.pixels() + 12));
        read->release();
        int32_t after = 0;
        EXPECT_TRUE(stream.readInt32(after));
        EXPECT_EQ(after, 42) << "the stream is left at the end of the payload";
    }
}

} // namespace
