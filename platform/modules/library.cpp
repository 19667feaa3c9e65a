#include "platform/modules/library.h"

#include "platform/shell/folders.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#else
#error "unknown machine: name its ELF machine number here"
#endif

LibraryError checkElfHeader(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return LibraryError::NotFound;
    Elf64_Ehdr header;
    const ssize_t length = ::read(fd, &header, sizeof header);
    ::close(fd);
    if (length < EI_NIDENT || header.e_ident[EI_MAG0] != ELFMAG0 || header.e_ident[EI_MAG1] != ELFMAG1 ||
        header.e_ident[EI_MAG2] != ELFMAG2 || header.e_ident[EI_MAG3] != ELFMAG3)
        return LibraryError::NotElf;
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || length < static_cast<ssize_t>(sizeof header) ||
        header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_machine != kMachine)
        return LibraryError::WrongClass;
    return header.e_type == ET_DYN ? LibraryError::None : LibraryError::NotElf;
}

} // namespace

LibraryError Library::check(const std::string& path, std::string* resolved)
{
    if (path.empty() || path[0] != '/')
        return LibraryError::NotAbsolute;
    const auto file = resolvedPath(path);
    if (!file)
        return LibraryError::NotFound;
    const size_t slash = path.rfind('/');
    const auto folder = resolvedPath(slash == 0 ? std::string("/") : path.substr(0, slash));
    if (!folder || !isBelow(*file, *folder))
        return LibraryError::OutsideFolder;
    struct stat info;
    if (::stat(file->c_str(), &info) != 0)
        return LibraryError::NotFound;
    if (!S_ISREG(info.st_mode))
        return LibraryError::NotRegular;
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return LibraryError::WrongOwner;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return LibraryError::Writable;
    if (const LibraryError header = checkElfHeader(*file); header != LibraryError::None)
        return header;
    if (resolved != nullptr)
        *resolved = *file;
    return LibraryError::None;
}

std::shared_ptr<Library> Library::load(const std::string& path, LibraryError* error)
{
    std::string resolved;
    LibraryError result = check(path, &resolved);
    void* handle = nullptr;
    if (result == LibraryError::None)
    {
        // An absolute path: the loader searches nothing, LD_LIBRARY_PATH included.
        handle = ::dlopen(resolved.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            result = LibraryError::LoaderFailed;
    }
    if (error != nullptr)
        *error = result;
    if (handle == nullptr)
        return nullptr;
    return std::shared_ptr<Library>(new Library(handle, std::move(resolved)));
}

Library::Library(void* handle, std::string loadedPath) : handle(handle), loadedPath(std::move(loadedPath))
{
}

Library::~Library()
{
    ::dlclose(handle);
}

void* Library::entry(const char* name) const
{
    return name == nullptr ? nullptr : ::dlsym(handle, name);
}

} // namespace platform
