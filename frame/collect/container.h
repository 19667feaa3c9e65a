#pragma once
// CmContainer: the abstract base of every collection of objects, with one protocol of operations, one ownership rule
// for its elements (borrowed, owned or shared) and one iterator interface, CmIterator.

#include "frame/base/shared.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class FArchive;
class FStream;

// A position in a container. The caller of newIterator owns it; it takes no reference to its container and must not
// outlive changes made to it.
class CmIterator
{
public:
    virtual ~CmIterator() = default;
    // True when no element is designated.
    virtual bool done() const = 0;
    // The designated element (null when done); then moves to the following one.
    virtual CmObject* next() = 0;
    // The designated element (null when done); then moves to the preceding one.
    virtual CmObject* previous() = 0;
    virtual CmObject* current() const = 0;
    virtual void first() = 0;
    virtual void last() = 0;
};

// The scoped owner of one object with a virtual destructor, such as an iterator.
template <class T>
using CmAutoPtr = std::unique_ptr<T>;

class CmContainer : public FShared
{
    FCLASS_DECLARE(CmContainer)
public:
    // What the container does with its elements on insertion and removal.
    enum Ownership : int16_t
    {
        kBorrowed = 0, // nothing
        kOwned = 1,    // takes over the caller's reference; releases on removal
        kShared = 2,   // retains on insertion; releases on removal
    };

    CmContainer() = default;
    // Concrete containers copy through addAll; assignment is assign.
    CmContainer(const CmContainer&) = delete;
    CmContainer& operator=(const CmContainer&) = delete;

    // removeAll, then addAll with other; nothing when other is this container.
    void assign(const CmContainer& other);

    int16_t ownership() const { return ownership_; }
    // Governs later insertions and removals only.
    void setOwnership(int16_t mode) { ownership_ = mode; }

    // Every operation that receives a null element or probe answers at once: false, null, 0 or -1. Positions count
    // from 0. Searches ask the probe (probe->isEqual(element)) unless a class says otherwise.
    virtual int32_t size() const;
    virtual int32_t count() const;
    virtual bool isEmpty() const;
    virtual bool add(CmObject* element) = 0;
    // Removes the element the iterator designates.
    virtual bool remove(CmIterator& iterator) = 0;
    virtual bool removePtr(CmObject* element) = 0;
    virtual bool removeAt(int32_t index) = 0;
    virtual void removeAll() = 0;
    // Null unless 0 <= index < size.
    virtual CmObject* at(int32_t index) const;
    virtual CmObject* find(const CmObject* probe) const;
    virtual bool contains(const CmObject* probe) const;
    // True when the very object is an element.
    virtual bool containsPtr(const CmObject* element) const;
    virtual int32_t occurrencesOf(const CmObject* probe) const;
    // Position of the first element the probe equals, -1 if none. Not const, so that the arrays' and lists' own
    // searches of this name (const, asking the element) stand beside it instead of replacing it.
    virtual int32_t indexOf(const CmObject* probe);
    // A new iterator on the first element; the caller deletes it.
    virtual CmIterator* newIterator() const = 0;
    // Takes other's ownership mode and adds its elements: clones in the owned mode, the elements themselves
    // otherwise. Adding a container to itself does nothing.
    virtual void addAll(const CmContainer& other);

    // The class name, " contains -", an end of line, then every element's own print.
    void print(std::ostream& out) const override;
    // Archive form: the ownership mode (int16), the count (int32), then each element as a shared object reference.
    // Loading adds the elements read in the borrowed mode, so the container keeps the reference reading made, and
    // then takes the mode read. A null element ends loading with false; the elements read before stay.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    // Attribute form: the integer member "ownership" and the elements in the object list "obj". Loading adds the
    // objects of "obj" in the borrowed mode and then takes the mode read (0 when missing).
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

    // As addAll, but keeps this container's mode (clones in the owned mode).
    bool addAllFrom(const CmContainer& other);
    using Predicate = bool (*)(CmObject* element, void* userData);
    // The first element for which predicate(element, userData) answers true.
    CmObject* findIf(Predicate predicate, void* userData) const;

    // Reads a 16-bit ownership mode in the stream's byte order; false (mode unchanged) when the stream ends first.
    bool readOwnership(FStream& stream);

    // The ownership rule: retain only when shared, release when owned or shared.
    void retainElement(CmObject* element) const;
    void releaseElement(CmObject* element) const;

protected:
    // The header of the archive form. False for a mode other than the three and for a count the data cannot hold
    // (each element takes at least four bytes).
    bool readArchiveHeader(FArchive& archive, int16_t& mode, int32_t& count);
    // Reads count elements into the container, then sets the mode.
    bool readArchiveElements(FArchive& archive, int16_t mode, int32_t count);
    // Called by load before count elements are read; false ends loading. Nothing here.
    virtual bool makeRoomFor(int32_t count);
    // Lets go of an element read from an archive that add refused.
    virtual void dropLoaded(FArchive& archive, CmObject* element);

    // Adds one element of another container, as addAll and addAllFrom do: a clone in the owned mode (released
    // again when refused), the element itself otherwise.
    virtual void addFrom(CmObject* element);

    // The size field: the element count, the arrays' capacity or the hash table's bucket count.
    int32_t count_ = 0;

private:
    int16_t ownership_ = kBorrowed;
};
