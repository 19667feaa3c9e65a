#pragma once
// Gives a test program its own HOME, XDG folders and temporary folder, so tests never touch the real home folder
// and can run side by side on a shared machine.

#include <string>

namespace ardevorz::testing
{

class TestEnvironment
{
public:
    // Creates the private root and points HOME, XDG_*, TMPDIR and QT_QPA_PLATFORM at it.
    static void install();
    // Removes the private root and everything below it.
    static void remove();

    // The private root folder of this test program (below the system's temporary folder).
    static const std::string& root();

    // A fresh, empty folder below the root, for one test that wants its own.
    static std::string makeFolder(const std::string& name);
};

} // namespace ardevorz::testing
