#pragma once
// FXmlParser: the one XML reader of the system. It reads 8-bit text from a stream and reports start tags, end tags,
// element text and comments to callbacks a client overrides, keeping no document tree.

#include "frame/base/string.h"
#include "frame/collect/array.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CmBuffer;
class FStream;

// One attribute of a start tag; the parser owns and reuses them, so clients copy what they keep.
class FXmlAttribute : public CmObject
{
public:
    FXmlAttribute() = default;
    FXmlAttribute(const char* name, const char* value) : name(name), value(value) {}
    CmObject* clone() const override;

    CmStringValue name;
    CmStringValue value;
};

// A named character reference: the character, its name and whether writers escape the character with it.
struct FXmlEntity
{
    unsigned char character;
    const char* name;
    bool escapeOnWrite;
};
inline constexpr int32_t kXmlEntityCount = 130;
extern const std::array<FXmlEntity, kXmlEntityCount> xmlEntityTable;

class FXmlParser
{
public:
    enum Error : int32_t
    {
        kNoError = 0,
        kMalformed = 1,        // "Xml data malformed!"
        kRefused = 2,          // "Unexpected tag or invalid attributes!"
        kUnexpectedEnd = 3,    // "Unexpected end of file!"
        kTooFewAttributes = 4, // "Not enough actual attributes in tag!"
        kUnexpectedTag = 5,    // "Unexpected Tag!"
    };
    enum Option : int32_t
    {
        kDeliverComments = 1,
    };
    // Elements open at once, and nested parse calls, beyond this fail the document (kMalformed).
    static constexpr int32_t kMaxDepth = 512;
    // Markup tokens and text pieces; a markup token that does not fit is malformed.
    static constexpr int32_t kTokenSize = 4096;
    static constexpr int32_t kMaxNameLength = 47;
    static constexpr int32_t kMaxValueLength = 2047;

    // Registers "XML File" (type "TEXT", extension "xml", "text/xml"); run by a pre-initializer at start-up.
    static bool registerFileType();

    // Retains the stream. Unbuffered parsers read one byte per stream read.
    FXmlParser(FStream* stream, bool buffered = true);
    FXmlParser(const FXmlParser&) = delete;
    FXmlParser& operator=(const FXmlParser&) = delete;
    virtual ~FXmlParser();

    // Reads and dispatches until the data ends, an error is set, or (called from startElement) the element that
    // was innermost at the call is closed. True when no error is set. End of data between tokens is no error.
    bool parse(void* userData);

    // Callbacks. startElement gets the attributes in document order (FXmlAttribute elements); isEmpty for "/>",
    // which no endElement follows. characters delivers pieces of one run of text and closes the run with a length
    // of 0; comment pieces are zero-terminated, the last with isLast.
    virtual bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData);
    virtual bool endElement(const char* name, void* userData);
    virtual void characters(const char* text, int32_t length, void* userData);
    virtual void comment(const char* text, void* userData, bool isLast);

    int32_t error() const { return error_; }
    // Callbacks fail the parse with a code of their own; the first error stands.
    void setError(int32_t code)
    {
        if (!error_)
            error_ = code;
    }
    int32_t options() const { return options_; }
    void setOptions(int32_t options) { options_ = options; }
    // Line breaks met so far (the error is on line() + 1).
    int32_t line() const { return line_; }

    // The message of the current error; "" for none.
    const char* errorText() const;
    // "Line %d" with line() + 1.
    void lineText(CmStringValue& text) const;
    // The innermost open element's name, or an empty value.
    const CmStringValue& currentElementName() const;

private:
    enum Token : int32_t
    {
        kEndToken,
        kWhitespace,
        kLineBreak,
        kStartTag,
        kEndTag,
        kText,
        kProcessingInstruction,
        kComment,
        kCData,
        kDocType,
        kMalformedToken,
        kTagEnd,
        kEmptyEnd,
        kProcessingEnd,
        kAttribute,
    };
    static constexpr int kEndOfData = -1;

    int next()
    {
        if (readPos_ < used_)
            return buffer_[readPos_++];
        return refill();
    }
    int refill();
    int peek();
    void giveBack(int byte)
    {
        if (byte != kEndOfData && readPos_ > 0)
            --readPos_;
    }
    // After a carriage return or line feed: takes its partner, if it follows, and counts the break.
    void lineBreak(int first);

    // The end, whitespace and line-break tokens both modes share, for the first byte c; kText for any other byte.
    Token commonToken(int c);
    Token contentToken();
    Token tagToken();
    // Reads the rest of a token into the token buffer up to (not including) a byte in stops; kEndToken at the end
    // of data, kMalformedToken when it does not fit.
    Token readName(const char* stops, Token kind);
    Token readAttributeToken();
    bool appendToken(int byte)
    {
        if (tokenLength_ >= kTokenSize)
            return false;
        token_[size_t(tokenLength_++)] = char(byte);
        return true;
    }

    void startTag(void* userData);
    void endTag(void* userData);
    // Answers false when the text token ran into the end of the data.
    bool text(void* userData);
    void skipComment(void* userData);
    void skipProcessingInstruction();
    void skipCData();
    void skipDocType();
    bool splitAttribute(CmArray& attributes);

    FStream* stream_;
    int32_t line_ = 0;
    int32_t error_ = 0;
    int32_t options_ = 0;
    int32_t parseDepth_ = 0;
    int32_t chunk_;
    std::vector<uint8_t> buffer_;
    int32_t readPos_ = 0;
    int32_t used_ = 0;
    std::array<char, kTokenSize + 1> token_{};
    int32_t tokenLength_ = 0;
    std::vector<CmStringValue> openElements_;
    std::vector<std::unique_ptr<FXmlAttribute>> attributePool_;
};

// Replaces character references in place: &name; from the table, &#n; and &#xh; for codes 1 to 255. Anything
// else stays as text. Always true.
bool decodeXmlEntities(char* text);
// Appends text with every character the table escapes on writing as its first reference ("&lt;", "&nl;", ...).
void xmlEscapeToBuffer(CmBuffer& buffer, const char* text);

// Element text clean-up: blanks after line breaks dropped, each line break (one or two break bytes) written as one
// line feed, or a space with flag bit 0; references decoded with flag bit 1. output holds at least length bytes.
struct FXmlTextContext
{
    int32_t flags = 0;
    char* output = nullptr;
};
int32_t normalizeXmlText(FXmlTextContext& context, const char* data, int32_t length);
