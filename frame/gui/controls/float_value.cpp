#include "frame/gui/controls/float_value.h"

#include "frame/base/archive.h"
#include "frame/base/string.h"
#include "frame/collect/attributes.h"
#include "frame/storage/stream.h"

#include <bit>
#include <cmath>
#include <cstring>

FCLASS_DEFINE(UFloatValue, UValue, 0)
FCLASS_DEFINE(UFloatDefValue, UFloatValue, 0)

UFloatValue::UFloatValue(float min, float max) : value_(min), min_(min), max_(max)
{
    setKind(kKindNumeric);
}

UFloatValue::UFloatValue(const UFloatValue& other)
    : UValue(other), value_(other.getFloat()), min_(other.min_), max_(other.max_), decimals_(other.decimals_)
{
}

void UFloatValue::setValue(int32_t value)
{
    setFloat(float(value));
}

int32_t UFloatValue::getValue() const
{
    return saturate(getFloat());
}

int32_t UFloatValue::getMin() const
{
    return saturate(min_);
}

void UFloatValue::setMin(int32_t min)
{
    setFloatMin(float(min));
}

int32_t UFloatValue::getMax() const
{
    return saturate(max_);
}

void UFloatValue::setMax(int32_t max)
{
    setFloatMax(float(max));
}

float UFloatValue::getNormalized() const
{
    if (max_ == min_)
        return 0.0f;
    return (getFloat() - min_) / (max_ - min_);
}

void UFloatValue::setNormalized(float normalized)
{
    float value = min_ + (max_ - min_) * normalized;
    if (std::isnan(value))
        return;
    // Beyond the range as specified, but never infinite.
    if (std::isinf(value))
        value = boundFloat(value);
    value_.store(value);
    changed(kChanged);
}

void UFloatValue::decrement()
{
    editFloat(getFloat() - 1.0f);
}

void UFloatValue::increment()
{
    editFloat(getFloat() + 1.0f);
}

void UFloatValue::assign(UValue* other)
{
    if (!other)
        return;
    if (other->isKindOf("UFloatValue"))
        editFloat(static_cast<UFloatValue*>(other)->getFloat());
    else if (const auto* parts = dynamic_cast<const URationalParts*>(other); parts && other->isKindOf("URationalValue"))
        editFloat(float(double(parts->getNumerator()) / double(parts->getDenominator())));
    else
        UValue::assign(other);
}

bool UFloatValue::resetToDefault()
{
    float fallback = 0.0f;
    if (!getFloatDefault(fallback))
        return false;
    if (getFloat() == fallback)
        return true;
    const bool framed = isEditFramed();
    if (framed)
    {
        beginEdit();
        editFloat(getFloat());
    }
    editFloat(fallback);
    if (framed)
    {
        endEdit();
        editFloat(fallback);
    }
    return true;
}

void UFloatValue::toStringAtNormalized(float normalized, CmStringValue& out)
{
    silently(
        [&]
        {
            const float saved = getFloat();
            setNormalized(normalized);
            toString(out);
            value_.store(saved);
        });
}

void UFloatValue::toStringAtValue(int32_t value, CmStringValue& out)
{
    silently(
        [&]
        {
            const float saved = getFloat();
            setValue(value);
            toString(out);
            value_.store(saved);
        });
}

void UFloatValue::toString(CmStringValue& out) const
{
    const double value = getFloat();
    if (decimals_ != 0)
    {
        out.format("%.*f", decimals_, value);
        return;
    }
    out.format("%.2f", value);
    const int32_t point = out.findChar('.');
    if (point < 0 || point + 2 >= out.length())
        return;
    const char* text = out.text();
    if (text[point + 1] == '0' && text[point + 2] == '0')
        out.remove(point, -1);
    else if (text[point + 2] == '0')
        out.remove(point + 2, -1);
}

void UFloatValue::fromString(const char* text)
{
    char last = 0;
    const float operand = readOperand(text, last);
    const float value = getFloat();
    float result;
    switch (last)
    {
        case '*':
            result = operand * value;
            break;
        case '+':
            result = operand + value;
            break;
        case '-':
            result = value - operand;
            break;
        case '/':
            result = operand == 0.0f ? value : value / operand;
            break;
        default:
            result = operand;
            break;
    }
    editFloat(result);
}

bool UFloatValue::load(FArchive& archive)
{
    uint32_t bits = 0;
    if (!archive.stream().readUInt32(bits))
        return false;
    const float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value))
        return false;
    editFloat(value);
    return true;
}

bool UFloatValue::store(FArchive& archive) const
{
    return archive.stream().writeUInt32(std::bit_cast<uint32_t>(getFloat())) && archive.errorCode() == 0;
}

bool UFloatValue::saveAttributes(FAttributes& attributes) const
{
    attributes.setFloat("Value", getFloat());
    attributes.setFloat("Min", min_);
    attributes.setFloat("Max", max_);
    return true;
}

bool UFloatValue::loadAttributes(FAttributes& attributes)
{
    // Numbers that are not finite as floats are skipped.
    double number = 0;
    if (attributes.getFloat("Min", number) && std::isfinite(float(number)))
        setFloatMin(float(number));
    if (attributes.getFloat("Max", number) && std::isfinite(float(number)))
        setFloatMax(float(number));
    if (attributes.getFloat("Value", number) && std::isfinite(float(number)))
        editFloat(float(number));
    return true;
}

float UFloatValue::getFloat() const
{
    return value_.load(std::memory_order_relaxed);
}

void UFloatValue::setFloat(float value)
{
    if (std::isnan(value))
        return;
    value = boundFloat(value);
    if (value_.exchange(value) != value)
        changed(kChanged);
}

float UFloatValue::getFloatMin() const
{
    return min_;
}

void UFloatValue::setFloatMin(float min)
{
    if (min == min_ || std::isnan(min))
        return;
    min_ = min;
    if (max_ < min)
        max_ = min;
    if (min > getFloat())
        setFloat(min);
    else
        changed(kChanged);
}

float UFloatValue::getFloatMax() const
{
    return max_;
}

void UFloatValue::setFloatMax(float max)
{
    if (max == max_ || std::isnan(max))
        return;
    max_ = max;
    if (max < getFloat())
        setFloat(max);
    else
        changed(kChanged);
}

float UFloatValue::boundFloat(float value) const
{
    if (value < min_)
        value = min_;
    if (value > max_)
        value = max_;
    return value;
}

void UFloatValue::editFloat(float value)
{
    setFloat(value);
    notifyController();
}

bool UFloatValue::getFloatDefault(float&) const
{
    return false;
}

bool UFloatValue::setFloatDefault(float)
{
    return false;
}

bool UFloatDefValue::getDefault(int32_t& value) const
{
    value = saturate(default_);
    return true;
}

bool UFloatDefValue::setDefault(int32_t value)
{
    default_ = float(value);
    return true;
}

bool UFloatDefValue::getFloatDefault(float& value) const
{
    value = default_;
    return true;
}

bool UFloatDefValue::setFloatDefault(float value)
{
    default_ = value;
    return true;
}
