#pragma once
// FStream: the abstract, reference-counted byte stream under every archive, attribute file and saved format. Typed
// integers follow the stream's byte-swap flag: clear for little-endian data, set for big-endian data.

#include "frame/base/shared.h"

#include <cstdint>

class FStream : public FShared
{
    FCLASS_DECLARE(FStream)
public:
    // Bytes read; 0 at the end of the data, on an error and for a count of 0.
    virtual int32_t read(void* buffer, int32_t count) = 0;
    // Bytes written.
    virtual int32_t write(const void* buffer, int32_t count) = 0;
    // mode 0 from the start, 1 from the current position, 2 from the end; the new position, negative on failure.
    virtual int64_t seek(int64_t offset, int32_t mode) = 0;

    // Four bytes in the stream's byte order; a short read stores 0 and answers false.
    bool readInt32(int32_t& value);
    bool writeInt32(int32_t value);

    // Non-zero: typed values are stored big-endian. Raw reads and writes never swap.
    int16_t byteSwap = 0;
};
