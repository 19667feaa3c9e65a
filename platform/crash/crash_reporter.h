#pragma once
// Catches processor faults and uncaught exceptions anywhere in the process and appends a report of each to the
// crash log; a fault inside a protected main-loop step is reported and the step abandoned so the loop goes on.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform
{

class CrashReporter
{
public:
    // What became of one protected step.
    struct Outcome
    {
        enum Kind
        {
            completed,  // the step returned normally
            recovered,  // a fault was reported and the step abandoned
            breakpoint, // a breakpoint or single step stopped the step; nothing was reported
        };
        Kind kind = completed;
        uint32_t exceptionCode = 0;
    };

    // Recoveries per run; the next fault in a step is reported and ends the process.
    static constexpr int maxRecoveries = 3;

    // Installs the handlers for the whole process (once) and keeps the previous ones, which every report chains to.
    // Also gives the calling thread (the main thread) its alternate signal stack.
    static void install();
    // Puts the previous handlers back.
    static void uninstall();
    static bool isInstalled();

    // The name, version and build written in each report's header (copied; cut at 63 bytes each).
    static void setProgramInfo(const char* name, const char* version, const char* build);
    // Overrides the log file (tests and settings); otherwise the rule of logPathFor applies at install.
    static void setLogPath(const char* path);
    static const char* logPath();

    // The log file of a program: beside it with its extension replaced by "LOG" (an extension of at least three
    // characters), else with ".LOG" appended; in `fallbackFolder` when the program's folder cannot be written.
    static std::string logPathFor(std::string_view programPath, bool programFolderWritable,
                                  std::string_view fallbackFolder);

    // Gives the calling thread an alternate signal stack, so a stack overflow can still be reported.
    static bool installAlternateStack();
    static void releaseAlternateStack();

    // Reads the table of loaded modules again (after a module was loaded), for the logical addresses.
    static void refreshModuleTable();

    // Runs one step of the main loop on the main thread under protection.
    static Outcome runStep(void (*step)(void* context), void* context);
    // Reports an exception that a step caught, described by the text, as an uncaught one is reported; the process
    // goes on.
    static void reportException(const char* description);

    // The name of an exception code from the table, or null for a code that is not in it.
    static const char* exceptionName(uint32_t code);
};

} // namespace platform
