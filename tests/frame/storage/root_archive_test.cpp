#include "frame/storage/root_archive.h"

#include "frame/base/archive.h"
#include "frame/base/binary_archive.h"
#include "frame/base/class.h"
#include "frame/base/shared.h"
#include "frame/storage/memory_stream.h"
#include "frame/storage/stream_counter.h"
#include "tests/frame/storage/riff_bytes.h"
#include "tests/frame/storage/stream_double.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// Root objects of the tests: a list of numbers, stored as a count and the values, and optionally a jump forward
// that makes the archive large without storing anything.
class RootPayload : public FShared
{
    FCLASS_DECLARE(RootPayload)
public:
    RootPayload() { ++made; }
    explicit RootPayload(std::vector<int32_t> values) : values(std::move(values)) { ++made; }
    RootPayload(const RootPayload& other) : FShared(other), values(other.values) { ++made; }

    bool store(FArchive& archive) const override
    {
        FStream& stream = archive.stream();
        if (!stream.writeInt32(int32_t(values.size())))
            return false;
        for (int32_t value : values)
        {
            if (!stream.writeInt32(value))
                return false;
        }
        return jump == 0 || stream.seek(jump, 1) >= 0;
    }
    bool load(FArchive& archive) override
    {
        FStream& stream = archive.stream();
        int32_t count = 0;
        if (!stream.readInt32(count) || count < 0 || count > archive.bytesLeft() / 4)
            return false;
        values.resize(size_t(count));
        for (int32_t& value : values)
        {
            if (!stream.readInt32(value))
                return false;
        }
        return true;
    }

    std::vector<int32_t> values;
    int64_t jump = 0;
    static inline int made = 0;
};
FCLASS_DEFINE(RootPayload, FShared, 0)

#define ROOT_TEST_CLASS(Name, Base)                                                                                    \
    class Name : public Base                                                                                           \
    {                                                                                                                  \
        FCLASS_DECLARE(Name)                                                                                           \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
    };
ROOT_TEST_CLASS(VersionInfo, RootPayload)
ROOT_TEST_CLASS(RootArrangement, RootPayload)
ROOT_TEST_CLASS(RootDevices, RootPayload)
ROOT_TEST_CLASS(RootLayouts, RootPayload)
// Its construction reaches outside the process in real classes of this kind: stored data never makes one.
ROOT_TEST_CLASS(RootListener, RootPayload)
FCLASS_DEFINE(VersionInfo, RootPayload, 1)
FCLASS_DEFINE(RootArrangement, RootPayload, 0)
FCLASS_DEFINE(RootDevices, RootPayload, 0)
FCLASS_DEFINE(RootLayouts, RootPayload, 0)
FCLASS_DEFINE_NOT_FROM_DATA(RootListener, RootPayload, 0)

namespace
{

std::vector<uint8_t> contentOf(const FMemoryStream& stream)
{
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

void load(FMemoryStream& stream, const std::vector<uint8_t>& bytes)
{
    stream.setSize(0);
    if (!bytes.empty())
        stream.writeBytes(bytes.data(), int32_t(bytes.size()));
    stream.rewind();
    stream.byteSwap = 0;
}

int32_t int32At(const std::vector<uint8_t>& bytes, size_t offset)
{
    return int32_t(uint32_t(bytes[offset]) << 24 | uint32_t(bytes[offset + 1]) << 16 |
                   uint32_t(bytes[offset + 2]) << 8 | bytes[offset + 3]);
}

// The bytes a binary archive of its own writes for the object, big-endian.
std::vector<uint8_t> archiveOf(const CmObject& object)
{
    FMemoryStream stream;
    stream.byteSwap = 1;
    FBinaryArchive archive(stream, true);
    EXPECT_TRUE(archive.writeRoot(&object));
    return contentOf(stream);
}

// The framing of the container with one root "Version" of class "VersionInfo" and a 30-byte archive.
std::vector<uint8_t> workedExample(std::vector<uint8_t> archive = std::vector<uint8_t>(30, 0xA5))
{
    RiffBytes body;
    body.root("Version", "VersionInfo").chunk("ARCH", archive);
    return riffContainer(body.bytes);
}

TEST(FRootArchive, WritesTheRootAndArchiveChunks)
{
    VersionInfo info({4, 0, 2});
    FStreamCounter counter;
    counter.byteSwap = 1;
    ASSERT_TRUE(FBinaryArchive(counter, true).writeRoot(&info));
    const int64_t archiveSize = counter.size();
    const std::vector<uint8_t> archive = archiveOf(info);
    ASSERT_EQ(int64_t(archive.size()), archiveSize);

    FMemoryStream stream;
    FRootArchive writer(stream);
    ASSERT_TRUE(writer.addRoot("Version", &info));
    ASSERT_TRUE(writer.write(FRootArchive::kProjectForm));
    EXPECT_EQ(stream.byteSwap, 1);
    const std::vector<uint8_t> bytes = contentOf(stream);
    ASSERT_EQ(int64_t(bytes.size()), 54 + archiveSize);
    EXPECT_EQ(bytes, workedExample(archive));
    EXPECT_EQ(int32At(bytes, 4), 42 + archiveSize);
    EXPECT_EQ(int32At(bytes, 16), 26);
    EXPECT_EQ(int32At(bytes, 50), archiveSize);

    FMemoryStream empty;
    FRootArchive none(empty);
    ASSERT_TRUE(none.write(FRootArchive::kProjectForm));
    EXPECT_EQ(contentOf(empty), (RiffBytes().tag("RIFF").int32(0).tag("KRVT").bytes));

    EXPECT_FALSE(writer.addRoot(nullptr, &info));
    EXPECT_FALSE(writer.addRoot("Nothing", nullptr));
}

TEST(FRootArchive, ListsTheRootsOfTheWorkedExample)
{
    FMemoryStream stream;
    ASSERT_EQ(workedExample().size(), 84u);
    load(stream, workedExample());
    FRootArchive reader(stream);
    EXPECT_EQ(reader.readRoot("Version", "VersionInfo"), nullptr) << "before read";
    ASSERT_TRUE(reader.read(FRootArchive::kProjectForm));
    ASSERT_EQ(reader.rootCount(), 1);
    const FRootArchive::Root* root = reader.rootAt(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "Version");
    EXPECT_EQ(root->className, "VersionInfo");
    EXPECT_EQ(root->archPosition, 46);
    EXPECT_EQ(root->object, nullptr);
    EXPECT_EQ(reader.rootAt(1), nullptr);
    EXPECT_EQ(reader.rootAt(-1), nullptr);
    EXPECT_EQ(reader.findRoot("Version"), 0);
    EXPECT_EQ(reader.findRoot("version"), -1);
    EXPECT_EQ(reader.readRoot("version", "VersionInfo"), nullptr);
    EXPECT_EQ(reader.readRoot("Missing", "VersionInfo"), nullptr);

    // Another form is not read, and neither is a container sized like other RIFF files (length - 8).
    EXPECT_FALSE(reader.read(platform::fourCharCodeHighFirst("KRVX")));
    EXPECT_EQ(reader.rootCount(), 0);
    std::vector<uint8_t> minus8 = workedExample();
    minus8[7] = 76;
    load(stream, minus8);
    EXPECT_FALSE(reader.read(FRootArchive::kProjectForm));

    // An unknown chunk of odd size between two roots is skipped, without padding.
    RiffBytes body;
    body.root("One", "VersionInfo").chunk("ARCH", {1, 2, 3, 4});
    body.chunk("junk", {9, 9, 9});
    body.root("Two", "VersionInfo").chunk("ARCH", {5, 6});
    load(stream, riffContainer(body.bytes));
    ASSERT_TRUE(reader.read(FRootArchive::kProjectForm));
    ASSERT_EQ(reader.rootCount(), 2);
    EXPECT_EQ(reader.rootAt(1)->name, "Two");
    EXPECT_EQ(reader.rootAt(1)->archPosition, 12 + 8 + 22 + 12 + 11 + 8 + 22);
}

// Counts its reads and answers none after 1000, so that a reader caught in a loop comes to an end.
class ReadCountingStream : public FMemoryStream
{
public:
    int32_t read(void* buffer, int32_t count) override
    {
        return ++reads > 1000 ? 0 : FMemoryStream::read(buffer, count);
    }
    int reads = 0;
};

TEST(FRootArchive, RefusesMalformedContainers)
{
    const std::vector<uint8_t> example = workedExample();
    // A ROOT chunk of the given size and text lengths, with name "Version" and class "VersionInfo" as far as they go.
    const auto root = [](int64_t size, int64_t nameLength, int64_t classLength)
    {
        RiffBytes chunk;
        chunk.tag("ROOT").int32(size).int32(nameLength).tag("Version").int32(classLength).tag("VersionInfo");
        chunk.chunk("ARCH", {1, 2});
        return riffContainer(chunk.bytes);
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"negative name length", root(26, -1, 11)},
        {"name beyond the chunk", root(26, 27, 11)},
        {"huge name length", root(26, 0x7FFFFFF0, 11)},
        {"negative class length", root(26, 7, -5)},
        {"class beyond the chunk", root(26, 7, 12)},
        // Walked by its size, the chunk ends with an empty chunk of its own that a reader going on after the texts
        // would take for the next one.
        {"chunk larger than its texts",
         riffContainer(
             RiffBytes().tag("ROOT").int32(34).text("Version").text("VersionInfo").tag("junk").int32(0).bytes)},
        {"chunk smaller than its texts", root(25, 7, 11)},
        {"name past the length limit",
         riffContainer(RiffBytes().root(std::string(FRootArchive::kMaxNameBytes + 1, 'n'), "VersionInfo").bytes)},
        {"negative chunk size", riffContainer(RiffBytes().chunk("ARCH", {1, 2, 3, 4}).tag("junk").int32(-12).bytes)},
        // Moving back by its own header, a reader that took the size would read this chunk forever.
        {"chunk size -8", riffContainer(RiffBytes().chunk("ARCH", {1, 2, 3, 4}).tag("junk").int32(-8).bytes)},
        {"chunk beyond the container", riffContainer(RiffBytes().tag("ARCH").int32(5).tag("abcd").bytes)},
        {"chunk beyond the container, data present",
         RiffBytes().tag("RIFF").int32(12).tag("KRVT").chunk("ARCH", std::vector<uint8_t>(10)).bytes},
        {"chunk beyond the data",
         RiffBytes().tag("RIFF").int32(108).tag("KRVT").tag("ARCH").int32(100).raw(std::vector<uint8_t>(10)).bytes},
        {"container ending inside a chunk header", riffContainer(RiffBytes().chunk("ARCH", {}).tag("AR").bytes)},
        {"negative container size", RiffBytes().tag("RIFF").int32(-4).tag("KRVT").bytes},
        {"container size beyond the data", RiffBytes().tag("RIFF").int32(0x7FFFFFFF).tag("KRVT").bytes},
        {"another tag", RiffBytes().tag("RIFX").int32(0).tag("KRVT").bytes},
        {"another form", RiffBytes().tag("RIFF").int32(0).tag("AVI ").bytes},
    };
    ReadCountingStream stream;
    FRootArchive reader(stream);
    for (const auto& c : cases)
    {
        load(stream, c.bytes);
        stream.reads = 0;
        EXPECT_FALSE(reader.read(FRootArchive::kProjectForm)) << c.what;
        EXPECT_EQ(reader.rootCount(), 0) << c.what;
        EXPECT_LT(stream.reads, 20) << c.what;
    }
    for (size_t length = 0; length < example.size(); ++length)
    {
        load(stream, std::vector<uint8_t>(example.begin(), example.begin() + ptrdiff_t(length)));
        EXPECT_FALSE(reader.read(FRootArchive::kProjectForm)) << "cut at " << length;
    }
    // A stream that refuses to seek past its end reports the cut the same way.
    StreamDouble cut(std::vector<uint8_t>(example.begin(), example.end() - 1));
    EXPECT_FALSE(FRootArchive(cut).read(FRootArchive::kProjectForm));
    StreamDouble whole(example);
    EXPECT_TRUE(FRootArchive(whole).read(FRootArchive::kProjectForm));
}

// A memory stream whose device is full after limit bytes: writes past it store what fits and answer that count.
class LimitedStream : public FMemoryStream
{
public:
    explicit LimitedStream(int64_t limit) : limit_(limit) {}
    int32_t write(const void* buffer, int32_t count) override
    {
        const int64_t room = std::max<int64_t>(limit_ - tell(), 0);
        return FMemoryStream::write(buffer, int32_t(std::min<int64_t>(count, room)));
    }

private:
    int64_t limit_;
};

// The container of a project: four roots in the order the application saves them.
struct Project
{
    RootArrangement arrangement{std::vector<int32_t>{10, 20, 30, 40, 50, 60, 70}};
    RootDevices devices{std::vector<int32_t>{1, 2}};
    RootLayouts layouts{std::vector<int32_t>{}};
    VersionInfo version{std::vector<int32_t>{4, 0, 2}};

    std::vector<std::pair<const char*, const RootPayload*>> roots() const
    {
        return {
            {"Arrangement1", &arrangement}, {"Devices", &devices}, {"WindowLayouts", &layouts}, {"Version", &version}};
    }
    bool write(FStream& stream) const
    {
        FRootArchive writer(stream);
        for (const auto& [name, object] : roots())
            writer.addRoot(name, object);
        return writer.write(FRootArchive::kProjectForm);
    }
};

// Runs python3 with the script and arguments; answers what it printed (empty when it failed).
std::string runPython(const std::string& script, const std::string& argument)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string python = "python3", dashC = "-c", code = script, arg = argument;
    char* argv[] = {python.data(), dashC.data(), code.data(), arg.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "python3", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    char chunk[256];
    for (ssize_t n; spawned == 0 && (n = ::read(pipeEnds[0], chunk, sizeof(chunk))) > 0;)
        output.append(chunk, size_t(n));
    ::close(pipeEnds[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return output;
}

// An independent walk over the container with Python's struct module.
const char* const kPythonWalker = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
tag, size, form = struct.unpack('>4si4s', data[:12])
assert tag == b'RIFF' and size == len(data) - 12, (tag, size, len(data))
print('FORM', form.decode())
pos = 12
while pos < len(data):
    tag, size = struct.unpack('>4si', data[pos:pos + 8])
    pos += 8
    if tag == b'ROOT':
        (n,) = struct.unpack('>i', data[pos:pos + 4])
        name = data[pos + 4:pos + 4 + n]
        (m,) = struct.unpack('>i', data[pos + 4 + n:pos + 8 + n])
        cls = data[pos + 8 + n:pos + 8 + n + m]
        assert size == 8 + n + m
        print('ROOT', size, name.decode(), cls.decode())
    else:
        print(tag.decode(), size)
    pos += size
assert pos == len(data)
)";

TEST(FRootArchive, ProjectRoundTripsAndAnIndependentReaderAgrees)
{
    const Project project;
    FMemoryStream stream;
    ASSERT_TRUE(project.write(stream));
    const std::vector<uint8_t> bytes = contentOf(stream);

    std::string expected = "FORM KRVT\n";
    for (const auto& [name, object] : project.roots())
    {
        const std::string className = object->className();
        expected +=
            "ROOT " + std::to_string(8 + std::strlen(name) + className.size()) + " " + name + " " + className + "\n";
        expected += "ARCH " + std::to_string(archiveOf(*object).size()) + "\n";
    }
    const std::string path = ardevorz::testing::TestEnvironment::makeFolder("root_archive") + "/project.bin";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_EQ(runPython(kPythonWalker, path), expected);

    FRootArchive reader(stream);
    ASSERT_TRUE(reader.read(FRootArchive::kProjectForm));
    ASSERT_EQ(reader.rootCount(), 4);
    // Any order, each more than once; every call makes a new object.
    const auto roots = project.roots();
    for (int pass = 0; pass < 2; ++pass)
    {
        for (auto root = roots.rbegin(); root != roots.rend(); ++root)
        {
            CmObject* object = reader.readRoot(root->first, "RootPayload");
            ASSERT_NE(object, nullptr) << root->first;
            EXPECT_NE(object, root->second);
            EXPECT_TRUE(object->isClass(root->second->className())) << root->first;
            EXPECT_EQ(static_cast<RootPayload*>(object)->values, root->second->values) << root->first;
            EXPECT_EQ(reader.rootAt(reader.findRoot(root->first))->object, object);
            CmObject* again = reader.readRoot(root->first, root->second->className());
            ASSERT_NE(again, nullptr);
            EXPECT_NE(again, object);
            again->release();
            object->release();
        }
    }
}

TEST(FRootArchive, CreatesOnlyTheClassesTheCallerExpects)
{
    Project project;
    FMemoryStream stream;
    ASSERT_TRUE(project.write(stream));
    std::vector<uint8_t> bytes = contentOf(stream);

    FRootArchive reader(stream);
    ASSERT_TRUE(reader.read(FRootArchive::kProjectForm));
    const int made = RootPayload::made;
    EXPECT_EQ(reader.readRoot("Devices", "RootArrangement"), nullptr);
    EXPECT_EQ(reader.readRoot("Devices", "FStream"), nullptr);
    EXPECT_EQ(reader.readRoot("Devices", nullptr), nullptr);
    EXPECT_EQ(RootPayload::made, made) << "a refused root was created";

    // Changed in the file: a class this program does not know, a ROOT chunk that names another class than its archive
    // holds, and a root whose archive chunk is missing.
    const auto rename = [&](const std::string& from, const std::string& to, bool everywhere)
    {
        std::vector<uint8_t> changed = bytes;
        for (auto at = changed.begin();
             (at = std::search(at, changed.end(), from.begin(), from.end())) != changed.end();)
        {
            std::copy(to.begin(), to.end(), at);
            if (!everywhere)
                break;
        }
        return changed;
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"unknown class", rename("RootDevices", "RootDevicez", true)},
        {"ROOT naming another class", rename("RootDevices", "RootLayouts", false)},
        {"no ARCH chunk after the ROOT chunk", rename("ARCH", "ARCX", false)},
    };
    for (const auto& c : cases)
    {
        load(stream, c.bytes);
        ASSERT_TRUE(reader.read(FRootArchive::kProjectForm)) << c.what;
        const int before = RootPayload::made;
        const char* name = std::string(c.what).find("ARCH") != std::string::npos ? "Arrangement1" : "Devices";
        EXPECT_EQ(reader.readRoot(name, "RootPayload"), nullptr) << c.what;
        EXPECT_EQ(RootPayload::made, before) << c.what;
        CmObject* version = reader.readRoot("Version", "VersionInfo");
        EXPECT_NE(version, nullptr) << c.what;
        if (version)
            version->release();
    }

    // A root whose class stored data never makes is listed, but not created.
    RootListener listener({1});
    FMemoryStream other;
    FRootArchive writer(other);
    writer.addRoot("Devices", &listener);
    ASSERT_TRUE(writer.write(FRootArchive::kProjectForm));
    FRootArchive listed(other);
    ASSERT_TRUE(listed.read(FRootArchive::kProjectForm));
    const int before = RootPayload::made;
    EXPECT_EQ(listed.readRoot("Devices", "RootPayload"), nullptr);
    EXPECT_EQ(RootPayload::made, before);
}

TEST(FRootArchive, ReadsEachArchiveWithinItsChunk)
{
    // The object's last value doubles as the tag of an empty chunk behind an ARCH chunk cut 4 bytes short: the
    // container is sound, but the object's data runs past its chunk.
    const int32_t junk = int32_t(platform::fourCharCodeHighFirst("junk"));
    const VersionInfo info({7, junk});
    std::vector<uint8_t> archive = archiveOf(info);
    archive.resize(archive.size() - 4);
    RiffBytes body;
    body.root("Version", "VersionInfo").chunk("ARCH", archive).tag("junk").int32(0);
    FMemoryStream stream;
    load(stream, riffContainer(body.bytes));
    FRootArchive reader(stream);
    ASSERT_TRUE(reader.read(FRootArchive::kProjectForm));
    EXPECT_EQ(reader.readRoot("Version", "VersionInfo"), nullptr);

    load(stream, workedExample(archiveOf(info)));
    ASSERT_TRUE(reader.read(FRootArchive::kProjectForm));
    CmObject* whole = reader.readRoot("Version", "VersionInfo");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(static_cast<VersionInfo*>(whole)->values, info.values);
    whole->release();
}

TEST(FRootArchive, AFailedWriteLeavesAContainerSizedToItsData)
{
    const Project project;
    FMemoryStream complete;
    ASSERT_TRUE(project.write(complete));
    const int32_t full = complete.size();

    // Every chunk that was begun is sized to what it holds, so the framing walks to the end of the data or to a
    // chunk header that was cut short.
    const auto framingWalks = [](const std::vector<uint8_t>& bytes)
    {
        size_t position = 12;
        while (position + 8 <= bytes.size())
        {
            const int32_t size = int32At(bytes, position + 4);
            if (size < 0)
                return false;
            position += 8 + size_t(size);
        }
        return position <= bytes.size();
    };
    // The device stops taking bytes at every possible point.
    for (int32_t limit = 12; limit < full; ++limit)
    {
        LimitedStream stream(limit);
        EXPECT_FALSE(project.write(stream)) << "limit " << limit;
        ASSERT_EQ(stream.size(), limit);
        EXPECT_EQ(int32At(contentOf(stream), 4), limit - 12) << "limit " << limit;
        EXPECT_TRUE(framingWalks(contentOf(stream))) << "limit " << limit;
    }
}

TEST(FRootArchive, ContainersPast31BitsAreNotSaved)
{
    RootArrangement first({1});
    RootArrangement second({2});
    first.jump = second.jump = 1200000000;
    FStreamCounter counter;
    FRootArchive writer(counter);
    writer.addRoot("Arrangement1", &first);
    writer.addRoot("Arrangement2", &second);
    EXPECT_FALSE(writer.write(FRootArchive::kProjectForm));
}

} // namespace
