#include "frame/collect/dictionary.h"

#include <new>
#include <ostream>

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

// The two dictionaries share their rules; Base is the container they are built on, whose own operations place and
// find the associations.
namespace
{

CmAssociation* asAssociation(CmObject* object)
{
    return dynamic_cast<CmAssociation*>(object);
}

// A lookup asks every stored association whether it equals a probe (key, null): the stored key's isEqual(key).
template <class Base>
CmAssociation* findPair(const Base& dictionary, const CmObject* key)
{
    if (!key)
        return nullptr;
    CmAssociation probe(const_cast<CmObject*>(key), nullptr);
    return asAssociation(dictionary.Base::find(&probe));
}

template <class Base>
bool addAssociation(Base& dictionary, CmObject* object)
{
    CmAssociation* association = asAssociation(object);
    if (!association || findPair(dictionary, association->key()))
        return false;
    // A keyless pair equals nothing, so only identity tells that it is held already (and would be freed twice).
    if (!association->key() && dictionary.Base::containsPtr(association))
        return false;
    return dictionary.Base::add(association);
}

template <class Base>
bool addPair(Base& dictionary, CmObject* key, CmObject* value)
{
    auto* association = new (std::nothrow) CmAssociation(key, value);
    if (!association)
        return false;
    if (addAssociation(dictionary, association))
        return true;
    delete association;
    return false;
}

// After the container took an association out: in the borrowed mode it released nothing, yet the association is
// still the dictionary's to free.
void freeTakenOut(const CmContainer& dictionary, CmAssociation* association)
{
    if (association && dictionary.ownership() == CmContainer::kBorrowed)
        association->release();
}

template <class Base>
bool removePair(Base& dictionary, CmObject* key)
{
    CmAssociation* association = findPair(dictionary, key);
    if (!association)
        return false;
    CmObject* storedKey = association->key();
    CmObject* value = association->value();
    if (!dictionary.Base::removePtr(association))
        return false;
    dictionary.releaseElement(storedKey);
    dictionary.releaseElement(value);
    freeTakenOut(dictionary, association);
    return true;
}

template <class Base>
bool removeTakenOut(Base& dictionary, CmIterator& iterator)
{
    CmAssociation* association = asAssociation(iterator.current());
    if (!dictionary.Base::remove(iterator))
        return false;
    freeTakenOut(dictionary, association);
    return true;
}

template <class Base>
bool removeTakenOutAt(Base& dictionary, int32_t index)
{
    CmAssociation* association = asAssociation(dictionary.at(index));
    if (!dictionary.Base::removeAt(index))
        return false;
    freeTakenOut(dictionary, association);
    return true;
}

template <class Base>
void removeAllPairs(Base& dictionary)
{
    const int16_t mode = dictionary.ownership();
    {
        CmAutoPtr<CmIterator> iterator(dictionary.newIterator());
        while (iterator && !iterator->done())
        {
            if (CmAssociation* association = asAssociation(iterator->next()))
            {
                dictionary.releaseElement(association->key());
                dictionary.releaseElement(association->value());
            }
        }
    }
    // Owned for a moment, so that the container frees every association.
    dictionary.setOwnership(CmContainer::kOwned);
    dictionary.Base::removeAll();
    dictionary.setOwnership(mode);
}

// Copying pairs in from another container: the dictionary makes associations of its own, since each dictionary
// frees the ones it holds. Owned: clones of the pairs; shared: the same key and value, retained; borrowed: the same
// key and value.
template <class Base>
void addPairFrom(Base& dictionary, CmObject* element)
{
    CmAssociation* source = asAssociation(element);
    if (!source)
        return;
    CmAssociation* copy = nullptr;
    if (dictionary.ownership() == CmContainer::kOwned)
        copy = asAssociation(source->clone());
    else
        copy = new (std::nothrow) CmAssociation(source->key(), source->value());
    if (!copy)
        return;
    dictionary.retainElement(copy->key());
    dictionary.retainElement(copy->value());
    if (addAssociation(dictionary, copy))
        return;
    dictionary.releaseElement(copy->key());
    dictionary.releaseElement(copy->value());
    delete copy;
}

template <class Base>
int32_t pairsOf(const Base& dictionary, const CmObject* key)
{
    if (!key)
        return 0;
    CmAssociation probe(const_cast<CmObject*>(key), nullptr);
    return dictionary.Base::occurrencesOf(&probe);
}

CmObject* keyOf(const CmAssociation* association)
{
    return association ? association->key() : nullptr;
}

CmObject* valueOf(const CmAssociation* association)
{
    return association ? association->value() : nullptr;
}

} // namespace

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
