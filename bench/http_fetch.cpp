// Fetching a 100 MB body from a loopback server: the HTTP URL handler (head read byte by byte, body in bulk) against
// curl writing to /dev/null, both from the same server in the same run (goal: within 1.2 times).

#include "frame/base/hooks.h"
#include "frame/storage/http_handler.h"
#include "frame/storage/stream.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace
{

constexpr size_t kBodySize = 100u << 20;

// Answers every request on 127.0.0.1 with the same body until it is destroyed.
class BodyServer
{
public:
    BodyServer() : body_(kBodySize, 'b')
    {
        listening_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in own = {};
        own.sin_family = AF_INET;
        own.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof own;
        ::bind(listening_, reinterpret_cast<sockaddr*>(&own), sizeof own);
        ::listen(listening_, 8);
        ::getsockname(listening_, reinterpret_cast<sockaddr*>(&own), &length);
        port_ = ntohs(own.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~BodyServer()
    {
        ::shutdown(listening_, SHUT_RDWR);
        thread_.join();
        ::close(listening_);
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/body"; }

private:
    void serve()
    {
        const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                 std::to_string(kBodySize) + "\r\n\r\n";
        for (;;)
        {
            const int connection = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                return;
            std::string request;
            char byte;
            while (request.find("\r\n\r\n") == std::string::npos && ::recv(connection, &byte, 1, 0) == 1)
                request.push_back(byte);
            sendAll(connection, head.data(), head.size());
            sendAll(connection, body_.data(), body_.size());
            ::shutdown(connection, SHUT_WR);
            ::close(connection);
        }
    }
    static void sendAll(int connection, const char* data, size_t size)
    {
        while (size > 0)
        {
            const ssize_t n = ::send(connection, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            data += n;
            size -= size_t(n);
        }
    }

    std::vector<char> body_;
    int listening_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
};

BodyServer& server()
{
    static BodyServer theServer;
    return theServer;
}

void BM_HttpHandlerFetch(benchmark::State& state)
{
    FInitializer::runAll();
    std::vector<char> buffer(1 << 16);
    int64_t total = 0;
    for (auto _ : state)
    {
        FUrl url(server().url().c_str());
        if (!url.findHandler() || !url.handler()->open())
        {
            state.SkipWithError("open failed");
            return;
        }
        FStream* stream = url.handler()->getStream();
        int32_t n;
        while ((n = stream->read(buffer.data(), int32_t(buffer.size()))) > 0)
            total += n;
        url.handler()->close();
    }
    state.SetBytesProcessed(total);
}
BENCHMARK(BM_HttpHandlerFetch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: curl fetching the same body into /dev/null.
void BM_CurlFetch(benchmark::State& state)
{
    const std::string url = server().url();
    for (auto _ : state)
    {
        const char* argv[] = {"curl", "-s", "-o", "/dev/null", url.c_str(), nullptr};
        pid_t pid;
        if (posix_spawnp(&pid, "curl", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        {
            state.SkipWithError("curl could not be started");
            return;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBodySize));
}
BENCHMARK(BM_CurlFetch)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
