#include "frame/storage/native_path.h"

#include "platform/shell/folders.h"

#include "frame/storage/native_file_system.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

FCLASS_DEFINE(FNPath, FPath, 0)

namespace
{

// The settings folder is named after the program.
std::string programName()
{
    const std::string& file = platform::programFile();
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

std::string specialFolder(int32_t selector, bool create)
{
    switch (selector)
    {
        case FNPath::kSettingsFolder:
        {
            const std::string appData = platform::appDataFolder();
            const std::string name = programName();
            // Without a configuration folder the settings live in the program folder.
            if (appData.empty() || !platform::isPlainFileName(name))
                return platform::programFolder();
            // A folder that cannot be made is still named, so that files are never
            // looked for elsewhere.
            const std::string folder = appData + "/Quenvar/" + name;
            if (create)
                platform::makePrivateFolders(folder);
            return folder;
        }
        case FNPath::kTemporaryFolder:
            return platform::temporaryFolder();
        case FNPath::kApplicationFolder:
            return platform::programFolder();
        case FNPath::kSystemFolder:
            return platform::systemFolder();
        default:
            return {};
    }
}

} // namespace

FNPath::FNPath(const char* name, int32_t specialFolderSelector, int32_t kind, const char* subPath, bool create)
    : FPath(name, nullptr, int16_t(kind))
{
    std::string folder = specialFolder(specialFolderSelector, create);
    if (folder.empty())
        return;
    if (folder.back() != '/')
        folder += '/';
    if (subPath && *subPath)
    {
        const std::string below = folder + subPath;
        if (create && !platform::makePrivateFolders(below))
        {
            folder_ = folder.c_str();
            return;
        }
        folder = below + "/";
    }
    folder_ = folder.c_str();
}

namespace
{

bool folderExists(const FNPath& path)
{
    CmStringValue full;
    path.getFullPath(full);
    struct stat info;
    return !full.isEmpty() && ::stat(full.text(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool pathExists(const FNPath& path)
{
    return path.isFolder() ? folderExists(path) : FNFileSystem::instance().exists(path);
}

// Cuts text to at most limit bytes without splitting a UTF-8 sequence.
void cutTo(std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return;
    while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80)
        --limit;
    text.resize(limit);
}

// The value of the run of decimal digits that ends text (-1 without one); start
// receives where the run begins.
int64_t trailingNumber(const std::string& text, size_t& start)
{
    start = text.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1])))
        --start;
    if (start == text.size())
        return -1;
    // Long runs saturate instead of wrapping.
    int64_t value = 0;
    for (size_t i = start; i < text.size(); ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), 1000000000);
    return value;
}

// One above the highest number ending the base names in folder that are like
// base (compared without letter case, differing at most in its last three
// characters); 0 when there is none.
int64_t highestSimilar(const std::string& folder, const std::string& base)
{
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!listing)
        return 0;
    int64_t best = 0;
    const size_t b = base.size();
    while (const dirent* entry = ::readdir(listing))
    {
        const std::string name = entry->d_name;
        if (name.empty() || name == "." || name == "..")
            continue;
        size_t i = 0;
        while (i < name.size() && i < b &&
               std::toupper(static_cast<unsigned char>(name[i])) == std::toupper(static_cast<unsigned char>(base[i])))
            ++i;
        if (i < name.size() && i < b && i + 3 < b)
            continue;
        CmStringValue entryBase;
        FPath(name.c_str(), nullptr, FPath::kFile).getBaseName(entryBase);
        size_t start = 0;
        const int64_t value = trailingNumber(entryBase.text(), start);
        if (value >= 0)
            best = std::max(best, value + 1);
    }
    ::closedir(listing);
    return best;
}

} // namespace

FNPath::FNPath(const char* fullPath, int32_t kind) : FPath(nullptr, nullptr, int16_t(kind))
{
    setFullPath(fullPath);
}

FNPath::FNPath(const char* name, const FNPath& folderPath, int32_t kind) : FPath(name, nullptr, int16_t(kind))
{
    CmStringValue folder;
    folderPath.getFullPath(folder);
    FPath::setFolder(folder.text());
}

bool FNPath::isEqual(const CmObject* other) const
{
    return other && other->isKindOf("FNPath") && isSamePath(*static_cast<const FNPath*>(other));
}

int32_t FNPath::compare(const CmObject* other) const
{
    if (!other || !other->isKindOf("FNPath"))
        return -1;
    CmStringValue mine, theirs;
    getFullPath(mine);
    static_cast<const FNPath*>(other)->getFullPath(theirs);
    const int result = std::strcmp(mine.text(), theirs.text());
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

bool FNPath::isSamePath(const FNPath& other) const
{
    return std::strcmp(name_.text(), other.name_.text()) == 0 && std::strcmp(folder_.text(), other.folder_.text()) == 0;
}

bool FNPath::hasRootFolder() const
{
    return folder_.text()[0] == '/';
}

bool FNPath::getFullPath(CmStringValue& path) const
{
    path = folder_;
    path.append(name_);
    return true;
}

bool FNPath::isRoot(const char* text) const
{
    return text && (!*text || std::strcmp(text, "/") == 0);
}

void FNPath::setFullPath(const char* text)
{
    if (!text || std::strlen(text) >= size_t(kMaxPath))
        return;
    std::string work(text);
    if (work.size() > 1 && work.compare(0, 2, "./") == 0)
        work.erase(0, 2);
    if (work.size() > 1 && work.back() == '/')
        work.pop_back();
    if (isRoot(work.c_str()))
    {
        folder_ = work.c_str();
        name_ = "";
        return;
    }
    const size_t slash = work.rfind('/');
    if (slash != std::string::npos)
    {
        folder_.assign(work.c_str(), int32_t(slash + 1));
        name_ = work.c_str() + slash + 1;
        return;
    }
    name_ = work.c_str();
}

void FNPath::copyNativePath(char* buffer) const
{
    if (!buffer)
        return;
    CmStringValue full;
    getFullPath(full);
    const size_t length = size_t(full.length());
    if (length >= size_t(kMaxPath))
        buffer[0] = 0;
    else
        std::memcpy(buffer, full.text(), length + 1);
}

void FNPath::setName(const char* name)
{
    // A name is one component: a text holding the separator would name something
    // elsewhere.
    if (name && std::strchr(name, '/'))
        return;
    name_ = name;
}

void FNPath::setExtension(bool replace)
{
    const CmStringValue& extension = fileType_.dosExtension();
    if (extension.isEmpty())
        return;
    std::string name(name_.text());
    if (replace)
    {
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0)
            name.erase(dot);
    }
    const size_t suffix = size_t(extension.length()) + 1;
    if (suffix > size_t(kMaxName))
        return;
    cutTo(name, size_t(kMaxName) - suffix);
    name += '.';
    name += extension.text();
    name_ = name.c_str();
}

bool FNPath::makeUnique()
{
    if (name_.isEmpty())
        name_ = "Untitled";
    if (!pathExists(*this))
        return true;
    CmStringValue extensionText, baseText;
    const bool hasExtension = getExtension(extensionText);
    getBaseName(baseText);
    const std::string extension = extensionText.text();
    std::string base = baseText.text();
    int64_t n = 1;
    size_t start = 0;
    const int64_t number = trailingNumber(base, start);
    if (number >= 0 && start > 0 && base[start - 1] == '-')
    {
        n = number + 1;
        base.erase(start - 1);
    }
    bool scanned = false;
    do
    {
        char digits[24];
        std::snprintf(digits, sizeof digits, "-%02lld", static_cast<long long>(n));
        const std::string suffix = std::string(digits) + (hasExtension ? "." + extension : std::string());
        // The name stays within the platform's limit whatever the number grows to.
        cutTo(base, suffix.size() < size_t(kMaxName) ? size_t(kMaxName) - suffix.size() : 0);
        name_ = (base + suffix).c_str();
        ++n;
        if (pathExists(*this) && !isFolder() && !scanned)
        {
            scanned = true;
            const int64_t highest = highestSimilar(folder_.text(), base);
            if (highest > 0)
                n = highest;
        }
    } while (pathExists(*this));
    return true;
}

bool FNPath::sanitize(char replacement)
{
    static const char forbidden[] = "?*/\"<>|:\\";
    static const char defaults[] = "Rz_______";
    std::string name(name_.text());
    for (char& c : name)
        if (const char* at = c ? std::strchr(forbidden, c) : nullptr)
            c = replacement ? replacement : defaults[at - forbidden];
    name_ = name.c_str();
    std::string folder(folder_.text());
    for (char& c : folder)
    {
        if (c == '/' || c == '\\' || !c)
            continue;
        if (c == ':')
            c = replacement ? replacement : '_';
        else if (const char* at = std::strchr(forbidden, c))
            c = replacement ? replacement : defaults[at - forbidden];
    }
    folder_ = folder.c_str();
    return true;
}
