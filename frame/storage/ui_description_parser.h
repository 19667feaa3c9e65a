#pragma once
// UIDescriptionParser: reads the XML text of a skin description ("skin.xml" and the descriptions it includes, or
// text held in memory) into a new UIDescription of six sections: header, resources, scheme, templates, scripts and
// definitions. It decides which tag may stand where and which section an entry goes to; the entries read their own
// attributes. Unknown or incomplete tags are passed over with their content; a known tag out of place ends the
// parse with "Unexpected Tag!".

#include "frame/collect/xml_parser.h"

#include <cstdint>
#include <vector>

class FFileSystem;
class FStream;
class UIDescription;
class UIDescriptionEntry;

class UIDescriptionParser : public FXmlParser
{
public:
    // Section bits of sectionMask and the section states.
    enum : int32_t
    {
        kDocument = 0,
        kHeader = 1,
        kResources = 2,
        kScheme = 4,
        kTemplate = 8,
        kScripts = 16,
        kDefinitions = 32,
    };

    // Reads the stream (retained); the file system, when given, becomes the description's source.
    explicit UIDescriptionParser(FStream* stream, FFileSystem* files = nullptr);
    // Reads the caller's bytes in place; they must outlive the parser.
    UIDescriptionParser(const char* text, int32_t length);
    // Destroys a description that was not taken.
    ~UIDescriptionParser() override;

    // The description read, handed to the caller; null once taken. Take it only after a successful parse.
    UIDescription* takeDescription();
    UIDescription* description() const { return description_; }

    // The sections whose content is read; everything at construction.
    int32_t sectionMask = 0xFF;

    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override;
    bool endElement(const char* name, void* userData) override;
    void characters(const char* text, int32_t length, void* userData) override;
    void comment(const char* text, void* userData, bool isLast) override;

private:
    // With adopt, the caller's reference to the stream passes to the parser.
    UIDescriptionParser(FStream* stream, FFileSystem* files, bool adopt);
    // The entry of a tag name, with its attributes read; null for names outside the table.
    UIDescriptionEntry* createElement(const char* name, const CmArray& attributes);
    // Consumes the content of a tag that is not read.
    void skipContent(bool isEmpty, void* userData);

    UIDescription* description_;
    int32_t state_ = kDocument;
    UIDescriptionEntry* parent_ = nullptr;
    bool skipping_ = false;
    UIDescriptionEntry* pendingComment_ = nullptr;
    std::vector<char> text_;
};
