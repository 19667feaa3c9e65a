#pragma once
// UValue: the value model a control edits: an integer with a range, an enabled flag, and the controller and tag to
// which every edit by the user is reported. UStringValue holds a text, UStringListValue a list of texts chosen by
// index. Dependents hear of every change through the object's change notification with message 1.

#include "frame/base/string.h"
#include "frame/collect/array.h"

#include <cstdint>

class UValue : public FShared
{
    FCLASS_DECLARE(UValue)
public:
    // The low four bits of the flags hold the kind; 0x200 is set while the value is enabled.
    static constexpr uint32_t kKindMask = 0x000F;
    static constexpr uint32_t kEnabled = 0x0200;
    static constexpr uint32_t kOnOff = 0;
    // The change message for dependents and controllers.
    static constexpr int32_t kChanged = 1;

    // An on/off value: 0 of 0..1, enabled, tag 0, no controller.
    UValue() = default;
    UValue(const UValue& other) = default;

    int32_t getValue() const { return value_; }
    // Bounded by the range; dependents are told when the value changed.
    void setValue(int32_t value);
    bool isEnabled() const { return (flags_ & kEnabled) != 0; }
    void setEnabled(bool enabled);
    int32_t getMin() const { return min_; }
    int32_t getMax() const { return max_; }
    void setMin(int32_t min);
    void setMax(int32_t max);
    // An edit by the user: setValue, then the controller hears update(this, 1).
    void editValue(int32_t value);
    void setController(CmObject* controller, int32_t tag);
    CmObject* getController() const { return controller_; }
    int32_t getTag() const { return tag_; }
    uint32_t getFlags() const { return flags_; }

protected:
    uint32_t flags_ = kOnOff | kEnabled;

private:
    int32_t value_ = 0;
    int32_t min_ = 0;
    int32_t max_ = 1;
    int32_t tag_ = 0;
    CmObject* controller_ = nullptr;
};

class UStringValue : public UValue
{
    FCLASS_DECLARE(UStringValue)
public:
    explicit UStringValue(const char* text = nullptr) : string_(text) {}
    UStringValue(const UStringValue& other) : UValue(other), string_(other.string_.value) {}

    CmString& getString() { return string_; }
    const CmString& getString() const { return string_; }
    // Replaces the text and tells the dependents.
    void setString(const char* text);

private:
    CmString string_;
};

class UStringListValue : public UValue
{
    FCLASS_DECLARE(UStringListValue)
public:
    UStringListValue();
    UStringListValue(const UStringListValue& other);

    // Appends an item: the range becomes 0 .. count - 1 and the dependents are told.
    void appendString(const char* text);
    int32_t getStringCount() const { return strings_.count(); }
    // The text of an item; null outside the list.
    const char* getStringAt(int32_t index) const;

private:
    CmArray strings_{16, 16};
};
