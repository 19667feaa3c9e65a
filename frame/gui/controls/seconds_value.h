#pragma once
// USecondsValue: a count of seconds shown as a time ("01:02:03") and typed as up to three numbers separated by
// colons. The display mode chooses whether hours always show (0), only when there are some (1), or never (2).

#include "frame/gui/controls/int_value.h"

class USecondsValue : public UIntValue
{
    FCLASS_DECLARE(USecondsValue)
public:
    static constexpr int32_t kAlwaysHours = 0;
    static constexpr int32_t kHoursWhenAny = 1;
    static constexpr int32_t kTotalMinutes = 2;

    // 0 to 2147483647 seconds.
    explicit USecondsValue(int32_t displayMode = kAlwaysHours);

    int32_t getDisplayMode() const { return displayMode_; }
    void toString(CmStringValue& out) const override;
    // "s", "m:s" or "h:m:s"; a text without a number edits to -1, which the range raises to 0.
    void fromString(const char* text) override;

private:
    int32_t displayMode_;
};
