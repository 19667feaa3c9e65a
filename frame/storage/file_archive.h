#pragma once
// FFileArchive: the file system whose files are the members of one archive file: a tree of nodes read from the
// archive's directory, members read in place through windows on the archive stream, members written through cache
// files in the program's private temporary folder, and extraction into native folders. Concrete formats derive
// from it and from FFileArchiveNode. Member paths are root-relative: folder "/" for the top, "/A/" inside A.

#include "frame/collect/intrusive_list.h"
#include "frame/storage/file_system.h"
#include "frame/storage/path.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class CmStringValue;
class FNPath;

class FFileArchiveNode : public CmILink
{
    FCLASS_DECLARE(FFileArchiveNode)
public:
    enum : int32_t
    {
        kDeleted = 0x1, // the member is gone; the node stays in the tree
        kCached = 0x2,  // the member's content lives in its cache file
    };

    FFileArchiveNode();
    // A copy has the flags but no parent and no children (clones never share a tree).
    FFileArchiveNode(const FFileArchiveNode& other);

    virtual bool isFolder() const = 0;
    // The name, held by the node: lookups read it without a copy.
    virtual const char* nameText() const = 0;
    virtual void getName(CmStringValue& name) const = 0;
    virtual void setName(const char* name) = 0;
    // Byte position of the stored content in the archive file; negative when there is none.
    virtual int64_t dataOffset() const = 0;
    virtual int64_t dataSize() const = 0;

    // Same name (case ignored) and same folder flag.
    bool isEqual(const CmObject* other) const override;
    // Folders before files, then names ignoring case; against anything but a node the order of CmObject.
    int32_t compare(const CmObject* other) const override;

    // Appends a child, which the node then owns.
    void addChild(FFileArchiveNode* child);
    // The first child folder of that name (case ignored), or null.
    FFileArchiveNode* findChildFolder(const char* name) const;
    // The first child of that name (case ignored), files and folders alike, or null.
    FFileArchiveNode* findChild(const char* name) const;
    // The node's member path: its name in its parent's folder text.
    void getPath(FPath& path) const;
    // Children, and with recursive their children; folders counted only when includeFolders is set.
    int32_t countEntries(bool includeFolders, bool recursive) const;

    FFileArchiveNode* parent() const { return parent_; }
    FFileArchiveNode* firstChild() const { return static_cast<FFileArchiveNode*>(children_.at(0)); }
    FFileArchiveNode* nextSibling() const { return static_cast<FFileArchiveNode*>(next()); }
    int32_t flags() const { return flags_; }
    void addFlags(int32_t flags) { flags_ |= flags; }
    bool isDeleted() const { return (flags_ & kDeleted) != 0; }
    bool isCached() const { return (flags_ & kCached) != 0; }

    // Forgets the name index, after a child's name changed.
    void childRenamed() { index_.clear(); }

    // A name that may become a file name below a folder: 1 to 255 bytes, no "/", no control byte, not "." or "..".
    static bool isSafeName(const char* name, int64_t length);

private:
    FFileArchiveNode* parent_ = nullptr;
    CmILinkedList children_;
    int32_t flags_ = 0;
    // The first child of every name (lower case), made on the first lookup in a large folder.
    mutable std::unordered_map<std::string, FFileArchiveNode*> index_;
};

class FFileArchive : public FFileSystem
{
    FCLASS_DECLARE(FFileArchive)
public:
    // Keeps a copy of the path of the archive file (null for none); nothing is opened.
    explicit FFileArchive(const FNPath* path = nullptr);
    // A copy starts closed, with its own copy of the path and no cache.
    FFileArchive(const FFileArchive& other);
    // Closes, and removes the cache folder with every cache file.
    ~FFileArchive() override;

    // Fills the archive file from a native folder's contents; the base does nothing.
    virtual bool buildFromFolder(const FPath& folder, int32_t flags, UProgressMonitor* monitor);
    // Opens the archive file for reading (closing it first); concrete formats then read their directory.
    virtual bool open();
    // Writes the archive file anew, to target when one is given; the base does nothing.
    virtual bool save(int32_t flags, const FNPath* target, UProgressMonitor* monitor);
    // Closes the archive stream and drops the tree. Always true.
    virtual bool close();
    // Copies a file member into a native folder under its own name, overwriting.
    virtual bool extractFile(const FPath& member, const FPath& destinationFolder, UProgressMonitor* monitor);
    // Copies a member folder's tree into a native folder: into the folder itself for the archive's root, else
    // into a new folder of the member folder's name.
    virtual bool extractFolder(const FPath& member, const FPath& destinationFolder, UProgressMonitor* monitor);
    // A new empty node of the concrete format; null here.
    virtual FFileArchiveNode* newNode(bool folder);

    // A stream on a new cache file of the member, which is made when missing.
    FStream* createStream(const FPath& path, int32_t flags, int32_t* errorCode = nullptr,
                          CmStringValue* errorText = nullptr) override;
    // A window on the archive stream; for writing, the member is first copied into its cache file (once), and a
    // member in the cache is opened there. Null for missing or deleted members and for folders.
    FStream* openStream(const FPath& path, int32_t flags, int32_t* errorCode = nullptr,
                        CmStringValue* errorText = nullptr) override;
    // Cache files and windows on this archive; false for other streams.
    bool closeStream(FStream* stream, int32_t* errorCode = nullptr, CmStringValue* errorText = nullptr) override;
    // Marks the member deleted (and deletes its cache file); listing still shows it.
    bool deleteFile(const FPath& path) override;
    bool exists(const FPath& path) override;
    // Refuses names that could not be file names (isSafeName).
    bool rename(FPath& path, const char* newName) override;
    int64_t streamSize(FStream* stream) override;
    int32_t getFileInfo(const FPath& path) override;
    FFileIterator* newIterator(const FPath& folder) override;

    // The node of a member path, or null; the root for the root path.
    FFileArchiveNode* findNode(const FPath& path) const;
    // The node of a member path, made with the missing folders; a file path always gets a new file node. Null
    // when a name of the path is not a safe name.
    FFileArchiveNode* makeNode(const FPath& path);
    // A new native path (the caller releases it) of the member's cache file; null for a member path with an unsafe
    // name or when no cache folder could be made.
    FNPath* cachePathOf(const FPath& path);
    // Extracts the node's children into the native folder, until cancel is set.
    bool extractNode(FFileArchiveNode& node, const FPath& destinationFolder, UProgressMonitor* monitor,
                     const bool& cancel);

    const FNPath* path() const { return path_; }
    FStream* archiveStream() const { return stream_; }
    FFileArchiveNode* root() const { return root_; }
    const FNPath* cacheFolder() const { return cacheFolder_; }

protected:
    // Replaces the tree (the archive owns the root).
    void setRoot(FFileArchiveNode* root);

    FNPath* path_ = nullptr;
    FStream* stream_ = nullptr;

private:
    // Makes the cache folder on first use; false when it cannot be made.
    bool makeCacheFolder();

    FFileArchiveNode* root_ = nullptr;
    FNPath* cacheFolder_ = nullptr;
};

class FFileArchiveIterator : public FFileIterator
{
    FCLASS_DECLARE(FFileArchiveIterator)
public:
    // Lists the children of the folder's node; the tree must outlive the iterator.
    explicit FFileArchiveIterator(const FFileArchive* archive = nullptr, const FPath* folder = nullptr);
    // A copy lists the same folder from its own position.
    FFileArchiveIterator(const FFileArchiveIterator& other) = default;

    FPath* current() override;
    FPath* next() override;
    void rewind() override;

private:
    FFileArchiveNode* first_ = nullptr;
    FFileArchiveNode* at_ = nullptr;
    FPath entry_;
};
