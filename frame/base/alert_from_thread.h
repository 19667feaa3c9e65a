#pragma once
// Alerts asked for by worker threads: the alert is posted to the main thread as the message "alert" and the worker
// waits until the main thread has run it, then gets the same answer it would have got there.

#include "frame/base/condition.h"
#include "frame/base/object.h"

#include <cstdint>

class CmStringValue;

// The arguments of UAlert::show; answers the pressed button.
int32_t alertFromThread(const char* text, const char* first, const char* second, const char* third);
// The arguments of UAlert::ask; the text field's content comes back in textOut.
int32_t askFromThread(const char* text, const char* first, const char* second, const char* third,
                      CmStringValue* textOut);

// The waiting side of one hand-over: the main thread runs the alert in handleMessage and signals the worker.
class FAlertReceiver : public CmObject
{
public:
    FAlertReceiver() = default;
    FAlertReceiver(const FAlertReceiver&) = delete;
    FAlertReceiver& operator=(const FAlertReceiver&) = delete;

    // 1 for the message "alert" (after the alert ran and the waiter was released), else 0.
    int32_t handleMessage(FMessage& message) override;

    FCondition& done() { return done_; }
    int32_t result() const { return result_; }

private:
    FCondition done_;
    int32_t result_ = 0;
};
