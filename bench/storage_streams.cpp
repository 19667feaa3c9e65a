// File and compression streams against the C library and zlib in the same run: 10,000,000 int32 values written
// through a buffered file stream (1 MB block) against fwrite behind a 1 MB setvbuf buffer, then read back against
// fread; 64 MB compressed through the compression stream at level 0.5 against compress2 at zlib level 4 (what 0.5
// maps to).

#include "frame/storage/buffered_stream.h"
#include "frame/storage/compression_stream.h"
#include "frame/storage/memory_stream.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/zlib_compressor.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int32_t kValues = 10000000;
constexpr int32_t kBlock = 1 << 20;
constexpr size_t kCompressed = size_t(64) << 20;

std::string benchFile(const char* name)
{
    const char* folder = std::getenv("TMPDIR");
    return std::string(folder && *folder ? folder : "/tmp") + "/ardevorz-bench-" + std::to_string(::getpid()) + "-" +
           name;
}

void BM_BufferedFileStreamWrite(benchmark::State& state)
{
    const std::string name = benchFile("ours.bin");
    const FNPath path(name.c_str(), FPath::kFile);
    FNFileSystem& files = FNFileSystem::instance();
    for (auto _ : state)
    {
        FFileStream* file = files.createStream(path, FFileSystem::kWrite);
        FBufferedStream stream(file, kBlock, true);
        for (int32_t i = 0; i < kValues; ++i)
            stream.writeInt32(i);
        stream.flush();
        stream.setStream(nullptr);
        files.closeStream(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kValues * 4);
}

void BM_StdioWrite(benchmark::State& state)
{
    const std::string name = benchFile("stdio.bin");
    std::vector<char> buffer(kBlock);
    for (auto _ : state)
    {
        FILE* file = std::fopen(name.c_str(), "wb");
        std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
        for (int32_t i = 0; i < kValues; ++i)
            std::fwrite(&i, sizeof i, 1, file);
        std::fclose(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kValues * 4);
}

void BM_BufferedFileStreamRead(benchmark::State& state)
{
    const std::string name = benchFile("ours.bin");
    const FNPath path(name.c_str(), FPath::kFile);
    FNFileSystem& files = FNFileSystem::instance();
    for (auto _ : state)
    {
        FFileStream* file = files.openStream(path, FFileSystem::kRead);
        if (!file)
        {
            state.SkipWithError("run the write benchmark first");
            return;
        }
        FBufferedStream stream(file, kBlock, false);
        int64_t sum = 0;
        int32_t value;
        for (int32_t i = 0; i < kValues && stream.readInt32(value); ++i)
            sum += value;
        benchmark::DoNotOptimize(sum);
        stream.setStream(nullptr);
        files.closeStream(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kValues * 4);
}

void BM_StdioRead(benchmark::State& state)
{
    const std::string name = benchFile("stdio.bin");
    std::vector<char> buffer(kBlock);
    for (auto _ : state)
    {
        FILE* file = std::fopen(name.c_str(), "rb");
        if (!file)
        {
            state.SkipWithError("run the write benchmark first");
            return;
        }
        std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
        int64_t sum = 0;
        int32_t value;
        for (int32_t i = 0; i < kValues && std::fread(&value, sizeof value, 1, file) == 1; ++i)
            sum += value;
        benchmark::DoNotOptimize(sum);
        std::fclose(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kValues * 4);
}

// Audio-like data: a slow wave with noise, which compresses part of the way.
const std::vector<uint8_t>& compressible()
{
    static const std::vector<uint8_t> bytes = []
    {
        std::vector<uint8_t> data(kCompressed);
        std::mt19937 noise(7);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(((i / 64) % 256) + (noise() & 7));
        return data;
    }();
    return bytes;
}

void BM_CompressionStream(benchmark::State& state)
{
    PZlibCompressor::registerEngine();
    const std::vector<uint8_t>& data = compressible();
    for (auto _ : state)
    {
        FMemoryStream source(const_cast<uint8_t*>(data.data()), int32_t(data.size()));
        FMemoryStream destination;
        if (!compressStream(source, destination, nullptr, 0.5f))
        {
            state.SkipWithError("compressing failed");
            return;
        }
        benchmark::DoNotOptimize(destination.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCompressed));
}

void BM_ZlibCompress2(benchmark::State& state)
{
    const std::vector<uint8_t>& data = compressible();
    std::vector<uint8_t> out(compressBound(uLong(data.size())));
    for (auto _ : state)
    {
        uLongf size = uLongf(out.size());
        if (compress2(out.data(), &size, data.data(), uLong(data.size()), 4) != Z_OK)
        {
            state.SkipWithError("compress2 failed");
            return;
        }
        benchmark::DoNotOptimize(size);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCompressed));
}

BENCHMARK(BM_BufferedFileStreamWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdioWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferedFileStreamRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdioRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressionStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompress2)->Unit(benchmark::kMillisecond);

} // namespace
