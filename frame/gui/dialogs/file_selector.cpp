#include "frame/gui/dialogs/file_selector.h"

#include "frame/collect/linked_list.h"
#include "frame/gui/view/view.h"

#include <atomic>
#include <new>

FCLASS_DEFINE(UFileSelector, CmObject, 0)

namespace
{

std::atomic<UFileSelector::Driver*> installedDriver{nullptr};

} // namespace

UFileSelector::Driver* UFileSelector::setDriver(Driver* driver)
{
    return installedDriver.exchange(driver);
}

UFileSelector::UFileSelector(int32_t mode, const char* title, FNPath* folder, CmContainer* types, int16_t typeIndex)
    : mode_(mode), title_(title), folder_(folder), types_(types), typeIndex_(typeIndex)
{
    if (folder_)
        folder_->retain();
    if (types_)
        types_->retain();
    else
        types_ = new (std::nothrow) CmLinkedList;
}

UFileSelector::~UFileSelector()
{
    if (folder_)
        folder_->release();
    if (types_)
        types_->release();
    if (view_)
        view_->release();
    for (FNPath* path : paths_)
        path->release();
}

void UFileSelector::setAccessoryView(UView* view, int32_t value)
{
    if (view)
        view->retain();
    if (view_)
        view_->release();
    view_ = view;
    viewValue_ = value;
}

int32_t UFileSelector::run()
{
    for (FNPath* path : paths_)
        path->release();
    paths_.clear();
    if (Driver* driver = installedDriver.load())
        driver->run(*this);
    return int32_t(paths_.size());
}

FNPath* UFileSelector::pathAt(int32_t index) const
{
    return index >= 0 && size_t(index) < paths_.size() ? paths_[size_t(index)] : nullptr;
}

void UFileSelector::addPath(const char* fullPath)
{
    const bool folder = mode_ == kExistingFolder || mode_ == kFolder;
    if (auto* path = new (std::nothrow) FNPath(fullPath, folder ? FPath::kFolder : FPath::kFile))
        paths_.push_back(path);
}
