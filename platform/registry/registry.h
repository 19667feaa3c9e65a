#pragma once
// The system registry of the program: hierarchical keys holding typed values, reached through the calls and codes
// the rest of the program expects of a registry. Names are case-insensitive and keep their case; bytes are exact.

#include <cstddef>
#include <cstdint>

#include "platform/base/error_codes.h"

using DWORD = uint32_t;
using LSTATUS = long;
using REGSAM = uint32_t;
using HKEY = struct RegistryKeyHandle*;

// Roots. Each is a store of its own (see platform/registry/registry_store.h for where they live).
inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(uintptr_t(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t(0x80000002u));

// Value kinds; other kind codes are kept as given.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Access rights. Only the write bits matter here: a key opened without them refuses changes.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Results: the codes of platform/base/error_codes.h.

// Opens an existing key below `key` (a root or an open key); `subKey` separates levels with '\'.
LSTATUS RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
// Opens or creates a key with its missing parents; `disposition` tells which happened.
LSTATUS RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options, REGSAM access,
                       const void* security, HKEY* result, DWORD* disposition);
LSTATUS RegCloseKey(HKEY key);

// Reads a value (null or "" names the key's default value). With a null `data` only the kind and size are
// answered; a buffer smaller than the value gives ERROR_MORE_DATA, the needed size and no bytes at all.
LSTATUS RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, uint8_t* data, DWORD* dataSize);
// Writes a value; values above the store's size limit are refused with ERROR_NOT_ENOUGH_QUOTA.
LSTATUS RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const uint8_t* data, DWORD dataSize);
LSTATUS RegDeleteValue(HKEY key, const char* valueName);
// Deletes a key that has no subkeys; a key with subkeys is refused with ERROR_ACCESS_DENIED.
LSTATUS RegDeleteKey(HKEY key, const char* subKey);

// Subkey `index` in name order; a name that does not fit `nameSize` (with its NUL) gives ERROR_MORE_DATA.
LSTATUS RegEnumKey(HKEY key, DWORD index, char* name, DWORD nameSize);
// Value `index` in name order, with its kind and bytes (same buffer rules as RegQueryValueEx).
LSTATUS RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameSize, DWORD* reserved, DWORD* type, uint8_t* data,
                     DWORD* dataSize);
// Counts and largest sizes of a key; any pointer may be null. Name lengths exclude the NUL.
LSTATUS RegQueryInfoKey(HKEY key, char* keyClass, DWORD* keyClassSize, DWORD* reserved, DWORD* subKeys,
                        DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength,
                        DWORD* maxValueLength, DWORD* securityDescriptorSize, void* lastWriteTime);

namespace platform
{

// Runs a batch of registry calls on one root as a single transaction: all of them are stored, or none.
class RegistryTransaction
{
public:
    explicit RegistryTransaction(HKEY root);
    ~RegistryTransaction(); // rolls back unless committed
    RegistryTransaction(const RegistryTransaction&) = delete;
    RegistryTransaction& operator=(const RegistryTransaction&) = delete;

    bool isActive() const { return active; }
    bool commit();

private:
    int rootIndex = -1;
    bool active = false;
};

// The largest value the store accepts (1 MiB unless changed).
size_t registryValueSizeLimit();
void setRegistryValueSizeLimit(size_t bytes);

// Closes every root; open handles become invalid and the next call opens the stores anew (from the folders the
// environment names then).
void closeRegistry();

} // namespace platform
