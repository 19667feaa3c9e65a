// Data objects over another program's offer, and a format enumerator over a fixed list of formats.

#include "platform/window/dnd/offered_data.h"

#include "platform/window/clipboard/clipboard.h"
#include "platform/window/clipboard/transfer.h"
#include "platform/window/dnd/drop_files.h"

#include <cstring>
#include <new>

namespace platform
{

namespace
{

class FormatList final : public IEnumFORMATETC
{
public:
    FormatList(std::vector<CLIPFORMAT> formats, size_t position) : formats_(std::move(formats)), position_(position) {}

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IEnumFORMATETC)
            return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IEnumFORMATETC*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override
    {
        const ULONG left = --count_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT Next(ULONG wanted, FORMATETC* records, ULONG* fetched) override
    {
        ULONG copied = 0;
        for (; copied < wanted && position_ < formats_.size(); ++copied, ++position_)
            records[copied] = FORMATETC{formats_[position_]};
        if (fetched)
            *fetched = copied;
        return copied == wanted ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG skipped) override
    {
        const bool within = skipped <= formats_.size() - position_;
        position_ = within ? position_ + skipped : formats_.size();
        return within ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        position_ = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumFORMATETC** out) override
    {
        if (!out)
            return E_POINTER;
        *out = new (std::nothrow) FormatList(formats_, position_);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    ~FormatList() = default;

    ULONG count_ = 1;
    std::vector<CLIPFORMAT> formats_;
    size_t position_;
};

class OfferedData final : public IDataObject
{
public:
    explicit OfferedData(const std::vector<std::pair<std::string, std::string>>& offers)
    {
        for (const auto& [type, bytes] : offers)
        {
            if (bytes.size() > maxTransferBytes)
                continue;
            if (type.rfind("text/plain", 0) == 0 && !hasText_)
            {
                text_ = validUtf8(bytes);
                hasText_ = true;
            }
            else if (type == uriListMimeType && paths_.empty())
                paths_ = pathsFromUriList(bytes);
        }
    }

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IDataObject)
            return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IDataObject*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++count_; }
    ULONG Release() override
    {
        const ULONG left = --count_;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!format || !medium)
            return E_POINTER;
        const HRESULT offered = QueryGetData(format);
        if (offered != S_OK)
            return offered;
        HGLOBAL block = nullptr;
        if (format->cfFormat == CF_TEXT)
        {
            block = GlobalAlloc(text_.size() + 1);
            if (block)
            {
                std::memcpy(GlobalLock(block), text_.data(), text_.size());
                GlobalUnlock(block);
            }
        }
        else
            block = makeDropFiles(paths_);
        if (!block)
            return E_OUTOFMEMORY;
        *medium = STGMEDIUM{TYMED_HGLOBAL, block, nullptr};
        return S_OK;
    }
    HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT QueryGetData(FORMATETC* format) override
    {
        if (!format)
            return E_POINTER;
        if (!(format->tymed & TYMED_HGLOBAL))
            return DV_E_FORMATETC;
        if ((format->cfFormat == CF_TEXT && hasText_) || (format->cfFormat == CF_HDROP && !paths_.empty()))
            return S_OK;
        return DV_E_FORMATETC;
    }
    HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** out) override
    {
        if (!out)
            return E_POINTER;
        std::vector<CLIPFORMAT> formats;
        if (hasText_)
            formats.push_back(CF_TEXT);
        if (!paths_.empty())
            formats.push_back(CF_HDROP);
        *out = new (std::nothrow) FormatList(std::move(formats), 0);
        return *out ? S_OK : STG_E_UNKNOWN;
    }
    HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    ~OfferedData() = default;

    ULONG count_ = 1;
    bool hasText_ = false;
    std::string text_;
    std::vector<std::string> paths_;
};

} // namespace

IDataObject* newOfferedDataObject(const std::vector<std::pair<std::string, std::string>>& offers)
{
    return new (std::nothrow) OfferedData(offers);
}

} // namespace platform
