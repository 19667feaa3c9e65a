#include "frame/storage/shared_bodies.h"

#include "frame/collect/linked_list.h"
#include "frame/gui/component/global_allocator.h"
#include "frame/storage/native_file_system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{

struct CountingInterface : IUnknown
{
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++count; }
    ULONG Release() override { return --count; }
    ULONG count = 1;
};

TEST(SharedBodies, PlainVariantsFreeOnlyWhatTheyOwnAndAreZeroedAlways)
{
    CountingInterface object;
    struct Case
    {
        uint16_t type;
        bool text;
        ULONG countAfter;
    } cases[] = {{0x14, true, 1}, {0x18, false, 0}, {0x08, false, 1}, {0x10, false, 1}};
    for (const Case& c : cases)
    {
        object.count = 1;
        CmPlainVariant record;
        record.type = c.type;
        record.more = 99;
        // An owned text block leaks under the leak checker unless it is freed.
        record.value = c.text ? std::malloc(8) : static_cast<void*>(&object);
        if (!(c.type & 0x10) && c.text)
            std::free(record.value);
        plainVariantClear(record);
        EXPECT_EQ(object.count, c.countAfter) << c.type;
        const CmPlainVariant zero;
        EXPECT_EQ(std::memcmp(&record, &zero, sizeof record), 0) << c.type;
    }
}

TEST(SharedBodies, MemberListsAndTheGlobalAllocator)
{
    FNFileSystem& files = FNFileSystem::instance();
    CmLinkedList probe;
    EXPECT_FALSE(files.addMember(nullptr));
    EXPECT_TRUE(files.addMember(&probe));
    EXPECT_EQ(files.members().count(), 1);
    EXPECT_TRUE(files.removeMember(&probe));
    EXPECT_FALSE(files.removeMember(&probe));
    EXPECT_EQ(files.members().count(), 0);

    FGlobalAllocator& allocator = FGlobalAllocator::instance();
    void* found = nullptr;
    EXPECT_EQ(allocator.QueryInterface(IID_IMalloc, &found), S_OK);
    EXPECT_EQ(found, static_cast<IMalloc*>(&allocator));
    EXPECT_EQ(allocator.QueryInterface(GUID{1, 2, 3, {}}, &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
    auto* block = static_cast<char*>(allocator.Alloc(4));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abc", 4);
    block = static_cast<char*>(allocator.Realloc(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abc");
    allocator.Free(block);
}

} // namespace
