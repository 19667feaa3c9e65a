#include "frame/gui/skin/ui_description.h"

#include "frame/gui/draw/dib.h"
#include "frame/gui/draw/skin_bitmap.h"
#include "frame/gui/skin/translator.h"
#include "frame/storage/file_system.h"
#include "frame/storage/path.h"
#include "frame/storage/stream.h"

#include <algorithm>
#include <string>

#include <cstring>
#include <map>
#include <mutex>
#include <new>

FCLASS_DEFINE_NO_FACTORY(UIDescriptor, FShared, 0)
FCLASS_DEFINE_NO_FACTORY(UIDescription, FShared, 0)

namespace
{

std::mutex& factoriesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<uint32_t, UIDescriptor::Factory>& factories()
{
    static std::map<uint32_t, UIDescriptor::Factory> table;
    return table;
}

void releaseAll(std::vector<UIDescriptor*>& elements)
{
    for (UIDescriptor* element : elements)
        element->release();
    elements.clear();
}

void replace(UIDescriptor*& slot, UIDescriptor* element)
{
    if (slot)
        slot->release();
    slot = element;
}

} // namespace

UIDescriptor::~UIDescriptor()
{
    releaseAll(children_);
}

bool UIDescriptor::readFrom(FStream&)
{
    return true;
}

bool UIDescriptor::writeTo(FStream&) const
{
    return true;
}

void UIDescriptor::addChild(UIDescriptor* child)
{
    if (child)
        children_.push_back(child);
}

UIDescriptor* UIDescriptor::childAt(int32_t index) const
{
    return index >= 0 && index < childCount() ? children_[size_t(index)] : nullptr;
}

void UIDescriptor::registerClass(uint32_t classId, Factory factory)
{
    std::lock_guard lock(factoriesMutex());
    factories()[classId] = factory;
}

UIDescriptor* UIDescriptor::newInstance(uint32_t classId)
{
    Factory factory = nullptr;
    {
        std::lock_guard lock(factoriesMutex());
        const auto found = factories().find(classId);
        if (found != factories().end())
            factory = found->second;
    }
    return factory ? factory() : nullptr;
}

int32_t UIDescription::options = 0;

UIDescription::~UIDescription()
{
    if (sourceFiles_)
        sourceFiles_->release();
    replace(header_, nullptr);
    replace(scheme_, nullptr);
    releaseAll(resources_);
    releaseAll(templates_);
    for (NamedCollection& named : collections_)
        if (named.collection)
            named.collection->release();
    for (NamedBitmap& named : bitmaps_)
        named.bitmap->release();
}

UIDescriptionEntry* UIDescription::section(int32_t kind)
{
    for (UIDescriptionEntry* cached : sections_)
        if (cached->kind() == kind)
            return cached;
    UIDescriptionEntry* found = nullptr;
    for (int32_t i = 0; i < root_.countChildren() && !found; ++i)
        if (root_.getChild(i)->kind() == kind)
            found = root_.getChild(i);
    if (!found)
    {
        found = new UIDescriptionEntry(kind);
        root_.addChild(found);
    }
    sections_.push_back(found);
    return found;
}

bool UIDescription::hasSchemeEntries() const
{
    for (int32_t i = 0; i < root_.countChildren(); ++i)
        if (root_.getChild(i)->kind() == UIDescriptionEntry::kScheme && root_.getChild(i)->countChildren() > 0)
            return true;
    return false;
}

void UIDescription::addBitmap(const char* name, UDIBitmap* bitmap, const UColor* transparentColor)
{
    if (!bitmap)
        return;
    if (!name || !*name)
    {
        bitmap->release();
        return;
    }
    bitmaps_.push_back({name, bitmap, transparentColor ? std::make_unique<UColor>(*transparentColor) : nullptr});
}

void UIDescription::addBitmapCollection(const char* name, std::vector<std::string> bitmapNames)
{
    if (name && *name)
        collections_.push_back({name, std::move(bitmapNames), nullptr});
}

UDIBitmap* UIDescription::getBitmap(const char* name, bool applyTransparentColor)
{
    if (!name || !*name)
        return nullptr;
    for (NamedBitmap& named : bitmaps_)
        if (named.name == name)
        {
            if (applyTransparentColor && named.transparentColor)
                named.bitmap->setTransparentColor(*named.transparentColor);
            return named.bitmap;
        }
    return nullptr;
}

UBitmapCollection* UIDescription::getBitmapCollection(const char* name)
{
    if (!name || !*name)
        return nullptr;
    for (NamedCollection& named : collections_)
        if (named.name == name)
        {
            if (!named.collection)
            {
                named.collection = new (std::nothrow) UBitmapCollection;
                if (!named.collection)
                    return nullptr;
                for (const std::string& bitmapName : named.bitmapNames)
                    if (UDIBitmap* bitmap = getBitmap(bitmapName.c_str(), true))
                    {
                        bitmap->retain();
                        named.collection->add(bitmap);
                    }
                named.collection->select(0);
            }
            named.collection->retain();
            return named.collection;
        }
    return nullptr;
}

void UIDescription::setHeader(UIDescriptor* header)
{
    replace(header_, header);
}

void UIDescription::appendResource(UIDescriptor* resource)
{
    if (resource)
        resources_.push_back(resource);
}

void UIDescription::setScheme(UIDescriptor* scheme)
{
    replace(scheme_, scheme);
}

void UIDescription::appendTemplate(UIDescriptor* element)
{
    if (element)
        templates_.push_back(element);
}

void UIDescription::setSource(FFileSystem* files, const FPath* path)
{
    if (files)
        files->retain();
    if (sourceFiles_)
        sourceFiles_->release();
    sourceFiles_ = files;
    sourcePath_ = "";
    if (path)
        path->getFullPath(sourcePath_);
}

void UIDescription::loadHeaderTranslations()
{
    if (!sourceFiles_)
        return;
    // Files are named relative to the folder of the description file.
    const std::string source = sourcePath_.text();
    const size_t slash = source.rfind('/');
    const std::string base = slash == std::string::npos ? std::string("/") : source.substr(0, slash + 1);
    UIDescriptionEntry* header = section(UIDescriptionEntry::kHeader);
    for (int32_t i = 0; i < header->countChildren(); ++i)
    {
        const UIDescriptionEntry* entry = header->getChild(i);
        if (entry->kind() != 26 ||
            std::find(translationsLoaded_.begin(), translationsLoaded_.end(), entry) != translationsLoaded_.end())
            continue;
        translationsLoaded_.push_back(entry);
        std::string text = entry->getName();
        while (!text.empty() && text.front() == '/')
            text.erase(0, 1);
        const std::string full = base + text;
        const size_t last = full.rfind('/');
        const FPath file(full.c_str() + last + 1, full.substr(0, last + 1).c_str(), FPath::kFile);
        const int32_t size = sourceFiles_->getFileInfo(file);
        if (size <= 0 || size > kMaxTranslationFile)
            continue;
        FStream* stream = sourceFiles_->openStream(file, FFileSystem::kRead);
        if (!stream)
            continue;
        std::string bytes(size_t(size), '\0');
        int32_t got = 0;
        while (got < size)
        {
            const int32_t piece = stream->read(bytes.data() + got, size - got);
            if (piece <= 0)
                break;
            got += piece;
        }
        sourceFiles_->closeStream(stream);
        if (got > 0)
            UTranslator::instance().addTranslations(bytes.data(), got);
    }
}
