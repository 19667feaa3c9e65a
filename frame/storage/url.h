#pragma once
// FUrl: a path whose text is a URL, split into protocol, host, port, file, user and password, composed again,
// compared, stored and restored; it finds the protocol handler that opens it. FUrlHandler opens the resource a URL
// names and hands out a byte stream at its first data byte; handlers are made per URL by factories that each
// handler class registers under a protocol name and a default port (UrlMetaHandler entries).

#include "frame/storage/path.h"

#include <cstdint>

class CmLinkedList;
class FStream;
class FUrlHandler;

class FUrl : public FPath
{
    FCLASS_DECLARE(FUrl)
public:
    // The text is kept as the path's name and parsed as by setName.
    explicit FUrl(const char* text = "");
    // The parts as given, host and file trimmed; no default port, the name stays empty.
    FUrl(const char* protocol, const char* host, uint16_t port, const char* file, const char* user,
         const char* password);
    // The six parts; a handler of its own when the other URL has one.
    FUrl(const FUrl& other);
    FUrl& operator=(const FUrl&) = delete;
    // Releases the handler.
    ~FUrl() override;

    // The six parts; with the other URL's handler present this one finds (or keeps) its own, otherwise it has none.
    void assign(const FUrl& other);

    // Kind-of "FUrl" and isEqualUrl.
    bool isEqual(const CmObject* other) const override;
    bool isEqualUrl(const FUrl& other) const;
    // Stream form: protocol, host, port (16 bits), file, then (class version 1) user and the protected password.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    // "Protocol", "Host", "Port", and when not empty "File", "User" and the protected "Password".
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;
    // Parses a URL text into the parts; the path's name is not changed.
    void setName(const char* text) override;
    // A URL has no base name: false, output untouched.
    bool getBaseName(CmStringValue& baseName) const override;
    // Protocol "://" host [":" port] "/" file into the path's name, which is returned; never user or password.
    virtual const CmStringValue& composeText();

    // True when the URL has a handler afterwards: the first registry entry of its protocol whose factory makes one.
    bool findHandler();
    // The first registry entry of the protocol sets the port; false without one.
    bool applyDefaultPort();
    FUrlHandler* handler() const { return handler_; }

    // Escapes every byte but - . / 0-9 A-Z a-z & + = ? _ ~ as "%" and two lower-case hexadecimal digits.
    static void encodeEscapes(CmStringValue& text);
    // Each "%" and the two characters after it become one byte (a character that is not a hexadecimal digit counts
    // as 0); a byte 0 removes the escape. Each escape is decoded once.
    static void decodeEscapes(CmStringValue& text);

    const CmStringValue& protocol() const { return protocol_; }
    const CmStringValue& host() const { return host_; }
    uint16_t port() const { return port_; }
    void setPort(uint16_t port) { port_ = port; }
    const CmStringValue& file() const { return file_; }
    const CmStringValue& user() const { return user_; }
    const CmStringValue& password() const { return password_; }

private:
    void copyParts(const FUrl& other);

    FUrlHandler* handler_ = nullptr;
    CmStringValue protocol_;
    CmStringValue host_;
    uint16_t port_ = 0;
    CmStringValue file_;
    CmStringValue user_;
    CmStringValue password_;
};

class UrlMetaHandler : public CmObject
{
    FCLASS_DECLARE(UrlMetaHandler)
public:
    // A new handler bound to the URL, or null.
    using Factory = FUrlHandler* (*)(FUrl* url);

    UrlMetaHandler() = default;
    UrlMetaHandler(const char* protocol, uint16_t defaultPort, Factory factory)
        : protocol(protocol), defaultPort(defaultPort), factory(factory)
    {
    }
    UrlMetaHandler(const UrlMetaHandler& other) = default;

    CmStringValue protocol;
    uint16_t defaultPort = 0;
    Factory factory = nullptr;
};

class FUrlHandler : public FShared
{
    FCLASS_DECLARE(FUrlHandler)
public:
    // The URL is not retained: it owns the handler.
    explicit FUrlHandler(FUrl* url = nullptr) : url_(url) {}
    FUrlHandler(const FUrlHandler& other) = default;
    FUrlHandler& operator=(const FUrlHandler&) = delete;

    // True when the resource is open and the stream stands at its data.
    virtual bool open() = 0;
    virtual bool close() = 0;
    // From another thread: makes a blocked read return.
    virtual void abort() {}
    // No reference is added for the caller.
    virtual FStream* getStream() const { return stream_; }
    // The data's length in bytes; 0 when unknown.
    virtual int32_t getContentLength() const { return 0; }

    FUrl* url() const { return url_; }

    // Appends an entry to the protocol registry (a later entry for the same protocol is met after the earlier one).
    static bool registerProtocol(const char* protocol, uint16_t defaultPort, UrlMetaHandler::Factory factory);
    // The registry, in registration order; it owns its entries.
    static CmLinkedList& registry();

protected:
    FUrl* url_;
    FStream* stream_ = nullptr;
};
