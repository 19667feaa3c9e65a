#include "frame/collect/xml_parser.h"

#include "frame/base/hooks.h"
#include "frame/collect/buffer.h"
#include "frame/gui/skin/translated_string.h"
#include "frame/storage/file_type.h"
#include "frame/storage/stream.h"
#include "platform/base/hex_digit.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace
{

constexpr std::array<FXmlEntity, kXmlEntityCount> makeEntityTable()
{
    // The Latin-1 names from 0xA0 on, in code order; 0xAD has none and 0xBD two.
    constexpr const char* latin1[] = {
        "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
        "laquo",  "not",    nullptr,  "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
        "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
        "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
        "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
        "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
        "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
        "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
        "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
    std::array<FXmlEntity, kXmlEntityCount> table{{
        {0x22, "quot", true},    {0x26, "amp", true},     {0x3C, "lt", true},      {0x3E, "gt", true},
        {0x5C, "bsol", false},   {0x27, "apos", false},   {0x21, "excl", false},   {0x23, "num", false},
        {0x24, "dollar", true},  {0x25, "percnt", false}, {0x28, "lpar", false},   {0x29, "rpar", false},
        {0x2A, "ast", false},    {0x2B, "plus", false},   {0x2C, "comma", false},  {0x2D, "hyphen", false},
        {0x2E, "period", false}, {0x2F, "sol", false},    {0x3A, "colon", false},  {0x3B, "semi", false},
        {0x3D, "equals", false}, {0x3F, "quest", false},  {0x40, "commat", false}, {0x5B, "lsqb", false},
        {0x5D, "rsqb", false},   {0x5E, "circ", true},    {0x5F, "horbar", false}, {0x60, "grave", true},
        {0x7B, "lcub", false},   {0x7C, "verbar", false}, {0x7D, "rcub", false},   {0x7E, "tilde", false},
        {0x0A, "nl", true},      {0x0D, "cr", true},
    }};
    size_t index = 34;
    for (int code = 0xA0; code <= 0xFF; ++code)
    {
        const char* name = latin1[code - 0xA0];
        if (!name)
            continue;
        table[index++] = {static_cast<unsigned char>(code), name, true};
        if (code == 0xBD)
            table[index++] = {static_cast<unsigned char>(code), "half", true};
    }
    return table;
}

// For each byte, the index of the first entry that escapes it on writing, or -1.
constexpr std::array<int16_t, 256> makeEscapeIndex(const std::array<FXmlEntity, kXmlEntityCount>& table)
{
    std::array<int16_t, 256> index{};
    for (auto& slot : index)
        slot = -1;
    for (size_t i = table.size(); i-- > 0;)
        if (table[i].escapeOnWrite)
            index[table[i].character] = int16_t(i);
    return index;
}

} // namespace

constinit const std::array<FXmlEntity, kXmlEntityCount> xmlEntityTable = makeEntityTable();

namespace
{

constexpr std::array<int16_t, 256> escapeIndex = makeEscapeIndex(xmlEntityTable);

// Bytes kept in front of the read position whenever the buffer is refilled, so that every give-back of the
// tokenizer (at most an end tag's name and its "</") stays in memory.
constexpr int32_t kKeepBack = FXmlParser::kTokenSize + 16;
constexpr int32_t kChunk = 32768;

bool isBlank(int c)
{
    return c == ' ' || c == '\t';
}

bool isBreak(int c)
{
    return c == '\r' || c == '\n';
}

bool isSpace(int c)
{
    return isBlank(c) || isBreak(c);
}

// The character a reference (the bytes between "&" and ";") stands for; 0 when it stands for none. Numbers
// outside 1 to 255 stand for none: taking their low byte would turn "&#x13C;" into a "<".
int referenceValue(const char* name, size_t length)
{
    if (length >= 1 && name[0] == '#')
    {
        const bool hex = length >= 2 && name[1] == 'x';
        const size_t start = hex ? 2 : 1;
        if (start == length)
            return 0;
        int value = 0;
        for (size_t i = start; i < length; ++i)
        {
            const int digit =
                hex ? platform::hexDigitValue(name[i]) : (name[i] >= '0' && name[i] <= '9' ? name[i] - '0' : -1);
            if (digit < 0)
                return 0;
            value = value * (hex ? 16 : 10) + digit;
            if (value > 0xFF)
                return 0;
        }
        return value;
    }
    for (const FXmlEntity& entity : xmlEntityTable)
        if (std::strlen(entity.name) == length && std::memcmp(entity.name, name, length) == 0)
            return entity.character;
    return 0;
}

bool startsMarkup(int c)
{
    return c == '/' || c == '?' || c == '!' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

FPreInitializer xmlParserRegistration(FXmlParser::registerFileType, "FXmlParser", 0);

} // namespace

CmObject* FXmlAttribute::clone() const
{
    return new (std::nothrow) FXmlAttribute(*this);
}

bool FXmlParser::registerFileType()
{
    FFileType::registerType(FFileType("XML File", "TEXT", "xml", "xml", "text/xml"));
    return true;
}

FXmlParser::FXmlParser(FStream* stream, bool buffered)
    : stream_(stream), chunk_(buffered ? kChunk : 1), buffer_(size_t(kKeepBack + std::max(chunk_, kKeepBack)))
{
    if (stream_)
        stream_->retain();
}

FXmlParser::~FXmlParser()
{
    if (stream_)
        stream_->release();
}

bool FXmlParser::startElement(const char*, const CmArray&, bool, void*)
{
    return true;
}

bool FXmlParser::endElement(const char*, void*)
{
    return true;
}

void FXmlParser::characters(const char*, int32_t, void*)
{
}

void FXmlParser::comment(const char*, void*, bool)
{
}

const char* FXmlParser::errorText() const
{
    static constexpr UTranslatedString messages[] = {
        UTranslatedString(nullptr),
        UTranslatedString("Xml data malformed!"),
        UTranslatedString("Unexpected tag or invalid attributes!"),
        UTranslatedString("Unexpected end of file!"),
        UTranslatedString("Not enough actual attributes in tag!"),
        UTranslatedString("Unexpected Tag!"),
    };
    if (error_ < 0 || error_ >= int32_t(std::size(messages)))
        return "";
    return messages[error_].text();
}

void FXmlParser::lineText(CmStringValue& text) const
{
    // The translated pattern is data, not a format: only its "%d" is filled.
    static constexpr UTranslatedString pattern("Line %d");
    std::string result = pattern.text();
    const size_t at = result.find("%d");
    if (at != std::string::npos)
        result.replace(at, 2, std::to_string(int64_t(line_) + 1));
    text = result.c_str();
}

const CmStringValue& FXmlParser::currentElementName() const
{
    return openElements_.empty() ? CmStringValue::emptyValue : openElements_.back();
}

int FXmlParser::refill()
{
    if (!stream_)
        return kEndOfData;
    if (size_t(used_) + size_t(chunk_) > buffer_.size())
    {
        const int32_t keep = std::min(used_, kKeepBack);
        std::memmove(buffer_.data(), buffer_.data() + (used_ - keep), size_t(keep));
        used_ = keep;
    }
    readPos_ = used_;
    const int32_t got = stream_->read(buffer_.data() + used_, chunk_);
    if (got <= 0)
        return kEndOfData;
    used_ += std::min(got, chunk_);
    return buffer_[size_t(readPos_++)];
}

int FXmlParser::peek()
{
    if (readPos_ < used_)
        return buffer_[size_t(readPos_)];
    const int c = refill();
    giveBack(c);
    return c;
}

void FXmlParser::lineBreak(int first)
{
    const int second = next();
    if (!((first == '\r' && second == '\n') || (first == '\n' && second == '\r')))
        giveBack(second);
    ++line_;
}

FXmlParser::Token FXmlParser::readName(const char* stops, Token kind)
{
    for (;;)
    {
        const int c = next();
        if (c == kEndOfData)
            return kEndToken;
        if (c != 0 && std::strchr(stops, c))
        {
            giveBack(c);
            token_[size_t(tokenLength_)] = 0;
            return kind;
        }
        if (!appendToken(c))
            return kMalformedToken;
    }
}

FXmlParser::Token FXmlParser::commonToken(int c)
{
    if (c == kEndOfData)
        return kEndToken;
    if (isBlank(c))
    {
        while (isBlank(c = next()))
        {
        }
        giveBack(c);
        return kWhitespace;
    }
    if (isBreak(c))
    {
        lineBreak(c);
        return kLineBreak;
    }
    return kText;
}

FXmlParser::Token FXmlParser::contentToken()
{
    tokenLength_ = 0;
    int c = next();
    if (const Token token = commonToken(c); token != kText)
        return token;
    if (c != '<')
    {
        token_[0] = char(c);
        tokenLength_ = 1;
        return kText;
    }
    const int d = next();
    switch (d)
    {
        case kEndOfData:
            return kEndToken;
        case '/':
            appendToken('<');
            appendToken('/');
            for (;;)
            {
                c = next();
                if (c == kEndOfData)
                    return kEndToken;
                if (c == '>')
                    break;
                if (isSpace(c) || !appendToken(c))
                    return kMalformedToken;
            }
            token_[size_t(tokenLength_)] = 0;
            return kEndTag;
        case '?':
            appendToken('<');
            appendToken('?');
            return readName(" \t\r\n", kProcessingInstruction);
        case '!':
            c = next();
            if (c == '-')
            {
                next();
                return kComment;
            }
            if (c == '[' || c == 'D' || c == 'd')
            {
                // "[CDATA[" and "DOCTYPE" are taken unchecked.
                for (int i = 0; i < 6; ++i)
                    next();
                return c == '[' ? kCData : kDocType;
            }
            return kMalformedToken;
        default:
            giveBack(d);
            return readName(" \t\r\n/>", kStartTag);
    }
}

FXmlParser::Token FXmlParser::tagToken()
{
    tokenLength_ = 0;
    int c = next();
    if (const Token token = commonToken(c); token != kText)
        return token;
    if (c == '/' || c == '?')
    {
        const int d = next();
        if (d == '>')
            return c == '/' ? kEmptyEnd : kProcessingEnd;
        return d == kEndOfData ? kEndToken : kMalformedToken;
    }
    if (c == '>')
        return kTagEnd;
    giveBack(c);
    return readAttributeToken();
}

FXmlParser::Token FXmlParser::readAttributeToken()
{
    int c;
    do
    {
        c = next();
        if (c == kEndOfData)
            return kEndToken;
        if (!appendToken(c))
            return kMalformedToken;
    } while (c != '=');
    while (isSpace(c = next()))
    {
    }
    if (c == kEndOfData)
        return kEndToken;
    if (c != '"' && c != '\'')
        return kMalformedToken;
    const int quote = c;
    if (!appendToken(c))
        return kMalformedToken;
    do
    {
        c = next();
        if (c == kEndOfData)
            return kEndToken;
        if (!appendToken(c))
            return kMalformedToken;
    } while (c != quote);
    token_[size_t(tokenLength_)] = 0;
    return kAttribute;
}

bool FXmlParser::parse(void* userData)
{
    if (error_)
        return false;
    if (parseDepth_ >= kMaxDepth)
    {
        error_ = kMalformed;
        return false;
    }
    ++parseDepth_;
    const size_t entryDepth = openElements_.size();
    bool stop = false;
    while (!error_ && !stop)
    {
        switch (contentToken())
        {
            case kStartTag:
                startTag(userData);
                break;
            case kEndTag:
                endTag(userData);
                stop = !error_ && openElements_.size() + 1 == entryDepth;
                break;
            case kText:
                stop = !text(userData);
                break;
            case kWhitespace:
            case kLineBreak:
                break;
            case kProcessingInstruction:
                skipProcessingInstruction();
                break;
            case kComment:
                skipComment(userData);
                break;
            case kCData:
                skipCData();
                break;
            case kDocType:
                skipDocType();
                break;
            case kEndToken:
                stop = true;
                break;
            default:
                error_ = kMalformed;
                break;
        }
    }
    --parseDepth_;
    return error_ == kNoError;
}

void FXmlParser::startTag(void* userData)
{
    // A copy: nested parses started by the callback reuse the token buffer.
    const std::string name(token_.data(), size_t(tokenLength_));
    CmArray attributes;
    bool isEmpty = false;
    for (bool complete = false; !complete && !error_;)
    {
        switch (tagToken())
        {
            case kAttribute:
                if (!splitAttribute(attributes))
                    error_ = kMalformed;
                break;
            case kEmptyEnd:
                isEmpty = true;
                complete = true;
                break;
            case kTagEnd:
                complete = true;
                break;
            case kWhitespace:
            case kLineBreak:
                break;
            default:
                error_ = kMalformed;
                break;
        }
    }
    if (!error_ && (name.empty() || (!isEmpty && openElements_.size() >= size_t(kMaxDepth))))
        error_ = kMalformed;
    if (!error_)
    {
        if (!isEmpty)
            openElements_.emplace_back(name.c_str());
        if (!startElement(name.c_str(), attributes, isEmpty, userData) && !error_)
            error_ = kRefused;
    }
    for (int32_t i = 0; i < attributes.count(); ++i)
        attributePool_.emplace_back(static_cast<FXmlAttribute*>(attributes.at(i)));
}

bool FXmlParser::splitAttribute(CmArray& attributes)
{
    const char* p = token_.data();
    const char* end = p + tokenLength_;
    const char* name = p;
    while (p < end && *p && *p != '=' && !isSpace(*p))
        ++p;
    const size_t nameLength = size_t(p - name);
    if (nameLength > size_t(kMaxNameLength))
        return false;
    while (p < end && isSpace(*p))
        ++p;
    if (p == end || *p != '=')
        return false;
    ++p;
    while (p < end && isSpace(*p))
        ++p;
    if (p == end || (*p != '"' && *p != '\''))
        return false;
    const char quote = *p++;
    const char* value = p;
    while (p < end && *p != quote)
        ++p;
    const size_t valueLength = size_t(p - value);
    if (valueLength > size_t(kMaxValueLength))
        return false;

    std::unique_ptr<FXmlAttribute> attribute;
    if (!attributePool_.empty())
    {
        attribute = std::move(attributePool_.back());
        attributePool_.pop_back();
    }
    else
        attribute.reset(new (std::nothrow) FXmlAttribute);
    if (!attribute)
        return false;
    attribute->name.assign(name, int32_t(nameLength));
    attribute->value.assign(value, int32_t(valueLength));
    if (char* chars = attribute->value.chars())
        decodeXmlEntities(chars);
    if (!attributes.add(attribute.get()))
    {
        attributePool_.push_back(std::move(attribute));
        return false;
    }
    attribute.release();
    return true;
}

void FXmlParser::endTag(void* userData)
{
    if (openElements_.empty())
    {
        error_ = kMalformed;
        return;
    }
    const CmStringValue name = std::move(openElements_.back());
    openElements_.pop_back();
    if (name.compareN(token_.data() + 2, name.length()) != 0)
        error_ = kMalformed;
    else if (!endElement(name.text(), userData) && !error_)
        error_ = kRefused;
}

bool FXmlParser::text(void* userData)
{
    const CmStringValue* open = openElements_.empty() ? nullptr : &openElements_.back();
    const char* openName = open ? open->text() : nullptr;
    const int32_t openLength = open ? open->length() : 0;
    while (tokenLength_ < kTokenSize)
    {
        const int c = next();
        if (c == kEndOfData)
            return false;
        if (c == '<')
        {
            if (!open)
            {
                giveBack(c);
                break;
            }
            // The text runs up to the end tag of the innermost element; any other "<" is text.
            int32_t taken = 0;
            int d = next();
            bool matched = d == '/';
            if (d != kEndOfData)
                ++taken;
            for (int32_t i = 0; matched && i < openLength; ++i)
            {
                d = next();
                if (d != kEndOfData)
                    ++taken;
                matched = d == static_cast<unsigned char>(openName[i]);
            }
            if (d == kEndOfData)
                return false;
            readPos_ -= taken;
            if (matched)
            {
                --readPos_;
                break;
            }
        }
        appendToken(c);
    }
    characters(token_.data(), tokenLength_, userData);

    // The run goes on in pieces up to markup.
    int32_t piece = 0;
    while (!error_)
    {
        const int c = next();
        if (c == kEndOfData)
        {
            error_ = kUnexpectedEnd;
            return true;
        }
        if (c == '<')
        {
            const int d = next();
            giveBack(d);
            if (startsMarkup(d))
            {
                giveBack(c);
                break;
            }
        }
        token_[size_t(piece++)] = char(c);
        if (piece == kTokenSize)
        {
            characters(token_.data(), piece, userData);
            piece = 0;
        }
    }
    if (!error_ && piece > 0)
        characters(token_.data(), piece, userData);
    if (!error_)
        characters(token_.data(), 0, userData);
    return true;
}

void FXmlParser::skipComment(void* userData)
{
    const bool deliver = options_ & kDeliverComments;
    std::array<char, 4095> piece;
    int32_t length = 0;
    bool sent = false;
    auto collect = [&](const char* bytes, int32_t count)
    {
        if (!deliver)
            return;
        for (int32_t i = 0; i < count; ++i)
        {
            piece[size_t(length++)] = bytes[i];
            if (length == 4094)
            {
                piece[size_t(length)] = 0;
                comment(piece.data(), userData, false);
                sent = true;
                length = 0;
            }
        }
    };
    int32_t depth = 0;
    for (;;)
    {
        const int c = next();
        if (c == kEndOfData)
        {
            error_ = kUnexpectedEnd;
            return;
        }
        const char byte = char(c);
        if (isBreak(c))
        {
            lineBreak(c);
            collect(&byte, 1);
        }
        else if (c == '-')
        {
            const int d = next();
            if (d == '-')
            {
                const int e = next();
                if (e == '>')
                {
                    if (depth == 0)
                        break;
                    --depth;
                    continue;
                }
                // "--->" also ends a comment: the second "-" is looked at again.
                giveBack(e);
                giveBack(d);
            }
            else
                giveBack(d);
            collect(&byte, 1);
        }
        else if (c == '<')
        {
            const int d = next();
            if (d != '!')
            {
                giveBack(d);
                collect("<", 1);
                continue;
            }
            const int e = next();
            if (e != '-')
            {
                giveBack(e);
                collect("<!", 2);
                continue;
            }
            if (peek() == '-')
            {
                next();
                ++depth;
                continue;
            }
            collect("<!-", 3);
        }
        else
            collect(&byte, 1);
    }
    if (!deliver)
        return;
    if (length > 0)
    {
        piece[size_t(length)] = 0;
        comment(piece.data(), userData, true);
    }
    else if (sent)
        comment("", userData, true); // readers collect pieces until the last one
}

void FXmlParser::skipProcessingInstruction()
{
    for (;;)
    {
        switch (tagToken())
        {
            case kAttribute:
            case kWhitespace:
            case kLineBreak:
                break;
            case kProcessingEnd:
                return;
            default:
                error_ = kMalformed;
                return;
        }
    }
}

void FXmlParser::skipCData()
{
    int32_t brackets = 0;
    for (;;)
    {
        const int c = next();
        if (c == kEndOfData)
        {
            error_ = kUnexpectedEnd;
            return;
        }
        if (c == ']')
        {
            ++brackets;
            continue;
        }
        if (c == '>' && brackets >= 2)
            return;
        brackets = 0;
        if (isBreak(c))
            lineBreak(c);
    }
}

void FXmlParser::skipDocType()
{
    bool quoted = false;
    int64_t brackets = 0;
    for (;;)
    {
        const int c = next();
        if (c == kEndOfData)
        {
            error_ = kUnexpectedEnd;
            return;
        }
        if (isBreak(c))
            lineBreak(c);
        else if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '[')
            ++brackets;
        else if (!quoted && c == ']' && brackets > 0)
            --brackets;
        else if (!quoted && c == '>' && brackets == 0)
            return;
    }
}

bool decodeXmlEntities(char* text)
{
    if (!text)
        return true;
    char* out = text;
    const char* p = text;
    // The next ";" after the current "&", found once for every "&" before it.
    const char* semicolon = nullptr;
    bool noSemicolon = false;
    while (*p)
    {
        if (*p == '&' && !noSemicolon)
        {
            if (!semicolon || semicolon <= p)
                semicolon = std::strchr(p + 1, ';');
            noSemicolon = !semicolon;
            if (semicolon)
            {
                const int value = referenceValue(p + 1, size_t(semicolon - p - 1));
                if (value > 0)
                {
                    *out++ = char(value);
                    p = semicolon + 1;
                    continue;
                }
            }
        }
        *out++ = *p++;
    }
    *out = 0;
    return true;
}

void xmlEscapeToBuffer(CmBuffer& buffer, const char* text)
{
    if (!text)
        return;
    const char* run = text;
    const char* p = text;
    for (; *p; ++p)
    {
        const int16_t entry = escapeIndex[static_cast<unsigned char>(*p)];
        if (entry < 0)
            continue;
        if (p > run)
            buffer.append(run, int32_t(p - run));
        buffer.appendByte('&');
        buffer.appendString(xmlEntityTable[size_t(entry)].name);
        buffer.appendByte(';');
        run = p + 1;
    }
    if (p > run)
        buffer.append(run, int32_t(p - run));
}

int32_t normalizeXmlText(FXmlTextContext& context, const char* data, int32_t length)
{
    if (!data || !context.output || length <= 0)
        return 0;
    char* out = context.output;
    int32_t written = 0;
    int32_t i = 0;
    bool lineStart = true;
    while (i < length)
    {
        if (lineStart)
        {
            while (i < length && isBlank(data[i]))
                ++i;
            lineStart = false;
            if (i == length)
                break;
        }
        const char c = data[i];
        if (isBreak(c))
        {
            ++i;
            if (i < length && isBreak(data[i]))
                ++i;
            out[written++] = (context.flags & 1) ? ' ' : '\n';
            lineStart = true;
            continue;
        }
        if ((context.flags & 2) && c == '&')
        {
            int32_t j = i + 1;
            while (j < length && j - i - 1 < 10 && !isSpace(data[j]) && data[j] != ';')
                ++j;
            if (j < length && data[j] == ';')
            {
                const int value = referenceValue(data + i + 1, size_t(j - i - 1));
                if (value > 0)
                {
                    out[written++] = char(value);
                    i = j + 1;
                    continue;
                }
            }
        }
        out[written++] = c;
        ++i;
    }
    return written;
}
