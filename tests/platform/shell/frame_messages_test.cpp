#include "platform/shell/frame_messages.h"

#include "platform/shell/atoms.h"
#include "platform/window/api.h"
#include "platform/window/memory_host.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

using ardevorz::testing::ScopedVariable;
using ardevorz::testing::TestEnvironment;
using platform::InstanceClaim;

constexpr const char* kApplication = "Ardevo RZ";
constexpr const char* kFrameClass = "Ardevo RZFrameWindowClass";

// What the frame window procedure saw: the command lines of hand-overs, read and deleted as the frame does, and the
// session-end queries.
std::vector<std::string> handedOver;
int queries = 0;
int raiseDuringQuery = 0;

LRESULT frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == platform::kInstanceMessage)
    {
        char name[platform::kMaxAtomName + 1] = "";
        const ATOM atom = static_cast<ATOM>(wParam);
        if (atom != 0)
        {
            GlobalGetAtomNameA(atom, name, sizeof name);
            GlobalDeleteAtom(atom);
        }
        handedOver.push_back(name);
        return 0;
    }
    if (message == WM_QUERYENDSESSION)
    {
        ++queries;
        if (raiseDuringQuery != 0)
            ::raise(raiseDuringQuery);
        return 0; // the user kept the program open
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class FrameMessages : public ::testing::Test
{
protected:
    FrameMessages() : runtime("XDG_RUNTIME_DIR", TestEnvironment::makeFolder("frame-runtime"))
    {
        handedOver.clear();
        queries = 0;
        raiseDuringQuery = 0;
        host.setStallHandler([](const char* reason) { ADD_FAILURE() << "the queue stalled: " << reason; });
        WNDCLASS frameClass;
        frameClass.lpfnWndProc = frameProcedure;
        frameClass.lpszClassName = kFrameClass;
        RegisterClass(&frameClass);
        frame = CreateWindowEx(0, kFrameClass, kApplication, WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                               nullptr, nullptr);
    }

    // Dispatches messages until the condition holds or the queue stalls.
    void pumpUntil(const std::function<bool()>& done)
    {
        MSG message;
        while (!done() && host.stallCount() == 0 && GetMessage(&message, nullptr, 0, 0))
            DispatchMessage(&message);
    }

    ScopedVariable runtime;
    platform::MemoryHost host;
    HWND frame = nullptr;
};

using FrameMessagesDeathTest = FrameMessages;

TEST_F(FrameMessagesDeathTest, HandOverOfALaterStartArrivesAs1066WithAnAtom)
{
    InstanceClaim claim = platform::claimInstance(kApplication, "");
    ASSERT_EQ(claim.outcome, InstanceClaim::Serving);
    platform::InstanceHandOvers handOvers(std::move(claim.server), kFrameClass);
    for (const char* commandLine : {"/home/user/Songs/Take 2.kvp", ""})
        EXPECT_EXIT(
            {
                const InstanceClaim second = platform::claimInstance(kApplication, commandLine);
                std::_Exit(second.outcome == InstanceClaim::OtherInstance ? 3 : 4);
            },
            ::testing::ExitedWithCode(3), "");
    pumpUntil([] { return handedOver.size() == 2; });
    EXPECT_EQ(handedOver, (std::vector<std::string>{"/home/user/Songs/Take 2.kvp", ""}));
    EXPECT_EQ(GlobalFindAtomA("/home/user/Songs/Take 2.kvp"), 0);
}

TEST_F(FrameMessages, HandOverWithoutAFrameLeavesNoAtom)
{
    InstanceClaim claim = platform::claimInstance(kApplication, "");
    ASSERT_EQ(claim.outcome, InstanceClaim::Serving);
    const std::string socket = claim.server->socketPath();
    platform::InstanceHandOvers handOvers(std::move(claim.server), kFrameClass);
    DestroyWindow(frame);

    const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const std::string line = "/home/user/Orphan.kvp\n";
    ASSERT_EQ(::send(peer, line.data(), line.size(), MSG_NOSIGNAL), static_cast<ssize_t>(line.size()));
    // The server closes the connection once it has dealt with the line.
    auto served = [&]
    {
        char byte;
        return ::recv(peer, &byte, 1, MSG_DONTWAIT) == 0;
    };
    MSG message;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!served() && std::chrono::steady_clock::now() < deadline)
    {
        PeekMessage(&message, nullptr, 0, 0, PM_REMOVE);
        pollfd closed{peer, POLLIN, 0};
        ::poll(&closed, 1, 10);
    }
    EXPECT_TRUE(served());
    ::close(peer);
    EXPECT_EQ(GlobalFindAtomA("/home/user/Orphan.kvp"), 0);
    EXPECT_TRUE(handedOver.empty());
}

TEST_F(FrameMessages, SessionEndSignalsAskTheFrameOneAtATime)
{
    platform::SessionEndQueries sessionEnd(kFrameClass);
    ASSERT_TRUE(sessionEnd.isActive());
    // The query is sent, not posted: the queue asks it while it looks for messages.
    MSG message;
    for (const int number : {SIGTERM, SIGHUP, SIGINT})
    {
        const int before = queries;
        ::raise(number);
        PeekMessage(&message, nullptr, 0, 0, PM_REMOVE);
        EXPECT_EQ(queries, before + 1) << number;
    }
}

TEST_F(FrameMessagesDeathTest, SignalWhileTheFrameIsBeingAskedEndsTheProgram)
{
    EXPECT_EXIT(
        {
            platform::SessionEndQueries sessionEnd(kFrameClass);
            raiseDuringQuery = SIGTERM;
            ::raise(SIGHUP);
            MSG message;
            PeekMessage(&message, nullptr, 0, 0, PM_REMOVE);
            std::_Exit(queries == 1 ? 0 : 1);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

} // namespace
