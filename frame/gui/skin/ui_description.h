#pragma once
// UIDescription: a user-interface description (a skin) as trees of description elements: the header, the resources,
// the scheme and the templates. UIDescriptor is the element: made by its class id, it reads and writes its own
// binary form and owns its children. Element classes register a factory under their class id.

#include "frame/base/shared.h"

#include <cstdint>
#include <vector>

class FStream;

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
    UIDescription() = default;
    UIDescription(const UIDescription&) = delete;
    UIDescription& operator=(const UIDescription&) = delete;
    ~UIDescription() override;

    // Each takes over the caller's reference; installing replaces (and releases) the node there was.
    void setHeader(UIDescriptor* header);
    void appendResource(UIDescriptor* resource);
    void setScheme(UIDescriptor* scheme);
    void appendTemplate(UIDescriptor* element);

    UIDescriptor* header() const { return header_; }
    UIDescriptor* scheme() const { return scheme_; }
    const std::vector<UIDescriptor*>& resources() const { return resources_; }
    const std::vector<UIDescriptor*>& templates() const { return templates_; }

private:
    UIDescriptor* header_ = nullptr;
    UIDescriptor* scheme_ = nullptr;
    std::vector<UIDescriptor*> resources_;
    std::vector<UIDescriptor*> templates_;
};
