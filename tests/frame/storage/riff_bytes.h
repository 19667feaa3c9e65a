#pragma once
// Builds expected container bytes in the tests of the RIFF container: big-endian integers, tags in reading order,
// length-prefixed texts without a terminating zero.

#include <cstdint>
#include <string_view>
#include <vector>

class RiffBytes
{
public:
    RiffBytes& int32(int64_t value)
    {
        const auto bits = uint32_t(value);
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(bits >> shift));
        return *this;
    }
    RiffBytes& tag(std::string_view text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // int32 length, then the bytes.
    RiffBytes& text(std::string_view value)
    {
        int32(int64_t(value.size()));
        return tag(value);
    }
    RiffBytes& raw(const std::vector<uint8_t>& data)
    {
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    // A ROOT chunk whose size counts its two texts.
    RiffBytes& root(std::string_view name, std::string_view className)
    {
        tag("ROOT").int32(int64_t(8 + name.size() + className.size()));
        return text(name).text(className);
    }
    // A chunk of any tag holding data.
    RiffBytes& chunk(std::string_view tagText, const std::vector<uint8_t>& data)
    {
        tag(tagText).int32(int64_t(data.size()));
        return raw(data);
    }

    std::vector<uint8_t> bytes;
};

// A container around body: "RIFF", the size of body, the form id, body.
inline std::vector<uint8_t> riffContainer(const std::vector<uint8_t>& body, std::string_view form = "KRVT")
{
    RiffBytes file;
    file.tag("RIFF").int32(int64_t(body.size())).tag(form).raw(body);
    return file.bytes;
}
