#include "frame/collect/xml_writer.h"

#include "frame/collect/container.h"
#include "frame/collect/xml_parser.h"
#include "frame/storage/stream.h"

#include <cstring>
#include <new>
#include <string>

FXmlWriter::FXmlWriter(FStream* stream, int32_t options) : stream_(stream), options_(options)
{
}

bool FXmlWriter::isClass(const char* name) const
{
    return FClass::sameName(name, "FXmlWriter");
}

const char* FXmlWriter::className() const
{
    return "FXmlWriter";
}

bool FXmlWriter::isKindOf(const char* name) const
{
    return FClass::sameName(name, "FXmlWriter") || FShared::isKindOf(name);
}

CmObject* FXmlWriter::clone() const
{
    return new (std::nothrow) FXmlWriter(*this);
}

bool FXmlWriter::writeLine(const char* line, int32_t depth)
{
    if (!line || !*line)
        return true;
    if (!stream_)
        return false;
    for (int32_t i = 0; i < depth; ++i)
        if (!stream_->writeByte(9))
            return false;
    const int32_t length = int32_t(std::strlen(line));
    return stream_->write(line, length) == length && stream_->writeByte(13) && stream_->writeByte(10);
}

bool FXmlWriter::startElement(const char* name, const CmContainer* attributes, bool isEmpty)
{
    std::string line = "<";
    line += name ? name : "";
    for (int32_t i = 0; attributes && i < attributes->count(); ++i)
    {
        const auto* attribute = static_cast<const FXmlAttribute*>(attributes->at(i));
        if (!attribute || ((options_ & kSkipEmptyValues) && attribute->value.isEmpty()))
            continue;
        line += ' ';
        line += attribute->name.text();
        line += "=\"";
        for (const char* p = attribute->value.text(); *p; ++p)
        {
            if (options_ & kEscapeValues)
            {
                switch (*p)
                {
                    case '"':
                        line += "&quot;";
                        continue;
                    case '&':
                        line += "&amp;";
                        continue;
                    case '<':
                        line += "&lt;";
                        continue;
                    case '>':
                        line += "&gt;";
                        continue;
                    default:
                        break;
                }
            }
            line += *p;
        }
        line += '"';
    }
    const int32_t depthBefore = depth();
    if (isEmpty)
        line += "/>";
    else
    {
        line += '>';
        openElements_.emplace_back(name);
    }
    return writeLine(line.c_str(), depthBefore);
}

bool FXmlWriter::endElement(const char* name)
{
    if (openElements_.empty() || openElements_.back().compare(name ? name : "", 1) != 0)
        return false;
    openElements_.pop_back();
    const std::string line = std::string("</") + (name ? name : "") + ">";
    return writeLine(line.c_str(), depth());
}

bool FXmlWriter::writeText(const char* text, int32_t length)
{
    if (length == 0 || !text)
        return false;
    const char* start = text;
    for (const char* p = text;; ++p)
    {
        if (*p == '\n' || !*p)
        {
            const std::string piece(start, size_t(p - start));
            writeLine(piece.c_str(), depth());
            if (!*p)
                break;
            start = p + 1;
        }
    }
    return true;
}

bool FXmlWriter::writeComment(const char* text)
{
    CmStringValue trimmed(text);
    trimmed.trim();
    if (!trimmed.isEmpty())
    {
        const std::string line = std::string("<!-- ") + trimmed.text() + " -->";
        writeLine(line.c_str(), depth());
    }
    return true;
}
