#pragma once
// A shared library loaded only after checks, and kept mapped while anything made from it lives: the loader and every
// object made from the library hold a shared reference, and the last one to let go unloads it.

#include <memory>
#include <string>

namespace platform
{

enum class LibraryError
{
    None,
    NotAbsolute,   // the path is not absolute
    NotFound,      // no such file
    OutsideFolder, // a link leads out of the folder the path names
    NotRegular,    // not a regular file
    WrongOwner,    // owned by neither this user nor root
    Writable,      // group or others may write to it
    NotElf,        // not an ELF shared object
    WrongClass,    // a 32-bit (or other foreign) ELF file
    LoaderFailed,  // the loader refused it (missing symbols, bad relocations, ...)
};

class Library
{
public:
    // Checks the file and loads it with every symbol bound now and none shared with other libraries. Null on
    // failure, with the reason in error when given.
    static std::shared_ptr<Library> load(const std::string& path, LibraryError* error = nullptr);

    // Checks only: the path the loader would be given (links resolved), or an error.
    static LibraryError check(const std::string& path, std::string* resolved = nullptr);

    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The address of an exported symbol, null when there is none.
    void* entry(const char* name) const;
    // The resolved path the library was loaded from.
    const std::string& path() const { return loadedPath; }

private:
    Library(void* handle, std::string loadedPath);

    void* handle;
    std::string loadedPath;
};

} // namespace platform
