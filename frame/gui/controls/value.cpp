#include "frame/gui/controls/value.h"

#include "frame/base/archive.h"
#include "frame/base/string.h"
#include "frame/collect/attributes.h"
#include "frame/collect/dependencies.h"
#include "frame/collect/message.h"
#include "frame/gui/skin/translated_string.h"
#include "frame/storage/stream.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <ostream>
#include <string>

FCLASS_DEFINE(UValue, FShared, 0)

namespace
{

const UTranslatedString kOnText("On");
const UTranslatedString kOffText("Off");

// Typed numbers never follow the user's locale.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

} // namespace

UValue::UValue() : flags_(uint32_t(kKindOnOff) | kEnabled)
{
}

UValue::UValue(const UValue& other)
    : FShared(other), flags_(other.getFlags()), tag_(other.tag_), controller_(other.controller_)
{
}

UValue::~UValue()
{
    if (FDependencies* table = FDependencies::instance())
    {
        table->changed(this, kDestroyed);
        // The pairs go too: an object later made at this address must not inherit this value's dependents.
        table->removeDependent(this, nullptr);
    }
}

bool UValue::setFlags(uint32_t bits, bool on)
{
    const uint32_t before = on ? flags_.fetch_or(bits) : flags_.fetch_and(~bits);
    return (before & bits) != (on ? bits : 0);
}

int32_t UValue::saturate(double number)
{
    if (std::isnan(number))
        return 0;
    if (number <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (number >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return int32_t(number);
}

float UValue::readOperand(const char* text, char& last)
{
    std::string copy(text ? text : "");
    last = copy.empty() ? 0 : copy.back();
    const size_t comma = copy.find(',');
    if (comma != std::string::npos)
        copy[comma] = '.';
    char* end = nullptr;
    const double read = strtod_l(copy.c_str(), &end, cLocale());
    if (end == copy.c_str() || std::isnan(read))
        return 0.0f;
    return float(read);
}

void UValue::setController(CmObject* controller, int32_t tag)
{
    controller_ = controller;
    tag_ = tag;
}

void UValue::setTag(int32_t tag)
{
    tag_ = tag;
}

void UValue::setValue(int32_t value)
{
    if (setFlags(kOn, value != 0))
        changed(kChanged);
}

int32_t UValue::getValue() const
{
    return (getFlags() & kOn) ? 1 : 0;
}

int32_t UValue::getMin() const
{
    return 0;
}

void UValue::setMin(int32_t)
{
}

int32_t UValue::getMax() const
{
    return 1;
}

void UValue::setMax(int32_t)
{
}

int32_t UValue::bound(int32_t value) const
{
    return std::min(std::max(value, getMin()), getMax());
}

float UValue::getNormalized() const
{
    const float span = float(int64_t(getMax()) - getMin());
    if (span == 0.0f)
        return 0.0f;
    return float(int64_t(getValue()) - getMin()) / span;
}

void UValue::setNormalized(float normalized)
{
    if (std::isnan(normalized))
        return;
    const float span = float(int64_t(getMax()) - getMin());
    setValue(saturate(double(getMin()) + std::trunc(double(span * normalized))));
}

void UValue::setEnabled(bool enabled)
{
    if (setFlags(kEnabled, enabled))
        changed(kChanged);
}

bool UValue::isEnabled() const
{
    return (getFlags() & kEnabled) != 0;
}

UValue* UValue::enableSignals(bool on)
{
    setFlags(kSignalsOff, !on);
    return this;
}

UValue* UValue::setImmediateSignals(bool immediate)
{
    setFlags(kImmediateSignals, immediate);
    return this;
}

void UValue::decrement()
{
    const int32_t value = getValue();
    if (value != getMin())
        editValue(saturate(double(value) - 1));
}

void UValue::increment()
{
    const int32_t value = getValue();
    if (value != getMax())
        editValue(saturate(double(value) + 1));
}

void UValue::assign(UValue* other)
{
    if (other)
        editValue(other->getValue());
}

bool UValue::resetToDefault()
{
    int32_t fallback = 0;
    if (!getDefault(fallback))
        return false;
    if (getValue() == fallback)
        return true;
    const bool framed = isEditFramed();
    if (framed)
    {
        beginEdit();
        editValue(getValue()); // the controller sees where the edit starts
    }
    editValue(fallback);
    if (framed)
    {
        endEdit();
        editValue(fallback);
    }
    return true;
}

bool UValue::getDefault(int32_t&) const
{
    return false;
}

bool UValue::setDefault(int32_t)
{
    return false;
}

void UValue::editValue(int32_t value)
{
    setValue(value);
    notifyController();
}

void UValue::notifyController()
{
    if (controller_)
        controller_->update(this, kChanged);
}

void UValue::sendEditMessage(const char* name)
{
    if (!(getFlags() & kEditMessages) || !controller_)
        return;
    auto* message = new FMessage(name);
    message->setObject("Value", this, false);
    controller_->handleMessage(*message);
    message->release();
}

void UValue::beginEdit()
{
    setFlags(kEditing, true);
    sendEditMessage("BeginEdit");
}

void UValue::endEdit()
{
    setFlags(kEditing, false);
    sendEditMessage("EndEdit");
}

bool UValue::isEditFramed() const
{
    return (getFlags() & kEditFramed) != 0;
}

UValue* UValue::setEditFramed(bool framed)
{
    setFlags(kEditFramed, framed);
    return this;
}

bool UValue::isWheelStepped() const
{
    return (getFlags() & kWheelStepped) != 0;
}

UValue* UValue::setWheelStepped(bool stepped)
{
    setFlags(kWheelStepped, stepped);
    return this;
}

void UValue::setValueUnlessEditing(int32_t value)
{
    if (isEditing())
        return;
    setValue(value);
    notifyController();
}

bool UValue::isEditing() const
{
    return (getFlags() & kEditing) != 0;
}

void UValue::setEditing(bool editing)
{
    setFlags(kEditing, editing);
}

// The value is put back through setValue, which restores an integer value exactly; values whose state is finer
// than an integer override both.
void UValue::toStringAtNormalized(float normalized, CmStringValue& out)
{
    silently(
        [&]
        {
            const int32_t saved = getValue();
            setNormalized(normalized);
            toString(out);
            setValue(saved);
        });
}

void UValue::toStringAtValue(int32_t value, CmStringValue& out)
{
    silently(
        [&]
        {
            const int32_t saved = getValue();
            setValue(value);
            toString(out);
            setValue(saved);
        });
}

void UValue::toString(CmStringValue& out) const
{
    out.assignTranslated((getFlags() & kOn) ? kOnText : kOffText);
}

void UValue::toDisplayString(CmStringValue& out, int32_t) const
{
    toString(out);
}

void UValue::fromString(const char* text)
{
    CmStringValue on;
    on.assignTranslated(kOnText);
    editValue(text && std::strcmp(text, on.text()) == 0 ? 1 : 0);
}

UValue* UValue::setKind(int32_t kind)
{
    uint32_t flags = getFlags();
    while (!flags_.compare_exchange_weak(flags, (flags & ~kKindMask) | (uint32_t(kind) & kKindMask)))
    {
    }
    return this;
}

int32_t UValue::getKind() const
{
    return int32_t(getFlags() & kKindMask);
}

void UValue::print(std::ostream& out) const
{
    out << className() << " Val:" << getValue() << " Min:" << getMin() << " Max:" << getMax() << std::endl;
}

bool UValue::addDependent(CmObject* dependent)
{
    setFlags(kSilentUntilWatched, false);
    return CmObject::addDependent(dependent);
}

void UValue::changed(int32_t code)
{
    const uint32_t flags = getFlags();
    if (flags & (kSignalsOff | kSilentUntilWatched))
        return;
    if (flags & kImmediateSignals)
        CmObject::changed(code);
    else
        CmObject::deferChanged(code);
}

bool UValue::load(FArchive& archive)
{
    // A stream that ended early changes nothing and says so.
    int32_t value = 0;
    if (!archive.stream().readInt32(value))
        return false;
    setValue(value);
    return true;
}

bool UValue::store(FArchive& archive) const
{
    return archive.stream().writeInt32(getValue()) && archive.errorCode() == 0;
}

bool UValue::saveAttributes(FAttributes& attributes) const
{
    attributes.setInt("Value", getValue());
    attributes.setInt("Min", getMin());
    attributes.setInt("Max", getMax());
    return true;
}

bool UValue::loadAttributes(FAttributes& attributes)
{
    int64_t number = 0;
    if (attributes.getInt64("Min", number))
        setMin(saturate(double(number)));
    if (attributes.getInt64("Max", number))
        setMax(saturate(double(number)));
    if (attributes.getInt64("Value", number))
        setValue(saturate(double(number)));
    return true;
}
