#include "frame/base/date_time.h"
#include "frame/collect/linked_list.h"
#include "frame/gui/dialogs/progress_monitor.h"
#include "frame/storage/native_file_system.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include "frame/storage/native_file_iterator.h"

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

std::string makeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

int openDescriptors()
{
    return int(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Records every call; cancels once the position reaches cancelAt.
class RecordingMonitor : public UProgressMonitor
{
public:
    void begin() override { calls.push_back("begin"); }
    void end() override { calls.push_back("end"); }
    void setText(const char* text) override { calls.push_back(std::string("text ") + text); }
    void setCancelFlag(bool* flag) override
    {
        calls.push_back(flag ? "cancel flag" : "no cancel flag");
        UProgressMonitor::setCancelFlag(flag);
    }
    void setMinimum(int32_t value) override { calls.push_back("minimum " + std::to_string(value)); }
    void setMaximum(int32_t value) override { calls.push_back("maximum " + std::to_string(value)); }
    void setPosition(int32_t value) override
    {
        calls.push_back("position " + std::to_string(value));
        if (cancelAt > 0 && value >= cancelAt)
            cancel();
    }

    std::vector<std::string> calls;
    int32_t cancelAt = 0;
};

TEST(FNFileSystemCopy, ReportsProgressInBlocksAndLeavesNothingBehindWhenCancelled)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("copy-cancel");
    FNFileSystem& files = FNFileSystem::instance();
    const std::string bytes(200000, 'c');
    FNPath source(makeFile(folder + "/source.bin", bytes).c_str(), FNPath::kFile);
    FNPath target((folder + "/target.bin").c_str(), FNPath::kFile);

    RecordingMonitor monitor;
    ASSERT_EQ(files.copy(source, target, &monitor), &target);
    EXPECT_EQ(contents(folder + "/target.bin"), bytes);
    const std::vector<std::string> expected = {"cancel flag",
                                               "begin",
                                               "minimum 0",
                                               "maximum 200000",
                                               "position 0",
                                               "text Copying File: source.bin",
                                               "position 65536",
                                               "position 131072",
                                               "position 196608",
                                               "position 200000",
                                               "end",
                                               "no cancel flag"};
    EXPECT_EQ(monitor.calls, expected);

    RecordingMonitor cancelling;
    cancelling.cancelAt = 65536;
    FNPath other((folder + "/other.bin").c_str(), FNPath::kFile);
    EXPECT_EQ(files.copy(source, other, &cancelling), nullptr);
    EXPECT_EQ(std::count(cancelling.calls.begin(), cancelling.calls.end(), "position 131072"), 0)
        << "the copy stops after the block that saw the cancel";
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"source.bin", "target.bin"}))
        << "no partial or temporary file is left";

    // An empty file copies without touching the monitor.
    RecordingMonitor untouched;
    FNPath empty(makeFile(folder + "/empty.bin", "").c_str(), FNPath::kFile);
    FNPath emptyCopy((folder + "/empty-copy.bin").c_str(), FNPath::kFile);
    EXPECT_EQ(files.copy(empty, emptyCopy, &untouched), &emptyCopy);
    EXPECT_TRUE(untouched.calls.empty());
    EXPECT_TRUE(fs::exists(folder + "/empty-copy.bin"));
}

TEST(FNFileSystemCopy, NeverReplacesWithoutOverwriteAndKeepsTheOldFileUntilTheNewOneIsWhole)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("copy-overwrite");
    FNFileSystem& files = FNFileSystem::instance();
    FNPath source(makeFile(folder + "/new.txt", "new contents").c_str(), FNPath::kFile);
    FNPath target(makeFile(folder + "/old.txt", "old").c_str(), FNPath::kFile);
    ::chmod((folder + "/old.txt").c_str(), 0640);

    EXPECT_EQ(files.copy(source, target, nullptr), nullptr);
    EXPECT_EQ(contents(folder + "/old.txt"), "old");
    EXPECT_EQ(contents(folder + "/new.txt"), "new contents");

    EXPECT_EQ(FFileSystem::copyBetween(files, source, files, target, nullptr, true), &target);
    EXPECT_EQ(contents(folder + "/old.txt"), "new contents");
    struct stat info;
    ASSERT_EQ(::stat((folder + "/old.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the replaced file's permissions stay";
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"new.txt", "old.txt"}));

    // A missing source, a folder source, a missing destination folder.
    FNPath missing((folder + "/missing.txt").c_str(), FNPath::kFile);
    EXPECT_EQ(files.copy(missing, target, nullptr), nullptr);
    FNPath sourceFolder(folder.c_str(), FNPath::kFolder);
    FNPath elsewhere((folder + "/elsewhere").c_str(), FNPath::kFile);
    EXPECT_EQ(files.copy(sourceFolder, elsewhere, nullptr), nullptr);
    FNPath noFolder((folder + "/no-such-folder").c_str(), FNPath::kFolder);
    EXPECT_EQ(files.copy(source, noFolder, nullptr), nullptr);

    // Into an existing folder the copy keeps its name.
    fs::create_directory(folder + "/into");
    FNPath into((folder + "/into").c_str(), FNPath::kFolder);
    FPath* inside = files.copy(source, into, nullptr);
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(inside, &into);
    EXPECT_STREQ(inside->name().text(), "new.txt");
    EXPECT_EQ(contents(folder + "/into/new.txt"), "new contents");
    inside->release();

    // A destination that cannot be made leaves no stream open.
    const int before = openDescriptors();
    FNPath blocked((folder + "/new.txt/below.txt").c_str(), FNPath::kFile);
    EXPECT_EQ(files.copy(source, blocked, nullptr), nullptr);
    EXPECT_EQ(openDescriptors(), before);
}

TEST(FNFileSystemCopy, RenameAndMoveNeverReplaceAFile)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("rename");
    FNFileSystem& files = FNFileSystem::instance();
    fs::create_directory(folder + "/sub");
    FNPath path(makeFile(folder + "/a.txt", "a").c_str(), FNPath::kFile);
    makeFile(folder + "/taken.txt", "taken");

    EXPECT_FALSE(files.rename(path, "taken.txt"));
    EXPECT_EQ(contents(folder + "/taken.txt"), "taken");
    EXPECT_STREQ(path.name().text(), "a.txt");

    EXPECT_TRUE(files.rename(path, "b.txt"));
    EXPECT_STREQ(path.name().text(), "b.txt");
    EXPECT_EQ(contents(folder + "/b.txt"), "a");

    // A whole path moves the file; the name becomes its last component.
    EXPECT_TRUE(files.rename(path, (folder + "/sub/c.txt").c_str()));
    EXPECT_STREQ(path.name().text(), "c.txt");
    EXPECT_EQ(contents(folder + "/sub/c.txt"), "a");

    FNPath moved((folder + "/sub/c.txt").c_str(), FNPath::kFile);
    const FNPath taken((folder + "/taken.txt").c_str(), FNPath::kFile);
    EXPECT_FALSE(files.move(moved, taken, true));
    const FNPath destination((folder + "/d.txt").c_str(), FNPath::kFile);
    EXPECT_TRUE(files.move(moved, destination, true));
    EXPECT_TRUE(moved.isSamePath(destination));
    EXPECT_FALSE(files.move(moved, destination, true)) << "the destination exists now";
    FNPath gone((folder + "/gone.txt").c_str(), FNPath::kFile);
    EXPECT_FALSE(files.move(gone, FNPath((folder + "/e.txt").c_str(), FNPath::kFile), false));

    FNPath typed((folder + "/d.txt").c_str(), FNPath::kFile);
    EXPECT_TRUE(files.changeFileType(typed, FFileType("Wave", "WAVE", "wav")));
    EXPECT_STREQ(typed.name().text(), "d.wav");
    EXPECT_EQ(contents(folder + "/d.wav"), "a");
}

TEST(FNFileSystemCopy, FileTimesAreLocalCalendarTimes)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("times");
    FNFileSystem& files = FNFileSystem::instance();
    const std::string name = makeFile(folder + "/t.txt", "t");
    struct tm when = {};
    when.tm_year = 2021 - 1900;
    when.tm_mon = 4;
    when.tm_mday = 17;
    when.tm_hour = 13;
    when.tm_min = 45;
    when.tm_sec = 30;
    when.tm_isdst = -1;
    const struct timeval stamps[2] = {{::mktime(&when), 0}, {::mktime(&when), 0}};
    ASSERT_EQ(::utimes(name.c_str(), stamps), 0);

    CmTime modified, created(12345);
    ASSERT_TRUE(files.getFileTimes(FNPath(name.c_str(), FNPath::kFile), modified, created));
    EXPECT_EQ(modified.date().julian(), CmDate(17, 5, 2021).julian());
    EXPECT_EQ(modified.hour(), 13);
    EXPECT_EQ(modified.minute(), 45);
    EXPECT_EQ(modified.second(), 30);
    EXPECT_NE(created.seconds(), 0u);
    CmTime untouched(7);
    EXPECT_FALSE(files.getFileTimes(FNPath((folder + "/none").c_str(), FNPath::kFile), untouched, untouched));
    EXPECT_EQ(untouched.seconds(), 7u);
}

TEST(FNFileSystemCopy, VolumesComeFromTheMountTable)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("volumes");
    FNFileSystem& files = FNFileSystem::instance();
    const FNPath here(folder.c_str(), FNPath::kFolder);
    const int32_t kind = files.driveType(here);
    EXPECT_TRUE(kind == 0x02 || kind == 0x04 || kind == 0x10 || kind == 0x20) << kind;
    EXPECT_TRUE(files.isWritableVolume(here));
    EXPECT_EQ(files.driveType(FNPath("/proc/self", FNPath::kFolder)), 0) << "pseudo file systems are no volumes";
    EXPECT_FALSE(files.isWritableVolume(FNPath("/proc/self", FNPath::kFolder)));

    CmLinkedList volumes;
    volumes.setOwnership(CmContainer::kOwned);
    ASSERT_TRUE(files.listVolumes(volumes, kind));
    bool holds = false;
    for (int32_t i = 0; i < volumes.count(); ++i)
    {
        auto* volume = static_cast<FNPath*>(volumes.at(i));
        EXPECT_TRUE(volume->isFolder());
        EXPECT_EQ(files.driveType(*volume), kind);
        CmStringValue text;
        volume->getFullPath(text);
        const std::string mount = text.text();
        holds = holds || mount == "/" || folder.compare(0, mount.size() + 1, mount + "/") == 0;
    }
    EXPECT_TRUE(holds) << "the volume holding the test folder is listed";

    FNPath* root = files.rootOf(here);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->isRootPath());
    root->release();

    struct Name
    {
        int32_t bit;
        const char* name;
    } names[] = {{0x02, "Harddisk"},      {0x04, "Floppy Disk"}, {0x08, "Compact Disc"},
                 {0x20, "Network Drive"}, {0x10, nullptr},       {0, nullptr}};
    for (const Name& n : names)
        EXPECT_STREQ(FNFileSystem::driveTypeName(n.bit), n.name) << n.bit;
    CmStringValue name;
    const bool named = files.volumeInfo(here, name);
    EXPECT_EQ(named, !name.isEmpty());
}

// The cases of read-only files run as an unprivileged user (the superuser may write anything): the parent runs
// this program again as such a user with only this test selected.
constexpr const char* kChildVariable = "ARDEVORZ_UNPRIVILEGED_CHILD";
constexpr uid_t kNobody = 65534;

TEST(FNFileSystemAsUser, ReadOnlyFilesAndUnreadableFolders)
{
    if (!std::getenv(kChildVariable))
        GTEST_SKIP() << "runs inside FNFileSystemCopy.ReadOnlyFilesRunAsAnUnprivilegedUser";
    ASSERT_NE(::geteuid(), 0u);
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("read-only");
    FNFileSystem& files = FNFileSystem::instance();
    const std::string name = makeFile(folder + "/locked.txt", "keep");
    const FNPath path(name.c_str(), FNPath::kFile);
    const char* prefix = "An unexpected error occurred. The system's description is: ";

    struct Case
    {
        bool create;
        int32_t flags;
        int32_t code;
    } cases[] = {{true, 0x02, -2006}, {true, 0x12, 0}, {false, 0x02, -2006}, {false, 0x12, 0}, {false, 0x01, 0}};
    for (const Case& c : cases)
    {
        ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
        int32_t code = 1;
        CmStringValue text;
        FFileStream* stream =
            c.create ? files.createStream(path, c.flags, &code, &text) : files.openStream(path, c.flags, &code, &text);
        EXPECT_EQ(code, c.code) << c.create << " " << c.flags;
        EXPECT_EQ(stream != nullptr, c.code == 0);
        if (c.code != 0)
        {
            EXPECT_EQ(std::string(text.text()).rfind(prefix, 0), 0u) << text.text();
        }
        files.closeStream(stream);
    }
    ASSERT_EQ(::chmod(name.c_str(), 0644), 0);
    EXPECT_FALSE(files.setWritable(path, true)) << "already writable: nothing changed";

    // A folder that cannot be listed is reported and the walk goes on.
    fs::create_directories(folder + "/tree/closed");
    fs::create_directories(folder + "/tree/open");
    makeFile(folder + "/tree/open/f.txt", "f");
    ASSERT_EQ(::chmod((folder + "/tree/closed").c_str(), 0), 0);
    FNFolderWalker walker(new FNPath((folder + "/tree").c_str(), FNPath::kFolder));
    std::vector<std::string> walked;
    while (FPath* entry = walker.current())
        walked.push_back(entry->name().text());
    EXPECT_EQ(walked, (std::vector<std::string>{"closed", "open", "f.txt"}));
    EXPECT_EQ(walker.unreadableFolders(), (std::vector<std::string>{folder + "/tree/closed"}));
    ::chmod((folder + "/tree/closed").c_str(), 0700);
}

TEST(FNFileSystemCopy, ReadOnlyFilesRunAsAnUnprivilegedUser)
{
    std::string home = ardevorz::testing::TestEnvironment::makeFolder("unprivileged");
    if (::geteuid() == 0)
    {
        // The child's folders must be its own and reachable.
        ASSERT_EQ(::chown(home.c_str(), kNobody, kNobody), 0);
        ::chmod(ardevorz::testing::TestEnvironment::root().c_str(), 0711);
        for (fs::path above = fs::path(ardevorz::testing::TestEnvironment::root()).parent_path();
             above != above.parent_path(); above = above.parent_path())
        {
            struct stat info;
            if (::stat(above.c_str(), &info) != 0 || !(info.st_mode & S_IXOTH))
                GTEST_SKIP() << above << " cannot be passed by an unprivileged user";
        }
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(77);
        ::setenv("TMPDIR", home.c_str(), 1);
        ::setenv(kChildVariable, "1", 1);
        ::execl("/proc/self/exe", "frame_tests", "--gtest_filter=FNFileSystemAsUser.*", nullptr);
        ::_exit(78);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no unprivileged user can be had here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged run failed: see its output above";
}

} // namespace

namespace
{

TEST(FNFileSystemCopy, LinksResolveToWhatTheyPointTo)
{
    const std::string folder = ardevorz::testing::TestEnvironment::makeFolder("links");
    FNFileSystem& files = FNFileSystem::instance();
    makeFile(folder + "/target.txt", "t");
    fs::create_symlink(folder + "/target.txt", folder + "/first.lnk");
    fs::create_symlink(folder + "/first.lnk", folder + "/second");
    FNPath link((folder + "/second").c_str(), FNPath::kFile);
    EXPECT_TRUE(files.resolveShortcut(link));
    EXPECT_EQ(link.name().text(), std::string("target.txt"));
    EXPECT_FALSE(files.resolveShortcut(link)) << "a plain file";
    FNPath dangling((folder + "/dangling").c_str(), FNPath::kFile);
    fs::create_symlink(folder + "/nothing", folder + "/dangling");
    EXPECT_FALSE(files.resolveShortcut(dangling));
    EXPECT_EQ(dangling.name().text(), std::string("dangling"));
}

} // namespace
