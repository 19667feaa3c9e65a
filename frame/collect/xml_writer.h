#pragma once
// FXmlWriter: writes indented XML text line by line to a stream (one tab per open element, CR LF line ends),
// keeping the open elements so that they are closed in order.

#include "frame/base/shared.h"
#include "frame/base/string.h"

#include <cstdint>
#include <vector>

class CmContainer;
class FStream;

class FXmlWriter : public FShared
{
public:
    enum Option : int32_t
    {
        kSkipEmptyValues = 1, // attributes whose value is empty are left out
        kEscapeValues = 2,    // '"', '&', '<' and '>' of values written as references
    };

    // The stream is borrowed: the caller keeps it alive while the writer is used.
    FXmlWriter(FStream* stream, int32_t options);
    // The same stream and options and a copy of the open element names.
    FXmlWriter(const FXmlWriter& other) = default;

    // No class record of its own: the name tests answer "FXmlWriter", "FShared" and "CmObject".
    bool isClass(const char* name) const override;
    const char* className() const override;
    bool isKindOf(const char* name) const override;
    CmObject* clone() const override;

    // attributes: a container of FXmlAttribute elements (null elements passed over), or null. Answers whether
    // the line was written; a non-empty element counts as open either way.
    bool startElement(const char* name, const CmContainer* attributes, bool isEmpty);
    // False, and nothing written or closed, unless name is the innermost open element.
    bool endElement(const char* name);
    // Each line of the text at the current depth; blank lines vanish. False only for a length of 0.
    bool writeText(const char* text, int32_t length);
    // "<!-- text -->" for the trimmed text when something remains. Always true.
    bool writeComment(const char* text);
    // depth tabs, the line, CR LF; an empty line writes nothing.
    bool writeLine(const char* line, int32_t depth);

    int32_t depth() const { return int32_t(openElements_.size()); }

private:
    FStream* stream_;
    int32_t options_;
    std::vector<CmStringValue> openElements_;
};
