#pragma once
// FStreamProxy: a window on another stream, so that an archive's members can be read in place from the one archive
// stream. Each proxy keeps its own position and places the stream under it before every transfer, so several
// windows on one stream stay independent.

#include "frame/storage/stream.h"

#include <cstdint>

class FStreamProxy : public FStream
{
    FCLASS_DECLARE(FStreamProxy)
public:
    // The stream is borrowed and must outlive the proxy. A length of 0 or less leaves the window unbounded. The
    // proxy reads like the stream: it takes its file type and byte-swap flag.
    explicit FStreamProxy(FStream* stream = nullptr, int64_t start = 0, int64_t length = 0, int32_t flag = 0);

    // -1 without a stream; 0 at or past the end of a bounded window, otherwise what the stream transfers, cut at
    // the window's end.
    int32_t read(void* buffer, int32_t count) override;
    int32_t write(const void* buffer, int32_t count) override;
    // Mode 0 from the window's start, 1 from the position, 2 from its end (in an unbounded window: from the end of
    // the stream), any other mode to the start; kept inside the window. Answers tell.
    int64_t seek(int64_t offset, int32_t mode) override;
    // The position inside the window; -1 without a stream.
    int64_t tell() override;
    int64_t rewind() override;
    void flush() override;

    FStream* stream() const { return stream_; }
    int64_t windowStart() const { return start_; }
    int64_t windowLength() const { return length_; }
    int32_t flag() const { return flag_; }

private:
    // The count cut to what is left of a bounded window.
    int32_t limit(int32_t count) const;
    // Places the stream at the position and lets move transfer at most the count cut to the window.
    template <class Transfer>
    int32_t transfer(int32_t count, Transfer move);

    FStream* stream_;
    int64_t start_;
    int64_t position_;
    int64_t length_;
    int32_t flag_;
};
