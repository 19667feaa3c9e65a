#pragma once
// UIntValue: an integer value with a range, the base of most parameters; it prints as a plain number and takes typed
// text with an operator at its end ("3+" adds three). UIntDefValue adds a default to reset to.

#include "frame/gui/controls/value.h"

class UIntValue : public UValue
{
    FCLASS_DECLARE(UIntValue)
public:
    // Starts at the minimum; numeric and enabled.
    explicit UIntValue(int32_t min = 0, int32_t max = 1);
    UIntValue(const UIntValue& other);

    // Bounded; dependents hear of a change.
    void setValue(int32_t value) override;
    int32_t getValue() const override { return value_.load(std::memory_order_relaxed); }
    int32_t getMin() const override { return min_; }
    int32_t getMax() const override { return max_; }
    // A new minimum above the maximum raises the maximum with it; the value follows into the range.
    void setMin(int32_t min) override;
    // The minimum is left alone, even when the new maximum lies below it; the value follows down.
    void setMax(int32_t max) override;
    float getNormalized() const override;
    // Rounds to the nearest integer.
    void setNormalized(float normalized) override;
    void toString(CmStringValue& out) const override;
    // A number, or with "*", "+", "-" or "/" last an operation on the current value; then an edit to the result.
    void fromString(const char* text) override;

private:
    // Only the value is atomic: range changes stay on the main thread.
    std::atomic<int32_t> value_;
    int32_t min_;
    int32_t max_;
};

class UIntDefValue : public UIntValue
{
    FCLASS_DECLARE(UIntDefValue)
public:
    // The default is not applied here: the value starts at the minimum.
    explicit UIntDefValue(int32_t min = 0, int32_t max = 1, int32_t fallback = 0)
        : UIntValue(min, max), default_(fallback)
    {
    }

    bool getDefault(int32_t& value) const override;
    bool setDefault(int32_t value) override;

private:
    int32_t default_;
};
