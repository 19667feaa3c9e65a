#pragma once
// UFontDesc: a font that owns its face name and stores only the face (charset-and-pitch word and name). UFontList:
// the process-wide list of one description per installed typeface, sorted by face name in unsigned byte order,
// with "Arial" as the default, and the ordered list of the fonts a document uses, which documents refer to by index.

#include "frame/base/string.h"
#include "frame/collect/array.h"
#include "frame/gui/draw/font.h"

#include <vector>

class GAction;
class UStringListValue;

class UFontDesc : public UFont
{
    FCLASS_DECLARE(UFontDesc)
public:
    // No name: the empty face.
    UFontDesc();
    // Size 12, plain, with its own copy of the name.
    UFontDesc(int16_t charsetAndPitch, const char* faceName);
    // The same font values and a copy of the name of its own.
    UFontDesc(const UFontDesc& other);
    UFontDesc& operator=(const UFontDesc&) = delete;

    // True for any UFont whose face name is the same, byte for byte.
    bool isEqual(const CmObject* other) const override;
    // Unsigned byte order of the face names; -1 against an object that is not a font.
    int32_t compare(const CmObject* other) const override;
    // The charset-and-pitch word as int32 (the low 16 bits count when read) and the face name as a stream string.
    // Size, style and colour are not stored.
    bool load(FArchive& archive) override;
    bool store(FArchive& archive) const override;

private:
    CmStringValue name_;
};

class UFontList : public CmArray
{
public:
    // The process-wide list, enumerated from the platform on the first call; deleted at shut-down.
    static UFontList* instance();
    // Deletes the process-wide list, if made (the shut-down hook).
    static bool deleteInstance();

    // A list of the given typefaces (what the platform's enumeration reports), sorted.
    explicit UFontList(const std::vector<LOGFONT>& faces);
    UFontList(const UFontList&) = delete;
    ~UFontList() override;

    // The enumeration callback: appends a description of the face; "Arial" becomes the default.
    void addEnumerated(const LOGFONT& face);

    UFontDesc* at(int32_t index) const override;
    // The position of the first description with the font's face name (exact bytes); 0 when none has it.
    int16_t indexOf(const UFont& font) const;
    int16_t indexOfFace(const char* faceName) const;
    // The whole name ignoring case, else the first face whose name occurs in it ignoring case ("Arial Bold" finds
    // "Arial"), else null.
    UFontDesc* findFace(const char* name) const;
    // For an action of the category "Text Font": the face named by its title; else null.
    UFontDesc* findForAction(const GAction& action) const;
    // Every face name in list order.
    void appendFaceNames(UStringListValue& value) const;
    // "Arial", or null when the platform has none.
    UFontDesc* getDefaultFont() const { return defaultFont_; }

    // Adds the font (null: the default font) to the array unless an equal one is there; its index there, -1 when
    // there is no font to add.
    int32_t addUsed(UFontDesc* font, CmArray& array);
    // The listed description with the font's face (else the default font) joins the used fonts; its index there.
    int32_t useFont(const UFont& font);
    int32_t useFace(const char* faceName);
    // Null when the index is not below the used count.
    UFontDesc* usedAt(uint16_t index) const;
    void clearUsed() { used_.removeAll(); }
    CmArray& usedFonts() { return used_; }

private:
    UFontDesc* listed(const UFont& font) const;

    CmArray used_{16, 16};
    UFontDesc* defaultFont_ = nullptr;
};
