#pragma once
// FStream: the abstract, reference-counted byte stream under every archive, attribute file and saved format, with
// the typed reads and writes, stream strings, line reading and copying built on its primitives, and FStreamChunk,
// the size-prefixed record that lets older readers skip fields written by newer versions. Typed values follow the
// stream's byte-swap flag: clear for little-endian data, set for big-endian data.

#include "frame/base/shared.h"
#include "frame/storage/file_type.h"

#include <cstdint>

class CmBuffer;

class FStream : public FShared
{
    FCLASS_DECLARE(FStream)
public:
    FStream() = default;
    // Copies the file type and the swap flag (the clone of a subclass starts from them).
    FStream(const FStream& other) = default;
    FStream& operator=(const FStream&) = delete;

    // Bytes read; 0 at the end of the data, on an error and for a count of 0.
    virtual int32_t read(void* buffer, int32_t count) = 0;
    // Bytes written.
    virtual int32_t write(const void* buffer, int32_t count) = 0;
    // mode 0 from the start, 1 from the current position, 2 from the end (how the offset counts from the end is the
    // subclass's); the new position, negative on failure.
    virtual int64_t seek(int64_t offset, int32_t mode) = 0;
    virtual int64_t tell() = 0;
    // Back to position 0; answers it.
    virtual int64_t rewind() = 0;
    virtual void flush() {}
    // One line into buffer (size at least 1): up to a line feed or a zero byte, or size - 1 bytes of a longer line
    // (the size-th byte is lost). A carriage return before the line feed is dropped; the result is always
    // terminated. Answers the length.
    virtual int32_t readLine(char* buffer, int32_t size);
    // The characters of text, and its terminating zero when withZero is set, in one write; no length prefix.
    virtual int32_t writeString(const char* text, bool withZero);

    // Typed reads: each reads its width with one read and answers true only when all of it arrived. On failure
    // the unsigned 16-bit, the signed 32-bit and the 64-bit reads store 0; the others leave the value unchanged.
    bool readByte(uint8_t& value);
    // A 16-bit value; true when it is not 0.
    bool readBool(bool& value);
    bool readInt16(int16_t& value);
    bool readUInt16(uint16_t& value);
    bool readInt32(int32_t& value);
    bool readUInt32(uint32_t& value);
    bool readInt64(int64_t& value);
    bool readDouble(double& value);
    // Raw bytes, never swapped.
    bool readBytes(void* buffer, int32_t count);
    // Element by element; stops at the first element that fails.
    bool readInt16Array(int16_t* values, int32_t count);
    bool readInt16Array(uint16_t* values, int32_t count);
    bool readInt32Array(int32_t* values, int32_t count);

    // Typed writes: the bytes of the value (swapped on a copy) in one write; true when all were written.
    bool writeByte(uint8_t value);
    // 00 01 (swap flag set) or 01 00 for true.
    bool writeBool(bool value);
    bool writeInt16(int16_t value);
    bool writeInt32(int32_t value);
    bool writeUInt32(uint32_t value);
    bool writeInt64(int64_t value);
    bool writeDouble(double value);
    bool writeBytes(const void* buffer, int32_t count);
    bool writeInt32Array(const int32_t* values, int32_t count);

    // One read or write of itemSize * count bytes; answers its result (0 when the product passes 32 bits).
    int32_t readItems(void* buffer, int32_t itemSize, int32_t count);
    int32_t writeItems(const void* buffer, int32_t itemSize, int32_t count);

    // The stream string: int32 length including the terminating zero (0 for null), then the bytes with the zero.
    bool writeCString(const char* text);
    // Bytes writeCString writes for a text that is not null.
    static int32_t cStringSize(const char* text);
    // A new zero-terminated text the caller frees with std::free; null for a length of 0 or less and for a length
    // beyond the bytes the stream can still deliver, which is checked before anything is allocated.
    char* readNewCString();

    // One text line into buffer (its used size is the length; a zero byte follows). Mode 0 keeps every byte, mode
    // 1 trims blanks and tabs at both ends. The run of line breaks after the line is consumed. False, with nothing
    // changed, at the end of the stream. Needs a stream that can seek back.
    bool readTextLine(CmBuffer& buffer, int32_t mode);

    // count bytes from source into this stream, or from this stream into destination. False when the reading
    // side comes to its end or the writing side takes fewer bytes; the bytes before that are copied.
    bool copyFrom(FStream& source, int64_t count);
    bool copyTo(FStream& destination, int64_t count);

    // The type of the data the stream carries; empty until set.
    const FFileType& fileType() const { return fileType_; }
    void setFileType(const FFileType& type) { fileType_ = type; }

    // Non-zero: typed values are stored big-endian. Raw reads and writes never swap.
    int16_t byteSwap = 0;

private:
    FFileType fileType_;
};

// A size-prefixed record: a signed 32-bit size (in the stream's byte order) counting the bytes after it.
// Writers call begin, write their fields and call end; readers call open, read the fields they know and skip.
class FStreamChunk
{
public:
    explicit FStreamChunk(FStream& stream) : stream_(&stream) {}

    // Remembers the position and writes a placeholder size; false when it could not be written.
    bool begin();
    // Writes the size of everything written since begin into the placeholder and returns to the current position.
    // Answers the size; 0, with nothing written, without a begin.
    int32_t end();
    // Reads the size (0 when it cannot be read) and remembers where the chunk ends; answers the size. A negative
    // size is answered as read, but the chunk is taken to end right after it, so skip never moves backwards.
    int32_t open();
    // Moves to the end of the chunk opened last; nothing before an open.
    void skip();

    // -1 until begin or open.
    int64_t position() const { return position_; }

private:
    FStream* stream_;
    int64_t position_ = -1;
};
