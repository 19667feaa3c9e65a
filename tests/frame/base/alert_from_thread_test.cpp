#include "frame/base/alert_from_thread.h"

#include "frame/base/string.h"
#include "frame/collect/message.h"
#include "frame/collect/messenger.h"
#include "frame/gui/view/alert.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace
{

std::atomic<bool> presentedOnMainThread{false};
std::string presentedText;

int32_t answeringPresenter(const char* text, const char*, const char* second, const char*, CmStringValue* textOut)
{
    presentedOnMainThread = UAlert::isMainThread();
    presentedText = text ? text : "";
    if (textOut)
        textOut->assign("typed on the main thread");
    return second ? 2 : 1;
}

class AlertFromThread : public ::testing::Test
{
protected:
    void SetUp() override { UAlert::setPresenter(answeringPresenter); }
    void TearDown() override { UAlert::setPresenter(nullptr); }

    // The main loop's part: dispatch until the worker has its answer (bounded, no timing assumptions).
    static void pumpUntil(const std::atomic<bool>& finished)
    {
        for (int round = 0; round < 100000 && !finished; ++round)
        {
            FMessenger::instance()->dispatch();
            std::this_thread::yield();
        }
    }
};

TEST_F(AlertFromThread, WorkerGetsTheButtonPressedOnTheMainThread)
{
    std::atomic<bool> finished{false};
    int32_t shown = -1;
    int32_t asked = -1;
    CmStringValue typed;
    std::thread worker(
        [&]
        {
            shown = UAlert::show("Disk full", "Retry", "Cancel");
            asked = UAlert::ask("Name?", "OK", nullptr, nullptr, &typed);
            finished = true;
        });
    pumpUntil(finished);
    worker.join();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(std::string(typed.text()), "typed on the main thread");
    EXPECT_TRUE(presentedOnMainThread);
    EXPECT_EQ(presentedText, "Name?");
}

TEST_F(AlertFromThread, AlertWithoutParametersStillReleasesTheWaiter)
{
    FAlertReceiver receiver;
    FMessage other("somethingElse");
    EXPECT_EQ(receiver.handleMessage(other), 0);
    EXPECT_FALSE(receiver.done().waitFor(0));

    ASSERT_TRUE(FMessenger::instance()->post(&receiver, new FMessage("alert")));
    FMessenger::instance()->dispatch();
    EXPECT_TRUE(receiver.done().waitFor(0));
    EXPECT_EQ(receiver.result(), 0);
}

} // namespace
