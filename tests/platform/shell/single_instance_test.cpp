#include "platform/shell/single_instance.h"

#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{

using ardevorz::testing::ScopedVariable;
using ardevorz::testing::TestEnvironment;
using namespace std::chrono_literals;
using platform::InstanceClaim;

constexpr auto kPatience = 10s;

// Services the server until done() holds; false when that takes longer than the test's patience.
bool serveUntil(platform::InstanceServer& server, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        pollfd ready{server.watchDescriptor(), POLLIN, 0};
        ::poll(&ready, 1, 50);
        server.serviceReady();
    }
    return true;
}

bool isClosedByPeer(int fd)
{
    char byte;
    const ssize_t length = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return length == 0 || (length < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

int connectTo(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    return fd;
}

void sendAll(int fd, const std::string& bytes)
{
    EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// Starts a program whose standard input is the given text; answers its process id.
pid_t startWithInput(const std::vector<std::string>& command, const std::string& input)
{
    const std::string inputFile = TestEnvironment::makeFolder("child-input") + "/input";
    std::ofstream(inputFile) << input;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inputFile.c_str(), O_RDONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : command)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0) << command[0];
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int exitStatusOf(pid_t pid)
{
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SingleInstance : public ::testing::Test
{
protected:
    SingleInstance() : runtime("XDG_RUNTIME_DIR", TestEnvironment::makeFolder("runtime")) {}

    // Claims the instance as the first start and collects what is handed over.
    std::unique_ptr<platform::InstanceServer> serve(const platform::InstanceOptions& options = {})
    {
        InstanceClaim claim = platform::claimInstance(kName, "", options);
        EXPECT_EQ(claim.outcome, InstanceClaim::Serving);
        if (claim.server)
            claim.server->setReceiver([this](const std::string& line) { received.push_back(line); });
        return std::move(claim.server);
    }

    static constexpr const char* kName = "Ardevo RZ";
    ScopedVariable runtime;
    std::vector<std::string> received;
};

using SingleInstanceDeathTest = SingleInstance;

TEST_F(SingleInstanceDeathTest, SecondProcessHandsItsCommandLineOverAndStops)
{
    auto server = serve();
    ASSERT_TRUE(server);
    for (const char* commandLine : {"/home/user/Songs/Take 1.kvp", ""})
        EXPECT_EXIT(
            {
                const InstanceClaim second = platform::claimInstance(kName, commandLine);
                std::_Exit(second.outcome == InstanceClaim::OtherInstance ? 3 : 4);
            },
            ::testing::ExitedWithCode(3), "");
    ASSERT_TRUE(serveUntil(*server, [&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<std::string>{"/home/user/Songs/Take 1.kvp", ""}));
}

TEST_F(SingleInstance, HandOverIsTakenWholeOrNotAtAll)
{
    auto server = serve();
    ASSERT_TRUE(server);
    const std::string longest(platform::kMaxHandOver, 'p');
    const struct
    {
        std::string sent;
        bool closeAfter;
        std::vector<std::string> expected;
    } cases[] = {
        {longest + "\n", false, {longest}},     {longest + "p\n", false, {}}, {longest + "pp", false, {}},
        {std::string("/a\0b\n", 5), false, {}}, {"/no/line/end", true, {}},   {"/first\n/second\n", false, {"/first"}},
    };
    for (const auto& c : cases)
    {
        received.clear();
        const int fd = connectTo(server->socketPath());
        sendAll(fd, c.sent);
        if (c.closeAfter)
            ::shutdown(fd, SHUT_WR);
        EXPECT_TRUE(serveUntil(*server, [&] { return isClosedByPeer(fd); })) << c.sent.size();
        EXPECT_EQ(received, c.expected) << c.sent.size();
        ::close(fd);
    }

    // A line the server would refuse is not sent by a start either, but that start still stops.
    EXPECT_EQ(platform::claimInstance(kName, longest + "p").outcome, InstanceClaim::OtherInstance);
    EXPECT_EQ(platform::claimInstance(kName, "/two\nlines").outcome, InstanceClaim::OtherInstance);
    EXPECT_EQ(platform::claimInstance(kName, "/last").outcome, InstanceClaim::OtherInstance);
    received.clear();
    ASSERT_TRUE(serveUntil(*server, [&] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector<std::string>{"/last"});
}

TEST_F(SingleInstance, SilentPeerNeitherStallsOthersNorStays)
{
    // With a deadline far beyond the test's patience, serving the second peer proves nothing waits for the first.
    platform::InstanceOptions patientServer;
    patientServer.peerDeadline = 10min;
    {
        auto server = serve(patientServer);
        ASSERT_TRUE(server);
        const int silent = connectTo(server->socketPath());
        sendAll(silent, "/half/a/pa");
        server->serviceReady();
        EXPECT_EQ(platform::claimInstance(kName, "/doc.kvp").outcome, InstanceClaim::OtherInstance);
        ASSERT_TRUE(serveUntil(*server, [&] { return !received.empty(); }));
        EXPECT_EQ(received, std::vector<std::string>{"/doc.kvp"});
        EXPECT_FALSE(isClosedByPeer(silent));
        ::close(silent);
    }

    platform::InstanceOptions hastyServer;
    hastyServer.peerDeadline = 50ms;
    auto server = serve(hastyServer);
    ASSERT_TRUE(server);
    const int silent = connectTo(server->socketPath());
    EXPECT_TRUE(serveUntil(*server, [&] { return isClosedByPeer(silent); }));
    ::close(silent);
}

TEST_F(SingleInstance, StartsAtOnceEndWithOneServer)
{
    constexpr int kStarts = 8;
    std::latch start(kStarts);
    std::vector<InstanceClaim> claims(kStarts);
    std::vector<std::thread> threads;
    for (int i = 0; i < kStarts; ++i)
        threads.emplace_back(
            [&, i]
            {
                start.arrive_and_wait();
                claims[static_cast<size_t>(i)] = platform::claimInstance(kName, "/doc/" + std::to_string(i));
            });
    for (auto& thread : threads)
        thread.join();

    platform::InstanceServer* server = nullptr;
    int handedOver = 0;
    for (auto& claim : claims)
    {
        if (claim.outcome == InstanceClaim::Serving)
        {
            EXPECT_EQ(server, nullptr) << "two servers";
            server = claim.server.get();
        }
        handedOver += claim.outcome == InstanceClaim::OtherInstance;
    }
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(handedOver, kStarts - 1);
    server->setReceiver([this](const std::string& line) { received.push_back(line); });
    EXPECT_TRUE(serveUntil(*server, [&] { return received.size() == kStarts - 1; }));
}

TEST_F(SingleInstanceDeathTest, StaleSocketOfAKilledRunIsReplaced)
{
    EXPECT_EXIT(
        {
            const InstanceClaim claim = platform::claimInstance(kName, "");
            if (claim.outcome == InstanceClaim::Serving)
                ::raise(SIGKILL);
            std::_Exit(1);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    const std::string socket = platform::runtimeFolder() + "/Ardevo_RZ.socket";
    struct stat info;
    ASSERT_EQ(::lstat(socket.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));

    auto server = serve();
    ASSERT_TRUE(server);
    EXPECT_EQ(server->socketPath(), socket);
    EXPECT_EQ(platform::claimInstance(kName, "/after/restart").outcome, InstanceClaim::OtherInstance);
    ASSERT_TRUE(serveUntil(*server, [&] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector<std::string>{"/after/restart"});
}

TEST_F(SingleInstance, SocatAsTheSameUserIsServed)
{
    auto server = serve();
    ASSERT_TRUE(server);
    const pid_t socat =
        startWithInput({"socat", "-u", "STDIN", "UNIX-CONNECT:" + server->socketPath()}, "/home/user/Mix down.kvp\n");
    ASSERT_GT(socat, 0);
    ASSERT_TRUE(serveUntil(*server, [&] { return !received.empty(); }));
    EXPECT_EQ(exitStatusOf(socat), 0);
    EXPECT_EQ(received, std::vector<std::string>{"/home/user/Mix down.kvp"});
}

TEST_F(SingleInstance, PeerOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "running a peer as another user needs root";
    // A folder the other user may pass through, and a socket it may connect to: only the peer check stands.
    std::string folder = "/tmp/ardevorz-peer-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    ASSERT_EQ(::chmod(folder.c_str(), 0711), 0);
    ScopedVariable openRuntime("XDG_RUNTIME_DIR", folder);
    {
        auto server = serve();
        ASSERT_TRUE(server);
        ASSERT_EQ(::chmod(server->socketPath().c_str(), 0666), 0);
        const std::vector<std::string> asNobody{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};

        auto command = asNobody;
        command.insert(command.end(), {"test", "-w", server->socketPath()});
        ASSERT_EQ(exitStatusOf(startWithInput(command, "")), 0) << "the other user cannot reach the socket";

        command = asNobody;
        command.insert(command.end(), {"socat", "-u", "STDIN", "UNIX-CONNECT:" + server->socketPath()});
        const pid_t socat = startWithInput(command, "/home/user/Private.kvp\n");
        ASSERT_GT(socat, 0);
        exitStatusOf(socat);
        // The connection waits in the backlog or has been dropped already; either way it is looked at now.
        server->serviceReady();
        server->serviceReady();
        EXPECT_TRUE(received.empty());
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST(SingleInstanceFolder, FallsBackToAPrivateFolderOfTheUser)
{
    const std::string base = TestEnvironment::makeFolder("runtime-fallback");
    ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedVariable tmpdir("TMPDIR", base);
    const std::string expected = base + "/ardevorz-" + std::to_string(::geteuid());

    EXPECT_EQ(platform::runtimeFolder(), expected);
    struct stat info;
    ASSERT_EQ(::stat(expected.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A folder others may write to is not trusted with the socket.
    ASSERT_EQ(::chmod(expected.c_str(), 0777), 0);
    EXPECT_EQ(platform::runtimeFolder(), "");
    EXPECT_EQ(platform::claimInstance("Ardevo RZ", "").outcome, InstanceClaim::Unavailable);
}

} // namespace
