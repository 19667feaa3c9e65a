#pragma once
// FCrashHandler: the program's crash handler. One static instance is installed before the application object exists
// and removed after it is gone; every fault is reported to the crash log, and a fault that escapes a main-loop step
// is told to the user while the loop goes on.

#include <cstdint>

class FCrashHandler
{
public:
    // Shows the crash message modally (the controller's error box); the default writes it to standard error.
    using ErrorBox = void (*)(const char* text);

    FCrashHandler();  // installs the handler for the whole process
    ~FCrashHandler(); // puts the previous handlers back
    FCrashHandler(const FCrashHandler&) = delete;
    FCrashHandler& operator=(const FCrashHandler&) = delete;

    // The name, version and build of each report's header line (empty until the application sets them).
    static void setProgramInfo(const char* name, const char* version, const char* build);
    static void setErrorBox(ErrorBox box);
    static const char* logPath();

    // Runs one step of the main loop. When a fault escapes it, the report is written (not for a breakpoint or a
    // single step), the message naming the program and the log is shown, and the answer is 1 so the loop goes on;
    // a step that ends normally answers 0.
    static int32_t handleMainLoopStep(void (*step)(void* context), void* context);
    // A step caught an exception: it is reported and the message is shown, as for a fault; the loop goes on.
    static void reportStepException(const char* description);

    // The text shown after a fault: the translated message with the program's name and the log path, at most
    // 1,023 characters.
    static void formatMessage(char* text, int capacity);
};
