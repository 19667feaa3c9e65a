#pragma once
// Keyed pairs: CmAssociation (a key and a value) and the two dictionaries of them with unique keys, CmDictionary (a
// list in insertion order) and CmHashDictionary (hashed by the key). Lookups ask the stored key: key->isEqual(probe).
//
// The dictionary's ownership mode governs keys and values: borrowed (0) leaves them the caller's; owned (1) and
// shared (2) take over the caller's reference and release them when the pair is removed. The associations always
// belong to the dictionary that holds them.

#include "frame/collect/hash_table.h"
#include "frame/collect/linked_list.h"

class CmAssociation : public CmObject
{
    FCLASS_DECLARE(CmAssociation)
public:
    // Neither key nor value is retained or released by the association.
    explicit CmAssociation(CmObject* key = nullptr, CmObject* value = nullptr) : key_(key), value_(value) {}
    // A copy holds clones of the key and the value.
    CmAssociation(const CmAssociation& other);
    CmAssociation& operator=(const CmAssociation&) = delete;

    CmObject* key() const { return key_; }
    CmObject* value() const { return value_; }
    void setKey(CmObject* key) { key_ = key; }
    void setValue(CmObject* value) { value_ = value; }

    // True when other is an association and this key answers key->isEqual(other's key); an association without a
    // key equals nothing.
    bool isEqual(const CmObject* other) const override;
    // This key's compare with other's key; -1 when other is no association or this one has no key.
    int32_t compare(const CmObject* other) const override;
    // The key's hash; without a key, the association's own.
    int32_t hash(int32_t tableSize) const override;
    // " (key, value)" when both are set, else nothing.
    void print(std::ostream& out) const override;
    // Archive form: the key, then the value, each a shared object reference. Loading fails unless both are read;
    // the one that was read is then let go, as the association never releases its key and value itself.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;

private:
    CmObject* key_;
    CmObject* value_;
};

class CmDictionary : public CmDLinkedList
{
    FCLASS_DECLARE(CmDictionary)
public:
    CmDictionary() = default;
    // The source's mode, with associations of its own (owned: clones of the pairs; shared: keys and values retained).
    CmDictionary(const CmDictionary& other);
    ~CmDictionary() override;

    // Appends a pair unless an equal key is present (then key and value stay the caller's).
    bool add(CmObject* key, CmObject* value);
    // Accepts only an association whose key is not present; a refused object stays the caller's.
    bool add(CmObject* association) override;
    CmObject* valueFor(const CmObject* key) const;
    CmAssociation* findAssociation(const CmObject* key) const;
    // The stored key equal to key.
    CmObject* find(const CmObject* key) const override;
    bool contains(const CmObject* key) const override;
    int32_t occurrencesOf(const CmObject* key) const override;
    // Removes the pair of key; key and value are released in the owned and shared modes.
    bool removePtr(CmObject* key) override;
    // Remove the pair at a position; key and value are not released.
    bool remove(CmIterator& iterator) override;
    bool removeAt(int32_t index) override;
    void removeAll() override;

protected:
    void addFrom(CmObject* element) override;
    // A pair read from an archive whose key is present goes with its key and value.
    void dropLoaded(FArchive& archive, CmObject* element) override;
};

class CmHashDictionary : public CmHashTable
{
    FCLASS_DECLARE(CmHashDictionary)
public:
    explicit CmHashDictionary(int32_t bucketCount = 10) : CmHashTable(bucketCount) {}
    // The same bucket count and the source's mode, with associations of its own, as for CmDictionary.
    CmHashDictionary(const CmHashDictionary& other);
    ~CmHashDictionary() override;

    bool add(CmObject* key, CmObject* value);
    bool add(CmObject* association) override;
    CmObject* valueFor(const CmObject* key) const;
    CmAssociation* findAssociation(const CmObject* key) const;
    CmObject* find(const CmObject* key) const override;
    bool contains(const CmObject* key) const override;
    int32_t occurrencesOf(const CmObject* key) const override;
    bool removePtr(CmObject* key) override;
    bool remove(CmIterator& iterator) override;
    bool removeAt(int32_t index) override;
    void removeAll() override;

protected:
    void addFrom(CmObject* element) override;
    void dropLoaded(FArchive& archive, CmObject* element) override;
};
