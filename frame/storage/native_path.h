#pragma once
// FNPath: a path of the platform's file system: a folder text that ends with "/", a name, a kind (file or folder)
// and a file type, with the program's special folders (the user's settings, temporary, program and system folders).

#include "frame/base/shared.h"
#include "frame/base/string.h"
#include "frame/storage/file_type.h"

#include <cstdint>

class FNPath : public FShared
{
    FCLASS_DECLARE(FNPath)
public:
    enum Kind : int32_t
    {
        kFile = 0,
        kFolder = 1,
    };
    enum SpecialFolder : int32_t
    {
        kSettingsFolder = 1,    // <user's configuration folder>/Quenvar/<program name>
        kTemporaryFolder = 2,   // the program's private temporary folder
        kApplicationFolder = 3, // the folder of the program file
        kSystemFolder = 4,      // the folder of the program's shared components
    };

    explicit FNPath(int32_t kind = kFile) : kind_(kind) {}
    // Splits a full path at its last "/" (a trailing "/" is dropped first).
    FNPath(const char* fullPath, int32_t kind);
    // name inside a special folder, and inside subPath below it when one is given. With create the missing folders
    // are made (0700). Never fails: a folder that cannot be had leaves the folder text as far as it was built.
    FNPath(const char* name, int32_t specialFolder, int32_t kind, const char* subPath, bool create);
    FNPath(const FNPath& other) = default;
    FNPath& operator=(const FNPath& other) = default;

    const CmStringValue& name() const { return name_; }
    void setName(const char* name) { name_ = name; }
    // The folder text, ending with "/" (empty when the path has no folder).
    bool getFolder(CmStringValue& folder) const;
    // Registry paths keep key texts here, ending with a backslash instead of "/".
    void setFolder(const char* folder) { folder_ = folder; }
    // Folder text followed by the name.
    bool getFullPath(CmStringValue& path) const;
    bool isFile() const { return kind_ == kFile; }
    bool isFolder() const { return kind_ == kFolder; }

    const FFileType& fileType() const { return fileType_; }
    void setFileType(const FFileType& type) { fileType_ = type; }
    // Appends "." and the file type's extension to the name; with replace an extension the name has (at most six
    // characters after the last dot, no blank) is dropped first. The name is shortened to keep the result within
    // 255 bytes. Nothing happens when the type has no extension.
    void setExtension(bool replace);

private:
    CmStringValue folder_;
    CmStringValue name_;
    int32_t kind_;
    FFileType fileType_;
};
