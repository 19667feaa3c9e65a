#pragma once
// UIDescription: a user-interface description (a skin) as trees of description elements: the header, the resources,
// the scheme and the templates. UIDescriptor is the element: made by its class id, it reads and writes its own
// binary form and owns its children. Element classes register a factory under their class id. The description also
// holds the entry tree of a skin read from its XML text (a root entry with its sections) and hands out the skin's
// bitmaps and bitmap collections by name.

#include "frame/base/shared.h"
#include "frame/base/string.h"
#include "frame/gui/draw/color.h"
#include "frame/gui/skin/description_entry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FFileSystem;
class FPath;
class FStream;
class UBitmapCollection;
class UDIBitmap;

class UIDescriptor : public FShared
{
    FCLASS_DECLARE(UIDescriptor)
public:
    // The kind of elements that name a file the description was made from.
    static constexpr int32_t kFileReference = 5;

    UIDescriptor() = default;
    UIDescriptor(const UIDescriptor&) = delete;
    UIDescriptor& operator=(const UIDescriptor&) = delete;
    ~UIDescriptor() override;

    virtual int32_t kind() const { return 0; }
    // The file name a file-reference element holds; null for other kinds.
    virtual const char* fileName() const { return nullptr; }
    // The element's own binary form, without its children; the base has none.
    virtual bool readFrom(FStream& stream);
    virtual bool writeTo(FStream& stream) const;

    // Takes over the caller's reference.
    void addChild(UIDescriptor* child);
    int32_t childCount() const { return int32_t(children_.size()); }
    UIDescriptor* childAt(int32_t index) const;

    using Factory = UIDescriptor* (*)();
    // Registers the factory of an element class; a later registration of the same id replaces it.
    static void registerClass(uint32_t classId, Factory factory);
    // A new element of the class, or null when the id names no element class.
    static UIDescriptor* newInstance(uint32_t classId);

private:
    std::vector<UIDescriptor*> children_;
};

class UIDescription : public FShared
{
    FCLASS_DECLARE(UIDescription)
public:
    // Bits of options, the option word of the description module.
    enum : int32_t
    {
        kApplyScheme = 0x1,    // scheme sections go to the default scheme
        kKeepComments = 0x2,   // the reader keeps the file's comments as comment entries
        kReadIncludes = 0x4,   // the loader also reads the included descriptions
        kSortedSections = 0x8, // resources and templates keep their children sorted by name
    };
    static int32_t options;
    // The largest translation file the header may name.
    static constexpr int32_t kMaxTranslationFile = 16 << 20;

    UIDescription() = default;
    UIDescription(const UIDescription&) = delete;
    UIDescription& operator=(const UIDescription&) = delete;
    ~UIDescription() override;

    // The file system (retained) and path the description's files are read from; null for none.
    void setSource(FFileSystem* files, const FPath* path);
    FFileSystem* sourceFiles() const { return sourceFiles_; }
    const CmStringValue& sourcePath() const { return sourcePath_; }
    // With a source file system: the translation files the header's "translations" entries name, each read whole
    // once and handed to the translator. Empty and unreadable files are passed over.
    void loadHeaderTranslations();

    // Each takes over the caller's reference; installing replaces (and releases) the node there was.
    void setHeader(UIDescriptor* header);
    void appendResource(UIDescriptor* resource);
    void setScheme(UIDescriptor* scheme);
    void appendTemplate(UIDescriptor* element);

    UIDescriptor* header() const { return header_; }
    UIDescriptor* scheme() const { return scheme_; }
    const std::vector<UIDescriptor*>& resources() const { return resources_; }
    const std::vector<UIDescriptor*>& templates() const { return templates_; }

    // The entry tree: the root (kind 2) and its sections. A section is the one found before, else the root's first
    // child of that kind, else a new empty section appended to the root.
    UIDescriptionEntry* root() { return &root_; }
    UIDescriptionEntry* section(int32_t kind);
    UIDescriptionEntry* schemeSection() { return section(UIDescriptionEntry::kScheme); }
    // Whether the root holds a scheme section with at least one entry.
    bool hasSchemeEntries() const;

    // Names a skin bitmap (taking over the caller's reference) with the element's transparent colour, if any. The
    // skin's reader does this as it reads the picture files.
    void addBitmap(const char* name, UDIBitmap* bitmap, const UColor* transparentColor = nullptr);
    // Names a collection of the named bitmaps, built on first use with the first one current.
    void addBitmapCollection(const char* name, std::vector<std::string> bitmapNames);
    // The skin bitmap of the name, with its transparent colour set when asked; the description keeps its reference
    // (the caller retains what it keeps). Null for an empty or unknown name.
    UDIBitmap* getBitmap(const char* name, bool applyTransparentColor);
    // The collection of the name, retained for the caller; null for an unknown name.
    UBitmapCollection* getBitmapCollection(const char* name);

private:
    struct NamedBitmap
    {
        std::string name;
        UDIBitmap* bitmap;
        std::unique_ptr<UColor> transparentColor;
    };
    struct NamedCollection
    {
        std::string name;
        std::vector<std::string> bitmapNames;
        UBitmapCollection* collection = nullptr;
    };

    UIDescriptionEntry root_{UIDescriptionEntry::kRoot};
    FFileSystem* sourceFiles_ = nullptr;
    CmStringValue sourcePath_;
    std::vector<const UIDescriptionEntry*> translationsLoaded_;
    std::vector<UIDescriptionEntry*> sections_;
    std::vector<NamedBitmap> bitmaps_;
    std::vector<NamedCollection> collections_;

    UIDescriptor* header_ = nullptr;
    UIDescriptor* scheme_ = nullptr;
    std::vector<UIDescriptor*> resources_;
    std::vector<UIDescriptor*> templates_;
};
