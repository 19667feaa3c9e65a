#include "platform/base/four_char_code.h"

#include <gtest/gtest.h>

namespace
{

TEST(FourCharCode, PacksInBothByteOrders)
{
    struct Case
    {
        const char* text;
        uint32_t lowFirst;
        uint32_t highFirst;
    } cases[] = {
        {"RIFF", 0x46464952u, 0x52494646u},  {"PNG", 0x00474E50u, 0x504E4700u},      {"", 0u, 0u},
        {"KRVTX", 0x5456524Bu, 0x4B525654u}, {"\xFF\x01", 0x000001FFu, 0xFF010000u},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(platform::fourCharCodeLowFirst(c.text), c.lowFirst) << c.text;
        EXPECT_EQ(platform::fourCharCodeHighFirst(c.text), c.highFirst) << c.text;
    }
}

TEST(FourCharCode, IsUsableAtCompileTime)
{
    static_assert(platform::fourCharCodeHighFirst("ROOT") == 0x524F4F54u);
    static_assert(platform::fourCharCodeLowFirst("abcd") == 0x64636261u);
}

} // namespace
