#include "frame/storage/stream_proxy.h"

#include <algorithm>

FCLASS_DEFINE(FStreamProxy, FStream, 0)

FStreamProxy::FStreamProxy(FStream* stream, int64_t start, int64_t length, int32_t flag)
    : stream_(stream), start_(start), position_(start), length_(length), flag_(flag)
{
    if (stream_)
    {
        setFileType(stream_->fileType());
        byteSwap = stream_->byteSwap;
    }
}

int32_t FStreamProxy::limit(int32_t count) const
{
    if (length_ <= 0)
        return count;
    const int64_t left = start_ + length_ - position_;
    return int32_t(std::clamp<int64_t>(left, 0, count));
}

template <class Transfer>
int32_t FStreamProxy::transfer(int32_t count, Transfer move)
{
    if (!stream_)
        return -1;
    count = limit(count);
    if (count <= 0)
        return 0;
    // The stream may be shared with other windows: it is placed before every transfer.
    if (stream_->seek(position_, 0) != position_)
        return 0;
    const int32_t done = move(count);
    if (done > 0)
        position_ += done;
    return done;
}

int32_t FStreamProxy::read(void* buffer, int32_t count)
{
    return transfer(count, [&](int32_t n) { return stream_->read(buffer, n); });
}

int32_t FStreamProxy::write(const void* buffer, int32_t count)
{
    return transfer(count, [&](int32_t n) { return stream_->write(buffer, n); });
}

int64_t FStreamProxy::seek(int64_t offset, int32_t mode)
{
    if (!stream_)
        return -1;
    int64_t target = start_;
    switch (mode)
    {
        case 0:
            target = start_ + offset;
            break;
        case 1:
            target = position_ + offset;
            break;
        case 2:
            if (length_ > 0)
                target = start_ + length_ + offset;
            else
            {
                target = stream_->seek(offset, 2);
                if (target < 0)
                    return -1;
            }
            break;
        default:
            break;
    }
    target = std::max(target, start_);
    if (length_ > 0)
        target = std::min(target, start_ + length_);
    position_ = target;
    return tell();
}

int64_t FStreamProxy::tell()
{
    return stream_ ? position_ - start_ : -1;
}

int64_t FStreamProxy::rewind()
{
    position_ = start_;
    return 0;
}

void FStreamProxy::flush()
{
    if (stream_)
        stream_->flush();
}
