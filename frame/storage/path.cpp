#include "frame/storage/path.h"

#include <cctype>
#include <cstring>

FCLASS_DEFINE(FPath, FShared, 0)

namespace
{
// The position of the last dot of name when at most 6 characters follow it, else -1.
int32_t extensionDot(const CmStringValue& name)
{
    const char* text = name.text();
    const char* dot = std::strrchr(text, '.');
    if (!dot || std::strlen(dot + 1) > 6)
        return -1;
    return int32_t(dot - text);
}
} // namespace

FPath::FPath(const char* name, const char* folder, int16_t kind) : name_(name), kind_(kind), folder_(folder)
{
}

bool FPath::isEqual(const CmObject* other) const
{
    return other && other->isKindOf("FPath") && isEqualPath(*static_cast<const FPath*>(other));
}

int32_t FPath::hash(int32_t tableSize) const
{
    if (tableSize < 1)
        return 0;
    uint32_t h = 0;
    for (const CmStringValue* part : {&folder_, &name_})
        for (const char* c = part->text(); *c; ++c)
            h = (h * 64 + uint32_t(int32_t(int8_t(*c)))) % uint32_t(tableSize);
    return int32_t(h);
}

bool FPath::load(FArchive&)
{
    return false;
}

bool FPath::store(FArchive&) const
{
    return false;
}

bool FPath::saveAttributes(FAttributes&) const
{
    return false;
}

bool FPath::loadAttributes(FAttributes&)
{
    return false;
}

bool FPath::getExtension(CmStringValue& extension) const
{
    const int32_t dot = extensionDot(name_);
    if (dot < 0 || std::strchr(name_.text() + dot + 1, ' '))
        return false;
    extension = name_.text() + dot + 1;
    return true;
}

bool FPath::getBaseName(CmStringValue& baseName) const
{
    const int32_t dot = extensionDot(name_);
    baseName.assign(name_, dot < 0 ? -1 : dot);
    return true;
}

void FPath::descend(const char* name, int16_t kind)
{
    if (!folder_.isEmpty() && folder_.text()[folder_.length() - 1] != '/')
        folder_.appendChar('/');
    if (!name_.isEmpty())
    {
        folder_.append(name_);
        folder_.appendChar('/');
    }
    name_ = name;
    kind_ = kind;
}

bool FPath::ascend()
{
    kind_ = kFolder;
    if (isRoot(folder_.text()))
    {
        if (name_.isEmpty())
            return false;
        name_ = "";
        return true;
    }
    if (folder_.isEmpty())
        return false;
    int32_t length = folder_.length();
    if (folder_.text()[length - 1] == '/')
        folder_.remove(--length, 1);
    const char* slash = std::strrchr(folder_.text(), '/');
    if (!slash)
        return false;
    const int32_t at = int32_t(slash - folder_.text());
    const char* newName = slash + 1;
    while (*newName == '/')
        ++newName;
    name_ = newName;
    folder_.remove(at + 1, length - at - 1);
    return true;
}

bool FPath::isRootPath() const
{
    CmStringValue full;
    getFullPath(full);
    return isRoot(full.text());
}

bool FPath::hasRootFolder() const
{
    return folder_.isEmpty() || folder_.text()[0] == '/';
}

bool FPath::isInside(const FPath& folder) const
{
    if (!folder.isFolder())
        return false;
    CmStringValue mine, theirs;
    getFullPath(mine);
    folder.getFullPath(theirs);
    const int32_t n = theirs.length();
    if (n == 0 || n > mine.length() || isCaseSensitive() != folder.isCaseSensitive())
        return false;
    if (isCaseSensitive())
        return std::memcmp(mine.text(), theirs.text(), size_t(n)) == 0;
    for (int32_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(mine.text()[i])) !=
            std::toupper(static_cast<unsigned char>(theirs.text()[i])))
            return false;
    return true;
}

bool FPath::getFolder(CmStringValue& folder) const
{
    folder = folder_;
    return true;
}

void FPath::setFolder(const char* folder)
{
    folder_ = folder;
    if (!folder_.isEmpty() && folder_.text()[folder_.length() - 1] != '/')
        folder_.appendChar('/');
}

bool FPath::getFullPath(CmStringValue& path) const
{
    getFolder(path);
    path.append(name_);
    return true;
}

bool FPath::isRoot(const char* text) const
{
    return text && std::strcmp(text, "/") == 0;
}

bool FPath::isEqualPath(const FPath& other) const
{
    return name_.compare(other.name_) == 0 && folder_.compare(other.folder_) == 0;
}
