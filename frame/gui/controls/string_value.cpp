#include "frame/gui/controls/string_value.h"

FCLASS_DEFINE(UStringValue, UValue, 0)
FCLASS_DEFINE(UStringListValue, UIntValue, 0)

void UStringValue::setString(const char* text)
{
    string_.value = text;
    changed(kChanged);
}

UStringListValue::UStringListValue()
{
    setKind(kKindList);
    strings_.setOwnership(CmContainer::kOwned);
}

UStringListValue::UStringListValue(const UStringListValue& other) : UIntValue(other)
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
