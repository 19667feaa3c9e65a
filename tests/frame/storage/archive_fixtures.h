#pragma once
// Folders of files and archive bytes made by the archive tests.

#include "tests/support/test_environment.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace archive_fixtures
{

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void makeFolder(const std::string& path)
{
    ::mkdir(path.c_str(), 0700);
}

inline bool fileExists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// Text that compresses well.
inline std::string compressible(size_t size, char seed)
{
    std::string text;
    while (text.size() < size)
        text += std::string("knob ") + seed + " frame " + std::to_string(text.size() % 97) + "\n";
    text.resize(size);
    return text;
}

// Bytes that do not compress.
inline std::string noise(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    for (char& c : bytes)
    {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    return bytes;
}

inline void putInt32(std::string& bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += char(uint32_t(value) >> (8 * i));
}

inline int32_t int32At(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return int32_t(value);
}

// One directory record; the expanded size is written when flags has bit 2.
inline std::string record(int32_t flags, int32_t offset, int32_t size, const std::string& name, int32_t expanded = 0)
{
    std::string bytes;
    putInt32(bytes, flags);
    putInt32(bytes, offset);
    putInt32(bytes, size);
    if (flags & 4)
        putInt32(bytes, expanded);
    return bytes + name + '\0';
}

// Header, data, directory and a version 1 trailer.
inline std::string archiveBytes(const std::string& data, const std::string& directory, int32_t count)
{
    std::string bytes = "Quenvar Resource File\r\n" + data + directory;
    putInt32(bytes, int32_t(directory.size()));
    putInt32(bytes, count);
    putInt32(bytes, 16);
    return bytes + "KVAF";
}

} // namespace archive_fixtures
