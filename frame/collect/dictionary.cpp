#include "frame/collect/dictionary.h"

#include "frame/collect/dictionary_rules.h"

#include <new>
#include <ostream>

using namespace dictionary_rules;

FCLASS_DEFINE(CmAssociation, CmObject, 0)
FCLASS_DEFINE(CmDictionary, CmDLinkedList, 0)
FCLASS_DEFINE(CmHashDictionary, CmHashTable, 0)

// CmAssociation

CmAssociation::CmAssociation(const CmAssociation& other)
    : CmObject(other), key_(other.key_ ? other.key_->clone() : nullptr),
      value_(other.value_ ? other.value_->clone() : nullptr)
{
}

bool CmAssociation::isEqual(const CmObject* other) const
{
    const auto* association = dynamic_cast<const CmAssociation*>(other);
    return association && key_ && key_->isEqual(association->key_);
}

int32_t CmAssociation::compare(const CmObject* other) const
{
    const auto* association = dynamic_cast<const CmAssociation*>(other);
    if (!association || !key_)
        return -1;
    return key_->compare(association->key_);
}

int32_t CmAssociation::hash(int32_t tableSize) const
{
    return key_ ? key_->hash(tableSize) : CmObject::hash(tableSize);
}

void CmAssociation::print(std::ostream& out) const
{
    if (!key_ || !value_)
        return;
    out << " (";
    key_->print(out);
    out << ", ";
    value_->print(out);
    out << ")";
}

bool CmAssociation::store(FArchive& archive) const
{
    const bool keyWritten = archive.writeObject(key_, true);
    const bool valueWritten = archive.writeObject(value_, true);
    return keyWritten && valueWritten;
}

bool CmAssociation::load(FArchive& archive)
{
    key_ = archive.readObject("CmObject", true);
    value_ = archive.readObject("CmObject", true);
    if (key_ && value_)
        return true;
    archive.releaseWhenClosed(key_);
    archive.releaseWhenClosed(value_);
    key_ = value_ = nullptr;
    return false;
}

// CmDictionary

CmDictionary::CmDictionary(const CmDictionary& other) : CmDLinkedList()
{
    addAll(other);
}

CmDictionary::~CmDictionary()
{
    CmDictionary::removeAll();
}

bool CmDictionary::add(CmObject* key, CmObject* value)
{
    return addPair<CmDLinkedList>(*this, key, value);
}

bool CmDictionary::add(CmObject* association)
{
    return addAssociation<CmDLinkedList>(*this, association);
}

CmObject* CmDictionary::valueFor(const CmObject* key) const
{
    return valueOf(findAssociation(key));
}

CmAssociation* CmDictionary::findAssociation(const CmObject* key) const
{
    return findPair<CmDLinkedList>(*this, key);
}

CmObject* CmDictionary::find(const CmObject* key) const
{
    return keyOf(findAssociation(key));
}

bool CmDictionary::contains(const CmObject* key) const
{
    return findAssociation(key) != nullptr;
}

int32_t CmDictionary::occurrencesOf(const CmObject* key) const
{
    return pairsOf<CmDLinkedList>(*this, key);
}

bool CmDictionary::removePtr(CmObject* key)
{
    return removePair<CmDLinkedList>(*this, key);
}

bool CmDictionary::remove(CmIterator& iterator)
{
    return removeTakenOut<CmDLinkedList>(*this, iterator);
}

bool CmDictionary::removeAt(int32_t index)
{
    return removeTakenOutAt<CmDLinkedList>(*this, index);
}

void CmDictionary::removeAll()
{
    removeAllPairs<CmDLinkedList>(*this);
}

void CmDictionary::addFrom(CmObject* element)
{
    addPairFrom<CmDLinkedList>(*this, element);
}

void CmDictionary::dropLoaded(FArchive& archive, CmObject* element)
{
    dropLoadedPair(archive, element);
}

// CmHashDictionary

CmHashDictionary::CmHashDictionary(const CmHashDictionary& other) : CmHashTable(other.size())
{
    addAll(other);
}

CmHashDictionary::~CmHashDictionary()
{
    CmHashDictionary::removeAll();
}

bool CmHashDictionary::add(CmObject* key, CmObject* value)
{
    return addPair<CmHashTable>(*this, key, value);
}

bool CmHashDictionary::add(CmObject* association)
{
    return addAssociation<CmHashTable>(*this, association);
}

CmObject* CmHashDictionary::valueFor(const CmObject* key) const
{
    return valueOf(findAssociation(key));
}

CmAssociation* CmHashDictionary::findAssociation(const CmObject* key) const
{
    return findPair<CmHashTable>(*this, key);
}

CmObject* CmHashDictionary::find(const CmObject* key) const
{
    return keyOf(findAssociation(key));
}

bool CmHashDictionary::contains(const CmObject* key) const
{
    return findAssociation(key) != nullptr;
}

int32_t CmHashDictionary::occurrencesOf(const CmObject* key) const
{
    return pairsOf<CmHashTable>(*this, key);
}

bool CmHashDictionary::removePtr(CmObject* key)
{
    return removePair<CmHashTable>(*this, key);
}

bool CmHashDictionary::remove(CmIterator& iterator)
{
    return removeTakenOut<CmHashTable>(*this, iterator);
}

bool CmHashDictionary::removeAt(int32_t index)
{
    return removeTakenOutAt<CmHashTable>(*this, index);
}

void CmHashDictionary::removeAll()
{
    removeAllPairs<CmHashTable>(*this);
}

void CmHashDictionary::addFrom(CmObject* element)
{
    addPairFrom<CmHashTable>(*this, element);
}

void CmHashDictionary::dropLoaded(FArchive& archive, CmObject* element)
{
    dropLoadedPair(archive, element);
}
