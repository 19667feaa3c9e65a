#include "frame/storage/stream_counter.h"

#include <algorithm>

FCLASS_DEFINE(FStreamCounter, FStream, 0)

int32_t FStreamCounter::read(void*, int32_t)
{
    return 0;
}

int32_t FStreamCounter::write(const void*, int32_t count)
{
    if (count <= 0)
        return 0;
    position_ += count;
    size_ = std::max(size_, position_);
    return count;
}

int64_t FStreamCounter::seek(int64_t offset, int32_t mode)
{
    int64_t target = offset;
    bool overflow = false;
    if (mode == 1)
        overflow = __builtin_add_overflow(position_, offset, &target);
    else if (mode == 2)
        overflow = __builtin_sub_overflow(size_, offset, &target);
    else if (mode != 0)
        return -1;
    if (overflow)
        target = (mode == 1) == (offset > 0) ? INT64_MAX : 0;
    position_ = std::max<int64_t>(target, 0);
    size_ = std::max(size_, position_);
    return position_;
}

int64_t FStreamCounter::rewind()
{
    size_ = 0;
    position_ = 0;
    return 0;
}
