#pragma once
// FNFileIterator lists one native folder, in byte order of the names, as native paths that know their kind, size
// and file type; FNFolderWalker walks a folder tree (or the mounted volumes) on top of it without entering links,
// pseudo file systems or a folder twice, and keeps the folders it could not list.

#include "frame/storage/file_system.h"
#include "frame/storage/native_path.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class FNFileIterator : public FFileIterator
{
    FCLASS_DECLARE(FNFileIterator)
public:
    // Lists folder at once (it must outlive the iterator). The mode is kept but changes nothing.
    explicit FNFileIterator(const FPath* folder = nullptr, int32_t mode = 0);

    // The entry the iterator stands on, or null at the end. Links (symbolic links) have kind FPath::kLink,
    // folders FPath::kFolder; "." and ".." never appear.
    FPath* current() override;
    FPath* next() override;
    // Lists the folder again.
    void rewind() override;

    int32_t mode() const { return mode_; }
    // The platform error (errno) of listing the folder; 0 when it could be listed.
    int32_t error() const { return error_; }

private:
    FNPath entry_;
    int32_t mode_;
    int32_t error_ = 0;
    std::vector<std::string> names_;
    size_t index_ = 0;
};

class FNFolderWalker
{
public:
    // Walks every mounted volume whose drive type (FNFileSystem::driveType) is in mask.
    explicit FNFolderWalker(int32_t volumeMask);
    // Walks folder, taking over one reference of it; with none, the volumes of mask 0x3E.
    explicit FNFolderWalker(FNPath* folder);
    FNFolderWalker(const FNFolderWalker&) = delete;
    FNFolderWalker& operator=(const FNFolderWalker&) = delete;
    ~FNFolderWalker();

    // The next entry of the walk, folders included (valid until the next call), or null when it is over. The
    // subfolders found last are walked first.
    FPath* current();
    void restart();
    // Folders below the start that could not be listed, in the order they were met.
    const std::vector<std::string>& unreadableFolders() const { return unreadable_; }

private:
    std::unique_ptr<FNFileIterator> iterator_;
    std::deque<FNPath> pending_;
    std::vector<FNPath> starts_;
    FNPath folder_;
    // Device and inode of every folder listed, so that bind mounts cannot make the walk endless.
    std::vector<std::pair<uint64_t, uint64_t>> visited_;
    std::vector<std::string> unreadable_;
};
