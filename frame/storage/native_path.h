#pragma once
// FNPath: a path of the platform's file system: a folder text that ends with
// "/", a name, a kind and a file type, with the rules of the platform (roots,
// length limits, unique and clean names) and the program's special folders (the
// user's settings, temporary, program and system folders).

#include "frame/storage/path.h"

#include <cstdint>

class FNPath : public FPath
{
    FCLASS_DECLARE(FNPath)
public:
    enum SpecialFolder : int32_t
    {
        kSettingsFolder = 1,    // <user's configuration folder>/Quenvar/<program name>
        kTemporaryFolder = 2,   // the program's private temporary folder
        kApplicationFolder = 3, // the folder of the program file
        kSystemFolder = 4,      // the folder of the program's shared components
    };
    // The longest platform path text, its terminating zero included, and the
    // longest name in bytes.
    static constexpr int32_t kMaxPath = 4096;
    static constexpr int32_t kMaxName = 255;

    explicit FNPath(int32_t kind = kFile) : FPath(nullptr, nullptr, int16_t(kind)) {}
    // The kind, then setFullPath.
    FNPath(const char* fullPath, int32_t kind);
    // name inside the folder that folderPath names (its folder text, its name and
    // "/").
    FNPath(const char* name, const FNPath& folderPath, int32_t kind);
    // name inside a special folder, and inside subPath below it when one is
    // given. With create the missing folders are made (0700). Never fails: a
    // folder that cannot be had leaves the folder text as far as it was built.
    FNPath(const char* name, int32_t specialFolder, int32_t kind, const char* subPath, bool create);
    // Every field, flags and cached size included.
    FNPath(const FNPath& other) = default;
    FNPath& operator=(const FNPath& other) = default;
    // Name, kind, file type and folder; flags and cached size stay.
    void assign(const FNPath& other) { FPath::assign(other); }

    // Refuses (changes nothing for) a text holding "/".
    void setName(const char* name) override;
    // Stores the text unchanged: registry paths keep key texts here, ending with a backslash instead of "/".
    void setFolder(const char* folder) override { folder_ = folder; }
    bool isEqual(const CmObject* other) const override;
    // Object-archive form: name, file type, the path form 1, kind, folder. Forms 0 (an old volume record, folder
    // empty) and 2 read back too; a folder without its closing "/" gets one when the path has a name.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    // "Name", "Path", "Type" (unless 0) and "FileType" (files of a defined type); loading without "Name" reads
    // nothing. Always true.
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;
    // The type once worked out: a folder's is described "Directory"; a file's comes from its extension's known
    // type, else from its first 1024 bytes, else from the extension alone.
    const FFileType* fileType() const override;
    // The full path text under key in the "Default Paths" group of the defaults; nothing for a null or empty key.
    void storeAsDefault(const char* key) const;
    // Name and folder from the text stored under key (file type emptied, kind and flags kept); false when none.
    bool loadDefault(const char* key);
    // -1 for anything but a native path; else the order of the full paths.
    int32_t compare(const CmObject* other) const override;

    // Renames the path so that it names nothing existing: name-01.ext, or one
    // above the highest number found among the similar names of its folder.
    // Always true.
    bool makeUnique() override;
    // Appends "." and the file type's extension. With replace the name is first
    // cut at its last dot (unless that is its first character). The name is
    // shortened to keep the result within kMaxName bytes.
    void setExtension(bool replace) override;
    // The folder text is absolute: it begins with "/".
    bool hasRootFolder() const override;
    bool getFullPath(CmStringValue& path) const override;
    // "/" and the empty text.
    bool isRoot(const char* text) const override;

    bool hasKind3() const { return kind_ == kKind3; }
    // Replaces ? * / " < > | : \ in the name by replacement, or by R z _ _ _ _ _
    // _ _ for 0; in the folder only the colons (by replacement or "_"), since "/"
    // separates and a backslash is an ordinary byte. Always true.
    bool sanitize(char replacement);
    // The folder walker enters only folders whose flag bit 0 is clear.
    bool isFlagClear() const { return (flags_ & 1) == 0; }
    void setFlags(uint16_t flags) { flags_ = flags; }
    // The size the folder iterator saw, 0 when none is known.
    int32_t cachedSize() const { return cachedSize_ < 0 ? 0 : cachedSize_; }
    void setCachedSize(int32_t size) { cachedSize_ = size; }
    // The full path into a buffer of kMaxPath bytes; the empty text when it does
    // not fit.
    void copyNativePath(char* buffer) const;
    // Splits a platform path text into folder and name: a leading "./" and one
    // trailing "/" are dropped, nothing is converted. A bare name keeps the
    // folder. Null, and a text of kMaxPath bytes or more, change nothing.
    void setFullPath(const char* text);
    // No base folder is defined for native paths: false, unchanged.
    bool relativeToBase(CmStringValue& path) const
    {
        (void)path;
        return false;
    }

    // Same names and folders, byte for byte (the platform's names are
    // case-sensitive).
    bool isSamePath(const FNPath& other) const;
    bool differsFrom(const FNPath& other) const { return !isSamePath(other); }

private:
    // The folder text as stored, closed by "/" when the path has a name.
    void setStoredFolder(const CmStringValue& folder);

    uint16_t flags_ = 0;
    int32_t cachedSize_ = -1;
};
