#pragma once
// FPath: the path object every file, folder or link is named by: a name, the text of the folder that holds it
// (ending with "/" when not empty), a kind and a file type. The operations here work on the texts alone; the native
// path adds the file system's rules.

#include "frame/base/shared.h"
#include "frame/base/string.h"
#include "frame/storage/file_type.h"

#include <cstdint>

class FPath : public FShared
{
    FCLASS_DECLARE(FPath)
public:
    enum Kind : int16_t
    {
        kFile = 0,
        kFolder = 1,
        kLink = 2,
        kKind3 = 3,
    };

    FPath() = default;
    // Stores both texts as given (null is empty) and the kind.
    FPath(const char* name, const char* folder, int16_t kind);
    FPath(const FPath& other) = default;
    FPath& operator=(const FPath& other) = default;

    // Copies name, folder, kind and file type.
    void assign(const FPath& other) { *this = other; }

    bool isEqual(const CmObject* other) const override;
    // Over the folder text, then the name: h = h * 64 + signed byte, wrapping, modulo the table size.
    int32_t hash(int32_t tableSize) const override;
    // An abstract path is not stored.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

    virtual void setName(const char* name) { name_ = name; }
    virtual const CmStringValue& name() const { return name_; }
    // The text after the last dot of the name; false, output unchanged, without a dot or when more than 6
    // characters or a blank follow it.
    virtual bool getExtension(CmStringValue& extension) const;
    // The name cut at its last dot when at most 6 characters follow it; always true.
    virtual bool getBaseName(CmStringValue& baseName) const;
    // The native path renames itself so that it names nothing existing; false here.
    virtual bool makeUnique() { return false; }
    virtual const FFileType* fileType() const { return &fileType_; }
    virtual void setFileType(const FFileType& type) { fileType_ = type; }
    // The native path appends the file type's extension; nothing here.
    virtual void setExtension(bool replace) { (void)replace; }
    virtual bool isFile() const { return kind_ == kFile; }
    virtual bool isFolder() const { return kind_ == kFolder; }
    virtual bool isLink() const { return kind_ == kLink; }
    // One level down: the current name joins the folder, name and kind become the given ones.
    virtual void descend(const char* name, int16_t kind);
    // One level up to the containing folder (the kind becomes folder in every case); false at the root or when the
    // folder has no separator.
    virtual bool ascend();
    virtual bool isRootPath() const;
    // The folder is empty or begins with "/".
    virtual bool hasRootFolder() const;
    // A text prefix test of the full paths: the folder need not end at a separator, and is inside itself.
    virtual bool isInside(const FPath& folder) const;
    virtual bool getFolder(CmStringValue& folder) const;
    virtual const CmStringValue& folder() const { return folder_; }
    // Stores the text, ending it with "/" when it is not empty.
    virtual void setFolder(const char* folder);
    virtual bool getFullPath(CmStringValue& path) const;
    virtual bool isCaseSensitive() const { return true; }
    // Exactly "/".
    virtual bool isRoot(const char* text) const;

    // Names and folders equal in the default case mode; kind and file type do not count.
    bool isEqualPath(const FPath& other) const;

    int16_t kind() const { return kind_; }
    void setKind(int16_t kind) { kind_ = kind; }

protected:
    CmStringValue name_;
    // Worked out on demand by the native path, also through const access.
    mutable FFileType fileType_;
    int16_t kind_ = kFile;
    CmStringValue folder_;
};
