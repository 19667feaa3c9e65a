// "stmp" URLs connect to their host and port; messengers join the application's messenger; messages share the
// object they carry.

#include "frame/storage/network_messages.h"

#include "frame/base/hooks.h"
#include "frame/collect/messenger.h"
#include "frame/storage/network_stream.h"
#include "tests/frame/storage/scripted_server.h"

#include <gtest/gtest.h>

using ardevorz::testing::ScriptedServer;

namespace
{

class NetworkMessagesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { FInitializer::runAll(); }
};

TEST_F(NetworkMessagesTest, StmpUrlsConnectAndTakeTheDefaultPort)
{
    FUrl fromText("stmp://127.0.0.1");
    EXPECT_EQ(fromText.port(), NUrlMsgHandler::kDefaultPort);

    ScriptedServer server({[](int connection, ScriptedServer&) { ScriptedServer::sendAll(connection, "hi"); }});
    FUrl url("stmp", "127.0.0.1", server.port(), "", "", "");
    ASSERT_TRUE(url.findHandler());
    ASSERT_TRUE(url.handler()->open());
    char buffer[2];
    EXPECT_EQ(url.handler()->getStream()->read(buffer, 2), 2);
    EXPECT_TRUE(url.handler()->getStream()->isKindOf("NStream"));
    EXPECT_EQ(url.handler()->getContentLength(), 0);
    EXPECT_TRUE(url.handler()->close());
    EXPECT_NE(url.handler()->getStream(), nullptr);

    // Port 0 becomes the default port on open, also when the connection then fails.
    FUrl parts("stmp", "x.invalid", 0, "", "", "");
    ASSERT_TRUE(parts.findHandler());
    EXPECT_FALSE(parts.handler()->open());
    EXPECT_EQ(parts.port(), NUrlMsgHandler::kDefaultPort);
    EXPECT_NE(parts.handler()->getStream(), nullptr);
    EXPECT_TRUE(parts.handler()->close());

    NUrlMsgHandler unbound;
    EXPECT_EQ(unbound.getStream(), nullptr);
    EXPECT_FALSE(unbound.open());
    EXPECT_FALSE(unbound.close());
}

TEST_F(NetworkMessagesTest, FirstMessengerStaysProcessWide)
{
    FMessenger& application = *FMessenger::instance();
    auto* first = new NMessenger();
    auto* second = new NMessenger();
    EXPECT_EQ(NMessenger::processWide(), first);
    EXPECT_NE(first->channel(), second->channel());
    EXPECT_GT(first->channel(), 0);
    // The name belongs to the first: a second registration is refused.
    EXPECT_FALSE(application.registerReceiver(NMessenger::kReceiverName, second));
    second->release();
    EXPECT_EQ(NMessenger::processWide(), first);
    EXPECT_FALSE(application.registerReceiver(NMessenger::kReceiverName, first));
    first->release();
    EXPECT_EQ(NMessenger::processWide(), nullptr);
    // Both names and channels are gone.
    EXPECT_TRUE(application.registerReceiver(NMessenger::kReceiverName, &application));
    EXPECT_TRUE(application.unregisterReceiver(NMessenger::kReceiverName));
}

TEST_F(NetworkMessagesTest, MessageClonesShareTheObject)
{
    auto* object = new CmString("carried");
    auto* message = new NMessage(object);
    auto* clone = static_cast<NMessage*>(message->clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->object(), object);
    EXPECT_EQ(object->refCount(), 2);
    message->release();
    EXPECT_EQ(object->refCount(), 1);
    clone->release();

    NMediaOutput output;
    EXPECT_TRUE(output.url().protocol().isEmpty());
    NMediaInput input;
    EXPECT_EQ(input.thread(), nullptr);
}

} // namespace
