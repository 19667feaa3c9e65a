// A private Xvfb with openbox for the X11 host's tests.

#include "tests/platform/window/qt/x11_session.h"

#include "platform/window/api.h"
#include "tests/support/test_environment.h"

#include <QCoreApplication>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

extern char** environ;

namespace ardevorz::testing
{

namespace
{

using Clock = std::chrono::steady_clock;

pid_t spawn(const std::vector<std::string>& arguments, int outputFd, int keepFd = -1)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    posix_spawn_file_actions_adddup2(&actions, devNull, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputFd >= 0 ? outputFd : devNull, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, devNull, STDERR_FILENO);
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(devNull);
    return pid;
}

void stopProcess(pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

bool hasProperty(xcb_connection_t* connection, xcb_window_t window, const char* name)
{
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    if (!atom)
        return false;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_ANY, 0, 1), nullptr);
    const bool found = reply && reply->type != XCB_NONE;
    free(reply);
    free(atom);
    return found;
}

class SessionCleanup : public ::testing::Environment
{
public:
    void TearDown() override { X11Session::get().stop(); }
};

} // namespace

ToolResult runTool(const std::vector<std::string>& arguments)
{
    ToolResult result;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;
    const pid_t pid = spawn(arguments, pipeFds[1]);
    close(pipeFds[1]);
    char buffer[4096];
    ssize_t count;
    while (pid > 0 && (count = read(pipeFds[0], buffer, sizeof buffer)) != 0)
        if (count > 0)
            result.output.append(buffer, size_t(count));
        else if (errno != EINTR)
            break;
    close(pipeFds[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

XServer::~XServer()
{
    stop();
}

bool XServer::start(std::string& error)
{
    // Xvfb picks a free display itself and writes its number to the descriptor given.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
    {
        error = "no pipe";
        return false;
    }
    server_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, -1,
                    pipeFds[1]);
    close(pipeFds[1]);
    std::string number;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (server_ > 0 && Clock::now() < deadline && number.find('\n') == std::string::npos)
    {
        pollfd entry{pipeFds[0], POLLIN, 0};
        if (poll(&entry, 1, 200) <= 0)
            continue;
        char buffer[32];
        const ssize_t count = read(pipeFds[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        number.append(buffer, size_t(count));
    }
    close(pipeFds[0]);
    if (number.find('\n') == std::string::npos)
    {
        error = "Xvfb did not start";
        stopProcess(server_);
        return false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
}

bool XServer::startWindowManager(std::string& error)
{
    windowManager_ = spawn({"openbox"}, -1);
    xcb_connection_t* connection = xcb_connect(display_.c_str(), nullptr);
    bool ready = false;
    // Ready once it frames a window. A map request that arrives while it starts is lost, so it is repeated.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    xcb_window_t probe = 0;
    int polls = 0;
    while (!xcb_connection_has_error(connection) && windowManager_ > 0 && Clock::now() < deadline)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        if (!probe && hasProperty(connection, root, "_NET_SUPPORTING_WM_CHECK"))
        {
            probe = xcb_generate_id(connection);
            xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 50, 50, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        }
        if (probe && (ready = hasProperty(connection, probe, "_NET_FRAME_EXTENTS")))
            break;
        if (probe && polls++ % 25 == 0)
        {
            xcb_map_window(connection, probe);
            xcb_flush(connection);
        }
        usleep(20000);
    }
    if (probe)
        xcb_destroy_window(connection, probe);
    xcb_flush(connection);
    xcb_disconnect(connection);
    if (!ready)
        error = "openbox did not manage the screen";
    return ready;
}

void XServer::stop()
{
    stopProcess(windowManager_);
    stopProcess(server_);
}

void XServer::kill()
{
    if (server_ > 0)
        ::kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    server_ = -1;
}

X11Session::X11Session()
{
    static char name[] = "platform_tests";
    argv_[0] = name;
    if (QCoreApplication::instance())
    {
        failure_ = "another Qt application object runs in this process (run the test by itself, as ctest does)";
        return;
    }
    std::string error;
    if (!server_.start(error))
    {
        failure_ = error;
        return;
    }
    const std::string runtime = TestEnvironment::makeFolder("x11-runtime");
    chmod(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("DISPLAY", server_.display().c_str(), 1);
    if (!server_.startWindowManager(error))
    {
        failure_ = error;
        server_.stop();
        return;
    }
    host_ = platform::QtHost::open(argc_, argv_, error);
    if (!host_)
    {
        failure_ = error;
        server_.stop();
    }
    ::testing::AddGlobalTestEnvironment(new SessionCleanup);
}

X11Session& X11Session::get()
{
    static X11Session session;
    return session;
}

void X11Session::stop()
{
    host_.reset();
    server_.stop();
}

bool pumpUntil(const std::function<bool()>& condition, int milliseconds)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    platform::Host* host = platform::currentHost();
    while (true)
    {
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
        if (condition())
            return true;
        if (Clock::now() >= deadline || !host)
            return false;
        host->wait(host->now() + 10);
    }
}

ToolResult runToolPumping(const std::vector<std::string>& arguments, int milliseconds)
{
    ToolResult result;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;
    const pid_t pid = spawn(arguments, pipeFds[1]);
    close(pipeFds[1]);
    fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    int status = 0;
    bool ended = pid <= 0;
    const auto drain = [&]
    {
        char buffer[4096];
        ssize_t count;
        while ((count = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            result.output.append(buffer, size_t(count));
    };
    pumpUntil(
        [&]
        {
            drain();
            ended = ended || waitpid(pid, &status, WNOHANG) == pid;
            return ended;
        },
        milliseconds);
    if (!ended)
    {
        ::kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        status = -1;
    }
    drain();
    close(pipeFds[0]);
    if (pid > 0 && status != -1 && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

PeerProcess::PeerProcess(const std::vector<std::string>& arguments)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    pid_ = spawn(arguments, pipeFds[1]);
    close(pipeFds[1]);
    output_ = pipeFds[0];
    fcntl(output_, F_SETFL, O_NONBLOCK);
}

PeerProcess::~PeerProcess()
{
    stop();
}

void PeerProcess::read()
{
    char buffer[4096];
    ssize_t count;
    while (output_ >= 0 && (count = ::read(output_, buffer, sizeof buffer)) > 0)
        partial_.append(buffer, size_t(count));
    for (size_t end; (end = partial_.find('\n')) != std::string::npos;)
    {
        lines_.push_back(partial_.substr(0, end));
        partial_.erase(0, end + 1);
    }
}

std::optional<std::string> PeerProcess::waitForLine(const std::string& prefix, int milliseconds)
{
    std::optional<std::string> found;
    bool ended = pid_ <= 0;
    pumpUntil(
        [&]
        {
            // Whatever an ended peer printed is in the pipe, so the end is seen before the last read.
            if (!ended && waitpid(pid_, nullptr, WNOHANG) == pid_)
            {
                ended = true;
                pid_ = -1;
            }
            read();
            for (; !found && taken_ < lines_.size(); ++taken_)
                if (lines_[taken_].compare(0, prefix.size(), prefix) == 0)
                    found = lines_[taken_];
            return found || ended;
        },
        milliseconds);
    return found;
}

void PeerProcess::stop()
{
    stopProcess(pid_);
    if (output_ >= 0)
        close(output_);
    output_ = -1;
}

} // namespace ardevorz::testing
