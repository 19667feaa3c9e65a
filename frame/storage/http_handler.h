#pragma once
// FUrlHttpHandler fetches an "http" resource with one HTTP/1.0 GET, directly or through the configured proxy; it
// follows redirections, answers requests for Basic authentication (asking the user on the main thread for a
// server's login) and leaves its stream at the first byte of the body. FUrlHttpsHandler does the same over TLS,
// through a CONNECT tunnel when a proxy is configured, and follows https redirections only.

#include "frame/base/condition.h"
#include "frame/storage/url.h"

#include <atomic>
#include <mutex>

class FUrlStream;

class FUrlHttpHandler : public FUrlHandler
{
    FCLASS_DECLARE(FUrlHttpHandler)
public:
    // Limits: redirections and authentication retries per open, and the size of a response head.
    static constexpr int32_t kMaxRetries = 10;
    static constexpr int32_t kMaxHeadLine = 8192;
    static constexpr int32_t kMaxHeadLines = 100;
    static constexpr int32_t kMaxHeadBytes = 65536;
    // Milliseconds without progress after which connecting, sending or receiving gives up.
    static constexpr int32_t kTimeout = 60000;

    explicit FUrlHttpHandler(FUrl* url = nullptr, bool secure = false);
    // Shares the URL and the stream (with a reference of its own); a condition of its own.
    FUrlHttpHandler(const FUrlHttpHandler& other);
    FUrlHttpHandler& operator=(const FUrlHttpHandler&) = delete;
    // Cancels a login question still queued for this handler and closes a stream still held.
    ~FUrlHttpHandler() override;

    // "authenticate WWW", on the main thread: asks for the login and wakes the fetching thread. 1 for it, else 0.
    int32_t handleMessage(FMessage& message) override;
    // True when a response head was read completely (whatever its status); the stream then stands at the body.
    // Never on the main thread: a server's request for a login waits for the main thread's answer.
    bool open() override;
    // Closes and releases the stream; false without one.
    bool close() override;
    // From another thread: a blocked read returns, and so does a wait for the login answer.
    void abort() override;
    int32_t getContentLength() const override { return contentLength_; }

    // Every response line read so far, each followed by a line feed.
    const CmStringValue& headerText() const { return headerText_; }
    bool isSecure() const { return secure_; }

protected:
    enum class Step
    {
        done,
        failed,
        retry,
    };
    struct Settings;

    Step request();
    // The CONNECT exchange of a tunnel through the proxy.
    Step openTunnel(FUrlStream& stream, const Settings& settings);
    Step askForLogin();
    // The stream becomes stream (or none); the old one is closed and released.
    void replaceStream(FUrlStream* stream);
    void dropCredentials();
    bool followsProtocol(const CmStringValue& protocol) const;

    int32_t contentLength_ = 0;
    CmStringValue headerText_;
    int32_t proxyCredentialsRequested_ = 0;
    int32_t serverCredentialsRequested_ = 0;
    CmStringValue user_;
    CmStringValue password_;
    bool loginAnswer_ = false;
    FCondition condition_{"FCondition"};
    bool secure_ = false;

private:
    // Guards the stream field against abort from another thread.
    std::mutex streamLock_;
    std::atomic<bool> aborted_{false};
};

class FUrlHttpsHandler : public FUrlHttpHandler
{
    FCLASS_DECLARE(FUrlHttpsHandler)
public:
    explicit FUrlHttpsHandler(FUrl* url = nullptr) : FUrlHttpHandler(url, true) {}
    FUrlHttpsHandler(const FUrlHttpsHandler& other) = default;
};
