#include "frame/collect/messenger.h"

#include "frame/collect/dependencies.h"
#include "frame/collect/message.h"

#include "tests/frame/collect/main_loop_double.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Log = std::vector<std::string>;

// Counts its releases into a shared counter.
class TrackedMessage : public FMessage
{
public:
    TrackedMessage(const char* name, int& released) : FMessage(name), released_(&released) {}
    ~TrackedMessage() override { ++*released_; }

private:
    int* released_;
};

// Logs "receiver:message" for every message it handles, identifying messages by their "n" attribute.
class Inbox : public CmObject
{
public:
    Inbox(const char* name, Log& log) : name(name), log_(&log) {}

    int32_t handleMessage(FMessage& message) override
    {
        log_->push_back(name + ":" + std::to_string(message.getInt("n")));
        if (onMessage)
            onMessage(message);
        return 1;
    }

    std::string name;
    std::function<void(FMessage&)> onMessage;

private:
    Log* log_;
};

struct MessengerTest : ::testing::Test
{
    FMessage* message(int32_t n, const char* name = "test")
    {
        auto* result = new TrackedMessage(name, released);
        result->setInt("n", n);
        return result;
    }

    FMessenger messenger;
    Log log;
    int released = 0;
    Inbox first{"first", log}, second{"second", log};
};

TEST_F(MessengerTest, PostsArriveInOrderOnceEachAndAreReleasedAfterDelivery)
{
    // Each message is released right after its own delivery.
    std::vector<int> releasedWhileHandled;
    first.onMessage = [&](FMessage&) { releasedWhileHandled.push_back(released); };
    messenger.post(&first, message(1));
    messenger.post(&second, message(2));
    messenger.post(&first, message(3));
    EXPECT_TRUE(log.empty());
    messenger.dispatch();
    EXPECT_EQ(log, (Log{"first:1", "second:2", "first:3"}));
    EXPECT_EQ(releasedWhileHandled, (std::vector<int>{0, 2}));
    EXPECT_EQ(released, 3);
    messenger.dispatch();
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(MessengerTest, PostsMadeDuringADispatchWaitForTheNextOne)
{
    first.onMessage = [&](FMessage& handled)
    {
        if (handled.getInt("n") != 1)
            return;
        messenger.post(&second, message(3));
        std::thread other([&] { messenger.post(&second, message(4)); });
        other.join();
    };
    messenger.post(&first, message(1));
    messenger.post(&first, message(2));
    messenger.dispatch();
    EXPECT_EQ(log, (Log{"first:1", "first:2"}));
    messenger.dispatch();
    EXPECT_EQ(log, (Log{"first:1", "first:2", "second:3", "second:4"}));
}

TEST_F(MessengerTest, PostponeSkipsOneDispatchAndSuspensionAllUntilResumed)
{
    messenger.post(&first, message(1));
    messenger.postpone();
    messenger.dispatch();
    EXPECT_TRUE(log.empty());
    messenger.dispatch();
    EXPECT_EQ(log, (Log{"first:1"}));

    log.clear();
    EXPECT_FALSE(messenger.setSuspended(true));
    messenger.post(&first, message(2));
    messenger.post(&second, message(3));
    for (int i = 0; i < 3; ++i)
        messenger.dispatch();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(messenger.setSuspended(false));
    messenger.dispatch();
    EXPECT_EQ(log, (Log{"first:2", "second:3"}));
}

TEST_F(MessengerTest, CancelWithAFilterRemovesOnlyThatIdentifier)
{
    messenger.post(&first, message(1, "keep"));
    messenger.post(&first, message(2, "drop"));
    messenger.post(&second, message(3, "drop"));
    messenger.post(&first, message(4, "drop"));
    const FMessage filter("drop");
    messenger.cancel(&first, &filter);
    EXPECT_EQ(released, 2);
    messenger.dispatch();
    EXPECT_EQ(log, (Log{"first:1", "second:3"}));
}

TEST_F(MessengerTest, HandlersCancelAndAskAboutTheRunningDispatch)
{
    bool pendingAny = true, pendingFirst = false;
    second.onMessage = [&](FMessage&)
    {
        pendingAny = messenger.hasPending(nullptr); // the dispatch queue does not count
        pendingFirst = messenger.hasPending(&first);
        messenger.cancel(&first);
    };
    messenger.post(&second, message(1));
    messenger.post(&first, message(2));
    messenger.post(&first, message(3));
    EXPECT_TRUE(messenger.hasPending(nullptr));
    EXPECT_TRUE(messenger.hasPending(&first));
    messenger.dispatch();
    EXPECT_EQ(log, (Log{"second:1"}));
    EXPECT_FALSE(pendingAny);
    EXPECT_TRUE(pendingFirst);
    EXPECT_EQ(released, 3);
    EXPECT_FALSE(messenger.hasPending(&first));
}

TEST_F(MessengerTest, ANestedDispatchKeepsThePostingOrder)
{
    first.onMessage = [&](FMessage& handled)
    {
        if (handled.getInt("n") == 1)
        {
            messenger.post(&second, message(4));
            messenger.dispatch();
        }
    };
    messenger.post(&first, message(1));
    messenger.post(&first, message(2));
    messenger.post(&second, message(3));
    messenger.dispatch();
    EXPECT_EQ(log, (Log{"first:1", "first:2", "second:3", "second:4"}));
    EXPECT_EQ(released, 4);
}

TEST_F(MessengerTest, AMessageForNoReceiverIsDroppedAndReleased)
{
    EXPECT_TRUE(messenger.post(nullptr, message(1)));
    EXPECT_FALSE(messenger.post(&first, nullptr));
    messenger.dispatch();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(released, 1);
}

TEST_F(MessengerTest, SendDeliversAtOnceAndLeavesTheMessageToTheCaller)
{
    FMessage direct("direct");
    direct.setInt("n", 9);
    EXPECT_EQ(messenger.send(&first, direct), 1);
    EXPECT_EQ(messenger.send(nullptr, direct), 0);
    EXPECT_EQ(log, (Log{"first:9"}));
    EXPECT_EQ(direct.refCount(), 1);
}

TEST_F(MessengerTest, NamedReceiversAreRegisteredOnceAndUnregisteringCancelsTheirMessages)
{
    EXPECT_TRUE(messenger.registerReceiver("inbox", &first));
    EXPECT_FALSE(messenger.registerReceiver("inbox", &second));
    EXPECT_FALSE(messenger.unregisterReceiver("never registered"));
    messenger.post(&first, message(1));
    messenger.post(&second, message(2));
    EXPECT_TRUE(messenger.unregisterReceiver("inbox"));
    EXPECT_EQ(released, 1);
    EXPECT_FALSE(messenger.unregisterReceiver("inbox"));
    EXPECT_TRUE(messenger.registerReceiver("inbox", &second));
    messenger.dispatch();
    EXPECT_EQ(log, (Log{"second:2"}));
}

TEST_F(MessengerTest, DeletingAChannelRenumbersTheOnesBehindIt)
{
    EXPECT_FALSE(messenger.addToChannel(1, &first));
    EXPECT_FALSE(messenger.deleteChannel(1));
    EXPECT_EQ(messenger.newChannel(), 1);
    EXPECT_EQ(messenger.newChannel(), 2);
    EXPECT_EQ(messenger.newChannel(), 3);
    EXPECT_TRUE(messenger.addToChannel(2, &second));
    EXPECT_TRUE(messenger.deleteChannel(1));
    EXPECT_FALSE(messenger.deleteChannel(3));
    EXPECT_FALSE(messenger.removeFromChannel(2, &second));
    EXPECT_TRUE(messenger.removeFromChannel(1, &second)); // the former channel 2
    EXPECT_FALSE(messenger.removeFromChannel(1, &second));
    EXPECT_FALSE(messenger.removeFromChannel(0, &second));
    EXPECT_EQ(messenger.newChannel(), 3);
}

TEST_F(MessengerTest, MessagesFromFourThreadsArriveOnceEachInEveryThreadsOrderOnTheDispatchingThread)
{
    constexpr int32_t kThreads = 4;
    constexpr int32_t kMessages = 10000;

    // Counts per thread and checks that every message is the next one of its thread.
    struct Collector : CmObject
    {
        int32_t handleMessage(FMessage& message) override
        {
            const int32_t thread = message.getInt("thread");
            if (message.getInt("n") != next[thread]++ || std::this_thread::get_id() != dispatcher)
                ++faults;
            ++delivered;
            return 1;
        }
        std::thread::id dispatcher = std::this_thread::get_id();
        int32_t next[kThreads] = {};
        int32_t delivered = 0;
        int32_t faults = 0;
    } collector;

    std::atomic<int32_t> finished{0};
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (int32_t n = 0; n < kMessages; ++n)
                {
                    auto* posted = new FMessage("work");
                    posted->setInt("thread", t);
                    posted->setInt("n", n);
                    messenger.post(&collector, posted);
                }
                finished.fetch_add(1);
            });
    while (finished.load() < kThreads)
    {
        messenger.dispatch();
        std::this_thread::yield();
    }
    for (std::thread& thread : threads)
        thread.join();
    messenger.dispatch();

    EXPECT_EQ(collector.delivered, kThreads * kMessages);
    EXPECT_EQ(collector.faults, 0);
    for (int32_t count : collector.next)
        EXPECT_EQ(count, kMessages);
    EXPECT_FALSE(messenger.hasPending(nullptr));
}

TEST_F(MessengerTest, TheMessengerReleasesWhatIsStillQueuedWhenItGoes)
{
    {
        FMessenger local;
        local.post(&first, message(1));
        local.registerReceiver("name", &first);
    }
    EXPECT_EQ(released, 1);
    EXPECT_TRUE(log.empty());
}

TEST(FReceiver, NumbersStartAfter1000AndCopiesKeepThem)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process, so that no receiver of another test took a number first.
    EXPECT_EXIT(
        {
            FReceiver one;
            FReceiver two(7);
            const bool ok = one.number() == 1001 && two.number() == 1002 && two.value() == 7;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");

    FReceiver low, high;
    std::unique_ptr<CmObject> copy(high.clone());
    EXPECT_EQ(static_cast<FReceiver*>(copy.get())->number(), high.number());
    EXPECT_EQ(low.compare(&high), -1);
    EXPECT_EQ(high.compare(&low), 1);
    EXPECT_EQ(high.compare(copy.get()), 0);
}

TEST(MainLoopStep, FlushesDeferredChangesAroundTheDispatch)
{
    Log log;
    struct Model : CmObject
    {
    } model, other;
    // The view posts to the inbox when the model changes; the inbox defers a change of the other model.
    struct View : CmObject
    {
        void update(CmObject* sender, int32_t) override
        {
            log->push_back(sender == first ? "view<-model" : "view<-other");
            if (sender == first)
            {
                auto* posted = new FMessage("x");
                posted->setInt("n", 1);
                FMessenger::instance()->post(inbox, posted);
            }
        }
        Log* log;
        CmObject* first;
        CmObject* inbox;
    } view;
    Inbox inbox("inbox", log);
    inbox.onMessage = [&](FMessage&) { other.deferChanged(1); };
    view.log = &log;
    view.first = &model;
    view.inbox = &inbox;
    model.addDependent(&view);
    other.addDependent(&view);

    model.deferChanged(1);
    ardevorz::testing::runMainLoopStep();
    EXPECT_EQ(log, (Log{"view<-model", "inbox:1", "view<-other"}));

    model.removeDependent(nullptr);
    other.removeDependent(nullptr);
}

} // namespace
