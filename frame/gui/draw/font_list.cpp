#include "frame/gui/draw/font_list.h"

#include "frame/base/archive.h"
#include "frame/base/hooks.h"
#include "frame/graphed/commands/action.h"
#include "frame/gui/controls/string_value.h"
#include "frame/storage/stream.h"

#include <cstring>
#include <new>

FCLASS_DEFINE(UFontDesc, UFont, 0)

namespace
{

UFontList* processList = nullptr;

const FTerminator fontListTerminator(&UFontList::deleteInstance, "");

int32_t byteOrder(const char* a, const char* b)
{
    // strcmp compares as unsigned characters.
    const int order = std::strcmp(a, b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

} // namespace

UFontDesc::UFontDesc()
{
    setFace(0, "");
}

UFontDesc::UFontDesc(int16_t charsetAndPitch, const char* faceName)
    : UFont(charsetAndPitch, nullptr, 12), name_(faceName)
{
    setFace(charsetAndPitch, name_.text());
}

UFontDesc::UFontDesc(const UFontDesc& other) : UFont(other), name_(other.name_)
{
    setFace(other.getCharsetAndPitch(), name_.text());
}

bool UFontDesc::isEqual(const CmObject* other) const
{
    const auto* font = dynamic_cast<const UFont*>(other);
    return font && other->isKindOf("UFont") && std::strcmp(getFaceName(), font->getFaceName()) == 0;
}

int32_t UFontDesc::compare(const CmObject* other) const
{
    const auto* font = dynamic_cast<const UFont*>(other);
    if (!font || !other->isKindOf("UFont"))
        return -1;
    return byteOrder(getFaceName(), font->getFaceName());
}

bool UFontDesc::load(FArchive& archive)
{
    int32_t word = 0;
    CmStringValue name;
    if (!archive.stream().readInt32(word) || !archive.readString(name))
        return false;
    name_ = std::move(name);
    setFace(int16_t(uint16_t(word)), name_.text());
    return archive.errorCode() == 0;
}

bool UFontDesc::store(FArchive& archive) const
{
    return archive.stream().writeInt32(getCharsetAndPitch()) && archive.writeString(name_) && archive.errorCode() == 0;
}

UFontList* UFontList::instance()
{
    if (!processList)
        processList = new UFontList(platform::enumerateFontFaces());
    return processList;
}

bool UFontList::deleteInstance()
{
    delete processList;
    processList = nullptr;
    return true;
}

UFontList::UFontList(const std::vector<LOGFONT>& faces) : CmArray(64, 32)
{
    setOwnership(kOwned);
    for (const LOGFONT& face : faces)
        addEnumerated(face);
    sort();
}

UFontList::~UFontList()
{
    used_.removeAll();
}

void UFontList::addEnumerated(const LOGFONT& face)
{
    char name[LF_FACESIZE];
    std::memcpy(name, face.lfFaceName, LF_FACESIZE);
    name[LF_FACESIZE - 1] = '\0';
    auto* description =
        new (std::nothrow) UFontDesc(int16_t(uint16_t(face.lfCharSet << 8 | face.lfPitchAndFamily)), name);
    if (!description || !add(description))
    {
        delete description;
        return;
    }
    if (std::strcmp(name, "Arial") == 0)
        defaultFont_ = description;
}

UFontDesc* UFontList::at(int32_t index) const
{
    return static_cast<UFontDesc*>(CmArray::at(index));
}

int16_t UFontList::indexOf(const UFont& font) const
{
    for (int32_t i = 0; i < count(); ++i)
    {
        if (std::strcmp(at(i)->getFaceName(), font.getFaceName()) == 0)
            return int16_t(i);
    }
    return 0;
}

int16_t UFontList::indexOfFace(const char* faceName) const
{
    return indexOf(UFontDesc(0, faceName));
}

UFontDesc* UFontList::findFace(const char* name) const
{
    const CmStringValue wanted(name);
    for (int32_t i = 0; i < count(); ++i)
    {
        if (wanted.compare(at(i)->getFaceName(), 2) == 0)
            return at(i);
    }
    for (int32_t i = 0; i < count(); ++i)
    {
        if (wanted.find(at(i)->getFaceName(), -1, 2) >= 0)
            return at(i);
    }
    return nullptr;
}

UFontDesc* UFontList::findForAction(const GAction& action) const
{
    if (action.getCategory().compare("Text Font") != 0)
        return nullptr;
    for (int32_t i = 0; i < count(); ++i)
    {
        if (action.getTitle().compare(at(i)->getFaceName()) == 0)
            return at(i);
    }
    return nullptr;
}

void UFontList::appendFaceNames(UStringListValue& value) const
{
    for (int32_t i = 0; i < count(); ++i)
        value.appendString(at(i)->getFaceName());
}

int32_t UFontList::addUsed(UFontDesc* font, CmArray& array)
{
    if (!font)
        font = defaultFont_;
    if (!font)
        return -1;
    for (int32_t i = 0; i < array.count(); ++i)
    {
        if (font->isEqual(array.at(i)))
            return i;
    }
    return array.add(font) ? array.count() - 1 : -1;
}

UFontDesc* UFontList::listed(const UFont& font) const
{
    for (int32_t i = 0; i < count(); ++i)
    {
        if (at(i)->isEqual(&font))
            return at(i);
    }
    return nullptr;
}

int32_t UFontList::useFont(const UFont& font)
{
    UFontDesc* found = listed(font);
    return addUsed(found ? found : defaultFont_, used_);
}

int32_t UFontList::useFace(const char* faceName)
{
    return useFont(UFontDesc(0, faceName));
}

UFontDesc* UFontList::usedAt(uint16_t index) const
{
    return index < used_.count() ? static_cast<UFontDesc*>(used_.at(index)) : nullptr;
}
