#pragma once
// UIDescriptionEntry: one entry of a skin description: a kind (the position of its tag name among the description
// keywords), a name, a parent and the children it owns. The entries that schemes read carry a colour, a metric, the
// data of a font or a cursor.

#include "frame/base/object.h"
#include "frame/base/string.h"
#include "frame/gui/draw/color.h"
#include "frame/gui/draw/font.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CmArray;
class UCursor;

class UIDescriptionEntry : public CmObject
{
public:
    // Kinds used outside the reader.
    static constexpr int32_t kComment = 1;
    static constexpr int32_t kRoot = 2;
    static constexpr int32_t kHeader = 3;
    static constexpr int32_t kResources = 6;
    static constexpr int32_t kBitmap = 8;
    static constexpr int32_t kCollection = 12;
    static constexpr int32_t kCursor = 14;
    static constexpr int32_t kScheme = 21;
    static constexpr int32_t kColor = 22;
    static constexpr int32_t kSize = 23;
    static constexpr int32_t kScripts = 27;
    static constexpr int32_t kDefinitions = 29;
    static constexpr int32_t kTemplates = 34;
    static constexpr int32_t kFont = 38;
    static constexpr int32_t kScript = 28;
    static constexpr int32_t kTemplate = 44;
    // The tag names of the description, indexed by kind.
    static constexpr int32_t kKindCount = 83;
    static const char* const keywords[kKindCount];
    // The kind whose tag name equals name byte for byte; -1 for none.
    static int32_t kindOf(const char* name);
    // A new entry of the kind; null outside the table and for "fontresource", "brush" and "pen", which have none.
    // The scheme's colours, sizes, fonts and cursors get their own entries; every other kind is a plain entry that
    // keeps its tag's attributes until the skin elements read their own.
    static UIDescriptionEntry* create(int32_t kind);
    // A comment entry holding text.
    static UIDescriptionEntry* newComment(const char* text);

    explicit UIDescriptionEntry(int32_t kind, const char* name = nullptr) : kind_(kind), name_(name) {}
    UIDescriptionEntry(const UIDescriptionEntry&) = delete;
    UIDescriptionEntry& operator=(const UIDescriptionEntry&) = delete;
    // Destroys the children.
    ~UIDescriptionEntry() override;

    int32_t kind() const { return kind_; }
    const char* getName() const { return name_.text(); }
    void setName(const char* name) { name_ = name; }
    UIDescriptionEntry* getParent() const { return parent_; }
    // Takes ownership and becomes the child's parent.
    void addChild(UIDescriptionEntry* child);
    int32_t countChildren() const { return int32_t(children_.size()); }
    // Null outside 0 .. count - 1.
    UIDescriptionEntry* getChild(int32_t index) const;
    // The first child of a kind and name; null when none.
    UIDescriptionEntry* findChild(int32_t kind, const char* name) const;
    // With bit 8 of UIDescription::options, after every child whose name sorts before or with the child's (in
    // the default case mode), else at the end.
    void addChildSorted(UIDescriptionEntry* child);

    // Takes the values from a tag's attributes (FXmlAttribute elements, in the tag's order): the name from
    // "name" ("comment" for comments, "file" for includes and translations, "condition" for variants) and every
    // attribute kept.
    virtual void readAttributes(const CmArray& attributes);
    // Whether the entry may be kept: sections, comments, includes, views and the other kinds without a name of
    // their own always; resources that name a file need name and "path"; the rest need a name.
    bool isValid() const override;
    // A kept attribute's value; null when the tag had none.
    const char* attribute(const char* name) const;
    // The text of a comment or a script.
    const CmStringValue& text() const { return text_; }
    void appendText(const char* text) { text_.append(text); }

private:
    int32_t kind_;
    CmStringValue name_;
    CmStringValue text_;
    std::vector<std::pair<CmStringValue, CmStringValue>> attributes_;
    UIDescriptionEntry* parent_ = nullptr;
    std::vector<std::unique_ptr<UIDescriptionEntry>> children_;
};

class UIColorEntry : public UIDescriptionEntry
{
public:
    UIColorEntry(const char* name, const UColor& color) : UIDescriptionEntry(kColor, name), color(color) {}
    // "value": "#RRGGBB" or a colour name; unchanged when not recognised.
    void readAttributes(const CmArray& attributes) override;
    UColor color;
};

class UIMetricEntry : public UIDescriptionEntry
{
public:
    UIMetricEntry(const char* name, int32_t value) : UIDescriptionEntry(kSize, name), value(value) {}
    // "value" as a decimal integer.
    void readAttributes(const CmArray& attributes) override;
    int32_t value;
};

// A font of the scheme: either described by its own values or taken from a font resource of the skin. The scheme
// asks the two readers in turn.
class UIFontEntry : public UIDescriptionEntry
{
public:
    explicit UIFontEntry(const char* name) : UIDescriptionEntry(kFont, name) {}
    // "face", "size" (unchanged when absent) and "color" (unchanged when not recognised).
    void readAttributes(const CmArray& attributes) override;
    // A face, or else a name.
    bool isValid() const override;
    // From the entry's own values (face, size, style, colour); false when it names no face. The font borrows the
    // entry's face name.
    virtual bool readFont(UFont& out) const;
    // From a font resource the entry names; the description reader supplies it, the base has none.
    virtual bool readFontResource(UFont& out) const;

    CmStringValue face;
    int16_t charsetAndPitch = 0;
    int32_t size = 12;
    int16_t style = 0;
    UColor color;
};

// A cursor of the scheme; holds a reference to it.
class UICursorEntry : public UIDescriptionEntry
{
public:
    // Retains the cursor (null allowed).
    UICursorEntry(const char* name, UCursor* cursor);
    ~UICursorEntry() override;
    UCursor* cursor;
};
