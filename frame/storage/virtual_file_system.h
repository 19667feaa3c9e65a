#pragma once
// FVFileSystem: one root-relative view of a set of files that lie in a native folder or inside an archive file, so
// that a skin folder and a packed skin are read alike. Virtual paths start at the view's root ("/" for the top,
// "/bitmaps/" below it) and never leave it. FVfsHandler ties an archive's file type to a factory of its file
// system; FVFileIterator lists a virtual folder.

#include "frame/storage/file_system.h"

#include <cstdint>

class FFileType;
class FNPath;
class FPath;

class FVfsHandler : public CmObject
{
    FCLASS_DECLARE(FVfsHandler)
public:
    // A new file system (a reference for the caller) on the archive at path, or null when it cannot be opened.
    using Factory = FFileSystem* (*)(const FNPath& path);

    explicit FVfsHandler(const FFileType* type = nullptr, Factory factory = nullptr) : type_(type), factory_(factory) {}

    // Appends a handler to the global list (at start-up); the type is a static declaration and is borrowed.
    static void registerHandler(const FFileType& type, Factory factory);
    // The first registered handler whose type matches, or null.
    static const FVfsHandler* find(const FFileType& type);

    const FFileType* type() const { return type_; }
    Factory factory() const { return factory_; }

private:
    const FFileType* type_;
    Factory factory_;
};

class FVFileSystem : public FFileSystem
{
    FCLASS_DECLARE(FVFileSystem)
public:
    enum : uint8_t
    {
        kAlwaysSet = 0x01,
        kWriteEnabled = 0x02,
    };

    // A view without anything under it.
    FVFileSystem() = default;
    // A folder root is viewed through the native file system; any other native root is opened by the first
    // handler whose type matches the root's file type.
    FVFileSystem(const FPath& root, bool readOnly);
    // A copy holds its own references to the file system under it and the base folder.
    FVFileSystem(const FVFileSystem& other);
    ~FVFileSystem() override;

    // True when a file system lies under the view.
    bool isValid() const override { return underlying_ != nullptr; }
    bool isUsable() const { return isValid(); }
    void setWriteEnabled(bool enabled);
    // The path of the underlying file system (a reference the caller releases); null for a path that would climb
    // out of the base folder.
    FPath* toRealPath(const FPath& path) const;
    // The virtual path of a real one (a reference the caller releases); null for a path outside the base folder.
    FPath* toVirtualPath(const FPath& path) const;

    FFileSystem* underlying() const { return underlying_; }
    const FNPath* baseFolder() const { return base_; }

    FStream* createStream(const FPath& path, int32_t flags, int32_t* errorCode = nullptr,
                          CmStringValue* errorText = nullptr) override;
    FStream* openStream(const FPath& path, int32_t flags, int32_t* errorCode = nullptr,
                        CmStringValue* errorText = nullptr) override;
    bool closeStream(FStream* stream, int32_t* errorCode = nullptr, CmStringValue* errorText = nullptr) override;
    bool deleteFile(const FPath& path) override;
    bool exists(const FPath& path) override;
    // The new name is a plain name within the same folder.
    bool rename(FPath& path, const char* newName) override;
    bool move(FPath& path, const FPath& destination, bool update) override;
    // Answers the caller's destination on success.
    FPath* copy(const FPath& source, FPath& destination, UProgressMonitor* monitor) override;
    bool createFolder(FPath& path) override;
    FPath* selectFolder(const char* title, FPath* initial) override;
    FPath* selectExistingFolder(const char* title, FPath* initial) override;
    bool setCurrentFolder(const FPath& path) override;
    bool volumeInfo(const FPath& path, CmStringValue& name) override;
    bool removeFolder(const FPath& path, bool recursive) override;
    bool getFileTimes(const FPath& path, CmTime& modified, CmTime& created) override;
    int64_t streamSize(FStream* stream) override;
    int32_t getFileInfo(const FPath& path) override;
    bool isValidName(CmStringValue& name) override;
    FFileIterator* newIterator(const FPath& folder) override;

private:
    bool writable() const { return underlying_ && (flags_ & kWriteEnabled); }

    FFileSystem* underlying_ = nullptr;
    FNPath* base_ = nullptr;
    uint8_t flags_ = kAlwaysSet;
};

class FVFileIterator : public FFileIterator
{
    FCLASS_DECLARE(FVFileIterator)
public:
    // Lists the virtual folder of the view, which must outlive the iterator.
    explicit FVFileIterator(const FVFileSystem* files = nullptr, const FPath* folder = nullptr);
    // A copy lists the same folder with an iterator of its own.
    FVFileIterator(const FVFileIterator& other);
    ~FVFileIterator() override;

    // Null until the first next.
    FPath* current() override { return current_; }
    FPath* next() override;
    void rewind() override;

private:
    const FVFileSystem* files_ = nullptr;
    FFileIterator* underlying_ = nullptr;
    FPath* current_ = nullptr;
    FPath* realFolder_ = nullptr;
};
