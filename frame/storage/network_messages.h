#pragma once
// The network message layer: a message that carries one object (NMessage), the messenger that joins the
// application's messenger under the receiver name "kNetMessengerName" with a broadcast channel of its own
// (NMessenger), the media end points (NMediaOutput, NMediaInput) and the handler of "stmp" URLs (NUrlMsgHandler),
// which opens a TCP connection to the URL's host and port.

#include "frame/collect/message.h"
#include "frame/storage/url.h"

#include <cstdint>

class FThread;
class FWorkerThread;
class NStream;

class NMessage : public FMessage
{
    FCLASS_DECLARE(NMessage)
public:
    NMessage() = default;
    // Takes over the caller's reference to the object (null for none).
    explicit NMessage(CmObject* object) : object_(object) {}
    // Shares the object, with a reference of its own.
    NMessage(const NMessage& other);
    NMessage& operator=(const NMessage&) = delete;
    ~NMessage() override;

    CmObject* object() const { return object_; }

private:
    CmObject* object_ = nullptr;
};

class NMessenger : public FShared
{
    FCLASS_DECLARE(NMessenger)
public:
    static constexpr const char* kReceiverName = "kNetMessengerName";

    // Becomes the process-wide messenger when there is none, registers its receiver name and makes and joins a
    // broadcast channel of its own.
    NMessenger();
    NMessenger(const NMessenger&) = delete;
    NMessenger& operator=(const NMessenger&) = delete;
    ~NMessenger() override;

    // Handles none of the messages that reach it: 0.
    int32_t handleMessage(FMessage& message) override;

    // Null when there is none.
    static NMessenger* processWide();
    int32_t channel() const { return channel_; }
    FWorkerThread* worker() const { return worker_; }

private:
    FWorkerThread* worker_;
    int32_t channel_ = 0;
    bool registered_ = false;
};

class NMediaOutput : public CmObject
{
    FCLASS_DECLARE(NMediaOutput)
public:
    NMediaOutput() = default;
    NMediaOutput(const NMediaOutput& other) : CmObject(other), url_(other.url_), value_(other.value_) {}

    FUrl& url() { return url_; }

private:
    FUrl url_;
    int32_t value_ = 0;
};

class NMediaInput : public CmObject
{
    FCLASS_DECLARE(NMediaInput)
public:
    NMediaInput() = default;
    // A clone has no thread: only one object may ever stop and delete it.
    NMediaInput(const NMediaInput& other) : CmObject(other), first_(other.first_), second_(other.second_) {}
    NMediaInput& operator=(const NMediaInput&) = delete;
    // Asks the thread to stop and lets it go (no thread is ever killed).
    ~NMediaInput() override;

    FThread* thread() const { return thread_; }

private:
    FThread* thread_ = nullptr;
    int32_t first_ = 0;
    int32_t second_ = 0;
};

class NUrlMsgHandler : public FUrlHandler
{
    FCLASS_DECLARE(NUrlMsgHandler)
public:
    static constexpr uint16_t kDefaultPort = 6991;

    // Without a URL there is no stream.
    explicit NUrlMsgHandler(FUrl* url = nullptr);
    // Shares the URL and the stream, with a reference of its own.
    NUrlMsgHandler(const NUrlMsgHandler& other);
    NUrlMsgHandler& operator=(const NUrlMsgHandler&) = delete;
    ~NUrlMsgHandler() override;

    // Connects to the URL's host and port (6991, also into the URL, when the port is 0).
    bool open() override;
    // Closes the connection; the stream stays with the handler.
    bool close() override;
};
