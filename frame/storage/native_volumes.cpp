// The volume questions of the native file system: which mounted file system holds a path, of what kind it is, its
// label, identifier and writability, answered from /proc/self/mountinfo and /sys.

#include "frame/collect/container.h"
#include "frame/storage/native_file_system.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace
{

struct Mount
{
    std::string point;
    std::string type;
    std::string source;
    bool readOnly = false;
};

// Mount-table texts escape blanks, tabs, newlines and backslashes as \ooo.
std::string unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\\' && i + 3 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))
        {
            out += char(std::strtol(text.substr(i + 1, 3).c_str(), nullptr, 8));
            i += 3;
        }
        else
            out += text[i];
    return out;
}

std::vector<Mount> readMounts()
{
    std::vector<Mount> mounts;
    std::ifstream file("/proc/self/mountinfo");
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        std::string id, parent, device, root, point, options, field;
        fields >> id >> parent >> device >> root >> point >> options;
        while (fields >> field && field != "-")
        {
        }
        Mount mount;
        fields >> mount.type >> mount.source;
        if (mount.type.empty())
            continue;
        mount.point = unescape(point);
        mount.source = unescape(mount.source);
        mount.readOnly = (options + ",").compare(0, 3, "ro,") == 0;
        mounts.push_back(mount);
    }
    return mounts;
}

bool isPseudo(const std::string& type)
{
    static const char* const pseudo[] = {
        "proc",        "sysfs",    "devpts",     "devtmpfs", "cgroup",    "cgroup2", "securityfs",      "debugfs",
        "tracefs",     "pstore",   "bpf",        "configfs", "fusectl",   "mqueue",  "hugetlbfs",       "autofs",
        "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",     "selinuxfs", "nfsd",    "fuse.gvfsd-fuse", "fuse.portal"};
    for (const char* name : pseudo)
        if (type == name)
            return true;
    return false;
}

int32_t typeBit(const Mount& mount)
{
    static const char* const remote[] = {"nfs",        "nfs4", "cifs",      "smb3", "smbfs", "9p",
                                         "fuse.sshfs", "ceph", "glusterfs", "afs",  "davfs", "fuse.rclone"};
    if (isPseudo(mount.type))
        return 0;
    for (const char* name : remote)
        if (mount.type == name)
            return FNFileSystem::kNetworkDrive;
    if (mount.type == "iso9660" || mount.type == "udf")
        return FNFileSystem::kOpticalDrive;
    if (mount.type == "tmpfs" || mount.type == "ramfs")
        return FNFileSystem::kRamDrive;
    if (mount.source.compare(0, 5, "/dev/") == 0)
    {
        // A partition's removable flag sits on its disk, one level up in /sys.
        char device[PATH_MAX];
        if (::realpath(mount.source.c_str(), device))
        {
            const std::string name = std::strrchr(device, '/') + 1;
            for (const char* place : {"/removable", "/../removable"})
            {
                std::ifstream flag("/sys/class/block/" + name + place);
                char value = 0;
                if (flag >> value)
                    return value == '1' ? FNFileSystem::kRemovableDrive : FNFileSystem::kFixedDrive;
            }
        }
    }
    return FNFileSystem::kFixedDrive;
}

// The real text of path, or of the nearest folder above it that exists.
std::string existingText(const FPath& path)
{
    CmStringValue full;
    path.getFullPath(full);
    std::string text = full.text();
    if (text.empty() || text[0] != '/')
        return {};
    char real[PATH_MAX];
    while (!::realpath(text.c_str(), real))
    {
        const size_t slash = text.find_last_of('/', text.size() > 1 ? text.size() - 2 : 0);
        if (slash == std::string::npos || text == "/")
            return {};
        text = slash == 0 ? "/" : text.substr(0, slash);
    }
    return real;
}

// The mount that holds path: the last one (mounts stack) with the longest mount point above it.
bool mountOf(const FPath& path, Mount& out)
{
    const std::string text = existingText(path);
    if (text.empty())
        return false;
    size_t best = 0;
    bool found = false;
    for (const Mount& mount : readMounts())
    {
        const std::string& point = mount.point;
        const bool inside = point == "/" || (text.compare(0, point.size(), point) == 0 &&
                                             (text.size() == point.size() || text[point.size()] == '/'));
        if (inside && point.size() >= best)
        {
            best = point.size();
            out = mount;
            found = true;
        }
    }
    return found;
}

// Labels in /dev/disk/by-label escape bytes as \xHH.
std::string unescapeLabel(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 3])))
        {
            out += char(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
            i += 3;
        }
        else
            out += text[i];
    return out;
}

std::string labelOf(const Mount& mount)
{
    char device[PATH_MAX];
    if (mount.source.compare(0, 5, "/dev/") != 0 || !::realpath(mount.source.c_str(), device))
        return {};
    DIR* labels = ::opendir("/dev/disk/by-label");
    if (!labels)
        return {};
    std::string label;
    while (const dirent* entry = ::readdir(labels))
    {
        char target[PATH_MAX];
        const std::string link = std::string("/dev/disk/by-label/") + entry->d_name;
        if (entry->d_name[0] != '.' && ::realpath(link.c_str(), target) && std::strcmp(target, device) == 0)
        {
            label = unescapeLabel(entry->d_name);
            break;
        }
    }
    ::closedir(labels);
    return label;
}

} // namespace

int32_t FNFileSystem::driveType(const FPath& path)
{
    Mount mount;
    return path.isKindOf("FNPath") && mountOf(path, mount) ? typeBit(mount) : 0;
}

const char* FNFileSystem::driveTypeName(int32_t bit)
{
    switch (bit)
    {
        case kFixedDrive:
            return "Harddisk";
        case kRemovableDrive:
            return "Floppy Disk";
        case kOpticalDrive:
            return "Compact Disc";
        case kNetworkDrive:
            return "Network Drive";
        default:
            return nullptr;
    }
}

bool FNFileSystem::listVolumes(CmContainer& list, int32_t mask)
{
    for (const Mount& mount : readMounts())
    {
        if (!(typeBit(mount) & mask))
            continue;
        auto* volume = new (std::nothrow) FNPath(mount.point.c_str(), FPath::kFolder);
        if (!volume)
            return false;
        // Owning lists take the reference; sharing ones retain their own.
        if (!list.add(volume) || list.ownership() == CmContainer::kShared)
            volume->release();
    }
    return true;
}

FNPath* FNFileSystem::rootOf(const FPath& path)
{
    if (!path.isKindOf("FNPath"))
        return nullptr;
    auto* root = new (std::nothrow) FNPath(static_cast<const FNPath&>(path));
    while (root && !root->isRootPath() && root->ascend())
    {
    }
    return root;
}

uint32_t FNFileSystem::volumeSerial(const FPath& path)
{
    const std::string text = path.isKindOf("FNPath") ? existingText(path) : std::string();
    struct statvfs volume;
    return !text.empty() && ::statvfs(text.c_str(), &volume) == 0 ? uint32_t(volume.f_fsid) : 0;
}

bool FNFileSystem::volumeInfo(const FPath& path, CmStringValue& name)
{
    Mount mount;
    if (!path.isKindOf("FNPath") || !mountOf(path, mount))
        return false;
    std::string label = labelOf(mount);
    if (!label.empty())
    {
        for (size_t i = 1; i < label.size(); ++i)
            label[i] = char(std::tolower(static_cast<unsigned char>(label[i])));
        name = label.c_str();
        return true;
    }
    const char* kind = driveTypeName(typeBit(mount));
    if (!kind)
        return false;
    name = kind;
    return true;
}

bool FNFileSystem::isWritableVolume(const FPath& path)
{
    CmStringValue full;
    path.getFullPath(full);
    struct stat info;
    Mount mount;
    if (!path.isKindOf("FNPath") || ::stat(full.text(), &info) != 0 || !(info.st_mode & S_IWUSR) ||
        !mountOf(path, mount) || mount.readOnly)
        return false;
    const int32_t bit = typeBit(mount);
    return bit != 0 && bit != kOpticalDrive;
}
