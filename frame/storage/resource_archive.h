#pragma once
// FResourceArchive: the ".kva" resource archive that packs a folder tree of files into one file, each member stored
// as it is or compressed by a compression engine; FResourceEntry is its node. The file holds a header line, the
// members' bytes, a directory of records and a trailer naming the directory's size and the engine. An archive read
// from outside is checked in full before it is used: every size, count and offset, and every member name.

#include "frame/storage/file_archive.h"
#include "frame/storage/file_type.h"

#include <cstdint>
#include <vector>

class CmGuid;
class FCompressionEngine;
class FMemoryStream;
class FNPath;

class FResourceEntry : public FFileArchiveNode
{
    FCLASS_DECLARE(FResourceEntry)
public:
    // Record flags.
    enum : int32_t
    {
        kFolderEntry = 0x1,
        kFileEntry = 0x2,
        kCompressed = 0x4,
    };

    explicit FResourceEntry(bool folder = false) : recordFlags(folder ? kFolderEntry : kFileEntry) {}
    FResourceEntry(const FResourceEntry& other) = default;

    bool isFolder() const override { return (recordFlags & kFolderEntry) != 0; }
    const char* nameText() const override { return name_.text(); }
    void getName(CmStringValue& name) const override { name = name_; }
    void setName(const char* name) override { name_ = name; }
    int64_t dataOffset() const override { return offset; }
    int64_t dataSize() const override { return storedSize; }

    int32_t recordFlags;
    int32_t offset = 0;
    int32_t storedSize = 0;
    int32_t expandedSize = 0;

private:
    CmStringValue name_;
};

class FResourceArchive : public FFileArchive
{
    FCLASS_DECLARE(FResourceArchive)
public:
    // Flags of buildFromFolder, create and save.
    enum : int32_t
    {
        kSubfolders = 0x1,
        kCompress = 0x2,
        kSkipEmptyFolders = 0x4,
    };
    // Bounds on what an archive read from outside may claim.
    static constexpr int32_t kMaxNesting = 64;
    static constexpr int64_t kMaxDirectory = int64_t(64) << 20;
    static constexpr int32_t kMaxExpandedSize = int32_t(1) << 30;

    explicit FResourceArchive(const FNPath* path = nullptr) : FFileArchive(path) {}
    // A copy starts closed, without an engine.
    FResourceArchive(const FResourceArchive& other) : FFileArchive(other) {}
    ~FResourceArchive() override;

    // "Quenvar Resource File" and CR LF, the first 23 bytes of every archive.
    static const char kHeader[];
    static constexpr int32_t kHeaderSize = 23;
    // The archive's file type, "kva".
    static const FFileType& fileType();
    // Registers the file type, its content detector and the virtual-file-system handler; once.
    static bool registerAtStart();

    // Releases the engine, then sets the registered engine of that identifier, or without one the first
    // "Compression Engine". Answers whether an engine is set.
    bool setCompressionEngine(const CmGuid* classId);
    FCompressionEngine* compressionEngine() const { return engine_; }

    // Reads the archive's header, trailer and directory; false, closed, for anything malformed. An engine that is
    // not registered also shows "Resource File Error: Compression not supported!".
    bool open() override;
    bool close() override;
    // Starts an empty archive file (the header line only), compressing with kCompress.
    virtual bool create(int32_t flags);
    // Writes a new archive from a native folder's files (kSubfolders, kCompress, kSkipEmptyFolders), beside the
    // archive file; it takes the old file's place once complete, and the archive is then open on it.
    bool buildFromFolder(const FPath& folder, int32_t flags, UProgressMonitor* monitor) override;
    // Writes the current tree (members deleted left out, cached ones taken from the cache) into target, or without
    // one into a new file beside the archive file that takes its place once complete. The archive is open on its
    // file again afterwards. On failure nothing is replaced and the tree is as before.
    bool save(int32_t flags, const FNPath* target, UProgressMonitor* monitor) override;
    FFileArchiveNode* newNode(bool folder) override;

    // Compressed members are read through an expanding stream on their window.
    FStream* openStream(const FPath& path, int32_t flags, int32_t* errorCode = nullptr,
                        CmStringValue* errorText = nullptr) override;
    bool closeStream(FStream* stream, int32_t* errorCode = nullptr, CmStringValue* errorText = nullptr) override;
    // The expanded size of a compressed member's stream.
    int64_t streamSize(FStream* stream) override;

private:
    struct Directory;
    // An entry's record as it was before a save changed it.
    struct SavedRecord
    {
        FResourceEntry* entry;
        int32_t flags, offset, storedSize, expandedSize;
    };
    // The records of one folder level from the directory bytes, depth first.
    bool readEntries(FFileArchiveNode& folder, Directory& directory, int32_t depth);
    // The member's bytes from source appended to out, stored or compressed; entry takes offset, sizes and flags.
    bool writeEntryData(FStream& source, FResourceEntry& entry, FStream& out);
    // The directory of root and the trailer, in one write.
    bool writeDirectory(FFileArchiveNode& root, FStream& out);
    void listFolder(FFileArchiveNode& folder, FMemoryStream& listing, int32_t& count);
    // False only when a file could be read but not written.
    bool addFolderContents(FResourceEntry& folder, const FPath& source, int32_t flags, UProgressMonitor* monitor,
                           FStream& out);
    // Every member of the tree that is not deleted, copied into out; saved receives the entries' previous records.
    bool copyMembers(FFileArchiveNode& folder, FStream& out, UProgressMonitor* monitor,
                     std::vector<SavedRecord>& saved);
    void beginProgress(UProgressMonitor* monitor, int32_t maximum);

    FCompressionEngine* engine_ = nullptr;
    bool cancel_ = false;
};
