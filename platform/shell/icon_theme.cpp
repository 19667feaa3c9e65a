#include "platform/shell/icon_theme.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace platform
{

namespace
{

using Group = std::map<std::string, std::string>;
using IniFile = std::map<std::string, Group>;

constexpr const char* kExtensions[] = {".png", ".svg", ".xpm"};
constexpr int kMaxInheritance = 16;

bool isAbsolute(const char* path)
{
    return path != nullptr && path[0] == '/';
}

bool isPlainName(const std::string& name)
{
    return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos;
}

bool isFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> items;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ','))
        if (!(item = trimmed(item)).empty())
            items.push_back(item);
    return items;
}

IniFile readIniFile(const std::string& path)
{
    IniFile groups;
    std::ifstream stream(path);
    std::string line;
    Group* group = nullptr;
    while (std::getline(stream, line))
    {
        line = trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']')
            group = &groups[line.substr(1, line.size() - 2)];
        else if (const size_t equals = line.find('='); group != nullptr && equals != std::string::npos)
            (*group)[trimmed(line.substr(0, equals))] = trimmed(line.substr(equals + 1));
    }
    return groups;
}

int number(const Group& group, const char* key, int fallback)
{
    const auto found = group.find(key);
    if (found == group.end())
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(found->second.c_str(), &end, 10);
    return end != found->second.c_str() && value > INT_MIN && value < INT_MAX ? static_cast<int>(value) : fallback;
}

std::vector<std::string> baseFolders()
{
    std::vector<std::string> folders;
    const char* home = std::getenv("HOME");
    if (isAbsolute(home))
        folders.push_back(std::string(home) + "/.icons");
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (isAbsolute(dataHome))
        folders.push_back(std::string(dataHome) + "/icons");
    else if (isAbsolute(home))
        folders.push_back(std::string(home) + "/.local/share/icons");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    const std::string dirs = dataDirs != nullptr && *dataDirs != '\0' ? dataDirs : "/usr/local/share:/usr/share";
    std::stringstream stream(dirs);
    std::string dir;
    while (std::getline(stream, dir, ':'))
        if (isAbsolute(dir.c_str()))
            folders.push_back(dir + "/icons");
    return folders;
}

std::string configuredTheme()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string settings;
    if (isAbsolute(configHome))
        settings = std::string(configHome) + "/gtk-3.0/settings.ini";
    else if (isAbsolute(home))
        settings = std::string(home) + "/.config/gtk-3.0/settings.ini";
    const IniFile ini = settings.empty() ? IniFile() : readIniFile(settings);
    if (const auto group = ini.find("Settings"); group != ini.end())
        if (const auto name = group->second.find("gtk-icon-theme-name"); name != group->second.end())
            if (isPlainName(name->second))
                return name->second;
    return "Adwaita";
}

struct Directory
{
    std::string path;
    Group settings;

    int distance(int wanted) const
    {
        const int size = number(settings, "Size", 0);
        const auto type = settings.find("Type");
        const std::string kind = type == settings.end() ? "Threshold" : type->second;
        int low = size;
        int high = size;
        if (kind == "Scalable")
        {
            low = number(settings, "MinSize", size);
            high = number(settings, "MaxSize", size);
        }
        else if (kind != "Fixed")
        {
            const int threshold = number(settings, "Threshold", 2);
            low = size - threshold;
            high = size + threshold;
        }
        return wanted < low ? low - wanted : wanted > high ? wanted - high : 0;
    }
};

class Lookup
{
public:
    Lookup(const std::string& name, int size) : name(name), size(size), bases(baseFolders()) {}

    std::optional<std::string> inTheme(const std::string& theme, int depth)
    {
        if (depth > kMaxInheritance || !isPlainName(theme) || !visited.insert(theme).second)
            return std::nullopt;
        IniFile index;
        for (const std::string& base : bases)
            if (isFile(base + "/" + theme + "/index.theme"))
            {
                index = readIniFile(base + "/" + theme + "/index.theme");
                break;
            }
        const Group& description = index["Icon Theme"];
        std::vector<Directory> directories;
        const auto listed = description.find("Directories");
        for (const std::string& path : splitList(listed == description.end() ? std::string() : listed->second))
            if (number(index[path], "Scale", 1) == 1 && path.find("..") == std::string::npos)
                directories.push_back({path, index[path]});

        if (auto exact = best(theme, directories, true))
            return exact;
        if (auto closest = best(theme, directories, false))
            return closest;
        const auto inherits = description.find("Inherits");
        for (const std::string& parent : splitList(inherits == description.end() ? std::string() : inherits->second))
            if (auto found = inTheme(parent, depth + 1))
                return found;
        return std::nullopt;
    }

    std::optional<std::string> unthemed() const
    {
        for (const std::string& base : bases)
        {
            // <data dir>/icons -> <data dir>/pixmaps
            const std::string pixmaps = base.substr(0, base.size() - 5) + "pixmaps/" + name;
            for (const char* extension : kExtensions)
                if (isFile(pixmaps + extension))
                    return pixmaps + extension;
        }
        return std::nullopt;
    }

private:
    std::optional<std::string> fileIn(const std::string& theme, const Directory& directory) const
    {
        for (const std::string& base : bases)
            for (const char* extension : kExtensions)
            {
                const std::string file = base + "/" + theme + "/" + directory.path + "/" + name + extension;
                if (isFile(file))
                    return file;
            }
        return std::nullopt;
    }

    std::optional<std::string> best(const std::string& theme, const std::vector<Directory>& directories,
                                    bool exact) const
    {
        std::optional<std::string> chosen;
        int chosenDistance = INT_MAX;
        for (const Directory& directory : directories)
        {
            const int distance = directory.distance(size);
            if ((exact && distance != 0) || distance >= chosenDistance)
                continue;
            if (auto file = fileIn(theme, directory))
            {
                if (exact)
                    return file;
                chosen = std::move(file);
                chosenDistance = distance;
            }
        }
        return chosen;
    }

    std::string name;
    int size;
    std::vector<std::string> bases;
    std::set<std::string> visited;
};

} // namespace

std::optional<std::string> findThemeIcon(const std::string& name, int size)
{
    if (!isPlainName(name) || size <= 0)
        return std::nullopt;
    Lookup lookup(name, size);
    if (auto found = lookup.inTheme(configuredTheme(), 0))
        return found;
    if (auto found = lookup.inTheme("hicolor", 0))
        return found;
    return lookup.unthemed();
}

} // namespace platform
