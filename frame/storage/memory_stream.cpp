#include "frame/storage/memory_stream.h"

#include "frame/base/archive.h"
#include "frame/collect/attributes.h"
#include "frame/collect/buffer.h"

#include <algorithm>
#include <cstring>

FCLASS_DEFINE(FMemoryStream, FStream, 0)
FCLASS_DEFINE(FBufferStream, FStream, 0)

namespace
{

// Owned blocks grow in steps of this many bytes.
constexpr int64_t growStep = 4096;

// a + b, or false when the sum leaves 64 bits.
bool addPosition(int64_t a, int64_t b, int64_t& sum)
{
    return !__builtin_add_overflow(a, b, &sum);
}

} // namespace

FMemoryStream::FMemoryStream(void* data, int32_t size)
    : data_(static_cast<uint8_t*>(data)), capacity_(data && size > 0 ? size : 0), ownsMemory_(false), size_(capacity_)
{
}

FMemoryStream::FMemoryStream(const FMemoryStream& other) : FStream(other)
{
    if (other.size_ > 0 && setSize(other.size_) && other.data_)
        std::memcpy(data_, other.data_, size_t(size_));
    position_ = other.position_;
}

FMemoryStream::~FMemoryStream()
{
    freeBlock();
}

void FMemoryStream::freeBlock()
{
    if (!handle_)
        return;
    GlobalUnlock(handle_);
    GlobalFree(handle_);
    handle_ = nullptr;
    data_ = nullptr;
    capacity_ = 0;
}

int32_t FMemoryStream::read(void* buffer, int32_t count)
{
    if (!data_ || !buffer || count <= 0 || position_ < 0)
        return 0;
    const int64_t n = std::min<int64_t>(count, int64_t(size_) - position_);
    if (n <= 0)
    {
        position_ = size_;
        return 0;
    }
    std::memcpy(buffer, data_ + position_, size_t(n));
    position_ += n;
    return int32_t(n);
}

int32_t FMemoryStream::write(const void* buffer, int32_t count)
{
    if (!buffer || count <= 0 || position_ < 0)
        return 0;
    int64_t end = position_ + count;
    if (ownsMemory_)
    {
        if (end > INT32_MAX)
            return 0;
        const int64_t newSize = std::max<int64_t>(size_, end);
        if (newSize > capacity_ || !data_)
        {
            // Growing zero-fills from the old size, which covers a gap before the position.
            if (!setSize(int32_t(newSize)))
                return 0;
        }
        else if (end > size_)
        {
            if (position_ > size_)
                std::memset(data_ + size_, 0, size_t(position_ - size_));
            size_ = int32_t(end);
        }
    }
    else
    {
        if (position_ >= capacity_)
            return 0;
        end = std::min<int64_t>(end, capacity_);
        size_ = std::max(size_, int32_t(end));
    }
    const int64_t n = end - position_;
    std::memcpy(data_ + position_, buffer, size_t(n));
    position_ = end;
    return int32_t(n);
}

int64_t FMemoryStream::seek(int64_t offset, int32_t mode)
{
    int64_t target;
    switch (mode)
    {
        case 0:
            position_ = offset;
            break;
        case 1:
            if (addPosition(position_, offset, target))
                position_ = target;
            break;
        case 2:
            if (addPosition(size_, offset, target))
                position_ = std::min<int64_t>(target, size_);
            break;
        default:
            break;
    }
    return position_;
}

bool FMemoryStream::setSize(int32_t n)
{
    if (n < 0)
        return false;
    if (!ownsMemory_)
    {
        if (n > capacity_)
            return false;
        size_ = n;
        if (n == 0)
            position_ = 0;
        return true;
    }
    if (n == 0)
    {
        freeBlock();
        size_ = 0;
        position_ = 0;
        return true;
    }

    const int32_t bytesHeld = data_ ? std::min(size_, capacity_) : 0;
    int64_t capacity = std::max<int64_t>(capacity_, growStep);
    if (capacity < n)
        capacity += (n - capacity + growStep - 1) / growStep * growStep;
    capacity = std::min<int64_t>(capacity, INT32_MAX);

    if (capacity != capacity_ || !handle_)
    {
        HGLOBAL block = handle_ ? GlobalReAlloc(handle_, size_t(capacity)) : GlobalAlloc(size_t(capacity));
        if (!block && handle_)
        {
            // Reallocation can fail where a fresh block can still be had.
            block = GlobalAlloc(size_t(capacity));
            if (block)
                std::memcpy(GlobalLock(block), data_, size_t(std::min<int64_t>(capacity_, capacity)));
            GlobalFree(handle_);
        }
        handle_ = block;
        data_ = static_cast<uint8_t*>(GlobalLock(block));
        capacity_ = block ? int32_t(capacity) : 0;
    }
    if (!data_)
    {
        capacity_ = 0;
        size_ = 0;
        position_ = 0;
        return false;
    }
    if (n > bytesHeld)
        std::memset(data_ + bytesHeld, 0, size_t(n - bytesHeld));
    size_ = n;
    return true;
}

bool FMemoryStream::compact()
{
    if (!handle_)
    {
        capacity_ = size_;
        return true;
    }
    if (size_ == 0)
    {
        freeBlock();
        return true;
    }
    if (size_ == capacity_)
        return true;
    HGLOBAL block = GlobalReAlloc(handle_, size_t(size_));
    if (!block)
        return false;
    handle_ = block;
    data_ = static_cast<uint8_t*>(GlobalLock(block));
    capacity_ = size_;
    return true;
}

bool FMemoryStream::truncate()
{
    const int64_t target = std::max<int64_t>(position_, 0);
    if (target > INT32_MAX)
        return false;
    if (target <= size_)
        size_ = int32_t(target);
    else if (!setSize(ownsMemory_ ? int32_t(target) : std::min(int32_t(target), capacity_)))
        return false;
    return compact();
}

HGLOBAL FMemoryStream::detach()
{
    if (!handle_)
        return nullptr;
    HGLOBAL block = handle_;
    GlobalUnlock(block);
    handle_ = nullptr;
    data_ = nullptr;
    capacity_ = 0;
    return block;
}

int32_t FBufferStream::read(void* buffer, int32_t count)
{
    if (!buffer_ || !buffer || count <= 0)
        return 0;
    const int32_t n = std::min(count, buffer_->capacity() - buffer_->usedSize());
    if (n <= 0)
        return 0;
    std::memcpy(buffer, buffer_->data() + buffer_->usedSize(), size_t(n));
    buffer_->setSize(buffer_->usedSize() + n);
    return n;
}

int32_t FBufferStream::write(const void* buffer, int32_t count)
{
    return buffer_ && count > 0 && buffer_->append(buffer, count) ? count : 0;
}

int64_t FBufferStream::seek(int64_t offset, int32_t mode)
{
    if (!buffer_)
        return 0;
    int64_t target = -1;
    bool inRange = false;
    if (mode == 0)
        inRange = (target = offset) >= 0;
    else if (mode == 1)
        inRange = !__builtin_add_overflow(int64_t(buffer_->usedSize()), offset, &target);
    else if (mode == 2)
        inRange = !__builtin_sub_overflow(int64_t(buffer_->capacity()), offset, &target);
    if (!inRange || target < 0 || target > INT32_MAX)
        return buffer_->usedSize();
    // Modes 0 and 1 grow the buffer to reach the target; mode 2 stays inside it.
    if (mode == 2 ? target <= buffer_->capacity() : buffer_->reserve(int32_t(target)))
        buffer_->setSize(int32_t(target));
    return buffer_->usedSize();
}

int64_t FBufferStream::tell()
{
    return buffer_ ? buffer_->usedSize() : 0;
}

int64_t FBufferStream::rewind()
{
    if (buffer_)
        buffer_->clear();
    return 0;
}

bool FMemoryStream::store(FArchive& archive) const
{
    FStream& stream = archive.stream();
    const int32_t size = data_ ? size_ : 0;
    return stream.writeInt32(size) && (size == 0 || stream.write(data_, size) == size);
}

bool FMemoryStream::load(FArchive& archive)
{
    FStream& stream = archive.stream();
    int32_t size = 0;
    if (!stream.readInt32(size) || size < 0 || size > archive.bytesLeft())
        return false;
    if (size == 0)
        return true;
    if (!setSize(size))
        return false;
    rewind();
    const bool copied = stream.read(data_, size) == size;
    rewind();
    return copied;
}

bool FMemoryStream::saveAttributes(FAttributes& attributes) const
{
    return attributes.setData("Data", data_, data_ ? size_ : 0, false);
}

bool FMemoryStream::loadAttributes(FAttributes& attributes)
{
    CmObject* object = attributes.getObject("Data", "FMemoryStream");
    if (!object)
        return false;
    auto* other = static_cast<FMemoryStream*>(object);
    if (other != this)
    {
        freeBlock();
        data_ = other->data_;
        capacity_ = other->capacity_;
        size_ = other->size_;
        handle_ = other->handle_;
        ownsMemory_ = other->ownsMemory_;
        other->data_ = nullptr;
        other->capacity_ = 0;
        other->size_ = 0;
        other->handle_ = nullptr;
        other->position_ = 0;
    }
    position_ = 0;
    object->release();
    return true;
}
