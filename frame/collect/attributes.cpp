#include "frame/collect/attributes.h"

#include "frame/base/string.h"
#include "frame/collect/array.h"
#include "frame/collect/attribute_lists.h"
#include "frame/collect/attribute_value.h"
#include "frame/collect/buffer.h"
#include "frame/collect/linked_list.h"
#include "frame/collect/message.h"
#include "frame/collect/named_attributes.h"
#include "frame/collect/xml_placeholder.h"
#include "frame/storage/memory_stream.h"
#include "platform/base/four_char_code.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <new>
#include <string_view>
#include <utility>

FCLASS_DEFINE(FAttributes, FShared, 0)
FCLASS_DEFINE_ALIAS(FAttributes, "Attributes")

namespace
{

CmArray* newMemberArray()
{
    auto* array = new (std::nothrow) CmArray(0, 10);
    if (array)
        array->setOwnership(CmContainer::kOwned);
    return array;
}

uint16_t ownershipBits(int32_t mode)
{
    return mode == 1 ? FAttributeValue::kOwned : mode == 2 ? FAttributeValue::kShared : 0;
}

// The integer parse of stored strings: leading white space, an optional sign and the digits that follow; the
// rest of the text is ignored. Values beyond 64 bits stop at the nearest limit. False when no digit leads.
bool parseInt64(const char* text, int64_t& value)
{
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    // Accumulated as a negative number so that the most negative value fits.
    int64_t result = 0;
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    bool overflow = false;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const int digit = *p - '0';
        if (result < (lowest + digit) / 10)
            overflow = true;
        else
            result = result * 10 - digit;
    }
    if (overflow)
        value = negative ? lowest : std::numeric_limits<int64_t>::max();
    else if (negative)
        value = result;
    else
        value = result == lowest ? std::numeric_limits<int64_t>::max() : -result;
    return true;
}

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// The floating-point parse of stored strings in the C locale, whatever the user's locale; a leading number converts.
bool parseDouble(const char* text, double& value)
{
    char* end = nullptr;
    const double parsed = strtod_l(text, &end, cLocale());
    if (end == text)
        return false;
    value = parsed;
    return true;
}

// A double truncated toward zero; values beyond 64 bits stop at the nearest limit, and NaN gives 0.
int64_t truncatedInt64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<int64_t>::max();
    if (value < -9223372036854775808.0)
        return std::numeric_limits<int64_t>::min();
    return int64_t(value);
}

template <class T>
T* kindOf(CmObject* object)
{
    return object && object->isKindOf(T::classRecord.name()) ? static_cast<T*>(object) : nullptr;
}

// The tag of a member name: its first four bytes, first byte lowest, missing bytes zero.
uint32_t tagOfName(const char* name)
{
    return platform::fourCharCodeLowFirst(std::string_view(name, strnlen(name, 4)));
}

// Moves an object out of a set member for a set that will own it. An object the member only borrowed is cloned,
// so that the set never releases what someone else holds. Null when nothing is left to hand over.
CmObject* detachForOwner(FAttributeValue& member)
{
    const bool held = member.flags() & (FAttributeValue::kShared | FAttributeValue::kOwned);
    CmObject* object = member.detachObject();
    CmObject* resolved = resolveXmlObject(object);
    if (resolved && resolved == object)
        return held ? object : object->clone();
    // A placeholder: the object it stands for already carries a reference for us.
    if (object && held)
        object->release();
    return resolved;
}

// Copies the members of "Additional Attributes" into a set through its setters.
template <class Set>
bool restoreSet(FAttributes& tree, Set& set)
{
    FAttributes* additional = tree.getAttributes(FAttributes::kAdditionalAttributes);
    if (!additional)
        return false;
    CmArray* members = additional->items();
    for (int32_t i = 0; members && i < members->count(); ++i)
    {
        auto* member = static_cast<FStringIDAttribute*>(members->at(i));
        const uint16_t type = member->flags() & FAttributeValue::kTypeBits;
        if (type == FAttributeValue::kInteger)
            set.setInt(member->key.text(), member->intValue());
        else if (type == FAttributeValue::kFloat)
            set.setFloat(member->key.text(), member->floatValue());
        else if (type == FAttributeValue::kString)
            set.setString(member->key.text(), member->getString());
        else if (type == FAttributeValue::kObject)
        {
            if (CmObject* object = detachForOwner(*member); object && !set.setObject(member->key.text(), object))
                object->release();
        }
    }
    tree.setMember(FAttributes::kAdditionalAttributes, nullptr, false);
    return true;
}

// The set operations restoreSet calls, keyed by tag or by name.
struct TagSetter
{
    FIDAttributes& set;
    bool setInt(const char* name, int64_t value) { return set.setIntById(int32_t(tagOfName(name)), value); }
    bool setFloat(const char* name, double value) { return set.setFloatById(int32_t(tagOfName(name)), value); }
    bool setString(const char* name, const char* chars)
    {
        return set.setStringById(int32_t(tagOfName(name)), chars, false);
    }
    bool setObject(const char* name, CmObject* object) { return set.setValueById(int32_t(tagOfName(name)), object, 1); }
};

struct NameSetter
{
    FNamedAttributes& set;
    bool setInt(const char* name, int64_t value) { return set.setIntByName(name, value); }
    bool setFloat(const char* name, double value) { return set.setFloatByName(name, value); }
    bool setString(const char* name, const char* chars) { return set.setStringByName(name, chars, false); }
    bool setObject(const char* name, CmObject* object) { return set.setValueByName(name, object, 1); }
};

// Puts the elements of a set not marked 0x40 into a new "Additional Attributes" sub-tree, named by nameOf.
template <class NameOf>
bool storeSet(FAttributes& tree, const CmContainer* elements, NameOf nameOf)
{
    FAttributes* additional = nullptr;
    for (int32_t i = 0; elements && i < elements->count(); ++i)
    {
        auto* element = static_cast<FAttributeValue*>(elements->at(i));
        if (element->flags() & FAttributeValue::kMarker)
            continue;
        if (!additional && !(additional = new (std::nothrow) FAttributes))
            return false;
        const CmStringValue name = nameOf(*element);
        switch (element->flags() & FAttributeValue::kTypeBits)
        {
            case FAttributeValue::kInteger:
                additional->setInt(name.text(), element->intValue());
                break;
            case FAttributeValue::kFloat:
                additional->setFloat(name.text(), element->floatValue());
                break;
            case FAttributeValue::kString:
                additional->setStringMember(name.text(), element->getString(), true, 0);
                break;
            case FAttributeValue::kObject:
                additional->setObject(name.text(), element->objectValue(), false);
                break;
            default:
                break;
        }
    }
    if (additional)
        tree.setMember(FAttributes::kAdditionalAttributes, additional, true);
    return true;
}

} // namespace

FAttributes::FAttributes(const FAttributes& other) : FShared(other)
{
    if (!other.members_ || !(members_ = newMemberArray()))
        return;
    for (int32_t i = 0; i < other.members_->count(); ++i)
    {
        const auto* member = static_cast<const FStringIDAttribute*>(other.members_->at(i));
        if (member->flags() & FAttributeValue::kTransient)
            continue;
        CmObject* copy = member->clone();
        if (copy && !members_->add(copy))
            copy->release();
    }
}

FAttributes::~FAttributes()
{
    if (members_)
        members_->release();
}

bool FAttributes::saveAttributes(FAttributes& target) const
{
    CmArray* members = items();
    if (&target == this || !members || target.members_ == members)
        return true;
    members->retain();
    if (target.members_)
        target.members_->release();
    target.members_ = members;
    return true;
}

bool FAttributes::loadAttributes(FAttributes& source)
{
    return source.saveAttributes(*this);
}

CmArray* FAttributes::items() const
{
    if (!members_)
        members_ = newMemberArray();
    return members_;
}

int32_t FAttributes::indexOf(const char* name) const
{
    if (!members_)
        return -1;
    for (int32_t i = 0; i < members_->count(); ++i)
        if (static_cast<const FStringIDAttribute*>(members_->at(i))->key.compare(name, 0) == 0)
            return i;
    return -1;
}

FStringIDAttribute* FAttributes::find(const char* name) const
{
    const int32_t index = indexOf(name);
    return index >= 0 ? static_cast<FStringIDAttribute*>(members_->at(index)) : nullptr;
}

bool FAttributes::contains(const char* name) const
{
    return indexOf(name) >= 0;
}

FStringIDAttribute* FAttributes::memberFor(const char* name, int32_t marker)
{
    if (FStringIDAttribute* member = find(name))
        return member;
    CmArray* members = items();
    if (!members)
        return nullptr;
    auto* member = new (std::nothrow) FStringIDAttribute(name, marker);
    if (member && !members->add(member))
    {
        member->release();
        return nullptr;
    }
    return member;
}

bool FAttributes::removeMember(const char* name)
{
    const int32_t index = indexOf(name);
    return index >= 0 && members_->removeAt(index);
}

bool FAttributes::setObjectMember(const char* name, CmObject* object, int32_t mode, int32_t marker)
{
    if (!object)
    {
        removeMember(name);
        return true;
    }
    if (FStringIDAttribute* member = memberFor(name, marker))
        member->setObject(object, ownershipBits(mode));
    return true;
}

bool FAttributes::setStringMember(const char* name, const char* chars, bool borrow, int32_t marker)
{
    if (FStringIDAttribute* member = memberFor(name, marker))
        member->setString(chars, borrow);
    return true;
}

bool FAttributes::removeAll()
{
    if (members_)
        members_->removeAll();
    return true;
}

// Numbers

bool FAttributes::setInt(const char* name, int64_t value)
{
    if (FStringIDAttribute* member = memberFor(name, 0))
        member->setInt(value);
    return true;
}

bool FAttributes::setFloat(const char* name, double value)
{
    if (FStringIDAttribute* member = memberFor(name, 0))
        member->setFloat(value);
    return true;
}

bool FAttributes::getInt64(const char* name, int64_t& value) const
{
    const FStringIDAttribute* member = find(name);
    if (!member)
        return false;
    switch (member->flags() & FAttributeValue::kTypeBits)
    {
        case FAttributeValue::kInteger:
            value = member->intValue();
            return true;
        case FAttributeValue::kFloat:
            value = truncatedInt64(member->floatValue());
            return true;
        case FAttributeValue::kString:
        {
            const char* chars = member->getString();
            return chars && parseInt64(chars, value);
        }
        default:
            return false;
    }
}

int64_t FAttributes::getInt(const char* name) const
{
    int64_t value = 0;
    return getInt64(name, value) ? value : 0;
}

bool FAttributes::getInt8(const char* name, int8_t& value) const
{
    int64_t wide = 0;
    if (!getInt64(name, wide))
        return false;
    value = int8_t(wide);
    return true;
}

bool FAttributes::getInt16(const char* name, int16_t& value) const
{
    int64_t wide = 0;
    if (!getInt64(name, wide))
        return false;
    value = int16_t(wide);
    return true;
}

bool FAttributes::getInt32(const char* name, int32_t& value) const
{
    int64_t wide = 0;
    if (!getInt64(name, wide))
        return false;
    value = int32_t(wide);
    return true;
}

bool FAttributes::getBool(const char* name, bool& value) const
{
    int64_t wide = 0;
    if (!getInt64(name, wide))
        return false;
    value = wide > 0;
    return true;
}

bool FAttributes::getFloat(const char* name, double& value) const
{
    const FStringIDAttribute* member = find(name);
    if (!member)
        return false;
    switch (member->flags() & FAttributeValue::kTypeBits)
    {
        case FAttributeValue::kFloat:
            value = member->floatValue();
            return true;
        case FAttributeValue::kInteger:
            value = double(member->intValue());
            return true;
        case FAttributeValue::kString:
        {
            const char* chars = member->getString();
            return chars && parseDouble(chars, value);
        }
        default:
            return false;
    }
}

bool FAttributes::getFloat32(const char* name, float& value) const
{
    double wide = 0;
    if (!getFloat(name, wide))
        return false;
    value = float(wide);
    return true;
}

// Lists

template <class List>
List* FAttributes::heldList(const char* name) const
{
    const FStringIDAttribute* member = find(name);
    return member ? kindOf<List>(member->objectValue()) : nullptr;
}

template <class List>
List* FAttributes::listFor(const char* name)
{
    if (List* list = heldList<List>(name))
        return list;
    FStringIDAttribute* member = memberFor(name, 0);
    auto* list = member ? new (std::nothrow) List : nullptr;
    if (list)
        member->setObject(list, FAttributeValue::kOwned);
    return list;
}

namespace
{

// The item at the list's cursor, advancing it; at the end the cursor goes back to 0 and the answer is false.
template <class List, class T>
bool nextItem(List* list, T& value)
{
    if (!list)
        return false;
    if (list->cursor < 0 || list->cursor >= list->items.count())
    {
        list->cursor = 0;
        return false;
    }
    value = *list->items.at(list->cursor++);
    return true;
}

} // namespace

bool FAttributes::appendInt(const char* name, int64_t value)
{
    FIntList* list = listFor<FIntList>(name);
    return list && list->items.add(&value);
}

bool FAttributes::nextInt(const char* name, int64_t& value)
{
    return nextItem(heldList<FIntList>(name), value);
}

bool FAttributes::appendFloat(const char* name, double value)
{
    FFloatList* list = listFor<FFloatList>(name);
    return list && list->items.add(&value);
}

bool FAttributes::nextFloat(const char* name, double& value)
{
    return nextItem(heldList<FFloatList>(name), value);
}

// Strings

bool FAttributes::setString(const char* name, const CmStringValue& value, bool copy)
{
    return setStringMember(name, value.text(), !copy, 0);
}

bool FAttributes::setString(const char* name, const char* chars)
{
    return setStringMember(name, chars, false, 0);
}

bool FAttributes::getString(const char* name, CmStringValue& value) const
{
    const char* chars = getStringPtr(name);
    if (!chars)
        return false;
    value.assign(chars);
    return true;
}

const char* FAttributes::getStringPtr(const char* name) const
{
    const FStringIDAttribute* member = find(name);
    return member ? member->getString() : nullptr;
}

bool FAttributes::appendString(const char* name, const char* chars, bool copy)
{
    if (!copy)
    {
        FStringList* list = listFor<FStringList>(name);
        return list && list->items.add(&chars);
    }
    CmLinkedList* strings = heldList<CmLinkedList>(name);
    if (!strings)
    {
        FStringIDAttribute* member = memberFor(name, 0);
        if (!member || !(strings = new (std::nothrow) CmLinkedList))
            return false;
        strings->setOwnership(CmContainer::kOwned);
        member->setObject(strings, FAttributeValue::kOwned);
    }
    auto* string = new (std::nothrow) CmString(chars);
    if (string && strings->append(string))
        return true;
    if (string)
        string->release();
    return false;
}

bool FAttributes::nextString(const char* name, CmStringValue& value)
{
    FStringList* list = heldList<FStringList>(name);
    if (!list || xmlArchiveReading())
    {
        CmLinkedList* strings = heldList<CmLinkedList>(name);
        CmObject* first = strings ? strings->at(0) : nullptr;
        if (!first || !first->isClass("CmString"))
            return false;
        strings->removeFirst();
        value = std::move(static_cast<CmString*>(first)->value);
        first->release();
        return true;
    }
    const char* chars = nullptr;
    if (!nextItem(list, chars))
        return false;
    value.assign(chars);
    return true;
}

// Objects and sub-trees

bool FAttributes::setObject(const char* name, CmObject* object, bool owned)
{
    return !object || setObjectMember(name, object, owned ? 1 : 0, 0);
}

bool FAttributes::setMember(const char* name, CmObject* object, bool owned)
{
    return setObjectMember(name, object, owned ? 1 : 0, 0);
}

CmObject* FAttributes::getObject(const char* name, const char* className)
{
    const FStringIDAttribute* member = find(name);
    CmObject* object = member ? member->objectValue() : nullptr;
    if (!object)
        return nullptr;
    if (object->isKindOf("FMemoryStream"))
    {
        if (className && !object->isKindOf(className))
            return nullptr;
        object->retain();
        return object;
    }
    if (auto* tree = kindOf<FAttributes>(object))
    {
        if (className && !tree->isKindOf(className))
            return nullptr;
        tree->retain();
        tree->resolveAll();
        return tree;
    }
    CmObject* resolved = resolveXmlObject(object, className);
    if (!resolved)
        return nullptr;
    if (className && !resolved->isKindOf(className))
    {
        if (resolved != object)
            resolved->release();
        return nullptr;
    }
    if (resolved == object)
        object->retain();
    return resolved;
}

bool FAttributes::appendObject(const char* name, CmObject* object)
{
    FObjectList* list = listFor<FObjectList>(name);
    return list && list->items.add(&object);
}

CmObject* FAttributes::nextObject(const char* name, const char* className)
{
    CmObject* object = nullptr;
    bool held = false;
    if (CmLinkedList* objects = heldList<CmLinkedList>(name))
    {
        object = objects->removeFirst();
        held = true;
    }
    else if (!nextItem(heldList<FObjectList>(name), object))
        return nullptr;
    if (!object)
        return nullptr;
    if (isXmlPlaceholder(object))
    {
        CmObject* placeholder = object;
        object = resolveXmlObject(placeholder, className);
        // A borrowed list item is never released; a placeholder taken off a linked list was handed to us.
        if (held)
            placeholder->release();
        held = true;
        if (!object)
            return nullptr;
    }
    if (className && !object->isKindOf(className))
    {
        if (held)
            object->release();
        return nullptr;
    }
    return object;
}

FAttributes* FAttributes::getAttributes(const char* name) const
{
    const FStringIDAttribute* member = find(name);
    return member ? kindOf<FAttributes>(member->objectValue()) : nullptr;
}

bool FAttributes::appendAttributes(const char* name, FAttributes* tree)
{
    FSubList* list = tree ? listFor<FSubList>(name) : nullptr;
    return list && list->trees.add(tree);
}

FAttributes* FAttributes::nextAttributes(const char* name)
{
    FSubList* list = heldList<FSubList>(name);
    if (!list)
        return nullptr;
    if (list->cursor < 0 || list->cursor >= list->trees.count())
    {
        list->cursor = 0;
        return nullptr;
    }
    auto* tree = kindOf<FAttributes>(list->trees.at(list->cursor++));
    if (tree)
        tree->retain();
    return tree;
}

bool FAttributes::storeObject(const char* name, const CmObject& object)
{
    auto* tree = new (std::nothrow) FAttributes;
    if (!tree)
        return false;
    if (!object.saveAttributes(*tree))
    {
        tree->release();
        return false;
    }
    return setMember(name, tree, true);
}

bool FAttributes::restoreObject(const char* name, CmObject& object)
{
    FAttributes* tree = getAttributes(name);
    return tree && object.loadAttributes(*tree);
}

bool FAttributes::appendStoredObject(const char* name, const CmObject& object)
{
    auto* tree = new (std::nothrow) FAttributes;
    if (!tree)
        return false;
    if (object.saveAttributes(*tree) && appendAttributes(name, tree))
        return true;
    tree->release();
    return false;
}

bool FAttributes::restoreNextObject(const char* name, CmObject& object)
{
    FAttributes* tree = nextAttributes(name);
    if (!tree)
        return false;
    const bool loaded = object.loadAttributes(*tree);
    tree->release();
    return loaded;
}

// Bytes

bool FAttributes::setData(const char* name, const void* bytes, int32_t size, bool copy)
{
    CmObject* holder = copy ? static_cast<CmObject*>(new (std::nothrow) CmBuffer(bytes, size))
                            : new (std::nothrow) FBuffer(const_cast<void*>(bytes), size);
    if (!holder)
        return false;
    return setObjectMember(name, holder, 1, 0);
}

namespace
{

// The bytes a member's object holds, by the rules of getData.
bool heldBytes(const CmObject* object, const uint8_t*& data, int64_t& size)
{
    if (!object)
        return false;
    if (object->isKindOf("FMemoryStream"))
    {
        const auto* stream = static_cast<const FMemoryStream*>(object);
        data = stream->data();
        size = stream->size();
    }
    else if (object->isKindOf("CmBuffer"))
    {
        const auto* buffer = static_cast<const CmBuffer*>(object);
        data = buffer->data();
        size = buffer->capacity();
    }
    else if (object->isKindOf("FBuffer"))
    {
        const auto* buffer = static_cast<const FBuffer*>(object);
        data = static_cast<const uint8_t*>(buffer->data);
        size = buffer->size;
    }
    else
        return false;
    // A block without bytes holds nothing, whatever its size says.
    if (!data || size < 0)
        size = 0;
    return true;
}

} // namespace

bool FAttributes::getData(const char* name, void* destination, int32_t size) const
{
    const FStringIDAttribute* member = find(name);
    const uint8_t* data = nullptr;
    int64_t held = 0;
    if (!member || size < 0 || !heldBytes(member->objectValue(), data, held) || held < size)
        return false;
    if (size > 0)
        std::memcpy(destination, data, size_t(size));
    return true;
}

uint32_t FAttributes::getDataSize(const char* name) const
{
    const FStringIDAttribute* member = find(name);
    const uint8_t* data = nullptr;
    int64_t held = 0;
    return member && heldBytes(member->objectValue(), data, held) ? uint32_t(held) : 0;
}

// Whole tree

namespace
{

bool rewindList(CmObject* object)
{
    if (auto* list = kindOf<FIntList>(object))
        list->cursor = 0;
    else if (auto* list = kindOf<FFloatList>(object))
        list->cursor = 0;
    else if (auto* list = kindOf<FStringList>(object))
        list->cursor = 0;
    else if (auto* list = kindOf<FObjectList>(object))
        list->cursor = 0;
    else if (auto* list = kindOf<FSubList>(object))
        list->cursor = 0;
    else
        return false;
    return true;
}

} // namespace

bool FAttributes::rewind(const char* name)
{
    const FStringIDAttribute* member = find(name);
    return member && rewindList(member->objectValue());
}

void FAttributes::rewindAll()
{
    for (int32_t i = 0; members_ && i < members_->count(); ++i)
    {
        CmObject* object = static_cast<FStringIDAttribute*>(members_->at(i))->objectValue();
        if (auto* tree = kindOf<FAttributes>(object))
            tree->rewindAll();
        else if (auto* list = kindOf<FSubList>(object))
        {
            list->cursor = 0;
            for (int32_t k = 0; k < list->trees.count(); ++k)
                if (auto* tree = kindOf<FAttributes>(list->trees.at(k)))
                    tree->rewindAll();
        }
        else
            rewindList(object);
    }
}

namespace
{

bool holdsPlaceholder(const CmContainer& list)
{
    CmAutoPtr<CmIterator> iterator(list.newIterator());
    while (iterator && !iterator->done())
        if (isXmlPlaceholder(iterator->next()))
            return true;
    return false;
}

} // namespace

bool FAttributes::resolveAll()
{
    for (int32_t i = 0; members_ && i < members_->count();)
    {
        auto* member = static_cast<FStringIDAttribute*>(members_->at(i));
        CmObject* object = member->objectValue();
        if (auto* tree = kindOf<FAttributes>(object))
            tree->resolveAll();
        else if (auto* list = kindOf<CmLinkedList>(object); list && holdsPlaceholder(*list))
        {
            // Taken off and put back in order; the list keeps the reference each element carries.
            CmLinkedList resolved;
            while (CmObject* element = list->removeFirst())
            {
                CmObject* result = resolveXmlObject(element);
                if (result != element)
                    element->release();
                if (result && !resolved.append(result))
                    result->release();
            }
            while (CmObject* element = resolved.removeFirst())
                if (!list->append(element))
                    element->release();
        }
        else if (auto* list = kindOf<FSubList>(object))
        {
            for (int32_t k = 0; k < list->trees.count(); ++k)
                if (auto* tree = kindOf<FAttributes>(list->trees.at(k)))
                    tree->resolveAll();
        }
        else if (isXmlPlaceholder(object))
        {
            CmObject* result = resolveXmlObject(object);
            if (!result)
            {
                members_->removeAt(i);
                continue;
            }
            if (result != object)
                member->setObject(result, FAttributeValue::kOwned);
        }
        ++i;
    }
    return true;
}

bool FAttributes::storeTagAttributes(const FIDAttributes& set)
{
    return storeSet(*this, set.elements(),
                    [](const FAttributeValue& element)
                    {
                        const uint32_t tag = uint32_t(static_cast<const FIntIDAttribute&>(element).key);
                        const char bytes[4] = {char(tag), char(tag >> 8), char(tag >> 16), char(tag >> 24)};
                        return CmStringValue(bytes, int32_t(strnlen(bytes, 4)));
                    });
}

bool FAttributes::storeNamedAttributes(const FNamedAttributes& set)
{
    return storeSet(*this, set.elements(),
                    [](const FAttributeValue& element)
                    { return CmStringValue(static_cast<const FStringIDAttribute&>(element).key); });
}

bool FAttributes::restoreTagAttributes(FIDAttributes& set)
{
    TagSetter setter{set};
    return restoreSet(*this, setter);
}

bool FAttributes::restoreNamedAttributes(FNamedAttributes& set)
{
    NameSetter setter{set};
    return restoreSet(*this, setter);
}
