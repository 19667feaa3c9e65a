#include "frame/gui/component/component_registry.h"

#include "frame/base/class.h"

#include <cstring>
#include <mutex>
#include <vector>

FCLASS_DEFINE(CmUID, FShared, 0)

namespace
{
struct Component
{
    const char* category;
    const char* name;
    int32_t flags;
    FComponentRegistry::Factory factory;
    CmGuid classId;
};

// Registration happens at start-up, but the lock keeps a late registration from racing a creation.
std::mutex registryLock;

std::vector<Component>& components()
{
    static std::vector<Component> all;
    return all;
}
} // namespace

void FComponentRegistry::registerComponent(const char* category, const char* name, int32_t flags, Factory factory,
                                           const CmGuid& classId)
{
    std::lock_guard lock(registryLock);
    components().push_back({category, name, flags, factory, classId});
}

CmObject* FComponentRegistry::createComponentAt(void* argument, const char* category, int32_t index)
{
    Factory factory = nullptr;
    {
        std::lock_guard lock(registryLock);
        int32_t seen = 0;
        for (const Component& component : components())
            if (category && std::strcmp(component.category, category) == 0 && seen++ == index)
            {
                factory = component.factory;
                break;
            }
    }
    return factory ? factory(argument) : nullptr;
}

CmObject* FComponentRegistry::createComponentById(void* argument, const CmGuid& classId)
{
    Factory factory = nullptr;
    {
        std::lock_guard lock(registryLock);
        for (const Component& component : components())
            if (component.classId == classId)
            {
                factory = component.factory;
                break;
            }
    }
    return factory ? factory(argument) : nullptr;
}
