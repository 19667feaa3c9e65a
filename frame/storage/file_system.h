#pragma once
// FFileSystem: the interface through which the program creates, opens, deletes, renames, copies and lists files,
// whichever file system holds them; FFileIterator lists one folder of it. The base answers "not supported" to
// everything but the copy between any two file systems and the entry count.

#include "frame/base/shared.h"

#include <cstdint>

class CmStringValue;
class CmTime;
class FFileIterator;
class FPath;
class FStream;
class UProgressMonitor;

class FFileSystem : public FShared
{
    FCLASS_DECLARE(FFileSystem)
public:
    // Open flags of createStream and openStream.
    enum : int32_t
    {
        kRead = 0x01,
        kWrite = 0x02,
        kShareRead = 0x04,
        kShareWrite = 0x08,
        // With kWrite: when opening fails, make the file writable and try once more.
        kMakeWritable = 0x10,
        // With kWrite: write through to the disk; without (opening only): unbuffered reading in whole sectors.
        kWriteThrough = 0x20,
        kSequential = 0x40,
    };
    static constexpr int32_t kCopyBlock = 65536;

    // A stream on a created (truncated) or an existing file, or null. errorCode receives the file-system error code
    // (0 on success), errorText its text when the code is not 0.
    virtual FStream* createStream(const FPath& path, int32_t flags, int32_t* errorCode = nullptr,
                                  CmStringValue* errorText = nullptr);
    virtual FStream* openStream(const FPath& path, int32_t flags, int32_t* errorCode = nullptr,
                                CmStringValue* errorText = nullptr);
    // Closes and releases a stream of this file system; true when it was handled.
    virtual bool closeStream(FStream* stream, int32_t* errorCode = nullptr, CmStringValue* errorText = nullptr);
    virtual bool deleteFile(const FPath& path);
    virtual bool exists(const FPath& path);
    virtual bool rename(FPath& path, const char* newName);
    virtual bool move(FPath& path, const FPath& destination, bool update);
    // copyBetween within this file system, without overwriting.
    virtual FPath* copy(const FPath& source, FPath& destination, UProgressMonitor* monitor);
    virtual bool createFolder(FPath& path);
    // The folder the user chose (a new reference), or null.
    virtual FPath* selectFolder(const char* title, FPath* initial);
    virtual FPath* selectExistingFolder(const char* title, FPath* initial);
    virtual bool setCurrentFolder(const FPath& path);
    virtual bool volumeInfo(const FPath& path, CmStringValue& name);
    virtual bool removeFolder(const FPath& path, bool recursive);
    // Outputs stay untouched where a time is unknown; the base answers true.
    virtual bool getFileTimes(const FPath& path, CmTime& modified, CmTime& created);
    virtual int64_t streamSize(FStream* stream);
    virtual int32_t getFileInfo(const FPath& path);
    // Makes the name acceptable; true when it had to change.
    virtual bool isValidName(CmStringValue& name);
    // The caller owns the iterator; it must not outlive folder.
    virtual FFileIterator* newIterator(const FPath& folder);
    virtual int32_t countEntries(const FPath& folder, bool includeFolders, bool recursive);

    // Copies in blocks of kCopyBlock bytes; answers destination, or null when the source is missing, the
    // destination exists without overwrite, a stream cannot be had, a block fails or the monitor cancels. No partial
    // destination survives; a native destination is written beside the target and takes its place only when
    // complete, so an overwritten file is kept whole until then.
    static FPath* copyBetween(FFileSystem& sourceSystem, const FPath& source, FFileSystem& destinationSystem,
                              FPath& destination, UProgressMonitor* monitor, bool overwrite);
    // The count with its unit (formatByteSize) into buffer; answers buffer.
    static char* formatSize(double count, char* buffer);
};

class FFileIterator : public FShared
{
    FCLASS_DECLARE(FFileIterator)
public:
    explicit FFileIterator(const FPath* folder = nullptr) : folder_(folder) {}

    // Entries belong to the iterator and stay valid until its next call.
    virtual FPath* current() { return nullptr; }
    // Answers the entry it stood on and moves on; null at the end.
    virtual FPath* next() { return nullptr; }
    virtual void rewind() {}

protected:
    const FPath* folder_;
};
