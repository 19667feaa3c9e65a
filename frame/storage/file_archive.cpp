#include "frame/storage/file_archive.h"

#include "frame/gui/dialogs/progress_monitor.h"
#include "frame/storage/file_stream.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"
#include "frame/storage/stream_proxy.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

FCLASS_DEFINE(FFileArchiveNode, CmILink, 0)
FCLASS_DEFINE(FFileArchive, FFileSystem, 0)
FCLASS_DEFINE(FFileArchiveIterator, FFileIterator, 0)

namespace
{

// The pieces of a member path's text between the separators, trimmed, empty ones dropped.
std::vector<std::string> pathPieces(const CmStringValue& text)
{
    std::vector<std::string> pieces;
    const char* at = text.text();
    while (*at)
    {
        const char* end = std::strchr(at, '/');
        if (!end)
            end = at + std::strlen(at);
        const char* first = at;
        const char* last = end;
        while (first < last && (*first == ' ' || *first == '\t'))
            ++first;
        while (last > first && (last[-1] == ' ' || last[-1] == '\t'))
            --last;
        if (last > first)
            pieces.emplace_back(first, size_t(last - first));
        at = *end ? end + 1 : end;
    }
    return pieces;
}

void fullText(const FPath& path, CmStringValue& text)
{
    path.getFullPath(text);
}

// The platform's own resolution of an existing path, empty when it cannot be had.
std::string resolved(const FPath& path)
{
    CmStringValue text;
    path.getFullPath(text);
    char* real = ::realpath(text.text(), nullptr);
    if (!real)
        return {};
    std::string answer(real);
    std::free(real);
    return answer;
}

// True when the existing inner path resolves to a place below the existing folder (links followed).
bool resolvesInside(const FPath& inner, const FPath& folder)
{
    const std::string below = resolved(inner);
    std::string above = resolved(folder);
    if (below.empty() || above.empty())
        return false;
    if (above.back() != '/')
        above += '/';
    return below.size() > above.size() && below.compare(0, above.size(), above) == 0;
}

FNFileSystem& native()
{
    return FNFileSystem::instance();
}

} // namespace

FFileArchiveNode::FFileArchiveNode()
{
    children_.setOwnership(CmContainer::kOwned);
}

FFileArchiveNode::FFileArchiveNode(const FFileArchiveNode& other) : CmILink(), flags_(other.flags_)
{
    children_.setOwnership(CmContainer::kOwned);
}

bool FFileArchiveNode::isSafeName(const char* name, int64_t length)
{
    if (!name || length < 1 || length > 255)
        return false;
    if ((length == 1 && name[0] == '.') || (length == 2 && name[0] == '.' && name[1] == '.'))
        return false;
    for (int64_t i = 0; i < length; ++i)
    {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F || c == '/')
            return false;
    }
    return true;
}

bool FFileArchiveNode::isEqual(const CmObject* other) const
{
    if (!other || !other->isKindOf("FFileArchiveNode"))
        return false;
    const auto* node = static_cast<const FFileArchiveNode*>(other);
    return isFolder() == node->isFolder() && ::strcasecmp(nameText(), node->nameText()) == 0;
}

int32_t FFileArchiveNode::compare(const CmObject* other) const
{
    if (!other || !other->isKindOf("FFileArchiveNode"))
        return CmObject::compare(other);
    const auto* node = static_cast<const FFileArchiveNode*>(other);
    if (isFolder() != node->isFolder())
        return isFolder() ? -1 : 1;
    const int order = ::strcasecmp(nameText(), node->nameText());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void FFileArchiveNode::addChild(FFileArchiveNode* child)
{
    if (!child)
        return;
    child->parent_ = this;
    children_.append(child);
    index_.clear();
}

namespace
{

// Folders with more children than this are searched through an index.
constexpr int32_t kIndexedFolder = 16;

std::string lowerCase(const char* name)
{
    std::string text(name);
    for (char& c : text)
        c = CmStringValue::charToLower(c);
    return text;
}

} // namespace

FFileArchiveNode* FFileArchiveNode::findChild(const char* name) const
{
    if (index_.empty() && children_.count() > kIndexedFolder)
        for (FFileArchiveNode* child = firstChild(); child; child = child->nextSibling())
            index_.emplace(lowerCase(child->nameText()), child);
    if (!index_.empty())
    {
        const auto found = index_.find(lowerCase(name));
        return found == index_.end() ? nullptr : found->second;
    }
    for (FFileArchiveNode* child = firstChild(); child; child = child->nextSibling())
        if (::strcasecmp(child->nameText(), name) == 0)
            return child;
    return nullptr;
}

FFileArchiveNode* FFileArchiveNode::findChildFolder(const char* name) const
{
    for (FFileArchiveNode* child = firstChild(); child; child = child->nextSibling())
        if (child->isFolder() && ::strcasecmp(child->nameText(), name) == 0)
            return child;
    return nullptr;
}

void FFileArchiveNode::getPath(FPath& path) const
{
    std::vector<const FFileArchiveNode*> line;
    for (const FFileArchiveNode* above = parent_; above; above = above->parent_)
        line.push_back(above);
    CmStringValue folder("/");
    // The root is unnamed and stands for the leading "/".
    for (auto at = line.rbegin(); at != line.rend(); ++at)
    {
        if (!(*at)->parent_)
            continue;
        folder.append((*at)->nameText());
        folder.appendChar('/');
    }
    path.setName(nameText());
    path.setFolder(folder.text());
    path.setKind(isFolder() ? FPath::kFolder : FPath::kFile);
}

int32_t FFileArchiveNode::countEntries(bool includeFolders, bool recursive) const
{
    int32_t count = 0;
    for (FFileArchiveNode* child = firstChild(); child; child = child->nextSibling())
    {
        if (!child->isFolder())
            ++count;
        else
        {
            count += includeFolders ? 1 : 0;
            if (recursive)
                count += child->countEntries(includeFolders, recursive);
        }
    }
    return count;
}

FFileArchive::FFileArchive(const FNPath* path)
{
    if (path)
        path_ = new FNPath(*path);
}

FFileArchive::FFileArchive(const FFileArchive& other) : FFileSystem(other)
{
    if (other.path_)
        path_ = new FNPath(*other.path_);
}

FFileArchive::~FFileArchive()
{
    FFileArchive::close();
    if (path_)
        path_->release();
    if (cacheFolder_)
    {
        native().removeFolder(*cacheFolder_, true);
        cacheFolder_->release();
    }
}

bool FFileArchive::buildFromFolder(const FPath&, int32_t, UProgressMonitor*)
{
    return false;
}

bool FFileArchive::open()
{
    if (!path_)
        return false;
    if (stream_)
        close();
    stream_ = native().openStream(*path_, kRead | kShareRead);
    return stream_ != nullptr;
}

bool FFileArchive::save(int32_t, const FNPath*, UProgressMonitor*)
{
    return false;
}

bool FFileArchive::close()
{
    if (stream_)
    {
        if (stream_->isKindOf("FFileStream"))
            native().closeStream(stream_);
        else
            stream_->release();
        stream_ = nullptr;
    }
    setRoot(nullptr);
    return true;
}

void FFileArchive::setRoot(FFileArchiveNode* root)
{
    if (root_)
        root_->release();
    root_ = root;
}

FFileArchiveNode* FFileArchive::newNode(bool)
{
    return nullptr;
}

FFileArchiveNode* FFileArchive::findNode(const FPath& path) const
{
    if (!root_)
        return nullptr;
    if (path.isRootPath())
        return root_;
    CmStringValue text;
    fullText(path, text);
    FFileArchiveNode* node = root_;
    for (const std::string& piece : pathPieces(text))
    {
        node = node->findChild(piece.c_str());
        if (!node)
            return nullptr;
    }
    return node;
}

FFileArchiveNode* FFileArchive::makeNode(const FPath& path)
{
    if (!root_)
        setRoot(newNode(true));
    if (!root_)
        return nullptr;
    CmStringValue text;
    if (path.isFile())
        path.getFolder(text);
    else
        fullText(path, text);
    const std::vector<std::string> pieces = pathPieces(text);
    for (const std::string& piece : pieces)
        if (!FFileArchiveNode::isSafeName(piece.data(), int64_t(piece.size())))
            return nullptr;
    if (path.isFile() && !FFileArchiveNode::isSafeName(path.name().text(), path.name().length()))
        return nullptr;
    FFileArchiveNode* node = root_;
    for (const std::string& piece : pieces)
    {
        FFileArchiveNode* child = node->findChildFolder(piece.c_str());
        if (!child)
        {
            child = newNode(true);
            if (!child)
                return nullptr;
            child->setName(piece.c_str());
            node->addChild(child);
        }
        node = child;
    }
    if (path.isFile())
    {
        FFileArchiveNode* file = newNode(false);
        if (!file)
            return nullptr;
        file->setName(path.name().text());
        node->addChild(file);
        node = file;
    }
    return node;
}

bool FFileArchive::makeCacheFolder()
{
    if (cacheFolder_)
        return true;
    auto* folder = new FNPath("filearchive", FNPath::kTemporaryFolder, FPath::kFolder, "fcache", true);
    if (path_ && !path_->name().isEmpty())
        folder->setName(path_->name().text());
    folder->sanitize(0);
    // The folder is claimed by making it, so that two archives of the same name never share one.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        folder->makeUnique();
        CmStringValue text;
        folder->getFullPath(text);
        if (::mkdir(text.text(), 0700) == 0)
        {
            cacheFolder_ = folder;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    folder->release();
    return false;
}

FNPath* FFileArchive::cachePathOf(const FPath& path)
{
    CmStringValue text;
    fullText(path, text);
    // Every name of the member path must be a plain name, so that the cache file stays inside the cache folder.
    const char* at = text.text();
    while (*at)
    {
        const char* end = std::strchr(at, '/');
        if (!end)
            end = at + std::strlen(at);
        if (end > at && !FFileArchiveNode::isSafeName(at, end - at))
            return nullptr;
        at = *end ? end + 1 : end;
    }
    if (!makeCacheFolder())
        return nullptr;
    CmStringValue full;
    cacheFolder_->getFullPath(full);
    if (text.text()[0] != '/')
        full.appendChar('/');
    full.append(text);
    if (full.length() >= FNPath::kMaxPath)
        return nullptr;
    return new FNPath(full.text(), path.isFolder() ? FPath::kFolder : FPath::kFile);
}

FStream* FFileArchive::createStream(const FPath& path, int32_t flags, int32_t* errorCode, CmStringValue* errorText)
{
    if (!path.isFile())
        return nullptr;
    FFileArchiveNode* node = findNode(path);
    if (!node)
        node = makeNode(path);
    if (!node || node->isFolder())
        return nullptr;
    FNPath* cache = cachePathOf(path);
    if (!cache)
        return nullptr;
    node->addFlags(FFileArchiveNode::kCached);
    FStream* stream = native().createStream(*cache, flags, errorCode, errorText);
    cache->release();
    return stream;
}

FStream* FFileArchive::openStream(const FPath& path, int32_t flags, int32_t* errorCode, CmStringValue* errorText)
{
    if (!path.isFile() || !stream_)
        return nullptr;
    FFileArchiveNode* node = findNode(path);
    if (!node || node->isDeleted() || node->isFolder())
        return nullptr;
    if ((flags & kWrite) && !node->isCached())
    {
        if (FNPath* cache = cachePathOf(path))
        {
            FStream* stream = nullptr;
            if (copyBetween(*this, path, native(), *cache, nullptr, true))
            {
                node->addFlags(FFileArchiveNode::kCached);
                stream = native().openStream(*cache, flags);
            }
            cache->release();
            if (stream)
                return stream;
        }
    }
    if (node->isCached())
    {
        FNPath* cache = cachePathOf(path);
        if (!cache)
            return nullptr;
        FStream* stream = native().openStream(*cache, flags, errorCode, errorText);
        cache->release();
        return stream;
    }
    if (node->dataOffset() < 0 || node->dataSize() <= 0)
        return nullptr;
    return new FStreamProxy(stream_, node->dataOffset(), node->dataSize(), 1);
}

bool FFileArchive::closeStream(FStream* stream, int32_t* errorCode, CmStringValue* errorText)
{
    if (!stream)
        return false;
    if (stream->isKindOf("FFileStream"))
        return native().closeStream(stream, errorCode, errorText);
    if (stream->isKindOf("FStreamProxy") && static_cast<FStreamProxy*>(stream)->stream() == stream_)
    {
        stream->release();
        return true;
    }
    return false;
}

bool FFileArchive::deleteFile(const FPath& path)
{
    FFileArchiveNode* node = findNode(path);
    if (!node)
        return false;
    if (node->isCached())
        if (FNPath* cache = cachePathOf(path))
        {
            native().deleteFile(*cache);
            cache->release();
        }
    node->addFlags(FFileArchiveNode::kDeleted);
    return true;
}

bool FFileArchive::exists(const FPath& path)
{
    const FFileArchiveNode* node = findNode(path);
    return node && !node->isDeleted();
}

bool FFileArchive::rename(FPath& path, const char* newName)
{
    FFileArchiveNode* node = findNode(path);
    if (!node || node->isDeleted() || node == root_ || !newName ||
        !FFileArchiveNode::isSafeName(newName, int64_t(std::strlen(newName))))
        return false;
    // Content already in the cache moves with the member, since the cache path follows the member path.
    if (cacheFolder_)
        if (FNPath* cache = cachePathOf(path))
        {
            const bool present = native().exists(*cache);
            const bool moved = !present || native().rename(*cache, newName);
            cache->release();
            if (!moved)
                return false;
        }
    node->setName(newName);
    if (node->parent())
        node->parent()->childRenamed();
    path.setName(newName);
    return true;
}

int64_t FFileArchive::streamSize(FStream* stream)
{
    if (!stream)
        return 0;
    if (stream->isKindOf("FFileStream"))
        return native().streamSize(stream);
    if (stream->isKindOf("FStreamProxy") && static_cast<FStreamProxy*>(stream)->stream() == stream_)
        return static_cast<FStreamProxy*>(stream)->windowLength();
    return 0;
}

int32_t FFileArchive::getFileInfo(const FPath& path)
{
    const FFileArchiveNode* node = findNode(path);
    if (!node || node->isFolder())
        return 0;
    if (node->isCached())
    {
        FNPath* cache = cachePathOf(path);
        const int32_t size = cache ? native().getFileInfo(*cache) : 0;
        if (cache)
            cache->release();
        return size;
    }
    return int32_t(std::min<int64_t>(std::max<int64_t>(node->dataSize(), 0), INT32_MAX));
}

FFileIterator* FFileArchive::newIterator(const FPath& folder)
{
    if (!exists(folder))
        return nullptr;
    return new FFileArchiveIterator(this, &folder);
}

bool FFileArchive::extractFile(const FPath& member, const FPath& destinationFolder, UProgressMonitor* monitor)
{
    if (!destinationFolder.isKindOf("FNPath") || !member.isFile() ||
        !FFileArchiveNode::isSafeName(member.name().text(), member.name().length()))
        return false;
    FNPath target(member.name().text(), static_cast<const FNPath&>(destinationFolder), FPath::kFile);
    return copyBetween(*this, member, native(), target, monitor, true) != nullptr;
}

bool FFileArchive::extractFolder(const FPath& member, const FPath& destinationFolder, UProgressMonitor* monitor)
{
    if (!destinationFolder.isKindOf("FNPath") || !member.isFolder())
        return false;
    FFileArchiveNode* node = findNode(member);
    if (!node)
        return false;
    const auto& destination = static_cast<const FNPath&>(destinationFolder);
    FNPath target(destination);
    if (!member.name().isEmpty())
    {
        if (!FFileArchiveNode::isSafeName(member.name().text(), member.name().length()))
            return false;
        target = FNPath(member.name().text(), destination, FPath::kFolder);
        if (!native().createFolder(target) || !resolvesInside(target, destination))
            return false;
    }
    bool cancel = false;
    if (monitor)
    {
        monitor->setCancelFlag(&cancel);
        monitor->setText("");
        monitor->setMinimum(0);
        monitor->setMaximum(node->countEntries(false, true));
        monitor->setPosition(0);
        monitor->begin();
    }
    const bool done = extractNode(*node, target, monitor, cancel);
    if (monitor)
    {
        monitor->end();
        monitor->setCancelFlag(nullptr);
    }
    return done;
}

bool FFileArchive::extractNode(FFileArchiveNode& node, const FPath& destinationFolder, UProgressMonitor* monitor,
                               const bool& cancel)
{
    if (!destinationFolder.isKindOf("FNPath"))
        return false;
    const auto& destination = static_cast<const FNPath&>(destinationFolder);
    CmStringValue name;
    FPath member;
    for (FFileArchiveNode* child = node.firstChild(); child; child = child->nextSibling())
    {
        if (cancel)
            return true;
        if (child->isDeleted())
            continue;
        child->getName(name);
        if (!FFileArchiveNode::isSafeName(name.text(), name.length()))
            return false;
        if (child->isFolder())
        {
            FNPath folder(name.text(), destination, FPath::kFolder);
            // A link already standing in the destination must not lead the extraction elsewhere.
            if (!native().createFolder(folder) || !resolvesInside(folder, destination) ||
                !extractNode(*child, folder, monitor, cancel))
                return false;
            continue;
        }
        if (monitor)
            monitor->setText(name.text());
        child->getPath(member);
        if (!extractFile(member, destination, nullptr))
            return false;
        if (monitor)
            monitor->advance(1);
    }
    return true;
}

FFileArchiveIterator::FFileArchiveIterator(const FFileArchive* archive, const FPath* folder) : FFileIterator(folder)
{
    if (archive && folder)
        if (const FFileArchiveNode* node = archive->findNode(*folder))
            first_ = at_ = node->firstChild();
}

FPath* FFileArchiveIterator::current()
{
    if (!at_)
        return nullptr;
    at_->getPath(entry_);
    return &entry_;
}

FPath* FFileArchiveIterator::next()
{
    if (!at_)
        return nullptr;
    at_->getPath(entry_);
    at_ = at_->nextSibling();
    return &entry_;
}

void FFileArchiveIterator::rewind()
{
    at_ = first_;
}
