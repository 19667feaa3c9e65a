#include "frame/gui/draw/graphic_file.h"

#include "frame/collect/array.h"
#include "frame/collect/attribute_value.h"
#include "frame/collect/dictionary.h"
#include "frame/collect/linked_list.h"
#include "frame/collect/message.h"
#include "frame/gui/draw/bitmap_file.h"
#include "frame/gui/draw/dib.h"
#include "frame/gui/draw/image_options.h"
#include "frame/gui/draw/png_file.h"
#include "frame/gui/draw/psd_file.h"
#include "frame/gui/view/alert.h"
#include "frame/gui/view/view.h"
#include "frame/storage/file_type.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/path.h"
#include "frame/storage/stream.h"

#include <mutex>

FCLASS_DEFINE(UGraphicFormat, CmObject, 0)
FCLASS_DEFINE_NO_FACTORY(UGraphicFileHandler, FShared, 0)
FCLASS_DEFINE(UGraphicMetaInfo, FShared, 0)

void UGraphicFormat::store(FIDAttributes* attributes, const UGraphicFormat& format)
{
    if (attributes)
        attributes->setValueById(kKey, new UGraphicFormat(format), 1);
}

UGraphicFormat* UGraphicFormat::find(const FIDAttributes& attributes)
{
    FIntIDAttribute* element = attributes.getByIntId(kKey);
    CmObject* object = element ? element->objectValue() : nullptr;
    return object && object->isKindOf("UGraphicFormat") ? static_cast<UGraphicFormat*>(object) : nullptr;
}

namespace
{
// Owns its keys (copies of the types) and values (the handlers); lives until the process exits.
CmDictionary& handlers()
{
    static CmDictionary* dictionary = []
    {
        auto* d = new CmDictionary;
        d->setOwnership(CmContainer::kOwned);
        return d;
    }();
    return *dictionary;
}
} // namespace

bool UGraphicFileHandler::registerHandler(const FFileType& type, UGraphicFileHandler* handler)
{
    auto* key = new FFileType(type);
    if (handler && handlers().add(key, handler))
        return true;
    key->release();
    if (handler)
        handler->release();
    return false;
}

UGraphicFileHandler* UGraphicFileHandler::findHandler(const FFileType* type)
{
    if (!type)
        return nullptr;
    const CmDictionary& registry = handlers();
    for (int32_t i = 0; i < registry.count(); ++i)
    {
        auto* association = static_cast<CmAssociation*>(registry.at(i));
        if (static_cast<FFileType*>(association->key())->matches(*type))
            return static_cast<UGraphicFileHandler*>(association->value());
    }
    return nullptr;
}

void UGraphicFileHandler::ensureBuiltInHandlers()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       UBitmapFileHandler::ensureRegistered();
                       PngFileHandler::ensureRegistered();
                       PsdFileHandler::ensureRegistered();
                   });
}

void UGraphicFileHandler::collectFileTypes(CmLinkedList& list, bool writableOnly)
{
    ensureBuiltInHandlers();
    const CmDictionary& registry = handlers();
    for (int32_t i = 0; i < registry.count(); ++i)
    {
        auto* association = static_cast<CmAssociation*>(registry.at(i));
        if (!writableOnly || static_cast<UGraphicFileHandler*>(association->value())->canWrite())
            list.add(new FFileType(*static_cast<FFileType*>(association->key())));
    }
}

FNPath* UGraphicFileHandler::askSavePath(const char* title, CmObject* folder, UView* extensionView)
{
    CmLinkedList types;
    types.setOwnership(CmContainer::kOwned);
    collectFileTypes(types, true);
    const int32_t index = types.indexOf(&UBitmapFileHandler::fileType());
    FNPath* start = folder && folder->isKindOf("FNPath") ? static_cast<FNPath*>(folder) : nullptr;
    return FNFileSystem::instance().selectFileToSave(title, &types, int16_t(index), start, nullptr, extensionView, 0,
                                                     nullptr);
}

UGraphicMetaInfo::UGraphicMetaInfo(const UGraphicMetaInfo& other) : FShared(other)
{
    if (!other.values)
        return;
    values = new CmArray(other.values->count());
    values->setOwnership(CmContainer::kOwned);
    for (int32_t i = 0; i < other.values->count(); ++i)
    {
        CmObject* value = other.values->at(i);
        const bool transient = value && value->isKindOf("FAttributeValue") &&
                               (static_cast<FAttributeValue*>(value)->flags() & FAttributeValue::kTransient);
        if (value && !transient)
            values->add(value->clone());
    }
}

UGraphicMetaInfo::~UGraphicMetaInfo()
{
    if (values)
        values->release();
}

UDIBitmap::UDIBitmap(const FPath& path, int32_t depth) : UDIBitmap()
{
    UGraphicFileHandler::ensureBuiltInHandlers();
    UGraphicFileHandler* handler = UGraphicFileHandler::findHandler(path.fileType());
    if (!handler)
        return;
    FNFileSystem& files = FNFileSystem::instance();
    FStream* stream = files.openStream(path, FFileSystem::kRead | FFileSystem::kShareRead);
    if (!stream)
        return;
    handler->read(this, stream, depth, 0, nullptr);
    files.closeStream(stream);
}

UDIBitmap::UDIBitmap(FStream* stream, int32_t depth) : UDIBitmap()
{
    UGraphicFileHandler::ensureBuiltInHandlers();
    if (!stream)
        return;
    uint8_t head[1024] = {};
    const int32_t count = stream->read(head, int32_t(sizeof head));
    stream->rewind();
    const FFileType* type = count > 0 ? FFileType::detect(head, count) : nullptr;
    stream->setFileType(type ? *type : UBitmapFileHandler::fileType());
    if (UGraphicFileHandler* handler = UGraphicFileHandler::findHandler(type))
        handler->read(this, stream, depth, 0, nullptr);
}

bool saveBitmapToFile(UDIBitmap* bitmap, FStream* stream, bool ask, int32_t options)
{
    UGraphicFileHandler::ensureBuiltInHandlers();
    if (!bitmap || !stream)
        return false;
    UGraphicFileHandler* handler = UGraphicFileHandler::findHandler(&stream->fileType());
    if (!handler)
        handler = UGraphicFileHandler::findHandler(&UBitmapFileHandler::fileType());
    if (!handler)
        return false;
    if (ask)
    {
        if (UView* view = handler->createOptionsView())
        {
            UImageOptionsDialog dialog(view);
            if (dialog.runModal() != UImageOptionsDialog::kConfirmed)
                return false;
        }
    }
    const bool written = handler->write(bitmap, stream, options);
    if (!written && ask)
    {
        const char* text = handler->getErrorText();
        if (text && *text)
            UAlert::show(text, nullptr);
    }
    return written;
}
