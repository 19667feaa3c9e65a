#pragma once
// FClass: the run-time record every class declares once (name, parent record, factory, instance size, version), and
// the declaration helper that gives a class its record and its class-information operations.

#include "frame/base/object.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

class FClass : public CmObject
{
public:
    using Factory = CmObject* (*)();

    // The record of the class "FClass" itself.
    static FClass classRecord;

    // The registering constructor of every static class record; storedName starts equal to name. A class whose
    // construction reaches outside the process (threads, sockets, receivers, servers) is marked neverFromStoredData:
    // files, the clipboard and settings can never make one (FClassRegistry::createChecked).
    FClass(const char* name, const FClass* parent, Factory factory, uint16_t instanceSize, uint16_t version,
           bool neverFromStoredData = false);
    // The alias constructor: a record named alias that creates objects of existing's class and answers only to the
    // alias in name tests; existing's storedName becomes the alias. Built after existing, in its source file.
    FClass(FClass& existing, const char* alias);
    // A blank record (no name, parent or factory), as the factory of "FClass" makes it; it is not registered.
    FClass() = default;
    FClass(const FClass&) = delete;
    FClass& operator=(const FClass&) = delete;

    const char* name() const { return name_; }
    // The name written for objects of this class into attribute archives: name, or an alias registered for it.
    const char* storedName() const { return storedName_; }
    void setStoredName(const char* storedName) { storedName_ = storedName; }
    const FClass* parent() const { return parent_; }
    uint16_t instanceSize() const { return instanceSize_; }
    uint16_t version() const { return version_; }
    Factory factory() const { return factory_; }
    // A new default instance, or null for an abstract class or when memory ran out.
    CmObject* createInstance() const;

    bool neverFromStoredData() const { return neverFromStoredData_; }
    // For an alias record, the record of the class it stands for; null otherwise.
    const FClass* aliasOf() const { return aliasOf_; }

    // A record stands for the class it describes in the name tests.
    const FClass* classInfo() const override;
    bool isClass(const char* name) const override;
    const char* className() const override;
    bool isKindOf(const char* name) const override;
    CmObject* clone() const override;
    // Records order by name, byte by byte as unsigned characters: 1 when other's name sorts after this one.
    int32_t compare(const CmObject* other) const override;

    // The records' order of two names (null counts as empty): 1 when other sorts after name, byte by byte as unsigned
    // characters.
    static int32_t compareNames(const char* name, const char* other);
    // Exact, case-sensitive name test; false for a null name on either side.
    static bool sameName(const char* a, const char* b);

    // Used by the declaration helper: the factory and clone a class gets from its constructors.
    template <class T>
    static constexpr Factory factoryFor()
    {
        if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
            return nullptr;
        else
            return []() -> CmObject* { return new (std::nothrow) T(); };
    }
    template <class T>
    static CmObject* cloneOf(const T& object)
    {
        if constexpr (std::is_abstract_v<T> || !std::is_copy_constructible_v<T>)
            return nullptr;
        else
            return new (std::nothrow) T(object);
    }
    static constexpr uint16_t sizeField(size_t size) { return size > 0xFFFF ? 0xFFFF : uint16_t(size); }

private:
    const char* name_ = nullptr;
    const char* storedName_ = nullptr;
    const FClass* parent_ = nullptr;
    uint16_t instanceSize_ = 0;
    uint16_t version_ = 0;
    Factory factory_ = nullptr;
    const FClass* aliasOf_ = nullptr;
    bool neverFromStoredData_ = false;
};

// Declaration helper. In the class body (it opens a public section):
//     class CmString : public FShared
//     {
//         FCLASS_DECLARE(CmString)
//     public: ...
// and once in the class's source file:
//     FCLASS_DEFINE(CmString, FShared, 0)
// The factory creates a default-constructed object (none for abstract classes or classes without a default
// constructor); clone copy-constructs. FCLASS_DEFINE_NO_FACTORY declares a class that is never created by name;
// FCLASS_DEFINE_NOT_FROM_DATA one that code creates by name but stored data never does. An alias follows the
// class's FCLASS_DEFINE in the same source file:
//     FCLASS_DEFINE_ALIAS(MRoot, "Root of Engine")
#define FCLASS_DECLARE(Class)                                                                                          \
public:                                                                                                                \
    static FClass classRecord;                                                                                         \
    const FClass* classInfo() const override;                                                                          \
    bool isClass(const char* name) const override;                                                                     \
    const char* className() const override;                                                                            \
    bool isKindOf(const char* name) const override;                                                                    \
    CmObject* clone() const override;

#define FCLASS_DEFINE_WITH_FACTORY(Class, Base, version, factory, ...)                                                 \
    FClass Class::classRecord(#Class, &Base::classRecord, factory, FClass::sizeField(sizeof(Class)),                   \
                              version __VA_OPT__(, ) __VA_ARGS__);                                                     \
    const FClass* Class::classInfo() const                                                                             \
    {                                                                                                                  \
        return &classRecord;                                                                                           \
    }                                                                                                                  \
    bool Class::isClass(const char* name) const                                                                        \
    {                                                                                                                  \
        return FClass::sameName(name, #Class);                                                                         \
    }                                                                                                                  \
    const char* Class::className() const                                                                               \
    {                                                                                                                  \
        return #Class;                                                                                                 \
    }                                                                                                                  \
    bool Class::isKindOf(const char* name) const                                                                       \
    {                                                                                                                  \
        return FClass::sameName(name, #Class) || Base::isKindOf(name);                                                 \
    }                                                                                                                  \
    CmObject* Class::clone() const                                                                                     \
    {                                                                                                                  \
        return FClass::cloneOf<Class>(*this);                                                                          \
    }

#define FCLASS_DEFINE(Class, Base, version)                                                                            \
    FCLASS_DEFINE_WITH_FACTORY(Class, Base, version, FClass::factoryFor<Class>())
#define FCLASS_DEFINE_NO_FACTORY(Class, Base, version) FCLASS_DEFINE_WITH_FACTORY(Class, Base, version, nullptr)
#define FCLASS_DEFINE_NOT_FROM_DATA(Class, Base, version)                                                              \
    FCLASS_DEFINE_WITH_FACTORY(Class, Base, version, FClass::factoryFor<Class>(), true)
#define FCLASS_DEFINE_ALIAS(Class, alias) static FClass Class##AliasRecord(Class::classRecord, alias);
