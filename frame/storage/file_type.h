#pragma once
// FFileType: the record that declares and recognises a file format (description, four-character type code, two
// extensions, two MIME types), the rule that takes two records for the same format, and the process-wide registry
// of known types and content detectors.

#include "frame/base/class.h"
#include "frame/base/string.h"

#include <cstdint>

class FFileType;

// Answers the detector's own declaration when the first count bytes of a file are of its format, else null.
using FFileTypeDetector = const FFileType* (*)(const uint8_t* bytes, int32_t count);

class FFileType : public CmObject
{
    FCLASS_DECLARE(FFileType)
public:
    // Any text may be null. The type code takes the first four bytes of typeText (the first character in the
    // lowest byte, a shorter text completed with zero bytes); extensions and MIME types are kept in lower case.
    explicit FFileType(const char* description = nullptr, const char* typeText = nullptr,
                       const char* dosExtension = nullptr, const char* unixExtension = nullptr,
                       const char* mimeType = nullptr, const char* secondMimeType = nullptr);
    FFileType(const FFileType& other) = default;
    FFileType& operator=(const FFileType& other) = default;
    void assign(const FFileType& other) { *this = other; }

    uint32_t typeCode() const { return typeCode_; }
    // The platform's extension, without the dot ("wav").
    const CmStringValue& dosExtension() const { return dosExtension_; }
    // The second extension ("aiff" beside "aif").
    const CmStringValue& unixExtension() const { return unixExtension_; }
    const CmStringValue& mimeType() const { return mimeType_; }
    const CmStringValue& secondMimeType() const { return secondMimeType_; }
    void setDosExtension(const char* text);
    void setUnixExtension(const char* text);
    void setMimeTypes(const char* mimeType, const char* secondMimeType);

    // True when an extension, the MIME type or the type code is set (the description and the second MIME type do
    // not count).
    bool isDefined() const;
    // The same format when both have the same non-empty DOS extension, non-zero type code, Unix extension or MIME
    // type, or when one's MIME type is the other's second one. Empty fields never match. Symmetric.
    bool matches(const FFileType& other) const;
    // Kind of "FFileType" and matching.
    bool isEqual(const CmObject* other) const override;
    // Object archive form: type code, DOS and Unix extensions and description; the MIME types are not stored, so a
    // type read back has none.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;
    // Attribute form: "MacType" (the type code, unless 0), "DosType", "UnixType" and "Name" (the description,
    // each unless empty). Loading changes only the fields whose keys are present. Both answer true.
    bool saveAttributes(FAttributes& attributes) const override;
    bool loadAttributes(FAttributes& attributes) override;

    // Registry: registration keeps order and copies the type (later changes to the declaration do not reach the
    // copy); nothing is ever removed. Registration happens on the main thread at start-up or on a handler's first
    // use; lookups only read. Answers false when the copy could not be made.
    static bool registerType(const FFileType& type);
    static void registerDetector(FFileTypeDetector detector);
    // The first detector's answer that is not null, asking them in registration order.
    static const FFileType* detect(const uint8_t* bytes, int32_t count);
    // The first registered type that matches text as a type code (its first four bytes as passed), an extension or
    // a MIME type (lower case). The answer stays valid until the process exits.
    static const FFileType* findKnownType(const char* text);

    // The text shown to the user, set by the declaring code to its translated description before registering.
    CmStringValue description;

private:
    uint32_t typeCode_ = 0;
    CmStringValue dosExtension_;
    CmStringValue unixExtension_;
    CmStringValue mimeType_;
    CmStringValue secondMimeType_;
};
