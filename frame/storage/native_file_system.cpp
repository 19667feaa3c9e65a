#include "frame/storage/native_file_system.h"

#include "frame/base/string.h"
#include "frame/storage/file_stream.h"
#include "frame/storage/native_path.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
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
