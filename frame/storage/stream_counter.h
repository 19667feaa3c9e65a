#pragma once
// FStreamCounter: a stream that stores nothing and only counts how far writing gets, so that the size of written
// data is known without producing it. Set its swap flag like the real stream's when the sizes must agree.

#include "frame/storage/stream.h"

#include <cstdint>

class FStreamCounter : public FStream
{
    FCLASS_DECLARE(FStreamCounter)
public:
    FStreamCounter() = default;

    // Reads nothing.
    int32_t read(void* buffer, int32_t count) override;
    // Advances the position by count without looking at the bytes (buffer may be null); answers count.
    int32_t write(const void* buffer, int32_t count) override;
    // Mode 2 counts back from the size. A negative target is raised to 0, one beyond the size extends it; other
    // modes answer -1 and change nothing.
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override { return position_; }
    // Starts counting afresh: position and size 0.
    int64_t rewind() override;

    // The highest position reached: the length the written data would have.
    int64_t size() const { return size_; }

private:
    int64_t size_ = 0;
    int64_t position_ = 0;
};
