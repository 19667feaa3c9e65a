#pragma once
// The seam through which storage asks the user for a name and a password on the main thread (the common dialogs'
// login question). The dialogs install the prompt once; without one every question counts as cancelled.

#include <cstdint>

class CmStringValue;

class FLoginPrompt
{
public:
    // True when the user confirmed; name and password then hold the entered texts.
    virtual bool askLogin(const char* title, const char* message, const char* initialName, const char* initialPassword,
                          CmStringValue* name, CmStringValue* password) = 0;

    // The process-wide prompt; install answers the previous one (null removes it).
    static FLoginPrompt* install(FLoginPrompt* prompt);
    static FLoginPrompt* installed();

protected:
    ~FLoginPrompt() = default;
};
