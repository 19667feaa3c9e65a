#include "frame/storage/file_type.h"

#include "frame/base/archive.h"
#include "frame/collect/attributes.h"
#include "frame/storage/stream.h"
#include "platform/base/four_char_code.h"

#include <cstring>
#include <deque>
#include <new>
#include <string_view>
#include <vector>

FCLASS_DEFINE(FFileType, CmObject, 0)

namespace
{

uint32_t typeCodeOf(const char* text)
{
    return text ? platform::fourCharCodeLowFirst(std::string_view(text, strnlen(text, 4))) : 0;
}

void assignLower(CmStringValue& field, const char* text)
{
    field.assign(text);
    field.toLower();
}

bool sameText(const CmStringValue& a, const CmStringValue& b)
{
    return !a.isEmpty() && !b.isEmpty() && a.compare(b, 0) == 0;
}

// Created on first use, so declarations made during static set-up of other files find it; a deque keeps the
// registered copies in place as the list grows.
struct Registry
{
    std::deque<FFileType> types;
    std::vector<FFileTypeDetector> detectors;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

FFileType::FFileType(const char* descriptionText, const char* typeText, const char* dosExtension,
                     const char* unixExtension, const char* mimeType, const char* secondMimeType)
    : description(descriptionText), typeCode_(typeCodeOf(typeText))
{
    setDosExtension(dosExtension);
    setUnixExtension(unixExtension);
    setMimeTypes(mimeType, secondMimeType);
}

void FFileType::setDosExtension(const char* text)
{
    assignLower(dosExtension_, text);
}

void FFileType::setUnixExtension(const char* text)
{
    assignLower(unixExtension_, text);
}

void FFileType::setMimeTypes(const char* mimeType, const char* secondMimeType)
{
    assignLower(mimeType_, mimeType);
    assignLower(secondMimeType_, secondMimeType);
}

bool FFileType::isDefined() const
{
    return !dosExtension_.isEmpty() || !unixExtension_.isEmpty() || !mimeType_.isEmpty() || typeCode_ != 0;
}

bool FFileType::matches(const FFileType& other) const
{
    return sameText(dosExtension_, other.dosExtension_) || (typeCode_ != 0 && typeCode_ == other.typeCode_) ||
           sameText(unixExtension_, other.unixExtension_) || sameText(mimeType_, other.mimeType_) ||
           sameText(secondMimeType_, other.secondMimeType_) || sameText(mimeType_, other.secondMimeType_) ||
           sameText(secondMimeType_, other.mimeType_);
}

bool FFileType::isEqual(const CmObject* other) const
{
    return other && other->isKindOf("FFileType") && matches(*static_cast<const FFileType*>(other));
}

bool FFileType::registerType(const FFileType& type)
{
    try
    {
        registry().types.push_back(type);
        return true;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
}

void FFileType::registerDetector(FFileTypeDetector detector)
{
    if (detector)
        registry().detectors.push_back(detector);
}

const FFileType* FFileType::detect(const uint8_t* bytes, int32_t count)
{
    for (FFileTypeDetector detector : registry().detectors)
        if (const FFileType* type = detector(bytes, count))
            return type;
    return nullptr;
}

const FFileType* FFileType::findKnownType(const char* text)
{
    if (!text)
        return nullptr;
    FFileType probe(nullptr, text, text, text, text);
    for (const FFileType& type : registry().types)
        if (type.matches(probe))
            return &type;
    return nullptr;
}

bool FFileType::store(FArchive& archive) const
{
    FStream& stream = archive.stream();
    return stream.writeInt32(int32_t(typeCode_)) && stream.writeCString(dosExtension_.chars()) &&
           stream.writeCString(unixExtension_.chars()) && stream.writeCString(description.chars());
}

bool FFileType::load(FArchive& archive)
{
    FStream& stream = archive.stream();
    int32_t code = 0;
    if (!stream.readInt32(code))
        return false;
    typeCode_ = uint32_t(code);
    // Each text is taken over as read (a missing one reads as empty); readNewCString bounds its length by the data.
    for (CmStringValue* field : {&dosExtension_, &unixExtension_, &description})
    {
        char* text = stream.readNewCString();
        if (text)
            field->adopt(&text);
        else
            *field = "";
    }
    mimeType_ = "";
    secondMimeType_ = "";
    return true;
}

bool FFileType::saveAttributes(FAttributes& attributes) const
{
    if (typeCode_ != 0)
        attributes.setInt("MacType", int32_t(typeCode_));
    if (!dosExtension_.isEmpty())
        attributes.setString("DosType", dosExtension_.text());
    if (!unixExtension_.isEmpty())
        attributes.setString("UnixType", unixExtension_.text());
    if (!description.isEmpty())
        attributes.setString("Name", description.text());
    return true;
}

bool FFileType::loadAttributes(FAttributes& attributes)
{
    int32_t code = 0;
    if (attributes.getInt32("MacType", code))
        typeCode_ = uint32_t(code);
    attributes.getString("DosType", dosExtension_);
    attributes.getString("UnixType", unixExtension_);
    attributes.getString("Name", description);
    return true;
}
