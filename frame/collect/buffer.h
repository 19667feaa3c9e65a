#pragma once
// CmBuffer: a growable block of bytes on the heap. Writers append to it and read back the data and the used size;
// holders of a fixed-length block allocate a capacity and treat the whole capacity as the content.

#include "frame/base/class.h"

#include <cstdint>

class CmBuffer : public CmObject
{
    FCLASS_DECLARE(CmBuffer)
public:
    // Bytes added when an append finds the block full.
    static constexpr int32_t defaultGrowStep = 4096;

    CmBuffer() = default;
    // capacity bytes (zero), used size 0. A failed allocation leaves capacity 0 here and below.
    explicit CmBuffer(int32_t capacity);
    CmBuffer(int32_t capacity, uint8_t fill);
    // A copy of length bytes as the capacity, used size 0.
    CmBuffer(const void* bytes, int32_t length);
    // The same capacity, bytes, used size and grow step.
    CmBuffer(const CmBuffer& other);
    CmBuffer& operator=(const CmBuffer& other);
    ~CmBuffer() override;

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    int32_t capacity() const { return capacity_; }
    // Bytes appended so far; never above the capacity.
    int32_t usedSize() const { return usedSize_; }
    int32_t growStep() const { return growStep_; }

    // Takes other's capacity, bytes, used size and grow step.
    void assign(const CmBuffer& other);
    // The same capacity and the same bytes over the whole capacity; the used sizes do not count.
    bool equals(const CmBuffer& other) const;
    bool isEqual(const CmObject* other) const override;
    // Archive form: int32 capacity, int32 used size, then the capacity bytes. Loading refuses a capacity the data
    // cannot hold and keeps the used size within the capacity; false when the data ends early.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;

    // Appends grow a full block by the grow step (append: by length + grow step). When the growth cannot be
    // allocated nothing is appended and the answer is false; null bytes also answer false.
    bool appendByte(uint8_t byte);
    bool append(const void* bytes, int32_t length);
    // The characters without the terminating zero.
    bool appendString(const char* text);

    // False, and nothing changes, when n is negative or above the capacity.
    bool setSize(int32_t n);
    void clear() { usedSize_ = 0; }
    // Grows the capacity to n when it is smaller; never shrinks. False when the memory could not be had.
    bool reserve(int32_t n);
    // Reallocates to exactly n bytes (new bytes are zero) and lowers the used size to fit. When memory runs out
    // the buffer ends up empty (no data, capacity 0) and the answer is false; a negative n changes nothing.
    bool setCapacity(int32_t n);
    // setCapacity(n), then every byte (all) or only the bytes beyond the old capacity become fill.
    bool resizeFilled(int32_t n, uint8_t fill, bool all);
    void fill(uint8_t byte);
    // Grows the block by n bytes in front of the old ones (zeroed when zero is true) and raises the used size by n.
    // Nothing changes when the growth fails.
    bool insertAtFront(int32_t n, bool zero);
    // Byte i of the block; outside the capacity a spare byte that is zero on return.
    uint8_t& byteAt(int32_t i);
    // Frees this block and takes other's data, capacity and used size; other is left empty. Grow steps stay.
    void take(CmBuffer& other);

private:
    // Appends grow through here: on failure the block stays as it was.
    bool growTo(int64_t n);

    uint8_t* data_ = nullptr;
    int32_t capacity_ = 0;
    int32_t usedSize_ = 0;
    int32_t growStep_ = defaultGrowStep;
};
