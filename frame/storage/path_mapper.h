#pragma once
// FNPathMapper: finds files that have moved. From one example of a moved file it learns which leading text of old
// paths to replace by what; it also collects search folders; it then answers, for an old path, the mapped path or
// the same name in one of the folders, whichever exists first.

#include "frame/base/string.h"
#include "frame/collect/array.h"

#include <cstdint>

class FNPath;

class FNPathMapper : public CmObject
{
    FCLASS_DECLARE(FNPathMapper)
public:
    // Search folders are walked this many levels below the start (the start's children are level 1).
    static constexpr int32_t kSearchDepth = 4;

    FNPathMapper();
    // Learns from one moved file; the new path's containing folder becomes the first search folder.
    FNPathMapper(const FNPath& oldPath, const FNPath& newPath);
    // No mapping: the target prefix is the path's full text, and the first search folder the path itself (or its
    // containing folder when it is no folder).
    explicit FNPathMapper(const FNPath& folder);
    // The flag, both prefixes and clones of the folders.
    FNPathMapper(const FNPathMapper& other);
    FNPathMapper& operator=(const FNPathMapper&) = delete;

    // Adds the folder (when given) and the folders below the folder, or below the first search folder, down to
    // kSearchDepth levels, breadth first, without duplicates and without following links. False when the given
    // folder does not exist.
    bool addSearchFolders(const FNPath* folder);
    // The path with the source prefix replaced by the target prefix (the caller owns it), or null.
    FNPath* mapPath(const FNPath& path) const;
    // The path's name in the search folder at index (the caller owns it), or null. Above index 0 and without
    // anyParent the folder must have the name of the path's own containing folder.
    FNPath* candidateAt(const FNPath& path, int32_t index, bool anyParent) const;
    // The mapped path, then the candidates in folder order: the first that exists (the caller owns it), or null.
    FNPath* resolve(const FNPath& path, bool anyParent) const;

    bool isMappingActive() const { return mappingActive_; }
    const CmStringValue& sourcePrefix() const { return sourcePrefix_; }
    const CmStringValue& targetPrefix() const { return targetPrefix_; }
    const CmArray& searchFolders() const { return searchFolders_; }

private:
    enum class Learnt
    {
        kMapping,
        kUsedUp,        // one text ended before they differed
        kNothingAgrees, // not even the last characters
    };
    // The prefixes become the texts without their longest common end.
    Learnt learnFrom(const CmStringValue& oldText, const CmStringValue& newText);
    // Appends a copy of the folder when no equal one is listed.
    void addFolder(const FNPath& folder);

    bool mappingActive_ = false;
    CmStringValue sourcePrefix_;
    CmStringValue targetPrefix_;
    CmArray searchFolders_;
};
