#pragma once
// FNFileSystem: the one gate to the platform's files: it creates, opens and closes file streams, copies, moves,
// renames and deletes files, answers questions about volumes, walks folder trees and lets the user choose files.
// Saves can go through a new file beside the old one so that a failed save never destroys the last good copy. Only
// native paths naming absolute locations are accepted.

#include "frame/collect/linked_list.h"
#include "frame/storage/file_stream.h"
#include "frame/storage/file_system.h"
#include "frame/storage/native_path.h"

#include <cstdint>

class CmContainer;
class FFileType;
class FUrl;
class UView;
// The window handle of platform/window/types.h.
struct HWND__;
using HWND = HWND__*;

class FNFileSystem : public FFileSystem
{
    FCLASS_DECLARE(FNFileSystem)
public:
    // Drive-type bits.
    enum : int32_t
    {
        kFixedDrive = 0x02,
        kRemovableDrive = 0x04,
        kOpticalDrive = 0x08,
        kRamDrive = 0x10,
        kNetworkDrive = 0x20,
    };

    FNFileSystem() = default;
    // A copy has its own last folder.
    FNFileSystem(const FNFileSystem& other)
        : FFileSystem(other), lastFolder_(other.lastFolder_), members_(other.members_)
    {
    }

    // The global native file system.
    static FNFileSystem& instance();

    // The program's file-system error code for a platform error (errno): 0 for none, -2001 input/output, -2002 not
    // found, -2003 bad or too long a name, -2004 disk full, -2005 read-only file system, -2006 not allowed, -2000
    // any other.
    static int32_t errorCode(int32_t platformError);
    // "No error occurred." for 0, else "An unexpected error occurred. The system's description is: " and the
    // platform's own message.
    static void errorText(int32_t platformError, CmStringValue& text);

    // A stream on a created or truncated file, the missing folders above it made first; the stream takes the path's
    // file type. Flags: kRead adds reading, kWrite|kWriteThrough writes through, kWrite|kMakeWritable makes a
    // read-only file writable and tries once more. The sharing flags have no effect here.
    FFileStream* createStream(const FPath& path, int32_t flags, int32_t* errorCode = nullptr,
                              CmStringValue* errorText = nullptr) override;
    // A stream on an existing regular file, or null. kSequential advises sequential reading; kWriteThrough without
    // kWrite reads unbuffered in whole sectors where the file system allows it.
    FFileStream* openStream(const FPath& path, int32_t flags, int32_t* errorCode = nullptr,
                            CmStringValue* errorText = nullptr) override;
    // A URL opened for reading answers openUrlStream: the stream of its protocol handler with a reference for the
    // caller, or null (frame/storage/url_stream.cpp).
    FStream* openStream(FUrl& url, int32_t flags);
    FStream* openUrlStream(FUrl& url);
    // Closes and releases a file stream; the outputs receive the first error the stream recorded. A URL stream is
    // closed and released; any other stream is left alone. Always true.
    bool closeStream(FStream* stream, int32_t* errorCode = nullptr, CmStringValue* errorText = nullptr) override;
    // True when the file is gone afterwards (a symbolic link is removed, never its target).
    bool deleteFile(const FPath& path) override;
    bool exists(const FPath& path) override;
    // A plain new name renames within the folder; a text holding "/" is the whole destination. An existing
    // destination is never replaced. On success the path's name becomes the new name (its last component).
    bool rename(FPath& path, const char* newName) override;
    // False when the destination exists or the source does not; files move across file systems by a copy. With
    // update the path takes the destination's text.
    bool move(FPath& path, const FPath& destination, bool update) override;
    // Refuses a folder source. Into an existing folder the copy keeps the source's name (the answer is then a new
    // path the caller owns); a missing destination folder, or an existing destination file, answers null.
    FPath* copy(const FPath& source, FPath& destination, UProgressMonitor* monitor) override;
    // Creates the folder a folder path names, or the one a file path lies in, with the missing folders above it.
    bool createFolder(FPath& path) override;
    bool setCurrentFolder(const FPath& path) override;
    // The volume's label (all but its first character lower-cased), else the name of its drive type.
    bool volumeInfo(const FPath& path, CmStringValue& name) override;
    // With recursive the folder's entries go first; links are removed, never followed.
    bool removeFolder(const FPath& path, bool recursive) override;
    // Last modification and, where the file system records it, creation (local calendar time).
    bool getFileTimes(const FPath& path, CmTime& modified, CmTime& created) override;
    // The size of an open file stream's file, 0 for other streams or when it cannot be told.
    int64_t streamSize(FStream* stream) override;
    // The size of the file, saturated at 2^31 - 1 (0 when it cannot be read).
    int32_t getFileInfo(const FPath& path) override;
    // Cuts name to 255 bytes and replaces \ * ? / : < > | " by "_" (with the Japanese interface the backslash and
    // the bar stay); true when it had to change.
    bool isValidName(CmStringValue& name) override;
    // A new FNFileIterator over the folder.
    FFileIterator* newIterator(const FPath& folder) override;

    // The size as "%.3f <unit>": unit 1 bytes (printed in thousands), 2 KB, 3 MB, 4 GB; another unit asks for the
    // largest that keeps the value above 1. False, text unchanged, for an empty or unreadable file.
    bool formatFileSize(const FPath& path, CmStringValue& text, int32_t unit);
    // True for an existing folder, whose path then gets the folder kind.
    bool folderExists(FPath& path);
    // The path takes the type and its extension, and the file is renamed to match. Always true.
    bool changeFileType(FPath& path, const FFileType& type);
    // Free (for this user) and total bytes of the volume that holds the path (total may be null).
    bool freeSpace(const FPath& path, int64_t& free, int64_t* total);
    // Sets or clears the owner's write permission; true when the permission changed.
    bool setWritable(const FPath& path, bool writable);
    // Moves the file or folder into the trash (freedesktop: the user's trash in the data folder, or $top/.Trash-$uid
    // of another file system) with its record of where it came from and when.
    bool moveToTrash(const FPath& path);

    // A symbolic link's path takes the text of what it finally points to; false, unchanged, for anything else.
    bool resolveShortcut(FPath& path);
    // The member list (borrowed objects); nothing in the program reads it.
    bool addMember(CmObject* object);
    bool removeMember(CmObject* object);
    const CmLinkedList& members() const { return members_; }

    // Volumes are the mounted file systems of /proc/self/mountinfo, pseudo file systems left out. The drive type of
    // the volume holding a path: a kind bit, 0 when it cannot be determined.
    int32_t driveType(const FPath& path);
    // "Harddisk", "Floppy Disk", "Compact Disc", "Network Drive"; null for any other bit.
    static const char* driveTypeName(int32_t bit);
    // Appends the mount points whose drive type is in mask as folder paths.
    bool listVolumes(CmContainer& list, int32_t mask);
    // A new path (the caller's) of the root above path.
    FNPath* rootOf(const FPath& path);
    // The volume's identifier (the file system id's low word), 0 when unknown.
    uint32_t volumeSerial(const FPath& path);
    // False for a missing or read-only path, a read-only mount, or an optical or undetermined volume.
    bool isWritableVolume(const FPath& path);

    // Folder trees (links never entered). Creates the folders of source's tree below destination; false when a
    // walked folder is not below source.
    bool replicateFolderTree(const FPath& source, const FPath& destination);
    // Copies source's files into destination without overwriting; subfolders to depth levels (-1: all).
    void copyFolderContents(const FPath& source, const FPath& destination, int32_t depth);
    // Removes the empty subfolders of folder, depth first; true when nothing else was found.
    bool removeEmptySubfolders(const FPath& folder);
    bool isFolderEmpty(const FPath& folder);
    // Appends a new path of every entry named name in folder and below it, the folder's own before its subfolders'.
    // Always false.
    bool findFiles(const char* name, const FPath& folder, CmContainer& result);

    // Saving that keeps the last good file: the stream writes a new file beside path (in the same folder, 0600).
    // commitStream closes and releases it; with keep, and when every write succeeded, the new file is flushed to
    // the disk and takes the place of the old one; otherwise it is removed and the old file stays. Answers whether
    // the new file is in place. errorCode receives the platform error (errno) or 0.
    // permissions replace the new file's 0600.
    FFileStream* createSafeStream(const FNPath& path, int32_t* errorCode = nullptr, int32_t permissions = 0600);
    bool commitStream(FFileStream* stream, bool keep, int32_t* errorCode = nullptr);

    // File selection through the standard dialogs (UFileSelector). The chosen path is a new reference for the
    // caller; null when cancelled. Folders: the selection starts in initial (else the last folder), which takes the
    // chosen folder; selectFolder also accepts a folder it can create.
    FPath* selectFolder(const char* title, FPath* initial) override;
    FPath* selectExistingFolder(const char* title, FPath* initial) override;
    // Files: without a caller folder the selection starts in the folder remembered for the type at index (key
    // Default Path for ".<extension>" Files), which then takes the chosen file's folder; a caller folder takes it
    // instead and nothing is remembered.
    FNPath* selectFileToOpen(const char* title, CmContainer* types, int16_t index, FNPath* folder,
                             UView* view = nullptr, int32_t viewValue = 0, HWND owner = nullptr);
    FNPath* selectFileToOpen(const char* title, const FFileType& type, FNPath* folder, UView* view = nullptr,
                             int32_t viewValue = 0);
    // Adds the chosen paths to result (which then retains its elements); answers their number.
    int32_t selectFilesToOpen(const char* title, CmContainer& result, CmContainer* types, int16_t index, FNPath* folder,
                              UView* view = nullptr, int32_t viewValue = 0, HWND owner = nullptr);
    // flag receives the selector's flag byte.
    FNPath* selectFileToSave(const char* title, CmContainer* types, int16_t index, FNPath* folder,
                             uint8_t* flag = nullptr, UView* view = nullptr, int32_t viewValue = 0,
                             HWND owner = nullptr);
    FNPath* selectFileToSave(const char* title, const FFileType& type, FNPath* folder, UView* view = nullptr,
                             int32_t viewValue = 0, HWND owner = nullptr);
    // The folder file selection starts in when the caller gives none, kept under "Global Default" of the defaults
    // by the hooks that rememberLastFolder adds to the default pool (once, at start-up).
    FNPath& lastFolder() { return lastFolder_; }
    static bool rememberLastFolder();

private:
    // A stream on the open descriptor with a copy of path; closes the descriptor when no stream can be made.
    static FFileStream* streamOn(int handle, const FNPath& path, int32_t flags, int32_t* errorCode);
    FNPath* chooseFolder(const char* title, FPath* initial, bool mayCreate);
    int32_t chooseFiles(int32_t mode, const char* title, CmContainer* types, int16_t index, FNPath* folder, UView* view,
                        int32_t viewValue, HWND owner, CmContainer* result, FNPath** chosen, uint8_t* flag);

    FNPath lastFolder_;
    CmLinkedList members_;
};
