// The main function of every test program: the private environment is in place before any test runs.

#include "tests/support/test_environment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// The font configuration library under Qt keeps its caches for the life of the process, and so does the D-Bus
// library that Qt's X11 platform asks for the desktop's settings; the leak checker of the sanitizer builds leaves
// them out.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

int main(int argc, char** argv)
{
    ardevorz::testing::TestEnvironment::install();
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    ardevorz::testing::TestEnvironment::remove();
    return result;
}
