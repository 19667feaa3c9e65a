#pragma once
// The rules every dictionary of associations keeps, whatever container it is built on (Base: the container whose own
// operations place and find the associations): unique keys, associations of its own, keys and values by the mode.

#include "frame/base/archive.h"
#include "frame/collect/dictionary.h"

#include <new>

namespace dictionary_rules
{

inline CmAssociation* asAssociation(CmObject* object)
{
    return dynamic_cast<CmAssociation*>(object);
}

// A lookup is the container's own find with a probe (key, null); the probe is never kept.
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
inline void freeTakenOut(const CmContainer& dictionary, CmAssociation* association)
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

inline CmObject* keyOf(const CmAssociation* association)
{
    return association ? association->key() : nullptr;
}

inline CmObject* valueOf(const CmAssociation* association)
{
    return association ? association->value() : nullptr;
}

// A pair read from an archive that the dictionary refused: its key and value carry the references reading made,
// and nobody else lets them go.
inline void dropLoadedPair(FArchive& archive, CmObject* element)
{
    if (CmAssociation* pair = asAssociation(element))
    {
        archive.releaseWhenClosed(pair->key());
        archive.releaseWhenClosed(pair->value());
    }
    archive.releaseWhenClosed(element);
}

} // namespace dictionary_rules
