#include "frame/base/hooks.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// What the hooks ran, one letter each.
std::string runLog;

template <char Letter, bool Result = true>
bool hook()
{
    runLog += Letter;
    return Result;
}

// Each queue runs once per process, so every case runs in a child process that meets the queues as static set-up
// left them. Answers the run log the body left, with whatever the body appended.
std::string runInChild(const std::function<void()>& body)
{
    int ends[2];
    if (pipe(ends) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0)
    {
        close(ends[0]);
        runLog.clear();
        body();
        const char* data = runLog.data();
        for (size_t left = runLog.size(); left > 0;)
        {
            const ssize_t written = write(ends[1], data, left);
            if (written <= 0)
                _exit(2);
            data += written;
            left -= size_t(written);
        }
        _exit(0);
    }
    close(ends[1]);
    std::string result;
    char buffer[256];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, size_t(got));
    close(ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result += " (child failed)";
    return result;
}

const char* verdict(bool result)
{
    return result ? " true" : " false";
}

struct Declared
{
    FHookFunction function;
    const char* name;
    const char* dependsOn;
};

TEST(FInitializer, RunsInDependencyOrder)
{
    const struct
    {
        const char* title;
        std::vector<Declared> queue;
        const char* ran;
    } cases[] = {
        // B runs in the first pass, A in the second, after C.
        {"A needs B, declared first",
         {{hook<'A'>, "A", "B"}, {hook<'B'>, "B", nullptr}, {hook<'C'>, "C", nullptr}},
         "BCA true"},
        {"A needs B, declared after it",
         {{hook<'B'>, "B", nullptr}, {hook<'A'>, "A", "B"}, {hook<'C'>, "C", nullptr}},
         "BAC true"},
        // Pass 1 runs B, pass 2 Y; pass 3 runs nothing, so pass 4 runs X and W regardless, in queue order.
        {"prerequisite nobody carries",
         {{hook<'X'>, "X", "Z"}, {hook<'Y'>, "Y", "B"}, {hook<'B'>, "B", nullptr}, {hook<'W'>, "W", "Z"}},
         "BYXW true"},
        {"two initializers of one name",
         {{hook<'N'>, "N", nullptr}, {hook<'D'>, "D", "N"}, {hook<'M'>, "N", nullptr}},
         "NDM true"},
        {"the second of one name", {{hook<'D'>, "D", "N"}, {hook<'M'>, "N", nullptr}}, "MD true"},
        // "n" is not "N": D waits with X until a pass makes no progress.
        {"prerequisite names compare exactly",
         {{hook<'X'>, "X", "Z"}, {hook<'D'>, "D", "n"}, {hook<'N'>, "N", nullptr}},
         "NXD true"},
        // Pass 1 runs A and S, pass 2 B, pass 3 C.
        {"chain declared C, B, A",
         {{hook<'C'>, "C", "B"}, {hook<'B'>, "B", "A"}, {hook<'A'>, "A", nullptr}, {hook<'S'>, "S", nullptr}},
         "ASBC true"},
        // A waits for B; F fails in the first pass, so neither G nor A runs.
        {"a failure stops later and waiting ones",
         {{hook<'A'>, "A", "B"},
          {hook<'B'>, "B", nullptr},
          {hook<'F', false>, "F", nullptr},
          {hook<'G'>, "G", nullptr}},
         "BF false"},
        {"a failure in a later pass",
         {{hook<'A'>, "A", "B"}, {hook<'F', false>, "F", "B"}, {hook<'B'>, "B", nullptr}, {hook<'G'>, "G", "F"}},
         "BAF false"},
    };
    for (const auto& c : cases)
    {
        const std::string ran = runInChild(
            [&c]
            {
                std::deque<FInitializer> hooks;
                for (const Declared& d : c.queue)
                    hooks.emplace_back(d.function, d.name, d.dependsOn);
                runLog += verdict(FInitializer::runAll());
            });
        EXPECT_EQ(ran, c.ran) << c.title;
    }
}

TEST(FPreInitializer, RunsByPriorityAndStopsOnlyItself)
{
    const std::string equal = runInChild(
        []
        {
            FPreInitializer a(hook<'A'>, "A"), b(hook<'B'>, "B"), c(hook<'C'>, "C");
            runLog += verdict(FPreInitializer::runAll());
        });
    EXPECT_EQ(equal, "ABC true");

    // Lower priorities first; an equal priority goes after the last, or before the first when it is below the last.
    const std::string mixed = runInChild(
        []
        {
            FPreInitializer a(hook<'A'>, "A", 2), b(hook<'B'>, "B", 1), c(hook<'C'>, "C", 2), d(hook<'D'>, "D", 0),
                e(hook<'E'>, "E", 0);
            runLog += verdict(FPreInitializer::runAll());
        });
    EXPECT_EQ(mixed, "EDBAC true");

    // A failing pre-initializer stops the other pre-initializers; the initializers still run.
    const std::string failing = runInChild(
        []
        {
            FPreInitializer a(hook<'A'>, "A"), f(hook<'F', false>, "F"), b(hook<'B'>, "B");
            FInitializer i(hook<'I'>, "I");
            runLog += verdict(FPreInitializer::runAll());
            runLog += verdict(FInitializer::runAll());
        });
    EXPECT_EQ(failing, "AF falseI true");
}

TEST(FTerminator, RunsAllInDeclarationOrder)
{
    const std::string failingFirst = runInChild(
        []
        {
            FTerminator a(hook<'A'>, "A"), f(hook<'F', false>, "F"), b(hook<'B'>, "B");
            runLog += verdict(FTerminator::runAll());
        });
    EXPECT_EQ(failingFirst, "AFB true");

    const std::string failingLast = runInChild(
        []
        {
            FTerminator a(hook<'A'>, "A"), f(hook<'F', false>, "F");
            runLog += verdict(FTerminator::runAll());
        });
    EXPECT_EQ(failingLast, "AF false");
}

// Each queue runs once: a second runAll finds nothing, and a hook declared after its queue ran never runs.
TEST(FInitializer, EachQueueRunsOnce)
{
    const std::string ran = runInChild(
        []
        {
            FPreInitializer p(hook<'P'>, "P");
            FInitializer i(hook<'I'>, "I");
            FTerminator t(hook<'T'>, "T");
            runLog += verdict(FPreInitializer::runAll() && FInitializer::runAll() && FTerminator::runAll());

            FPreInitializer lateP(hook<'p'>, "p");
            FInitializer lateI(hook<'i'>, "i");
            FTerminator lateT(hook<'t'>, "t");
            runLog += verdict(FPreInitializer::runAll() && FInitializer::runAll() && FTerminator::runAll());
        });
    EXPECT_EQ(ran, "PIT true true");

    // No hooks at all: every run answers true.
    EXPECT_EQ(runInChild([] { runLog += verdict(FInitializer::runAll() && FTerminator::runAll()); }), " true");
}

TEST(FInitializer, CopiesAreNotQueued)
{
    const std::string ran = runInChild(
        []
        {
            FInitializer a(hook<'A'>, "A");
            std::unique_ptr<CmObject> copy(a.clone());
            FPreInitializer p(hook<'P'>, "P", 3);
            std::unique_ptr<CmObject> preCopy(p.clone());
            runLog += verdict(FPreInitializer::runAll() && FInitializer::runAll());
            runLog += copy->isClass("FInitializer") ? " FInitializer" : " ?";
            runLog += preCopy->isKindOf("FPreInitializer") && preCopy->classInfo() == &CmObject::classRecord
                          ? " FPreInitializer"
                          : " ?";
        });
    EXPECT_EQ(ran, "PA true FInitializer FPreInitializer");
}

} // namespace
