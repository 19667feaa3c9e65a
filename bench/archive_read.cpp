// Reading every member of a 50 MB skin packed in a resource archive against the same work done directly, in the same
// run: members stored plain against reading the same files from the skin folder through the native file system, and
// members stored compressed against inflating the same stored bytes with zlib's uncompress.

#include "frame/storage/native_file_system.h"
#include "frame/storage/resource_archive.h"
#include "frame/storage/stream.h"
#include "frame/storage/zlib_compressor.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kFiles = 400;
constexpr size_t kFileSize = 128 * 1024;
constexpr int32_t kPiece = 65536;

struct Skin
{
    std::string folder;
    std::string plain;
    std::string compressed;
    std::vector<std::string> names;
};

std::string workFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/ardevorz-bench-archive-" + std::to_string(::getpid());
}

// Bitmap-like members: runs of repeated rows with some noise, compressing to about a third.
const Skin& skin()
{
    static Skin made = []
    {
        PZlibCompressor::registerEngine();
        Skin s;
        const std::string root = workFolder();
        ::mkdir(root.c_str(), 0700);
        s.folder = root + "/skin";
        ::mkdir(s.folder.c_str(), 0700);
        uint32_t seed = 7;
        std::string bytes(kFileSize, '\0');
        for (int i = 0; i < kFiles; ++i)
        {
            for (size_t b = 0; b < kFileSize; ++b)
            {
                seed = seed * 1664525u + 1013904223u;
                bytes[b] = (seed >> 28) == 0 ? char(seed >> 20) : char((b / 64 + i) & 0xFF);
            }
            const std::string name = "bitmap" + std::to_string(i) + ".bmp";
            const int file = ::open((s.folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (::write(file, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
                std::abort();
            ::close(file);
            s.names.push_back(name);
        }
        s.plain = root + "/plain.kva";
        s.compressed = root + "/compressed.kva";
        const FNPath source(s.folder.c_str(), FPath::kFolder);
        const FNPath plain(s.plain.c_str(), FPath::kFile);
        const FNPath compressed(s.compressed.c_str(), FPath::kFile);
        FResourceArchive one(&plain);
        FResourceArchive two(&compressed);
        if (!one.buildFromFolder(source, 0, nullptr) ||
            !two.buildFromFolder(source, FResourceArchive::kCompress, nullptr))
            std::abort();
        return s;
    }();
    return made;
}

int64_t drain(FStream& stream, std::vector<char>& buffer)
{
    int64_t total = 0;
    int32_t got;
    while ((got = stream.read(buffer.data(), kPiece)) > 0)
        total += got;
    return total;
}

void readArchive(benchmark::State& state, const std::string& file)
{
    const Skin& s = skin();
    const FNPath path(file.c_str(), FPath::kFile);
    FResourceArchive archive(&path);
    if (!archive.open())
        std::abort();
    std::vector<char> buffer(kPiece);
    for (auto _ : state)
    {
        int64_t total = 0;
        for (const std::string& name : s.names)
        {
            const FPath member(name.c_str(), "/", FPath::kFile);
            FStream* stream = archive.openStream(member, FFileSystem::kRead);
            total += drain(*stream, buffer);
            archive.closeStream(stream);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}

void BM_PackedPlain(benchmark::State& state)
{
    readArchive(state, skin().plain);
}

void BM_SkinFolder(benchmark::State& state)
{
    const Skin& s = skin();
    FNFileSystem& files = FNFileSystem::instance();
    std::vector<char> buffer(kPiece);
    for (auto _ : state)
    {
        int64_t total = 0;
        for (const std::string& name : s.names)
        {
            const FNPath path((s.folder + "/" + name).c_str(), FPath::kFile);
            FStream* stream = files.openStream(path, FFileSystem::kRead);
            total += drain(*stream, buffer);
            files.closeStream(stream);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}

void BM_PackedCompressed(benchmark::State& state)
{
    readArchive(state, skin().compressed);
}

void BM_ZlibUncompress(benchmark::State& state)
{
    const Skin& s = skin();
    const FNPath path(s.compressed.c_str(), FPath::kFile);
    FResourceArchive archive(&path);
    if (!archive.open())
        std::abort();
    struct Member
    {
        int64_t offset;
        int32_t stored;
        int32_t expanded;
    };
    std::vector<Member> members;
    for (FFileArchiveNode* node = archive.root()->firstChild(); node; node = node->nextSibling())
    {
        auto* entry = static_cast<FResourceEntry*>(node);
        members.push_back({entry->offset, entry->storedSize, entry->expandedSize});
    }
    const int file = ::open(s.compressed.c_str(), O_RDONLY);
    std::vector<Bytef> stored(kFileSize * 2);
    std::vector<Bytef> expanded(kFileSize);
    for (auto _ : state)
    {
        int64_t total = 0;
        for (const Member& m : members)
        {
            if (::pread(file, stored.data(), size_t(m.stored), m.offset) != m.stored)
                std::abort();
            uLongf size = uLongf(expanded.size());
            if (::uncompress(expanded.data(), &size, stored.data(), uLong(m.stored)) != Z_OK)
                std::abort();
            total += int64_t(size);
        }
        benchmark::DoNotOptimize(total);
    }
    ::close(file);
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}

} // namespace

BENCHMARK(BM_PackedPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackedCompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);
