// File selection through the native file system: the standard dialogs plus two memories, the last folder chosen
// without a caller folder ("Global Default") and one folder per file type, both kept in the "Default Paths" group.

#include "frame/base/hooks.h"
#include "frame/collect/default_pool.h"
#include "frame/collect/linked_list.h"
#include "frame/gui/dialogs/file_selector.h"
#include "frame/storage/native_file_system.h"

#include <string>

namespace
{

constexpr const char* kGlobalDefault = "Global Default";

// The folder last chosen for a file type, shared by the file selections.
FNPath& typeFolder()
{
    static FNPath folder(FPath::kFolder);
    return folder;
}

// The key of the type at index: Default Path for ".<extension>" Files; empty when none can be formed.
std::string typeKey(CmContainer* types, int16_t index)
{
    CmObject* element = types && index >= 0 ? types->at(index) : nullptr;
    if (!element || !element->isKindOf("FFileType"))
        return {};
    const CmStringValue& extension = static_cast<FFileType*>(element)->dosExtension();
    if (extension.isEmpty())
        return {};
    return std::string("Default Path for \".") + extension.text() + "\" Files";
}

bool registerLastFolderHooks()
{
    FDefaultPool& pool = FDefaultPool::instance();
    pool.addLoadHook([] { FNFileSystem::instance().lastFolder().loadDefault(kGlobalDefault); });
    pool.addSaveHook([] { FNFileSystem::instance().lastFolder().storeAsDefault(kGlobalDefault); });
    return true;
}

FInitializer lastFolderHooks(registerLastFolderHooks, "FNFileSystem");

} // namespace

bool FNFileSystem::rememberLastFolder()
{
    return registerLastFolderHooks();
}

FNPath* FNFileSystem::chooseFolder(const char* title, FPath* initial, bool mayCreate)
{
    FNPath* start = initial && initial->isKindOf("FNPath") ? static_cast<FNPath*>(initial) : &lastFolder_;
    UFileSelector selector(mayCreate ? UFileSelector::kFolder : UFileSelector::kExistingFolder, title, start);
    if (selector.run() < 1)
        return nullptr;
    FNPath* chosen = selector.pathAt(0);
    if (!folderExists(*chosen) && !(mayCreate && createFolder(*chosen)))
        return nullptr;
    chosen->retain();
    start->assign(*chosen);
    return chosen;
}

FPath* FNFileSystem::selectFolder(const char* title, FPath* initial)
{
    return chooseFolder(title, initial, true);
}

FPath* FNFileSystem::selectExistingFolder(const char* title, FPath* initial)
{
    return chooseFolder(title, initial, false);
}

int32_t FNFileSystem::chooseFiles(int32_t mode, const char* title, CmContainer* types, int16_t index, FNPath* folder,
                                  UView* view, int32_t viewValue, HWND owner, CmContainer* result, FNPath** chosen,
                                  uint8_t* flag)
{
    FNPath* start = folder;
    // A type key is formed only when the caller gives no folder.
    const std::string key = folder ? std::string() : typeKey(types, index);
    if (!key.empty() && typeFolder().loadDefault(key.c_str()))
        start = &typeFolder();
    UFileSelector selector(mode, title, start, types, index);
    if (owner)
        selector.setOwner(owner);
    if (view)
        selector.setAccessoryView(view, viewValue);
    const int32_t count = selector.run();
    if (result)
    {
        result->setOwnership(CmContainer::kShared);
        for (int32_t i = 0; i < count; ++i)
            result->add(selector.pathAt(i));
    }
    FNPath* first = selector.pathAt(0);
    if (first && chosen)
    {
        first->retain();
        *chosen = first;
    }
    if (flag && mode == UFileSelector::kSaveFile)
        *flag = selector.flag();
    if (first && (folder || !key.empty()))
    {
        FNPath& remembered = folder ? *folder : typeFolder();
        remembered.assign(*first);
        remembered.ascend();
        if (!key.empty())
            remembered.storeAsDefault(key.c_str());
    }
    return count;
}

FNPath* FNFileSystem::selectFileToOpen(const char* title, CmContainer* types, int16_t index, FNPath* folder,
                                       UView* view, int32_t viewValue, HWND owner)
{
    FNPath* chosen = nullptr;
    chooseFiles(UFileSelector::kOpenFile, title, types, index, folder, view, viewValue, owner, nullptr, &chosen,
                nullptr);
    return chosen;
}

FNPath* FNFileSystem::selectFileToOpen(const char* title, const FFileType& type, FNPath* folder, UView* view,
                                       int32_t viewValue)
{
    CmLinkedList types;
    types.setOwnership(CmContainer::kBorrowed);
    types.add(const_cast<FFileType*>(&type));
    return selectFileToOpen(title, &types, 0, folder, view, viewValue, nullptr);
}

int32_t FNFileSystem::selectFilesToOpen(const char* title, CmContainer& result, CmContainer* types, int16_t index,
                                        FNPath* folder, UView* view, int32_t viewValue, HWND owner)
{
    return chooseFiles(UFileSelector::kOpenFiles, title, types, index, folder, view, viewValue, owner, &result, nullptr,
                       nullptr);
}

FNPath* FNFileSystem::selectFileToSave(const char* title, CmContainer* types, int16_t index, FNPath* folder,
                                       uint8_t* flag, UView* view, int32_t viewValue, HWND owner)
{
    FNPath* chosen = nullptr;
    chooseFiles(UFileSelector::kSaveFile, title, types, index, folder, view, viewValue, owner, nullptr, &chosen, flag);
    return chosen;
}

FNPath* FNFileSystem::selectFileToSave(const char* title, const FFileType& type, FNPath* folder, UView* view,
                                       int32_t viewValue, HWND owner)
{
    CmLinkedList types;
    types.setOwnership(CmContainer::kBorrowed);
    types.add(const_cast<FFileType*>(&type));
    return selectFileToSave(title, &types, 0, folder, nullptr, view, viewValue, owner);
}
