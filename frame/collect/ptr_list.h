#pragma once
// PtrList: a growable list of fixed-size items kept by value (pointers, 64-bit integers, doubles). It knows no
// ownership: it copies item values in and out and never touches what a pointer item points to. Items are passed and
// answered by pointer; reads outside the list answer a spare item instead of failing.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

template <class T>
class PtrListIterator;

// The interface of item lists, with the spare item they answer for reads outside their items.
template <class T>
class PtrListBase
{
    static_assert(std::is_trivially_copyable_v<T>, "items are copied byte by byte");

public:
    PtrListBase() = default;
    PtrListBase(const PtrListBase&) = delete;
    PtrListBase& operator=(const PtrListBase&) = delete;
    virtual ~PtrListBase() = default;

    virtual PtrListBase* newEmpty() const = 0;
    virtual int32_t capacity() const = 0;
    virtual int32_t count() const = 0;
    virtual bool isEmpty() const = 0;
    virtual bool add(const T* item) = 0;
    virtual bool removeCurrent(const PtrListIterator<T>& iterator) = 0;
    virtual bool remove(const T* item) = 0;
    virtual bool removeAt(int32_t index) = 0;
    virtual void removeAll() = 0;
    virtual T* at(int32_t index) = 0;
    virtual T* find(const T* item) = 0;
    virtual bool contains(const T* item) const = 0;
    virtual int32_t occurrencesOf(const T* item) const = 0;
    // A new iterator on index 0; the caller deletes it.
    virtual PtrListIterator<T>* newIterator() = 0;

    // What out-of-range reads answer; writes through it change nothing else.
    T* spare() { return &spare_; }

protected:
    T spare_{};
};

template <class T>
class PtrList : public PtrListBase<T>
{
public:
    // The block holds capacity items from the start (none for 0); a full list grows by growStep, or refuses new items
    // when it is 0.
    explicit PtrList(int32_t capacity = 0, int32_t growStep = 10) : growStep_(growStep < 0 ? 0 : growStep)
    {
        if (capacity > 0 && (items_ = allocate(capacity)))
            capacity_ = capacity;
    }
    // The same grow step, capacity and items (a capacity that cannot be had leaves an empty list).
    PtrList(const PtrList& other) : PtrListBase<T>(), growStep_(other.growStep_)
    {
        if (other.capacity_ > 0 && (items_ = allocate(other.capacity_)))
        {
            capacity_ = other.capacity_;
            count_ = other.count_;
            std::memcpy(items_, other.items_, size_t(count_) * sizeof(T));
        }
    }
    ~PtrList() override { std::free(items_); }

    int32_t growStep() const { return growStep_; }
    // The item block itself, count() items long.
    T* items() { return items_; }
    const T* items() const { return items_; }

    // A list of the same item type with capacity 0 and grow step 10.
    PtrList* newEmpty() const override { return new (std::nothrow) PtrList(0, 10); }
    int32_t capacity() const override { return capacity_; }
    int32_t count() const override { return count_; }
    bool isEmpty() const override { return count_ == 0; }

    // Appends a copy of the item; false (nothing changed) when full with grow step 0 or out of memory.
    bool add(const T* item) override
    {
        if (!item)
            return false;
        if (count_ >= capacity_)
        {
            if (growStep_ == 0)
                return false;
            const int64_t grown = int64_t(capacity_) + growStep_;
            T* block = grown <= INT32_MAX ? allocate(int32_t(grown)) : nullptr;
            if (!block)
                return false;
            if (count_ > 0)
                std::memcpy(block, items_, size_t(count_) * sizeof(T));
            std::free(items_);
            items_ = block;
            capacity_ = int32_t(grown);
        }
        std::memcpy(&items_[count_++], item, sizeof(T));
        return true;
    }
    // Removes the first item equal to the iterator's current one.
    bool removeCurrent(const PtrListIterator<T>& iterator) override { return remove(iterator.current()); }
    bool remove(const T* item) override { return removeAt(indexOf(item)); }
    bool removeAt(int32_t index) override
    {
        if (index < 0 || index >= count_)
            return false;
        std::memmove(&items_[index], &items_[index + 1], size_t(count_ - index - 1) * sizeof(T));
        --count_;
        return true;
    }
    // Keeps the block: later adds reuse it.
    void removeAll() override { count_ = 0; }
    T* at(int32_t index) override { return index >= 0 && index < count_ ? &items_[index] : this->spare(); }
    const T* at(int32_t index) const { return const_cast<PtrList*>(this)->at(index); }
    // The first equal item, or the spare item.
    T* find(const T* item) override
    {
        const int32_t index = indexOf(item);
        return index >= 0 ? &items_[index] : this->spare();
    }
    bool contains(const T* item) const override { return indexOf(item) >= 0; }
    int32_t occurrencesOf(const T* item) const override
    {
        int32_t occurrences = 0;
        for (int32_t i = 0; item && i < count_; ++i)
            occurrences += equal(items_[i], *item);
        return occurrences;
    }
    PtrListIterator<T>* newIterator() override { return new (std::nothrow) PtrListIterator<T>(*this); }

    // The index of the first item equal to item, or -1.
    int32_t indexOf(const T* item) const
    {
        for (int32_t i = 0; item && i < count_; ++i)
            if (equal(items_[i], *item))
                return i;
        return -1;
    }

private:
    // Items are equal when all their bytes are.
    static bool equal(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }
    static T* allocate(int32_t capacity) { return static_cast<T*>(std::malloc(size_t(capacity) * sizeof(T))); }

    int32_t capacity_ = 0;
    int32_t growStep_;
    int32_t count_ = 0;
    T* items_ = nullptr;
};

// A position in a PtrList: next and previous answer the item at the position and move on; outside the items they
// answer the spare item and stay.
template <class T>
class PtrListIterator
{
public:
    explicit PtrListIterator(PtrList<T>& list) : list_(&list) {}
    virtual ~PtrListIterator() = default;

    virtual bool atEnd() const { return index_ < 0 || index_ >= list_->count(); }
    virtual T* next() { return atEnd() ? list_->spare() : list_->at(index_++); }
    virtual T* previous() { return atEnd() ? list_->spare() : list_->at(index_--); }
    virtual T* current() const { return list_->at(index_); }
    virtual void first() { index_ = 0; }
    // Moves to the last item and answers it (the spare item for an empty list).
    virtual T* last()
    {
        index_ = list_->count() - 1;
        return current();
    }

    int32_t index() const { return index_; }

private:
    PtrList<T>* list_;
    int32_t index_ = 0;
};
