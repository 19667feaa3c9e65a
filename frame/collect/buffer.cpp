#include "frame/collect/buffer.h"

#include "frame/base/archive.h"
#include "frame/storage/stream.h"
#include "platform/memory/heap_block.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

FCLASS_DEFINE(CmBuffer, CmObject, 0)

CmBuffer::CmBuffer(int32_t capacity)
{
    setCapacity(capacity);
}

CmBuffer::CmBuffer(int32_t capacity, uint8_t fillByte)
{
    resizeFilled(capacity, fillByte, true);
}

CmBuffer::CmBuffer(const void* bytes, int32_t length)
{
    if (setCapacity(length) && bytes && length > 0)
        std::memcpy(data_, bytes, size_t(length));
}

CmBuffer::CmBuffer(const CmBuffer& other) : CmObject(other)
{
    assign(other);
}

CmBuffer& CmBuffer::operator=(const CmBuffer& other)
{
    assign(other);
    return *this;
}

CmBuffer::~CmBuffer()
{
    std::free(data_);
}

void CmBuffer::assign(const CmBuffer& other)
{
    if (&other == this)
        return;
    if (setCapacity(other.capacity_) && capacity_ > 0)
        std::memcpy(data_, other.data_, size_t(capacity_));
    usedSize_ = std::min(other.usedSize_, capacity_);
    growStep_ = other.growStep_;
}

bool CmBuffer::equals(const CmBuffer& other) const
{
    return &other == this || (other.capacity_ == capacity_ &&
                              (capacity_ == 0 || std::memcmp(data_, other.data_, size_t(capacity_)) == 0));
}

bool CmBuffer::isEqual(const CmObject* other) const
{
    return other && other->isKindOf("CmBuffer") && equals(*static_cast<const CmBuffer*>(other));
}

bool CmBuffer::store(FArchive& archive) const
{
    FStream& stream = archive.stream();
    return stream.writeInt32(capacity_) && stream.writeInt32(usedSize_) &&
           (capacity_ == 0 || stream.writeBytes(data_, capacity_));
}

bool CmBuffer::load(FArchive& archive)
{
    FStream& stream = archive.stream();
    int32_t capacity = 0;
    int32_t used = 0;
    // The used size follows the capacity, and then come the capacity bytes.
    if (!stream.readInt32(capacity) || capacity < 0 || capacity > archive.bytesLeft() - 4 || !setCapacity(capacity) ||
        !stream.readInt32(used))
        return false;
    usedSize_ = std::clamp(used, 0, capacity_);
    return capacity_ == 0 || stream.readBytes(data_, capacity_);
}

bool CmBuffer::appendByte(uint8_t byte)
{
    if (usedSize_ == capacity_ && !growTo(std::min<int64_t>(int64_t(capacity_) + growStep_, INT32_MAX)))
        return false;
    data_[usedSize_++] = byte;
    return true;
}

bool CmBuffer::append(const void* bytes, int32_t length)
{
    if (!bytes || length < 0)
        return false;
    const int64_t needed = int64_t(usedSize_) + length;
    if (needed > INT32_MAX)
        return false;
    if (needed > capacity_)
    {
        const int64_t grown = std::max(int64_t(capacity_) + length + growStep_, needed);
        if (!growTo(std::min<int64_t>(grown, INT32_MAX)))
            return false;
    }
    if (length > 0)
        std::memcpy(data_ + usedSize_, bytes, size_t(length));
    usedSize_ += length;
    return true;
}

bool CmBuffer::appendString(const char* text)
{
    if (!text)
        return false;
    const size_t length = std::strlen(text);
    return length <= INT32_MAX && append(text, int32_t(length));
}

bool CmBuffer::setSize(int32_t n)
{
    if (uint32_t(n) > uint32_t(capacity_))
        return false;
    usedSize_ = n;
    return true;
}

bool CmBuffer::reserve(int32_t n)
{
    if (n < 0)
        return false;
    return n <= capacity_ || setCapacity(n);
}

bool CmBuffer::setCapacity(int32_t n)
{
    if (n < 0)
        return false;
    if (n == capacity_)
        return true;
    if (n == 0)
    {
        std::free(data_);
        data_ = nullptr;
    }
    else
    {
        auto* block = static_cast<uint8_t*>(platform::reallocateHeapBlock(data_, size_t(n)));
        if (!block && data_)
        {
            // Reallocation can fail where a fresh block can still be had.
            block = static_cast<uint8_t*>(platform::reallocateHeapBlock(nullptr, size_t(n)));
            if (block)
                std::memcpy(block, data_, size_t(std::min(capacity_, n)));
            std::free(data_);
        }
        data_ = block;
        if (block && n > capacity_)
            std::memset(block + capacity_, 0, size_t(n - capacity_));
    }
    capacity_ = data_ ? n : 0;
    usedSize_ = std::min(usedSize_, capacity_);
    return capacity_ == n;
}

bool CmBuffer::growTo(int64_t n)
{
    if (n <= capacity_ || n > INT32_MAX)
        return false;
    auto* block = static_cast<uint8_t*>(platform::reallocateHeapBlock(data_, size_t(n)));
    if (!block)
        return false;
    std::memset(block + capacity_, 0, size_t(n - capacity_));
    data_ = block;
    capacity_ = int32_t(n);
    return true;
}

bool CmBuffer::resizeFilled(int32_t n, uint8_t fillByte, bool all)
{
    const int32_t oldCapacity = capacity_;
    if (!setCapacity(n))
        return false;
    if (all)
        fill(fillByte);
    else if (capacity_ > oldCapacity)
        std::memset(data_ + oldCapacity, fillByte, size_t(capacity_ - oldCapacity));
    return true;
}

void CmBuffer::fill(uint8_t byte)
{
    if (capacity_ > 0)
        std::memset(data_, byte, size_t(capacity_));
}

bool CmBuffer::insertAtFront(int32_t n, bool zero)
{
    const int32_t oldCapacity = capacity_;
    if (n < 0 || int64_t(oldCapacity) + n > INT32_MAX)
        return false;
    if (n == 0)
        return true;
    // Grow into a fresh block so that a failure leaves this one untouched.
    auto* block = static_cast<uint8_t*>(platform::reallocateHeapBlock(nullptr, size_t(oldCapacity) + size_t(n)));
    if (!block)
        return false;
    if (oldCapacity > 0)
        std::memcpy(block + n, data_, size_t(oldCapacity));
    std::memset(block, 0, size_t(n));
    if (!zero && oldCapacity > 0)
        std::memcpy(block, data_, size_t(std::min(n, oldCapacity)));
    std::free(data_);
    data_ = block;
    capacity_ = oldCapacity + n;
    usedSize_ += n;
    return true;
}

uint8_t& CmBuffer::byteAt(int32_t i)
{
    if (uint32_t(i) < uint32_t(capacity_))
        return data_[i];
    static thread_local uint8_t spare;
    spare = 0;
    return spare;
}

void CmBuffer::take(CmBuffer& other)
{
    if (&other == this)
        return;
    std::free(data_);
    data_ = other.data_;
    capacity_ = other.capacity_;
    usedSize_ = other.usedSize_;
    other.data_ = nullptr;
    other.capacity_ = 0;
    other.usedSize_ = 0;
}
