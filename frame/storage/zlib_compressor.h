#pragma once
// PZlibCompressor: the compression engine the program registers at start-up: zlib-format data (header, deflate,
// checksum) written in 64 KB blocks. Its class identifier names it in compressed archives.

#include "frame/storage/compression_stream.h"
#include "frame/storage/guid.h"

class PZlibCompressor : public FCompressionEngine
{
public:
    FCompressor* newCompressor() override;
    FExpander* newExpander() override;
    void getClassId(CmGuid& classId) const override { classId = classIdentifier(); }

    // 443752F15680439CAC5CB48A13A8D6DE.
    static CmGuid classIdentifier();
    // Registers the engine as "Zlib Compressor" in "Compression Engine" once; later calls do nothing.
    static void registerEngine();
};
