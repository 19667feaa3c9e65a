#include "platform/shell/single_instance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace platform
{

namespace
{

using Clock = std::chrono::steady_clock;

// Peers served at once; more are dropped on arrival.
constexpr size_t kMaxPeers = 16;
constexpr size_t kMaxName = 64;

void closeDescriptor(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool peerIsSameUser(int fd)
{
    struct ucred credentials;
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && length == sizeof credentials &&
           credentials.uid == ::geteuid();
}

bool fillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string socketBaseName(std::string_view name)
{
    std::string base;
    for (const char c : name.substr(0, kMaxName))
    {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || (c == '.' && !base.empty());
        base += plain ? c : '_';
    }
    return base.empty() ? std::string("instance") : base;
}

bool isPrivateFolderOfUser(const std::string& path, bool requirePrivate)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (!requirePrivate || (info.st_mode & 077) == 0);
}

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

enum class HandOver
{
    Sent,     // an instance of this user took the connection
    NoServer, // nothing listens (yet)
    Foreign,  // the socket belongs to another user
};

HandOver handOver(const std::string& socketPath, std::string_view commandLine, Clock::time_point deadline)
{
    sockaddr_un address;
    if (!fillAddress(socketPath, address))
        return HandOver::NoServer;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return HandOver::NoServer;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        pollfd ready{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        if (errno != EINPROGRESS || ::poll(&ready, 1, millisecondsUntil(deadline)) != 1 ||
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        {
            closeDescriptor(fd);
            return HandOver::NoServer;
        }
    }
    if (!peerIsSameUser(fd))
    {
        closeDescriptor(fd);
        return HandOver::Foreign;
    }
    // A line the server would have to refuse is not sent at all: the instance runs, it just gets nothing to open.
    if (commandLine.size() <= kMaxHandOver &&
        commandLine.find_first_of(std::string_view("\n\0", 2)) == std::string_view::npos)
    {
        std::string line(commandLine);
        line += '\n';
        size_t sent = 0;
        while (sent < line.size())
        {
            const ssize_t written = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
            if (written > 0)
            {
                sent += static_cast<size_t>(written);
                continue;
            }
            if (written < 0 && errno == EINTR)
                continue;
            pollfd ready{fd, POLLOUT, 0};
            if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) ||
                ::poll(&ready, 1, millisecondsUntil(deadline)) != 1)
                break; // the server drops a line without its end
        }
    }
    closeDescriptor(fd);
    return HandOver::Sent;
}

} // namespace

struct InstanceServer::State
{
    struct Peer
    {
        std::string received;
        Clock::time_point deadline;
    };

    std::string socketPath;
    dev_t socketDevice = 0;
    ino_t socketInode = 0;
    int lockFd = -1;
    int listenFd = -1;
    int epollFd = -1;
    int timerFd = -1;
    std::chrono::milliseconds peerDeadline{};
    Receiver receiver;
    std::map<int, Peer> peers;

    ~State()
    {
        for (auto& peer : peers)
            ::close(peer.first);
        closeDescriptor(timerFd);
        closeDescriptor(epollFd);
        closeDescriptor(listenFd);
        // The path may name a newer instance's socket by now; only our own is removed.
        struct stat info;
        if (!socketPath.empty() && ::lstat(socketPath.c_str(), &info) == 0 && info.st_dev == socketDevice &&
            info.st_ino == socketInode)
            ::unlink(socketPath.c_str());
        closeDescriptor(lockFd);
    }

    bool watch(int fd)
    {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        return ::epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) == 0;
    }

    void drop(int fd)
    {
        ::epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr);
        ::close(fd);
        peers.erase(fd);
    }

    void acceptPeers()
    {
        for (;;)
        {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
            {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                return;
            }
            if (!peerIsSameUser(fd) || peers.size() >= kMaxPeers || !watch(fd))
            {
                ::close(fd);
                continue;
            }
            peers[fd].deadline = Clock::now() + peerDeadline;
        }
    }

    void readPeer(int fd)
    {
        const auto found = peers.find(fd);
        if (found == peers.end())
            return;
        std::string& received = found->second.received;
        char chunk[1024];
        for (;;)
        {
            const ssize_t length = ::recv(fd, chunk, sizeof chunk, 0);
            if (length < 0 && errno == EINTR)
                continue;
            if (length < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (length <= 0)
                break; // the peer ended before its line did
            received.append(chunk, static_cast<size_t>(length));
            const size_t end = received.find('\n');
            if (end == std::string::npos)
            {
                if (received.size() > kMaxHandOver)
                    break;
                continue;
            }
            std::string line = received.substr(0, end);
            drop(fd);
            if (line.size() <= kMaxHandOver && line.find('\0') == std::string::npos && receiver)
                receiver(line);
            return;
        }
        drop(fd);
    }

    void dropOverduePeers()
    {
        const auto now = Clock::now();
        for (auto peer = peers.begin(); peer != peers.end();)
        {
            const int fd = peer->first;
            const bool overdue = peer->second.deadline <= now;
            ++peer;
            if (overdue)
                drop(fd);
        }
    }

    void armTimer()
    {
        itimerspec timer{};
        if (!peers.empty())
        {
            auto earliest = Clock::time_point::max();
            for (const auto& peer : peers)
                earliest = std::min(earliest, peer.second.deadline);
            const auto nanoseconds =
                std::chrono::duration_cast<std::chrono::nanoseconds>(earliest.time_since_epoch()).count();
            timer.it_value.tv_sec = nanoseconds / 1000000000;
            timer.it_value.tv_nsec = nanoseconds % 1000000000;
            if (timer.it_value.tv_sec == 0 && timer.it_value.tv_nsec == 0)
                timer.it_value.tv_nsec = 1; // zero would disarm
        }
        ::timerfd_settime(timerFd, TFD_TIMER_ABSTIME, &timer, nullptr);
    }

    bool listen(const std::string& path)
    {
        // Bound under a private name and renamed into place, so a client never meets a half-made socket and a stale
        // one from a killed run is replaced in one step.
        const std::string building = path + "." + std::to_string(::getpid());
        sockaddr_un address;
        if (!fillAddress(building, address))
            return false;
        ::unlink(building.c_str());
        listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        struct stat info;
        if (listenFd < 0 || ::bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return false;
        if (::chmod(building.c_str(), 0600) != 0 || ::listen(listenFd, static_cast<int>(kMaxPeers)) != 0 ||
            ::lstat(building.c_str(), &info) != 0 || ::rename(building.c_str(), path.c_str()) != 0)
        {
            ::unlink(building.c_str());
            return false;
        }
        socketPath = path;
        socketDevice = info.st_dev;
        socketInode = info.st_ino;
        epollFd = ::epoll_create1(EPOLL_CLOEXEC);
        timerFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        return epollFd >= 0 && timerFd >= 0 && watch(listenFd) && watch(timerFd);
    }
};

InstanceServer::InstanceServer(std::unique_ptr<State> state) : state(std::move(state))
{
}

InstanceServer::~InstanceServer() = default;

int InstanceServer::watchDescriptor() const
{
    return state->epollFd;
}

void InstanceServer::setReceiver(Receiver receiver)
{
    state->receiver = std::move(receiver);
}

const std::string& InstanceServer::socketPath() const
{
    return state->socketPath;
}

void InstanceServer::serviceReady()
{
    epoll_event events[kMaxPeers + 2];
    const int count = ::epoll_wait(state->epollFd, events, static_cast<int>(std::size(events)), 0);
    for (int i = 0; i < count; ++i)
    {
        const int fd = events[i].data.fd;
        if (fd == state->listenFd)
            state->acceptPeers();
        else if (fd == state->timerFd)
        {
            uint64_t expirations;
            [[maybe_unused]] const ssize_t ignored = ::read(state->timerFd, &expirations, sizeof expirations);
        }
        else
            state->readPeer(fd);
    }
    state->dropOverduePeers();
    state->armTimer();
}

std::string runtimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
    {
        std::string folder(runtime);
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (isPrivateFolderOfUser(folder, false))
            return folder;
    }
    const char* base = std::getenv("TMPDIR");
    const std::string folder =
        std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/ardevorz-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // Someone else's folder, or one others may write to, could hold a socket that is not ours.
    return isPrivateFolderOfUser(folder, true) ? folder : std::string();
}

InstanceClaim claimInstance(std::string_view name, std::string_view commandLine, const InstanceOptions& options)
{
    InstanceClaim claim;
    const std::string folder = runtimeFolder();
    if (folder.empty())
        return claim;
    const std::string base = folder + "/" + socketBaseName(name);
    const std::string socketPath = base + ".socket";
    int lockFd = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd < 0)
        return claim;

    // The lock marks the running instance; it goes with the process, so a killed run leaves nothing that counts.
    const auto deadline = Clock::now() + options.startDeadline;
    for (;;)
    {
        if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0)
        {
            auto state = std::make_unique<InstanceServer::State>();
            state->lockFd = lockFd;
            state->peerDeadline = options.peerDeadline;
            if (state->listen(socketPath))
            {
                claim.outcome = InstanceClaim::Serving;
                claim.server.reset(new InstanceServer(std::move(state)));
            }
            return claim;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        const HandOver result = handOver(socketPath, commandLine, deadline);
        if (result == HandOver::Foreign)
            break;
        // The instance that holds the lock may still be making its socket.
        if (result == HandOver::Sent || Clock::now() >= deadline)
        {
            claim.outcome = InstanceClaim::OtherInstance;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(lockFd);
    return claim;
}

} // namespace platform
