#include "platform/crash/crash_reporter.h"

#include "platform/crash/signal_safe_text.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

using ardevorz::testing::TestEnvironment;
using platform::CrashReporter;

// Faults raised on purpose; the sanitizers must not step in first, and none may be inlined away from its name.
__attribute__((noinline, no_sanitize("undefined", "address"))) void writeThroughWildPointer()
{
    volatile uintptr_t wild = 16;
    *reinterpret_cast<volatile int*>(wild) = 1;
}

volatile int divisionResult = 0;

__attribute__((noinline, no_sanitize("undefined"))) int divideByZero(int divisor)
{
    volatile int zero = divisor;
    return 100 / zero;
}

__attribute__((noinline)) void executeTrap()
{
    __builtin_trap();
}

__attribute__((noinline, no_sanitize("address"))) int recurseForever(int depth)
{
    volatile char frame[512];
    frame[depth % 512] = char(depth);
    if (depth == -1) // never: keeps the recursion unbounded without the compiler calling it infinite
        return 0;
    return recurseForever(depth + 1) + frame[0];
}

__attribute__((noinline)) void throwUncaught()
{
    throw std::runtime_error("mixer graph broken");
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

int countOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// An exception leaving the body ends the process as an uncaught one would, rather than reaching the test runner.
void runWithoutEscape(const std::function<void()>& body) noexcept
{
    body();
}

// Runs `body` in a child process with the reporter installed and its log in a fresh folder; answers the log.
std::string crashInChild(const std::string& name, const std::function<void()>& body, int* exitStatus = nullptr)
{
    const std::string folder = TestEnvironment::makeFolder("crash-" + name);
    const std::string log = folder + "/test.LOG";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        CrashReporter::setLogPath(log.c_str());
        CrashReporter::setProgramInfo("ardevorz", "0.1", "7");
        CrashReporter::install();
        runWithoutEscape(body);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (exitStatus)
        *exitStatus = status;
    return readFile(log);
}

std::string symbolise(const std::string& report)
{
    // Each frame line ends in "SSSS:OFFSET module"; the offset is relative to the module's load base.
    std::string names;
    std::istringstream lines(report.substr(report.find("Call stack:")));
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t colon = line.find(':', 36);
        if (line.size() < 60 || colon == std::string::npos || line.compare(0, 2, "  ") == 0)
            continue;
        const std::string offset = line.substr(colon + 1, 16);
        std::string module = line.substr(colon + 18);
        if (!module.empty() && module.back() == '\r')
            module.pop_back();
        if (module.empty())
            continue;
        const uint64_t address = std::strtoull(offset.c_str(), nullptr, 16);
        char command[1024];
        std::snprintf(command, sizeof(command), "addr2line -f -C -e '%s' 0x%llx 0x%llx", module.c_str(),
                      static_cast<unsigned long long>(address), static_cast<unsigned long long>(address - 1));
        if (FILE* pipe = ::popen(command, "r"))
        {
            char buffer[512];
            while (std::fgets(buffer, sizeof(buffer), pipe))
                names += buffer;
            ::pclose(pipe);
        }
    }
    return names;
}

TEST(CrashReporter, LogPathLiesBesideTheProgramWithoutTouchingIt)
{
    struct Case
    {
        const char* program;
        bool writable;
        const char* expected;
    } cases[] = {
        {"/x/prog.exe", true, "/x/prog.LOG"},
        {"/opt/app-2.0/ardevorz", true, "/opt/app-2.0/ardevorz.LOG"},
        {"/opt/app/prog.ab", true, "/opt/app/prog.ab.LOG"},
        {"/usr/bin/ardevorz", false, "/state/Quenvar/ardevorz.LOG"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CrashReporter::logPathFor(c.program, c.writable, "/state/Quenvar"), c.expected) << c.program;
}

TEST(CrashReporter, NamesTheCodesOfItsTableOnly)
{
    EXPECT_STREQ(CrashReporter::exceptionName(0xC0000005), "ACCESS_VIOLATION");
    EXPECT_STREQ(CrashReporter::exceptionName(0xC00000FD), "STACK_OVERFLOW");
    EXPECT_STREQ(CrashReporter::exceptionName(0x80000004), "SINGLE_STEP");
    EXPECT_EQ(CrashReporter::exceptionName(0xE0000006), nullptr);
}

TEST(SignalSafeText, FormatsNumbersAndStopsAtItsCapacity)
{
    platform::SignalSafeText text;
    text.hex(0xC0000005u, 8).character(' ').hex(0xAB, 4, false).character(' ').decimal(INT64_MIN);
    text.character(' ').decimal(7, 4, true).character(' ').decimal(-5, 3);
    EXPECT_EQ(std::string(text.data(), text.size()), "C0000005 00ab -9223372036854775808 0007  -5");
    text.clear();
    for (int i = 0; i < 2000; ++i)
        text.character('x');
    EXPECT_EQ(text.size(), platform::SignalSafeText::capacity);
}

TEST(CrashReporter, ReportsEachKindOfFaultByItsName)
{
    struct Case
    {
        const char* name;
        std::function<void()> trigger;
        const char* exceptionLine;
    } cases[] = {
        {"access", writeThroughWildPointer, "Exception code: C0000005 ACCESS_VIOLATION"},
        {"divide", [] { divisionResult = divideByZero(0); }, "Exception code: C0000094 INT_DIVIDE_BY_ZERO"},
        {"trap", executeTrap, "Exception code: C000001D ILLEGAL_INSTRUCTION"},
        {"overflow", [] { recurseForever(0); }, "Exception code: C00000FD STACK_OVERFLOW"},
        {"abort", [] { std::abort(); }, "Exception code: E0000006 Aborted"},
        {"exception", throwUncaught, "Exception code: E0000001 std::runtime_error: mixer graph broken"},
    };
    for (const auto& c : cases)
    {
        int status = 0;
        const std::string report = crashInChild(c.name, c.trigger, &status);
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
        EXPECT_NE(report.find(c.exceptionLine), std::string::npos) << c.name << "\n" << report;
        EXPECT_EQ(countOf(report, "==========\r\n"), 1) << c.name;
    }
}

TEST(CrashReporter, ReportKeepsItsLinesInOrderAndNamesTheFaultingFunction)
{
    const std::string report = crashInChild("layout", writeThroughWildPointer);
    const char* const inOrder[] = {
        "\r\n===================================================================\r\n",
        "ardevorz Version 0.1 Build 7 - ",
        "-------------------------------------------------------------------\r\nTimestamp is ",
        "Exception code: C0000005 ACCESS_VIOLATION\r\n",
        "Fault address:  ",
        "Registers:\r\nRAX=",
        "RSP=",
        "R15=",
        "RIP=",
        "EFLAGS=",
        "CS=",
        "Float Save:\r\nControl Word=",
        "Bytes at CS:RIP:\r\n",
        "Call stack:\r\n",
    };
    size_t at = 0;
    for (const char* part : inOrder)
    {
        const size_t found = report.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part << "\n" << report;
        at = found;
    }
    EXPECT_NE(symbolise(report).find("writeThroughWildPointer"), std::string::npos) << report;
}

TEST(CrashReporter, MainLoopStepsGoOnAfterAFault)
{
    int status = 0;
    const std::string report = crashInChild(
        "mainloop",
        []
        {
            int stepsRun = 0;
            auto fault = [](void*) { writeThroughWildPointer(); };
            auto count = [](void* context) { ++*static_cast<int*>(context); };
            auto breakpoint = [](void*) { ::raise(SIGTRAP); };
            using Outcome = CrashReporter::Outcome;
            if (CrashReporter::runStep(count, &stepsRun).kind != Outcome::completed)
                ::_exit(20);
            const Outcome faulted = CrashReporter::runStep(fault, nullptr);
            if (faulted.kind != Outcome::recovered || faulted.exceptionCode != 0xC0000005)
                ::_exit(21);
            if (CrashReporter::runStep(count, &stepsRun).kind != Outcome::completed || stepsRun != 2)
                ::_exit(22);
            if (CrashReporter::runStep(breakpoint, nullptr).kind != Outcome::breakpoint)
                ::_exit(23);
            if (CrashReporter::runStep(fault, nullptr).kind != Outcome::recovered)
                ::_exit(24);
            if (CrashReporter::runStep(fault, nullptr).kind != Outcome::recovered)
                ::_exit(25);
            // The recoveries are used up: the next fault is reported and ends the process.
            CrashReporter::runStep(fault, nullptr);
            ::_exit(26);
        },
        &status);
    // The last fault ends the child through the previous handler (a sanitizer's exits with its own code).
    const bool stoppedEarly = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) >= 20);
    ASSERT_FALSE(stoppedEarly) << "child exit code " << WEXITSTATUS(status);
    EXPECT_EQ(countOf(report, "===================================================================\r\n"), 4);
    EXPECT_EQ(countOf(report, "BREAKPOINT"), 0);
}

} // namespace
