// Parsing a 10 MB attribute document with empty callbacks: our parser reading through a memory stream against
// expat on the same bytes (no character references, so both only tokenize) (goal: within 2 times).

#include "frame/collect/xml_parser.h"
#include "frame/storage/memory_stream.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <string>

namespace
{

// Members, strings, sub-trees and lists in the layout the attribute archive writes, repeated to 10 MB.
const std::string& document()
{
    static const std::string text = []
    {
        std::string out = "<Document>\r\n";
        for (int i = 0; out.size() < 10 * 1024 * 1024; ++i)
        {
            const std::string n = std::to_string(i);
            out += "   <int name=\"count" + n + "\" value=\"" + n + "\"/>\r\n";
            out +=
                "   <float name=\"gain" + n + "\" value=\"0.1000000000000000055511151231257827021181583404541\"/>\r\n";
            out += "   <string name=\"title" + n + "\" value=\"Track number " + n + "\"/>\r\n";
            out += "   <member name=\"sub" + n + "\">\r\n      <int name=\"a\" value=\"1\"/>\r\n";
            out += "      <list name=\"l\" type=\"int\">\r\n         <item value=\"3\"/>\r\n";
            out += "         <item value=\"4\"/>\r\n      </list>\r\n   </member>\r\n";
        }
        out += "</Document>\r\n";
        return out;
    }();
    return text;
}

void BM_OurParser(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state)
    {
        FMemoryStream stream(const_cast<char*>(text.data()), int32_t(text.size()));
        FXmlParser parser(&stream);
        if (!parser.parse(nullptr))
            state.SkipWithError("parse failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_OurParser)->Unit(benchmark::kMillisecond);

void XMLCALL startHandler(void*, const XML_Char*, const XML_Char**)
{
}
void XMLCALL endHandler(void*, const XML_Char*)
{
}
void XMLCALL textHandler(void*, const XML_Char*, int)
{
}

void BM_Expat(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state)
    {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, startHandler, endHandler);
        XML_SetCharacterDataHandler(parser, textHandler);
        if (XML_Parse(parser, text.data(), int(text.size()), 1) != XML_STATUS_OK)
            state.SkipWithError("parse failed");
        XML_ParserFree(parser);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Expat)->Unit(benchmark::kMillisecond);

} // namespace
