#include "frame/storage/virtual_file_system.h"

#include "frame/storage/file_archive.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

FCLASS_DEFINE(FVfsHandler, CmObject, 0)
FCLASS_DEFINE(FVFileSystem, FFileSystem, 0)
FCLASS_DEFINE(FVFileIterator, FFileIterator, 0)

namespace
{

std::vector<std::unique_ptr<FVfsHandler>>& handlers()
{
    static std::vector<std::unique_ptr<FVfsHandler>> list;
    return list;
}

// A mapped path, released when it goes out of scope.
class Mapped
{
public:
    explicit Mapped(FPath* path) : path_(path) {}
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;
    ~Mapped()
    {
        if (path_)
            path_->release();
    }
    explicit operator bool() const { return path_ != nullptr; }
    FPath& operator*() const { return *path_; }
    FPath* get() const { return path_; }

private:
    FPath* path_;
};

std::string fullText(const FPath& path)
{
    CmStringValue text;
    path.getFullPath(text);
    return text.text();
}

} // namespace

void FVfsHandler::registerHandler(const FFileType& type, Factory factory)
{
    handlers().push_back(std::make_unique<FVfsHandler>(&type, factory));
}

const FVfsHandler* FVfsHandler::find(const FFileType& type)
{
    for (const auto& handler : handlers())
        if (handler->type_ && handler->type_->matches(type))
            return handler.get();
    return nullptr;
}

FVFileSystem::FVFileSystem(const FPath& root, bool readOnly)
    : flags_(readOnly ? kAlwaysSet : kAlwaysSet | kWriteEnabled)
{
    if (!root.isKindOf("FNPath"))
        return;
    const auto& native = static_cast<const FNPath&>(root);
    if (root.isFolder())
    {
        underlying_ = &FNFileSystem::instance();
        underlying_->retain();
        base_ = new FNPath(native);
        return;
    }
    // Only the first handler of the root's type is asked.
    const FFileType* type = root.fileType();
    if (const FVfsHandler* handler = type ? FVfsHandler::find(*type) : nullptr)
        if (handler->factory())
            underlying_ = handler->factory()(native);
}

FVFileSystem::FVFileSystem(const FVFileSystem& other)
    : FFileSystem(other), underlying_(other.underlying_), flags_(other.flags_)
{
    if (underlying_)
        underlying_->retain();
    if (other.base_)
        base_ = new FNPath(*other.base_);
}

FVFileSystem::~FVFileSystem()
{
    if (underlying_)
        underlying_->release();
    if (base_)
        base_->release();
}

void FVFileSystem::setWriteEnabled(bool enabled)
{
    if (enabled)
        flags_ |= kWriteEnabled;
    else
        flags_ &= uint8_t(~kWriteEnabled);
}

FPath* FVFileSystem::toRealPath(const FPath& path) const
{
    // Archive file systems take root-relative paths as they are.
    if (!base_)
    {
        const_cast<FPath&>(path).retain();
        return const_cast<FPath*>(&path);
    }
    if (path.isRootPath())
    {
        base_->retain();
        return base_;
    }
    const std::string text = fullText(path);
    std::vector<std::string> pieces;
    for (size_t at = 0; at <= text.size();)
    {
        size_t end = text.find('/', at);
        if (end == std::string::npos)
            end = text.size();
        if (end > at)
            pieces.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // Each piece is a plain name, so the real path stays below the base folder.
    for (const std::string& piece : pieces)
        if (!FFileArchiveNode::isSafeName(piece.data(), int64_t(piece.size())))
            return nullptr;
    auto* real = new FNPath(*base_);
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        const bool last = i + 1 == pieces.size();
        real->descend(pieces[i].c_str(), last && path.isFile() ? FPath::kFile : FPath::kFolder);
    }
    return real;
}

FPath* FVFileSystem::toVirtualPath(const FPath& path) const
{
    if (!base_)
    {
        const_cast<FPath&>(path).retain();
        return const_cast<FPath*>(&path);
    }
    std::string base = fullText(*base_);
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string real = fullText(path);
    if (real == base)
        return new FPath("", "/", FPath::kFolder);
    // The base folder is removed only as the leading part of the path, ending at a separator.
    const std::string prefix = base == "/" ? base : base + "/";
    CmStringValue folder;
    path.getFolder(folder);
    const std::string folderText = folder.text();
    if (folderText.compare(0, prefix.size(), prefix) != 0)
        return nullptr;
    const std::string below = "/" + folderText.substr(prefix.size());
    return new FPath(path.name().text(), below.c_str(), path.isFolder() ? FPath::kFolder : FPath::kFile);
}

FStream* FVFileSystem::createStream(const FPath& path, int32_t flags, int32_t* errorCode, CmStringValue* errorText)
{
    if (!writable())
        return nullptr;
    Mapped real(toRealPath(path));
    return real ? underlying_->createStream(*real, flags, errorCode, errorText) : nullptr;
}

FStream* FVFileSystem::openStream(const FPath& path, int32_t flags, int32_t* errorCode, CmStringValue* errorText)
{
    if (!underlying_)
        return nullptr;
    Mapped real(toRealPath(path));
    return real ? underlying_->openStream(*real, flags, errorCode, errorText) : nullptr;
}

bool FVFileSystem::closeStream(FStream* stream, int32_t* errorCode, CmStringValue* errorText)
{
    return underlying_ && underlying_->closeStream(stream, errorCode, errorText);
}

bool FVFileSystem::deleteFile(const FPath& path)
{
    if (!writable())
        return false;
    Mapped real(toRealPath(path));
    return real && underlying_->deleteFile(*real);
}

bool FVFileSystem::exists(const FPath& path)
{
    if (!underlying_)
        return false;
    Mapped real(toRealPath(path));
    return real && underlying_->exists(*real);
}

bool FVFileSystem::rename(FPath& path, const char* newName)
{
    if (!writable() || !newName || !FFileArchiveNode::isSafeName(newName, int64_t(std::strlen(newName))))
        return false;
    Mapped real(toRealPath(path));
    if (!real || !underlying_->rename(*real, newName))
        return false;
    path.setName(newName);
    return true;
}

bool FVFileSystem::move(FPath& path, const FPath& destination, bool update)
{
    if (!writable())
        return false;
    Mapped real(toRealPath(path));
    Mapped target(toRealPath(destination));
    if (!real || !target || !underlying_->move(*real, *target, false))
        return false;
    if (update)
        path.assign(destination);
    return true;
}

FPath* FVFileSystem::copy(const FPath& source, FPath& destination, UProgressMonitor* monitor)
{
    // A copy makes a file: a read-only view refuses it like every other write.
    if (!writable())
        return nullptr;
    Mapped real(toRealPath(source));
    Mapped target(toRealPath(destination));
    if (!real || !target)
        return nullptr;
    FPath* copied = underlying_->copy(*real, *target, monitor);
    if (!copied)
        return nullptr;
    if (copied != target.get())
        copied->release();
    return &destination;
}

bool FVFileSystem::createFolder(FPath& path)
{
    if (!writable())
        return false;
    Mapped real(toRealPath(path));
    return real && underlying_->createFolder(*real);
}

FPath* FVFileSystem::selectFolder(const char* title, FPath* initial)
{
    if (!writable())
        return nullptr;
    Mapped start(initial ? toRealPath(*initial) : nullptr);
    FPath* chosen = underlying_->selectFolder(title, start.get());
    if (!chosen)
        return nullptr;
    FPath* answer = toVirtualPath(*chosen);
    chosen->release();
    return answer;
}

FPath* FVFileSystem::selectExistingFolder(const char*, FPath*)
{
    return nullptr;
}

bool FVFileSystem::setCurrentFolder(const FPath& path)
{
    if (!underlying_)
        return false;
    Mapped real(toRealPath(path));
    return real && underlying_->setCurrentFolder(*real);
}

bool FVFileSystem::volumeInfo(const FPath& path, CmStringValue& name)
{
    if (!underlying_)
    {
        name = "";
        return false;
    }
    Mapped real(toRealPath(path));
    return real && underlying_->volumeInfo(*real, name);
}

bool FVFileSystem::removeFolder(const FPath& path, bool recursive)
{
    if (!writable())
        return false;
    Mapped real(toRealPath(path));
    return real && underlying_->removeFolder(*real, recursive);
}

bool FVFileSystem::getFileTimes(const FPath& path, CmTime& modified, CmTime& created)
{
    if (!underlying_)
        return false;
    Mapped real(toRealPath(path));
    return real && underlying_->getFileTimes(*real, modified, created);
}

int64_t FVFileSystem::streamSize(FStream* stream)
{
    return underlying_ ? underlying_->streamSize(stream) : 0;
}

int32_t FVFileSystem::getFileInfo(const FPath& path)
{
    if (!underlying_)
        return 0;
    Mapped real(toRealPath(path));
    return real ? underlying_->getFileInfo(*real) : 0;
}

bool FVFileSystem::isValidName(CmStringValue& name)
{
    return underlying_ && underlying_->isValidName(name);
}

FFileIterator* FVFileSystem::newIterator(const FPath& folder)
{
    if (!exists(folder))
        return nullptr;
    return new FVFileIterator(this, &folder);
}

FVFileIterator::FVFileIterator(const FVFileSystem* files, const FPath* folder) : FFileIterator(folder), files_(files)
{
    if (!files_ || !folder || !files_->underlying())
        return;
    realFolder_ = files_->toRealPath(*folder);
    if (realFolder_)
        underlying_ = files_->underlying()->newIterator(*realFolder_);
}

FVFileIterator::FVFileIterator(const FVFileIterator& other) : FFileIterator(other), files_(other.files_)
{
    if (other.realFolder_)
    {
        realFolder_ = other.realFolder_;
        realFolder_->retain();
        underlying_ = files_->underlying()->newIterator(*realFolder_);
    }
}

FVFileIterator::~FVFileIterator()
{
    if (underlying_)
        underlying_->release();
    if (current_)
        current_->release();
    if (realFolder_)
        realFolder_->release();
}

FPath* FVFileIterator::next()
{
    if (current_)
        current_->release();
    current_ = nullptr;
    if (!underlying_)
        return nullptr;
    if (FPath* entry = underlying_->next())
        current_ = files_->toVirtualPath(*entry);
    return current_;
}

void FVFileIterator::rewind()
{
    if (underlying_)
        underlying_->rewind();
}
