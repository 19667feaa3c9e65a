#include "frame/storage/path_mapper.h"

#include "frame/storage/native_file_iterator.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"
#include "frame/storage/relative_path.h"

#include <cstring>
#include <deque>
#include <string>
#include <unordered_set>

FCLASS_DEFINE(FNPathMapper, CmObject, 0)

namespace
{

std::string fullText(const FNPath& path)
{
    CmStringValue text;
    path.getFullPath(text);
    return text.text();
}

bool exists(FNPath& path)
{
    return path.isFolder() ? FNFileSystem::instance().folderExists(path) : FNFileSystem::instance().exists(path);
}

} // namespace

FNPathMapper::FNPathMapper()
{
    searchFolders_.setOwnership(CmContainer::kOwned);
}

FNPathMapper::FNPathMapper(const FNPath& oldPath, const FNPath& newPath) : FNPathMapper()
{
    CmStringValue oldText, newText;
    if (oldPath.getFullPath(oldText) && newPath.getFullPath(newText) &&
        learnFrom(oldText, newText) == Learnt::kNothingAgrees && oldPath.isFile() && newPath.isFile())
    {
        // Renamed as well as moved: the containing folders may still share their ends.
        FNPath oldFolder(oldPath), newFolder(newPath);
        oldFolder.ascend();
        newFolder.ascend();
        if (oldFolder.getFullPath(oldText) && newFolder.getFullPath(newText))
            learnFrom(oldText, newText);
    }
    FNPath folder(newPath);
    folder.ascend();
    addFolder(folder);
}

FNPathMapper::FNPathMapper(const FNPath& folder) : FNPathMapper()
{
    folder.getFullPath(targetPrefix_);
    FNPath first(folder);
    if (!first.isFolder())
        first.ascend();
    addFolder(first);
}

FNPathMapper::FNPathMapper(const FNPathMapper& other)
    : CmObject(other), mappingActive_(other.mappingActive_), sourcePrefix_(other.sourcePrefix_),
      targetPrefix_(other.targetPrefix_), searchFolders_(other.searchFolders_)
{
}

FNPathMapper::Learnt FNPathMapper::learnFrom(const CmStringValue& oldText, const CmStringValue& newText)
{
    // Over characters from the ends, by the platform's case rule (exact bytes).
    int32_t i = oldText.length();
    int32_t j = newText.length();
    int32_t agreed = 0;
    while (i > 0 && j > 0 && oldText.text()[i - 1] == newText.text()[j - 1])
    {
        --i;
        --j;
        ++agreed;
    }
    if (i == 0 || j == 0)
        return Learnt::kUsedUp;
    if (agreed == 0)
        return Learnt::kNothingAgrees;
    sourcePrefix_.assign(oldText, i);
    targetPrefix_.assign(newText, j);
    mappingActive_ = true;
    return Learnt::kMapping;
}

void FNPathMapper::addFolder(const FNPath& folder)
{
    for (int32_t i = 0; i < searchFolders_.count(); ++i)
        if (folder.isEqual(searchFolders_.at(i)))
            return;
    FNPath* copy = new FNPath(folder);
    if (!searchFolders_.add(copy))
        copy->release();
}

bool FNPathMapper::addSearchFolders(const FNPath* folder)
{
    if (folder)
    {
        FNPath probe(*folder);
        if (!FNFileSystem::instance().folderExists(probe))
            return false;
        addFolder(probe);
    }
    const CmObject* first = folder ? folder : searchFolders_.at(0);
    if (!first)
        return true;

    std::unordered_set<std::string> known;
    for (int32_t i = 0; i < searchFolders_.count(); ++i)
        known.insert(fullText(*static_cast<const FNPath*>(searchFolders_.at(i))));
    std::deque<std::pair<int32_t, FNPath>> queue;
    queue.emplace_back(0, *static_cast<const FNPath*>(first));
    while (!queue.empty())
    {
        const int32_t depth = queue.front().first;
        const FNPath here = queue.front().second;
        queue.pop_front();
        FNFileIterator entries(&here);
        while (const FPath* found = entries.next())
        {
            if (!found->isFolder())
                continue; // files, and links, which are never followed
            const FNPath entry(*static_cast<const FNPath*>(found));
            if (depth < kSearchDepth - 1)
                queue.emplace_back(depth + 1, entry);
            if (known.insert(fullText(entry)).second)
            {
                FNPath* copy = new FNPath(entry);
                if (!searchFolders_.add(copy))
                    copy->release();
            }
        }
    }
    return true;
}

FNPath* FNPathMapper::mapPath(const FNPath& path) const
{
    if (!mappingActive_ || !path.hasRootFolder())
        return nullptr;
    CmStringValue text;
    if (!path.getFullPath(text))
        return nullptr;
    const int32_t n = sourcePrefix_.length();
    if (text.length() < n || std::memcmp(text.text(), sourcePrefix_.text(), size_t(n)) != 0)
        return nullptr;
    const std::string mapped = std::string(targetPrefix_.text()) + (text.text() + n);
    if (mapped.size() >= size_t(FNPath::kMaxPath))
        return nullptr;
    return new FNPath(mapped.c_str(), path.isFolder() ? FPath::kFolder : FPath::kFile);
}

FNPath* FNPathMapper::candidateAt(const FNPath& path, int32_t index, bool anyParent) const
{
    const FNPath* folder = static_cast<const FNPath*>(searchFolders_.at(index));
    // Only a plain name is looked for, so no candidate lies outside its search folder.
    if (!folder || !FRelativePath::isStepName(path.name().text()))
        return nullptr;
    FNPath* candidate = index == 0 && folder->name().compare(path.name()) == 0
                            ? new FNPath(*folder)
                            : new FNPath(path.name().text(), *folder, path.isFolder() ? FPath::kFolder : FPath::kFile);
    if (index > 0 && !anyParent)
    {
        FNPath candidateFolder(*candidate), pathFolder(path);
        if (!candidateFolder.isRootPath())
            candidateFolder.ascend();
        if (!pathFolder.isRootPath())
            pathFolder.ascend();
        if (candidateFolder.name().compare(pathFolder.name()) != 0)
        {
            candidate->release();
            return nullptr;
        }
    }
    return candidate;
}

FNPath* FNPathMapper::resolve(const FNPath& path, bool anyParent) const
{
    FNPath* candidate = mapPath(path);
    for (int32_t i = -1; i < searchFolders_.count(); ++i)
    {
        if (i >= 0)
            candidate = candidateAt(path, i, anyParent);
        if (candidate && exists(*candidate))
            return candidate;
        if (candidate)
            candidate->release();
    }
    return nullptr;
}
