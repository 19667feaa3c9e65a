#pragma once
// CmObject: the root of every class the class registry knows. It fixes the operations every object answers: class
// tests by name, cloning, equality, ordering and hashing for collections, printing, reference counting, change
// notification, persistence, set-up and validity hooks and the message handler.

#include <cstdint>
#include <iosfwd>

class FClass;
class FArchive;    // object archive
class FAttributes; // attribute tree
class FMessage;    // named or numbered message

class CmObject
{
public:
    // The run-time record of the class "CmObject".
    static FClass classRecord;

    CmObject() = default;
    CmObject(const CmObject&) = default;
    CmObject& operator=(const CmObject&) = default;

    // The record of the nearest class that declared one.
    virtual const FClass* classInfo() const;
    // True when name is exactly this object's class name; ancestors do not count.
    virtual bool isClass(const char* name) const;
    virtual const char* className() const;
    // True when name is this object's class name or the name of one of its ancestors.
    virtual bool isKindOf(const char* name) const;
    // A new object of the same class with the fields copied; null when out of memory.
    virtual CmObject* clone() const;
    virtual ~CmObject() = default;

    // Identity unless a class overrides it.
    virtual bool isEqual(const CmObject* other) const;
    // Address order: 0 for this object, 1 when other lies at a lower address, -1 otherwise.
    virtual int32_t compare(const CmObject* other) const;
    // A bucket index in 0 .. tableSize - 1 (0 for a table size below 1).
    virtual int32_t hash(int32_t tableSize) const;
    // Writes "Object - ", the class name and an end of line.
    virtual void print(std::ostream& out) const;

    // A plain object belongs to its creator: release deletes it, retain does nothing, the count is always 1.
    virtual void release();
    virtual void retain();
    virtual int32_t refCount() const;

    // Change notification through the process-wide dependency table; code 1 is a general change, 2 announces
    // destruction.
    virtual bool addDependent(CmObject* dependent);
    virtual bool removeDependent(CmObject* dependent);
    // Delivers the change at once to every dependent, then calls changedHook.
    virtual void changed(int32_t code);
    // Queues the change for delivery by the main loop.
    virtual void deferChanged(int32_t code);
    virtual void changedHook();
    // The receiving side of changed: sender announced code.
    virtual void update(CmObject* sender, int32_t code);

    // Object archive: read and write the object's fields.
    virtual bool load(FArchive& archive);
    virtual bool store(FArchive& archive) const;
    // Attribute tree: save and load the object's settings.
    virtual bool saveAttributes(FAttributes& attributes) const;
    virtual bool loadAttributes(FAttributes& attributes);

    // Rebuilds derived state after creation, loading or a shaping change; true on success.
    virtual bool initialize();
    // True when the object is usable after it was created or opened.
    virtual bool isValid() const;

    // 1 handled, 0 not handled, -1 refused.
    virtual int32_t handleMessage(FMessage& message);
};
