#include "frame/collect/preset_pool.h"

#include "frame/base/binary_archive.h"
#include "frame/collect/attributes.h"
#include "frame/collect/default_pool.h"
#include "frame/collect/xml_archive.h"
#include "frame/storage/native_file_iterator.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"

#include <new>

FCLASS_DEFINE(FPresetPool, CmObject, 0)

namespace
{

constexpr const char* kDocumentName = "Presets";

FNPath presetFolder(int32_t specialFolder, bool create)
{
    return FNPath("Presets", specialFolder, FPath::kFolder, nullptr, create);
}

std::string fullPath(const FPath& path)
{
    CmStringValue text;
    path.getFullPath(text);
    return text.text();
}

// Writes object as the root tree rootName of a new file that replaces path only when everything was written.
bool writeRootFile(const FNPath& path, const char* rootName, CmObject& object)
{
    FNFileSystem& files = FNFileSystem::instance();
    FFileStream* stream = files.createSafeStream(path);
    if (!stream)
        return false;
    bool written = false;
    {
        FXmlArchive archive(stream, true);
        archive.addRootTree(rootName, &object);
        written = archive.writeRootObjects(kDocumentName);
    }
    return files.commitStream(stream, written) && written;
}

// Reads the document at path and loads object from its root tree rootName; false when the file cannot be opened.
// unreadable is set when the file opened but did not read.
bool readRootFile(const FNPath& path, const char* rootName, CmObject& object, bool& unreadable, bool& restored)
{
    FNFileSystem& files = FNFileSystem::instance();
    FStream* stream = files.openStream(path, FNFileSystem::kRead);
    if (!stream)
        return false;
    {
        FXmlArchive archive(stream, false);
        unreadable = !archive.readRootObjects(kDocumentName);
        restored = !unreadable && archive.restoreRoot(rootName, object);
    }
    files.closeStream(stream);
    return true;
}

bool hasExtension(const FPath& path, const char* extension)
{
    CmStringValue text;
    return path.getExtension(text) && text.compare(extension) == 0;
}

const bool hooksRegistered = []
{
    FDefaultPool::instance().addLoadHook(&FPresetPool::loadAtStartUp);
    FDefaultPool::instance().addSaveHook(&FPresetPool::saveAtShutDown);
    return true;
}();

} // namespace

FPresetPool::FPresetPool()
{
    lists_.setOwnership(CmContainer::kOwned);
    fileLists_.setOwnership(CmContainer::kBorrowed);
}

FPresetPool::FPresetPool(const FPresetPool& other) : CmObject(other), loadedHooks_(other.loadedHooks_)
{
    lists_.addAll(other.lists_);
    fileLists_.addAll(other.fileLists_);
}

FPresetPool::~FPresetPool()
{
    fileLists_.removeAll();
    lists_.removeAll();
}

FPresetPool& FPresetPool::instance()
{
    static FPresetPool pool;
    return pool;
}

FPresetList* FPresetPool::getPresetList(const char* name, int32_t kind, const FNPath* folder)
{
    if (kind == 0 || kind == 1)
        return getOwnList(name, kind == 1);
    for (int32_t i = 0, n = fileLists_.count(); i < n; ++i)
    {
        auto* list = static_cast<FPresetList*>(fileLists_.at(i));
        if (list->name().compare(name ? name : "") == 0)
        {
            list->addUser();
            return list;
        }
    }
    if (!FPresetList::isSafeFileName(name))
        return nullptr;
    const FNPath presets =
        folder ? FNPath("Presets", *folder, FPath::kFolder) : presetFolder(FNPath::kSettingsFolder, true);
    auto* path = new (std::nothrow) FNPath(name, presets, FPath::kFolder);
    if (!path)
        return nullptr;
    auto* list = new (std::nothrow) FFilePresetList(path, nullptr);
    if (!list)
    {
        path->release();
        return nullptr;
    }
    fileLists_.append(list);
    return list;
}

FPresetList* FPresetPool::getOwnList(const char* name, bool ownFile)
{
    for (int32_t i = 0, n = lists_.count(); i < n; ++i)
    {
        auto* list = static_cast<FPresetList*>(lists_.at(i));
        if (list->name().compare(name ? name : "") == 0)
            return list;
    }
    FPresetList* list = ownFile ? new (std::nothrow) FPresetListOwnFile(name) : new (std::nothrow) FPresetList(name);
    if (list && !lists_.append(list))
    {
        list->release();
        return nullptr;
    }
    return list;
}

void FPresetPool::forgetFileList(FPresetList* list)
{
    fileLists_.removePtr(list);
}

void FPresetPool::setAside(const std::string& path)
{
    FNFileSystem& files = FNFileSystem::instance();
    FNPath file(path.c_str(), FPath::kFile);
    if (!files.exists(file))
        return;
    const std::string base = file.name().text();
    for (int32_t n = 0; n < 100; ++n)
    {
        const std::string aside = base + ".unreadable" + (n ? std::to_string(n) : std::string());
        if (files.rename(file, aside.c_str()))
            return;
    }
}

bool FPresetPool::saveTo(const FNPath& folder)
{
    FNFileSystem& files = FNFileSystem::instance();
    FNPath created(folder);
    files.createFolder(created);
    const std::string folderText = fullPath(folder);
    for (const std::string& path : unreadable_)
        if (path.compare(0, folderText.size(), folderText) == 0)
            setAside(path);
    unreadable_.clear();

    FNPath poolFile("RAMPresets.xml", folder, FPath::kFile);
    poolFile.setFileType(FPresetList::presetFileType());
    writeRootFile(poolFile, "Pool", *this);

    for (int32_t i = 0, n = lists_.count(); i < n; ++i)
    {
        auto* list = static_cast<FPresetList*>(lists_.at(i));
        if (list->storageKind() != 1 || !FPresetList::isSafeFileName(list->name().text()))
            continue;
        CmStringValue fileName(list->name());
        fileName.append(".pxml");
        FNPath listFile(fileName.text(), folder, FPath::kFile);
        listFile.setFileType(FPresetList::listFileType());
        // A list with nothing to save leaves no file.
        bool hasContent = false;
        if (auto* tree = new (std::nothrow) FAttributes)
        {
            hasContent = list->saveAttributes(*tree);
            tree->release();
        }
        if (!hasContent)
        {
            files.deleteFile(listFile);
            continue;
        }
        writeRootFile(listFile, "PresetList", *list);
    }
    return true;
}

bool FPresetPool::loadFrom(const FNPath& folder)
{
    FNPath poolFile("RAMPresets.xml", folder, FPath::kFile);
    bool unreadable = false;
    bool restored = false;
    if (!readRootFile(poolFile, "Pool", *this, unreadable, restored))
        return false;
    if (unreadable)
        unreadable_.push_back(fullPath(poolFile));

    FNFileIterator entries(&folder);
    while (FPath* entry = entries.next())
    {
        if (!entry->isFile() || !entry->isKindOf("FNPath") || !hasExtension(*entry, "pxml"))
            continue;
        auto* list = new (std::nothrow) FPresetListOwnFile;
        if (!list)
            continue;
        if (readRootFile(*static_cast<FNPath*>(entry), "PresetList", *list, unreadable, restored))
        {
            if (unreadable)
                unreadable_.push_back(fullPath(*entry));
            else if (restored)
                if (FPresetList* own = getOwnList(list->name().text(), true))
                    own->merge(*list);
        }
        list->release();
    }
    return true;
}

void FPresetPool::addLoadedHook(LoadedHook hook)
{
    if (hook)
        loadedHooks_.push_back(hook);
}

void FPresetPool::loadPresets()
{
    FNFileSystem& files = FNFileSystem::instance();
    FNPath user = presetFolder(FNPath::kSettingsFolder, true);
    FNPath program = presetFolder(FNPath::kApplicationFolder, false);
    FNPath userProbe(user);
    FNPath programProbe(program);
    if (!files.folderExists(userProbe) && files.folderExists(programProbe) && files.createFolder(user))
        files.copyFolderContents(program, user, -1);

    if (!loadFrom(user) && !loadFrom(program))
    {
        FNPath binary("Presets2.bin", FNPath::kApplicationFolder, FPath::kFile, nullptr, false);
        if (FFileStream* stream = files.openStream(binary, FNFileSystem::kRead))
        {
            {
                FBinaryArchive archive(*stream, false);
                load(archive);
            }
            files.closeStream(stream);
            // In a read-only program folder the file stays; the pool file written at the next save takes precedence.
            files.deleteFile(binary);
        }
    }
    for (LoadedHook hook : loadedHooks_)
        hook();
}

void FPresetPool::savePresets()
{
    saveTo(presetFolder(FNPath::kSettingsFolder, true));
}

void FPresetPool::loadAtStartUp()
{
    instance().loadPresets();
}

void FPresetPool::saveAtShutDown()
{
    instance().savePresets();
}

bool FPresetPool::load(FArchive& archive)
{
    int16_t mode = 0;
    int32_t count = 0;
    if (!archive.stream().readInt16(mode) || !archive.stream().readInt32(count) || count < 0 ||
        count > archive.bytesLeft() / 4)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        CmObject* object = archive.readObject("FPresetList", true);
        if (!object)
            break;
        auto* read = static_cast<FPresetList*>(object);
        if (FPresetList* list = getOwnList(read->name().text(), false))
            list->merge(*read);
        read->release();
    }
    return archive.errorCode() == 0;
}

bool FPresetPool::saveAttributes(FAttributes& attributes) const
{
    for (int32_t i = 0, n = lists_.count(); i < n; ++i)
    {
        const auto* list = static_cast<const FPresetList*>(lists_.at(i));
        if (list->storageKind() == 0)
            attributes.appendStoredObject("Lists", *list);
    }
    return true;
}

bool FPresetPool::loadAttributes(FAttributes& attributes)
{
    while (FAttributes* tree = attributes.nextAttributes("Lists"))
    {
        if (auto* read = new (std::nothrow) FPresetList)
        {
            if (read->loadAttributes(*tree))
                if (FPresetList* list = getOwnList(read->name().text(), false))
                    list->merge(*read);
            read->release();
        }
        tree->release();
    }
    return true;
}
