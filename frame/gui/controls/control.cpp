#include "frame/gui/controls/control.h"

FCLASS_DEFINE(UControl, UView, 0)
FCLASS_DEFINE(UTextDisplay, UControl, 0)
FCLASS_DEFINE(UTextEdit, UTextDisplay, 0)
FCLASS_DEFINE(UCheckBox, UControl, 0)
FCLASS_DEFINE(UTextButton, UControl, 0)
FCLASS_DEFINE(URadioButton, UControl, 0)
FCLASS_DEFINE(UScrollBar, UControl, 0)
FCLASS_DEFINE(USlider, UControl, 0)

UControl::UControl(const URect& size, UValue* value, const char* name)
    : UView(size, name), value_(value ? value : new UValue)
{
    value_->addDependent(this);
}

UControl::~UControl()
{
    value_->removeDependent(this);
    value_->release();
}

void UControl::setEnabled(bool enabled)
{
    value_->setEnabled(enabled);
    UView::setEnabled(enabled);
}

UTextEdit::UTextEdit(const URect& size, int32_t style, UValue* value, const char* name, int32_t option)
    : UTextDisplay(size, value ? value : new UStringValue, name, style), option_(option)
{
    if (style & kDisabled)
        setEnabled(false);
}
