#pragma once
// FNFileSystem: the one gate to the platform's files: it creates, opens and closes file streams, deletes files and
// saves files so that a failed save never destroys the last good copy. Only absolute paths are accepted.

#include <cstdint>

class CmStringValue;
class FFileStream;
class FNPath;

class FNFileSystem
{
public:
    // Open flags.
    enum : int32_t
    {
        kRead = 1,
        kWrite = 2,
    };

    // The global native file system.
    static FNFileSystem& instance();

    // The program's file-system error code for a platform error (errno): 0 for none, -2001 input/output, -2002 not
    // found, -2003 bad or too long a name, -2004 disk full, -2005 read-only file system, -2006 not allowed, -2000
    // any other.
    static int32_t errorCode(int32_t platformError);
    // "No error occurred." for 0, else "An unexpected error occurred. The system's description is: " and the
    // platform's own message.
    static void errorText(int32_t platformError, CmStringValue& text);

    // A stream on a created or truncated file (opened for writing, and for reading with kRead), or null. The stream
    // takes the path's file type. errorCode receives the platform error (errno) or 0.
    FFileStream* createStream(const FNPath& path, int32_t flags, int32_t* errorCode = nullptr);
    // A stream on an existing regular file, or null.
    FFileStream* openStream(const FNPath& path, int32_t flags, int32_t* errorCode = nullptr);
    // Closes and releases the stream; errorCode receives the first error the stream recorded. Always true.
    bool closeStream(FFileStream* stream, int32_t* errorCode = nullptr);
    // True when the file is gone afterwards.
    bool deleteFile(const FNPath& path);
    bool exists(const FNPath& path);

    // Saving that keeps the last good file: the stream writes a new file beside path (in the same folder, 0600).
    // commitStream closes and releases it; with keep, and when every write succeeded, the new file is flushed to
    // the disk and takes the place of the old one; otherwise it is removed and the old file stays. Answers whether
    // the new file is in place.
    FFileStream* createSafeStream(const FNPath& path, int32_t* errorCode = nullptr);
    bool commitStream(FFileStream* stream, bool keep, int32_t* errorCode = nullptr);

    // The size of the file, saturated at 2^31 - 1 (0 when it cannot be read); streamSize for an open stream.
    int32_t getFileInfo(const FNPath& path);
    int64_t streamSize(FFileStream* stream);
    // The size as "%.3f <unit>": unit 1 bytes (printed in thousands), 2 KB, 3 MB, 4 GB; another unit asks for the
    // largest that keeps the value above 1. False, text unchanged, for an empty or unreadable file.
    bool formatFileSize(const FNPath& path, CmStringValue& text, int32_t unit);
    // Cuts name to 255 bytes and replaces \ * ? / : < > | " by "_"; true when it had to change.
    static bool isValidName(CmStringValue& name);
    // True for an existing folder, whose path then gets the folder kind.
    bool folderExists(FNPath& path);
    // Creates the folder a folder path names, or the one a file path lies in, with the missing folders above it.
    bool createFolder(FNPath& path);
    // Free and total bytes of the volume that holds the path (total may be null).
    bool freeSpace(const FNPath& path, int64_t& free, int64_t* total);
    // Sets or clears the owner's write permission; true when the permission changed.
    bool setWritable(const FNPath& path, bool writable);
    // Moves the file or folder into the user's trash (the freedesktop trash in the data folder) with its record of
    // where it came from and when. Only files on the same file system as the trash move; false otherwise.
    bool moveToTrash(const FNPath& path);

private:
    // A stream on the open descriptor with a copy of path; closes the descriptor when no stream can be made.
    static FFileStream* streamOn(int handle, const FNPath& path, int32_t flags, int32_t* errorCode);
};
