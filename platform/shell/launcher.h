#pragma once
// Hands links, the program's own documents and mails to the user's desktop programs (xdg-open, xdg-email), started
// with an argument vector and never through a shell. Only http, https, mailto and the program's own documents open.

#include <string>
#include <string_view>
#include <vector>

namespace platform
{

// Opens an http, https or mailto link, or a file: link to one of the program's own documents, with the user's
// handler. True when the handler was started; it is reaped in the background when it ends.
bool openLink(std::string_view link);

// Opens one of the program's own documents: an existing file below the program folder's "documentation" or "Help"
// folder, after following links.
bool openDocument(const std::string& path);

// Asks the user's mail program to show a new mail for the user to send. Null or empty texts are left out, and so
// are attachments that are not existing files named by absolute paths. True when xdg-email ended with status 0;
// false without starting anything when nothing is left to send.
bool sendMail(const char* recipient, const char* subject, const char* body,
              const std::vector<std::string>& attachments);

} // namespace platform
