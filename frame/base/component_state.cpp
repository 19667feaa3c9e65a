#include "frame/base/component_state.h"

#include "frame/collect/attributes.h"
#include "frame/gui/component/plug_interfaces.h"
#include "frame/storage/guid.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

template <typename Interface>
Interface* query(IUnknown* component, const IID& iid)
{
    void* found = nullptr;
    if (component->QueryInterface(iid, &found) != S_OK)
        return nullptr;
    return static_cast<Interface*>(found);
}

// Releases an interface when the scope ends.
template <typename Interface>
struct Held
{
    Interface* interface;
    ~Held()
    {
        if (interface)
            interface->Release();
    }
    Interface* operator->() const { return interface; }
    explicit operator bool() const { return interface != nullptr; }
};

// The class identifier as 32 upper-case hexadecimal digits.
void memberName(IPlugStateBlock& block, char (&name)[33])
{
    GUID classId;
    block.getClassId(&classId);
    uint8_t bytes[16];
    static_assert(sizeof classId == sizeof bytes);
    std::memcpy(bytes, &classId, sizeof bytes);
    CmGuid(bytes).toString(name);
}

// Truncated toward zero; values beyond the range stop at its ends, and NaN gives 0.
int32_t truncated(double value)
{
    if (!(value == value))
        return 0;
    if (value <= double(INT32_MIN))
        return INT32_MIN;
    if (value >= double(INT32_MAX))
        return INT32_MAX;
    return int32_t(value);
}

// Calls visit with the name and object of every parameter that has an object (and its float form when it offers
// one); false when the component has no parameter list.
template <typename Visit>
bool forEachParameter(IUnknown* component, Visit visit)
{
    Held<IPlugParameterList> list{query<IPlugParameterList>(component, IID_IPlugParameterList)};
    if (!list)
        return false;
    const int32_t count = list->count();
    for (int32_t i = 0; i < count; ++i)
    {
        char name[128] = {};
        list->getName(i, name);
        name[sizeof name - 1] = 0;
        IPlugValue* object = nullptr;
        list->getParameter(i, &object);
        Held<IPlugValue> parameter{object};
        if (!parameter)
            continue;
        Held<IPlugValueNormalized> normalized{query<IPlugValueNormalized>(object, IID_IPlugValueNormalized)};
        visit(name, *object, normalized.interface);
    }
    return true;
}

} // namespace

bool saveComponentState(FAttributes& attributes, IUnknown* component)
{
    if (!component)
        return false;
    if (Held<IPlugStateBlock> block{query<IPlugStateBlock>(component, IID_IPlugStateBlock)})
    {
        int32_t size = 0;
        if (block->getState(nullptr, &size) != S_OK || size <= 0)
            return false;
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        if (block->getState(bytes.data(), &size) != S_OK || size <= 0 || size_t(size) > bytes.size())
            return false;
        char name[33];
        memberName(*block.interface, name);
        return attributes.setData(name, bytes.data(), size, true);
    }
    return forEachParameter(component,
                            [&](const char* name, IPlugValue& parameter, IPlugValueNormalized* normalized)
                            {
                                if (normalized)
                                    attributes.setFloat(name, double(normalized->getNormalized()));
                                else
                                    attributes.setInt(name, int64_t(parameter.getValue()));
                            });
}

bool loadComponentState(FAttributes& attributes, IUnknown* component)
{
    if (!component)
        return false;
    if (Held<IPlugStateBlock> block{query<IPlugStateBlock>(component, IID_IPlugStateBlock)})
    {
        char name[33];
        memberName(*block.interface, name);
        const uint32_t size = attributes.getDataSize(name);
        if (size == 0 || size > uint32_t(INT32_MAX))
            return false;
        std::vector<uint8_t> bytes(size);
        if (!attributes.getData(name, bytes.data(), int32_t(size)))
            return false;
        return block->setState(bytes.data(), int32_t(size)) == S_OK;
    }
    return forEachParameter(component,
                            [&](const char* name, IPlugValue& parameter, IPlugValueNormalized* normalized)
                            {
                                double value = 0;
                                if (!attributes.getFloat(name, value))
                                    return;
                                if (normalized)
                                    normalized->setNormalized(float(value));
                                else
                                    parameter.setValue(truncated(value));
                            });
}
