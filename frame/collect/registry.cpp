#include "frame/collect/registry.h"

#include "frame/storage/native_path.h"
#include "platform/registry/registry.h"
#include "platform/shell/folders.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

FCLASS_DEFINE(FRegistryBackup, FShared, 0)
FCLASS_DEFINE(FRegistryEntry, CmObject, 0)

namespace
{

FRegistry defaultRegistry;
FRegistry* currentRegistry = &defaultRegistry;

HKEY rootKey(int32_t root)
{
    switch (root)
    {
        case FRegistry::kLocalMachine:
            return HKEY_LOCAL_MACHINE;
        case FRegistry::kCurrentUser:
            return HKEY_CURRENT_USER;
        case FRegistry::kClassesRoot:
            return HKEY_CLASSES_ROOT;
        default:
            return nullptr;
    }
}

// The key a path names: its full text for a folder, its folder text without the trailing separator for a file.
bool keyText(const FNPath& path, std::string& key)
{
    CmStringValue text;
    if (path.isFolder())
        path.getFullPath(text);
    else
        path.getFolder(text);
    key = text.text();
    if (!path.isFolder() && key.size() >= 2 && (key.back() == '\\' || key.back() == '/'))
        key.pop_back();
    return !key.empty();
}

// Key and value name of a path; a folder path names the key's default value (empty name).
struct Split
{
    HKEY root = nullptr;
    std::string key;
    std::string value;
};

bool split(int32_t root, const FNPath& path, Split& out)
{
    out.root = rootKey(root);
    if (!out.root || !keyText(path, out.key))
        return false;
    if (!path.isFolder())
    {
        out.value = path.name().text();
        // A value name with a separator would address another key.
        if (out.value.find('\\') != std::string::npos)
            return false;
    }
    return true;
}

// An open key closed when it goes out of scope.
class OpenKey
{
public:
    OpenKey(HKEY root, const std::string& key, REGSAM access)
    {
        if (RegOpenKeyEx(root, key.c_str(), 0, access, &handle) != ERROR_SUCCESS)
            handle = nullptr;
    }
    ~OpenKey()
    {
        if (handle)
            RegCloseKey(handle);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    HKEY handle = nullptr;
};

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

std::string applicationName()
{
    const std::string& file = platform::programFile();
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

} // namespace

FRegistry& FRegistry::instance()
{
    return *currentRegistry;
}

FRegistry* FRegistry::setInstance(FRegistry* registry)
{
    FRegistry* previous = currentRegistry;
    currentRegistry = registry ? registry : &defaultRegistry;
    return previous;
}

FNPath FRegistry::keyPath(const char* keyText)
{
    FNPath path(FNPath::kFolder);
    path.setName(keyText);
    return path;
}

FNPath FRegistry::valuePath(const char* keyText, const char* valueName)
{
    FNPath path(FNPath::kFile);
    if (keyText && *keyText)
        path.setFolder((std::string(keyText) + "\\").c_str());
    path.setName(valueName);
    return path;
}

int32_t FRegistry::query(int32_t root, const FNPath& path, void* buffer, int32_t size, int32_t kind)
{
    Split where;
    if (!split(root, path, where) || size < 0)
        return 0;
    OpenKey key(where.root, where.key, KEY_QUERY_VALUE);
    if (!key.handle)
        return 0;
    DWORD type = 0;
    DWORD bytes = DWORD(size);
    if (RegQueryValueEx(key.handle, where.value.c_str(), nullptr, &type, static_cast<uint8_t*>(buffer), &bytes) !=
        ERROR_SUCCESS)
        return 0;
    if (kind != -1 && type != DWORD(kind))
        return 0;
    return int32_t(bytes);
}

int32_t FRegistry::queryBinary(int32_t root, const FNPath& path, void* buffer, int32_t size)
{
    return query(root, path, buffer, size, REG_BINARY);
}

int32_t FRegistry::maxValueSize(int32_t root, const FNPath& path)
{
    Split where;
    if (!split(root, path, where))
        return 0;
    OpenKey key(where.root, where.key, KEY_QUERY_VALUE);
    DWORD largest = 0;
    if (!key.handle || RegQueryInfoKey(key.handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, &largest, nullptr, nullptr) != ERROR_SUCCESS)
        return 0;
    return largest > DWORD(INT32_MAX) ? 0 : int32_t(largest);
}

int32_t FRegistry::subkeyCount(int32_t root, const FNPath& path)
{
    CmStringValue full;
    path.getFullPath(full);
    const HKEY rootHandle = rootKey(root);
    if (!rootHandle || full.isEmpty())
        return 0;
    OpenKey key(rootHandle, full.text(), KEY_QUERY_VALUE);
    DWORD subkeys = 0;
    if (!key.handle || RegQueryInfoKey(key.handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return 0;
    return int32_t(subkeys);
}

bool FRegistry::isEmptyKey(int32_t root, const FNPath& path)
{
    CmStringValue full;
    path.getFullPath(full);
    const HKEY rootHandle = rootKey(root);
    if (!rootHandle || full.isEmpty())
        return false;
    OpenKey key(rootHandle, full.text(), KEY_QUERY_VALUE);
    if (!key.handle)
        return true;
    DWORD subkeys = 0;
    DWORD values = 0;
    if (RegQueryInfoKey(key.handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                        nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    return subkeys == 0 && values <= 1;
}

int32_t FRegistry::set(int32_t root, const FNPath& path, const void* data, int32_t size, int32_t kind)
{
    Split where;
    if (!split(root, path, where) || size < 0 || (size > 0 && !data))
        return 0;
    HKEY handle = nullptr;
    if (RegOpenKeyEx(where.root, where.key.c_str(), 0, KEY_SET_VALUE, &handle) != ERROR_SUCCESS)
    {
        DWORD disposition = 0;
        if (RegCreateKeyEx(where.root, where.key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr,
                           &handle, &disposition) != ERROR_SUCCESS)
            return 0;
    }
    const LSTATUS status =
        RegSetValueEx(handle, where.value.c_str(), 0, DWORD(kind), static_cast<const uint8_t*>(data), DWORD(size));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS ? size : 0;
}

int32_t FRegistry::setBinary(int32_t root, const FNPath& path, const void* data, int32_t size)
{
    return set(root, path, data, size, REG_BINARY);
}

bool FRegistry::getDword(int32_t root, const FNPath& path, uint32_t& out)
{
    uint32_t value = 0;
    if (query(root, path, &value, sizeof(value), REG_DWORD) != int32_t(sizeof(value)))
        return false;
    out = value;
    return true;
}

bool FRegistry::setDword(int32_t root, const FNPath& path, uint32_t value)
{
    return set(root, path, &value, sizeof(value), REG_DWORD) == int32_t(sizeof(value));
}

bool FRegistry::getString(int32_t root, const FNPath& path, CmStringValue& out)
{
    const int32_t size = maxValueSize(root, path);
    if (size <= 0)
        return false;
    std::vector<char> buffer(size_t(size) + 1, '\0');
    const int32_t read = query(root, path, buffer.data(), size, REG_SZ);
    if (read <= 0)
        return false;
    // Text written by others may lack its terminating zero.
    out.assign(buffer.data(), int32_t(strnlen(buffer.data(), size_t(read))));
    return true;
}

bool FRegistry::setString(int32_t root, const FNPath& path, const char* text)
{
    if (!text)
        text = "";
    const size_t bytes = strlen(text) + 1;
    if (bytes > size_t(INT32_MAX))
        return false;
    return set(root, path, text, int32_t(bytes), REG_SZ) == int32_t(bytes);
}

bool FRegistry::getInt(int32_t root, const FNPath& path, int32_t& out)
{
    CmStringValue text;
    if (!getString(root, path, text))
        return false;
    // Scanned into 64 bits, then narrowed: an int32 target would be overrun.
    long value = 0;
    if (std::sscanf(text.text(), "%ld", &value) == 1)
        out = int32_t(value);
    return true;
}

bool FRegistry::setInt(int32_t root, const FNPath& path, int32_t value)
{
    CmStringValue text;
    text.format("%ld", long(value));
    return setString(root, path, text.text());
}

bool FRegistry::getFloat(int32_t root, const FNPath& path, double& out)
{
    CmStringValue text;
    if (!getString(root, path, text))
        return false;
    out = strtod_l(text.text(), nullptr, cLocale());
    return true;
}

bool FRegistry::setFloat(int32_t root, const FNPath& path, double value)
{
    CmStringValue text;
    text.format("%f", value);
    return setString(root, path, text.text());
}

bool FRegistry::deleteKey(int32_t root, const FNPath& path)
{
    if (!path.isFolder())
        return deleteValue(root, path);
    CmStringValue full;
    path.getFullPath(full);
    const HKEY rootHandle = rootKey(root);
    if (!rootHandle || full.isEmpty())
        return false;
    if (RegDeleteKey(rootHandle, full.text()) == ERROR_SUCCESS)
        return true;
    const int32_t count = subkeyCount(root, path);
    if (count == 0)
        return false;
    std::vector<std::string> names;
    {
        OpenKey key(rootHandle, full.text(), KEY_READ);
        if (!key.handle)
            return false;
        char name[128];
        for (int32_t i = 0; i < count; ++i)
        {
            if (RegEnumKey(key.handle, DWORD(i), name, sizeof(name)) != ERROR_SUCCESS)
                return false;
            names.emplace_back(name);
        }
    }
    bool all = true;
    for (const std::string& name : names)
        all = deleteKey(root, keyPath((std::string(full.text()) + "\\" + name).c_str())) && all;
    return RegDeleteKey(rootHandle, full.text()) == ERROR_SUCCESS && all;
}

bool FRegistry::deleteValue(int32_t root, const FNPath& path)
{
    Split where;
    if (!split(root, path, where))
        return false;
    OpenKey key(where.root, where.key, KEY_SET_VALUE);
    return key.handle && RegDeleteValue(key.handle, where.value.c_str()) == ERROR_SUCCESS;
}

FRegistryBackup::FRegistryBackup(const char* name)
{
    if (name && *name)
        backupName_ = name;
    else
        backupName_ = (applicationName() + ".bak").c_str();
}

FNPath* FRegistryBackup::backupPath(const FNPath& path) const
{
    auto* backup = new FNPath(FNPath::kFile);
    CmStringValue folder;
    if (path.isFolder())
    {
        CmStringValue full;
        path.getFullPath(full);
        folder = full;
        if (!folder.isEmpty())
            folder.append("\\");
        backup->setName(backupName_.text());
    }
    else
    {
        path.getFolder(folder);
        CmStringValue name(backupName_);
        name.append(".").append(path.name());
        backup->setName(name.text());
    }
    backup->setFolder(folder.text());
    return backup;
}

bool FRegistryBackup::setWithBackup(int32_t root, const FNPath& path, const char* text) const
{
    FRegistry& registry = FRegistry::instance();
    FNPath* backup = backupPath(path);
    CmStringValue current;
    if (registry.getString(root, path, current))
    {
        if (current.compare(text ? text : "") == 0)
        {
            backup->release();
            return true;
        }
        registry.setString(root, *backup, current.text());
    }
    else
        registry.setString(root, *backup, kNoValueMarker);
    backup->release();
    return registry.setString(root, path, text);
}

bool FRegistryBackup::restore(int32_t root, const FNPath& path) const
{
    FRegistry& registry = FRegistry::instance();
    FNPath* backup = backupPath(path);
    CmStringValue old;
    bool restored = registry.getString(root, *backup, old);
    if (restored)
    {
        if (std::strcmp(old.text(), kNoValueMarker) == 0)
            registry.deleteValue(root, path);
        else
            restored = registry.setString(root, path, old.text());
        if (restored)
            registry.deleteValue(root, *backup);
    }
    backup->release();
    return restored;
}

FRegistryEntry::FRegistryEntry(int32_t root, FNPath* path, const char* value) : root_(root), path_(path), value_(value)
{
}

FRegistryEntry::FRegistryEntry(const FRegistryEntry& other)
    : CmObject(other), root_(other.root_), path_(other.path_), value_(other.value_)
{
    if (path_)
        path_->retain();
}

FRegistryEntry::~FRegistryEntry()
{
    if (path_)
        path_->release();
}

bool FRegistryEntry::apply(const FRegistryBackup* backup) const
{
    if (!path_)
        return false;
    if (backup)
        return backup->setWithBackup(root_, *path_, value_.text());
    return FRegistry::instance().setString(root_, *path_, value_.text());
}

bool FRegistryEntry::restore(const FRegistryBackup* backup) const
{
    return backup && path_ && backup->restore(root_, *path_);
}

bool FRegistryEntry::isApplied() const
{
    CmStringValue stored;
    return path_ && FRegistry::instance().getString(root_, *path_, stored) && stored.compare(value_) == 0;
}
