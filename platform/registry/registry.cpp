#include "platform/registry/registry.h"

#include "platform/registry/registry_store.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

using platform::RegistryStore;

constexpr size_t maxKeyNameLength = 255;
constexpr size_t maxValueNameLength = 16383;

struct OpenKey
{
    int root = -1;
    int64_t id = RegistryStore::rootKey;
    bool canWrite = false;
};

struct Registry
{
    std::recursive_mutex lock;
    std::unique_ptr<RegistryStore> stores[3];
    std::unordered_map<uintptr_t, OpenKey> handles;
    uintptr_t nextHandle = 0x10000;
    size_t valueLimit = size_t(1) << 20;

    RegistryStore& store(int root)
    {
        if (!stores[root])
        {
            stores[root] = std::make_unique<RegistryStore>(RegistryStore::databasePath(root));
            stores[root]->open();
        }
        return *stores[root];
    }
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

int rootIndexOf(HKEY key)
{
    if (key == HKEY_LOCAL_MACHINE)
        return 0;
    if (key == HKEY_CURRENT_USER)
        return 1;
    if (key == HKEY_CLASSES_ROOT)
        return 2;
    return -1;
}

LSTATUS resolve(Registry& r, HKEY key, OpenKey& out)
{
    if (const int root = rootIndexOf(key); root >= 0)
    {
        out = {root, RegistryStore::rootKey, r.store(root).isWritable()};
        return ERROR_SUCCESS;
    }
    const auto found = r.handles.find(reinterpret_cast<uintptr_t>(key));
    if (found == r.handles.end())
        return ERROR_INVALID_HANDLE;
    if (!r.store(found->second.root).keyExists(found->second.id))
        return ERROR_KEY_DELETED;
    out = found->second;
    return ERROR_SUCCESS;
}

// Splits "A\B\C" into its names; a trailing separator is allowed, an empty or overlong name is not.
bool splitKeyPath(const char* subKey, std::vector<std::string_view>& names)
{
    names.clear();
    if (!subKey)
        return true;
    std::string_view rest(subKey);
    if (!rest.empty() && rest.back() == '\\')
        rest.remove_suffix(1);
    while (!rest.empty())
    {
        const size_t separator = rest.find('\\');
        const std::string_view name = rest.substr(0, separator);
        if (name.empty() || name.size() > maxKeyNameLength)
            return false;
        names.push_back(name);
        if (separator == std::string_view::npos)
            break;
        rest.remove_prefix(separator + 1);
        if (rest.empty())
            return false;
    }
    return true;
}

// The open key a call starts from and the names of the path below it.
LSTATUS locate(Registry& r, HKEY key, const char* subKey, OpenKey& parent, std::vector<std::string_view>& names)
{
    if (LSTATUS status = resolve(r, key, parent); status != ERROR_SUCCESS)
        return status;
    return splitKeyPath(subKey, names) ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
}

// Follows the names from `id` as far as they exist; answers how many were found and leaves `id` at the last.
size_t walk(RegistryStore& store, int64_t& id, const std::vector<std::string_view>& names)
{
    size_t found = 0;
    for (; found < names.size(); ++found)
    {
        const auto child = store.findKey(id, names[found]);
        if (!child)
            break;
        id = *child;
    }
    return found;
}

std::string_view valueNameOf(const char* valueName)
{
    return valueName ? std::string_view(valueName) : std::string_view();
}

HKEY newHandle(Registry& r, const OpenKey& key)
{
    const uintptr_t handle = r.nextHandle;
    r.nextHandle += 0x10;
    r.handles[handle] = key;
    return reinterpret_cast<HKEY>(handle);
}

bool wantsWrite(REGSAM access)
{
    return (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0;
}

// Copies a value into the caller's buffer under the shared rules: size only, too small (no bytes), or all bytes.
LSTATUS deliver(const std::vector<uint8_t>& bytes, uint8_t* data, DWORD* dataSize)
{
    if (!dataSize)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    const DWORD available = *dataSize;
    *dataSize = DWORD(bytes.size());
    if (!data)
        return ERROR_SUCCESS;
    if (available < bytes.size())
        return ERROR_MORE_DATA;
    std::copy(bytes.begin(), bytes.end(), data);
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS RegOpenKeyEx(HKEY key, const char* subKey, DWORD, REGSAM access, HKEY* result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey parent;
    std::vector<std::string_view> names;
    if (LSTATUS status = locate(r, key, subKey, parent, names); status != ERROR_SUCCESS)
        return status;
    RegistryStore& store = r.store(parent.root);
    int64_t id = parent.id;
    if (walk(store, id, names) < names.size())
        return ERROR_FILE_NOT_FOUND;
    *result = newHandle(r, {parent.root, id, store.isWritable() && wantsWrite(access)});
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyEx(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM access, const void*, HKEY* result,
                       DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey parent;
    std::vector<std::string_view> names;
    if (LSTATUS status = locate(r, key, subKey, parent, names); status != ERROR_SUCCESS)
        return status;
    RegistryStore& store = r.store(parent.root);
    int64_t id = parent.id;
    const size_t existing = walk(store, id, names);
    const bool created = existing < names.size();
    if (created)
    {
        if (!store.isWritable())
            return ERROR_ACCESS_DENIED;
        if (!store.beginBatch())
            return ERROR_CANTWRITE;
        for (size_t i = existing; i < names.size(); ++i)
        {
            const auto child = store.createKey(id, names[i]);
            if (!child)
            {
                store.rollbackBatch();
                return ERROR_CANTWRITE;
            }
            id = *child;
        }
        if (!store.commitBatch())
            return ERROR_CANTWRITE;
    }
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = newHandle(r, {parent.root, id, store.isWritable() && wantsWrite(access)});
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key)
{
    if (rootIndexOf(key) >= 0)
        return ERROR_SUCCESS;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    return r.handles.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueEx(HKEY key, const char* valueName, DWORD*, DWORD* type, uint8_t* data, DWORD* dataSize)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey open;
    if (LSTATUS status = resolve(r, key, open); status != ERROR_SUCCESS)
        return status;
    const auto found = r.store(open.root).value(open.id, valueNameOf(valueName));
    if (!found)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = found->kind;
    return deliver(found->data, data, dataSize);
}

LSTATUS RegSetValueEx(HKEY key, const char* valueName, DWORD, DWORD type, const uint8_t* data, DWORD dataSize)
{
    if (dataSize > 0 && !data)
        return ERROR_INVALID_PARAMETER;
    if (valueNameOf(valueName).size() > maxValueNameLength)
        return ERROR_INVALID_PARAMETER;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey open;
    if (LSTATUS status = resolve(r, key, open); status != ERROR_SUCCESS)
        return status;
    if (!open.canWrite)
        return ERROR_ACCESS_DENIED;
    if (dataSize > r.valueLimit)
        return ERROR_NOT_ENOUGH_QUOTA;
    return r.store(open.root).setValue(open.id, valueNameOf(valueName), type, data, dataSize) ? ERROR_SUCCESS
                                                                                              : ERROR_CANTWRITE;
}

LSTATUS RegDeleteValue(HKEY key, const char* valueName)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey open;
    if (LSTATUS status = resolve(r, key, open); status != ERROR_SUCCESS)
        return status;
    if (!open.canWrite)
        return ERROR_ACCESS_DENIED;
    RegistryStore& store = r.store(open.root);
    if (!store.value(open.id, valueNameOf(valueName)))
        return ERROR_FILE_NOT_FOUND;
    return store.deleteValue(open.id, valueNameOf(valueName)) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LSTATUS RegDeleteKey(HKEY key, const char* subKey)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey parent;
    std::vector<std::string_view> names;
    if (LSTATUS status = locate(r, key, subKey, parent, names); status != ERROR_SUCCESS)
        return status;
    if (names.empty())
        return ERROR_INVALID_PARAMETER;
    RegistryStore& store = r.store(parent.root);
    int64_t id = parent.id;
    if (walk(store, id, names) < names.size())
        return ERROR_FILE_NOT_FOUND;
    if (!store.isWritable() || !store.subkeyNames(id).empty())
        return ERROR_ACCESS_DENIED;
    return store.deleteKey(id) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LSTATUS RegEnumKey(HKEY key, DWORD index, char* name, DWORD nameSize)
{
    if (!name)
        return ERROR_INVALID_PARAMETER;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey open;
    if (LSTATUS status = resolve(r, key, open); status != ERROR_SUCCESS)
        return status;
    const auto names = r.store(open.root).subkeyNames(open.id);
    if (index >= names.size())
        return ERROR_NO_MORE_ITEMS;
    const std::string& found = names[index];
    if (found.size() + 1 > nameSize)
        return ERROR_MORE_DATA;
    std::memcpy(name, found.c_str(), found.size() + 1);
    return ERROR_SUCCESS;
}

LSTATUS RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD*, DWORD* type, uint8_t* data,
                     DWORD* dataSize)
{
    if (!name || !nameSize)
        return ERROR_INVALID_PARAMETER;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey open;
    if (LSTATUS status = resolve(r, key, open); status != ERROR_SUCCESS)
        return status;
    const auto values = r.store(open.root).values(open.id);
    if (index >= values.size())
        return ERROR_NO_MORE_ITEMS;
    const auto& found = values[index];
    if (found.name.size() + 1 > *nameSize)
    {
        *nameSize = DWORD(found.name.size());
        return ERROR_MORE_DATA;
    }
    std::memcpy(name, found.name.c_str(), found.name.size() + 1);
    *nameSize = DWORD(found.name.size());
    if (type)
        *type = found.kind;
    return deliver(found.data, data, dataSize);
}

LSTATUS RegQueryInfoKey(HKEY key, char* keyClass, DWORD* keyClassSize, DWORD*, DWORD* subKeys, DWORD* maxSubKeyLength,
                        DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength, DWORD* maxValueLength,
                        DWORD* securityDescriptorSize, void*)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    OpenKey open;
    if (LSTATUS status = resolve(r, key, open); status != ERROR_SUCCESS)
        return status;
    RegistryStore& store = r.store(open.root);
    const auto names = store.subkeyNames(open.id);
    const auto found = store.values(open.id);

    if (keyClass && keyClassSize && *keyClassSize > 0)
        keyClass[0] = 0;
    if (keyClassSize)
        *keyClassSize = 0;
    if (maxClassLength)
        *maxClassLength = 0;
    if (securityDescriptorSize)
        *securityDescriptorSize = 0;
    if (subKeys)
        *subKeys = DWORD(names.size());
    if (maxSubKeyLength)
    {
        size_t longest = 0;
        for (const auto& name : names)
            longest = std::max(longest, name.size());
        *maxSubKeyLength = DWORD(longest);
    }
    if (values)
        *values = DWORD(found.size());
    if (maxValueNameLength || maxValueLength)
    {
        size_t longestName = 0;
        size_t largest = 0;
        for (const auto& value : found)
        {
            longestName = std::max(longestName, value.name.size());
            largest = std::max(largest, value.data.size());
        }
        if (maxValueNameLength)
            *maxValueNameLength = DWORD(longestName);
        if (maxValueLength)
            *maxValueLength = DWORD(largest);
    }
    return ERROR_SUCCESS;
}

namespace platform
{

RegistryTransaction::RegistryTransaction(HKEY root) : rootIndex(rootIndexOf(root))
{
    if (rootIndex < 0)
        return;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    active = r.store(rootIndex).beginBatch();
}

RegistryTransaction::~RegistryTransaction()
{
    if (!active)
        return;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    if (r.stores[rootIndex])
        r.stores[rootIndex]->rollbackBatch();
}

bool RegistryTransaction::commit()
{
    if (!active)
        return false;
    active = false;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    return r.stores[rootIndex] && r.stores[rootIndex]->commitBatch();
}

size_t registryValueSizeLimit()
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    return r.valueLimit;
}

void setRegistryValueSizeLimit(size_t bytes)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.valueLimit = bytes;
}

void closeRegistry()
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.handles.clear();
    for (auto& store : r.stores)
        store.reset();
}

} // namespace platform
