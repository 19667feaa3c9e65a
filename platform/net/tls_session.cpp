#include "platform/net/tls_session.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <sys/socket.h>

namespace platform
{

namespace
{

// A socket source and sink that sends with MSG_NOSIGNAL: the standard socket BIO writes with write(), which raises
// SIGPIPE when the peer has gone.
int socketOf(BIO* bio)
{
    return int(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
}

int bioWrite(BIO* bio, const char* data, int length)
{
    BIO_clear_retry_flags(bio);
    ssize_t sent;
    do
        sent = ::send(socketOf(bio), data, size_t(length), MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent < 0 ? -1 : int(sent);
}

int bioRead(BIO* bio, char* buffer, int size)
{
    BIO_clear_retry_flags(bio);
    ssize_t received;
    do
        received = ::recv(socketOf(bio), buffer, size_t(size), 0);
    while (received < 0 && errno == EINTR);
    return received < 0 ? -1 : int(received);
}

int bioPuts(BIO* bio, const char* text)
{
    return bioWrite(bio, text, int(std::char_traits<char>::length(text)));
}

long bioControl(BIO*, int command, long, void*)
{
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

int bioCreate(BIO* bio)
{
    BIO_set_init(bio, 1);
    return 1;
}

const BIO_METHOD* socketMethod()
{
    static BIO_METHOD* method = []
    {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "socket without SIGPIPE");
        if (m)
        {
            BIO_meth_set_write(m, bioWrite);
            BIO_meth_set_read(m, bioRead);
            BIO_meth_set_puts(m, bioPuts);
            BIO_meth_set_ctrl(m, bioControl);
            BIO_meth_set_create(m, bioCreate);
        }
        return m;
    }();
    return method;
}

void describe(std::string* error, const char* what, const SSL* ssl)
{
    if (!error)
        return;
    *error = what;
    if (ssl)
    {
        const long verify = SSL_get_verify_result(ssl);
        if (verify != X509_V_OK)
        {
            *error += ": ";
            *error += X509_verify_cert_error_string(verify);
        }
    }
    const unsigned long code = ERR_peek_last_error();
    if (code != 0)
    {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        *error += " (";
        *error += text;
        *error += ")";
    }
}

} // namespace

struct TlsSession::Handles
{
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;

    ~Handles()
    {
        SSL_free(ssl);
        SSL_CTX_free(context);
    }
};

TlsSession::TlsSession(std::unique_ptr<Handles> handles) : handles_(std::move(handles))
{
}

TlsSession::~TlsSession() = default;

std::unique_ptr<TlsSession> TlsSession::connect(int socket, const std::string& serverName, std::string* error)
{
    ERR_clear_error();
    auto handles = std::make_unique<Handles>();
    // A context per session: the trusted authorities are read from the environment's current settings.
    handles->context = SSL_CTX_new(TLS_client_method());
    if (!handles->context || SSL_CTX_set_min_proto_version(handles->context, TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_default_verify_paths(handles->context) != 1)
    {
        describe(error, "TLS set-up failed", nullptr);
        return nullptr;
    }
    SSL_CTX_set_verify(handles->context, SSL_VERIFY_PEER, nullptr);
    handles->ssl = SSL_new(handles->context);
    BIO* bio = socketMethod() ? BIO_new(socketMethod()) : nullptr;
    if (!handles->ssl || !bio)
    {
        BIO_free(bio);
        describe(error, "TLS set-up failed", nullptr);
        return nullptr;
    }
    BIO_set_data(bio, reinterpret_cast<void*>(intptr_t(socket)));
    SSL_set_bio(handles->ssl, bio, bio);

    // A dotted address is matched against the certificate's addresses and sent as no server name; a host name is
    // matched against its names.
    in_addr address;
    const bool numeric = ::inet_pton(AF_INET, serverName.c_str(), &address) == 1;
    const bool named = numeric ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(handles->ssl), serverName.c_str()) == 1
                               : SSL_set_tlsext_host_name(handles->ssl, serverName.c_str()) == 1 &&
                                     SSL_set1_host(handles->ssl, serverName.c_str()) == 1;
    if (serverName.empty() || !named)
    {
        describe(error, "TLS server name refused", nullptr);
        return nullptr;
    }
    if (SSL_connect(handles->ssl) != 1)
    {
        describe(error, "TLS handshake failed", handles->ssl);
        return nullptr;
    }
    return std::unique_ptr<TlsSession>(new TlsSession(std::move(handles)));
}

int TlsSession::read(void* buffer, int size)
{
    if (size <= 0)
        return 0;
    const int received = SSL_read(handles_->ssl, buffer, size);
    if (received > 0)
        return received;
    return SSL_get_error(handles_->ssl, received) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
}

int TlsSession::write(const void* data, int size)
{
    if (size <= 0)
        return 0;
    const int sent = SSL_write(handles_->ssl, data, size);
    return sent > 0 ? sent : -1;
}

void TlsSession::close()
{
    SSL_shutdown(handles_->ssl);
}

} // namespace platform
