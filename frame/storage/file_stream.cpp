#include "frame/storage/file_stream.h"

#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"

#include "frame/gui/dialogs/progress_monitor.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

FCLASS_DEFINE(FFileStream, FStream, 0)

FFileStream::FFileStream(const FFileStream& other)
    : FStream(other), openFlags_(other.openFlags_), lastError_(other.lastError_), sectorSize_(other.sectorSize_),
      counter_(other.counter_)
{
    if (other.handle_ >= 0)
    {
        handle_ = ::fcntl(other.handle_, F_DUPFD_CLOEXEC, 0);
        if (handle_ < 0)
            setError(errno);
    }
    if (other.path_)
        path_ = new (std::nothrow) FNPath(*other.path_);
}

FFileStream::~FFileStream()
{
    if (handle_ >= 0)
        ::close(handle_);
    if (!pendingFile_.empty())
        ::unlink(pendingFile_.c_str());
    if (path_)
        path_->release();
}

FFileStream* FFileStream::attach(int handle, FNPath* path)
{
    handle_ = handle;
    path_ = path;
    return this;
}

bool FFileStream::closeHandle()
{
    if (handle_ < 0)
        return true;
    const int result = ::close(handle_);
    handle_ = -1;
    if (result != 0)
        setError(errno);
    return result == 0;
}

int32_t FFileStream::read(void* buffer, int32_t count)
{
    // The counter follows what was asked for, even past the end of the file.
    if (counter_)
        counter_->setPosition(counter_->getPosition() + count);
    if (handle_ < 0 || !buffer || count <= 0)
        return 0;
    if (sectorSize_ > 1)
        return readSectors(buffer, count);
    auto* bytes = static_cast<char*>(buffer);
    int32_t done = 0;
    while (done < count)
    {
        const ssize_t n = ::read(handle_, bytes + done, size_t(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            setError(errno);
        if (n <= 0)
            break;
        done += int32_t(n);
    }
    return done;
}

int32_t FFileStream::write(const void* buffer, int32_t count)
{
    if (counter_)
        counter_->setPosition(counter_->getPosition() + count);
    if (handle_ < 0 || !buffer || count <= 0)
        return 0;
    const auto* bytes = static_cast<const char*>(buffer);
    int32_t done = 0;
    while (done < count)
    {
        const ssize_t n = ::write(handle_, bytes + done, size_t(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // A write that takes nothing without an error means the medium is full.
            setError(n < 0 ? errno : ENOSPC);
            break;
        }
        done += int32_t(n);
    }
    return done;
}

int64_t FFileStream::seek(int64_t offset, int32_t mode)
{
    static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (counter_ && mode == 0)
        counter_->setPosition(int32_t(offset));
    else if (counter_ && mode == 1)
        counter_->setPosition(int32_t(counter_->getPosition() + offset));
    if (handle_ < 0 || mode < 0 || mode > 2)
        return -1;
    const off_t position = ::lseek(handle_, off_t(offset), whence[mode]);
    if (position < 0)
    {
        setError(errno);
        return -1;
    }
    return position;
}

int64_t FFileStream::tell()
{
    if (handle_ < 0)
        return -1;
    const off_t position = ::lseek(handle_, 0, SEEK_CUR);
    if (position < 0)
        setError(errno);
    return position < 0 ? -1 : position;
}

int32_t FFileStream::readSectors(void* buffer, int32_t count)
{
    // Unbuffered files are read in whole aligned sectors into an aligned block; the caller gets its part of it.
    const int64_t position = tell();
    if (position < 0)
        return 0;
    const int64_t sector = sectorSize_;
    const int64_t start = position / sector * sector;
    const int64_t length = (position + count + sector - 1) / sector * sector - start;
    void* block = std::aligned_alloc(size_t(sector), size_t(length));
    if (!block)
    {
        setError(ENOMEM);
        return 0;
    }
    int64_t arrived = 0;
    while (arrived < length)
    {
        const ssize_t n =
            ::pread(handle_, static_cast<char*>(block) + arrived, size_t(length - arrived), off_t(start + arrived));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            setError(errno);
        // The last sector of a file arrives short; anything after it is the end.
        if (n <= 0 || n % sector != 0)
        {
            arrived += n > 0 ? n : 0;
            break;
        }
        arrived += n;
    }
    const int64_t available = arrived - (position - start);
    const int32_t done = available <= 0 ? 0 : int32_t(std::min<int64_t>(available, count));
    if (done > 0)
        std::memcpy(buffer, static_cast<char*>(block) + (position - start), size_t(done));
    std::free(block);
    if (::lseek(handle_, off_t(position + done), SEEK_SET) < 0)
        setError(errno);
    return done;
}

int64_t FFileStream::rewind()
{
    if (counter_)
        counter_->setPosition(0);
    return seek(0, 0);
}

int64_t FFileStream::size()
{
    struct stat info;
    if (handle_ < 0)
        return -1;
    if (::fstat(handle_, &info) != 0)
    {
        setError(errno);
        return -1;
    }
    return info.st_size;
}

int32_t FFileStream::setError(int32_t code)
{
    if (code != 0 && lastError_ == 0)
        lastError_ = code;
    return code;
}

int32_t FFileStream::readLine(char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return 0;
    int32_t stored = 0;
    char byte;
    while (stored < size && read(&byte, 1) == 1)
    {
        if (byte == '\r' || byte == '\n' || byte == 0)
        {
            if (stored > 0)
                break;
            continue;
        }
        buffer[stored++] = byte;
    }
    if (stored == size)
        --stored;
    buffer[stored] = 0;
    return stored;
}

int32_t FFileStream::writeString(const char* text, bool)
{
    if (!text)
        return 0;
    return write(text, int32_t(std::min<size_t>(std::strlen(text), INT32_MAX)));
}

bool FFileStream::isAtEnd()
{
    const int64_t length = size();
    const int64_t position = tell();
    return length >= 0 && position >= length;
}

int32_t FFileStream::errorCode() const
{
    return FNFileSystem::errorCode(lastError_);
}

void FFileStream::errorText(CmStringValue& text) const
{
    FNFileSystem::errorText(lastError_, text);
}
