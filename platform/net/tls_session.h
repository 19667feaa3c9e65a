#pragma once
// TlsSession: the client side of a TLS connection over a connected TCP socket: TLS 1.2 or later, the server's
// certificate checked against the system's trusted authorities (SSL_CERT_FILE and SSL_CERT_DIR are honoured) and
// against the host name asked for, which is also sent as the server name. Sends never raise SIGPIPE.

#include <memory>
#include <string>

namespace platform
{

class TlsSession
{
public:
    // Handshakes on the socket for serverName (a host name or a dotted address). Null when the handshake or the
    // certificate check fails; error then holds a short description. The socket stays the caller's.
    static std::unique_ptr<TlsSession> connect(int socket, const std::string& serverName, std::string* error = nullptr);
    ~TlsSession();
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    // Bytes received (at most size), 0 when the connection ended, -1 on an error.
    int read(void* buffer, int size);
    // Bytes sent (all of them unless the connection failed), -1 on an error.
    int write(const void* data, int size);
    // Tells the server the session ends; the socket is left open.
    void close();

private:
    struct Handles;
    explicit TlsSession(std::unique_ptr<Handles> handles);

    std::unique_ptr<Handles> handles_;
};

} // namespace platform
