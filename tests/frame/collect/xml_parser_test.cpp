#include "frame/collect/xml_parser.h"

#include "frame/collect/buffer.h"
#include "frame/storage/file_type.h"
#include "tests/frame/storage/stream_double.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

StreamDouble* streamOf(const std::string& text)
{
    return new StreamDouble(std::vector<uint8_t>(text.begin(), text.end()));
}

// Logs every callback as one short record: "S name a=v /" (start, "/" when empty), "T text" (characters; "T0"
// closes a run), "E name", "M text|last" (comment).
class RecordingParser : public FXmlParser
{
public:
    explicit RecordingParser(FStream* stream) : FXmlParser(stream) {}

    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void*) override
    {
        std::string record = std::string("S ") + name;
        for (int32_t i = 0; i < attributes.count(); ++i)
        {
            const auto* attribute = static_cast<const FXmlAttribute*>(attributes.at(i));
            record += std::string(" ") + attribute->name.text() + "=" + attribute->value.text();
        }
        if (isEmpty)
            record += " /";
        log.push_back(record);
        return refuse.empty() || refuse != name;
    }
    bool endElement(const char* name, void*) override
    {
        log.push_back(std::string("E ") + name);
        return true;
    }
    void characters(const char* text, int32_t length, void*) override
    {
        if (length == 0)
        {
            log.push_back(pending.empty() ? "T0" : "T " + pending);
            if (!pending.empty())
                log.push_back("T0");
            pending.clear();
            return;
        }
        // Pieces of one run are joined, so that the records do not depend on the piece size.
        pending.append(text, size_t(length));
    }
    void comment(const char* text, void*, bool isLast) override
    {
        log.push_back(std::string("M ") + text + (isLast ? "|1" : "|0"));
    }

    std::vector<std::string> log;
    std::string pending;
    std::string refuse;
};

std::string joined(const std::vector<std::string>& log)
{
    std::string text;
    for (const std::string& record : log)
        text += (text.empty() ? "" : "; ") + record;
    return text;
}

struct ParseCase
{
    const char* what;
    std::string input;
    int32_t error;
    std::string log;
    bool comments = false;
};

TEST(XmlParserTest, DeliversWhatTheTokensHold)
{
    const std::string longName(4100, 'n');
    const std::vector<ParseCase> cases = {
        {"empty element with attribute", "<a x='1'/>", 0, "S a x=1 /"},
        {"text run closed by length 0", "<a>hello</a>", 0, "S a; T hello; T0; E a"},
        {"leading blanks dropped, trailing kept", "<a>  hello  </a>", 0, "S a; T hello  ; T0; E a"},
        {"child markup after text is text", "<a>x<b/>y</a>", 0, "S a; T x<b/>y; T0; E a"},
        {"end tag compared over the open name only", "<a></ab>", 0, "S a; E a"},
        {"end tag of another element", "<a></b>", 1, "S a"},
        {"end tag at the top level", "</a>", 1, ""},
        {"unquoted value", "<a b=1/>", 1, ""},
        {"blanks around the equals sign", "<a b = \"1\" c\n=\n'2'/>", 0, "S a b=1 c=2 /"},
        {"references in values", "<a v=\"&lt;&#65;&#x42;&amp;&plusmn;&bogus;\"/>", 0, "S a v=<AB&\xB1&bogus; /"},
        {"numbers beyond one byte stay text", "<a v=\"&#x13C;&#316;&#0;&#;\"/>", 0, "S a v=&#x13C;&#316;&#0;&#; /"},
        {"text ended by the end of data", "<a>text", 0, "S a"},
        {"nested comment is one comment", "<!-- x <!-- y --> z --><a/>", 0, "S a /"},
        {"comment delivered", "<!-- a-b <c> -->", 0, "M  a-b <c> |1", true},
        {"three dashes end a comment", "<!-- a --->", 0, "M  a -|1", true},
        {"declaration skipped", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a/>", 0, "S a /"},
        {"byte 0xFF is data", "<a>\xFF</a>", 0, "S a; T \xFF; T0; E a"},
        {"line breaks inside text as they stand", "<a>x\r\ny\n</a>", 0, "S a; T x\r\ny\n; T0; E a"},
        {"children after blanks", "<a>\n  <b c=\"1\">t</b>\n</a>", 0, "S a; S b c=1; T t; T0; E b; E a"},
        {"internal subset skipped", "<!DOCTYPE a [<!ENTITY nl \"&#10;\"> <!ENTITY gt \">\">]>\n<a/>", 0, "S a /"},
        {"CDATA passed over", "<a><![CDATA[ <x> ]] ]]></a>", 0, "S a; E a"},
        {"text at the top level up to markup", "top<a/>", 0, "T top; T0; S a /"},
        {"a lone < in the text run", "top< x<a/>", 0, "T top< x; T0; S a /"},
        {"empty element name", "<>", 1, ""},
        {"attribute name of 47 bytes", "<a " + std::string(47, 'n') + "=\"1\"/>", 0,
         "S a " + std::string(47, 'n') + "=1 /"},
        {"attribute name of 48 bytes", "<a " + std::string(48, 'n') + "=\"1\"/>", 1, ""},
        {"value of 2047 bytes", "<a v=\"" + std::string(2047, 'v') + "\"/>", 0,
         "S a v=" + std::string(2047, 'v') + " /"},
        {"value of 2048 bytes", "<a v=\"" + std::string(2048, 'v') + "\"/>", 1, ""},
        {"start tag name over the token buffer", "<" + longName + "/>", 1, ""},
        {"end tag over the token buffer", "<a></" + longName + ">", 1, "S a"},
        {"attribute over the token buffer", "<a v=\"" + std::string(5000, 'v') + "\"/>", 1, ""},
        {"text longer than a piece", "<a>" + std::string(9000, 't') + "</a>", 0,
         "S a; T " + std::string(9000, 't') + "; T0; E a"},
        {"long text running into the end", "<a>" + std::string(5000, 't'), 3, "S a"},
        {"comment running into the end", "<a><!-- x", 3, "S a"},
        {"CDATA running into the end", "<a><![CDATA[ x", 3, "S a"},
        {"doctype running into the end", "<!DOCTYPE a [ >", 3, ""},
        {"end of data inside attributes", "<a b=\"1", 1, ""},
        {"bang without comment", "<!x>", 1, ""},
        {"text running into the end at the top level", "<a/>>", 0, "S a /"},
    };
    for (const ParseCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        StreamDouble* stream = streamOf(c.input);
        RecordingParser parser(stream);
        stream->release();
        if (c.comments)
            parser.setOptions(FXmlParser::kDeliverComments);
        EXPECT_EQ(parser.parse(nullptr), c.error == 0);
        EXPECT_EQ(parser.error(), c.error);
        EXPECT_EQ(joined(parser.log), c.log);
    }
}

TEST(XmlParserTest, RefusalsAndErrorsAreReportedWithTheirLine)
{
    StreamDouble* stream = streamOf("<a>\n<b/></a>");
    RecordingParser parser(stream);
    stream->release();
    parser.refuse = "a";
    EXPECT_FALSE(parser.parse(nullptr));
    EXPECT_EQ(parser.error(), FXmlParser::kRefused);
    EXPECT_STREQ(parser.errorText(), "Unexpected tag or invalid attributes!");
    CmStringValue line;
    parser.lineText(line);
    EXPECT_STREQ(line.text(), "Line 1");
    EXPECT_FALSE(parser.parse(nullptr)) << "errors are sticky";

    StreamDouble* later = streamOf("<a>\r\n\r\n<b\n c='1'></a>");
    RecordingParser third(later);
    later->release();
    EXPECT_FALSE(third.parse(nullptr));
    EXPECT_STREQ(third.errorText(), "Xml data malformed!");
    third.lineText(line);
    EXPECT_STREQ(line.text(), "Line 4") << "CR LF counts once; the break inside the tag counts";
}

// A client that hands every element's content to a nested parse, as the attribute archive does.
class NestingParser : public FXmlParser
{
public:
    using FXmlParser::FXmlParser;
    bool startElement(const char* name, const CmArray&, bool isEmpty, void* userData) override
    {
        const int32_t depth = int32_t(reinterpret_cast<intptr_t>(userData));
        deepest = std::max(deepest, depth);
        names.push_back(std::string(name) + "@" + currentElementName().text());
        return isEmpty || parse(reinterpret_cast<void*>(intptr_t(depth + 1)));
    }
    int32_t deepest = 0;
    std::vector<std::string> names;
};

TEST(XmlParserTest, NestedParsesReturnAfterTheirElement)
{
    StreamDouble* stream = streamOf("<a><b><c/></b><d>x</d></a><e/>");
    NestingParser parser(stream);
    stream->release();
    EXPECT_TRUE(parser.parse(nullptr));
    EXPECT_EQ(parser.names, (std::vector<std::string>{"a@a", "b@b", "c@b", "d@d", "e@"}));
    EXPECT_EQ(parser.deepest, 2);
}

TEST(XmlParserTest, DeepDocumentsFailWithoutExhaustingTheStack)
{
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    {
        StreamDouble* stream = streamOf(deep);
        NestingParser nesting(stream);
        stream->release();
        EXPECT_FALSE(nesting.parse(nullptr));
        EXPECT_EQ(nesting.error(), FXmlParser::kMalformed);
        EXPECT_LT(nesting.deepest, FXmlParser::kMaxDepth);
    }
    StreamDouble* stream = streamOf(deep);
    RecordingParser flat(stream);
    stream->release();
    EXPECT_FALSE(flat.parse(nullptr));
    EXPECT_EQ(flat.error(), FXmlParser::kMalformed);
    EXPECT_EQ(flat.log.size(), size_t(FXmlParser::kMaxDepth));
}

TEST(XmlParserTest, LongCommentsComeInPiecesEndingWithTheLast)
{
    StreamDouble* stream = streamOf("<!--" + std::string(4094 * 2, 'c') + "-->");
    RecordingParser parser(stream);
    stream->release();
    parser.setOptions(FXmlParser::kDeliverComments);
    EXPECT_TRUE(parser.parse(nullptr));
    ASSERT_EQ(parser.log.size(), 3u);
    EXPECT_EQ(parser.log[0], "M " + std::string(4094, 'c') + "|0");
    EXPECT_EQ(parser.log[2], "M |1") << "a closing call follows a comment of whole pieces";
}

TEST(XmlParserTest, UnbufferedParsersReadTheSame)
{
    const std::string text = "<a x=\"1\">" + std::string(9000, 'y') + "</a>";
    StreamDouble* stream = streamOf(text);
    RecordingParser buffered(stream);
    stream->release();
    EXPECT_TRUE(buffered.parse(nullptr));

    StreamDouble* again = streamOf(text);
    class OneByte : public FXmlParser
    {
    public:
        explicit OneByte(FStream* s) : FXmlParser(s, false) {}
        void characters(const char*, int32_t length, void*) override { total += length; }
        int64_t total = 0;
    } oneByte(again);
    again->release();
    EXPECT_TRUE(oneByte.parse(nullptr));
    EXPECT_EQ(oneByte.total, 9000);
}

// Truncated and garbled documents end in true or an error, never a crash or a hang.
TEST(XmlParserTest, TruncatedAndGarbledDocumentsEndCleanly)
{
    const std::string document =
        "<?xml version=\"1.0\"?>\r\n<!DOCTYPE Preset [<!ENTITY nl \"&#10;\">]>\r\n<Preset>\r\n"
        "   <int name=\"a\" value=\"5\"/>\r\n   <string name=\"s&lt;&nl;\" value=\"&eacute;x\"/>\r\n"
        "   <member name=\"m\">\r\n      <float name=\"f\" value=\"0.5\"/>\r\n   </member>\r\n"
        "   <bin name=\"b\">\r\n\t\t00AB\n   </bin>\r\n   <!-- note -->\r\n<![CDATA[x]]>\r\n</Preset>\r\n";
    auto check = [](const std::string& input)
    {
        StreamDouble* stream = streamOf(input);
        NestingParser nesting(stream);
        stream->release();
        nesting.setOptions(FXmlParser::kDeliverComments);
        const bool result = nesting.parse(nullptr);
        EXPECT_EQ(result, nesting.error() == 0) << input;
    };
    for (size_t n = 0; n <= document.size(); ++n)
        check(document.substr(0, n));
    uint32_t seed = 12345;
    auto random = [&seed]()
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    const char interesting[] = "<>/!?-[]=\"'&;\r\n \t\0\xFF";
    for (int i = 0; i < 3000; ++i)
    {
        std::string mutated = document;
        for (uint32_t k = 0, count = 1 + random() % 4; k < count; ++k)
        {
            const size_t at = random() % mutated.size();
            const char byte = (random() & 1) ? interesting[random() % (sizeof(interesting) - 1)] : char(random());
            switch (random() % 3)
            {
                case 0:
                    mutated[at] = byte;
                    break;
                case 1:
                    mutated.insert(at, 1, byte);
                    break;
                default:
                    mutated.erase(at, 1 + random() % 8);
                    break;
            }
            if (mutated.empty())
                mutated = "<";
        }
        check(mutated);
    }
}

TEST(XmlEntitiesTest, TableEscapingAndDecoding)
{
    int32_t fracCount = 0;
    for (const FXmlEntity& entity : xmlEntityTable)
    {
        EXPECT_NE(entity.character, 0xAD) << "no entry for the soft hyphen";
        fracCount += entity.character == 0xBD;
    }
    EXPECT_EQ(fracCount, 2);

    struct Case
    {
        const char* text;
        const char* escaped;
    };
    const Case cases[] = {
        {"a<b\n\xE9", "a&lt;b&nl;&eacute;"},
        {"\"&'>$^`\r\\", "&quot;&amp;'&gt;&dollar;&circ;&grave;&cr;\\"},
        {"\xBD\xAD\xA0\xFF", "&frac12;\xAD&nbsp;&yuml;"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        CmBuffer buffer;
        buffer.appendString("x");
        xmlEscapeToBuffer(buffer, c.text);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), size_t(buffer.usedSize())),
                  std::string("x") + c.escaped);
        std::string decoded = c.escaped;
        decodeXmlEntities(decoded.data());
        EXPECT_STREQ(decoded.c_str(), c.text) << "decoding undoes escaping";
    }

    const std::pair<const char*, const char*> decoding[] = {
        {"&half;&frac12;", "\xBD\xBD"},
        {"&amp;lt;", "&lt;"},
        {"a & b; c", "a & b; c"},
        {"&&&&lt;", "&&&<"},
        {"&AMP;&#X41;&#x4g;", "&AMP;&#X41;&#x4g;"},
        {"&#255;&#256;", "\xFF&#256;"},
        {"tail &", "tail &"},
    };
    for (const auto& [input, expected] : decoding)
    {
        std::string text = input;
        EXPECT_TRUE(decodeXmlEntities(text.data()));
        EXPECT_STREQ(text.c_str(), expected) << input;
    }
}

TEST(XmlEntitiesTest, NormalizesElementText)
{
    struct Case
    {
        int32_t flags;
        std::string input;
        std::string output;
    };
    const Case cases[] = {
        {0, "  a\r\n  b\n\nc\r\r d", "a\nb\nc\nd"},
        {1, "a\n\rb\n\n\nc", "a b  c"},
        {2, "&lt;x&gt; &#65; &nosuch; &toolongname; &amp", "<x> A &nosuch; &toolongname; &amp"},
        {0, "&lt;", "&lt;"},
        {0, "   ", ""},
    };
    for (const Case& c : cases)
    {
        std::string output(c.input.size() + 1, '?');
        FXmlTextContext context{c.flags, output.data()};
        const int32_t written = normalizeXmlText(context, c.input.data(), int32_t(c.input.size()));
        EXPECT_EQ(output.substr(0, size_t(written)), c.output) << c.input;
    }
}

TEST(XmlParserTest, RegistersTheXmlFileType)
{
    EXPECT_TRUE(FXmlParser::registerFileType());
    const FFileType* type = FFileType::findKnownType("text/xml");
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->description.text(), "XML File");
    EXPECT_STREQ(type->dosExtension().text(), "xml");
}

} // namespace
