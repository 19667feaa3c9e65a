#pragma once
// UFloatValue: a float value with a range and the number of decimals its text shows; the integer interface is a view
// of the float fields. UFloatDefValue adds a default. URationalParts is what a fraction value offers a float value
// assigned from it.

#include "frame/gui/controls/value.h"

class URationalParts
{
public:
    virtual int32_t getNumerator() const = 0;
    virtual int32_t getDenominator() const = 0;

protected:
    ~URationalParts() = default;
};

class UFloatValue : public UValue
{
    FCLASS_DECLARE(UFloatValue)
public:
    // Starts at the minimum; numeric and enabled, four decimals.
    explicit UFloatValue(float min = 0.0f, float max = 1.0f);
    UFloatValue(const UFloatValue& other);

    // The integer interface: integers converted to float, floats truncated toward zero.
    void setValue(int32_t value) override;
    int32_t getValue() const override;
    int32_t getMin() const override;
    void setMin(int32_t min) override;
    int32_t getMax() const override;
    void setMax(int32_t max) override;
    float getNormalized() const override;
    // Stored as computed, without bounding unless the result is infinite; dependents always hear of it.
    void setNormalized(float normalized) override;
    // One edit a whole unit away, also at the end of the range (the controller hears of it either way).
    void decrement() override;
    void increment() override;
    // From another float value, or from a fraction value as its quotient.
    void assign(UValue* other) override;
    bool resetToDefault() override;
    // The float value survives the look.
    void toStringAtNormalized(float normalized, CmStringValue& out) override;
    void toStringAtValue(int32_t value, CmStringValue& out) override;
    // With decimals 0 at most two decimals, trailing zeros cut ("1.5", "2").
    void toString(CmStringValue& out) const override;
    // As the integer values' text, without truncation.
    void fromString(const char* text) override;
    // The 32 bits of the float; a value that is not finite is refused. Reading tells the controller.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    // "Value", "Min" and "Max" as floats; restoring tells the controller of the value and skips numbers that are not
    // finite.
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

    virtual float getFloat() const;
    // Bounded; NaN is ignored. Dependents hear of a change.
    virtual void setFloat(float value);
    virtual float getFloatMin() const;
    // A new minimum above the maximum raises the maximum with it; the value follows into the range.
    virtual void setFloatMin(float min);
    virtual float getFloatMax() const;
    // The minimum is left alone; the value follows down.
    virtual void setFloatMax(float max);
    virtual float boundFloat(float value) const;
    // setFloat, then the controller hears update(this, 1).
    virtual void editFloat(float value);
    virtual bool getFloatDefault(float& value) const;
    virtual bool setFloatDefault(float value);

    void setDecimals(int32_t decimals) { decimals_ = decimals; }
    int32_t getDecimals() const { return decimals_; }

private:
    // Only the value is atomic: range changes stay on the main thread.
    std::atomic<float> value_;
    float min_;
    float max_;
    int32_t decimals_ = 4;
};

class UFloatDefValue : public UFloatValue
{
    FCLASS_DECLARE(UFloatDefValue)
public:
    // The default is not applied here: the value starts at the minimum.
    explicit UFloatDefValue(float min = 0.0f, float max = 1.0f, float fallback = 0.0f)
        : UFloatValue(min, max), default_(fallback)
    {
    }

    // The integer default is the float default truncated.
    bool getDefault(int32_t& value) const override;
    bool setDefault(int32_t value) override;
    bool getFloatDefault(float& value) const override;
    bool setFloatDefault(float value) override;

private:
    float default_;
};
