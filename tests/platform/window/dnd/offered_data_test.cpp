// Data objects over another program's offer: formats listed and delivered in global memory, checked text, and the
// enumerator's bounds.

#include "platform/window/clipboard/clipboard.h"
#include "platform/window/dnd/drop_files.h"
#include "platform/window/dnd/offered_data.h"

#include <gtest/gtest.h>

namespace
{

TEST(OfferedDataTest, DeliversTextAndFilesInGlobalMemory)
{
    IDataObject* data = platform::newOfferedDataObject(
        {{"text/plain;charset=utf-8", "bad \xFF"}, {"text/uri-list", "file:///tmp/a%20b.wav\r\nhttp://x/y\r\n"}});
    FORMATETC text{CF_TEXT}, files{CF_HDROP}, other{7};
    EXPECT_EQ(data->QueryGetData(&text), S_OK);
    EXPECT_EQ(data->QueryGetData(&other), DV_E_FORMATETC);
    STGMEDIUM medium;
    EXPECT_EQ(data->GetData(&other, &medium), DV_E_FORMATETC);
    ASSERT_EQ(data->GetData(&text, &medium), S_OK);
    EXPECT_EQ(medium.tymed, TYMED_HGLOBAL);
    EXPECT_EQ(medium.pUnkForRelease, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(medium.hGlobal)), "bad \xEF\xBF\xBD");
    GlobalUnlock(medium.hGlobal);
    ReleaseStgMedium(&medium);
    EXPECT_EQ(medium.hGlobal, nullptr);
    ASSERT_EQ(data->GetData(&files, &medium), S_OK);
    EXPECT_EQ(DragQueryFile(medium.hGlobal, 0xFFFFFFFF, nullptr, 0), 1u);
    ReleaseStgMedium(&medium);

    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC records[5];
    ULONG fetched = 0;
    EXPECT_EQ(formats->Next(5, records, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(records[0].cfFormat, CF_TEXT);
    EXPECT_EQ(records[1].cfFormat, CF_HDROP);
    EXPECT_EQ(formats->Reset(), S_OK);
    EXPECT_EQ(formats->Skip(1), S_OK);
    IEnumFORMATETC* copy = nullptr;
    ASSERT_EQ(formats->Clone(&copy), S_OK);
    EXPECT_EQ(formats->Skip(5), S_FALSE);
    EXPECT_EQ(formats->Next(1, records, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(copy->Next(1, records, nullptr), S_OK); // the clone kept its own position
    EXPECT_EQ(records[0].cfFormat, CF_HDROP);
    EXPECT_EQ(copy->Release(), 0u);
    EXPECT_EQ(formats->Release(), 0u);

    void* asUnknown = nullptr;
    EXPECT_EQ(data->QueryInterface(IID_IDropTarget, &asUnknown), E_NOINTERFACE);
    EXPECT_EQ(asUnknown, nullptr);
    EXPECT_EQ(data->QueryInterface(IID_IUnknown, &asUnknown), S_OK);
    EXPECT_EQ(data->Release(), 1u);
    EXPECT_EQ(data->Release(), 0u);
}

TEST(OfferedDataTest, NothingUsableOffersNothing)
{
    IDataObject* data = platform::newOfferedDataObject({{"text/uri-list", "relative/x\r\n"}, {"image/png", "x"}});
    FORMATETC text{CF_TEXT}, files{CF_HDROP};
    EXPECT_EQ(data->QueryGetData(&text), DV_E_FORMATETC);
    EXPECT_EQ(data->QueryGetData(&files), DV_E_FORMATETC);
    data->Release();
}

} // namespace
