#include "frame/storage/native_file_iterator.h"

#include "frame/collect/linked_list.h"
#include "frame/gui/view/controller.h"
#include "frame/storage/native_file_system.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

FCLASS_DEFINE(FNFileIterator, FFileIterator, 0)

namespace
{

std::string folderText(const FPath* folder)
{
    if (!folder || !folder->isKindOf("FNPath"))
        return {};
    CmStringValue full;
    folder->getFullPath(full);
    std::string text = full.text();
    if (!text.empty() && text.back() != '/')
        text += '/';
    return text;
}

// The kernel's own file systems (processes, devices, control groups) stand where the platform marks system folders:
// the walker does not enter them.
bool isPseudoFileSystem(const std::string& text)
{
    struct statfs volume;
    if (::statfs(text.c_str(), &volume) != 0)
        return false;
    switch (volume.f_type)
    {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEVPTS_SUPER_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case PSTOREFS_MAGIC:
        case BPF_FS_MAGIC:
        case EFIVARFS_MAGIC:
        case NSFS_MAGIC:
            return true;
        default:
            return false;
    }
}

} // namespace

FNFileIterator::FNFileIterator(const FPath* folder, int32_t mode) : FFileIterator(folder), mode_(mode)
{
    rewind();
}

void FNFileIterator::rewind()
{
    names_.clear();
    index_ = 0;
    error_ = 0;
    const std::string text = folderText(folder_);
    if (text.empty())
        return;
    DIR* listing = ::opendir(text.c_str());
    if (!listing)
    {
        error_ = errno;
        return;
    }
    errno = 0;
    while (const dirent* found = ::readdir(listing))
        if (std::strcmp(found->d_name, ".") != 0 && std::strcmp(found->d_name, "..") != 0)
            names_.emplace_back(found->d_name);
    if (errno != 0)
        error_ = errno;
    ::closedir(listing);
    // The platform lists in no particular order; callers see the same order every time.
    std::sort(names_.begin(), names_.end());
}

FPath* FNFileIterator::current()
{
    if (index_ >= names_.size())
        return nullptr;
    const std::string& name = names_[index_];
    const std::string text = folderText(folder_) + name;
    entry_.setFlags(0);
    entry_.setFullPath(text.c_str());
    struct stat info;
    int16_t kind = FPath::kFile;
    int64_t size = 0;
    if (::lstat(text.c_str(), &info) == 0)
    {
        kind = S_ISLNK(info.st_mode) ? FPath::kLink : S_ISDIR(info.st_mode) ? FPath::kFolder : FPath::kFile;
        size = S_ISREG(info.st_mode) ? int64_t(info.st_size) : 0;
    }
    entry_.setKind(kind);
    entry_.setCachedSize(size > INT32_MAX ? INT32_MAX : int32_t(size));
    FFileType type;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        type.setDosExtension(name.c_str() + dot + 1);
    entry_.setFileType(type);
    return &entry_;
}

FPath* FNFileIterator::next()
{
    FPath* entry = current();
    if (entry)
        ++index_;
    return entry;
}

FNFolderWalker::FNFolderWalker(int32_t volumeMask)
{
    CmLinkedList volumes;
    volumes.setOwnership(CmContainer::kOwned);
    FNFileSystem::instance().listVolumes(volumes, volumeMask);
    for (int32_t i = 0; i < volumes.count(); ++i)
        starts_.push_back(*static_cast<FNPath*>(volumes.at(i)));
    restart();
}

FNFolderWalker::FNFolderWalker(FNPath* folder) : FNFolderWalker(folder ? 0 : 0x3E)
{
    if (!folder)
        return;
    starts_.push_back(*folder);
    folder->release();
    restart();
}

FNFolderWalker::~FNFolderWalker() = default;

void FNFolderWalker::restart()
{
    iterator_.reset();
    pending_.assign(starts_.begin(), starts_.end());
    visited_.clear();
    unreadable_.clear();
}

FPath* FNFolderWalker::current()
{
    for (;;)
    {
        while (!iterator_ && !pending_.empty())
        {
            folder_ = pending_.front();
            pending_.pop_front();
            CmStringValue text;
            folder_.getFullPath(text);
            struct stat info;
            if (::stat(text.text(), &info) != 0 || !S_ISDIR(info.st_mode))
                continue;
            const std::pair<uint64_t, uint64_t> identity(info.st_dev, info.st_ino);
            if (std::find(visited_.begin(), visited_.end(), identity) != visited_.end())
                continue;
            visited_.push_back(identity);
            folder_.setKind(FPath::kFolder);
            iterator_ = std::make_unique<FNFileIterator>(&folder_, 0);
            if (iterator_->error() != 0)
                unreadable_.emplace_back(text.text());
        }
        if (!iterator_)
            return nullptr;
        FPath* entry = iterator_->next();
        if (!entry)
        {
            iterator_.reset();
            continue;
        }
        auto* found = static_cast<FNPath*>(entry);
        if (found->isFolder() && found->isFlagClear())
        {
            CmStringValue text;
            found->getFullPath(text);
            if (!isPseudoFileSystem(text.text()))
                pending_.push_front(*found);
        }
        return entry;
    }
}

bool FNFileSystem::replicateFolderTree(const FPath& source, const FPath& destination)
{
    if (!source.isKindOf("FNPath") || !destination.isKindOf("FNPath"))
        return false;
    // The source named by folder and name, as the walked entries are.
    CmStringValue text;
    source.getFullPath(text);
    const FNPath from(text.text(), FPath::kFolder);
    auto* start = new (std::nothrow) FNPath(from);
    if (!start)
        return false;
    FNFolderWalker walker(start);
    while (FPath* entry = walker.current())
    {
        if (!entry->isFolder())
            continue;
        // The names from the source down to the entry.
        std::vector<std::string> names;
        FNPath up(*static_cast<FNPath*>(entry));
        while (!up.isSamePath(from))
        {
            if (up.isRootPath())
                return false;
            names.insert(names.begin(), up.name().text());
            if (!up.ascend())
                return false;
        }
        FNPath target(static_cast<const FNPath&>(destination));
        target.setKind(FPath::kFolder);
        for (const std::string& name : names)
            target.descend(name.c_str(), FPath::kFolder);
        createFolder(target);
    }
    return true;
}

void FNFileSystem::copyFolderContents(const FPath& source, const FPath& destination, int32_t depth)
{
    if (!source.isKindOf("FNPath") || !destination.isKindOf("FNPath"))
        return;
    FNFileIterator entries(&source, 1);
    while (FPath* entry = entries.next())
    {
        if (entry->isFolder() && (depth > 0 || depth == -1))
        {
            FNPath folder(static_cast<const FNPath&>(destination));
            folder.descend(entry->name().text(), FPath::kFolder);
            createFolder(folder);
            const FNPath inner(*static_cast<FNPath*>(entry));
            copyFolderContents(inner, folder, depth == -1 ? -1 : depth - 1);
        }
        else if (entry->isFile())
        {
            FNPath file(static_cast<const FNPath&>(destination));
            file.descend(entry->name().text(), FPath::kFile);
            copy(*entry, file, nullptr);
        }
    }
}

bool FNFileSystem::removeEmptySubfolders(const FPath& folder)
{
    if (!folder.isKindOf("FNPath"))
        return false;
    bool onlyEmpty = true;
    FNFileIterator entries(&folder, 0);
    while (FPath* entry = entries.next())
    {
        const FNPath inner(*static_cast<FNPath*>(entry));
        if (inner.isFolder() && removeEmptySubfolders(inner))
            removeFolder(inner, false);
        else
            onlyEmpty = false;
    }
    return onlyEmpty;
}

bool FNFileSystem::isFolderEmpty(const FPath& folder)
{
    FNFileIterator entries(&folder, 0);
    return entries.current() == nullptr;
}

bool FNFileSystem::findFiles(const char* name, const FPath& folder, CmContainer& result)
{
    if (!name || !folder.isKindOf("FNPath"))
        return false;
    std::vector<FNPath> subfolders;
    {
        FNFileIterator entries(&folder, 1);
        while (FPath* entry = entries.next())
        {
            const auto* found = static_cast<FNPath*>(entry);
            if (std::strcmp(found->name().text(), name) == 0)
            {
                auto* match = new (std::nothrow) FNPath(*found);
                if (match && (!result.add(match) || result.ownership() == CmContainer::kShared))
                    match->release();
            }
            if (found->isFolder())
                subfolders.push_back(*found);
        }
    }
    // Long searches keep the interface alive: one waiting message, never a wait for one.
    if (UController* controller = UController::instance())
        controller->processIfPending();
    for (const FNPath& subfolder : subfolders)
        findFiles(name, subfolder, result);
    return false;
}
