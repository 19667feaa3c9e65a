#include "frame/collect/container.h"

#include "frame/base/archive.h"
#include "frame/collect/attributes.h"
#include "frame/storage/stream.h"

#include <ostream>

FCLASS_DEFINE_NO_FACTORY(CmContainer, FShared, 0)

void CmContainer::assign(const CmContainer& other)
{
    if (&other == this)
        return;
    removeAll();
    addAll(other);
}

int32_t CmContainer::size() const
{
    return count_;
}

int32_t CmContainer::count() const
{
    return count_;
}

bool CmContainer::isEmpty() const
{
    return count() == 0;
}

CmObject* CmContainer::at(int32_t index) const
{
    if (index < 0 || index >= size())
        return nullptr;
    CmAutoPtr<CmIterator> iterator(newIterator());
    if (!iterator)
        return nullptr;
    for (; index > 0 && !iterator->done(); --index)
        iterator->next();
    return iterator->current();
}

CmObject* CmContainer::find(const CmObject* probe) const
{
    if (!probe)
        return nullptr;
    CmAutoPtr<CmIterator> iterator(newIterator());
    while (iterator && !iterator->done())
    {
        CmObject* element = iterator->next();
        if (probe->isEqual(element))
            return element;
    }
    return nullptr;
}

bool CmContainer::contains(const CmObject* probe) const
{
    return CmContainer::find(probe) != nullptr;
}

bool CmContainer::containsPtr(const CmObject* element) const
{
    if (!element)
        return false;
    CmAutoPtr<CmIterator> iterator(newIterator());
    while (iterator && !iterator->done())
        if (iterator->next() == element)
            return true;
    return false;
}

int32_t CmContainer::occurrencesOf(const CmObject* probe) const
{
    if (!probe)
        return 0;
    int32_t found = 0;
    CmAutoPtr<CmIterator> iterator(newIterator());
    while (iterator && !iterator->done())
        if (probe->isEqual(iterator->next()))
            ++found;
    return found;
}

int32_t CmContainer::indexOf(const CmObject* probe)
{
    if (!probe)
        return -1;
    CmAutoPtr<CmIterator> iterator(newIterator());
    for (int32_t index = 0; iterator && !iterator->done(); ++index)
        if (probe->isEqual(iterator->next()))
            return index;
    return -1;
}

void CmContainer::addAll(const CmContainer& other)
{
    if (&other == this)
        return;
    ownership_ = other.ownership_;
    addAllFrom(other);
}

bool CmContainer::addAllFrom(const CmContainer& other)
{
    // Adding to itself would append while iterating and never end.
    if (&other == this)
        return true;
    CmAutoPtr<CmIterator> iterator(other.newIterator());
    while (iterator && !iterator->done())
        addFrom(iterator->next());
    return true;
}

void CmContainer::addFrom(CmObject* element)
{
    if (ownership_ != kOwned)
    {
        add(element);
        return;
    }
    CmObject* copy = element ? element->clone() : nullptr;
    if (copy && !add(copy))
        copy->release();
}

CmObject* CmContainer::findIf(Predicate predicate, void* userData) const
{
    if (!predicate)
        return nullptr;
    CmAutoPtr<CmIterator> iterator(newIterator());
    while (iterator && !iterator->done())
    {
        CmObject* element = iterator->next();
        if (predicate(element, userData))
            return element;
    }
    return nullptr;
}

void CmContainer::print(std::ostream& out) const
{
    out << className() << " contains -" << std::endl;
    CmAutoPtr<CmIterator> iterator(newIterator());
    while (iterator && !iterator->done())
        iterator->next()->print(out);
}

bool CmContainer::readOwnership(FStream& stream)
{
    int16_t mode = 0;
    if (!stream.readInt16(mode))
        return false;
    ownership_ = mode;
    return true;
}

bool CmContainer::store(FArchive& archive) const
{
    FStream& stream = archive.stream();
    if (!stream.writeInt16(ownership_) || !stream.writeInt32(count()))
        return false;
    CmAutoPtr<CmIterator> iterator(newIterator());
    if (!iterator)
        return false;
    bool written = true;
    while (written && !iterator->done())
        written = archive.writeObject(iterator->next(), true);
    return written;
}

bool CmContainer::load(FArchive& archive)
{
    int16_t mode = kBorrowed;
    int32_t count = 0;
    return readArchiveHeader(archive, mode, count) && makeRoomFor(count) && readArchiveElements(archive, mode, count);
}

bool CmContainer::saveAttributes(FAttributes& attributes) const
{
    attributes.setInt("ownership", ownership_);
    CmAutoPtr<CmIterator> iterator(newIterator());
    bool appended = true;
    while (appended && iterator && !iterator->done())
        appended = attributes.appendObject("obj", iterator->next());
    return appended;
}

bool CmContainer::loadAttributes(FAttributes& attributes)
{
    ownership_ = kBorrowed;
    int16_t mode = kBorrowed;
    attributes.getInt16("ownership", mode);
    // An element the container refuses is not released: a tree in memory lends its elements instead of handing
    // them over, and only the tree knows which it did.
    while (CmObject* element = attributes.nextObject("obj"))
        add(element);
    ownership_ = mode;
    return true;
}

bool CmContainer::makeRoomFor(int32_t)
{
    return true;
}

bool CmContainer::readArchiveHeader(FArchive& archive, int16_t& mode, int32_t& count)
{
    FStream& stream = archive.stream();
    if (!stream.readInt16(mode) || !stream.readInt32(count))
        return false;
    return mode >= kBorrowed && mode <= kShared && count >= 0 && count <= archive.bytesLeft() / 4;
}

bool CmContainer::readArchiveElements(FArchive& archive, int16_t mode, int32_t count)
{
    ownership_ = kBorrowed;
    bool complete = true;
    for (int32_t i = 0; i < count; ++i)
    {
        CmObject* element = archive.readObject("CmObject", true);
        if (!element)
        {
            complete = false;
            break;
        }
        if (!add(element))
            dropLoaded(archive, element);
    }
    ownership_ = mode;
    return complete;
}

void CmContainer::dropLoaded(FArchive& archive, CmObject* element)
{
    archive.releaseWhenClosed(element);
}

void CmContainer::retainElement(CmObject* element) const
{
    if (element && ownership_ == kShared)
        element->retain();
}

void CmContainer::releaseElement(CmObject* element) const
{
    if (element && (ownership_ == kOwned || ownership_ == kShared))
        element->release();
}
