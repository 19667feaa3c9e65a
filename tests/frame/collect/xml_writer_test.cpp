#include "frame/collect/xml_writer.h"

#include "frame/collect/array.h"
#include "frame/collect/xml_parser.h"
#include "tests/frame/storage/stream_double.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string textOf(const StreamDouble& stream)
{
    return std::string(stream.bytes.begin(), stream.bytes.end());
}

TEST(XmlWriterTest, IndentsByOpenElementsAndSkipsEmptyValues)
{
    StreamDouble stream;
    FXmlWriter writer(&stream, FXmlWriter::kSkipEmptyValues);
    CmArray attributes;
    attributes.setOwnership(CmContainer::kOwned);
    attributes.add(new FXmlAttribute("x", "1"));
    attributes.add(new FXmlAttribute("y", ""));
    EXPECT_TRUE(writer.startElement("a", &attributes, false));
    EXPECT_TRUE(writer.startElement("b", nullptr, true));
    EXPECT_FALSE(writer.endElement("b")) << "b is not open";
    EXPECT_FALSE(writer.endElement("A")) << "names compare with case";
    EXPECT_TRUE(writer.startElement("c", nullptr, false));
    EXPECT_TRUE(writer.writeText("one\n\ntwo", 8));
    EXPECT_FALSE(writer.writeText("", 0));
    EXPECT_TRUE(writer.writeComment("  note  "));
    EXPECT_TRUE(writer.writeComment(" \t "));
    EXPECT_TRUE(writer.endElement("c"));
    EXPECT_TRUE(writer.endElement("a"));
    EXPECT_FALSE(writer.endElement("a")) << "nothing open";
    EXPECT_EQ(textOf(stream), "<a x=\"1\">\r\n"
                              "\t<b/>\r\n"
                              "\t<c>\r\n"
                              "\t\tone\r\n"
                              "\t\ttwo\r\n"
                              "\t\t<!-- note -->\r\n"
                              "\t</c>\r\n"
                              "</a>\r\n");
}

TEST(XmlWriterTest, EscapesValuesOnlyWhenAsked)
{
    for (const int32_t options : {0, int32_t(FXmlWriter::kEscapeValues)})
    {
        StreamDouble stream;
        FXmlWriter writer(&stream, options);
        CmArray attributes;
        attributes.setOwnership(CmContainer::kOwned);
        attributes.add(new FXmlAttribute("v", "\"<&>'"));
        attributes.add(new FXmlAttribute("e", ""));
        EXPECT_TRUE(writer.startElement("a", &attributes, true));
        EXPECT_EQ(textOf(stream),
                  options ? "<a v=\"&quot;&lt;&amp;&gt;'\" e=\"\"/>\r\n" : "<a v=\"\"<&>'\" e=\"\"/>\r\n");
    }
}

TEST(XmlWriterTest, FailedWritesAreReportedAndTheElementStillCounts)
{
    StreamDouble stream;
    stream.writeLimit = 3;
    FXmlWriter writer(&stream, 0);
    EXPECT_FALSE(writer.startElement("abc", nullptr, false));
    EXPECT_EQ(writer.depth(), 1);
    EXPECT_TRUE(writer.writeText("x", 1)) << "text does not report failed writes";
    EXPECT_FALSE(writer.endElement("abc"));
    EXPECT_EQ(writer.depth(), 0);

    CmObject* copy = writer.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isKindOf("FShared"));
    EXPECT_STREQ(copy->className(), "FXmlWriter");
    copy->release();
}

} // namespace
