#pragma once
// Lets a test wait, within a bound, until another thread sleeps in the kernel (on a lock, a condition or a join),
// instead of sleeping and hoping it got there.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace ardevorz::testing
{

// The scheduler state letter of one of this process's threads ('R' running, 'S' sleeping ...); '?' when it is gone.
inline char threadState(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

// True once the thread sleeps (or orElse holds), false when it did not within ten seconds. The thread publishes
// its id when it begins; callers make sure it has nothing else to sleep on than the wait they want to see.
template <typename Also = bool (*)()>
bool waitUntilBlocked(
    const std::atomic<pid_t>& tid, Also orElse = [] { return false; })
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limit)
    {
        const pid_t id = tid.load();
        const char state = id == 0 ? 'R' : threadState(id);
        if (state == 'S' || state == 'D' || orElse())
            return true;
        std::this_thread::yield();
    }
    return false;
}

} // namespace ardevorz::testing
