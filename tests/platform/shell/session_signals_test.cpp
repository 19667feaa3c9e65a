#include "platform/shell/session_signals.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <poll.h>

namespace
{

using platform::SessionSignals;

bool isReadable(int fd)
{
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, 0) == 1;
}

TEST(SessionSignals, EachSignalBecomesOneQueryOnThePipe)
{
    ASSERT_TRUE(SessionSignals::install());
    const int fd = SessionSignals::watchDescriptor();
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(isReadable(fd));
    EXPECT_EQ(SessionSignals::takePending(), 0);

    for (const int number : {SIGTERM, SIGHUP, SIGINT})
    {
        ::raise(number);
        EXPECT_TRUE(isReadable(fd)) << number;
        EXPECT_EQ(SessionSignals::takePending(), number);
        EXPECT_FALSE(isReadable(fd));
        // Still pending until the query has been answered.
        EXPECT_EQ(SessionSignals::takePending(), number);
        SessionSignals::finished();
        EXPECT_EQ(SessionSignals::takePending(), 0);
    }
    SessionSignals::uninstall();
    EXPECT_EQ(SessionSignals::watchDescriptor(), -1);
}

TEST(SessionSignalsDeathTest, SecondSignalWhileTheFirstIsPendingEndsTheProgram)
{
    EXPECT_EXIT(
        {
            SessionSignals::install();
            ::raise(SIGTERM);
            ::raise(SIGHUP);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGHUP), "");
    // Once answered, the next signal is asked about again instead.
    EXPECT_EXIT(
        {
            SessionSignals::install();
            ::raise(SIGTERM);
            SessionSignals::takePending();
            SessionSignals::finished();
            ::raise(SIGINT);
            std::_Exit(SessionSignals::takePending() == SIGINT ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
