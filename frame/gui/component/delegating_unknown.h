#pragma once
// CmDelegatingUnknown: a framework object standing for a component interface made elsewhere; it forwards the
// interface calls to that interface and holds one reference on it while it lives.

#include "frame/base/shared.h"
#include "platform/com/unknown.h"

class CmDelegatingUnknown : public FShared, public IUnknown
{
    FCLASS_DECLARE(CmDelegatingUnknown)
public:
    // Without an interface: the calls answer "no interface" and 0.
    CmDelegatingUnknown() = default;
    // Takes over one reference the caller holds on inner.
    explicit CmDelegatingUnknown(IUnknown* inner) : inner_(inner) {}
    // The copy holds a reference of its own on the same interface.
    CmDelegatingUnknown(const CmDelegatingUnknown& other);
    CmDelegatingUnknown& operator=(const CmDelegatingUnknown&) = delete;
    ~CmDelegatingUnknown() override;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    IUnknown* inner() const { return inner_; }

private:
    IUnknown* inner_ = nullptr;
};
