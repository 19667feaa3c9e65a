#pragma once
// UHelpButton: a push button that stands for an online-help topic. measureTextExtent: the extent of a text in a
// font, measured on one shared device made on first use.

#include "frame/base/string.h"
#include "frame/gui/controls/control.h"

class UFont;

class UHelpButton : public UTextButton
{
    FCLASS_DECLARE(UHelpButton)
public:
    UHelpButton() = default;
    UHelpButton(const URect& size, int32_t id, const char* title, const char* topic)
        : UTextButton(size, id, nullptr, title), topic_(topic)
    {
    }

    const char* getTopic() const { return topic_.text(); }

private:
    CmStringValue topic_;
};

// out becomes (0, 0, width, height).
void measureTextExtent(const UFont& font, const char* text, URect& out);
