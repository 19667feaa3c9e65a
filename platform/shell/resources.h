#pragma once
// Resources built into the program: the files of resources/builtin/<type>/<id>.<extension>, linked in at build time
// and found by type and number, as the program icon, the splash pictures and the built-in translation table are.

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

// The bytes of a resource, exactly as in its file; empty when there is none of that type and number.
std::span<const std::byte> findResource(ResourceType type, int id);

namespace detail
{
struct BuiltinResource
{
    uint16_t type;
    int32_t id;
    const unsigned char* begin;
    const unsigned char* end;
};
// The table made by the build from resources/builtin.
std::span<const BuiltinResource> builtinResources();
} // namespace detail

} // namespace platform
