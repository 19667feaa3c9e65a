#pragma once
// A stream over a byte vector for tests that need a concrete stream: reads and writes at the position, seeks are
// clipped to the data, writes beyond writeLimit bytes fail, and seeking from the end can be made to fail (answer
// -1) or to be ignored (stay where it is), as streams that cannot seek there do.

#include "frame/storage/stream.h"

#include <algorithm>
#include <cstring>
#include <vector>

class StreamDouble : public FStream
{
public:
    StreamDouble() = default;
    explicit StreamDouble(std::vector<uint8_t> data) : bytes(std::move(data)) {}

    int32_t read(void* buffer, int32_t count) override
    {
        if (count <= 0 || position >= bytes.size())
            return 0;
        const size_t n = std::min(size_t(count), bytes.size() - position);
        std::memcpy(buffer, bytes.data() + position, n);
        position += n;
        return int32_t(n);
    }

    int32_t write(const void* buffer, int32_t count) override
    {
        if (count <= 0)
            return 0;
        const size_t n = std::min(size_t(count), writeLimit > position ? writeLimit - position : 0);
        if (n == 0)
            return 0;
        if (bytes.size() < position + n)
            bytes.resize(position + n);
        std::memcpy(bytes.data() + position, buffer, n);
        position += n;
        return int32_t(n);
    }

    int64_t seek(int64_t offset, int32_t mode) override
    {
        if (mode == 2 && endSeek != EndSeek::supported)
            return endSeek == EndSeek::refused ? -1 : int64_t(position);
        const int64_t base = mode == 0 ? 0 : mode == 1 ? int64_t(position) : int64_t(bytes.size());
        const int64_t target = base + offset;
        if (target < 0)
            return -1;
        position = size_t(std::min(target, int64_t(bytes.size())));
        return int64_t(position);
    }

    int64_t tell() override { return int64_t(position); }
    int64_t rewind() override { return int64_t(position = 0); }

    enum class EndSeek
    {
        supported,
        refused,
        ignored
    };

    std::vector<uint8_t> bytes;
    size_t position = 0;
    size_t writeLimit = SIZE_MAX;
    EndSeek endSeek = EndSeek::supported;
};
