#pragma once
// UProgressMonitor: the progress indicator a caller hands to a long operation (copies, archive extraction, file
// streams). The operation does not own it. This base keeps the range, position and cancel flag; the progress dialogs
// derive from it to show them.

#include "frame/base/string.h"

#include <cstdint>

class UProgressMonitor
{
public:
    UProgressMonitor() = default;
    UProgressMonitor(const UProgressMonitor&) = delete;
    UProgressMonitor& operator=(const UProgressMonitor&) = delete;
    virtual ~UProgressMonitor() = default;

    // Starts and ends the display.
    virtual void begin() {}
    virtual void end() {}
    virtual void setText(const char* text) { text_ = text; }
    // The flag the indicator sets to true when the user cancels; the operation polls it.
    virtual void setCancelFlag(bool* cancel) { cancel_ = cancel; }
    virtual void setMinimum(int32_t minimum) { minimum_ = minimum; }
    virtual void setMaximum(int32_t maximum) { maximum_ = maximum; }
    // A position beyond the maximum shows as 0.
    virtual void setPosition(int32_t position) { position_ = position; }
    virtual int32_t getPosition() const { return position_; }
    virtual void advance(int32_t n) { setPosition(getPosition() + n); }

    const CmStringValue& text() const { return text_; }
    int32_t minimum() const { return minimum_; }
    int32_t maximum() const { return maximum_; }
    // Sets the operation's cancel flag, as the dialog's cancel button does.
    void cancel()
    {
        if (cancel_)
            *cancel_ = true;
    }

private:
    CmStringValue text_;
    bool* cancel_ = nullptr;
    int32_t minimum_ = 0;
    int32_t maximum_ = 0;
    int32_t position_ = 0;
};
