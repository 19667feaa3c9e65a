#include "frame/gui/draw/image_options.h"

#include "frame/gui/controls/control.h"
#include "frame/gui/draw/scheme.h"
#include "frame/gui/skin/translated_string.h"

#include <atomic>

namespace
{

std::atomic<UImageOptionsDialog::Driver*> installedDriver{nullptr};

const UTranslatedString kTitle("Image Options");
const UTranslatedString kOk("OK");

} // namespace

UImageOptionsDialog::Driver* UImageOptionsDialog::setDriver(Driver* driver)
{
    return installedDriver.exchange(driver);
}

UScheme& UImageOptionsDialog::schemeOr(UScheme* preferred)
{
    if (preferred)
        return *preferred;
    if (UScheme::defaultScheme)
        return *UScheme::defaultScheme;
    // Kept for the whole run, like the schemes the application sets.
    static UScheme* const builtIn = new UScheme;
    return *builtIn;
}

UImageOptionsDialog::UImageOptionsDialog(UView* optionsView)
    : view_(new UView(URect(), kTitle.text())), optionsView_(optionsView)
{
    UScheme& scheme = schemeOr(UScheme::dialogScheme);
    const int32_t margin = scheme.getMetric(UScheme::kMargin);
    const int32_t buttonHeight = scheme.getMetric(UScheme::kButtonHeight);
    const int32_t buttonWidth = scheme.getMetric(UScheme::kButtonWidth);
    if (optionsView_)
    {
        URect size(optionsView_->getWidth(), optionsView_->getHeight());
        size.offset(margin, margin);
        optionsView_->setSize(size, false);
        if (!view_->addView(optionsView_))
        {
            optionsView_->release();
            optionsView_ = nullptr;
        }
    }
    view_->sizeToChildren(margin, buttonHeight + 2 * margin);

    // The standard OK button at the bottom right, without a Cancel button.
    const int32_t width = view_->getWidth(), height = view_->getHeight();
    const URect okRect(width - margin - buttonWidth, height - margin - buttonHeight, width - margin, height - margin);
    UView* button = scheme.createControl(UScheme::kTextButtonControl, okRect, kOkTag, nullptr, kOk.text());
    if (button && button->isKindOf("UControl"))
    {
        okButton_ = static_cast<UControl*>(button);
        okButton_->setController(this, kOkTag);
        view_->addView(okButton_);
    }
    else if (button)
        button->release();
}

UImageOptionsDialog::~UImageOptionsDialog()
{
    if (okButton_)
        okButton_->setController(nullptr, kOkTag);
    view_->release();
}

const char* UImageOptionsDialog::getTitle() const
{
    return view_->getName();
}

int32_t UImageOptionsDialog::runModal()
{
    result_ = kCancelled;
    open_ = true;
    if (Driver* driver = installedDriver.load())
        driver->run(*this);
    open_ = false;
    return result_;
}

void UImageOptionsDialog::update(CmObject* sender, int32_t)
{
    if (!open_ || !sender || !sender->isKindOf("UValue"))
        return;
    switch (static_cast<UValue*>(sender)->getTag())
    {
        case kOkTag:
            result_ = kConfirmed;
            close();
            break;
        case kCancelTag:
            result_ = kCancelled;
            close();
            break;
        default:
            break;
    }
}
