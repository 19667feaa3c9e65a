#include "frame/gui/skin/ui_wizard.h"

#include "frame/gui/skin/ui_description.h"

#include <algorithm>
#include <new>

UIWizard* UIWizard::current = nullptr;

namespace
{

UIWizard*& singleton()
{
    static UIWizard* wizard = nullptr;
    return wizard;
}

} // namespace

UIWizard::UIWizard()
{
    if (!current)
        current = this;
}

UIWizard& UIWizard::instance()
{
    // Kept for the whole process: skin bitmaps held by static objects leave its list when they go.
    UIWizard*& wizard = singleton();
    if (!wizard)
        wizard = new UIWizard;
    return *wizard;
}

bool UIWizard::exists()
{
    return singleton() != nullptr;
}

UIDescription* UIWizard::getDescription()
{
    if (!description_)
        description_ = new (std::nothrow) UIDescription;
    return description_;
}

void UIWizard::setDescription(UIDescription* description)
{
    if (description_)
        description_->release();
    description_ = description;
    notifySkinChanged();
}

void UIWizard::addSkinListener(UISkinListener* listener)
{
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void UIWizard::removeSkinListener(UISkinListener* listener)
{
    std::erase(listeners_, listener);
}

void UIWizard::notifySkinChanged()
{
    // A copy, each still checked for membership, so listeners may come and go while others are told.
    const std::vector<UISkinListener*> listeners = listeners_;
    for (UISkinListener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->skinChanged();
}
