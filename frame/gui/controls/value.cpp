#include "frame/gui/controls/value.h"

#include <algorithm>

FCLASS_DEFINE(UValue, FShared, 0)
FCLASS_DEFINE(UStringValue, UValue, 0)
FCLASS_DEFINE(UStringListValue, UValue, 0)

void UValue::setValue(int32_t value)
{
    value = std::clamp(value, min_, std::max(min_, max_));
    if (value == value_)
        return;
    value_ = value;
    changed(kChanged);
}

void UValue::setEnabled(bool enabled)
{
    if (enabled == isEnabled())
        return;
    flags_ = enabled ? flags_ | kEnabled : flags_ & ~kEnabled;
    changed(kChanged);
}

void UValue::setMin(int32_t min)
{
    min_ = min;
    if (max_ < min_)
        max_ = min_;
    setValue(value_);
}

void UValue::setMax(int32_t max)
{
    max_ = max;
    setValue(value_);
}

void UValue::editValue(int32_t value)
{
    setValue(value);
    if (controller_)
        controller_->update(this, kChanged);
}

void UValue::setController(CmObject* controller, int32_t tag)
{
    controller_ = controller;
    tag_ = tag;
}

void UStringValue::setString(const char* text)
{
    string_.value = text;
    changed(kChanged);
}

UStringListValue::UStringListValue()
{
    strings_.setOwnership(CmContainer::kOwned);
}

UStringListValue::UStringListValue(const UStringListValue& other) : UValue(other)
{
    strings_.setOwnership(CmContainer::kOwned);
    for (int32_t i = 0; i < other.getStringCount(); ++i)
        strings_.add(new CmString(other.getStringAt(i)));
}

void UStringListValue::appendString(const char* text)
{
    if (!strings_.add(new CmString(text)))
        return;
    setMin(0);
    setMax(strings_.count() - 1);
    changed(kChanged);
}

const char* UStringListValue::getStringAt(int32_t index) const
{
    const auto* string = dynamic_cast<const CmString*>(strings_.at(index));
    return string ? string->value.text() : nullptr;
}
