#pragma once
// FUrlStream: the network stream the HTTP handlers make for each request, a class of its own so that the native file
// system recognises a stream that came from a URL when it closes one. FUrlFileHandler serves "file" URLs: the
// unescaped file part, after "/", is the native path of a file opened for reading through the native file system.

#include "frame/storage/network_stream.h"
#include "frame/storage/url.h"

class FUrlStream : public NStream
{
    FCLASS_DECLARE(FUrlStream)
public:
    explicit FUrlStream(bool secure = false) : NStream(secure) {}
    FUrlStream(const FUrlStream& other) = default;
};

class FUrlFileHandler : public FUrlHandler
{
    FCLASS_DECLARE(FUrlFileHandler)
public:
    explicit FUrlFileHandler(FUrl* url = nullptr) : FUrlHandler(url) {}
    // Shares the stream, with a reference of its own.
    FUrlFileHandler(const FUrlFileHandler& other);
    // Closes a file still open.
    ~FUrlFileHandler() override { close(); }

    // Opens the file; false for a missing file, a folder or a file that cannot be read.
    bool open() override;
    // Closes the file through the native file system and gives back the handler's reference; false without a
    // stream.
    bool close() override;
    // The file's size when it fits in 31 bits, else 0.
    int32_t getContentLength() const override { return contentLength_; }

private:
    int32_t contentLength_ = 0;
};
