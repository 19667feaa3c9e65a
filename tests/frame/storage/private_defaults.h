#pragma once
// Gives a test the program's default pool over a registry of its own, in a folder of the test, and takes it away
// again; kept apart so that tests of windows and views need not see the registry's declarations.

#include <string>

namespace ardevorz::testing
{

// Opens the pool for program under folder/registry (restored, ready for groups); false when it cannot be opened.
bool openPrivateDefaults(const std::string& folder, const char* program);
// Drops the group of remembered paths and closes the private registry.
void closePrivateDefaults();

} // namespace ardevorz::testing
