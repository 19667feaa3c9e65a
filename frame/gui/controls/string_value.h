#pragma once
// UStringValue holds a text, UStringListValue a list of texts of which the value is the index of the chosen one.
// Dependents hear of every change of the text or the list.

#include "frame/base/string.h"
#include "frame/collect/array.h"
#include "frame/gui/controls/int_value.h"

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

class UStringListValue : public UIntValue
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
