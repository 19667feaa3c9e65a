// URLs: parsing and composing, default ports from the protocol registry, escapes, the stored forms with the
// protected password, and "file" URLs opened through the native file system.

#include "frame/storage/url.h"

#include "frame/base/binary_archive.h"
#include "frame/base/hooks.h"
#include "frame/collect/attributes.h"
#include "frame/storage/file_stream.h"
#include "frame/storage/memory_stream.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/url_stream.h"
#include "platform/secrets/user_secrets.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{

class UrlTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { FInitializer::runAll(); }
};

struct Parsed
{
    const char* text;
    const char* protocol;
    const char* host;
    uint16_t port;
    const char* file;
    const char* user;
    const char* password;
    const char* composed;
};

TEST_F(UrlTest, ParsesAndComposesTexts)
{
    const Parsed cases[] = {
        {"http://joe:secret@example.test:8080/dir/a%20b?x=1", "http", "example.test", 8080, "dir/a%20b?x=1", "joe",
         "secret", "http://example.test:8080/dir/a%20b?x=1"},
        {"http://example.test", "http", "example.test", 80, "", "", "", "http://example.test:80/"},
        {"https://example.test/", "https", "example.test", 443, "", "", "", "https://example.test:443/"},
        {"stmp://peer", "stmp", "peer", 6991, "", "", "", "stmp://peer:6991/"},
        {"file:///home/u/a.wav", "file", "", 0, "home/u/a.wav", "", "", "file:///home/u/a.wav"},
        {"http://example.test:0/x", "http", "example.test", 0, "x", "", "", "http://example.test/x"},
        {"  http://joe@example.test/x  ", "http", "example.test", 80, "x", "", "", "http://example.test:80/x"},
        {"example.test:81/y", "", "example.test", 81, "y", "", "", "://example.test:81/y"},
        {"http://example.test:nonsense/", "http", "example.test", 0, "", "", "", "http://example.test/"},
        {"http://example.test:65617/", "http", "example.test", 81, "", "", "", "http://example.test:81/"},
        {"unknown://example.test/", "unknown", "example.test", 0, "", "", "", "unknown://example.test/"},
    };
    for (const Parsed& c : cases)
    {
        SCOPED_TRACE(c.text);
        FUrl url(c.text);
        EXPECT_STREQ(url.protocol().text(), c.protocol);
        EXPECT_STREQ(url.host().text(), c.host);
        EXPECT_EQ(url.port(), c.port);
        EXPECT_STREQ(url.file().text(), c.file);
        EXPECT_STREQ(url.user().text(), c.user);
        EXPECT_STREQ(url.password().text(), c.password);
        EXPECT_STREQ(url.name().text(), CmStringValue(c.text).text());
        EXPECT_STREQ(url.composeText().text(), c.composed);
        EXPECT_STREQ(url.name().text(), c.composed);
    }
    EXPECT_STREQ(FUrl("file", "", 0, "", "", "").composeText().text(), "file://");
    CmStringValue base("unchanged");
    EXPECT_FALSE(FUrl("http://h/a.wav").getBaseName(base));
    EXPECT_STREQ(base.text(), "unchanged");
}

TEST_F(UrlTest, PartsConstructorTrimsWithoutDefaultPort)
{
    FUrl url("stmp", "  peer  ", 0, " f ", "u", "p");
    EXPECT_STREQ(url.host().text(), "peer");
    EXPECT_STREQ(url.file().text(), "f");
    EXPECT_EQ(url.port(), 0);
    EXPECT_TRUE(url.name().isEmpty());
}

TEST_F(UrlTest, EscapesEncodeAndDecodeOnce)
{
    const std::pair<const char*, const char*> encoded[] = {
        {"\t", "%09"},    {"%", "%25"},    {"a b:c@d", "a%20b%3ac%40d"}, {"-./09AZaz&+=?_~", "-./09AZaz&+=?_~"},
        {"%20", "%2520"}, {"\xE9", "%e9"},
    };
    for (const auto& [plain, escaped] : encoded)
    {
        CmStringValue text(plain);
        FUrl::encodeEscapes(text);
        EXPECT_STREQ(text.text(), escaped) << plain;
    }
    const std::pair<const char*, const char*> decoded[] = {
        {"%2F", "/"},  {"%2f", "/"}, {"%e9", "\xE9"}, {"a%zzb", "ab"},  {"%2541", "%41"},
        {"x%4", "x@"}, {"x%", "x"},  {"%00y", "y"},   {"a%20b", "a b"},
    };
    for (const auto& [escaped, plain] : decoded)
    {
        CmStringValue text(escaped);
        FUrl::decodeEscapes(text);
        EXPECT_STREQ(text.text(), plain) << escaped;
    }
}

TEST_F(UrlTest, EqualityFollowsTheDefaultCaseMode)
{
    FUrl lower("http://example.test/a");
    FUrl upper("http://EXAMPLE.test/a");
    EXPECT_FALSE(lower.isEqual(&upper));
    CmStringValue::setDefaultCaseSensitive(false);
    EXPECT_TRUE(lower.isEqual(&upper));
    CmStringValue::setDefaultCaseSensitive(true);
    FUrl other("http://example.test:81/a");
    EXPECT_FALSE(lower.isEqual(&other));
    FPath path("http://example.test/a", nullptr, 0);
    EXPECT_FALSE(lower.isEqual(&path));
}

// Factories for a test protocol: the first declines, the second makes a handler.
int declined = 0;
struct TestHandler : FUrlHandler
{
    explicit TestHandler(FUrl* url) : FUrlHandler(url) {}
    bool open() override { return true; }
    bool close() override { return true; }
};
FUrlHandler* declining(FUrl*)
{
    ++declined;
    return nullptr;
}
FUrlHandler* accepting(FUrl* url)
{
    return new TestHandler(url);
}

TEST_F(UrlTest, RegistryAsksFactoriesInOrderAndCopiesFindTheirOwnHandler)
{
    FUrlHandler::registerProtocol("test-order", 7, declining);
    FUrlHandler::registerProtocol("test-order", 8, accepting);
    FUrl url("test-order://h/f");
    EXPECT_EQ(url.port(), 7);
    ASSERT_TRUE(url.findHandler());
    EXPECT_EQ(declined, 1);
    EXPECT_EQ(url.handler()->url(), &url);
    FUrlHandler* first = url.handler();
    EXPECT_TRUE(url.findHandler());
    EXPECT_EQ(url.handler(), first);

    FUrl copy(url);
    ASSERT_NE(copy.handler(), nullptr);
    EXPECT_NE(copy.handler(), first);
    EXPECT_EQ(copy.handler()->url(), &copy);
    copy.assign(FUrl("test-order://other/g"));
    EXPECT_EQ(copy.handler(), nullptr);
    EXPECT_STREQ(copy.host().text(), "other");

    FUrl none("nothing-serves-this://h/");
    EXPECT_FALSE(none.findHandler());
    EXPECT_EQ(none.port(), 0);
    // A redirection parses a new text into the URL: the handler stays.
    url.setName("test-order://elsewhere/");
    EXPECT_EQ(url.handler(), first);
}

TEST_F(UrlTest, StoredFormsProtectThePasswordAndReadPlainOnes)
{
    FUrl url("http", "example.test", 8080, "a b", "joe", "open sesame");

    FMemoryStream memory;
    {
        FBinaryArchive writer(memory, true);
        ASSERT_TRUE(writer.writeRoot(&url));
    }
    const std::string bytes(reinterpret_cast<const char*>(memory.data()), size_t(memory.size()));
    EXPECT_EQ(bytes.find("open sesame"), std::string::npos);
    memory.rewind();
    {
        FBinaryArchive reader(memory, false);
        CmObject* read = reader.readRoot("FUrl");
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(url.isEqual(read));
        read->release();
    }

    FAttributes attributes;
    ASSERT_TRUE(url.saveAttributes(attributes));
    CmStringValue stored;
    ASSERT_TRUE(attributes.getString("Password", stored));
    EXPECT_TRUE(platform::UserSecrets::isProtected(stored.text()));
    FUrl loaded;
    loaded.setPort(99);
    ASSERT_TRUE(loaded.loadAttributes(attributes));
    EXPECT_TRUE(url.isEqual(&loaded));

    // A plain password stored earlier still reads; missing keys give empty parts, a missing port keeps the port.
    FAttributes earlier;
    earlier.setString("Protocol", "http");
    earlier.setString("Password", "plain");
    ASSERT_TRUE(loaded.loadAttributes(earlier));
    EXPECT_STREQ(loaded.password().text(), "plain");
    EXPECT_TRUE(loaded.host().isEmpty());
    EXPECT_EQ(loaded.port(), 8080);

    FAttributes bare;
    FUrl("http://h/").saveAttributes(bare);
    EXPECT_FALSE(bare.getString("File", stored));
    EXPECT_FALSE(bare.getString("User", stored));
    EXPECT_FALSE(bare.getString("Password", stored));
}

class FileUrlTest : public UrlTest
{
protected:
    void SetUp() override
    {
        folder = ardevorz::testing::TestEnvironment::makeFolder("file-url");
        path = folder + "/a b.wav";
        std::ofstream(path) << std::string(1234, 'x');
    }
    std::string url(const std::string& file) { return "file://" + file; }

    std::string folder;
    std::string path;
};

TEST_F(FileUrlTest, OpensTheFileItsUnescapedPartNames)
{
    FUrl url(("file://" + folder + "/a%20b.wav").c_str());
    ASSERT_TRUE(url.findHandler());
    FUrlHandler* handler = url.handler();
    ASSERT_TRUE(handler->open());
    EXPECT_EQ(handler->getContentLength(), 1234);
    char first = 0;
    EXPECT_EQ(handler->getStream()->read(&first, 1), 1);
    EXPECT_EQ(first, 'x');
    EXPECT_EQ(handler->getStream()->refCount(), 2);
    EXPECT_TRUE(handler->close());
    EXPECT_FALSE(handler->close());
}

TEST_F(FileUrlTest, FoldersAndMissingFilesDoNotOpen)
{
    for (const std::string& file : {folder, folder + "/missing.wav"})
    {
        FUrl url(("file://" + file).c_str());
        ASSERT_TRUE(url.findHandler());
        EXPECT_FALSE(url.handler()->open()) << file;
        EXPECT_EQ(url.handler()->getContentLength(), 0);
        EXPECT_FALSE(url.handler()->close());
    }
}

TEST_F(FileUrlTest, NativeFileSystemOpensAndClosesUrlStreams)
{
    FNFileSystem& files = FNFileSystem::instance();
    FUrl url(("file://" + folder + "/a%20b.wav").c_str());
    EXPECT_EQ(files.openStream(url, FNFileSystem::kWrite), nullptr);
    FStream* stream = files.openStream(url, FNFileSystem::kRead);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->isKindOf("FFileStream"));
    // The caller's reference, the file system's and the handler's.
    EXPECT_EQ(stream->refCount(), 3);
    EXPECT_TRUE(files.closeStream(stream));
    EXPECT_EQ(stream->refCount(), 2);
    EXPECT_TRUE(url.handler()->close());

    FUrl missing(("file://" + folder + "/none").c_str());
    EXPECT_EQ(files.openUrlStream(missing), nullptr);
    FUrl unserved("nothing-serves-this://h/");
    EXPECT_EQ(files.openUrlStream(unserved), nullptr);

    // A URL stream is closed and released; any other stream is left alone.
    auto* urlStream = new FUrlStream(false);
    urlStream->retain();
    EXPECT_TRUE(files.closeStream(static_cast<FStream*>(urlStream)));
    EXPECT_EQ(urlStream->refCount(), 1);
    urlStream->release();
    FMemoryStream memory;
    EXPECT_TRUE(files.closeStream(static_cast<FStream*>(&memory)));
    EXPECT_EQ(memory.refCount(), 1);
}

} // namespace
