#include "frame/collect/xml_archive.h"

#include "frame/base/class_registry.h"
#include "frame/collect/attribute_lists.h"
#include "frame/collect/attribute_value.h"
#include "frame/collect/attributes.h"
#include "frame/collect/buffer.h"
#include "frame/collect/buffer_pool.h"
#include "frame/collect/linked_list.h"
#include "frame/collect/xml_parser.h"
#include "frame/collect/xml_placeholder.h"
#include "frame/gui/skin/translated_string.h"
#include "frame/gui/view/alert.h"
#include "frame/storage/memory_stream.h"
#include "frame/storage/native_file_system.h"
#include "platform/base/hex_digit.h"
#include "platform/shell/folders.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <unordered_set>

FCLASS_DEFINE_NOT_FROM_DATA(FXmlReference, CmObject, 0)
FCLASS_DEFINE_NOT_FROM_DATA(FXmlObject, FShared, 0)

FXmlArchive* currentXmlArchive = nullptr;

namespace
{

// Objects made while other objects load from their trees; chains deeper than this resolve to null, and so does an
// object asked for again while it is still loading (a cycle).
constexpr int32_t kMaxResolveNesting = FAttributes::kMaxNesting;
int32_t resolveNesting = 0;

// Trees nested deeper than this fail the document while it is written (the reader could not take them back).
constexpr int32_t kMaxWriteDepth = FXmlParser::kMaxDepth - 8;

class XmlResolver final : public FXmlPlaceholderResolver
{
public:
    bool isPlaceholder(const CmObject& object) const override
    {
        return object.isKindOf("FXmlObject") || object.isKindOf("FXmlReference");
    }
    CmObject* resolve(CmObject& placeholder, const char* expectedClass) const override
    {
        if (placeholder.isKindOf("FXmlObject"))
            return static_cast<FXmlObject&>(placeholder).resolve(expectedClass);
        if (placeholder.isKindOf("FXmlReference") && currentXmlArchive)
            return currentXmlArchive->resolveReference(static_cast<FXmlReference&>(placeholder), expectedClass);
        return nullptr;
    }
    bool isReading() const override { return currentXmlArchive != nullptr; }
};

XmlResolver resolver;

template <class T>
T* kindOf(CmObject* object)
{
    return object && object->isKindOf(T::classRecord.name()) ? static_cast<T*>(object) : nullptr;
}

} // namespace

// Placeholders

FXmlObject::FXmlObject(int32_t id, FAttributes* tree, const char* className)
    : id_(id), tree_(tree), className_(className)
{
}

FXmlObject::FXmlObject(const FXmlObject& other)
    : FShared(other), object_(other.object_), holdsObject_(other.holdsObject_), id_(other.id_), tree_(other.tree_),
      className_(other.className_)
{
    if (tree_)
        tree_->retain();
    if (holdsObject_)
        object_->retain();
}

FXmlObject::~FXmlObject()
{
    if (tree_)
        tree_->release();
    if (holdsObject_)
        object_->release();
}

bool FXmlObject::isEqual(const CmObject* other) const
{
    return other && other->isKindOf("FXmlObject") && static_cast<const FXmlObject*>(other)->id_ == id_;
}

int32_t FXmlObject::compare(const CmObject* other) const
{
    if (!other || !other->isKindOf("FXmlObject"))
        return FShared::compare(other);
    const int32_t otherId = static_cast<const FXmlObject*>(other)->id_;
    return id_ < otherId ? -1 : id_ > otherId ? 1 : 0;
}

int32_t FXmlObject::hash(int32_t tableSize) const
{
    if (tableSize < 1)
        return 0;
    const int32_t remainder = id_ % tableSize;
    return remainder < 0 ? remainder + tableSize : remainder;
}

CmObject* FXmlObject::resolve(const char* expectedClass)
{
    if (object_)
    {
        object_->retain();
        return object_;
    }
    if (!tree_ || resolveNesting >= kMaxResolveNesting)
        return nullptr;
    const char* expected = expectedClass ? expectedClass : "CmObject";
    const FClassRegistry* registry = FClassRegistry::instance();
    const FClass* record = registry ? registry->find(className_.text()) : nullptr;
    // A class that stored data may make, but not for this caller: another caller may still ask for it.
    if (record && FClassRegistry::allowsCreation(*record, "CmObject") &&
        !FClassRegistry::allowsCreation(*record, expected))
        return nullptr;
    CmObject* made = registry ? registry->createChecked(className_.text(), expected) : nullptr;
    FAttributes* tree = tree_;
    if (made)
    {
        // The tree stays until the object has loaded, so that a cycle back to this object finds it busy.
        ++resolveNesting;
        const bool loaded = made->loadAttributes(*tree);
        --resolveNesting;
        if (!loaded)
        {
            made->release();
            made = nullptr;
        }
    }
    tree_ = nullptr;
    tree->release();
    if (made)
    {
        // Counted objects are held until the archive goes, so that every later resolve finds them alive.
        made->retain();
        holdsObject_ = made->refCount() > 1;
        object_ = made;
    }
    return made;
}

// The archive

FXmlArchive::FXmlArchive(FStream* stream, bool writing) : stream_(stream), writing_(writing)
{
    if (!FXmlPlaceholderResolver::installed())
        FXmlPlaceholderResolver::install(&resolver);
    if (!writing_)
    {
        previous_ = currentXmlArchive;
        currentXmlArchive = this;
    }
}

FXmlArchive::~FXmlArchive()
{
    if (!writing_ && currentXmlArchive == this)
        currentXmlArchive = previous_;
    for (auto& [id, object] : objects_)
        object->release();
    objects_.clear();
    CmLinkedList& kept = xmlKeepAliveList();
    while (CmObject* object = kept.removeFirst())
        object->release();
    textBufferPool().trim(0);
}

const FFileType& FXmlArchive::fileType()
{
    static const FFileType type("Quenvar XML File", "TEXT", "xml", "xml");
    return type;
}

FStringIDAttribute* FXmlArchive::findRoot(const RootList& list, const char* name)
{
    for (const auto& entry : list)
        if (entry->key.compare(name) == 0)
            return entry.get();
    return nullptr;
}

void FXmlArchive::setRoot(RootList& list, const char* name, CmObject* object, uint16_t ownership)
{
    auto at =
        std::find_if(list.begin(), list.end(), [name](const auto& entry) { return entry->key.compare(name) >= 0; });
    if (at != list.end() && (*at)->key.compare(name) == 0)
    {
        if (object)
            (*at)->setObject(object, ownership);
        else
            list.erase(at);
        return;
    }
    if (!object)
        return;
    std::unique_ptr<FStringIDAttribute> entry(new (std::nothrow) FStringIDAttribute(name));
    if (!entry)
    {
        if (ownership == FAttributeValue::kOwned)
            object->release();
        return;
    }
    entry->setObject(object, ownership);
    list.insert(at, std::move(entry));
}

void FXmlArchive::addRootReference(const char* name, CmObject* object)
{
    setRoot(rootReferences_, name, object, 0);
}

void FXmlArchive::addRootTree(const char* name, CmObject* object)
{
    setRoot(rootTrees_, name, object, 0);
}

CmObject* FXmlArchive::resolveReference(const FXmlReference& reference, const char* expectedClass)
{
    const auto found = objects_.find(reference.id);
    return found == objects_.end() ? nullptr : found->second->resolve(expectedClass);
}

CmObject* FXmlArchive::getRootObject(const char* name, const char* className)
{
    const FStringIDAttribute* entry = findRoot(rootReferences_, name);
    auto* reference = entry ? kindOf<FXmlReference>(entry->objectValue()) : nullptr;
    CmObject* object = reference ? resolveReference(*reference, className) : nullptr;
    if (object && className && !object->isKindOf(className))
    {
        object->release();
        return nullptr;
    }
    return object;
}

bool FXmlArchive::restoreRoot(const char* name, CmObject& object)
{
    const auto at = std::find_if(rootTrees_.begin(), rootTrees_.end(),
                                 [name](const auto& entry) { return entry->key.compare(name) == 0; });
    auto* tree = at != rootTrees_.end() ? kindOf<FAttributes>((*at)->objectValue()) : nullptr;
    if (!tree)
        return false;
    const bool loaded = object.loadAttributes(*tree);
    rootTrees_.erase(at);
    return loaded;
}

// Writing

class FXmlArchiveWriter
{
public:
    explicit FXmlArchiveWriter(FStream* stream) : stream_(stream)
    {
        failed_ = !stream_ || !textBufferPool().take(line_, 1024);
    }
    FXmlArchiveWriter(const FXmlArchiveWriter&) = delete;
    FXmlArchiveWriter& operator=(const FXmlArchiveWriter&) = delete;
    ~FXmlArchiveWriter()
    {
        for (FAttributes* tree : trees_)
            tree->release();
        line_.clear();
        textBufferPool().give(line_);
    }

    bool failed() const { return failed_; }

    // One line of depth * 3 spaces, the parts and CR LF.
    void begin(int32_t depth)
    {
        line_.clear();
        for (int32_t i = 0; i < depth * 3; ++i)
            line_.appendByte(' ');
    }
    FXmlArchiveWriter& operator<<(const char* text)
    {
        if (!line_.appendString(text ? text : ""))
            failed_ = true;
        return *this;
    }
    // Escaped as the reader decodes it; text the reader could not take back fails the document.
    FXmlArchiveWriter& escaped(const char* text)
    {
        const int32_t before = line_.usedSize();
        xmlEscapeToBuffer(line_, text ? text : "");
        if (line_.usedSize() - before > FXmlParser::kMaxValueLength)
            failed_ = true;
        return *this;
    }
    // The opening text, then the escaped name.
    FXmlArchiveWriter& named(const char* open, const char* name)
    {
        *this << open;
        return escaped(name);
    }
    FXmlArchiveWriter& integer(int64_t value)
    {
        char digits[24];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        line_.append(digits, int32_t(result.ptr - digits));
        return *this;
    }
    FXmlArchiveWriter& real(double value)
    {
        char digits[80];
        const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 50);
        line_.append(digits, int32_t(result.ptr - digits));
        return *this;
    }
    void end()
    {
        *this << "\r\n";
        put();
    }
    void emptyLine()
    {
        line_.clear();
        end();
    }
    void line(int32_t depth, const char* a, const char* b = nullptr, const char* c = nullptr)
    {
        begin(depth);
        *this << a << b << c;
        end();
    }

    bool writeMembers(const FAttributes& tree, int32_t depth);
    bool writeObject(const CmObject& object, int32_t depth, const char* name);
    // The objects deferred so far and those deferred while writing them, each followed by an empty line.
    void writeDeferred();
    // The object's identifier in this document: a counter, never 0.
    int32_t idOf(const CmObject* object)
    {
        const auto [at, added] = ids_.try_emplace(object, int32_t(ids_.size() + 1));
        return at->second;
    }
    bool markWritten(const CmObject* object) { return written_.insert(object).second; }
    bool hasDeferred() const { return !deferred_.empty(); }

private:
    void put()
    {
        if (failed_)
            return;
        if (stream_->write(line_.data(), line_.usedSize()) != line_.usedSize())
            failed_ = true;
    }
    void writeMember(const FStringIDAttribute& member, int32_t depth);
    void writeObjectMember(const char* name, CmObject* object, int32_t depth);
    void writeBytes(const uint8_t* bytes, int64_t size, int32_t depth);
    void reference(const char* name, const CmObject* object, int32_t depth)
    {
        begin(depth);
        named("<obj name=\"", name) << "\" ID=\"";
        integer(idOf(object)) << "\"/>";
        end();
    }
    // "<list name=\"K\" type=\"T\">".
    void listStart(const char* name, const char* type, int32_t depth)
    {
        begin(depth);
        named("<list name=\"", name) << "\" type=\"" << type << "\">";
        end();
    }

    // A list of numbers or strings: "<item value=\"V\"/>" per item, the list's cursor back at 0.
    template <class List, class WriteValue>
    void writeItems(const char* name, const char* type, List& list, int32_t depth, WriteValue writeValue)
    {
        listStart(name, type, depth);
        list.cursor = 0;
        for (int32_t i = 0; i < list.items.count(); ++i)
        {
            begin(depth + 1);
            *this << "<item value=\"";
            writeValue(*list.items.at(i));
            *this << "\"/>";
            end();
        }
        line(depth, "</list>");
    }

    FStream* stream_;
    CmBuffer line_;
    bool failed_ = false;
    std::unordered_map<const CmObject*, int32_t> ids_;
    std::unordered_set<const CmObject*> written_;
    std::deque<const CmObject*> deferred_;
    // The trees objects saved themselves into, kept until the document is written: they hold what they mention.
    std::vector<FAttributes*> trees_;
};

bool FXmlArchiveWriter::writeMembers(const FAttributes& tree, int32_t depth)
{
    if (depth > kMaxWriteDepth)
        failed_ = true;
    const CmArray* members = tree.items();
    for (int32_t i = 0; !failed_ && members && i < members->count(); ++i)
        writeMember(*static_cast<const FStringIDAttribute*>(members->at(i)), depth);
    return !failed_;
}

void FXmlArchiveWriter::writeMember(const FStringIDAttribute& member, int32_t depth)
{
    const char* name = member.key.text();
    const uint16_t flags = member.flags();
    if (flags & FAttributeValue::kInteger)
    {
        begin(depth);
        named("<int name=\"", name) << "\" value=\"";
        integer(member.intValue()) << "\"/>";
        end();
    }
    else if (flags & FAttributeValue::kFloat)
    {
        begin(depth);
        named("<float name=\"", name) << "\" value=\"";
        real(member.floatValue()) << "\"/>";
        end();
    }
    else if (flags & FAttributeValue::kString)
    {
        begin(depth);
        named("<string name=\"", name) << "\" value=\"";
        escaped(member.getString()) << "\"/>";
        end();
    }
    else if (CmObject* object = member.objectValue())
        writeObjectMember(name, object, depth);
}

void FXmlArchiveWriter::writeObjectMember(const char* name, CmObject* object, int32_t depth)
{
    if (auto* list = kindOf<FObjectList>(object))
    {
        listStart(name, "obj", depth);
        list->cursor = 0;
        for (int32_t i = 0; !failed_ && i < list->items.count(); ++i)
        {
            const CmObject* item = *list->items.at(i);
            if (!item)
                continue;
            if (markWritten(item))
                writeObject(*item, depth + 1, nullptr);
            else
            {
                begin(depth + 1);
                *this << "<item value=\"";
                integer(idOf(item)) << "\"/>";
                end();
            }
        }
        line(depth, "</list>");
    }
    else if (auto* subList = kindOf<FSubList>(object))
    {
        listStart(name, "list", depth);
        subList->cursor = 0;
        for (int32_t i = 0; !failed_ && i < subList->trees.count(); ++i)
        {
            const auto* tree = kindOf<FAttributes>(subList->trees.at(i));
            if (!tree)
                continue;
            line(depth + 1, "<item>");
            writeMembers(*tree, depth + 2);
            line(depth + 1, "</item>");
        }
        line(depth, "</list>");
    }
    else if (auto* tree = kindOf<FAttributes>(object))
    {
        begin(depth);
        named("<member name=\"", name) << "\">";
        end();
        writeMembers(*tree, depth + 1);
        line(depth, "</member>");
    }
    else if (object->isKindOf("CmBuffer") || object->isKindOf("FBuffer") || object->isKindOf("FMemoryStream"))
    {
        begin(depth);
        named("<bin name=\"", name) << "\">";
        end();
        if (auto* buffer = kindOf<CmBuffer>(object))
            writeBytes(buffer->data(), buffer->capacity(), depth);
        else if (auto* bytes = kindOf<FBuffer>(object))
            writeBytes(static_cast<const uint8_t*>(bytes->data), bytes->size, depth);
        else
        {
            auto* stream = static_cast<FMemoryStream*>(object);
            writeBytes(stream->data(), stream->size(), depth);
        }
        line(depth, "</bin>");
    }
    else if (auto* ints = kindOf<FIntList>(object))
        writeItems(name, "int", *ints, depth, [this](int64_t value) { integer(value); });
    else if (auto* floats = kindOf<FFloatList>(object))
        writeItems(name, "float", *floats, depth, [this](double value) { real(value); });
    else if (auto* strings = kindOf<FStringList>(object))
        writeItems(name, "string", *strings, depth, [this](const char* value) { escaped(value); });
    else if (auto* linked = kindOf<CmLinkedList>(object);
             linked && (linked->isEmpty() || linked->at(0)->isClass("CmString")))
    {
        listStart(name, "string", depth);
        CmAutoPtr<CmIterator> iterator(linked->newIterator());
        while (iterator && !iterator->done())
        {
            const CmObject* element = iterator->next();
            if (!element || !element->isClass("CmString"))
                continue;
            begin(depth + 1);
            named("<item value=\"", static_cast<const CmString*>(element)->value.text()) << "\"/>";
            end();
        }
        line(depth, "</list>");
    }
    else if (!markWritten(object))
        reference(name, object, depth);
    else if (depth <= 5)
        writeObject(*object, depth, name);
    else
    {
        deferred_.push_back(object);
        reference(name, object, depth);
    }
}

void FXmlArchiveWriter::writeBytes(const uint8_t* bytes, int64_t size, int32_t depth)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    for (int64_t offset = 0; bytes && offset < size && !failed_; offset += 32)
    {
        line_.clear();
        for (int32_t i = 0; i <= depth; ++i)
            line_.appendByte(9);
        for (int64_t i = offset; i < std::min(size, offset + 32); ++i)
        {
            line_.appendByte(uint8_t(digits[bytes[i] >> 4]));
            line_.appendByte(uint8_t(digits[bytes[i] & 15]));
        }
        line_.appendByte(10);
        put();
    }
}

bool FXmlArchiveWriter::writeObject(const CmObject& object, int32_t depth, const char* name)
{
    if (failed_)
        return false;
    auto* tree = new (std::nothrow) FAttributes;
    if (!tree || !object.saveAttributes(*tree))
    {
        if (tree)
            tree->release();
        failed_ = true;
        return false;
    }
    trees_.push_back(tree);
    const FClass* record = object.classInfo();
    const bool ownRecord = record && FClass::sameName(record->name(), object.className());
    begin(depth);
    *this << "<obj class=\"" << (ownRecord ? record->storedName() : object.className()) << "\" ID=\"";
    integer(idOf(&object)) << "\"";
    if (name)
        named(" name=\"", name) << "\"";
    *this << ">";
    end();
    writeMembers(*tree, depth + 1);
    line(depth, "</obj>");
    return !failed_;
}

void FXmlArchiveWriter::writeDeferred()
{
    while (!deferred_.empty() && !failed_)
    {
        const CmObject* object = deferred_.front();
        deferred_.pop_front();
        writeObject(*object, 1, nullptr);
        emptyLine();
    }
}

bool FXmlArchive::writeAttributes(const char* documentName, const FAttributes& tree)
{
    FXmlArchiveWriter writer(stream_);
    writer.line(0, "<", documentName, ">");
    if (!writer.writeMembers(tree, 1))
        return false;
    if (writer.hasDeferred())
        writer.emptyLine();
    writer.writeDeferred();
    if (writer.failed())
        return false;
    writer.line(0, "</", documentName, ">");
    return !writer.failed();
}

bool FXmlArchive::writeRootObjects(const char* documentName)
{
    FXmlArchiveWriter writer(stream_);
    for (const RootList* list : {&rootReferences_, &rootTrees_})
        for (const auto& entry : *list)
            if (!entry->objectValue())
                return false;
    writer.line(0, "<", documentName, ">");
    writer.line(1, "<rootObjects>");
    for (const auto& entry : rootReferences_)
    {
        writer.begin(2);
        writer.named("<root name=\"", entry->key.text()) << "\" ID=\"";
        writer.integer(writer.idOf(entry->objectValue())) << "\"/>";
        writer.end();
    }
    for (const auto& entry : rootTrees_)
    {
        auto* tree = new (std::nothrow) FAttributes;
        if (!tree || !entry->objectValue()->saveAttributes(*tree))
        {
            if (tree)
                tree->release();
            return false;
        }
        writer.begin(2);
        writer.named("<root name=\"", entry->key.text()) << "\">";
        writer.end();
        const bool written = writer.writeMembers(*tree, 3);
        tree->release();
        if (!written)
            return false;
        writer.line(2, "</root>");
    }
    writer.line(1, "</rootObjects>");
    writer.emptyLine();
    writer.writeDeferred();
    for (const auto& entry : rootReferences_)
    {
        if (writer.failed())
            return false;
        const CmObject* object = entry->objectValue();
        if (!writer.markWritten(object))
            continue;
        writer.writeObject(*object, 1, nullptr);
        writer.emptyLine();
        writer.writeDeferred();
    }
    if (writer.failed())
        return false;
    writer.line(0, "</", documentName, ">");
    return !writer.failed();
}

// Reading

namespace
{

// What the content of the element being read goes into.
enum ReadKind : int32_t
{
    kObjectContent = 0,  // FAttributes
    kMemberContent = 1,  // FAttributes
    kBinaryContent = 2,  // FMemoryStream
    kIntItems = 3,       // FIntList
    kFloatItems = 4,     // FFloatList
    kStringItems = 5,    // CmLinkedList of CmString
    kObjectItems = 6,    // CmLinkedList of placeholders
    kSubListItems = 7,   // FSubList
    kItemContent = 8,    // FAttributes
    kDocumentContent = 9 // the expected document element name
};

struct ReadContext
{
    int32_t kind;
    void* receiver;
};

const char* attributeValue(const CmArray& attributes, const char* name)
{
    for (int32_t i = 0; i < attributes.count(); ++i)
    {
        const auto* attribute = static_cast<const FXmlAttribute*>(attributes.at(i));
        if (attribute->name.compare(name, 1) == 0)
            return attribute->value.text();
    }
    return nullptr;
}

// Numbers in the C locale; a missing or unreadable number is 0, as is one that does not fit.
template <class T>
T numberValue(const CmArray& attributes, const char* name)
{
    const char* text = attributeValue(attributes, name);
    T value = 0;
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    if (*text == '+')
        ++text;
    const auto result = std::from_chars(text, text + std::strlen(text), value);
    return result.ec == std::errc() ? value : T(0);
}

} // namespace

class FXmlArchiveReader : public FXmlParser
{
public:
    FXmlArchiveReader(FXmlArchive& archive, FStream* stream, FAttributes* target, bool roots)
        : FXmlParser(stream, true), archive_(archive), target_(target), roots_(roots)
    {
    }

    bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData) override;
    bool endElement(const char* name, void* userData) override
    {
        const auto* context = static_cast<const ReadContext*>(userData);
        if (context->kind == kDocumentContent && std::strcmp(name, static_cast<const char*>(context->receiver)) == 0)
            documentClosed_ = true;
        return true;
    }
    void characters(const char* text, int32_t length, void* userData) override;

    bool documentClosed() const { return documentClosed_; }

private:
    FAttributes* receivingTree(const ReadContext& context) const
    {
        if (context.kind == kDocumentContent)
            return target_;
        if (context.kind == kObjectContent || context.kind == kMemberContent || context.kind == kItemContent)
            return static_cast<FAttributes*>(context.receiver);
        return nullptr;
    }
    // The content of a non-empty element parsed into receiver.
    bool content(bool isEmpty, int32_t kind, void* receiver)
    {
        ReadContext inner{kind, receiver};
        return isEmpty || parse(&inner);
    }
    // made, filled with the content of a non-empty element; null (made released) when it was not made or the
    // content fails.
    template <class T>
    T* filled(T* made, bool isEmpty, int32_t kind)
    {
        if (made && !content(isEmpty, kind, made))
        {
            made->release();
            return nullptr;
        }
        return made;
    }
    bool readObject(const char* name, const CmArray& attributes, bool isEmpty, const ReadContext& context);
    bool readItem(const CmArray& attributes, bool isEmpty, const ReadContext& context);
    bool readList(const char* name, const char* type, FAttributes& tree, bool isEmpty);

    FXmlArchive& archive_;
    FAttributes* target_;
    bool roots_;
    bool documentClosed_ = false;
    // The high half of a byte whose low half has not come yet; -1 for none.
    int pendingNibble_ = -1;
};

bool FXmlArchiveReader::startElement(const char* element, const CmArray& attributes, bool isEmpty, void* userData)
{
    const auto& context = *static_cast<const ReadContext*>(userData);
    FAttributes* tree = receivingTree(context);
    const char* name = attributeValue(attributes, "name");

    if (std::strcmp(element, "rootObjects") == 0)
        return true;
    if (std::strcmp(element, "root") == 0)
    {
        // Roots belong to root-object documents only.
        if (!roots_ || !name)
            return false;
        if (isEmpty)
        {
            const int32_t id = numberValue<int32_t>(attributes, "ID");
            auto* reference = id ? new (std::nothrow) FXmlReference(id) : nullptr;
            if (!reference)
                return false;
            FXmlArchive::setRoot(archive_.rootReferences_, name, reference, FAttributeValue::kOwned);
            return true;
        }
        auto* rootTree = filled(new (std::nothrow) FAttributes, false, kObjectContent);
        if (!rootTree)
            return false;
        FXmlArchive::setRoot(archive_.rootTrees_, name, rootTree, FAttributeValue::kOwned);
        return true;
    }
    if (std::strcmp(element, "int") == 0 || std::strcmp(element, "float") == 0)
    {
        if (!tree)
            return false;
        if (name && element[0] == 'i')
            tree->setInt(name, numberValue<int64_t>(attributes, "value"));
        else if (name)
            tree->setFloat(name, numberValue<double>(attributes, "value"));
        return true;
    }
    if (std::strcmp(element, "string") == 0)
    {
        if (!tree)
            return false;
        if (const char* value = attributeValue(attributes, "value"); name && value)
            tree->setStringMember(name, value, false, 0);
        return true;
    }
    if (std::strcmp(element, "bin") == 0)
    {
        pendingNibble_ = -1;
        auto* bytes = name && tree ? filled(new (std::nothrow) FMemoryStream, isEmpty, kBinaryContent) : nullptr;
        return bytes && tree->setObjectMember(name, bytes, 1, 0);
    }
    if (std::strcmp(element, "member") == 0)
    {
        auto* member = name && tree ? filled(new (std::nothrow) FAttributes, isEmpty, kMemberContent) : nullptr;
        return member && tree->setMember(name, member, true);
    }
    if (std::strcmp(element, "list") == 0)
    {
        const char* type = attributeValue(attributes, "type");
        return name && type && tree && readList(name, type, *tree, isEmpty);
    }
    if (std::strcmp(element, "item") == 0)
        return readItem(attributes, isEmpty, context);
    if (std::strcmp(element, "obj") == 0)
        return readObject(name, attributes, isEmpty, context);
    if (context.kind == kDocumentContent && std::strcmp(element, static_cast<const char*>(context.receiver)) == 0)
        return true;
    if (context.kind == kDocumentContent)
        setError(kMalformed);
    return false;
}

bool FXmlArchiveReader::readList(const char* name, const char* type, FAttributes& tree, bool isEmpty)
{
    CmObject* list = nullptr;
    int32_t kind = 0;
    if (std::strcmp(type, "obj") == 0 || std::strcmp(type, "string") == 0)
    {
        auto* linked = new (std::nothrow) CmLinkedList;
        if (linked)
            linked->setOwnership(CmContainer::kOwned);
        list = linked;
        kind = type[0] == 'o' ? kObjectItems : kStringItems;
    }
    else if (std::strcmp(type, "list") == 0)
    {
        list = new (std::nothrow) FSubList;
        kind = kSubListItems;
    }
    else if (std::strcmp(type, "int") == 0)
    {
        list = new (std::nothrow) FIntList;
        kind = kIntItems;
    }
    else if (std::strcmp(type, "float") == 0)
    {
        list = new (std::nothrow) FFloatList;
        kind = kFloatItems;
    }
    else
        return true; // an unknown kind of list holds nothing; its items are passed over
    list = filled(list, isEmpty, kind);
    return list && tree.setObjectMember(name, list, 1, 0);
}

bool FXmlArchiveReader::readItem(const CmArray& attributes, bool isEmpty, const ReadContext& context)
{
    switch (context.kind)
    {
        case kIntItems:
        {
            const int64_t value = numberValue<int64_t>(attributes, "value");
            return isEmpty && static_cast<FIntList*>(context.receiver)->items.add(&value);
        }
        case kFloatItems:
        {
            const double value = numberValue<double>(attributes, "value");
            return isEmpty && static_cast<FFloatList*>(context.receiver)->items.add(&value);
        }
        case kStringItems:
        {
            if (!isEmpty)
                return false;
            auto* list = static_cast<CmLinkedList*>(context.receiver);
            for (int32_t i = 0; i < attributes.count(); ++i)
            {
                auto* attribute = static_cast<FXmlAttribute*>(attributes.at(i));
                if (attribute->name.compare("value", 1) != 0)
                    continue;
                auto* string = new (std::nothrow) CmString;
                if (!string)
                    return false;
                string->value = std::move(attribute->value);
                if (!list->append(string))
                {
                    string->release();
                    return false;
                }
            }
            return true;
        }
        case kObjectItems:
        {
            const int32_t id = numberValue<int32_t>(attributes, "value");
            auto* reference = isEmpty && id ? new (std::nothrow) FXmlReference(id) : nullptr;
            if (!reference)
                return false;
            if (!static_cast<CmLinkedList*>(context.receiver)->append(reference))
            {
                reference->release();
                return false;
            }
            return true;
        }
        case kSubListItems:
        {
            auto* tree = !isEmpty ? filled(new (std::nothrow) FAttributes, false, kItemContent) : nullptr;
            return tree && static_cast<FSubList*>(context.receiver)->trees.add(tree);
        }
        default:
            return true;
    }
}

bool FXmlArchiveReader::readObject(const char* name, const CmArray& attributes, bool isEmpty,
                                   const ReadContext& context)
{
    const int32_t id = numberValue<int32_t>(attributes, "ID");
    if (attributes.count() == 0 || id == 0)
        return false;
    FAttributes* tree = receivingTree(context);
    auto* list = !tree && (context.kind == kStringItems || context.kind == kObjectItems)
                     ? static_cast<CmLinkedList*>(context.receiver)
                     : nullptr;
    const char* className = attributeValue(attributes, "class");
    if (!className)
    {
        if (!name || (!tree && !list))
            return false;
        auto* reference = new (std::nothrow) FXmlReference(id);
        if (!reference)
            return false;
        if (tree)
            return tree->setObjectMember(name, reference, 1, 0);
        if (!list->append(reference))
        {
            reference->release();
            return false;
        }
        return true;
    }
    // Each identifier names one object: a second definition is a damaged document.
    if (archive_.objects_.count(id))
    {
        setError(kMalformed);
        return false;
    }
    auto* objectTree = filled(new (std::nothrow) FAttributes, isEmpty, kObjectContent);
    if (!objectTree)
        return false;
    auto* object = new (std::nothrow) FXmlObject(id, objectTree, className);
    if (!object)
    {
        objectTree->release();
        return false;
    }
    archive_.objects_.emplace(id, object);
    // The tree holds a reference of its own, so that it never points at a placeholder the archive has dropped.
    if (tree && name)
        tree->setObjectMember(name, object, 2, 0);
    else if (list && list->append(object))
        object->retain();
    return true;
}

void FXmlArchiveReader::characters(const char* text, int32_t length, void* userData)
{
    const auto& context = *static_cast<const ReadContext*>(userData);
    if (context.kind != kBinaryContent)
        return;
    auto* stream = static_cast<FMemoryStream*>(context.receiver);
    if (length == 0)
    {
        stream->compact();
        stream->rewind();
        pendingNibble_ = -1;
        return;
    }
    uint8_t bytes[1024];
    int32_t count = 0;
    for (int32_t i = 0; i < length; ++i)
    {
        const int nibble = platform::hexDigitValue(text[i]);
        if (nibble < 0)
            continue;
        if (pendingNibble_ < 0)
        {
            pendingNibble_ = nibble;
            continue;
        }
        bytes[count++] = uint8_t(pendingNibble_ << 4 | nibble);
        pendingNibble_ = -1;
        if (count == int32_t(sizeof bytes))
        {
            stream->write(bytes, count);
            count = 0;
        }
    }
    if (count > 0)
        stream->write(bytes, count);
}

bool FXmlArchive::read(const char* documentName, FAttributes* target, bool roots)
{
    if (!stream_ || !documentName)
        return false;
    FXmlArchiveReader reader(*this, stream_, target, roots);
    ReadContext context{kDocumentContent, const_cast<char*>(documentName)};
    bool read = reader.parse(&context);
    // A document cut short reads as a failure, not as a document with fewer members.
    if (read && !reader.documentClosed())
    {
        reader.setError(FXmlParser::kUnexpectedEnd);
        read = false;
    }
    readError_ = reader.error();
    return read;
}

bool FXmlArchive::readAttributes(const char* documentName, FAttributes& tree)
{
    return read(documentName, &tree, false);
}

bool FXmlArchive::readRootObjects(const char* documentName)
{
    return !writing_ && read(documentName, nullptr, true);
}

// Keep-alive list

CmLinkedList& xmlKeepAliveList()
{
    static CmLinkedList list;
    return list;
}

void xmlKeepAlive(CmObject* object)
{
    if (object && !xmlKeepAliveList().append(object))
        object->release();
}

// Files of the settings folder

namespace
{

FNPath xmlFilePath(const char* fileName, int32_t folder, bool create)
{
    FNPath path(fileName, folder, FNPath::kFile, nullptr, create);
    path.setFileType(FXmlArchive::fileType());
    path.setExtension(false);
    return path;
}

bool plainName(const char* fileName)
{
    return fileName && platform::isPlainFileName(fileName);
}

} // namespace

FFileStream* openXmlFileForWriting(const char* fileName, bool ask)
{
    if (!plainName(fileName))
        return nullptr;
    const FNPath path = xmlFilePath(fileName, FNPath::kSettingsFolder, true);
    FNFileSystem& files = FNFileSystem::instance();
    if (ask && files.exists(path))
    {
        static constexpr UTranslatedString question("Do you want to replace ");
        static constexpr UTranslatedString replace("Replace");
        static constexpr UTranslatedString cancel("Cancel");
        const std::string text = std::string(question.text()) + fileName + "?";
        if (UAlert::show(text.c_str(), replace.text(), cancel.text()) != 1)
            return nullptr;
    }
    return files.createSafeStream(path);
}

FStream* openXmlFileForReading(const char* fileName)
{
    if (!plainName(fileName))
        return nullptr;
    FNFileSystem& files = FNFileSystem::instance();
    for (const int32_t folder : {FNPath::kSettingsFolder, FNPath::kApplicationFolder})
        if (FStream* stream = files.openStream(xmlFilePath(fileName, folder, false), FNFileSystem::kRead))
            return stream;
    return nullptr;
}

bool deleteXmlFile(const char* fileName)
{
    return plainName(fileName) &&
           FNFileSystem::instance().deleteFile(xmlFilePath(fileName, FNPath::kSettingsFolder, false));
}

bool saveXmlFile(const char* fileName, const char* documentName, const CmObject& object, bool ask)
{
    FFileStream* stream = openXmlFileForWriting(fileName, ask);
    if (!stream)
        return false;
    bool saved = false;
    if (auto* tree = new (std::nothrow) FAttributes)
    {
        FXmlArchive archive(stream, true);
        saved = object.saveAttributes(*tree) && archive.writeAttributes(documentName, *tree);
        tree->release();
    }
    return FNFileSystem::instance().commitStream(stream, saved) && saved;
}

bool loadXmlFile(const char* fileName, const char* documentName, CmObject& object)
{
    FStream* stream = openXmlFileForReading(fileName);
    if (!stream)
        return false;
    bool loaded = false;
    {
        FXmlArchive archive(stream, false);
        if (auto* tree = new (std::nothrow) FAttributes)
        {
            if (archive.readAttributes(documentName, *tree))
            {
                tree->resolveAll();
                loaded = object.loadAttributes(*tree);
            }
            tree->release();
        }
    }
    FNFileSystem::instance().closeStream(stream);
    return loaded;
}
