// Sockets, network streams, the server and broadcast datagrams against scripted peers on 127.0.0.1.

#include "frame/storage/network_stream.h"

#include "frame/base/hooks.h"
#include "tests/frame/storage/scripted_server.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>

using ardevorz::testing::ScriptedServer;

namespace
{

class NetworkStreamTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { FInitializer::runAll(); }

    // A session that sends the bytes and closes.
    static ScriptedServer::Session sends(std::string bytes)
    {
        return [bytes](int connection, ScriptedServer&) { ScriptedServer::sendAll(connection, bytes); };
    }
    // A session that waits until the other end closes or shuts down.
    static ScriptedServer::Session waitsForClose()
    {
        return [](int connection, ScriptedServer&)
        {
            char byte;
            while (::recv(connection, &byte, 1, 0) > 0)
            {
            }
        };
    }
};

TEST_F(NetworkStreamTest, ConnectFailsForUnresolvableNamesAndRefusedPorts)
{
    NStream stream;
    EXPECT_FALSE(stream.connect("x.invalid", 80, 6));
    // A port nothing listens on: take one from a server that is gone.
    uint16_t port;
    {
        ScriptedServer gone({});
        port = gone.port();
    }
    EXPECT_FALSE(stream.connect("127.0.0.1", port, 6));
}

TEST_F(NetworkStreamTest, ShortDataIsAnsweredWithZeroedRest)
{
    ScriptedServer server({sends("0123456789")});
    NStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", server.port(), 6));
    EXPECT_STREQ(stream.peerAddress().text(), "127.0.0.1");
    EXPECT_EQ(stream.peerPort(), server.port());
    EXPECT_NE(stream.localPort(), 0);
    char buffer[100];
    std::memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(stream.read(buffer, 100), 10);
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    for (int i = 10; i < 100; ++i)
        ASSERT_EQ(buffer[i], 0) << i;
    EXPECT_EQ(stream.tell(), 10);
    EXPECT_EQ(stream.seek(5, 0), 0);
    EXPECT_TRUE(stream.close());
}

TEST_F(NetworkStreamTest, TextLinesLoseTheirEndsAndTheLastOneComesBackWhole)
{
    ScriptedServer server({sends("one\r\ntwo\n\n\r\nlast")});
    NStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", server.port(), 6));
    CmStringValue line;
    const std::pair<int32_t, const char*> expected[] = {{3, "one"}, {3, "two"}, {1, "\n"}, {0, ""}, {4, "last"}};
    for (const auto& [length, text] : expected)
    {
        EXPECT_EQ(stream.readTextLine(line), length);
        EXPECT_STREQ(line.text(), text);
    }
    EXPECT_EQ(stream.readTextLine(line), -1);
}

TEST_F(NetworkStreamTest, LongLinesStopAtTheLimit)
{
    ScriptedServer server({sends(std::string(50, 'a') + "\n")});
    NStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", server.port(), 6));
    CmStringValue line;
    EXPECT_EQ(stream.readTextLine(line, 10), -2);
}

TEST_F(NetworkStreamTest, AbortReleasesAThreadWaitingForALine)
{
    ScriptedServer server({waitsForClose()});
    NStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", server.port(), 6));
    std::promise<void> started;
    auto reading = std::async(std::launch::async,
                              [&]
                              {
                                  started.set_value();
                                  CmStringValue line;
                                  return stream.readTextLine(line);
                              });
    started.get_future().wait();
    // Whether the reader already waits in its receive or not, the abort ends its line with -1.
    stream.abort();
    EXPECT_EQ(reading.get(), -1);
    EXPECT_TRUE(stream.isAborted());
}

TEST_F(NetworkStreamTest, IntegersTravelMostSignificantByteFirst)
{
    std::promise<std::string> received;
    ScriptedServer server({[&](int connection, ScriptedServer&)
                           {
                               std::string bytes;
                               char byte;
                               while (bytes.size() < 4 && ::recv(connection, &byte, 1, 0) == 1)
                                   bytes.push_back(byte);
                               received.set_value(bytes);
                           }});
    NStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", server.port(), 6));
    EXPECT_TRUE(stream.writeInt32(0x01020304));
    EXPECT_EQ(received.get_future().get(), std::string("\x01\x02\x03\x04", 4));
}

TEST_F(NetworkStreamTest, WritingToAClosedPeerDoesNotEndTheProcess)
{
    ScriptedServer server({[](int, ScriptedServer&) {}});
    NStream stream;
    ASSERT_TRUE(stream.connect("127.0.0.1", server.port(), 6));
    char byte;
    EXPECT_EQ(stream.read(&byte, 1), 0);
    const std::string block(65536, 'b');
    int32_t sent = int32_t(block.size());
    for (int i = 0; i < 100 && sent == int32_t(block.size()); ++i)
        sent = stream.write(block.data(), int32_t(block.size()));
    EXPECT_LT(sent, int32_t(block.size()));
}

TEST_F(NetworkStreamTest, ServerAcceptsStreamsAndRefusesATakenPort)
{
    NServer server(0, 6, false);
    ASSERT_TRUE(server.listen(5));
    EXPECT_EQ(server.state(), NServer::kListening);
    ASSERT_NE(server.port(), 0);

    NStream client;
    ASSERT_TRUE(client.connect("127.0.0.1", server.port(), 6));
    NStream* accepted = server.accept();
    ASSERT_NE(accepted, nullptr);
    EXPECT_STREQ(accepted->peerAddress().text(), "127.0.0.1");
    EXPECT_EQ(accepted->peerPort(), client.localPort());
    EXPECT_TRUE(accepted->writeInt32(7));
    int32_t value = 0;
    EXPECT_TRUE(client.readInt32(value));
    EXPECT_EQ(value, 7);
    accepted->release();

    NServer taken(server.port(), 6, false);
    EXPECT_FALSE(taken.listen(5));
    EXPECT_EQ(taken.state(), NServer::kBinding);
    EXPECT_FALSE(taken.listen(5));
}

TEST_F(NetworkStreamTest, CloseReleasesAThreadWaitingInAccept)
{
    NServer server(0, 6, false);
    ASSERT_TRUE(server.listen(5));
    auto accepting = std::async(std::launch::async, [&] { return server.accept(); });
    server.close();
    EXPECT_EQ(accepting.get(), nullptr);
    EXPECT_EQ(server.state(), NServer::kClosed);
}

TEST_F(NetworkStreamTest, BroadcastReachesAReceiverOnTheConfiguredAddress)
{
    NBroadcastStream receiver(0, NBroadcastStream::kReceiver, "127.255.255.255");
    ASSERT_TRUE(receiver.open());
    ASSERT_NE(receiver.port(), 0);
    NBroadcastStream sender(receiver.port(), NBroadcastStream::kSender, "127.255.255.255");
    ASSERT_TRUE(sender.open());
    EXPECT_EQ(sender.write("hello", 5), 5);
    EXPECT_EQ(sender.read(nullptr, 5), 0);
    char buffer[16] = {};
    EXPECT_EQ(receiver.read(buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_STREQ(receiver.peerAddress().text(), "127.0.0.1");
    EXPECT_EQ(receiver.write("x", 1), 0);
    EXPECT_FALSE(receiver.connect("127.0.0.1", 1, 6));
    CmStringValue line;
    EXPECT_EQ(receiver.readTextLine(line), 0);
}

TEST_F(NetworkStreamTest, SocketClonesCloseTheirOwnHandles)
{
    NSocket socket;
    ASSERT_EQ(socket.create(AF_INET, SOCK_STREAM, 6), 0);
    auto* clone = static_cast<NSocket*>(socket.clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->isValid());
    EXPECT_NE(clone->handle(), socket.handle());
    clone->release();
    EXPECT_EQ(socket.setNonBlocking(true), 0);
    EXPECT_EQ(socket.accept(nullptr, nullptr, false), nullptr);
    uint32_t address;
    uint16_t port = 1;
    EXPECT_EQ(socket.peerAddress(address, port), NSocket::kNoAddress);
    EXPECT_EQ(port, 0);
}

} // namespace
