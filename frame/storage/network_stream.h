#pragma once
// Network I/O over IPv4: NSocket wraps one platform socket; NStream is a byte stream over a TCP connection (typed
// integers in network byte order, text lines, both ends' addresses, TLS when the stream is secure); NBroadcastStream
// sends and receives UDP datagrams to and from a broadcast address; NServer listens on a port and hands out a
// stream for each connection it accepts.

#include "frame/base/shared.h"
#include "frame/base/string.h"
#include "frame/storage/stream.h"

#include <atomic>
#include <cstdint>
#include <memory>

struct sockaddr_in;

namespace platform
{
class TlsSession;
}

class NSocket : public FShared
{
    FCLASS_DECLARE(NSocket)
public:
    enum Error : int32_t
    {
        kCreateFailed = -3001,
        kNoAddress = -3004,
    };

    NSocket() = default;
    // Adopts a handle (from accept).
    explicit NSocket(int handle) : handle_(handle) {}
    // A clone gets a duplicate of the handle, so each object closes its own.
    NSocket(const NSocket& other);
    NSocket& operator=(const NSocket&) = delete;
    ~NSocket() override;

    // 0, or kCreateFailed when the platform refuses the socket; non-blocking mode asked for earlier is applied.
    int32_t create(int32_t family, int32_t type, int32_t protocol);
    // With a handle the mode switches at once (-1 when refused); without one the wish is remembered. 0 otherwise.
    int32_t setNonBlocking(bool nonBlocking);
    bool isValid() const { return handle_.load() != -1; }
    int handle() const { return handle_.load(); }
    bool isClosed() const { return closed_.load(); }

    // The platform's results: bytes moved, 0 when the other end closed, -1 on an error. read clears the buffer
    // first; write never raises SIGPIPE.
    int32_t read(void* buffer, int32_t size);
    int32_t write(const void* data, int32_t length);
    // kind 0 readable, 1 writable, 2 exceptional condition; limited waits at most 5 seconds. False when the wait
    // failed or timed out.
    bool waitReady(int32_t kind, bool limited);
    // The next connection, or null. A non-blocking socket polls every 20 ms while retry is set and the socket is
    // open; the new socket is then non-blocking too.
    NSocket* accept(sockaddr_in* address, uint32_t* addressLength, bool retry);
    // Address (host byte order) and port of this end and of the other end; kNoAddress when unknown (port 0).
    int32_t localAddress(uint32_t& address, uint16_t& port) const;
    int32_t peerAddress(uint32_t& address, uint16_t& port) const;
    // Stops both directions (waking a thread blocked on the socket), then closes.
    void shutdown();
    // Closes the handle once.
    void close();

private:
    std::atomic<int> handle_{-1};
    bool nonBlocking_ = false;
    std::atomic<bool> closed_{false};
};

class NStream : public FStream
{
    FCLASS_DECLARE(NStream)
public:
    explicit NStream(bool secure = false);
    // Takes over an accepted socket and its reference, and reads the peer's address.
    NStream(NSocket* socket, bool secure);
    // Shares the socket of a plain connection (a TLS session cannot be shared: the clone of a secure connected
    // stream has no socket).
    NStream(const NStream& other);
    NStream& operator=(const NStream&) = delete;
    ~NStream() override;

    // Receives until count bytes arrived or the connection ended; answers the bytes received.
    int32_t read(void* buffer, int32_t count) override;
    // Sends until everything is sent or a send fails; answers the bytes sent.
    int32_t write(const void* buffer, int32_t count) override;
    int64_t seek(int64_t offset, int32_t mode) override;
    // The bytes received so far.
    int64_t tell() override { return int64_t(received_); }
    int64_t rewind() override { return int64_t(received_); }
    void flush() override {}

    // TCP (protocol 6) to host (dotted or resolved by name) and port; a secure stream then shakes hands for TLS
    // with host. Replaces an earlier connection.
    virtual bool connect(const char* host, uint16_t port, int32_t protocol);
    // True after closing the socket, if any; false when sockets are not available.
    virtual bool close();
    // One line without its line feed (and a carriage return before it); a line of a single line feed keeps it.
    // -1 when aborted or when the connection ended before any byte. Lines stop after limit bytes: -2.
    virtual int32_t readTextLine(CmStringValue& text);
    int32_t readTextLine(CmStringValue& text, int32_t limit);
    // From another thread: makes a blocked read return; once only.
    virtual void abort();

    // TCP only (no TLS), for a tunnel through a proxy; startTls then secures the connection for serverName.
    bool connectSocket(const char* host, uint16_t port, int32_t protocol);
    bool startTls(const char* serverName);
    // Sends and receives give up after this many milliseconds without progress, and so does connecting (0: never,
    // the initial value).
    void setTimeout(int32_t milliseconds) { timeout_ = milliseconds; }

    void readLocalAddress();
    void readPeerAddress();
    const CmStringValue& peerAddress() const { return peerAddress_; }
    uint16_t peerPort() const { return peerPort_; }
    const CmStringValue& localAddress() const { return localAddress_; }
    uint16_t localPort() const { return localPort_; }
    bool isSecure() const { return secure_; }
    bool isAborted() const { return aborted_.load(); }
    NSocket* socket() const { return socket_; }

    // Set by the start-up hook "NStream": while clear every operation answers at once.
    static bool socketsAvailable();

protected:
    NSocket* socket_ = nullptr;
    bool secure_ = false;
    std::atomic<bool> aborted_{false};
    CmStringValue peerAddress_{" "};
    uint16_t peerPort_ = 0;
    CmStringValue localAddress_;
    uint16_t localPort_ = 0;
    uint64_t received_ = 0;

private:
    void dropConnection();
    void applyTimeout();

    std::unique_ptr<platform::TlsSession> tls_;
    int32_t timeout_ = 0;
};

class NBroadcastStream : public NStream
{
    FCLASS_DECLARE(NBroadcastStream)
public:
    enum Mode : int16_t
    {
        kSender = 0,
        kReceiver = 1,
    };

    explicit NBroadcastStream(uint16_t port = 0, int16_t mode = kSender, const char* address = "255.255.255.255");
    NBroadcastStream(const NBroadcastStream& other);

    // Makes the datagram socket: a sender may broadcast, a receiver is bound to the broadcast address and the port
    // (port 0 takes a free one, which then becomes the port).
    bool open();
    // Receiver: one datagram (waiting for it), the sender's address becomes the peer address. 0 otherwise.
    int32_t read(void* buffer, int32_t count) override;
    // Sender: one datagram to the broadcast address and the port; the platform's result. 0 otherwise.
    int32_t write(const void* buffer, int32_t count) override;
    bool connect(const char* host, uint16_t port, int32_t protocol) override;
    bool close() override;
    int32_t readTextLine(CmStringValue& text) override;

    uint16_t port() const { return port_; }
    int16_t mode() const { return mode_; }
    const CmStringValue& address() const { return address_; }

private:
    uint16_t port_;
    int16_t mode_;
    CmStringValue address_;
};

class NServer : public FShared
{
    FCLASS_DECLARE(NServer)
public:
    enum State : int32_t
    {
        kCreated = 0,
        kBinding = 1,
        kListening = 2,
        kClosed = 3,
    };

    // Creates the listening socket at once. The server binds to 127.0.0.1 unless allAddresses is set.
    explicit NServer(uint16_t port = 0, int32_t protocol = 6, bool secure = false, bool allAddresses = false);
    // A clone has no socket of its own: only the original listens.
    NServer(const NServer& other);
    NServer& operator=(const NServer&) = delete;
    ~NServer() override;

    // Binds and listens; false (the socket closed) when either fails. Port 0 takes a free port, which then becomes
    // the port.
    bool listen(int32_t backlog);
    // Waits for the next connection; null when that fails, for example because the server was closed meanwhile.
    NStream* accept();
    // From any thread: a thread waiting in accept returns null.
    void close();

    uint16_t port() const { return uint16_t(port_); }
    int32_t state() const { return state_.load(); }

private:
    CmStringValue firstText_;
    CmStringValue secondText_;
    int32_t port_;
    int32_t protocol_;
    NSocket socket_;
    bool secure_;
    std::atomic<int32_t> state_{kCreated};
    bool allAddresses_;
};
