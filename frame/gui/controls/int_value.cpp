#include "frame/gui/controls/int_value.h"

#include "frame/base/string.h"

#include <cmath>

FCLASS_DEFINE(UIntValue, UValue, 0)
FCLASS_DEFINE(UIntDefValue, UIntValue, 0)

UIntValue::UIntValue(int32_t min, int32_t max) : value_(min), min_(min), max_(max)
{
    setKind(kKindNumeric);
}

UIntValue::UIntValue(const UIntValue& other)
    : UValue(other), value_(other.getValue()), min_(other.min_), max_(other.max_)
{
}

void UIntValue::setValue(int32_t value)
{
    value = bound(value);
    if (value_.exchange(value) != value)
        changed(kChanged);
}

void UIntValue::setMin(int32_t min)
{
    if (min == min_)
        return;
    min_ = min;
    if (max_ < min)
        max_ = min;
    if (getValue() < min)
        setValue(min);
    else
        changed(kChanged);
}

void UIntValue::setMax(int32_t max)
{
    if (max == max_)
        return;
    max_ = max;
    if (max < getValue())
        setValue(max);
    else
        changed(kChanged);
}

float UIntValue::getNormalized() const
{
    if (max_ == min_)
        return 0.0f;
    return float(int64_t(getValue()) - min_) / float(int64_t(max_) - min_);
}

void UIntValue::setNormalized(float normalized)
{
    if (std::isnan(normalized))
        return;
    const float step = std::trunc(float(int64_t(max_) - min_) * normalized + 0.5f);
    setValue(saturate(double(min_) + double(step)));
}

void UIntValue::toString(CmStringValue& out) const
{
    out.format("%d", getValue());
}

void UIntValue::fromString(const char* text)
{
    char last = 0;
    const float operand = readOperand(text, last);
    const int32_t value = getValue();
    double result;
    switch (last)
    {
        case '*':
            result = std::trunc(double(float(value) * operand));
            break;
        case '+':
            result = std::trunc(double(operand)) + value;
            break;
        case '-':
            result = value - std::trunc(double(operand));
            break;
        case '/':
            result = operand == 0.0f ? value : std::trunc(double(float(value) / operand));
            break;
        default:
            result = std::trunc(double(operand));
            break;
    }
    editValue(saturate(result));
}

bool UIntDefValue::getDefault(int32_t& value) const
{
    value = default_;
    return true;
}

bool UIntDefValue::setDefault(int32_t value)
{
    default_ = value;
    return true;
}
