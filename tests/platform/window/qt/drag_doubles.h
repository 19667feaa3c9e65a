#pragma once
// Doubles for drags on the X11 host: a drop target that records what it hears and the files and text of the data
// that enters, and a source that drops on release and cancels on Escape.

#include "platform/window/clipboard/clipboard.h"
#include "platform/window/dnd/drop_files.h"
#include "platform/window/dnd/ole.h"

#include <string>
#include <vector>

namespace ardevorz::testing
{

struct RecordingTarget : IDropTarget
{
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++count; }
    ULONG Release() override { return --count; }
    HRESULT DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) override
    {
        events.push_back("enter");
        entered = data;
        at = point;
        FORMATETC files{CF_HDROP};
        STGMEDIUM medium;
        if (data->GetData(&files, &medium) == S_OK)
        {
            names = platform::dropFileNames(medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        FORMATETC plain{CF_TEXT};
        if (data->GetData(&plain, &medium) == S_OK)
        {
            const auto* bytes = static_cast<const char*>(GlobalLock(medium.hGlobal));
            text = std::string(bytes, GlobalSize(medium.hGlobal));
            GlobalUnlock(medium.hGlobal);
            ReleaseStgMedium(&medium);
        }
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragOver(DWORD, POINTL, DWORD* effect) override
    {
        events.push_back("over");
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    HRESULT DragLeave() override
    {
        events.push_back("leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override
    {
        events.push_back("drop");
        *effect = DROPEFFECT_COPY;
        return S_OK;
    }

    ULONG count = 1;
    IDataObject* entered = nullptr;
    POINTL at{};
    std::vector<std::string> events;
    std::vector<std::string> names;
    std::string text; // CF_TEXT's whole block
};

struct ReleaseDropsSource : IDropSource
{
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        ++asked;
        if (escape)
            return DRAGDROP_S_CANCEL;
        return keys & (MK_LBUTTON | MK_RBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

    int asked = 0;
};

} // namespace ardevorz::testing
