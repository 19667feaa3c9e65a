#pragma once
// A scripted TCP peer on 127.0.0.1 and a free port, on plain POSIX sockets (independent of the classes under test):
// each accepted connection runs the next session of the script on its own descriptor; the server stops when the
// script is done or when the object is destroyed (which also wakes a waiting accept).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ardevorz::testing
{

class ScriptedServer
{
public:
    using Session = std::function<void(int connection, ScriptedServer& server)>;

    explicit ScriptedServer(std::vector<Session> sessions) : sessions_(std::move(sessions))
    {
        listening_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in own = {};
        own.sin_family = AF_INET;
        own.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof own;
        if (::bind(listening_, reinterpret_cast<sockaddr*>(&own), sizeof own) == 0 && ::listen(listening_, 16) == 0 &&
            ::getsockname(listening_, reinterpret_cast<sockaddr*>(&own), &length) == 0)
            port_ = ntohs(own.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~ScriptedServer()
    {
        ::shutdown(listening_, SHUT_RDWR);
        thread_.join();
        ::close(listening_);
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    uint16_t port() const { return port_; }

    // The request heads recorded by respond sessions, in order.
    std::vector<std::string> requests()
    {
        std::lock_guard guard(lock_);
        return requests_;
    }
    void record(const std::string& request)
    {
        std::lock_guard guard(lock_);
        requests_.push_back(request);
    }

    // Reads up to the end of a request head (an empty line) or the end of the connection.
    static std::string readHead(int connection)
    {
        std::string head;
        char byte;
        while (head.find("\r\n\r\n") == std::string::npos && ::recv(connection, &byte, 1, 0) == 1)
            head.push_back(byte);
        return head;
    }
    static void sendAll(int connection, const std::string& data)
    {
        size_t sent = 0;
        while (sent < data.size())
        {
            const ssize_t n = ::send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += size_t(n);
        }
    }
    // A session that records the request head and answers with the response, then closes.
    static Session respond(std::string response)
    {
        return [response](int connection, ScriptedServer& server)
        {
            server.record(readHead(connection));
            sendAll(connection, response);
        };
    }

private:
    void serve()
    {
        for (Session& session : sessions_)
        {
            const int connection = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                return;
            session(connection, *this);
            ::shutdown(connection, SHUT_WR);
            ::close(connection);
        }
    }

    std::vector<Session> sessions_;
    int listening_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex lock_;
    std::vector<std::string> requests_;
};

} // namespace ardevorz::testing
