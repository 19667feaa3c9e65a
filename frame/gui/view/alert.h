#pragma once
// UAlert: the modal alert with up to three buttons. On the main thread it runs through the presenter the platform
// controller installs; off the main thread it is handed to the main thread and the caller waits for the answer.

#include <cstdint>

class CmStringValue;

class UAlert
{
public:
    // Runs one alert modally on the main thread: the text, up to three button titles (null for none), and the text
    // field's content when textOut is given. Answers the pressed button, 1 for the first.
    using Presenter = int32_t (*)(const char* text, const char* first, const char* second, const char* third,
                                  CmStringValue* textOut);

    static int32_t show(const char* text, const char* first, const char* second = nullptr, const char* third = nullptr);
    static int32_t ask(const char* text, const char* first, const char* second, const char* third,
                       CmStringValue* textOut);

    // Null restores the default, which presents nothing and answers 0.
    static void setPresenter(Presenter presenter);
    static bool isMainThread();
};
