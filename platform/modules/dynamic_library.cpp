#include "platform/modules/dynamic_library.h"

#include "platform/shell/folders.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace
{

// The name, its appended extension and the terminating zero share a buffer of 2048 bytes.
constexpr size_t kMaxName = 2043;

bool endsWithOpt(const std::string& name)
{
    if (name.size() < 4)
        return false;
    const char* tail = name.c_str() + name.size() - 4;
    return ::strncasecmp(tail, ".opt", 4) == 0;
}

} // namespace

FDynamicLibrary::FDynamicLibrary(const char* name)
{
    if (name == nullptr || ::strnlen(name, kMaxName + 1) > kMaxName)
        return;
    std::string file(name);
    if (file.empty() || file.find('/') != std::string::npos)
        return;
    if (!endsWithOpt(file))
        file += ".so";
    module = platform::Library::load(platform::programFolder() + "/" + file);
}

FDynamicLibrary::~FDynamicLibrary() = default;

void* FDynamicLibrary::getEntry(const char* name) const
{
    return module ? module->entry(name) : nullptr;
}
