#pragma once
// Brings the shell's outside events to the frame window on the window system's queue: a command line handed over
// by a later start arrives as message 1066, and a signal that ends the session as the log-off query.

#include "platform/shell/single_instance.h"
#include "platform/window/types.h"

#include <memory>
#include <string>

namespace platform
{

// The hand-over message: the first parameter is an atom of the layer's table named by the command line (0 for an
// empty one), which the receiver reads and deletes; the second is 0.
constexpr UINT kInstanceMessage = 1066;

// Serves the instance while the queue waits for messages: each hand-over is posted to the window of the frame class.
// When there is no such window or the post fails, the atom is deleted again. Main thread, host installed.
class InstanceHandOvers
{
public:
    InstanceHandOvers(std::unique_ptr<InstanceServer> server, std::string frameClass);
    ~InstanceHandOvers();
    InstanceHandOvers(const InstanceHandOvers&) = delete;
    InstanceHandOvers& operator=(const InstanceHandOvers&) = delete;

private:
    void deliver(const std::string& commandLine) const;

    std::unique_ptr<InstanceServer> server;
    std::string frameClass;
};

// While it lives, SIGTERM, SIGHUP and SIGINT are sent to the window of the frame class as WM_QUERYENDSESSION on the
// main thread; a later signal is asked about again once the frame has answered. A signal that finds no frame window
// ends the program as it would have without us. Main thread, host installed; one at a time.
class SessionEndQueries
{
public:
    explicit SessionEndQueries(std::string frameClass);
    ~SessionEndQueries();
    SessionEndQueries(const SessionEndQueries&) = delete;
    SessionEndQueries& operator=(const SessionEndQueries&) = delete;

    // False when the signals could not be taken over.
    bool isActive() const { return active; }

private:
    std::string frameClass;
    bool active = false;
};

} // namespace platform
