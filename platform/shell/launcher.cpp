#include "platform/shell/launcher.h"

#include "platform/base/hex_digit.h"
#include "platform/shell/folders.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform
{

namespace
{

bool hasControlCharacter(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The resolved path of an existing file below one of the program's document folders.
std::optional<std::string> programDocument(const std::string& path)
{
    if (path.empty() || path[0] != '/' || hasControlCharacter(path))
        return std::nullopt;
    const auto resolved = resolvedPath(path);
    struct stat info;
    if (!resolved || ::stat(resolved->c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const std::string program = programFolder();
    for (const char* name : {"/documentation", "/Help"})
    {
        const auto folder = resolvedPath(program + name);
        if (folder && isBelow(*resolved, *folder))
            return resolved;
    }
    return std::nullopt;
}

std::optional<std::string> percentDecoded(std::string_view text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size() || platform::hexDigitValue(text[i + 1]) < 0 ||
            platform::hexDigitValue(text[i + 2]) < 0)
            return std::nullopt;
        decoded += static_cast<char>(platform::hexDigitValue(text[i + 1]) * 16 + platform::hexDigitValue(text[i + 2]));
        i += 2;
    }
    return decoded;
}

std::string percentEncoded(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '@';
        if (plain)
            encoded += c;
        else
        {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0xF];
        }
    }
    return encoded;
}

// What xdg-open is given for a link, or nothing for a link that must not open.
std::optional<std::string> openableArgument(std::string_view link)
{
    if (link.empty() || hasControlCharacter(link))
        return std::nullopt;
    for (const std::string_view scheme : {"http://", "https://"})
        if (startsWithIgnoringCase(link, scheme))
        {
            const std::string_view rest = link.substr(scheme.size());
            if (rest.empty() || rest.find_first_of("/?#") == 0)
                return std::nullopt; // no host
            return std::string(link);
        }
    if (startsWithIgnoringCase(link, "mailto:"))
        return link.size() > 7 ? std::optional<std::string>(link) : std::nullopt;
    if (startsWithIgnoringCase(link, "file:"))
    {
        std::string_view path = link.substr(5);
        if (path.substr(0, 2) == "//")
        {
            path.remove_prefix(2);
            if (startsWithIgnoringCase(path, "localhost/"))
                path.remove_prefix(9);
            else if (path.empty() || path[0] != '/')
                return std::nullopt; // a file on another host
        }
        path = path.substr(0, path.find_first_of("?#"));
        const auto decoded = percentDecoded(path);
        if (!decoded || decoded->find('\0') != std::string::npos)
            return std::nullopt;
        return programDocument(*decoded);
    }
    return std::nullopt;
}

std::optional<pid_t> spawn(const char* program, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The child starts with default signal handling and mask, whatever the program set up for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (const int number : {SIGPIPE, SIGTERM, SIGHUP, SIGINT, SIGCHLD})
        sigaddset(&signals, number);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    pid_t pid = 0;
    const int result = ::posix_spawnp(&pid, program, &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
        return std::nullopt;
    return pid;
}

int waitForExit(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool startOpener(const std::string& argument)
{
    // The operand is a link with its scheme or an absolute path, so it can never read as an option.
    if (argument.empty() || argument[0] == '-')
        return false;
    const auto pid = spawn("xdg-open", {argument});
    if (!pid)
        return false;
    // The opener may run as long as the program it starts; it is reaped without holding anyone up.
    std::thread([child = *pid] { waitForExit(child); }).detach();
    return true;
}

} // namespace

bool openLink(std::string_view link)
{
    const auto argument = openableArgument(link);
    return argument && startOpener(*argument);
}

bool openDocument(const std::string& path)
{
    const auto document = programDocument(path);
    return document && startOpener(*document);
}

bool sendMail(const char* recipient, const char* subject, const char* body, const std::vector<std::string>& attachments)
{
    std::vector<std::string> arguments{"--utf8"};
    bool anything = false;
    for (const auto& [option, text] : {std::pair{"--subject", subject}, std::pair{"--body", body}})
        if (text != nullptr && *text != '\0')
        {
            arguments.insert(arguments.end(), {option, text});
            anything = true;
        }
    for (const std::string& file : attachments)
    {
        struct stat info;
        if (!file.empty() && file[0] == '/' && !hasControlCharacter(file) && ::stat(file.c_str(), &info) == 0 &&
            S_ISREG(info.st_mode))
        {
            arguments.insert(arguments.end(), {"--attach", file});
            anything = true;
        }
    }
    if (recipient != nullptr && *recipient != '\0')
    {
        arguments.push_back("mailto:" + percentEncoded(recipient));
        anything = true;
    }
    if (!anything)
        return false;
    const auto pid = spawn("xdg-email", arguments);
    return pid && waitForExit(*pid) == 0;
}

} // namespace platform
