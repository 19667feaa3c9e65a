#include "platform/shell/resources.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

namespace
{

std::mutex& modulesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unordered_set<const platform::ResourceModule*>& liveModules()
{
    static std::unordered_set<const platform::ResourceModule*> modules;
    return modules;
}

} // namespace

namespace platform
{

ResourceModule::ResourceModule(std::span<const ResourceRecord> records) : records(records)
{
    std::lock_guard lock(modulesMutex());
    liveModules().insert(this);
}

ResourceModule::~ResourceModule()
{
    std::lock_guard lock(modulesMutex());
    liveModules().erase(this);
}

HINSTANCE ResourceModule::instance() const
{
    return reinterpret_cast<HINSTANCE>(const_cast<ResourceModule*>(this));
}

const ResourceRecord* ResourceModule::find(ResourceType type, int id) const
{
    for (const auto& record : records)
        if (record.type == static_cast<uint16_t>(type) && record.id == id)
            return &record;
    return nullptr;
}

const ResourceModule* ResourceModule::of(HINSTANCE instance)
{
    const auto* module = reinterpret_cast<const ResourceModule*>(instance);
    std::lock_guard lock(modulesMutex());
    return liveModules().count(module) ? module : nullptr;
}

const ResourceModule& ResourceModule::program()
{
    static const ResourceModule module(detail::builtinResources());
    return module;
}

std::span<const std::byte> findResource(ResourceType type, int id)
{
    const ResourceRecord* record = ResourceModule::program().find(type, id);
    if (!record)
        return {};
    return {reinterpret_cast<const std::byte*>(record->begin), static_cast<size_t>(record->end - record->begin)};
}

} // namespace platform

HINSTANCE GetModuleHandle(const char* name)
{
    return name ? nullptr : platform::ResourceModule::program().instance();
}

HRSRC FindResource(HINSTANCE module, int id, platform::ResourceType type)
{
    const platform::ResourceModule* resources = platform::ResourceModule::of(module);
    return resources ? resources->find(type, id) : nullptr;
}

DWORD SizeofResource(HINSTANCE, HRSRC resource)
{
    return resource ? DWORD(resource->end - resource->begin) : 0;
}

HGLOBAL LoadResource(HINSTANCE, HRSRC resource)
{
    if (!resource)
        return nullptr;
    const size_t size = size_t(resource->end - resource->begin);
    HGLOBAL block = GlobalAlloc(size);
    if (block && size)
        std::copy(resource->begin, resource->end, static_cast<unsigned char*>(GlobalLock(block)));
    return block;
}

void* LockResource(HGLOBAL loaded)
{
    return GlobalLock(loaded);
}

BOOL FreeResource(HGLOBAL loaded)
{
    if (!loaded)
        return FALSE;
    GlobalFree(loaded);
    return TRUE;
}
