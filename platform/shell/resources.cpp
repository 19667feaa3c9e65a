#include "platform/shell/resources.h"

namespace platform
{

std::span<const std::byte> findResource(ResourceType type, int id)
{
    for (const auto& resource : detail::builtinResources())
        if (resource.type == static_cast<uint16_t>(type) && resource.id == id)
            return {reinterpret_cast<const std::byte*>(resource.begin),
                    static_cast<size_t>(resource.end - resource.begin)};
    return {};
}

} // namespace platform
