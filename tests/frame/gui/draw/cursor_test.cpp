// Cursors from the platform, the program's resources and cursor-file data, and the shared cursor cache.

#include "frame/gui/draw/cursor.h"
#include "frame/storage/memory_stream.h"
#include "platform/shell/resources.h"
#include "platform/window/cursor.h"
#include "tests/support/test_environment.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{

// Cursor files assembled from the layout: a directory of 16-byte entries, then per entry a 40-byte header, two
// colours and the colour and transparency planes, rows bottom first. The 32 x 32 picture, top row first: row 0 is
// white for x < 4 and black after; every other row is transparent.
constexpr const char* kMakeCursors = R"(
import os, struct, sys
folder = sys.argv[1]

def picture(side):
    colour, transparency = [], []
    for y in range(side):
        if y == 0:
            colour.append((0xF << (side - 4)) & ((1 << side) - 1)); transparency.append(0)
        else:
            colour.append(0); transparency.append((1 << side) - 1)
    row_bytes = (side + 31) // 32 * 4
    def plane(rows):
        return b''.join(r.to_bytes(row_bytes, 'big') for r in reversed(rows))
    header = struct.pack('<IiiHHIIiiII', 40, side, side * 2, 1, 1, 0, 0, 0, 0, 2, 2) + struct.pack('<II', 0, 0xFFFFFF)
    return header + plane(colour) + plane(transparency)

def cursor(entries, kind=2, count=None):
    images = [picture(side) for side, _ in entries]
    data = struct.pack('<HHH', 0, kind, len(entries) if count is None else count)
    offset = 6 + 16 * len(entries)
    for (side, hot), image in zip(entries, images):
        data += struct.pack('<BBBBHHII', side % 256, side % 256, 2, 0, hot[0], hot[1], len(image), offset)
        offset += len(image)
    return data + b''.join(images)

def write(name, data):
    with open(os.path.join(folder, name), 'wb') as out:
        out.write(data)

write('two.cur', cursor([(16, (0, 0)), (32, (31, 31))]))
write('large.cur', cursor([(48, (5, 5))]))
write('icon.cur', cursor([(32, (1, 1))], kind=1))
write('count.cur', cursor([(32, (1, 1))], count=2000))
whole = cursor([(32, (1, 1))])
write('short.cur', whole[:-1])
bad = bytearray(whole)
bad[18:22] = struct.pack('<I', 0x7FFFFFF0)
write('offset.cur', bytes(bad))
)";

std::string makeCursorFiles()
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("cursors");
    std::vector<std::string> arguments = {"python3", "-c", kMakeCursors, folder};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = -1;
    if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    EXPECT_EQ(status, 0);
    return folder;
}

const std::string& cursorFolder()
{
    static const std::string folder = makeCursorFiles();
    return folder;
}

std::vector<char> readFile(const std::string& name)
{
    std::ifstream in(cursorFolder() + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CursorTest : public ::testing::Test
{
protected:
    void SetUp() override { UResLoader::defaultLoader().setModule(GetModuleHandle(nullptr)); }
    void TearDown() override { UCursor::releaseCache(); }
};

uint32_t row(const std::vector<uint8_t>& plane, int y)
{
    return uint32_t(plane[size_t(y) * 4]) << 24 | plane[size_t(y) * 4 + 1] << 16 | plane[size_t(y) * 4 + 2] << 8 |
           plane[size_t(y) * 4 + 3];
}

TEST_F(CursorTest, FileDataUsesTheUprightThirtyTwoPixelEntry)
{
    std::vector<char> bytes = readFile("two.cur");
    FMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    stream.byteSwap = 1;
    const int before = platform::liveCursorCount();
    auto* cursor = new UCursor(stream);
    EXPECT_EQ(stream.byteSwap, 0);
    HCURSOR handle = cursor->getHandle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(platform::liveCursorCount(), before + 1);
    EXPECT_EQ(handle->hotspot, QPoint(31, 31));
    EXPECT_EQ(handle->planeSize, QSize(32, 32));
    EXPECT_EQ(row(handle->andPlane, 0), 0u);
    EXPECT_EQ(row(handle->xorPlane, 0), 0xF0000000u);
    EXPECT_EQ(row(handle->andPlane, 31), 0xFFFFFFFFu);
    EXPECT_EQ(handle->image.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(handle->image.pixel(10, 0), 0xFF000000u);
    EXPECT_EQ(qAlpha(handle->image.pixel(31, 31)), 0);
    cursor->release();
    EXPECT_EQ(platform::liveCursorCount(), before);
}

TEST_F(CursorTest, DataWithoutAUsableEntryGivesTheArrowOrNothing)
{
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    const struct
    {
        const char* file;
        HCURSOR expected;
    } cases[] = {
        {"large.cur", arrow},   {"icon.cur", nullptr},   {"count.cur", nullptr},
        {"short.cur", nullptr}, {"offset.cur", nullptr},
    };
    const int before = platform::liveCursorCount();
    for (const auto& c : cases)
    {
        std::vector<char> bytes = readFile(c.file);
        FMemoryStream stream(bytes.data(), int32_t(bytes.size()));
        auto* cursor = new UCursor(stream);
        EXPECT_EQ(cursor->getHandle(), c.expected) << c.file;
        cursor->release();
    }
    EXPECT_EQ(platform::liveCursorCount(), before);
}

TEST_F(CursorTest, StandardIdsLoadTheProgramsResources)
{
    auto* cross = new UCursor(3);
    EXPECT_EQ(cross->getResource().kind(), UResourceRef::kCursor);
    EXPECT_EQ(cross->getResource().number(), 1003);
    ASSERT_NE(cross->getHandle(), nullptr);
    EXPECT_EQ(cross->getHandle(), LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(1003)));
    EXPECT_EQ(cross->getHandle()->planeSize, QSize(32, 32));
    const int before = platform::liveCursorCount();
    cross->release(); // a resource cursor stays with the platform
    EXPECT_EQ(platform::liveCursorCount(), before);

    auto* arrow = new UCursor(0);
    EXPECT_EQ(arrow->getHandle(), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(arrow->getResource().kind(), 0);
    arrow->release();

    for (int32_t id = 1; id < UCursor::kStandardCount; ++id)
    {
        auto* cursor = new UCursor(id);
        EXPECT_NE(cursor->getHandle(), nullptr) << id;
        cursor->release();
    }
    auto* missing = new UCursor(500);
    EXPECT_EQ(missing->getHandle(), nullptr);
    missing->release();
    auto* module = new UCursor(1003, nullptr);
    EXPECT_EQ(module->getHandle(), LoadCursor(GetModuleHandle(nullptr), MAKEINTRESOURCE(1003)));
    module->release();
}

TEST_F(CursorTest, SystemShapes)
{
    const std::pair<UCursor::System, const char*> cases[] = {
        {UCursor::System::kArrow, IDC_ARROW},
        {UCursor::System::kNo, IDC_NO},
        {UCursor::System::kBeam, IDC_IBEAM},
        {UCursor::System::kWait, IDC_WAIT},
    };
    for (const auto& [system, shape] : cases)
    {
        auto* cursor = new UCursor(system);
        EXPECT_EQ(cursor->getHandle(), LoadCursor(nullptr, shape));
        cursor->release();
    }
}

TEST_F(CursorTest, TheCacheSharesCursorsByIdAndName)
{
    EXPECT_EQ(UCursor::indexOfName("erasor"), 12);
    EXPECT_EQ(UCursor::indexOfName("Erasor"), -1);
    EXPECT_EQ(UCursor::indexOfName("speaker"), 18);
    EXPECT_STREQ(UCursor::nameOf(12), "erasor");
    EXPECT_EQ(UCursor::getByName("nothing"), nullptr);

    UCursor* first = UCursor::get(12);
    UCursor* second = UCursor::getByName("erasor");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->refCount(), 3);
    first->release();
    second->release();

    UCursor* module = UCursor::getFromModule(1012, nullptr);
    EXPECT_NE(module, first);
    EXPECT_EQ(module->getHandle(), first->getHandle());
    module->release();

    auto* skin = new UCursor();
    UCursor::replaceStandard(12, skin);
    EXPECT_EQ(skin->refCount(), 2);
    UCursor* replaced = UCursor::get(12);
    EXPECT_EQ(replaced, skin);
    replaced->release();
    skin->release();
    EXPECT_TRUE(UCursor::releaseCache());
}

} // namespace
