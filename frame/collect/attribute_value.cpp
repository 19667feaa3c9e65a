#include "frame/collect/attribute_value.h"

#include "frame/base/archive.h"
#include "frame/storage/stream.h"

#include <new>

FCLASS_DEFINE(FAttributeValue, CmObject, 0)
FCLASS_DEFINE(FStringIDAttribute, FAttributeValue, 0)
FCLASS_DEFINE(FIntIDAttribute, FAttributeValue, 0)

FAttributeValue::FAttributeValue(int32_t marker)
    : flags_(uint16_t(((marker & 1) ? kMarker : 0) | ((marker & 2) ? kTransient : 0)))
{
}

FAttributeValue::FAttributeValue(const FAttributeValue& other) : CmObject(other)
{
    if (other.flags_ & kObject)
    {
        if ((other.flags_ & kOwned) && other.cell_.object)
            setObject(other.cell_.object->clone(), kOwned);
        else
            setObject(other.cell_.object, uint16_t(other.flags_ & (kShared | kOwned)));
    }
    else if (other.flags_ & kString)
    {
        if (other.isBorrowedString())
            setString(other.cell_.chars, true);
        else
            setString(other.cell_.string ? other.cell_.string->value.text() : "", false);
    }
    else if (other.flags_ & (kInteger | kFloat))
    {
        cell_ = other.cell_;
        flags_ = uint16_t(other.flags_ & (kInteger | kFloat));
    }
    flags_ = uint16_t(flags_ | (other.flags_ & kMarkerBits));
}

FAttributeValue::~FAttributeValue()
{
    clear();
}

void FAttributeValue::clear()
{
    if ((flags_ & kObject) && cell_.object && (flags_ & (kShared | kOwned)))
        cell_.object->release();
    else if ((flags_ & kString) && !(flags_ & kShared) && cell_.string)
        cell_.string->release();
    cell_.integer = 0;
}

void FAttributeValue::setInt(int64_t value)
{
    clear();
    cell_.integer = value;
    setFlags(kInteger);
}

void FAttributeValue::setFloat(double value)
{
    clear();
    cell_.number = value;
    setFlags(kFloat);
}

void FAttributeValue::setObject(CmObject* object, uint16_t ownership)
{
    if ((flags_ & kObject) && cell_.object == object)
        return;
    clear();
    cell_.object = object;
    ownership &= kShared | kOwned;
    setFlags(uint16_t(kObject | ownership));
    if (object && (ownership & kShared))
        object->retain();
}

CmObject* FAttributeValue::detachObject()
{
    if (!(flags_ & kObject))
        return nullptr;
    CmObject* object = cell_.object;
    cell_.object = nullptr;
    return object;
}

uint16_t FAttributeValue::setString(const char* chars, bool borrow)
{
    const bool ownedString = (flags_ & kString) && !(flags_ & kShared);
    if (ownedString && !borrow && cell_.string)
    {
        // An owned string takes the new characters in place and keeps its identity.
        cell_.string->value.assign(chars);
    }
    else
    {
        // Borrowed characters are never freed; clear drops anything else the value held.
        if (!isBorrowedString())
            clear();
        if (borrow)
            cell_.chars = chars;
        else
            cell_.string = new (std::nothrow) CmString(chars);
    }
    setFlags(uint16_t(kString | (borrow ? kShared : 0)));
    return flags_;
}

const char* FAttributeValue::getString() const
{
    if (flags_ & kString)
    {
        if (flags_ & kShared)
            return cell_.chars;
        return cell_.string ? cell_.string->value.text() : nullptr;
    }
    if ((flags_ & kObject) && cell_.object && cell_.object->isKindOf("CmString"))
        return static_cast<const CmString*>(cell_.object)->value.text();
    return nullptr;
}

bool FAttributeValue::store(FArchive& archive) const
{
    FStream& stream = archive.stream();
    bool written = stream.writeInt16(int16_t(flags_));
    switch (flags_ & kTypeBits)
    {
        case kObject:
            written = archive.writeObject(cell_.object, true) && written;
            break;
        case kString:
            if (flags_ & kShared)
                return false; // borrowed characters have no object to store
            written = archive.writeObject(cell_.string, true) && written;
            break;
        case kInteger:
            written = stream.writeInt64(cell_.integer) && written;
            break;
        case kFloat:
            written = stream.writeDouble(cell_.number) && written;
            break;
        default:
            return false;
    }
    return written && archive.errorCode() == 0;
}

bool FAttributeValue::load(FArchive& archive)
{
    FStream& stream = archive.stream();
    uint16_t stored = 0;
    clear();
    if (!stream.readUInt16(stored) || archive.errorCode() != 0)
        return false;
    flags_ = stored;
    bool read = true;
    switch (flags_ & kTypeBits)
    {
        case kObject:
        {
            // The reader hands over one reference, which a borrowing value would never give back.
            cell_.object = archive.readObject("CmObject", true);
            if (!(flags_ & (kShared | kOwned)))
                flags_ |= kOwned;
            break;
        }
        case kString:
        {
            // Whatever the stored ownership, the cell holds the string object just read, owned.
            CmObject* string = archive.readObject("CmString", true);
            flags_ &= uint16_t(~kShared);
            if (string && !string->isKindOf("CmString"))
            {
                string->release();
                string = nullptr;
                read = false;
            }
            cell_.string = static_cast<CmString*>(string);
            break;
        }
        case kInteger:
            read = stream.readInt64(cell_.integer);
            break;
        case kFloat:
            read = stream.readDouble(cell_.number);
            break;
        default:
            // No type, or more than one: nothing is known about what follows.
            flags_ &= kMarkerBits;
            return false;
    }
    return read && archive.errorCode() == 0;
}

bool FStringIDAttribute::isEqual(const CmObject* other) const
{
    const auto* keyed = dynamic_cast<const FStringIDAttribute*>(other);
    return keyed && key.compare(keyed->key, 0) == 0;
}

int32_t FStringIDAttribute::compare(const CmObject* other) const
{
    const auto* keyed = dynamic_cast<const FStringIDAttribute*>(other);
    if (!keyed)
        return -1;
    const int order = key.compare(keyed->key, 0);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool FIntIDAttribute::isEqual(const CmObject* other) const
{
    const auto* keyed = dynamic_cast<const FIntIDAttribute*>(other);
    return keyed && keyed->key == key;
}

int32_t FIntIDAttribute::compare(const CmObject* other) const
{
    const auto* keyed = dynamic_cast<const FIntIDAttribute*>(other);
    if (!keyed)
        return -1;
    if (keyed->key == key)
        return 0;
    return uint32_t(keyed->key) < uint32_t(key) ? 1 : -1;
}

bool FStringIDAttribute::store(FArchive& archive) const
{
    return archive.writeString(key) && FAttributeValue::store(archive);
}

bool FStringIDAttribute::load(FArchive& archive)
{
    return archive.readString(key) && FAttributeValue::load(archive);
}

bool FIntIDAttribute::store(FArchive& archive) const
{
    return archive.stream().writeInt32(key) && FAttributeValue::store(archive);
}

bool FIntIDAttribute::load(FArchive& archive)
{
    return archive.stream().readInt32(key) && FAttributeValue::load(archive);
}
