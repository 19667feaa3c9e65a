#pragma once
// FFileStream: the byte stream over an open file of the native file system, which makes, opens and closes it. It
// records the first platform error that occurred, so that a caller can check a whole sequence of reads or writes once.

#include "frame/storage/stream.h"

#include <cstdint>
#include <string>

class CmStringValue;
class FNPath;
class UProgressMonitor;

class FFileStream : public FStream
{
    FCLASS_DECLARE(FFileStream)
public:
    // Open flags: 1 read, 2 write.
    explicit FFileStream(int32_t openFlags = 0) : openFlags_(openFlags) {}
    // A clone gets its own descriptor of the same open file (sharing its position) and its own copy of the path;
    // it never removes an uncommitted safe-save file.
    FFileStream(const FFileStream& other);
    FFileStream& operator=(const FFileStream&) = delete;
    // Closes the file and releases the path. A file written for a safe save that was never committed is removed.
    ~FFileStream() override;

    // Bytes transferred; 0 at the end of the file or on failure (which records the error).
    int32_t read(void* buffer, int32_t count) override;
    int32_t write(const void* buffer, int32_t count) override;
    // The new position, -1 on failure.
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override;
    int64_t rewind() override;
    // One byte at a time: CR, LF and zero bytes end a line but are skipped while nothing is stored, so empty lines
    // never come back; at most size - 1 bytes are kept (the size-th byte read is lost). Answers the length.
    int32_t readLine(char* buffer, int32_t size) override;
    // The characters of text; the terminating zero is never written.
    int32_t writeString(const char* text, bool withZero) override;

    int32_t openFlags() const { return openFlags_; }
    // The path of the open file (for a safe save: of the file it will replace); null before the file system sets it.
    const FNPath* path() const { return path_; }
    bool isOpen() const { return handle_ >= 0; }
    // The size of the file in bytes, -1 when it cannot be told.
    int64_t size();
    // The position is at or beyond the size (64-bit).
    bool isAtEnd();
    // Records code unless it is 0 or an error is already recorded; answers code.
    int32_t setError(int32_t code);
    // The first platform error (errno) recorded since the stream was made; 0 when none.
    int32_t lastError() const { return lastError_; }
    // The volume's sector size when the file was opened for unbuffered reading (whole sectors are read then, into
    // a block of the stream's own), else 0.
    int32_t sectorSize() const { return sectorSize_; }
    // The indicator (not owned) whose position follows reads, writes and seeks; null clears it.
    void setCounter(UProgressMonitor* counter) { counter_ = counter; }
    // The recorded error as the file system's code and text (FNFileSystem::errorCode and errorText).
    int32_t errorCode() const;
    void errorText(CmStringValue& text) const;

private:
    friend class FNFileSystem;
    // Takes over the open descriptor and the path (one reference); answers this stream.
    FFileStream* attach(int handle, FNPath* path);
    // Closes the descriptor; false (the error recorded) when closing reported an error.
    bool closeHandle();
    int32_t readSectors(void* buffer, int32_t count);

    int32_t openFlags_;
    int32_t lastError_ = 0;
    int handle_ = -1;
    int32_t sectorSize_ = 0;
    UProgressMonitor* counter_ = nullptr;
    FNPath* path_ = nullptr;
    // A safe save's new file until it takes the old one's place.
    std::string pendingFile_;
};
