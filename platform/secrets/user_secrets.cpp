#include "platform/secrets/user_secrets.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform
{

namespace
{

constexpr std::string_view marker = "enc1:";
constexpr size_t keySize = 32;
constexpr size_t nonceSize = 12;
constexpr size_t tagSize = 16;

using Key = std::array<unsigned char, keySize>;

std::string settingsFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/Quenvar";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/Quenvar";
}

bool readKey(const std::string& path, Key& key)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat info = {};
    // Only a regular file of this user that nobody else can read is trusted with the key.
    const bool trusted = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                         (info.st_mode & 077) == 0 && info.st_size == off_t(keySize);
    const bool complete = trusted && ::read(fd, key.data(), keySize) == ssize_t(keySize);
    ::close(fd);
    return complete;
}

// Creates the key once; when two processes race, the first file to be linked into place wins for both.
bool createKey(const std::string& path, Key& key)
{
    const std::string folder = path.substr(0, path.rfind('/'));
    ::mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    if (RAND_bytes(key.data(), int(keySize)) != 1)
        return false;
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    const bool written =
        ::fchmod(fd, 0600) == 0 && ::write(fd, key.data(), keySize) == ssize_t(keySize) && ::fsync(fd) == 0;
    ::close(fd);
    const bool placed = written && ::link(temporary.c_str(), path.c_str()) == 0;
    ::unlink(temporary.c_str());
    if (placed)
        return true;
    return errno == EEXIST && readKey(path, key);
}

bool userKey(Key& key)
{
    const std::string path = UserSecrets::keyFilePath();
    return readKey(path, key) || (::access(path.c_str(), F_OK) != 0 && createKey(path, key));
}

std::string toBase64(const std::vector<unsigned char>& bytes)
{
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), int(bytes.size()));
    text.resize(size_t(length));
    return text;
}

std::optional<std::vector<unsigned char>> fromBase64(std::string_view text)
{
    if (text.empty() || text.size() % 4 != 0)
        return std::nullopt;
    std::vector<unsigned char> bytes(3 * text.size() / 4);
    const int length =
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (length < 0)
        return std::nullopt;
    // The decoder counts padding as zero bytes; drop them again.
    size_t padding = 0;
    for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i)
        ++padding;
    bytes.resize(size_t(length) - padding);
    return bytes;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

std::string UserSecrets::keyFilePath()
{
    return settingsFolder() + "/secret.key";
}

bool UserSecrets::isProtected(std::string_view stored)
{
    return stored.substr(0, marker.size()) == marker;
}

std::string UserSecrets::protect(std::string_view secret)
{
    Key key;
    if (secret.empty() || !userKey(key))
        return {};
    std::vector<unsigned char> sealed(nonceSize + secret.size() + tagSize);
    if (RAND_bytes(sealed.data(), int(nonceSize)) != 1)
        return {};
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    const bool sealedOk =
        context && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) == 1 &&
        EVP_EncryptUpdate(context.get(), sealed.data() + nonceSize, &length,
                          reinterpret_cast<const unsigned char*>(secret.data()), int(secret.size())) == 1 &&
        EVP_EncryptFinal_ex(context.get(), sealed.data() + nonceSize + length, &finalLength) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(tagSize),
                            sealed.data() + nonceSize + secret.size()) == 1;
    if (!sealedOk)
        return {};
    return std::string(marker) + toBase64(sealed);
}

std::optional<std::string> UserSecrets::unprotect(std::string_view stored)
{
    if (!isProtected(stored))
        return std::string(stored);
    const auto sealed = fromBase64(stored.substr(marker.size()));
    Key key;
    if (!sealed || sealed->size() < nonceSize + tagSize || !userKey(key))
        return std::nullopt;
    const size_t secretSize = sealed->size() - nonceSize - tagSize;
    std::string secret(secretSize, '\0');
    std::array<unsigned char, tagSize> tag;
    std::copy(sealed->end() - tagSize, sealed->end(), tag.begin());
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    const bool opened =
        context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed->data()) == 1 &&
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(secret.data()), &length,
                          sealed->data() + nonceSize, int(secretSize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(tagSize), tag.data()) == 1 &&
        EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(secret.data()) + length, &finalLength) == 1;
    if (!opened)
        return std::nullopt;
    return secret;
}

} // namespace platform
