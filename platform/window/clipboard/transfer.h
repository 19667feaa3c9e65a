#pragma once
// How clipboard and drag data cross to other programs: text as UTF-8 with a MIME type, file lists as uri-lists of
// percent-encoded file URIs. Everything from outside is bounded and checked here before the program sees it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

inline constexpr const char* textMimeType = "text/plain;charset=utf-8";
inline constexpr const char* uriListMimeType = "text/uri-list";
// Data from another program larger than this is refused.
inline constexpr size_t maxTransferBytes = size_t(64) << 20;

// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string validUtf8(std::string_view text);

// A uri-list of file URIs for absolute paths (others are left out), each line ended by CR LF.
std::string uriListFromPaths(const std::vector<std::string>& paths);
// The local paths of a uri-list: comments, non-file URIs, other hosts, relative references, bad escapes and names
// with NUL are skipped.
std::vector<std::string> pathsFromUriList(std::string_view list);

} // namespace platform
