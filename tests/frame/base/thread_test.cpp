#include "frame/base/thread.h"

#include "frame/base/condition.h"
#include "platform/thread/cpu_set.h"
#include "platform/thread/priority.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace
{

// What a test reaches of a thread; it outlives the thread object.
struct Probe
{
    FCondition running, gate, finished;
    std::atomic<bool> sawStop{false};
    std::atomic<bool> hadSignalStack{false};
};

// Runs until the test opens the gate. With readsStop unset it never touches the object after the gate, so the
// object may be deleted while it waits.
class GatedThread : public FThread
{
public:
    GatedThread(Probe& probe, bool readsStop = true) : probe_(probe), readsStop_(readsStop) {}

    int32_t run() override
    {
        Probe& probe = probe_;
        const bool readsStop = readsStop_;
        stack_t signalStack = {};
        probe.hadSignalStack = sigaltstack(nullptr, &signalStack) == 0 && !(signalStack.ss_flags & SS_DISABLE);
        probe.running.signal();
        probe.gate.wait();
        if (readsStop)
            probe.sawStop = stopRequested();
        probe.finished.signal();
        return 7;
    }

private:
    Probe& probe_;
    bool readsStop_;
};

TEST(FThread, NeverStartedThreadHasNothingToWaitFor)
{
    FThread thread;
    EXPECT_TRUE(thread.waitForExit(-1));
    EXPECT_TRUE(thread.waitForExit(0));
    EXPECT_FALSE(thread.isStarted());
    EXPECT_EQ(thread.threadId(), 0);
    EXPECT_EQ(thread.priority(), 2);
    EXPECT_EQ(thread.processor(), -1);
    EXPECT_EQ(thread.name(), nullptr);
}

TEST(FThread, RunsItsBodyOnOwnThreadOnce)
{
    Probe probe;
    GatedThread thread(probe);
    ASSERT_TRUE(thread.start(0, "Test"));
    EXPECT_FALSE(thread.start(0, "Test"));
    ASSERT_TRUE(probe.running.waitFor(10000));
    EXPECT_NE(thread.threadId(), 0);
    EXPECT_NE(thread.threadId(), gettid());
    EXPECT_TRUE(probe.hadSignalStack) << "a stack overflow in the thread could not be reported";
    EXPECT_FALSE(thread.waitForExit(0));
    probe.gate.signal();
    EXPECT_TRUE(thread.waitForExit(-1));
    EXPECT_FALSE(probe.sawStop);
    EXPECT_FALSE(thread.setPriority(3)) << "a finished thread's priority cannot be applied";
}

TEST(FThread, ProcessorSetBeforeStartIsNotAppliedAtStart)
{
    const auto process = platform::processAffinity();
    ASSERT_TRUE(process);
    Probe probe;
    GatedThread thread(probe);
    const int32_t last = process->members().back();
    EXPECT_FALSE(thread.setProcessor(last));
    EXPECT_EQ(thread.processor(), last);
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(probe.running.waitFor(10000));
    EXPECT_EQ(platform::threadAffinity(thread.threadId()), process);
    probe.gate.signal();
    EXPECT_TRUE(thread.waitForExit(-1));
}

// The kernel may refuse a level (real-time scheduling without the right to it, a lower nice value): the answer has
// to say what the kernel holds for the thread.
void expectAnswerMatchesKernel(FThread& thread, int32_t processClass, int32_t level)
{
    const bool answer = thread.setPriority(level);
    const auto wanted =
        platform::kernelScheduleFor(processClass, *platform::threadPriorityForLevel(processClass, level));
    const auto actual = platform::readKernelSchedule(thread.threadId());
    ASSERT_TRUE(actual);
    EXPECT_EQ(answer, *actual == wanted) << "class " << processClass << " level " << level;
}

TEST(FThread, PriorityLevelsFollowTheKernelsAnswer)
{
    Probe probe;
    GatedThread thread(probe);
    EXPECT_FALSE(thread.setPriority(6));
    EXPECT_FALSE(thread.setPriority(-1));
    // Before start the level is kept and applied at start; a higher nice value is always allowed.
    EXPECT_TRUE(thread.setPriority(1));
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(probe.running.waitFor(10000));
    EXPECT_EQ(platform::readKernelSchedule(thread.threadId()),
              platform::kernelScheduleFor(2, platform::ThreadPriority::BelowNormal));

    EXPECT_FALSE(thread.setPriority(6));
    EXPECT_FALSE(thread.setPriority(-1));
    EXPECT_EQ(thread.priority(), 1);
    for (int32_t level : {0, 2, 5, 4, 3, 1})
        expectAnswerMatchesKernel(thread, 2, level);
    probe.gate.signal();
    EXPECT_TRUE(thread.waitForExit(-1));
}

TEST(FThread, ProcessClassIsTheBaseOfEveryLevel)
{
    struct RestoreNormal
    {
        ~RestoreNormal() { FThread::setProcessPriority(2); }
    } restore;
    Probe probe;
    GatedThread thread(probe);
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(probe.running.waitFor(10000));
    thread.setPriority(4);

    EXPECT_TRUE(FThread::setProcessPriority(4));
    EXPECT_EQ(FThread::processPriority(), 4);
    // Level 4 under the high class is "above normal", a nice value rather than real-time scheduling.
    const auto reapplied = platform::readKernelSchedule(thread.threadId());
    const auto wanted = platform::kernelScheduleFor(4, platform::ThreadPriority::AboveNormal);
    const bool allowed = thread.setPriority(4);
    if (allowed)
    {
        EXPECT_EQ(reapplied, wanted) << "the new class was not applied to the running thread";
    }
    expectAnswerMatchesKernel(thread, 4, 1);

    probe.gate.signal();
    EXPECT_TRUE(thread.waitForExit(-1));
}

TEST(FThread, TerminateAsksToStopAndLetsTheThreadGo)
{
    Probe probe;
    GatedThread thread(probe);
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(probe.running.waitFor(10000));
    thread.terminate();
    EXPECT_TRUE(thread.waitForExit(0)) << "no handle is left after terminate";
    probe.gate.signal();
    ASSERT_TRUE(probe.finished.waitFor(10000));
    EXPECT_TRUE(probe.sawStop);
}

TEST(FThread, DestroyedWhileRunningLetsTheThreadGo)
{
    Probe probe;
    auto* thread = new GatedThread(probe, false);
    ASSERT_TRUE(thread->start());
    ASSERT_TRUE(probe.running.waitFor(10000));
    delete thread;
    probe.gate.signal();
    EXPECT_TRUE(probe.finished.waitFor(10000));
}

TEST(FThreadProcessor, BindsWithinTheProcessMask)
{
    const auto process = platform::processAffinity();
    ASSERT_TRUE(process);
    if (const char* expected = std::getenv("ARDEVORZ_EXPECTED_AFFINITY"))
    {
        ASSERT_EQ(process, platform::CpuSet::parseList(expected));
    }

    Probe probe;
    GatedThread thread(probe);
    ASSERT_TRUE(thread.start());
    ASSERT_TRUE(probe.running.waitFor(10000));
    const pid_t tid = thread.threadId();
    const int32_t first = process->members().front();
    platform::CpuSet justFirst;
    justFirst.add(first);

    EXPECT_TRUE(thread.setProcessor(first));
    EXPECT_EQ(platform::threadAffinity(tid), justFirst);
    EXPECT_TRUE(thread.setProcessor(-1));
    EXPECT_EQ(platform::threadAffinity(tid), process);

    int32_t outside = 0;
    while (process->contains(outside))
        ++outside;
    ASSERT_TRUE(thread.setProcessor(first));
    for (int32_t wrong : {outside, outside + 32, -2, 1 << 20})
        EXPECT_FALSE(thread.setProcessor(wrong)) << wrong;
    EXPECT_EQ(platform::threadAffinity(tid), justFirst) << "a refused processor changed the binding";

    probe.gate.signal();
    EXPECT_TRUE(thread.waitForExit(-1));
    if (const char* report = std::getenv("ARDEVORZ_AFFINITY_REPORT"))
        std::ofstream(report) << (::testing::Test::HasFailure() ? "failed" : "passed");
}

// Runs the test above again in a child whose affinity is narrowed to two processors by taskset.
TEST(FThreadProcessor, BindsWithinANarrowedProcessMask)
{
    const auto process = platform::processAffinity();
    ASSERT_TRUE(process);
    if (process->count() < 2)
        GTEST_SKIP() << "needs two processors";
    const auto members = process->members();
    const std::string cpus = std::to_string(members[0]) + "," + std::to_string(members[1]);
    const std::string report = ardevorz::testing::TestEnvironment::makeFolder("affinity") + "/report";

    std::vector<char> self(4096);
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    ASSERT_GT(length, 0);
    std::vector<std::string> arguments = {"taskset", "-c", cpus, std::string(self.data(), size_t(length)),
                                          "--gtest_filter=FThreadProcessor.BindsWithinTheProcessMask"};
    std::vector<std::string> environment = {"ARDEVORZ_EXPECTED_AFFINITY=" + cpus, "ARDEVORZ_AFFINITY_REPORT=" + report};
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    std::vector<char*> argv, envp;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t child = 0;
    ASSERT_EQ(posix_spawnp(&child, "taskset", nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream result(report);
    std::string text;
    result >> text;
    EXPECT_EQ(text, "passed");
}

} // namespace
