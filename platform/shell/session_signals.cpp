#include "platform/shell/session_signals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform
{

namespace
{

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Shared with the handler, which may run on any thread: lock-free atomics are safe to touch there.
std::atomic<int> pendingSignal{0};
std::atomic<int> pipeWrite{-1};
static_assert(std::atomic<int>::is_always_lock_free);

int pipeRead = -1;
bool installed = false;
struct sigaction previous[std::size(kSignals)];

void onSessionSignal(int number)
{
    const int savedErrno = errno;
    int expected = 0;
    if (!pendingSignal.compare_exchange_strong(expected, number))
    {
        // Asked twice: the signal's own default action ends the program once this handler returns.
        ::signal(number, SIG_DFL);
        ::raise(number);
    }
    else
    {
        const unsigned char byte = static_cast<unsigned char>(number);
        [[maybe_unused]] const ssize_t ignored = ::write(pipeWrite.load(), &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

bool SessionSignals::install()
{
    if (installed)
        return true;
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    pipeRead = ends[0];
    pipeWrite.store(ends[1]);
    pendingSignal.store(0);

    struct sigaction action
    {
    };
    action.sa_handler = onSessionSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int number : kSignals)
        sigaddset(&action.sa_mask, number);
    installed = true;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        if (::sigaction(kSignals[i], &action, &previous[i]) != 0)
        {
            for (size_t done = 0; done < i; ++done)
                ::sigaction(kSignals[done], &previous[done], nullptr);
            installed = false;
            break;
        }
    if (!installed)
    {
        ::close(pipeRead);
        ::close(pipeWrite.exchange(-1));
        pipeRead = -1;
    }
    return installed;
}

void SessionSignals::uninstall()
{
    if (!installed)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
    ::close(pipeRead);
    ::close(pipeWrite.exchange(-1));
    pipeRead = -1;
    pendingSignal.store(0);
    installed = false;
}

int SessionSignals::watchDescriptor()
{
    return pipeRead;
}

int SessionSignals::takePending()
{
    unsigned char bytes[16];
    while (pipeRead >= 0 && ::read(pipeRead, bytes, sizeof bytes) > 0)
    {
    }
    return pendingSignal.load();
}

void SessionSignals::finished()
{
    pendingSignal.store(0);
}

} // namespace platform
