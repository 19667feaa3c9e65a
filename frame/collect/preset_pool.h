#pragma once
// FPresetPool: the process-wide keeper of every preset list by name. Memory lists are saved together in one pool
// file, own-file lists each in a file of their own, and folder lists are tracked while they are in use. The pool
// loads through a load hook of the default pool at start-up and saves through its save hook.

#include "frame/collect/linked_list.h"
#include "frame/collect/preset.h"

#include <string>
#include <vector>

class FPresetPool : public CmObject
{
    FCLASS_DECLARE(FPresetPool)
public:
    using LoadedHook = void (*)();

    FPresetPool();
    FPresetPool(const FPresetPool& other);
    FPresetPool& operator=(const FPresetPool&) = delete;
    ~FPresetPool() override;

    static FPresetPool& instance();

    // Kind 0 memory list and kind 1 own-file list: kept by the pool, no reference for the caller. Any other kind:
    // a folder list ("Presets" of folder, else of the settings folder, then name) with a reference for the caller,
    // who gives it back through removeUser. Null for a folder list whose name is no usable folder name.
    FPresetList* getPresetList(const char* name, int32_t kind, const FNPath* folder = nullptr);
    // The first list of that name whatever its class, else a new one.
    FPresetList* getOwnList(const char* name, bool ownFile);
    void forgetFileList(FPresetList* list);

    // Writes the pool file and the own-file lists; each file replaces the old one only when completely written.
    bool saveTo(const FNPath& folder);
    // False when the folder holds no pool file.
    bool loadFrom(const FNPath& folder);
    void addLoadedHook(LoadedHook hook);

    // The start-up load: copies the program's "Presets" folder into the settings folder the first time, loads from
    // there (else from the program folder, else imports "Presets2.bin"), then runs the loaded hooks.
    void loadPresets();
    // Saves into the settings folder's "Presets".
    void savePresets();
    static void loadAtStartUp();
    static void saveAtShutDown();

    const CmLinkedList& lists() const { return lists_; }
    const CmLinkedList& fileLists() const { return fileLists_; }

    // Import of the older binary preset file.
    bool load(FArchive& archive) override;
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

private:
    // Moves a file that could not be read aside, so that saving does not replace its content.
    void setAside(const std::string& fullPath);

    CmLinkedList lists_;
    CmLinkedList fileLists_;
    std::vector<LoadedHook> loadedHooks_;
    // Files that failed to read, set aside before a save would replace them.
    std::vector<std::string> unreadable_;
};
