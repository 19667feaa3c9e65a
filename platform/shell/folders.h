#pragma once
// The program's folders as the platform reports them: where the program lies, the user's settings root, a private
// temporary folder and the system folder of shared components.

#include <optional>
#include <string>
#include <string_view>

namespace platform
{

// The full path of the running executable, "" when the kernel cannot tell.
const std::string& programFile();

// The folder of the executable, without a trailing separator.
std::string programFolder();

// The folder of the program's shared components: <prefix>/lib/ardevorz, <prefix> being the parent of the program
// folder. It follows from the executable's location only, never from the environment or the current folder.
std::string systemFolder();

// The user's application-data folder: $XDG_CONFIG_HOME, or ~/.config when that is unset or relative. Made (0700)
// when missing; "" when there is no home folder or the folder cannot be made.
std::string appDataFolder();

// The settings folder <application data>/<maker>/<product>, each missing level made 0700. The names must be plain
// file names (no separator, no "." or "..", no control character); "" when they are not or a level cannot be made.
std::string settingsFolder(const std::string& maker, const std::string& product);

// A private folder (0700) made on first use below $TMPDIR, or /tmp, and removed with its contents at exit.
// "" when it cannot be made.
const std::string& temporaryFolder();

// True for a name that stays inside its folder: not empty, not "." or "..", no "/" and no control character.
bool isPlainFileName(std::string_view name);

// Makes every missing folder of an absolute path with mode 0700; true when the path is a folder afterwards.
bool makePrivateFolders(const std::string& path);

// The path with every link, "." and ".." resolved; none when it does not exist.
std::optional<std::string> resolvedPath(const std::string& path);

// Whether a resolved path lies below a resolved folder (not the folder itself).
bool isBelow(const std::string& path, const std::string& folder);

// Test seam: the program folder answered from now on (the executable's folder again when empty).
void setProgramFolderForTesting(const std::string& folder);

} // namespace platform
