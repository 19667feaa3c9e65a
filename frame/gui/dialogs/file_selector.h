#pragma once
// UFileSelector: the standard open, save and folder dialogs. The caller sets it up with a mode, title, starting
// folder and file types, runs it and reads the chosen paths. What shows the dialog is a driver: the platform's
// dialogs, or a scripted one in tests; without a driver every run answers "cancelled".

#include "frame/base/class.h"
#include "frame/base/string.h"
#include "frame/storage/native_path.h"
#include <cstdint>
#include <vector>

class CmContainer;
class UView;
// The window handle of platform/window/types.h.
struct HWND__;
using HWND = HWND__*;

class UFileSelector : public CmObject
{
    FCLASS_DECLARE(UFileSelector)
public:
    enum Mode : int32_t
    {
        kOpenFile = 0,
        kOpenFiles = 1,
        kSaveFile = 2,
        kExistingFolder = 3,
        kFolder = 4,
    };

    // What shows the dialog: it reads the set-up, adds the chosen paths (addPath) and sets the flag.
    class Driver
    {
    public:
        virtual ~Driver() = default;
        virtual void run(UFileSelector& selector) = 0;
    };
    // Installs driver (null: none); answers the one it replaces.
    static Driver* setDriver(Driver* driver);

    // The folder (retained) may be null; the file types (retained) are a list of FFileType, an empty list when none
    // is given.
    explicit UFileSelector(int32_t mode = kOpenFile, const char* title = nullptr, FNPath* folder = nullptr,
                           CmContainer* types = nullptr, int16_t typeIndex = 0);
    UFileSelector(const UFileSelector&) = delete;
    UFileSelector& operator=(const UFileSelector&) = delete;
    ~UFileSelector() override;

    void setOwner(HWND owner) { owner_ = owner; }
    // A view embedded in the dialog (retained) and a value for it.
    void setAccessoryView(UView* view, int32_t value);
    // Shows the dialog; the number of chosen paths, 0 when the user cancelled.
    int32_t run();
    // The chosen path at index (owned by the selector), null beyond the last.
    FNPath* pathAt(int32_t index) const;
    uint8_t flag() const { return flag_; }

    int32_t mode() const { return mode_; }
    const CmStringValue& title() const { return title_; }
    FNPath* folder() const { return folder_; }
    CmContainer* types() const { return types_; }
    int16_t typeIndex() const { return typeIndex_; }
    HWND owner() const { return owner_; }
    UView* accessoryView() const { return view_; }
    int32_t accessoryValue() const { return viewValue_; }
    // For drivers: a chosen path's full text, and the flag byte.
    void addPath(const char* fullPath);
    void setFlag(uint8_t flag) { flag_ = flag; }

private:
    int32_t mode_;
    CmStringValue title_;
    FNPath* folder_;
    CmContainer* types_;
    int16_t typeIndex_;
    HWND owner_ = nullptr;
    UView* view_ = nullptr;
    int32_t viewValue_ = 0;
    std::vector<FNPath*> paths_;
    uint8_t flag_ = 0;
};
