#include "platform/shell/atoms.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace
{

// String atoms live in 0xC000..0xFFFF as on the platform, so they never collide with small integer values.
constexpr ATOM kFirstAtom = 0xC000;
constexpr unsigned kAtomRange = 0x4000;

struct AtomEntry
{
    std::string name;
    unsigned references;
};

struct AtomTable
{
    std::mutex lock;
    std::map<ATOM, AtomEntry> byAtom;
    std::map<std::string, ATOM, std::less<>> byName;
    unsigned next = 0;
};

AtomTable& table()
{
    static AtomTable instance;
    return instance;
}

bool isUsableName(const char* name, size_t& length)
{
    if (name == nullptr)
        return false;
    length = ::strnlen(name, platform::kMaxAtomName + 1);
    return length > 0 && length <= platform::kMaxAtomName;
}

} // namespace

ATOM GlobalAddAtomA(const char* name)
{
    size_t length = 0;
    if (!isUsableName(name, length))
        return 0;
    AtomTable& atoms = table();
    std::lock_guard<std::mutex> guard(atoms.lock);
    const std::string_view key(name, length);
    if (const auto found = atoms.byName.find(key); found != atoms.byName.end())
    {
        ++atoms.byAtom[found->second].references;
        return found->second;
    }
    if (atoms.byAtom.size() >= platform::kMaxAtoms)
        return 0;
    ATOM atom = 0;
    do
    {
        atom = static_cast<ATOM>(kFirstAtom + atoms.next);
        atoms.next = (atoms.next + 1) % kAtomRange;
    } while (atoms.byAtom.count(atom) != 0);
    atoms.byAtom.emplace(atom, AtomEntry{std::string(key), 1});
    atoms.byName.emplace(std::string(key), atom);
    return atom;
}

ATOM GlobalFindAtomA(const char* name)
{
    size_t length = 0;
    if (!isUsableName(name, length))
        return 0;
    AtomTable& atoms = table();
    std::lock_guard<std::mutex> guard(atoms.lock);
    const auto found = atoms.byName.find(std::string_view(name, length));
    return found == atoms.byName.end() ? 0 : found->second;
}

ATOM GlobalDeleteAtom(ATOM atom)
{
    AtomTable& atoms = table();
    std::lock_guard<std::mutex> guard(atoms.lock);
    const auto found = atoms.byAtom.find(atom);
    if (found == atoms.byAtom.end())
        return atom;
    if (--found->second.references == 0)
    {
        atoms.byName.erase(found->second.name);
        atoms.byAtom.erase(found);
    }
    return 0;
}

unsigned GlobalGetAtomNameA(ATOM atom, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    buffer[0] = '\0';
    AtomTable& atoms = table();
    std::lock_guard<std::mutex> guard(atoms.lock);
    const auto found = atoms.byAtom.find(atom);
    if (found == atoms.byAtom.end() || found->second.name.size() >= static_cast<size_t>(size))
        return 0;
    std::memcpy(buffer, found->second.name.c_str(), found->second.name.size() + 1);
    return static_cast<unsigned>(found->second.name.size());
}
