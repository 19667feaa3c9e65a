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
#include <vector>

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

private:
    int32_t kind_;
    CmStringValue name_;
    UIDescriptionEntry* parent_ = nullptr;
    std::vector<std::unique_ptr<UIDescriptionEntry>> children_;
};

class UIColorEntry : public UIDescriptionEntry
{
public:
    UIColorEntry(const char* name, const UColor& color) : UIDescriptionEntry(kColor, name), color(color) {}
    UColor color;
};

class UIMetricEntry : public UIDescriptionEntry
{
public:
    UIMetricEntry(const char* name, int32_t value) : UIDescriptionEntry(kSize, name), value(value) {}
    int32_t value;
};

// A font of the scheme: either described by its own values or taken from a font resource of the skin. The scheme
// asks the two readers in turn.
class UIFontEntry : public UIDescriptionEntry
{
public:
    explicit UIFontEntry(const char* name) : UIDescriptionEntry(kFont, name) {}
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
