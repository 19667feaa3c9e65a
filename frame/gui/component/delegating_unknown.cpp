#include "frame/gui/component/delegating_unknown.h"

FCLASS_DEFINE_NOT_FROM_DATA(CmDelegatingUnknown, FShared, 0)

CmDelegatingUnknown::CmDelegatingUnknown(const CmDelegatingUnknown& other) : FShared(other), inner_(other.inner_)
{
    if (inner_)
        inner_->AddRef();
}

CmDelegatingUnknown::~CmDelegatingUnknown()
{
    if (inner_)
        inner_->Release();
}

HRESULT CmDelegatingUnknown::QueryInterface(REFIID iid, void** object)
{
    if (!inner_)
    {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    return inner_->QueryInterface(iid, object);
}

ULONG CmDelegatingUnknown::AddRef()
{
    return inner_ ? inner_->AddRef() : 0;
}

ULONG CmDelegatingUnknown::Release()
{
    return inner_ ? inner_->Release() : 0;
}
