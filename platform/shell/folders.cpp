#include "platform/shell/folders.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform
{

namespace
{

std::mutex programFolderLock;
std::string programFolderOverride;

bool isAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

bool isFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    if (isAbsolute(home))
        return home;
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        isAbsolute(found->pw_dir))
        return found->pw_dir;
    return {};
}

std::string madeTemporaryFolder;
pid_t temporaryFolderOwner = 0;

void removeTemporaryFolder()
{
    // A forked child that exits normally must not remove its parent's folder.
    if (madeTemporaryFolder.empty() || ::getpid() != temporaryFolderOwner)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(madeTemporaryFolder, ignored);
}

} // namespace

const std::string& programFile()
{
    static const std::string file = []
    {
        std::vector<char> buffer(4096);
        for (;;)
        {
            const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
            if (length < 0)
                return std::string();
            if (static_cast<size_t>(length) < buffer.size())
                return std::string(buffer.data(), static_cast<size_t>(length));
            buffer.resize(buffer.size() * 2);
        }
    }();
    return file;
}

std::string programFolder()
{
    {
        std::lock_guard<std::mutex> guard(programFolderLock);
        if (!programFolderOverride.empty())
            return programFolderOverride;
    }
    const std::string& file = programFile();
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : file.substr(0, slash);
}

void setProgramFolderForTesting(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(programFolderLock);
    programFolderOverride = folder;
}

std::optional<std::string> resolvedPath(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

bool isBelow(const std::string& path, const std::string& folder)
{
    if (folder == "/")
        return path.size() > 1 && path[0] == '/';
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

std::string systemFolder()
{
    const std::string folder = programFolder();
    if (folder.empty())
        return {};
    std::string prefix = std::filesystem::path(folder).parent_path().string();
    if (prefix == "/")
        prefix.clear();
    return prefix + "/lib/ardevorz";
}

bool makePrivateFolders(const std::string& path)
{
    if (!isAbsolute(path.c_str()))
        return false;
    size_t position = 1;
    while (position <= path.size())
    {
        size_t end = path.find('/', position);
        if (end == std::string::npos)
            end = path.size();
        if (end > position)
        {
            const std::string prefix = path.substr(0, end);
            if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
        }
        position = end + 1;
    }
    return isFolder(path);
}

bool isPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

std::string appDataFolder()
{
    std::string folder;
    const char* configured = std::getenv("XDG_CONFIG_HOME");
    if (isAbsolute(configured))
        folder = configured;
    else
    {
        const std::string home = homeFolder();
        if (home.empty())
            return {};
        folder = home + "/.config";
    }
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return makePrivateFolders(folder) ? folder : std::string();
}

std::string settingsFolder(const std::string& maker, const std::string& product)
{
    if (!isPlainFileName(maker) || !isPlainFileName(product))
        return {};
    const std::string appData = appDataFolder();
    if (appData.empty())
        return {};
    const std::string folder = appData + "/" + maker + "/" + product;
    return makePrivateFolders(folder) ? folder : std::string();
}

const std::string& temporaryFolder()
{
    static std::once_flag made;
    std::call_once(made,
                   []
                   {
                       const char* base = std::getenv("TMPDIR");
                       std::string pattern = std::string(isAbsolute(base) ? base : "/tmp") + "/ardevorz-XXXXXX";
                       if (::mkdtemp(pattern.data()) == nullptr)
                           return;
                       madeTemporaryFolder = pattern;
                       temporaryFolderOwner = ::getpid();
                       std::atexit(removeTemporaryFolder);
                   });
    return madeTemporaryFolder;
}

} // namespace platform
