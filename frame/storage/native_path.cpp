#include "frame/storage/native_path.h"

#include "platform/shell/folders.h"

#include <cstring>
#include <string>

FCLASS_DEFINE(FNPath, FShared, 0)

namespace
{

constexpr size_t kMaxNameBytes = 255;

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
            // A folder that cannot be made is still named, so that files are never looked for elsewhere.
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

FNPath::FNPath(const char* fullPath, int32_t kind) : kind_(kind)
{
    if (!fullPath)
        return;
    std::string text(fullPath);
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos)
    {
        name_ = text.c_str();
        return;
    }
    folder_.assign(text.c_str(), int32_t(slash + 1));
    name_ = text.c_str() + slash + 1;
}

FNPath::FNPath(const char* name, int32_t specialFolderSelector, int32_t kind, const char* subPath, bool create)
    : name_(name), kind_(kind)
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

bool FNPath::getFolder(CmStringValue& folder) const
{
    folder = folder_;
    return true;
}

bool FNPath::getFullPath(CmStringValue& path) const
{
    path = folder_ + name_;
    return true;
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
        if (dot != std::string::npos && name.size() - dot - 1 <= 6 &&
            name.find_first_of(" \t", dot) == std::string::npos)
            name.erase(dot);
    }
    const size_t suffix = size_t(extension.length()) + 1;
    if (suffix > kMaxNameBytes)
        return;
    if (name.size() + suffix > kMaxNameBytes)
        name.resize(kMaxNameBytes - suffix);
    name += '.';
    name += extension.text();
    name_ = name.c_str();
}
