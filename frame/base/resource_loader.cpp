#include "frame/base/resource_loader.h"

#include "platform/shell/resources.h"
#include "platform/window/bitmap.h"
#include "platform/window/cursor.h"

FCLASS_DEFINE_NOT_FROM_DATA(UResLoader, CmObject, 0)

namespace
{

const char* resourceName(int32_t number)
{
    return MAKEINTRESOURCE(WORD(uint32_t(number) & 0xFFFF));
}

} // namespace

void* UResLoader::load(int16_t kind, int32_t number) const
{
    if (!module_)
        return nullptr;
    switch (kind)
    {
        case UResourceRef::kBitmap:
            return LoadBitmap(module_, resourceName(int32_t(uint32_t(number) + 20000)));
        case UResourceRef::kCursor:
            return LoadCursor(module_, resourceName(number));
        case UResourceRef::kRawData:
            return LoadResource(module_, FindResource(module_, number & 0xFFFF, platform::ResourceType::RcData));
        default:
            return nullptr;
    }
}

UResLoader& UResLoader::defaultLoader()
{
    static UResLoader loader;
    return loader;
}

UResourceRef::UResourceRef(int16_t kind, int32_t number, UResLoader* loader)
    : loader_(loader ? loader : &UResLoader::defaultLoader()), kind_(kind), number_(number)
{
}

void* UResourceRef::load() const
{
    return loader_ ? loader_->load(kind_, number_) : nullptr;
}

void UResourceRef::free(void* handle) const
{
    if (!handle)
        return;
    if (kind_ == kBitmap)
        DeleteObject(static_cast<HBITMAP>(handle));
    else if (kind_ == kRawData)
        FreeResource(static_cast<HGLOBAL>(handle));
}

int32_t UResourceRef::size()
{
    if (kind_ == kRawData && size_ == 0 && loader_)
    {
        HINSTANCE module = loader_->module();
        size_ = int32_t(SizeofResource(module, FindResource(module, number_ & 0xFFFF, platform::ResourceType::RcData)));
    }
    return size_;
}

void* UResourceRef::lock(void* handle) const
{
    return LockResource(static_cast<HGLOBAL>(handle));
}
