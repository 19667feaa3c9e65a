#pragma once
// FClassRegistry: the one process-wide table of class records, filled while static data is set up and read-only
// afterwards, that creates objects by class name. Readers of stored data create through createChecked only.

#include "frame/collect/btree.h"

class FClassRegistry : public CmBTree
{
    FCLASS_DECLARE(FClassRegistry)
public:
    // An empty table; only the first registration makes the process-wide one.
    FClassRegistry();
    FClassRegistry(const FClassRegistry& other);
    ~FClassRegistry() override;

    // The process-wide registry; null before the first class record is built and after shut-down deleted it. It is
    // read from any thread without a lock: nothing registers a class once the program runs.
    static FClassRegistry* instance();

    // Takes class records only (borrowed): the searches by name rely on it.
    bool add(CmObject* record) override;

    using CmBTree::find;
    // The record whose name is exactly name (case-sensitive, byte-wise), or null.
    const FClass* find(const char* name) const;
    // A new default object of the named class; null for an unknown name, an abstract class or no memory.
    CmObject* create(const char* name) const;

    // The creation for objects named by files, the clipboard, settings and messages: the named record is checked
    // first (allowsCreation) and the factory runs only when it passes. Readers without an expected class pass
    // "CmObject".
    CmObject* createChecked(const char* name, const char* expectedClass) const;
    // True when objects of record's class may be created for a reader expecting expectedClass: the class (for an
    // alias, the class it stands for) is a kind of expectedClass and not marked as never coming from stored data.
    static bool allowsCreation(const FClass& record, const char* expectedClass);

private:
    friend class FClass;
    // Called by the registering constructors of FClass: creates the registry on the first call, then adds the record.
    static void enroll(FClass& record);
};
