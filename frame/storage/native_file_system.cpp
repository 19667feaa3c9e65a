#include "frame/storage/native_file_system.h"

#include "frame/base/date_time.h"
#include "frame/base/string.h"
#include "frame/gui/view/controller.h"
#include "frame/storage/file_stream.h"
#include "frame/storage/native_file_iterator.h"
#include "frame/storage/native_path.h"
#include "frame/storage/shared_bodies.h"
#include "frame/storage/url_stream.h"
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

FCLASS_DEFINE(FNFileSystem, FFileSystem, 0)

namespace
{

const FNPath* asNative(const FPath& path)
{
    return path.isKindOf("FNPath") ? static_cast<const FNPath*>(&path) : nullptr;
}

// The text of a native path that names a file by an absolute path; "" for anything else, so that no file is ever
// looked for relative to the current folder.
std::string fileText(const FPath& path)
{
    if (!asNative(path))
        return {};
    CmStringValue full;
    path.getFullPath(full);
    return full.text()[0] == '/' && !path.name().isEmpty() ? std::string(full.text()) : std::string();
}

// The full text of any absolute native path (names may be empty: folders and roots).
std::string anyText(const FPath& path)
{
    if (!asNative(path))
        return {};
    CmStringValue full;
    path.getFullPath(full);
    return full.text()[0] == '/' ? std::string(full.text()) : std::string();
}

void report(int32_t* errorCode, int32_t code)
{
    if (errorCode)
        *errorCode = code;
}

// The file system's code for a platform error, and its text when the code is not 0.
void reportMapped(int32_t* code, CmStringValue* text, int32_t platformError)
{
    const int32_t mapped = FNFileSystem::errorCode(platformError);
    report(code, mapped);
    if (text && mapped != 0)
        FNFileSystem::errorText(platformError, *text);
}

int openRetrying(const char* text, int flags, mode_t mode = 0)
{
    int handle;
    do
        handle = ::open(text, flags, mode);
    while (handle < 0 && errno == EINTR);
    return handle;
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

FFileStream* FNFileSystem::createStream(const FPath& path, int32_t flags, int32_t* errorCode, CmStringValue* errorText)
{
    const FNPath* native = asNative(path);
    if (!native)
        return nullptr;
    const std::string text = fileText(path);
    if (text.empty())
    {
        reportMapped(errorCode, errorText, EINVAL);
        return nullptr;
    }
    FNPath folder(*native);
    errno = 0;
    if (!createFolder(folder))
    {
        reportMapped(errorCode, errorText, errno ? errno : ENOENT);
        return nullptr;
    }
    const int access = O_CREAT | O_TRUNC | O_CLOEXEC | ((flags & kRead) ? O_RDWR : O_WRONLY);
    const int through = (flags & kWrite) && (flags & kWriteThrough) ? O_DSYNC : 0;
    int handle = openRetrying(text.c_str(), access | through, 0666);
    if (handle < 0 && (flags & kWrite) && (flags & kMakeWritable))
    {
        const int first = errno;
        handle = setWritable(path, true) ? openRetrying(text.c_str(), access, 0666) : -1;
        if (handle < 0)
            errno = first;
    }
    if (handle < 0)
    {
        reportMapped(errorCode, errorText, errno);
        return nullptr;
    }
    int32_t failure = 0;
    FFileStream* stream = streamOn(handle, *native, flags | kWrite, &failure);
    if (!stream)
    {
        reportMapped(errorCode, errorText, failure);
        return nullptr;
    }
    report(errorCode, 0);
    stream->setFileType(*native->fileType());
    return stream;
}

FFileStream* FNFileSystem::openStream(const FPath& path, int32_t flags, int32_t* errorCode, CmStringValue* errorText)
{
    const FNPath* native = asNative(path);
    if (!native)
        return nullptr;
    const std::string text = fileText(path);
    if (text.empty())
    {
        reportMapped(errorCode, errorText, EINVAL);
        return nullptr;
    }
    const int access = O_CLOEXEC | ((flags & kWrite) ? O_RDWR : O_RDONLY);
    const bool unbuffered = !(flags & kWrite) && (flags & kWriteThrough);
    int extra = (flags & kWrite) && (flags & kWriteThrough) ? O_DSYNC : 0;
    int32_t sectorSize = 0;
    if (unbuffered)
    {
        struct statvfs volume;
        if (::statvfs(text.c_str(), &volume) == 0 && volume.f_bsize > 1)
        {
            sectorSize = int32_t(volume.f_bsize);
            extra = O_DIRECT;
        }
    }
    int handle = openRetrying(text.c_str(), access | extra);
    // Some file systems (memory-backed ones) refuse unbuffered access: such files are read as usual.
    if (handle < 0 && extra == O_DIRECT && errno == EINVAL)
    {
        sectorSize = 0;
        handle = openRetrying(text.c_str(), access);
    }
    if (handle < 0 && (flags & kWrite) && (flags & kMakeWritable))
    {
        const int first = errno;
        handle = setWritable(path, true) ? openRetrying(text.c_str(), access) : -1;
        if (handle < 0)
            errno = first;
    }
    if (handle < 0)
    {
        reportMapped(errorCode, errorText, errno);
        return nullptr;
    }
    struct stat info;
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode))
    {
        const int failure = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(handle);
        reportMapped(errorCode, errorText, failure);
        return nullptr;
    }
    if (flags & kSequential)
        ::posix_fadvise(handle, 0, 0, POSIX_FADV_SEQUENTIAL);
    int32_t failure = 0;
    FFileStream* stream = streamOn(handle, *native, flags, &failure);
    if (!stream)
    {
        reportMapped(errorCode, errorText, failure);
        return nullptr;
    }
    stream->sectorSize_ = sectorSize;
    report(errorCode, 0);
    return stream;
}

bool FNFileSystem::closeStream(FStream* stream, int32_t* errorCode, CmStringValue* errorText)
{
    if (stream && stream->isKindOf("FUrlStream"))
    {
        static_cast<FUrlStream*>(stream)->close();
        stream->release();
    }
    if (!stream || !stream->isKindOf("FFileStream"))
    {
        report(errorCode, 0);
        return true;
    }
    auto* file = static_cast<FFileStream*>(stream);
    file->closeHandle();
    reportMapped(errorCode, errorText, file->lastError());
    file->release();
    return true;
}

bool FNFileSystem::deleteFile(const FPath& path)
{
    const std::string text = fileText(path);
    return !text.empty() && (::unlink(text.c_str()) == 0 || errno == ENOENT);
}

bool FNFileSystem::exists(const FPath& path)
{
    const std::string text = anyText(path);
    struct stat info;
    return !text.empty() && ::lstat(text.c_str(), &info) == 0;
}

FFileStream* FNFileSystem::createSafeStream(const FNPath& path, int32_t* errorCode, int32_t permissions)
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
    if (permissions != 0600)
        ::fchmod(handle, mode_t(permissions) & 07777);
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

int32_t FNFileSystem::getFileInfo(const FPath& path)
{
    const std::string text = fileText(path);
    struct stat info;
    if (text.empty() || ::stat(text.c_str(), &info) != 0)
        return 0;
    return info.st_size > INT32_MAX ? INT32_MAX : int32_t(info.st_size);
}

int64_t FNFileSystem::streamSize(FStream* stream)
{
    const int64_t size = stream && stream->isKindOf("FFileStream") ? static_cast<FFileStream*>(stream)->size() : 0;
    return size < 0 ? 0 : size;
}

bool FNFileSystem::formatFileSize(const FPath& path, CmStringValue& text, int32_t unit)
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
    // With the Japanese interface the backslash is the yen sign and the bar is allowed.
    const char* forbidden = UController::getLanguage() == 3 ? "*?/:<>\"" : "\\*?/:<>|\"";
    for (char& c : text)
        if (c && std::strchr(forbidden, c))
        {
            c = '_';
            changed = true;
        }
    if (changed)
        name = text.c_str();
    return changed;
}

bool FNFileSystem::folderExists(FPath& path)
{
    const std::string text = anyText(path);
    struct stat info;
    if (text.empty() || ::stat(text.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    path.setKind(FPath::kFolder);
    return true;
}

bool FNFileSystem::createFolder(FPath& path)
{
    const FNPath* native = asNative(path);
    if (!native)
        return false;
    if (!path.isFolder())
    {
        FNPath above(*native);
        return above.ascend() && createFolder(above);
    }
    if (folderExists(path))
        return true;
    if (path.isRootPath())
        return false;
    FNPath parent(*native);
    if (parent.ascend() && !parent.isRootPath() && !createFolder(parent))
        return false;
    const std::string text = anyText(path);
    if (text.empty() || (::mkdir(text.c_str(), 0777) != 0 && errno != EEXIST))
        return false;
    return folderExists(path);
}

bool FNFileSystem::freeSpace(const FPath& path, int64_t& free, int64_t* total)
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

bool FNFileSystem::setWritable(const FPath& path, bool writable)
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

namespace
{

// The topmost folder of the file system that holds the existing path text.
std::string topFolderOf(const std::string& text, dev_t device)
{
    std::string top = text;
    while (top != "/")
    {
        const size_t slash = top.rfind('/');
        const std::string parent = slash == 0 ? "/" : top.substr(0, slash);
        struct stat info;
        if (::stat(parent.c_str(), &info) != 0 || info.st_dev != device)
            break;
        top = parent;
    }
    return top;
}

// The trash for a file: the user's own when it lies on the same file system, else the file system's
// $top/.Trash-$uid (made 0700; an existing one must be a real folder of this user).
std::string trashFor(const std::string& text, dev_t device)
{
    const std::string data = dataFolder();
    struct stat info;
    if (!data.empty())
    {
        std::string probe = data;
        while (::stat(probe.c_str(), &info) != 0 && probe.rfind('/') > 0)
            probe.resize(probe.rfind('/'));
        if (::stat(probe.c_str(), &info) == 0 && info.st_dev == device)
            return data + "/Trash";
    }
    const std::string top = topFolderOf(text, device);
    const std::string trash = (top == "/" ? std::string() : top) + "/.Trash-" + std::to_string(::getuid());
    if (::mkdir(trash.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    if (::lstat(trash.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        info.st_dev != device)
        return {};
    return trash;
}

} // namespace

bool FNFileSystem::moveToTrash(const FPath& path)
{
    const std::string text = fileText(path);
    struct stat info;
    if (text.empty() || ::lstat(text.c_str(), &info) != 0)
        return false;
    const std::string trash = trashFor(text, info.st_dev);
    if (trash.empty() || !platform::makePrivateFolders(trash + "/files") ||
        !platform::makePrivateFolders(trash + "/info"))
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

namespace
{

// Moves from to to unless to exists (the platform's rename would replace it).
bool renameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace form.
    struct stat info;
    if (::lstat(to.c_str(), &info) == 0 || errno != ENOENT)
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

bool FNFileSystem::rename(FPath& path, const char* newName)
{
    const std::string text = fileText(path);
    if (text.empty() || !newName || !*newName)
        return false;
    const char* slash = std::strrchr(newName, '/');
    const std::string destination = slash ? std::string(newName) : text.substr(0, text.rfind('/') + 1) + newName;
    if (destination[0] != '/' || (slash && !slash[1]) || !renameNoReplace(text, destination))
        return false;
    path.setName(slash ? slash + 1 : newName);
    return true;
}

bool FNFileSystem::move(FPath& path, const FPath& destination, bool update)
{
    const std::string from = fileText(path);
    const std::string to = fileText(destination);
    if (from.empty() || to.empty() || exists(destination) || !exists(path))
        return false;
    bool moved = renameNoReplace(from, to);
    if (!moved && errno == EXDEV)
    {
        // Another file system: files are copied and the source removed once the copy is complete.
        struct stat info;
        FPath& target = const_cast<FPath&>(destination);
        moved = ::lstat(from.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                copyBetween(*this, path, *this, target, nullptr, false) && deleteFile(path);
    }
    if (moved && update)
        static_cast<FNPath&>(path).setFullPath(to.c_str());
    return moved;
}

FPath* FNFileSystem::copy(const FPath& source, FPath& destination, UProgressMonitor* monitor)
{
    const FNPath* from = asNative(source);
    const FNPath* to = asNative(destination);
    if (!from || !to)
        return nullptr;
    FNPath probe(*from);
    if (source.isFolder() || folderExists(probe))
        return nullptr;
    FNPath target(*to);
    if (folderExists(target))
    {
        auto* inside = new (std::nothrow) FNPath(source.name().text(), target, FPath::kFile);
        if (!inside)
            return nullptr;
        if (copyBetween(*this, source, *this, *inside, monitor, false))
            return inside;
        inside->release();
        return nullptr;
    }
    if (destination.isFolder())
        return nullptr;
    return copyBetween(*this, source, *this, destination, monitor, false);
}

bool FNFileSystem::setCurrentFolder(const FPath& path)
{
    const std::string text = anyText(path);
    return !text.empty() && ::chdir(text.c_str()) == 0;
}

bool FNFileSystem::removeFolder(const FPath& path, bool recursive)
{
    const std::string text = anyText(path);
    if (text.empty())
        return false;
    if (recursive)
    {
        FNFileIterator entries(&path, 1);
        while (FPath* entry = entries.next())
        {
            if (entry->isFolder())
                removeFolder(*entry, true);
            else
                deleteFile(*entry);
        }
    }
    return ::rmdir(text.c_str()) == 0;
}

bool FNFileSystem::getFileTimes(const FPath& path, CmTime& modified, CmTime& created)
{
    const std::string text = anyText(path);
    struct statx info;
    if (text.empty() || ::statx(AT_FDCWD, text.c_str(), 0, STATX_MTIME | STATX_BTIME, &info) != 0)
        return false;
    const auto toTime = [](const struct statx_timestamp& stamp, CmTime& out)
    {
        const time_t seconds = time_t(stamp.tv_sec);
        struct tm local;
        if (::localtime_r(&seconds, &local))
            out = CmTime(CmDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900), local.tm_hour, local.tm_min,
                         local.tm_sec);
    };
    if (info.stx_mask & STATX_MTIME)
        toTime(info.stx_mtime, modified);
    // Not every file system records when a file was made.
    if (info.stx_mask & STATX_BTIME)
        toTime(info.stx_btime, created);
    return true;
}

bool FNFileSystem::changeFileType(FPath& path, const FFileType& type)
{
    FNPath* native = const_cast<FNPath*>(asNative(path));
    if (!native)
        return true;
    FNPath before(*native);
    native->setFileType(type);
    native->setExtension(true);
    rename(before, native->name().text());
    return true;
}

FFileIterator* FNFileSystem::newIterator(const FPath& folder)
{
    return asNative(folder) ? new (std::nothrow) FNFileIterator(&folder, 1) : nullptr;
}

bool FNFileSystem::resolveShortcut(FPath& path)
{
    const std::string text = fileText(path);
    struct stat info;
    if (text.empty() || ::lstat(text.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return false;
    char* target = ::realpath(text.c_str(), nullptr);
    if (!target)
        return false;
    static_cast<FNPath&>(path).setFullPath(target);
    std::free(target);
    return true;
}

bool FNFileSystem::addMember(CmObject* object)
{
    return memberListAdd(members_, object);
}

bool FNFileSystem::removeMember(CmObject* object)
{
    return memberListRemove(members_, object);
}
