#pragma once
// UMenuBar: the bar of menus of the frame or of a window, over a native menu bar. What the windows need of it: the
// native menu, and attaching it to a window (the window shows the bar) and detaching it again.

#include "frame/base/shared.h"
#include "platform/window/types.h"

#include <cstdint>
#include <vector>

class UMenuItem;

class UMenuBar : public FShared
{
    FCLASS_DECLARE(UMenuBar)
public:
    // An empty bar with a native menu.
    UMenuBar();
    UMenuBar(const UMenuBar&) = delete;
    UMenuBar& operator=(const UMenuBar&) = delete;
    // Detaches the bar and destroys its native menu.
    ~UMenuBar() override;

    HMENU getNativeMenu() const { return menu_; }

    // The window shows the bar from now on; a bar attached elsewhere leaves that window first. False without a
    // native menu or when the window refuses it.
    bool attach(HWND window);
    // The window gets no menu; the bar forgets it.
    void detach();
    bool isAttached() const { return window_ != nullptr; }

    // Flag bits: a refresh is queued with the controller; the bar's menus are greyed.
    static constexpr int32_t kRefreshQueued = 0x2;
    static constexpr int32_t kDisabled = 0x4;
    int32_t getFlags() const { return flags_; }
    void setFlags(int32_t flags) { flags_ = flags; }
    // Brings the bar up to date: redrawn while attached; the refresh-queued mark is cleared.
    virtual void refresh();
    HWND getWindow() const { return window_; }

    // The window list: one entry per window, titled with its name, aimed at the window with a negative command id
    // so that choosing it brings the window to the front. A window is listed once.
    void addWindowEntry(CmObject* window, const char* title);
    void removeWindowEntry(CmObject* window);
    void renameWindowEntry(CmObject* window, const char* title);
    int32_t countWindowEntries() const { return int32_t(windowEntries_.size()); }
    UMenuItem* getWindowEntry(int32_t index) const;
    UMenuItem* findWindowEntry(const CmObject* window) const;

private:
    HMENU menu_ = nullptr;
    HWND window_ = nullptr;
    int32_t flags_ = 0;
    std::vector<UMenuItem*> windowEntries_;
    int32_t nextWindowCommand_ = -1;
};
