// The HTTP handler against scripted servers on 127.0.0.1: request forms, response heads and their limits,
// redirections, proxy and server authentication with the login asked through the messenger; the HTTPS handler
// against openssl s_server with a certificate made for the test.

#include "frame/storage/http_handler.h"

#include "frame/base/hooks.h"
#include "frame/collect/default_pool.h"
#include "frame/collect/messenger.h"
#include "frame/storage/login_prompt.h"
#include "frame/storage/url_stream.h"
#include "platform/secrets/user_secrets.h"
#include "tests/frame/storage/scripted_server.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>

using ardevorz::testing::ScriptedServer;

extern char** environ;

namespace
{

// The login question answered from a script, counting the questions.
class ScriptedLogin : public FLoginPrompt
{
public:
    bool askLogin(const char* title, const char*, const char*, const char*, CmStringValue* name,
                  CmStringValue* password) override
    {
        ++asked;
        lastTitle = title;
        if (!confirm)
            return false;
        *name = "Aladdin";
        *password = "open sesame";
        return true;
    }

    bool confirm = true;
    int asked = 0;
    std::string lastTitle;
};

std::string body(FUrlHandler& handler)
{
    std::string text;
    char buffer[4096];
    int32_t n;
    while ((n = handler.getStream()->read(buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    return text;
}

std::string local(uint16_t port, const char* file = "")
{
    return "http://127.0.0.1:" + std::to_string(port) + "/" + file;
}

class HttpHandlerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { FInitializer::runAll(); }
    void SetUp() override { previousPrompt = FLoginPrompt::install(&login); }
    void TearDown() override
    {
        FLoginPrompt::install(previousPrompt);
        FDefaultPool::instance().removeGroup("HttpHandlerDefaults", 0);
    }

    static void useProxy(uint16_t port, const char* user = "", const char* password = "")
    {
        FDefaults* group = FDefaultPool::instance().getDefaults("HttpHandlerDefaults", 0, true);
        group->setInt("Use Proxy", 1);
        group->setString("Proxy Host", "127.0.0.1");
        group->setInt("Proxy Port", port);
        group->setString("Proxy User", user);
        group->setString("Proxy Passwd", platform::UserSecrets::protect(password).c_str());
    }

    // Opens on another thread while this one plays the main loop, delivering what the messenger queues.
    static bool openPumping(FUrlHandler& handler)
    {
        auto opening = std::async(std::launch::async, [&] { return handler.open(); });
        while (opening.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
            FMessenger::instance()->dispatch();
        return opening.get();
    }

    ScriptedLogin login;
    FLoginPrompt* previousPrompt = nullptr;
};

TEST_F(HttpHandlerTest, DirectRequestEscapesTheTargetAndNamesTheHostWithoutPort)
{
    ScriptedServer server({ScriptedServer::respond("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello"),
                           ScriptedServer::respond("HTTP/1.0 200 OK\r\n\r\n")});
    FUrl url(local(server.port(), "dir/a b:c").c_str());
    ASSERT_TRUE(url.findHandler());
    ASSERT_TRUE(url.handler()->open());
    EXPECT_EQ(url.handler()->getContentLength(), 5);
    EXPECT_EQ(body(*url.handler()), "hello");
    EXPECT_TRUE(url.handler()->close());
    EXPECT_FALSE(url.handler()->close());

    FUrl bare(("http://127.0.0.1:" + std::to_string(server.port())).c_str());
    ASSERT_TRUE(bare.findHandler());
    ASSERT_TRUE(bare.handler()->open());
    bare.handler()->close();

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], "GET /dir/a%20b%3ac HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                           "User-Agent: Quenvar HTTP URL Handler\r\n\r\n");
    EXPECT_EQ(requests[1].substr(0, 16), "GET / HTTP/1.0\r\n");
}

TEST_F(HttpHandlerTest, ProxiedRequestSendsTheFullUrlUnchanged)
{
    ScriptedServer proxy(
        {ScriptedServer::respond("HTTP/1.0 200 OK\r\n\r\n"), ScriptedServer::respond("HTTP/1.0 200 OK\r\n\r\n")});
    useProxy(proxy.port());
    FUrl url("http://example.test:8080/dir/a b:c");
    ASSERT_TRUE(url.findHandler());
    ASSERT_TRUE(url.handler()->open());
    url.handler()->close();
    FUrl bare("http://example.test");
    ASSERT_TRUE(bare.findHandler());
    ASSERT_TRUE(bare.handler()->open());
    const auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].substr(0, requests[0].find("User-Agent")),
              "GET http://example.test:8080/dir/a b:c HTTP/1.0\r\nHost: example.test\r\n");
    EXPECT_EQ(requests[1].substr(0, requests[1].find("\r\n")), "GET http://example.test:80/ HTTP/1.0");
}

TEST_F(HttpHandlerTest, ResponseHeadsEndAtTheirFirstEmptyLine)
{
    ScriptedServer server({
        ScriptedServer::respond("HTTP/1.0 200 OK\nContent-Length: 4\n\nbody"),
        ScriptedServer::respond("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\ncontent-length: 512\r\n"
                                "Connection: close\r\n\r\n"),
        ScriptedServer::respond("HTTP/1.0 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found"),
        ScriptedServer::respond("HTTP/1.0 200 OK\r\nContent-Le"),
    });
    FUrl url(local(server.port()).c_str());
    ASSERT_TRUE(url.findHandler());
    FUrlHandler& handler = *url.handler();
    ASSERT_TRUE(handler.open());
    EXPECT_EQ(handler.getContentLength(), 4);
    EXPECT_EQ(body(handler), "body");
    handler.close();
    ASSERT_TRUE(handler.open());
    EXPECT_EQ(handler.getContentLength(), 512);
    handler.close();
    ASSERT_TRUE(handler.open());
    EXPECT_EQ(body(handler), "not found");
    handler.close();
    // A head cut off by the closing connection ends there.
    EXPECT_TRUE(handler.open());
    handler.close();
    const std::string heads = static_cast<FUrlHttpHandler&>(handler).headerText().text();
    EXPECT_NE(heads.find("HTTP/1.0 404 Not Found\nContent-Length: 9\n\n"), std::string::npos);
}

TEST_F(HttpHandlerTest, ContentLengthsOutOfRangeCountAsUnknown)
{
    const char* values[] = {"-5", "abc", "2147483648", "99999999999999999999", "12x"};
    std::vector<ScriptedServer::Session> sessions;
    for (const char* value : values)
        sessions.push_back(
            ScriptedServer::respond(std::string("HTTP/1.0 200 OK\r\nContent-Length: ") + value + "\r\n\r\n"));
    ScriptedServer server(sessions);
    FUrl url(local(server.port()).c_str());
    ASSERT_TRUE(url.findHandler());
    for (const char* value : values)
    {
        ASSERT_TRUE(url.handler()->open()) << value;
        EXPECT_EQ(url.handler()->getContentLength(), 0) << value;
        url.handler()->close();
    }
}

TEST_F(HttpHandlerTest, OversizedHeadsFail)
{
    std::string manyLines = "HTTP/1.0 200 OK\r\n";
    for (int i = 0; i < 200; ++i)
        manyLines += "X-Filler: " + std::to_string(i) + "\r\n";
    std::string largeHead = "HTTP/1.0 200 OK\r\n";
    for (int i = 0; i < 20; ++i)
        largeHead += "X-Filler: " + std::string(8000, 'f') + "\r\n";
    ScriptedServer server({
        ScriptedServer::respond("HTTP/1.0 200 OK\r\nX-Long: " + std::string(10000, 'l') + "\r\n\r\n"),
        ScriptedServer::respond(manyLines + "\r\n"),
        ScriptedServer::respond(largeHead + "\r\n"),
    });
    FUrl url(local(server.port()).c_str());
    ASSERT_TRUE(url.findHandler());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(url.handler()->open()) << i;
        url.handler()->close();
    }
}

TEST_F(HttpHandlerTest, RedirectionsUpdateTheUrlAndNeverLeaveHttp)
{
    ScriptedServer second({ScriptedServer::respond("HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nmoved!")});
    ScriptedServer first({
        ScriptedServer::respond("HTTP/1.0 302 Found\r\nLocation:  " + local(second.port(), "new") + " \r\n\r\n"),
        ScriptedServer::respond("HTTP/1.0 301 Moved\r\nLocation: https://127.0.0.1:1/secure\r\n\r\n"),
        ScriptedServer::respond("HTTP/1.0 303 See Other\r\nLocation: " + local(second.port()) + "\r\n\r\nthird"),
    });
    FUrl url(local(first.port(), "old").c_str());
    ASSERT_TRUE(url.findHandler());
    ASSERT_TRUE(url.handler()->open());
    EXPECT_EQ(url.port(), second.port());
    EXPECT_STREQ(url.file().text(), "new");
    EXPECT_EQ(body(*url.handler()), "moved!");
    url.handler()->close();

    FUrl toHttps(local(first.port()).c_str());
    ASSERT_TRUE(toHttps.findHandler());
    EXPECT_FALSE(toHttps.handler()->open());
    EXPECT_STREQ(toHttps.composeText().text(), "https://127.0.0.1:1/secure");
    toHttps.handler()->close();

    FUrl seeOther(local(first.port()).c_str());
    ASSERT_TRUE(seeOther.findHandler());
    ASSERT_TRUE(seeOther.handler()->open());
    EXPECT_EQ(body(*seeOther.handler()), "third");
}

TEST_F(HttpHandlerTest, RedirectionsInACircleStopAtTheBound)
{
    std::vector<ScriptedServer::Session> sessions;
    std::unique_ptr<ScriptedServer> server;
    uint16_t port = 0;
    // Each answer names the server itself; the port is known once it listens.
    for (int i = 0; i < FUrlHttpHandler::kMaxRetries + 5; ++i)
        sessions.push_back(
            [&port](int connection, ScriptedServer& self)
            {
                self.record(ScriptedServer::readHead(connection));
                ScriptedServer::sendAll(connection,
                                        "HTTP/1.0 302 Found\r\nLocation: " + local(port, "again") + "\r\n\r\n");
            });
    server = std::make_unique<ScriptedServer>(sessions);
    port = server->port();
    FUrl url(local(port).c_str());
    ASSERT_TRUE(url.findHandler());
    EXPECT_FALSE(url.handler()->open());
    EXPECT_EQ(server->requests().size(), size_t(FUrlHttpHandler::kMaxRetries + 1));
}

TEST_F(HttpHandlerTest, ProxyAuthenticationRetriesWithBasicCredentials)
{
    ScriptedServer proxy({
        ScriptedServer::respond("HTTP/1.0 407 Proxy Authentication Required\r\n"
                                "Proxy-Authenticate: Basic realm=\"proxy\"\r\n\r\n"),
        ScriptedServer::respond("HTTP/1.0 200 OK\r\n\r\nok"),
    });
    useProxy(proxy.port(), "Aladdin", "open sesame");
    FUrl url("http://example.test/");
    ASSERT_TRUE(url.findHandler());
    ASSERT_TRUE(url.handler()->open());
    const auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].find("Proxy-Authorization"), std::string::npos);
    EXPECT_NE(requests[1].find("\r\nProxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"), std::string::npos);
    EXPECT_EQ(requests[1].find("\r\nAuthorization"), std::string::npos);
}

TEST_F(HttpHandlerTest, ProxyUserOutsideAsciiSendsNoCredentials)
{
    ScriptedServer proxy({
        ScriptedServer::respond("HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: basic\r\n\r\n"),
        ScriptedServer::respond("HTTP/1.0 200 OK\r\n\r\n"),
    });
    useProxy(proxy.port(), "\xC3\x9Cnal", "pw");
    FUrl url("http://example.test/");
    ASSERT_TRUE(url.findHandler());
    ASSERT_TRUE(url.handler()->open());
    const auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].find("Proxy-Authorization"), std::string::npos);
}

TEST_F(HttpHandlerTest, ProxyThatKeepsRefusingStopsAtTheBound)
{
    std::vector<ScriptedServer::Session> sessions(
        FUrlHttpHandler::kMaxRetries + 5,
        ScriptedServer::respond("HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n\r\n"));
    ScriptedServer proxy(sessions);
    useProxy(proxy.port(), "Aladdin", "wrong");
    FUrl url("http://example.test/");
    ASSERT_TRUE(url.findHandler());
    EXPECT_FALSE(url.handler()->open());
    EXPECT_EQ(proxy.requests().size(), size_t(FUrlHttpHandler::kMaxRetries + 1));
}

TEST_F(HttpHandlerTest, ServerLoginIsAskedOnTheMainThread)
{
    ScriptedServer server({
        ScriptedServer::respond("HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n"),
        ScriptedServer::respond("HTTP/1.0 200 OK\r\n\r\nsecret page"),
        ScriptedServer::respond("HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n"),
    });
    FUrl url(local(server.port()).c_str());
    ASSERT_TRUE(url.findHandler());
    ASSERT_TRUE(openPumping(*url.handler()));
    EXPECT_EQ(login.asked, 1);
    EXPECT_EQ(login.lastTitle, "Authentication needed");
    EXPECT_EQ(body(*url.handler()), "secret page");
    url.handler()->close();
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].find("\r\nAuthorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"), std::string::npos);

    login.confirm = false;
    FUrl cancelled(local(server.port()).c_str());
    ASSERT_TRUE(cancelled.findHandler());
    EXPECT_FALSE(openPumping(*cancelled.handler()));
    EXPECT_EQ(login.asked, 2);
}

TEST_F(HttpHandlerTest, AbortReleasesAThreadWaitingForTheLogin)
{
    ScriptedServer server(
        {ScriptedServer::respond("HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"x\"\r\n\r\n")});
    FUrl url(local(server.port()).c_str());
    ASSERT_TRUE(url.findHandler());
    FUrlHandler& handler = *url.handler();
    auto opening = std::async(std::launch::async, [&] { return handler.open(); });
    // Nobody delivers the question: wait until it is queued, then abort.
    while (!FMessenger::instance()->hasPending(&handler))
        ASSERT_NE(opening.wait_for(std::chrono::milliseconds(1)), std::future_status::ready);
    handler.abort();
    EXPECT_FALSE(opening.get());
    EXPECT_FALSE(FMessenger::instance()->hasPending(&handler));
    EXPECT_EQ(login.asked, 0);
}

TEST_F(HttpHandlerTest, CredentialsStayWithTheServerThatAskedForThem)
{
    ScriptedServer other({ScriptedServer::respond("HTTP/1.0 200 OK\r\n\r\n")});
    ScriptedServer server({
        ScriptedServer::respond("HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic\r\n\r\n"),
        ScriptedServer::respond("HTTP/1.0 302 Found\r\nLocation: " + local(other.port()) + "\r\n\r\n"),
    });
    FUrl url(local(server.port()).c_str());
    ASSERT_TRUE(url.findHandler());
    ASSERT_TRUE(openPumping(*url.handler()));
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_NE(server.requests()[1].find("\r\nAuthorization: Basic"), std::string::npos);
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_EQ(other.requests()[0].find("Authorization"), std::string::npos);
}

TEST_F(HttpHandlerTest, UrlsThatWouldChangeTheRequestAreRefused)
{
    ScriptedServer server({});
    for (const std::string& text : {local(server.port(), "a\r\nX-Injected: 1"), std::string("http://evil.test x/"),
                                    std::string("http:///nohost")})
    {
        FUrl url(text.c_str());
        ASSERT_TRUE(url.findHandler());
        EXPECT_FALSE(url.handler()->open()) << text;
        url.handler()->close();
    }
    EXPECT_TRUE(server.requests().empty());
}

// openssl s_server on 127.0.0.1 and a free port with a certificate made for the test, stopped by the destructor.
class TlsServer
{
public:
    // With a folder the server answers "GET /<name>" with the bytes of that file there, else with its status page.
    TlsServer(const std::string& certificate, const std::string& key, const std::string& folder = "")
    {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (!folder.empty())
            posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        const char* argv[] = {
            "openssl", "s_server",          "-accept", "127.0.0.1:0", folder.empty() ? "-www" : "-HTTP",
            "-cert",   certificate.c_str(), "-key",    key.c_str(),   nullptr};
        if (posix_spawnp(&pid_, "openssl", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The server prints "ACCEPT 127.0.0.1:<port>" once it listens.
        FILE* output = ::fdopen(out[0], "r");
        char line[256];
        while (output && std::fgets(line, sizeof line, output))
            if (std::sscanf(line, "ACCEPT 127.0.0.1:%hu", &port_) == 1)
                break;
        output_ = output;
    }
    ~TlsServer()
    {
        if (pid_ > 0)
        {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_)
            std::fclose(output_);
    }
    uint16_t port() const { return port_; }

private:
    pid_t pid_ = -1;
    uint16_t port_ = 0;
    FILE* output_ = nullptr;
};

class HttpsHandlerTest : public HttpHandlerTest
{
protected:
    void SetUp() override
    {
        HttpHandlerTest::SetUp();
        folder = ardevorz::testing::TestEnvironment::makeFolder("tls");
        makeCertificate("local", "localhost", "DNS:localhost,IP:127.0.0.1");
        makeCertificate("other", "other.invalid", "DNS:other.invalid");
        // Both certificates are trusted: only the name can fail the second.
        trusted = folder + "/trusted.pem";
        ASSERT_EQ(std::system(("cat " + folder + "/local.pem " + folder + "/other.pem > " + trusted).c_str()), 0);
    }

    void makeCertificate(const std::string& name, const std::string& commonName, const std::string& names)
    {
        const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
                                    " -days 1 -subj /CN=" +
                                    commonName + " -addext subjectAltName=" + names + " -keyout " + folder + "/" +
                                    name + ".key -out " + folder + "/" + name + ".pem 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    std::string url(const TlsServer& server, const char* host = "localhost")
    {
        return std::string("https://") + host + ":" + std::to_string(server.port()) + "/";
    }

    std::string folder;
    std::string trusted;
};

TEST_F(HttpsHandlerTest, UntrustedCertificatesFail)
{
    TlsServer server(folder + "/local.pem", folder + "/local.key");
    ASSERT_NE(server.port(), 0);
    ardevorz::testing::ScopedVariable noAuthorities("SSL_CERT_FILE", folder + "/none.pem");
    ardevorz::testing::ScopedVariable noFolder("SSL_CERT_DIR", folder);
    FUrl url(this->url(server).c_str());
    ASSERT_TRUE(url.findHandler());
    EXPECT_FALSE(url.handler()->open());
    url.handler()->close();
}

TEST_F(HttpsHandlerTest, TrustedCertificateDeliversThePage)
{
    TlsServer server(folder + "/local.pem", folder + "/local.key");
    ASSERT_NE(server.port(), 0);
    ardevorz::testing::ScopedVariable authorities("SSL_CERT_FILE", trusted);
    for (const char* host : {"localhost", "127.0.0.1"})
    {
        FUrl url(this->url(server, host).c_str());
        ASSERT_TRUE(url.findHandler());
        ASSERT_TRUE(url.handler()->open()) << host;
        EXPECT_TRUE(static_cast<FUrlHttpHandler*>(url.handler())->isSecure());
        EXPECT_NE(static_cast<FUrlHttpHandler*>(url.handler())->headerText().find(" 200 "), std::string::npos);
        EXPECT_NE(body(*url.handler()).find("s_server"), std::string::npos);
        url.handler()->close();
    }
}

TEST_F(HttpsHandlerTest, CertificateForAnotherNameFails)
{
    TlsServer server(folder + "/other.pem", folder + "/other.key");
    ASSERT_NE(server.port(), 0);
    ardevorz::testing::ScopedVariable authorities("SSL_CERT_FILE", trusted);
    FUrl url(this->url(server).c_str());
    ASSERT_TRUE(url.findHandler());
    EXPECT_FALSE(url.handler()->open());
}

TEST_F(HttpsHandlerTest, TunnelsThroughTheProxyAndFollowsNoPlainRedirections)
{
    TlsServer tls(folder + "/local.pem", folder + "/local.key");
    ASSERT_NE(tls.port(), 0);
    ardevorz::testing::ScopedVariable authorities("SSL_CERT_FILE", trusted);
    // The proxy asks for credentials once, then relays the tunnel to the TLS server.
    const uint16_t target = tls.port();
    ScriptedServer proxy({
        ScriptedServer::respond("HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n\r\n"),
        [target](int connection, ScriptedServer& self)
        {
            self.record(ScriptedServer::readHead(connection));
            const int upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address = {};
            address.sin_family = AF_INET;
            address.sin_port = htons(target);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
                return;
            ScriptedServer::sendAll(connection, "HTTP/1.0 200 Connection established\r\n\r\n");
            pollfd ends[2] = {{connection, POLLIN, 0}, {upstream, POLLIN, 0}};
            char buffer[16384];
            for (bool open = true; open && ::poll(ends, 2, -1) > 0;)
                for (int i = 0; i < 2 && open; ++i)
                    if (ends[i].revents)
                    {
                        const ssize_t n = ::recv(ends[i].fd, buffer, sizeof buffer, 0);
                        open = n > 0;
                        if (open)
                            ScriptedServer::sendAll(ends[1 - i].fd, std::string(buffer, size_t(n)));
                    }
            ::close(upstream);
        },
    });
    useProxy(proxy.port(), "Aladdin", "open sesame");
    FUrl url(this->url(tls).c_str());
    ASSERT_TRUE(url.findHandler());
    ASSERT_TRUE(url.handler()->open());
    EXPECT_NE(body(*url.handler()).find("s_server"), std::string::npos);
    url.handler()->close();
    const auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string authority = "localhost:" + std::to_string(tls.port());
    EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "CONNECT " + authority + " HTTP/1.0");
    EXPECT_NE(requests[1].find("\r\nProxy-Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"), std::string::npos);
}

TEST_F(HttpsHandlerTest, FollowsSecureRedirectionsOnly)
{
    const std::string pages = ardevorz::testing::TestEnvironment::makeFolder("tls-pages");
    ScriptedServer plain({});
    TlsServer tls(folder + "/local.pem", folder + "/local.key", pages);
    ASSERT_NE(tls.port(), 0);
    const std::string base = url(tls);
    std::ofstream(pages + "/secure") << "HTTP/1.0 302 Found\r\nLocation: " << base << "page\r\n\r\n";
    std::ofstream(pages + "/page") << "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nsafe";
    std::ofstream(pages + "/plain") << "HTTP/1.0 302 Found\r\nLocation: " << local(plain.port()) << "\r\n\r\n";
    ardevorz::testing::ScopedVariable authorities("SSL_CERT_FILE", trusted);

    FUrl secure((base + "secure").c_str());
    ASSERT_TRUE(secure.findHandler());
    ASSERT_TRUE(secure.handler()->open());
    EXPECT_STREQ(secure.file().text(), "page");
    EXPECT_EQ(body(*secure.handler()), "safe");
    secure.handler()->close();

    FUrl downgrade((base + "plain").c_str());
    ASSERT_TRUE(downgrade.findHandler());
    EXPECT_FALSE(downgrade.handler()->open());
    EXPECT_STREQ(downgrade.protocol().text(), "http");
    downgrade.handler()->close();
    EXPECT_TRUE(plain.requests().empty());
}

} // namespace
