#pragma once
// Resources of a module: the program's own are the files of resources/builtin/<type>/<id>.<extension>, linked in at
// build time and found by type and number, as the program icon, the splash pictures, the built-in pictures and
// the built-in translation table are. A module handle names the module whose resources a call reads.

#include "platform/memory/global_memory.h"
#include "platform/window/types.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform
{

// Resource types, numbered as the platform numbers them; the folder names are "cursor", "bitmap", "icon", "rcdata".
enum class ResourceType : uint16_t
{
    Cursor = 1,
    Bitmap = 2,
    Icon = 3,
    RcData = 10,
};

// One resource: its type, number and bytes.
struct ResourceRecord
{
    uint16_t type;
    int32_t id;
    const unsigned char* begin;
    const unsigned char* end;
};

// The resources of one module, known by the module handle it answers while it lives.
class ResourceModule
{
public:
    explicit ResourceModule(std::span<const ResourceRecord> records);
    virtual ~ResourceModule();
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;

    HINSTANCE instance() const;
    // The record of that type and number; null when the module has none.
    virtual const ResourceRecord* find(ResourceType type, int id) const;

    // The live module a handle names; null for any other handle.
    static const ResourceModule* of(HINSTANCE instance);
    // The program's own module: the table the build made from resources/builtin.
    static const ResourceModule& program();

private:
    std::span<const ResourceRecord> records;
};

// The bytes of one of the program's resources, exactly as in its file; empty when there is none of that type and
// number.
std::span<const std::byte> findResource(ResourceType type, int id);

namespace detail
{
// The table made by the build from resources/builtin.
std::span<const ResourceRecord> builtinResources();
} // namespace detail

} // namespace platform

using HRSRC = const platform::ResourceRecord*;

// With a null name, the program's own module; null for any other name (modules carry no other resources here).
HINSTANCE GetModuleHandle(const char* name);
// The resource of that number and type in the module; null when the module or the resource does not exist.
HRSRC FindResource(HINSTANCE module, int id, platform::ResourceType type);
// Its size in bytes; 0 for a null resource.
DWORD SizeofResource(HINSTANCE module, HRSRC resource);
// A block holding a copy of its bytes, freed with FreeResource; null for a null resource or when memory ran out.
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
// The first byte of a loaded resource; null for a null handle.
void* LockResource(HGLOBAL loaded);
BOOL FreeResource(HGLOBAL loaded);
