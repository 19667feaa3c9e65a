#include "frame/storage/http_handler.h"

#include "frame/base/hooks.h"
#include "frame/collect/default_pool.h"
#include "frame/collect/message.h"
#include "frame/collect/messenger.h"
#include "frame/gui/skin/translated_string.h"
#include "frame/storage/login_prompt.h"
#include "frame/storage/url_stream.h"
#include "platform/secrets/user_secrets.h"

#include <openssl/evp.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

FCLASS_DEFINE_NOT_FROM_DATA(FUrlHttpHandler, FUrlHandler, 0)
FCLASS_DEFINE_NOT_FROM_DATA(FUrlHttpsHandler, FUrlHttpHandler, 0)

namespace
{

constexpr const char* kLoginMessage = "authenticate WWW";
constexpr int32_t kTcp = 6;

FUrlHandler* makeHttpHandler(FUrl* url)
{
    return new FUrlHttpHandler(url);
}

FUrlHandler* makeHttpsHandler(FUrl* url)
{
    return new FUrlHttpsHandler(url);
}

bool registerHttp()
{
    return FUrlHandler::registerProtocol("http", 80, makeHttpHandler);
}

bool registerHttps()
{
    return FUrlHandler::registerProtocol("https", 443, makeHttpsHandler);
}

FInitializer httpProtocol(registerHttp, "FUrlHttpHandler");
FInitializer httpsProtocol(registerHttps, "FUrlHttpsHandler");

std::atomic<FLoginPrompt*> loginPrompt{nullptr};

// "Basic " and the base64 form of user ":" password; false when either holds a byte of 128 or above.
bool basicCredentials(const CmStringValue& user, const CmStringValue& password, std::string& out)
{
    const std::string pair = std::string(user.text()) + ":" + password.text();
    for (const char c : pair)
        if (static_cast<unsigned char>(c) >= 128)
            return false;
    std::string encoded(4 * ((pair.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                       reinterpret_cast<const unsigned char*>(pair.data()), int(pair.size()));
    encoded.resize(size_t(length));
    out = "Basic " + encoded;
    return true;
}

// A header of the given name at the very start of the line: its value after the colon, leading blanks skipped.
bool headerValue(const CmStringValue& line, const char* name, const char*& value)
{
    const int32_t length = int32_t(std::char_traits<char>::length(name));
    if (line.compareN(name, length, 2) != 0)
        return false;
    value = line.text() + length;
    while (*value == ' ' || *value == '\t')
        ++value;
    return true;
}

bool startsWithBasic(const char* value)
{
    return CmStringValue(value).compareN("Basic", 5, 2) == 0;
}

// 0 for a value that is not a decimal number, is negative or passes 2^31 - 1.
int32_t contentLengthOf(const char* value)
{
    char* end = nullptr;
    errno = 0;
    const long long length = std::strtoll(value, &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    if (end == value || !end || *end != '\0' || errno != 0 || length < 0 || length > INT32_MAX)
        return 0;
    return int32_t(length);
}

// A host that can stand in a request as it is: letters, digits, dots, hyphens and underscores.
bool isPlainHost(const CmStringValue& host)
{
    if (host.isEmpty())
        return false;
    for (const char* p = host.text(); *p; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '.' && *p != '-' && *p != '_')
            return false;
    return true;
}

// A text sent unescaped must not end the request line or a header early.
bool hasControlBytes(const CmStringValue& text)
{
    for (const char* p = text.text(); *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F)
            return true;
    return false;
}

// Reads the lines of one response head within the size limits. The status line's code goes to status; each line
// goes to the handler's header text and to the visitor, which answers whether to read on.
class HeadReader
{
public:
    enum Result
    {
        kEnded,    // the empty line, or the connection ended
        kStopped,  // the visitor stopped
        kTooLarge, // a limit was passed
    };

    HeadReader(NStream& stream, CmStringValue& headerText) : stream_(stream), headerText_(headerText) {}

    template <class Visit>
    Result read(int32_t& status, Visit visit)
    {
        status = 0;
        int32_t total = 0;
        for (int32_t count = 0;; ++count)
        {
            CmStringValue line;
            const int32_t length = stream_.readTextLine(line, FUrlHttpHandler::kMaxHeadLine);
            if (length == -2 || count >= FUrlHttpHandler::kMaxHeadLines ||
                (total += line.length() + 1) > FUrlHttpHandler::kMaxHeadBytes)
                return kTooLarge;
            headerText_.append(line).append("\n");
            if (count == 0)
            {
                const int32_t blank = line.findChar(' ');
                status = blank >= 0 ? std::atoi(line.text() + blank + 1) : 0;
            }
            else if (line.text()[0] == '\n')
                return kEnded;
            if (line.isEmpty())
                return kEnded;
            if (count > 0 && !visit(line))
                return kStopped;
        }
    }

private:
    NStream& stream_;
    CmStringValue& headerText_;
};

} // namespace

FLoginPrompt* FLoginPrompt::install(FLoginPrompt* prompt)
{
    return loginPrompt.exchange(prompt);
}

FLoginPrompt* FLoginPrompt::installed()
{
    return loginPrompt.load();
}

struct FUrlHttpHandler::Settings
{
    bool useProxy = false;
    CmStringValue proxyHost;
    uint16_t proxyPort = 0;
    CmStringValue proxyUser;
    CmStringValue proxyPassword;

    Settings()
    {
        FDefaults* group = FDefaultPool::instance().getDefaults("HttpHandlerDefaults", 0, false);
        if (!group)
            return;
        useProxy = group->getInt("Use Proxy") != 0;
        proxyHost = group->getString("Proxy Host");
        proxyPort = uint16_t(group->getInt("Proxy Port"));
        proxyUser = group->getString("Proxy User");
        const char* stored = group->getString("Proxy Passwd");
        const std::optional<std::string> password = platform::UserSecrets::unprotect(stored ? stored : "");
        proxyPassword = password ? password->c_str() : "";
    }
};

FUrlHttpHandler::FUrlHttpHandler(FUrl* url, bool secure) : FUrlHandler(url), secure_(secure)
{
}

FUrlHttpHandler::FUrlHttpHandler(const FUrlHttpHandler& other)
    : FUrlHandler(other), contentLength_(other.contentLength_), headerText_(other.headerText_),
      proxyCredentialsRequested_(other.proxyCredentialsRequested_),
      serverCredentialsRequested_(other.serverCredentialsRequested_), user_(other.user_), password_(other.password_),
      loginAnswer_(other.loginAnswer_), secure_(other.secure_)
{
    if (stream_)
        stream_->retain();
}

FUrlHttpHandler::~FUrlHttpHandler()
{
    if (FMessenger* messenger = FMessenger::instance())
        messenger->cancel(this);
    // A connection its caller never closed is closed here rather than left open.
    close();
}

int32_t FUrlHttpHandler::handleMessage(FMessage& message)
{
    if (!message.is(kLoginMessage))
        return 0;
    loginAnswer_ = false;
    CmStringValue name;
    CmStringValue password;
    FLoginPrompt* prompt = FLoginPrompt::installed();
    if (prompt &&
        prompt->askLogin(UTranslatedString("Authentication needed").text(), "", nullptr, nullptr, &name, &password))
    {
        user_ = name;
        password_ = password;
        loginAnswer_ = true;
    }
    condition_.signal();
    return 1;
}

bool FUrlHttpHandler::open()
{
    aborted_ = false;
    for (int32_t attempt = 0; attempt <= kMaxRetries; ++attempt)
    {
        const Step step = request();
        if (step != Step::retry)
            return step == Step::done;
        if (aborted_.load())
            return false;
    }
    replaceStream(nullptr);
    return false;
}

bool FUrlHttpHandler::close()
{
    FStream* stream;
    {
        std::lock_guard<std::mutex> guard(streamLock_);
        stream = stream_;
        stream_ = nullptr;
    }
    if (!stream)
        return false;
    const bool closed = static_cast<FUrlStream*>(stream)->close();
    stream->release();
    return closed;
}

void FUrlHttpHandler::abort()
{
    aborted_ = true;
    {
        std::lock_guard<std::mutex> guard(streamLock_);
        if (stream_)
            static_cast<FUrlStream*>(stream_)->abort();
    }
    // A thread waiting for the login answer goes on and sees the abort.
    condition_.signal();
}

void FUrlHttpHandler::replaceStream(FUrlStream* stream)
{
    FStream* old;
    {
        std::lock_guard<std::mutex> guard(streamLock_);
        old = stream_;
        stream_ = stream;
        if (stream && aborted_.load())
            stream->abort();
    }
    if (old)
    {
        static_cast<FUrlStream*>(old)->close();
        old->release();
    }
}

void FUrlHttpHandler::dropCredentials()
{
    proxyCredentialsRequested_ = 0;
    serverCredentialsRequested_ = 0;
    user_ = "";
    password_ = "";
}

bool FUrlHttpHandler::followsProtocol(const CmStringValue& protocol) const
{
    return protocol.compare(secure_ ? "https" : "http", 2) == 0;
}

FUrlHttpHandler::Step FUrlHttpHandler::openTunnel(FUrlStream& stream, const Settings& settings)
{
    CmStringValue authority;
    authority.format("%s:%u", url_->host().text(), unsigned(url_->port()));
    std::string request =
        std::string("CONNECT ") + authority.text() + " HTTP/1.0\r\nHost: " + authority.text() + "\r\n";
    std::string credentials;
    if (proxyCredentialsRequested_ && basicCredentials(settings.proxyUser, settings.proxyPassword, credentials))
        request += "Proxy-Authorization: " + credentials + "\r\n";
    request += "User-Agent: Quenvar HTTP URL Handler\r\n\r\n";
    if (stream.write(request.data(), int32_t(request.size())) != int32_t(request.size()))
        return Step::failed;
    bool askedForCredentials = false;
    int32_t status = 0;
    HeadReader reader(stream, headerText_);
    const HeadReader::Result result =
        reader.read(status,
                    [&](const CmStringValue& line)
                    {
                        const char* value = nullptr;
                        if (status == 407 && headerValue(line, "Proxy-Authenticate:", value) && startsWithBasic(value))
                            askedForCredentials = true;
                        return true;
                    });
    if (result != HeadReader::kEnded)
        return Step::failed;
    if (askedForCredentials)
    {
        proxyCredentialsRequested_ = 1;
        return Step::retry;
    }
    if (status != 200 || !stream.startTls(url_->host().text()))
        return Step::failed;
    return Step::done;
}

FUrlHttpHandler::Step FUrlHttpHandler::request()
{
    const Settings settings;
    auto* stream = new FUrlStream(secure_);
    stream->setTimeout(kTimeout);
    replaceStream(stream);
    // Parts that go into the request unescaped must not be able to add lines to it or name another host.
    if (!url_ || !isPlainHost(url_->host()) || hasControlBytes(url_->file()))
        return Step::failed;

    if (settings.useProxy && secure_)
    {
        if (!stream->connectSocket(settings.proxyHost.text(), settings.proxyPort, kTcp))
            return Step::failed;
        const Step tunnel = openTunnel(*stream, settings);
        if (tunnel != Step::done)
        {
            if (tunnel == Step::failed)
                stream->close();
            return tunnel;
        }
    }
    else if (settings.useProxy ? !stream->connect(settings.proxyHost.text(), settings.proxyPort, kTcp)
                               : !stream->connect(url_->host().text(), url_->port(), kTcp))
        return Step::failed;

    std::string request = "GET ";
    if (settings.useProxy && !secure_)
        request += url_->composeText().text();
    else
    {
        CmStringValue file(url_->file());
        FUrl::encodeEscapes(file);
        request += std::string("/") + file.text();
    }
    request += std::string(" HTTP/1.0\r\nHost: ") + url_->host().text() + "\r\n";
    std::string credentials;
    // Through a tunnel the proxy's credentials went with the CONNECT request; the server never sees them.
    if (proxyCredentialsRequested_ && settings.useProxy && !secure_ &&
        basicCredentials(settings.proxyUser, settings.proxyPassword, credentials))
        request += "Proxy-Authorization: " + credentials + "\r\n";
    if (serverCredentialsRequested_ && basicCredentials(user_, password_, credentials))
        request += "Authorization: " + credentials + "\r\n";
    request += "User-Agent: Quenvar HTTP URL Handler\r\n\r\n";
    if (stream->write(request.data(), int32_t(request.size())) != int32_t(request.size()))
    {
        stream->close();
        return Step::failed;
    }

    Step next = Step::done;
    int32_t status = 0;
    HeadReader reader(*stream, headerText_);
    const HeadReader::Result result = reader.read(
        status,
        [&](const CmStringValue& line)
        {
            const char* value = nullptr;
            if (headerValue(line, "Content-Length:", value))
                contentLength_ = contentLengthOf(value);
            else if ((status == 301 || status == 302 || status == 307) && headerValue(line, "Location:", value))
            {
                CmStringValue location(value);
                location.trim();
                const CmStringValue oldHost(url_->host());
                const uint16_t oldPort = url_->port();
                url_->setName(location.text());
                stream->close();
                if (!followsProtocol(url_->protocol()))
                    next = Step::failed;
                else
                {
                    // Credentials given for one server never go to another.
                    if (url_->host().compare(oldHost, 2) != 0 || url_->port() != oldPort)
                        dropCredentials();
                    next = Step::retry;
                }
                return false;
            }
            else if (status == 407 && headerValue(line, "Proxy-Authenticate:", value) && startsWithBasic(value))
            {
                proxyCredentialsRequested_ = 1;
                stream->close();
                next = Step::retry;
                return false;
            }
            else if (status == 401 && headerValue(line, "WWW-Authenticate:", value) && startsWithBasic(value))
            {
                serverCredentialsRequested_ = 1;
                replaceStream(nullptr);
                stream = nullptr;
                next = askForLogin();
                return false;
            }
            return true;
        });
    // An abort ends the reads as a closed connection would; the open fails all the same.
    if (result == HeadReader::kTooLarge || aborted_.load())
    {
        if (stream)
            stream->close();
        return Step::failed;
    }
    return next;
}

FUrlHttpHandler::Step FUrlHttpHandler::askForLogin()
{
    FMessenger* messenger = FMessenger::instance();
    condition_.reset();
    // Without a messenger nobody would ever answer: the open fails instead of waiting.
    if (!messenger || aborted_.load() || !messenger->post(this, new FMessage(kLoginMessage)))
        return Step::failed;
    condition_.wait();
    if (aborted_.load())
    {
        messenger->cancel(this);
        return Step::failed;
    }
    return loginAnswer_ ? Step::retry : Step::failed;
}
