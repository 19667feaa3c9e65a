#pragma once
// Protects short secrets (stored passwords) for the current user: AES-256-GCM under a random key kept in a private
// key file of the user's settings folder. Values stored in the clear by earlier versions still read.

#include <optional>
#include <string>
#include <string_view>

namespace platform
{

class UserSecrets
{
public:
    // The protected text form: a marker followed by the encrypted bytes in base64; empty when protection failed
    // or the secret is empty.
    static std::string protect(std::string_view secret);
    // The secret behind a stored text: a protected text is decrypted and checked, any other text is a plain value
    // stored earlier and answered as it is; none when a protected text cannot be opened with this user's key.
    static std::optional<std::string> unprotect(std::string_view stored);
    static bool isProtected(std::string_view stored);

    // The key file (created on first use, mode 0600).
    static std::string keyFilePath();
};

} // namespace platform
