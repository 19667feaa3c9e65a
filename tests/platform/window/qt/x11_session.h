#pragma once
// A private X display for the tests of the X11 host: Xvfb on a display number it picks itself, openbox as the
// window manager, a private XDG_RUNTIME_DIR, and the host opened on it. One per test process (Qt allows one
// application object); it is stopped when the process ends. Tools (xdotool, xprop, xwininfo) run against it.

#include "platform/window/qt/qt_host.h"

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ardevorz::testing
{

struct ToolResult
{
    int status = -1; // exit code, -1 when it did not run or did not exit
    std::string output;
};

// Runs a program with arguments (no shell) and collects its standard output.
ToolResult runTool(const std::vector<std::string>& arguments);
// The same while the host keeps dispatching, for tools that talk to this program (clipboard peers); a tool that
// has not ended after `milliseconds` is killed.
ToolResult runToolPumping(const std::vector<std::string>& arguments, int milliseconds = 10000);

// A program running beside the test (a peer of another toolkit) whose standard output is read line by line while
// the host keeps dispatching; stopped by the destructor.
class PeerProcess
{
public:
    explicit PeerProcess(const std::vector<std::string>& arguments);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Reads what the peer printed so far without waiting.
    void read();
    const std::vector<std::string>& lines() const { return lines_; }
    // The first line after those already taken that starts with `prefix` (taken with the lines before it), read
    // while the host dispatches for at most `milliseconds`; nullopt when it does not come or the peer ended.
    std::optional<std::string> waitForLine(const std::string& prefix, int milliseconds = 10000);
    void stop();

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
    size_t taken_ = 0;
};

// Xvfb alone, with an optional window manager; stopped by the destructor.
class XServer
{
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts Xvfb on a free display; false (with the reason) when it cannot run here.
    bool start(std::string& error);
    // Starts openbox and waits until it manages the screen.
    bool startWindowManager(std::string& error);
    void stop();
    void kill(); // the server dies under its clients

    const std::string& display() const { return display_; }

private:
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    std::string display_;
};

// The process's display with the host open on it, or the reason it could not start.
class X11Session
{
public:
    static X11Session& get();

    bool ready() const { return host_ != nullptr; }
    const std::string& failure() const { return failure_; }
    platform::QtHost& host() { return *host_; }
    const std::string& display() const { return server_.display(); }
    void stop();

private:
    X11Session();

    XServer server_;
    std::unique_ptr<platform::QtHost> host_;
    std::string failure_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
};

// Hands everything the host reads to the window system and dispatches it until the condition holds; false when
// it still does not after `milliseconds`.
bool pumpUntil(const std::function<bool()>& condition, int milliseconds = 5000);

} // namespace ardevorz::testing
