#include "frame/graphed/commands/menu_bar.h"

#include "frame/graphed/commands/menu_item.h"

#include "platform/window/menus/menu.h"
#include "platform/window/window.h"

// A menu bar belongs to a live window system: never made from stored data.
FCLASS_DEFINE_NOT_FROM_DATA(UMenuBar, FShared, 0)

UMenuBar::UMenuBar() : menu_(CreateMenu())
{
}

UMenuBar::~UMenuBar()
{
    detach();
    if (menu_)
        DestroyMenu(menu_);
    for (UMenuItem* entry : windowEntries_)
        entry->release();
}

bool UMenuBar::attach(HWND window)
{
    if (!menu_ || !window)
        return false;
    if (window_ == window)
        return true;
    detach();
    if (!SetMenu(window, menu_))
        return false;
    window_ = window;
    return true;
}

void UMenuBar::detach()
{
    if (!window_)
        return;
    if (GetMenu(window_) == menu_)
        SetMenu(window_, nullptr);
    window_ = nullptr;
}

void UMenuBar::refresh()
{
    flags_ &= ~kRefreshQueued;
    if (window_)
        DrawMenuBar(window_);
}

void UMenuBar::addWindowEntry(CmObject* window, const char* title)
{
    if (!window || findWindowEntry(window))
        return;
    auto* entry = new UMenuItem(title ? title : "");
    entry->setCommandId(nextWindowCommand_--);
    entry->setTarget(window);
    windowEntries_.push_back(entry);
}

void UMenuBar::removeWindowEntry(CmObject* window)
{
    for (auto it = windowEntries_.begin(); it != windowEntries_.end(); ++it)
        if ((*it)->getTarget() == window)
        {
            (*it)->release();
            windowEntries_.erase(it);
            return;
        }
}

void UMenuBar::renameWindowEntry(CmObject* window, const char* title)
{
    if (UMenuItem* entry = findWindowEntry(window))
        entry->setTitle(title ? title : "");
}

UMenuItem* UMenuBar::getWindowEntry(int32_t index) const
{
    return index >= 0 && index < countWindowEntries() ? windowEntries_[size_t(index)] : nullptr;
}

UMenuItem* UMenuBar::findWindowEntry(const CmObject* window) const
{
    for (UMenuItem* entry : windowEntries_)
        if (entry->getTarget() == window)
            return entry;
    return nullptr;
}
