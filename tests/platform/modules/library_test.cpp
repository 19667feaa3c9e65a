#include "platform/modules/dynamic_library.h"
#include "platform/modules/library.h"

#include "platform/shell/folders.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"

#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>

namespace
{

using ardevorz::testing::ScopedVariable;
using ardevorz::testing::TestEnvironment;
using platform::Library;
using platform::LibraryError;
namespace fs = std::filesystem;

constexpr unsigned kMarker = 0x6D6F6475;

bool isMapped(const std::string& path)
{
    bool found = false;
    auto visit = [](dl_phdr_info* info, size_t, void* data)
    {
        auto* wanted = static_cast<std::pair<const std::string*, bool*>*>(data);
        if (info->dlpi_name != nullptr && *wanted->first == info->dlpi_name)
            *wanted->second = true;
        return 0;
    };
    std::pair<const std::string*, bool*> wanted{&path, &found};
    ::dl_iterate_phdr(visit, &wanted);
    return found;
}

// Copies of the modules built in tools/, in a folder of their own with ordinary permissions.
class Modules : public ::testing::Test
{
protected:
    Modules() : folder(fs::canonical(TestEnvironment::makeFolder("modules")).string())
    {
        const fs::path built = fs::path(platform::programFile()).parent_path();
        for (const char* name : {"testmodule.so", "testmodule_unresolved.so"})
            copy(built / name, folder + "/" + name);
    }

    static void copy(const fs::path& from, const std::string& to, fs::perms mode = fs::perms(0755))
    {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        fs::permissions(to, mode);
    }

    std::string module() const { return folder + "/testmodule.so"; }

    std::string folder;
};

TEST_F(Modules, LoadsByAbsolutePathAndUnloadsWhenTheLastObjectGoes)
{
    LibraryError error = LibraryError::LoaderFailed;
    auto library = Library::load(module(), &error);
    ASSERT_TRUE(library) << static_cast<int>(error);
    EXPECT_EQ(error, LibraryError::None);
    EXPECT_EQ(library->path(), module());
    EXPECT_EQ(library->entry("NoSuchEntry"), nullptr);
    auto factory = reinterpret_cast<const unsigned* (*)()>(library->entry("GetPluginFactory"));
    ASSERT_NE(factory, nullptr);

    // An object made from the library keeps it mapped after the loader lets go.
    std::shared_ptr<const unsigned> object(library, factory());
    library.reset();
    EXPECT_TRUE(isMapped(module()));
    EXPECT_EQ(*object, kMarker);
    object.reset();
    EXPECT_FALSE(isMapped(module()));
}

TEST_F(Modules, BindsEverySymbolAtLoad)
{
    // Lazy binding would load this module and fail only when its entry runs.
    LibraryError error = LibraryError::None;
    EXPECT_FALSE(Library::load(folder + "/testmodule_unresolved.so", &error));
    EXPECT_EQ(error, LibraryError::LoaderFailed);
}

TEST_F(Modules, RefusesFilesThatFailTheChecks)
{
    const std::string outside = fs::canonical(TestEnvironment::makeFolder("modules-outside")).string();
    copy(module(), outside + "/testmodule.so");
    fs::create_symlink(outside + "/testmodule.so", folder + "/escaping.so");
    fs::create_symlink(module(), folder + "/alias.so");
    copy(module(), folder + "/group-writable.so", fs::perms(0775));
    copy(module(), folder + "/world-writable.so", fs::perms(0757));
    copy(module(), folder + "/foreign.so");
    const bool root = ::geteuid() == 0;
    if (root)
    {
        ASSERT_EQ(::chown((folder + "/foreign.so").c_str(), 65534, 65534), 0);
    }
    std::ofstream(folder + "/text.so") << "INPUT(libc.so.6)\n";
    fs::create_directory(folder + "/folder.so");
    auto patched = [&](const char* name, size_t offset, char value)
    {
        copy(module(), folder + "/" + name);
        std::fstream file(folder + "/" + name, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(offset));
        file.put(value);
    };
    patched("elf32.so", EI_CLASS, ELFCLASS32);
    patched("big-endian.so", EI_DATA, ELFDATA2MSB);
    patched("executable.so", offsetof(Elf64_Ehdr, e_type), ET_EXEC);

    const struct
    {
        std::string path;
        LibraryError error;
    } cases[] = {
        {folder + "/alias.so", LibraryError::None},
        {folder + "/escaping.so", LibraryError::OutsideFolder},
        {folder + "/group-writable.so", LibraryError::Writable},
        {folder + "/world-writable.so", LibraryError::Writable},
        {folder + "/foreign.so", root ? LibraryError::WrongOwner : LibraryError::None},
        {folder + "/text.so", LibraryError::NotElf},
        {folder + "/elf32.so", LibraryError::WrongClass},
        {folder + "/big-endian.so", LibraryError::WrongClass},
        {folder + "/executable.so", LibraryError::NotElf},
        {folder + "/folder.so", LibraryError::NotRegular},
        {folder + "/missing.so", LibraryError::NotFound},
        {"testmodule.so", LibraryError::NotAbsolute},
        {"", LibraryError::NotAbsolute},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Library::check(c.path), c.error) << c.path;
        LibraryError error = LibraryError::None;
        const bool loaded = Library::load(c.path, &error) != nullptr;
        EXPECT_EQ(loaded, c.error == LibraryError::None) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}

class DynamicLibrary : public Modules
{
protected:
    DynamicLibrary() { platform::setProgramFolderForTesting(folder); }
    ~DynamicLibrary() override { platform::setProgramFolderForTesting(""); }
};

TEST_F(DynamicLibrary, LooksForTheNameWithItsExtensionInTheProgramFolder)
{
    copy(module(), folder + "/Codec.OPT");
    fs::create_directory(folder + "/sub");
    copy(module(), folder + "/sub/nested.so");
    const struct
    {
        const char* name;
        bool loaded;
    } cases[] = {
        {"testmodule", true}, {"Codec.OPT", true},   {"testmodule.so", false}, // looked for as testmodule.so.so
        {"Codec", false},     {"sub/nested", false}, {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
    {
        FDynamicLibrary library(c.name);
        EXPECT_EQ(library.isLoaded(), c.loaded) << (c.name ? c.name : "null");
        EXPECT_EQ(library.getEntry("GetPluginFactory") != nullptr, c.loaded) << (c.name ? c.name : "null");
    }
    const std::string absolute = folder + "/testmodule";
    EXPECT_FALSE(FDynamicLibrary(absolute.c_str()).isLoaded());
    EXPECT_FALSE(FDynamicLibrary(std::string(2044, 'n').c_str()).isLoaded());
}

TEST_F(DynamicLibrary, NeverSearchesLdLibraryPath)
{
    // Only a process started with LD_LIBRARY_PATH has the loader search it, so the check runs in a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string empty = TestEnvironment::makeFolder("no-modules");
    platform::setProgramFolderForTesting(empty);
    ScopedVariable searchPath("LD_LIBRARY_PATH", folder);
    EXPECT_EXIT(
        {
            const bool ours = FDynamicLibrary("testmodule").isLoaded();
            void* searched = ::dlopen("testmodule.so", RTLD_NOW | RTLD_LOCAL);
            std::_Exit(ours ? 1 : searched != nullptr ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
