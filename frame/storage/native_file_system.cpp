#include "frame/storage/native_file_system.h"

#include "frame/base/string.h"
#include "frame/storage/file_stream.h"
#include "frame/storage/native_path.h"
#include "platform/shell/folders.h"

#include <cstdlib>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace
{

// The text of a path that names a file by an absolute path; "" for anything else, so that no file is ever looked
// for relative to the current folder.
std::string fileText(const FNPath& path)
{
    CmStringValue full;
    path.getFullPath(full);
    return full.text()[0] == '/' && !path.name().isEmpty() ? std::string(full.text()) : std::string();
}

void report(int32_t* errorCode, int32_t code)
{
    if (errorCode)
        *errorCode = code;
}

} // namespace

FFileStream* FNFileSystem::streamOn(int handle, const FNPath& path, int32_t flags, int32_t* errorCode)
{
    auto* stream = new (std::nothrow) FFileStream(flags);
    auto* pathCopy = stream ? new (std::nothrow) FNPath(path) : nullptr;
    if (!pathCopy)
    {
        if (stream)
            stream->release();
        ::close(handle);
        report(errorCode, ENOMEM);
        return nullptr;
    }
    report(errorCode, 0);
    return stream->attach(handle, pathCopy);
}

FNFileSystem& FNFileSystem::instance()
{
    static FNFileSystem fileSystem;
    return fileSystem;
}

FFileStream* FNFileSystem::createStream(const FNPath& path, int32_t flags, int32_t* errorCode)
{
    const std::string text = fileText(path);
    if (text.empty())
    {
        report(errorCode, EINVAL);
        return nullptr;
    }
    const int handle =
        ::open(text.c_str(), O_CREAT | O_TRUNC | O_CLOEXEC | ((flags & kRead) ? O_RDWR : O_WRONLY), 0666);
    if (handle < 0)
    {
        report(errorCode, errno);
        return nullptr;
    }
    FFileStream* stream = streamOn(handle, path, flags | kWrite, errorCode);
    if (stream)
        stream->setFileType(*path.fileType());
    return stream;
}

FFileStream* FNFileSystem::openStream(const FNPath& path, int32_t flags, int32_t* errorCode)
{
    const std::string text = fileText(path);
    if (text.empty())
    {
        report(errorCode, EINVAL);
        return nullptr;
    }
    const int handle = ::open(text.c_str(), O_CLOEXEC | ((flags & kWrite) ? O_RDWR : O_RDONLY));
    if (handle < 0)
    {
        report(errorCode, errno);
        return nullptr;
    }
    struct stat info;
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(handle);
        report(errorCode, EISDIR);
        return nullptr;
    }
    return streamOn(handle, path, flags, errorCode);
}

bool FNFileSystem::closeStream(FFileStream* stream, int32_t* errorCode)
{
    if (!stream)
    {
        report(errorCode, 0);
        return true;
    }
    stream->closeHandle();
    report(errorCode, stream->lastError());
    stream->release();
    return true;
}

bool FNFileSystem::deleteFile(const FNPath& path)
{
    const std::string text = fileText(path);
    return !text.empty() && (::unlink(text.c_str()) == 0 || errno == ENOENT);
}

bool FNFileSystem::exists(const FNPath& path)
{
    const std::string text = fileText(path);
    struct stat info;
    return !text.empty() && ::stat(text.c_str(), &info) == 0;
}

FFileStream* FNFileSystem::createSafeStream(const FNPath& path, int32_t* errorCode)
{
    const std::string text = fileText(path);
    if (text.empty())
    {
        report(errorCode, EINVAL);
        return nullptr;
    }
    // A short hidden name in the same folder, so that the final rename stays within one file system.
    std::string pending = text.substr(0, text.rfind('/') + 1) + ".saving-XXXXXX";
    const int handle = ::mkostemp(pending.data(), O_CLOEXEC);
    if (handle < 0)
    {
        report(errorCode, errno);
        return nullptr;
    }
    FFileStream* stream = streamOn(handle, path, kRead | kWrite, errorCode);
    if (!stream)
    {
        ::unlink(pending.c_str());
        return nullptr;
    }
    stream->pendingFile_ = pending;
    stream->setFileType(*path.fileType());
    return stream;
}

bool FNFileSystem::commitStream(FFileStream* stream, bool keep, int32_t* errorCode)
{
    if (!stream)
    {
        report(errorCode, EINVAL);
        return false;
    }
    bool placed = keep && !stream->pendingFile_.empty() && stream->isOpen() && stream->lastError() == 0;
    if (placed && ::fsync(stream->handle_) != 0)
    {
        stream->setError(errno);
        placed = false;
    }
    if (!stream->closeHandle())
        placed = false;
    if (placed)
    {
        const std::string target = fileText(*stream->path_);
        if (::rename(stream->pendingFile_.c_str(), target.c_str()) == 0)
        {
            stream->pendingFile_.clear();
            // The rename itself reaches the disk with its folder.
            const std::string folder = target.substr(0, target.rfind('/') + 1);
            const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (handle >= 0)
            {
                ::fsync(handle);
                ::close(handle);
            }
        }
        else
        {
            stream->setError(errno);
            placed = false;
        }
    }
    report(errorCode, stream->lastError());
    // The destructor removes a new file that did not take the old one's place.
    stream->release();
    return placed;
}

int32_t FNFileSystem::errorCode(int32_t platformError)
{
    switch (platformError)
    {
        case 0:
            return 0;
        case EIO:
            return -2001;
        case ENOENT:
            return -2002;
        case ENAMETOOLONG:
        case EINVAL:
            return -2003;
        case ENOSPC:
        case EDQUOT:
            return -2004;
        case EROFS:
            return -2005;
        case EACCES:
        case EPERM:
            return -2006;
        default:
            return -2000;
    }
}

void FNFileSystem::errorText(int32_t platformError, CmStringValue& text)
{
    if (platformError == 0)
    {
        text = "No error occurred.";
        return;
    }
    char message[256];
    // The GNU form answers a pointer that need not be the buffer.
    const char* description = ::strerror_r(platformError, message, sizeof message);
    text = "An unexpected error occurred. The system's description is: ";
    text.append(description ? description : "");
}

namespace
{

// The full text of any absolute path (names may be empty: folders and roots).
std::string anyText(const FNPath& path)
{
    CmStringValue full;
    path.getFullPath(full);
    return full.text()[0] == '/' ? std::string(full.text()) : std::string();
}

// Bytes other than unreserved ones as %XX, as trash records write their paths.
std::string escapedPath(const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text)
    {
        if (std::isalnum(c) || std::strchr("/-_.~", c))
            out += char(c);
        else
        {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// The user's data folder: XDG_DATA_HOME when it is absolute, else ~/.local/share.
std::string dataFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return data;
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? std::string(home) + "/.local/share" : std::string();
}

bool writeAll(int handle, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(handle, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

int32_t FNFileSystem::getFileInfo(const FNPath& path)
{
    const std::string text = fileText(path);
    struct stat info;
    if (text.empty() || ::stat(text.c_str(), &info) != 0)
        return 0;
    return info.st_size > INT32_MAX ? INT32_MAX : int32_t(info.st_size);
}

int64_t FNFileSystem::streamSize(FFileStream* stream)
{
    const int64_t size = stream ? stream->size() : 0;
    return size < 0 ? 0 : size;
}

bool FNFileSystem::formatFileSize(const FNPath& path, CmStringValue& text, int32_t unit)
{
    // The size in 64 bits, so that files of 2 GB and more are not reported as 2 GB.
    const std::string name = fileText(path);
    struct stat info;
    if (name.empty() || ::stat(name.c_str(), &info) != 0 || info.st_size <= 0)
        return false;
    double value = double(info.st_size);
    int32_t index = 1;
    if (unit != 1)
        while (value > 1024 && index != unit && index < 4)
        {
            value /= 1024;
            ++index;
        }
    static const char* const units[] = {"Bytes", "KB", "MB", "GB"};
    if (index == 1)
        value /= 1000;
    text.format("%.3f %s", value, units[index - 1]);
    return true;
}

bool FNFileSystem::isValidName(CmStringValue& name)
{
    std::string text(name.text());
    bool changed = false;
    if (text.size() > size_t(FNPath::kMaxName))
    {
        size_t limit = size_t(FNPath::kMaxName);
        while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80)
            --limit;
        text.resize(limit);
        changed = true;
    }
    for (char& c : text)
        if (std::strchr("\\*?/:<>|\"", c) && c)
        {
            c = '_';
            changed = true;
        }
    if (changed)
        name = text.c_str();
    return changed;
}

bool FNFileSystem::folderExists(FNPath& path)
{
    const std::string text = anyText(path);
    struct stat info;
    if (text.empty() || ::stat(text.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    path.setKind(FPath::kFolder);
    return true;
}

bool FNFileSystem::createFolder(FNPath& path)
{
    if (!path.isFolder())
    {
        FNPath above(path);
        return above.ascend() && createFolder(above);
    }
    if (folderExists(path))
        return true;
    if (path.isRootPath())
        return false;
    FNPath parent(path);
    if (parent.ascend() && !parent.isRootPath() && !createFolder(parent))
        return false;
    const std::string text = anyText(path);
    if (text.empty() || (::mkdir(text.c_str(), 0777) != 0 && errno != EEXIST))
        return false;
    return folderExists(path);
}

bool FNFileSystem::freeSpace(const FNPath& path, int64_t& free, int64_t* total)
{
    if (total)
        *total = 0;
    std::string text = anyText(path);
    struct statvfs volume;
    // A file that does not exist yet is asked about through the folder that will hold it.
    if (text.empty() || (::statvfs(text.c_str(), &volume) != 0 && ::statvfs(path.folder().text(), &volume) != 0))
        return false;
    free = int64_t(volume.f_bavail) * int64_t(volume.f_frsize);
    if (total)
        *total = int64_t(volume.f_blocks) * int64_t(volume.f_frsize);
    return true;
}

bool FNFileSystem::setWritable(const FNPath& path, bool writable)
{
    const std::string text = anyText(path);
    struct stat info;
    if (text.empty() || ::stat(text.c_str(), &info) != 0)
        return false;
    const mode_t mode = writable ? (info.st_mode | S_IWUSR) : (info.st_mode & ~mode_t(S_IWUSR));
    if ((mode & 07777) == (info.st_mode & 07777))
        return false;
    return ::chmod(text.c_str(), mode & 07777) == 0;
}

bool FNFileSystem::moveToTrash(const FNPath& path)
{
    const std::string text = fileText(path);
    const std::string data = dataFolder();
    struct stat info;
    if (text.empty() || data.empty() || ::lstat(text.c_str(), &info) != 0)
        return false;
    const std::string trash = data + "/Trash";
    if (!platform::makePrivateFolders(trash + "/files") || !platform::makePrivateFolders(trash + "/info"))
        return false;
    char stamp[32];
    const time_t now = ::time(nullptr);
    struct tm local;
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string record =
        "[Trash Info]\nPath=" + escapedPath(text) + "\nDeletionDate=" + std::string(stamp) + "\n";
    const std::string name = path.name().text();
    // The record is made first with O_EXCL: it reserves the name in the trash against other programs.
    for (int attempt = 1; attempt < 10000; ++attempt)
    {
        const std::string entry = attempt == 1 ? name : name + "." + std::to_string(attempt);
        const std::string infoFile = trash + "/info/" + entry + ".trashinfo";
        const int handle = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (handle < 0)
        {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool written = writeAll(handle, record) && ::fsync(handle) == 0;
        ::close(handle);
        if (written && ::rename(text.c_str(), (trash + "/files/" + entry).c_str()) == 0)
            return true;
        ::unlink(infoFile.c_str());
        return false;
    }
    return false;
}
