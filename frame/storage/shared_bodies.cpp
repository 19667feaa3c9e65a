#include "frame/storage/shared_bodies.h"

#include "frame/collect/container.h"
#include "platform/com/unknown.h"

#include <cstdlib>
#include <cstring>

bool memberListAdd(CmContainer& list, CmObject* object)
{
    return object && list.add(object);
}

bool memberListRemove(CmContainer& list, CmObject* object)
{
    return object && list.removePtr(object);
}

void plainVariantClear(CmPlainVariant& record)
{
    if ((record.type & CmPlainVariant::kPlainOwned) && record.value)
    {
        if (record.type & CmPlainVariant::kPlainText)
            std::free(record.value);
        else if (record.type & CmPlainVariant::kPlainInterface)
            static_cast<IUnknown*>(record.value)->Release();
    }
    std::memset(static_cast<void*>(&record), 0, sizeof record);
}
