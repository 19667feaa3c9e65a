#include "frame/storage/url.h"

#include "frame/base/archive.h"
#include "frame/collect/attributes.h"
#include "frame/collect/linked_list.h"
#include "frame/storage/stream.h"
#include "platform/base/hex_digit.h"
#include "platform/secrets/user_secrets.h"

#include <cstdlib>
#include <memory>
#include <string>

FCLASS_DEFINE(FUrl, FPath, 1)
FCLASS_DEFINE(UrlMetaHandler, CmObject, 0)
FCLASS_DEFINE_NO_FACTORY(FUrlHandler, FShared, 0)

namespace
{

// The stored form of a password: protected for this user. A value that cannot be opened (another user's, a
// damaged one) reads as no password.
CmStringValue storedPassword(const CmStringValue& password)
{
    if (password.isEmpty())
        return CmStringValue();
    const std::string stored = platform::UserSecrets::protect(password.text());
    return CmStringValue(stored.c_str());
}

void restorePassword(const CmStringValue& stored, CmStringValue& password)
{
    const std::optional<std::string> plain = platform::UserSecrets::unprotect(stored.text());
    password = plain ? plain->c_str() : "";
}

const UrlMetaHandler* firstEntryFor(const CmStringValue& protocol, CmIterator& iterator)
{
    while (!iterator.done())
    {
        const auto* entry = static_cast<const UrlMetaHandler*>(iterator.next());
        if (entry && entry->protocol.compare(protocol) == 0)
            return entry;
    }
    return nullptr;
}

bool isUnreserved(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' ||
           c == '/' || c == '&' || c == '+' || c == '=' || c == '?' || c == '_' || c == '~';
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// FUrl

FUrl::FUrl(const char* text) : FPath(text, nullptr, kFile)
{
    setName(text);
}

FUrl::FUrl(const char* protocol, const char* host, uint16_t port, const char* file, const char* user,
           const char* password)
    : protocol_(protocol), host_(host), port_(port), file_(file), user_(user), password_(password)
{
    host_.trim();
    file_.trim();
}

FUrl::FUrl(const FUrl& other) : FPath()
{
    copyParts(other);
    if (other.handler_)
        findHandler();
}

FUrl::~FUrl()
{
    if (handler_)
        handler_->release();
}

void FUrl::copyParts(const FUrl& other)
{
    protocol_ = other.protocol_;
    host_ = other.host_;
    port_ = other.port_;
    file_ = other.file_;
    user_ = other.user_;
    password_ = other.password_;
}

void FUrl::assign(const FUrl& other)
{
    if (&other == this)
        return;
    copyParts(other);
    if (other.handler_)
        findHandler();
    else if (handler_)
    {
        handler_->release();
        handler_ = nullptr;
    }
}

bool FUrl::isEqual(const CmObject* other) const
{
    return other && other->isKindOf("FUrl") && isEqualUrl(*static_cast<const FUrl*>(other));
}

bool FUrl::isEqualUrl(const FUrl& other) const
{
    return protocol_.compare(other.protocol_) == 0 && host_.compare(other.host_) == 0 &&
           file_.compare(other.file_) == 0 && user_.compare(other.user_) == 0 &&
           password_.compare(other.password_) == 0 && port_ == other.port_;
}

bool FUrl::store(FArchive& archive) const
{
    return archive.writeString(protocol_) && archive.writeString(host_) &&
           archive.stream().writeInt16(int16_t(port_)) && archive.writeString(file_) && archive.writeString(user_) &&
           archive.writeString(storedPassword(password_));
}

bool FUrl::load(FArchive& archive)
{
    if (!archive.readString(protocol_) || !archive.readString(host_) || !archive.stream().readUInt16(port_) ||
        !archive.readString(file_))
        return false;
    if (archive.classVersion() < 1)
        return true;
    CmStringValue stored;
    if (!archive.readString(user_) || !archive.readString(stored))
        return false;
    restorePassword(stored, password_);
    return true;
}

bool FUrl::saveAttributes(FAttributes& attributes) const
{
    attributes.setString("Protocol", protocol_.text());
    attributes.setString("Host", host_.text());
    attributes.setInt("Port", port_);
    if (!file_.isEmpty())
        attributes.setString("File", file_.text());
    if (!user_.isEmpty())
        attributes.setString("User", user_.text());
    if (!password_.isEmpty())
        attributes.setString("Password", storedPassword(password_).text());
    return true;
}

bool FUrl::loadAttributes(FAttributes& attributes)
{
    for (auto [key, part] : {std::pair{"Protocol", &protocol_}, {"Host", &host_}, {"File", &file_}, {"User", &user_}})
        if (!attributes.getString(key, *part))
            *part = "";
    CmStringValue stored;
    attributes.getString("Password", stored);
    restorePassword(stored, password_);
    int64_t port = 0;
    if (attributes.getInt64("Port", port))
        port_ = uint16_t(port);
    return true;
}

void FUrl::setName(const char* text)
{
    CmStringValue rest(text);
    rest.trim();
    CmStringValue part;
    int32_t at = rest.find("://");
    if (at >= 0)
    {
        rest.mid(protocol_, 0, at);
        rest.remove(0, at + 3);
    }
    at = rest.findChar('/');
    if (at >= 0)
    {
        rest.mid(file_, at + 1, -1);
        rest.remove(at, rest.length() - at);
    }
    at = rest.findChar('@');
    if (at >= 0)
    {
        CmStringValue userInfo;
        rest.mid(userInfo, 0, at);
        rest.remove(0, at + 1);
        const int32_t colon = userInfo.findChar(':');
        if (colon >= 0)
        {
            userInfo.mid(user_, 0, colon);
            userInfo.mid(password_, colon + 1, -1);
        }
    }
    at = rest.findChar(':');
    if (at >= 0)
    {
        port_ = uint16_t(std::strtol(rest.text() + at + 1, nullptr, 10));
        rest.remove(at, rest.length() - at);
    }
    host_ = rest;
    if (at < 0)
        applyDefaultPort();
}

bool FUrl::getBaseName(CmStringValue& baseName) const
{
    (void)baseName;
    return false;
}

const CmStringValue& FUrl::composeText()
{
    CmStringValue text(protocol_);
    text.append("://").append(host_);
    if (port_ != 0)
    {
        CmStringValue port;
        text.append(port.format(":%d", int(port_)));
    }
    if (!file_.isEmpty())
        text.append("/").append(file_);
    else if (!host_.isEmpty())
        text.append("/");
    name_ = text;
    return name_;
}

bool FUrl::findHandler()
{
    if (handler_)
        return true;
    const CmAutoPtr<CmIterator> iterator(FUrlHandler::registry().newIterator());
    while (const UrlMetaHandler* entry = firstEntryFor(protocol_, *iterator))
        if (entry->factory && (handler_ = entry->factory(this)) != nullptr)
            return true;
    return false;
}

bool FUrl::applyDefaultPort()
{
    const CmAutoPtr<CmIterator> iterator(FUrlHandler::registry().newIterator());
    const UrlMetaHandler* entry = firstEntryFor(protocol_, *iterator);
    if (!entry)
        return false;
    port_ = entry->defaultPort;
    return true;
}

void FUrl::encodeEscapes(CmStringValue& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char* p = text.text(); *p; ++p)
    {
        const auto c = static_cast<unsigned char>(*p);
        if (isUnreserved(c))
            out.push_back(char(c));
        else
        {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    text.assign(out.data(), int32_t(out.size()));
}

void FUrl::decodeEscapes(CmStringValue& text)
{
    std::string out;
    for (const char* p = text.text(); *p; ++p)
    {
        if (*p != '%')
        {
            out.push_back(*p);
            continue;
        }
        int value = 0;
        for (int half = 0; half < 2; ++half)
        {
            value <<= 4;
            if (p[1])
            {
                const int digit = platform::hexDigitValue(*++p);
                value |= digit < 0 ? 0 : digit;
            }
        }
        if (value != 0)
            out.push_back(char(value));
    }
    text.assign(out.data(), int32_t(out.size()));
}

// ---------------------------------------------------------------------------------------------------------------------
// FUrlHandler

CmLinkedList& FUrlHandler::registry()
{
    static CmLinkedList entries;
    static const bool owning = (entries.setOwnership(CmContainer::kOwned), true);
    (void)owning;
    return entries;
}

bool FUrlHandler::registerProtocol(const char* protocol, uint16_t defaultPort, UrlMetaHandler::Factory factory)
{
    return registry().add(new UrlMetaHandler(protocol, defaultPort, factory));
}
