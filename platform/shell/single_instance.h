#pragma once
// One running instance per user and application: the first start serves a Unix socket in the user's runtime folder,
// and a later start hands its command line to that instance and stops. Only peers of the same user are served.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform
{

// The longest command line a hand-over carries, in bytes. Longer ones are refused whole, never cut.
constexpr size_t kMaxHandOver = 4096;

struct InstanceOptions
{
    // How long a connected peer may take to send its line.
    std::chrono::milliseconds peerDeadline{2000};
    // How long a start waits for an instance that holds the claim but does not listen yet.
    std::chrono::milliseconds startDeadline{3000};
};

struct InstanceClaim;

// The serving side, kept by the first instance for its whole run. Main thread only.
class InstanceServer
{
public:
    using Receiver = std::function<void(const std::string& commandLine)>;

    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Readable while connections, hand-overs or overdue peers wait: the host watches it and then calls serviceReady.
    int watchDescriptor() const;

    // Accepts, reads and ends what is ready, never blocking. A peer of another user is dropped at once; a complete
    // line of at most kMaxHandOver bytes without NUL goes to the receiver; anything else, and a peer that has not
    // sent its line by its deadline, is dropped. The receiver must not destroy the server.
    void serviceReady();

    void setReceiver(Receiver receiver);
    const std::string& socketPath() const;

private:
    struct State;
    explicit InstanceServer(std::unique_ptr<State> state);
    std::unique_ptr<State> state;

    friend InstanceClaim claimInstance(std::string_view, std::string_view, const InstanceOptions&);
};

struct InstanceClaim
{
    enum Outcome
    {
        Serving,       // this is the first instance: server holds the socket
        OtherInstance, // another instance runs and has been handed the command line
        Unavailable,   // no socket can be had: the program runs on its own
    };
    Outcome outcome = Unavailable;
    std::unique_ptr<InstanceServer> server;
};

// Claims the instance of the named application, or hands the command line (a document path, or empty) to the
// instance that has it. A command line that is too long or holds a line break or NUL is not handed over.
InstanceClaim claimInstance(std::string_view name, std::string_view commandLine, const InstanceOptions& options = {});

// The folder of the instance sockets: $XDG_RUNTIME_DIR when it is an absolute folder of this user, otherwise a private
// folder "ardevorz-<uid>" (0700) below $TMPDIR or /tmp; "" when neither can be had.
std::string runtimeFolder();

} // namespace platform
