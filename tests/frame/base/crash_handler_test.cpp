#include "frame/base/crash_handler.h"

#include "platform/crash/crash_reporter.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

using ardevorz::testing::TestEnvironment;

__attribute__((noinline, no_sanitize("undefined", "address"))) void faultingStep(void*)
{
    volatile uintptr_t wild = 24;
    *reinterpret_cast<volatile int*>(wild) = 1;
}

void countingStep(void* context)
{
    ++*static_cast<int*>(context);
}

void breakpointStep(void*)
{
    ::raise(SIGTRAP);
}

// What the error box double saw, written to a file the parent reads after the child ends.
std::string boxLog;

void recordingBox(const char* text)
{
    std::ofstream(boxLog, std::ios::app) << text << "\n";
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

TEST(FCrashHandler, MainLoopGoesOnAfterFaultsAndTellsTheUser)
{
    const std::string folder = TestEnvironment::makeFolder("crash-handler-loop");
    const std::string log = folder + "/ardevorz.LOG";
    boxLog = folder + "/boxes.txt";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        platform::CrashReporter::setLogPath(log.c_str());
        FCrashHandler::setProgramInfo("ardevorz", "1.0", "12");
        FCrashHandler::setErrorBox(recordingBox);
        FCrashHandler handler;
        int steps = 0;
        const int32_t results[] = {
            FCrashHandler::handleMainLoopStep(countingStep, &steps),
            FCrashHandler::handleMainLoopStep(faultingStep, nullptr),
            FCrashHandler::handleMainLoopStep(countingStep, &steps),
            FCrashHandler::handleMainLoopStep(faultingStep, nullptr),
            FCrashHandler::handleMainLoopStep(breakpointStep, nullptr),
        };
        const int32_t expected[] = {0, 1, 0, 1, 1};
        ::_exit(std::memcmp(results, expected, sizeof(results)) == 0 && steps == 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Two faults, two reports; the breakpoint is told to the user but not logged.
    const std::string report = readFile(log);
    EXPECT_EQ(countOf(report, "===================================================================\r\n"), 2);
    EXPECT_NE(report.find("ardevorz Version 1.0 Build 12 - "), std::string::npos);
    const std::string boxes = readFile(boxLog);
    EXPECT_EQ(countOf(boxes, "A serious problem has occurred: "), 3);
    EXPECT_NE(boxes.find("then restart ardevorz. If this problem persists"), std::string::npos);
    EXPECT_NE(boxes.find("and the created file " + log + "."), std::string::npos);
}

TEST(FCrashHandler, MessageStaysWithinItsLimit)
{
    const std::string longPath = "/" + std::string(2000, 'p') + "/ardevorz.LOG";
    platform::CrashReporter::setLogPath(longPath.c_str());
    char text[1024];
    FCrashHandler::formatMessage(text, sizeof(text));
    EXPECT_EQ(std::strlen(text), 1023u);
    EXPECT_EQ(std::strncmp(text, "A serious problem has occurred", 30), 0);
}

} // namespace
