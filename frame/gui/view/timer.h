#pragma once
// UTimer: one timer started through the controller. Every time it expires its target hears message 1001 with the
// timer as its "Timer" attribute; the value is left for the target to tell its timers apart.

#include "frame/base/class.h"

#include <cstdint>

class UTimer : public CmObject
{
    FCLASS_DECLARE(UTimer)
public:
    // No target, value 0, 50 ms: what the class registry makes.
    UTimer() = default;
    // Not started: the platform id is 0 until the controller starts it.
    UTimer(CmObject* target, int32_t value, int32_t interval) : target_(target), value_(value), interval_(interval) {}
    // A copy has the same target, value and interval and is not started.
    UTimer(const UTimer& other) : UTimer(other.target_, other.value_, other.interval_) {}
    UTimer& operator=(const UTimer&) = delete;

    // Stops the platform timer when it was started and releases the timer: the caller must not use it afterwards.
    void stop();

    // Not retained: a target stops its timers before it goes.
    CmObject* getTarget() const { return target_; }
    int32_t getValue() const { return value_; }
    int32_t getInterval() const { return interval_; }
    // The id of the started platform timer; 0 when it was not started.
    int32_t getPlatformId() const { return platformId_; }
    void setPlatformId(int32_t id) { platformId_ = id; }

private:
    CmObject* target_ = nullptr;
    int32_t value_ = 0;
    int32_t interval_ = 50;
    int32_t platformId_ = 0;
};
