#include "frame/storage/network_stream.h"

#include "frame/base/hooks.h"
#include "frame/gui/view/controller.h"
#include "platform/net/tls_session.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

FCLASS_DEFINE_NOT_FROM_DATA(NSocket, FShared, 0)
FCLASS_DEFINE_NOT_FROM_DATA(NStream, FStream, 0)
FCLASS_DEFINE_NOT_FROM_DATA(NBroadcastStream, NStream, 0)
FCLASS_DEFINE_NOT_FROM_DATA(NServer, FShared, 0)

namespace
{

// The process needs no start of a socket service; the hooks keep the order the streams expect: nothing works
// before start-up or after shut-down.
std::atomic<bool> socketsStarted{false};

bool startSockets()
{
    socketsStarted = true;
    return true;
}

bool stopSockets()
{
    socketsStarted = false;
    return true;
}

FInitializer socketsStart(startSockets, "NStream");
FTerminator socketsStop(stopSockets, "NStream");

void dottedAddress(uint32_t address, CmStringValue& text)
{
    text.format("%u.%u.%u.%u", (address >> 24) & 0xFF, (address >> 16) & 0xFF, (address >> 8) & 0xFF, address & 0xFF);
}

// The IPv4 address of a dotted text, or the first address a name resolves to.
bool resolve(const char* host, in_addr& address)
{
    if (!host || !*host)
        return false;
    if (::inet_pton(AF_INET, host, &address) == 1)
        return true;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return false;
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

// Connects a blocking socket; with a time-out the attempt gives up after it.
bool connectWithin(int handle, const sockaddr_in& target, int32_t timeout)
{
    const sockaddr* address = reinterpret_cast<const sockaddr*>(&target);
    if (timeout <= 0)
    {
        int result;
        do
            result = ::connect(handle, address, sizeof target);
        while (result != 0 && errno == EINTR);
        return result == 0;
    }
    const int flags = ::fcntl(handle, F_GETFL);
    if (flags < 0 || ::fcntl(handle, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    bool connected = ::connect(handle, address, sizeof target) == 0;
    if (!connected && errno == EINPROGRESS)
    {
        pollfd entry = {handle, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        connected = ::poll(&entry, 1, timeout) == 1 &&
                    ::getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    return ::fcntl(handle, F_SETFL, flags) == 0 && connected;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// NSocket

NSocket::NSocket(const NSocket& other) : FShared(other), nonBlocking_(other.nonBlocking_)
{
    const int handle = other.handle_.load();
    if (handle != -1)
        handle_ = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
    closed_ = other.closed_.load();
}

NSocket::~NSocket()
{
    close();
}

int32_t NSocket::create(int32_t family, int32_t type, int32_t protocol)
{
    close();
    const int handle = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (handle < 0)
        return kCreateFailed;
    handle_ = handle;
    closed_ = false;
    if (nonBlocking_)
        setNonBlocking(true);
    return 0;
}

int32_t NSocket::setNonBlocking(bool nonBlocking)
{
    const int handle = handle_.load();
    if (handle == -1)
    {
        nonBlocking_ = nonBlocking;
        return 0;
    }
    const int flags = ::fcntl(handle, F_GETFL);
    if (flags < 0 || ::fcntl(handle, F_SETFL, nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) != 0)
        return -1;
    nonBlocking_ = nonBlocking;
    return 0;
}

int32_t NSocket::read(void* buffer, int32_t size)
{
    if (size <= 0)
        return 0;
    std::memset(buffer, 0, size_t(size));
    ssize_t received;
    do
        received = ::recv(handle_.load(), buffer, size_t(size), 0);
    while (received < 0 && errno == EINTR);
    return received < 0 ? -1 : int32_t(received);
}

int32_t NSocket::write(const void* data, int32_t length)
{
    if (length <= 0)
        return 0;
    ssize_t sent;
    do
        sent = ::send(handle_.load(), data, size_t(length), MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent < 0 ? -1 : int32_t(sent);
}

bool NSocket::waitReady(int32_t kind, bool limited)
{
    pollfd entry = {handle_.load(), short(kind == 0 ? POLLIN : kind == 1 ? POLLOUT : POLLPRI), 0};
    if (entry.fd == -1)
        return false;
    int result;
    do
        result = ::poll(&entry, 1, limited ? 5000 : -1);
    while (result < 0 && errno == EINTR);
    // A socket shut down by another thread reports a hang-up: that is not readiness.
    return result == 1 && (entry.revents & entry.events) != 0 && !closed_.load();
}

NSocket* NSocket::accept(sockaddr_in* address, uint32_t* addressLength, bool retry)
{
    sockaddr_in peer = {};
    for (;;)
    {
        const int listening = handle_.load();
        if (listening == -1 || closed_.load())
            return nullptr;
        socklen_t length = sizeof peer;
        const int handle = ::accept4(listening, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
        if (handle >= 0)
        {
            if (address)
                *address = peer;
            if (addressLength)
                *addressLength = uint32_t(length);
            NSocket* accepted = new NSocket(handle);
            if (nonBlocking_)
                accepted->setNonBlocking(true);
            return accepted;
        }
        if (errno == EINTR)
            continue;
        if (nonBlocking_ && retry && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            UController::sleep(20);
            continue;
        }
        return nullptr;
    }
}

int32_t NSocket::localAddress(uint32_t& address, uint16_t& port) const
{
    sockaddr_in own = {};
    socklen_t length = sizeof own;
    if (::getsockname(handle_.load(), reinterpret_cast<sockaddr*>(&own), &length) != 0 || own.sin_family != AF_INET)
    {
        port = 0;
        return kNoAddress;
    }
    address = ntohl(own.sin_addr.s_addr);
    port = ntohs(own.sin_port);
    return 0;
}

int32_t NSocket::peerAddress(uint32_t& address, uint16_t& port) const
{
    sockaddr_in other = {};
    socklen_t length = sizeof other;
    if (::getpeername(handle_.load(), reinterpret_cast<sockaddr*>(&other), &length) != 0 || other.sin_family != AF_INET)
    {
        port = 0;
        return kNoAddress;
    }
    address = ntohl(other.sin_addr.s_addr);
    port = ntohs(other.sin_port);
    return 0;
}

void NSocket::shutdown()
{
    // The descriptor stays until the owner closes it: a thread still blocked on it must never meet a reused number.
    const int handle = handle_.load();
    if (handle != -1)
        ::shutdown(handle, SHUT_RDWR);
    closed_ = true;
}

void NSocket::close()
{
    const int handle = handle_.exchange(-1);
    if (handle != -1)
        ::close(handle);
    closed_ = true;
}

// ---------------------------------------------------------------------------------------------------------------------
// NStream

bool NStream::socketsAvailable()
{
    return socketsStarted.load();
}

NStream::NStream(bool secure) : secure_(secure)
{
    if (socketsAvailable())
        byteSwap = 1;
}

NStream::NStream(NSocket* socket, bool secure) : socket_(socket), secure_(secure)
{
    byteSwap = 1;
    readPeerAddress();
}

NStream::NStream(const NStream& other)
    : FStream(other), secure_(other.secure_), peerAddress_(other.peerAddress_), peerPort_(other.peerPort_),
      localAddress_(other.localAddress_), localPort_(other.localPort_), received_(other.received_),
      timeout_(other.timeout_)
{
    aborted_ = other.aborted_.load();
    if (other.socket_ && !other.tls_)
    {
        socket_ = other.socket_;
        socket_->retain();
    }
}

NStream::~NStream()
{
    dropConnection();
}

void NStream::dropConnection()
{
    tls_.reset();
    if (socket_)
        socket_->release();
    socket_ = nullptr;
}

int32_t NStream::read(void* buffer, int32_t count)
{
    if (!socketsAvailable() || !socket_ || count <= 0)
        return 0;
    char* bytes = static_cast<char*>(buffer);
    int32_t total = 0;
    while (total < count)
    {
        const int32_t received =
            tls_ ? tls_->read(bytes + total, count - total) : socket_->read(bytes + total, count - total);
        if (received <= 0)
            break;
        total += received;
    }
    // A short read leaves the rest of the buffer cleared, as the socket's own read does.
    if (total < count)
        std::memset(bytes + total, 0, size_t(count - total));
    received_ += uint64_t(total);
    return total;
}

int32_t NStream::write(const void* buffer, int32_t count)
{
    if (!socketsAvailable() || !socket_ || count <= 0)
        return 0;
    const char* bytes = static_cast<const char*>(buffer);
    int32_t total = 0;
    while (total < count)
    {
        const int32_t sent =
            tls_ ? tls_->write(bytes + total, count - total) : socket_->write(bytes + total, count - total);
        if (sent <= 0)
            break;
        total += sent;
    }
    return total;
}

int64_t NStream::seek(int64_t offset, int32_t mode)
{
    (void)offset;
    (void)mode;
    return 0;
}

bool NStream::connectSocket(const char* host, uint16_t port, int32_t protocol)
{
    if (!socketsAvailable())
        return false;
    dropConnection();
    socket_ = new NSocket();
    if (socket_->create(AF_INET, SOCK_STREAM, protocol) != 0)
        return false;
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    if (!resolve(host, target.sin_addr))
        return false;
    applyTimeout();
    if (!connectWithin(socket_->handle(), target, timeout_))
        return false;
    if (socket_->isClosed())
        return false;
    readLocalAddress();
    readPeerAddress();
    return true;
}

bool NStream::startTls(const char* serverName)
{
    if (!socket_ || !serverName)
        return false;
    tls_ = platform::TlsSession::connect(socket_->handle(), serverName);
    return tls_ != nullptr;
}

bool NStream::connect(const char* host, uint16_t port, int32_t protocol)
{
    return connectSocket(host, port, protocol) && (!secure_ || startTls(host));
}

void NStream::applyTimeout()
{
    if (timeout_ <= 0 || !socket_)
        return;
    timeval limit = {timeout_ / 1000, (timeout_ % 1000) * 1000};
    ::setsockopt(socket_->handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket_->handle(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

bool NStream::close()
{
    if (!socketsAvailable())
        return false;
    if (tls_ && !aborted_.load())
        tls_->close();
    tls_.reset();
    if (socket_)
        socket_->close();
    return true;
}

int32_t NStream::readTextLine(CmStringValue& text)
{
    return readTextLine(text, INT32_MAX);
}

int32_t NStream::readTextLine(CmStringValue& text, int32_t limit)
{
    if (!socketsAvailable())
        return -1;
    text = "";
    std::string line;
    bool ended = false;
    while (!aborted_.load())
    {
        char byte = 0;
        if (read(&byte, 1) != 1)
        {
            ended = true;
            break;
        }
        line.push_back(byte);
        if (byte == '\n' || byte == '\0')
            break;
        if (int32_t(line.size()) >= limit)
            return -2;
    }
    if (line.size() > 1 && line.back() == '\n')
    {
        line.pop_back();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    }
    if (aborted_.load() || (ended && line.empty()))
        return -1;
    text.assign(line.data(), int32_t(line.size()));
    return int32_t(line.size());
}

void NStream::abort()
{
    if (!socketsAvailable() || aborted_.exchange(true))
        return;
    if (socket_)
        socket_->shutdown();
}

void NStream::readLocalAddress()
{
    uint32_t address = 0;
    uint16_t port = 0;
    localAddress_ = "";
    const bool known = socket_ && socket_->localAddress(address, port) == 0;
    localPort_ = port;
    if (!known)
        return;
    // The name service's answer for the address, in dotted form.
    sockaddr_in own = {};
    own.sin_family = AF_INET;
    own.sin_addr.s_addr = htonl(address);
    char name[NI_MAXHOST];
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&own), sizeof own, name, sizeof name, nullptr, 0, 0) != 0)
        return;
    in_addr resolved;
    if (resolve(name, resolved))
        dottedAddress(ntohl(resolved.s_addr), localAddress_);
}

void NStream::readPeerAddress()
{
    peerAddress_ = " ";
    uint32_t address = 0;
    uint16_t port = 0;
    if (!socket_ || socket_->peerAddress(address, port) != 0)
        return;
    peerPort_ = port;
    dottedAddress(address, peerAddress_);
}

// ---------------------------------------------------------------------------------------------------------------------
// NBroadcastStream

NBroadcastStream::NBroadcastStream(uint16_t port, int16_t mode, const char* address)
    : port_(port), mode_(mode), address_(address)
{
}

NBroadcastStream::NBroadcastStream(const NBroadcastStream& other)
    : NStream(other), port_(other.port_), mode_(other.mode_), address_(other.address_)
{
}

bool NBroadcastStream::open()
{
    if (!socketsAvailable())
        return false;
    if (socket_)
        socket_->release();
    socket_ = new NSocket();
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    if (socket_->create(AF_INET, SOCK_DGRAM, IPPROTO_UDP) != 0 ||
        ::inet_pton(AF_INET, address_.text(), &target.sin_addr) != 1)
        return false;
    if (mode_ == kSender)
    {
        const int allowed = 1;
        return ::setsockopt(socket_->handle(), SOL_SOCKET, SO_BROADCAST, &allowed, sizeof allowed) == 0;
    }
    // Bound to the broadcast address itself, the receiver hears broadcasts and nothing sent to this host directly.
    target.sin_port = htons(port_);
    if (::bind(socket_->handle(), reinterpret_cast<sockaddr*>(&target), sizeof target) != 0)
        return false;
    uint32_t address = 0;
    return socket_->localAddress(address, port_) == 0;
}

int32_t NBroadcastStream::read(void* buffer, int32_t count)
{
    if (!socketsAvailable() || mode_ != kReceiver || !socket_ || count <= 0 || !socket_->waitReady(0, false))
        return 0;
    sockaddr_in sender = {};
    socklen_t length = sizeof sender;
    const ssize_t received =
        ::recvfrom(socket_->handle(), buffer, size_t(count), 0, reinterpret_cast<sockaddr*>(&sender), &length);
    if (received < 0)
        return 0;
    dottedAddress(ntohl(sender.sin_addr.s_addr), peerAddress_);
    peerPort_ = ntohs(sender.sin_port);
    return int32_t(received);
}

int32_t NBroadcastStream::write(const void* buffer, int32_t count)
{
    if (!socketsAvailable() || mode_ != kSender || !socket_ || count < 0)
        return 0;
    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_port = htons(port_);
    if (::inet_pton(AF_INET, address_.text(), &target.sin_addr) != 1)
        return -1;
    return int32_t(::sendto(socket_->handle(), buffer, size_t(count), MSG_NOSIGNAL,
                            reinterpret_cast<const sockaddr*>(&target), sizeof target));
}

bool NBroadcastStream::connect(const char*, uint16_t, int32_t)
{
    return false;
}

bool NBroadcastStream::close()
{
    if (socket_)
        socket_->close();
    return true;
}

int32_t NBroadcastStream::readTextLine(CmStringValue&)
{
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------------
// NServer

NServer::NServer(uint16_t port, int32_t protocol, bool secure, bool allAddresses)
    : port_(port), protocol_(protocol), secure_(secure), allAddresses_(allAddresses)
{
    socket_.create(AF_INET, SOCK_STREAM, protocol);
}

NServer::NServer(const NServer& other)
    : FShared(other), firstText_(other.firstText_), secondText_(other.secondText_), port_(other.port_),
      protocol_(other.protocol_), secure_(other.secure_), allAddresses_(other.allAddresses_)
{
    state_ = other.state_.load();
}

NServer::~NServer()
{
    if (socket_.isValid())
        socket_.close();
    state_ = kClosed;
}

bool NServer::listen(int32_t backlog)
{
    if (!socket_.isValid() || socket_.isClosed())
        return false;
    state_ = kBinding;
    sockaddr_in own = {};
    own.sin_family = AF_INET;
    own.sin_port = htons(uint16_t(port_));
    own.sin_addr.s_addr = htonl(allAddresses_ ? INADDR_ANY : INADDR_LOOPBACK);
    if (::bind(socket_.handle(), reinterpret_cast<sockaddr*>(&own), sizeof own) != 0)
    {
        socket_.close();
        return false;
    }
    if (::listen(socket_.handle(), backlog) != 0)
    {
        socket_.close();
        state_ = kClosed;
        return false;
    }
    uint32_t address = 0;
    uint16_t port = 0;
    if (socket_.localAddress(address, port) == 0)
        port_ = port;
    state_ = kListening;
    return true;
}

NStream* NServer::accept()
{
    NSocket* accepted = socket_.accept(nullptr, nullptr, false);
    return accepted ? new NStream(accepted, secure_) : nullptr;
}

void NServer::close()
{
    socket_.shutdown();
    state_ = kClosed;
}
