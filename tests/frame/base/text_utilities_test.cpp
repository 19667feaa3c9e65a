#include "frame/base/text_utilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(FormatByteSize, StepsAt1024AndKeepsExactly1024InTheLowerUnit)
{
    const struct
    {
        double count;
        const char* text;
    } cases[] = {
        {0, "0 Bytes"},
        {1023.9, "1023 Bytes"},
        {1024, "1024 Bytes"},
        {1025, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048576, "1024.00 KB"},
        {1048577, "1.00 MB"},
        {std::ldexp(1.0, 40), "1024.00 GB"},
        {5000.0 * 1024 * 1024 * 1024, "5000.00 GB"},
    };
    for (const auto& c : cases)
    {
        char buffer[64];
        EXPECT_EQ(formatByteSize(buffer, c.count), buffer);
        EXPECT_EQ(std::string(buffer), c.text) << c.count;
    }
}
