#pragma once
// FXmlArchive: stores attribute trees, and named root objects that save themselves into trees, as indented XML text
// and reads them back, making objects by class name only when they are asked for. Objects mentioned twice are
// written once and referred to by an identifier; reading leaves placeholders (FXmlReference, FXmlObject) in the
// trees until the objects are resolved.

#include "frame/base/shared.h"
#include "frame/base/string.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CmLinkedList;
class FAttributes;
class FFileStream;
class FFileType;
class FStream;
class FStringIDAttribute;

// A reference to an object written elsewhere in the document.
class FXmlReference : public CmObject
{
    FCLASS_DECLARE(FXmlReference)
public:
    explicit FXmlReference(int32_t id = 0) : id(id) {}
    FXmlReference(const FXmlReference& other) = default;

    int32_t id;
};

// An object read from a document and not made yet: its identifier, class name and the tree it loads from.
class FXmlObject : public FShared
{
    FCLASS_DECLARE(FXmlObject)
public:
    FXmlObject() = default;
    // Takes over the caller's reference to the tree.
    FXmlObject(int32_t id, FAttributes* tree, const char* className);
    // The same object, tree (one more reference) and names.
    FXmlObject(const FXmlObject& other);
    FXmlObject& operator=(const FXmlObject&) = delete;
    ~FXmlObject() override;

    bool isEqual(const CmObject* other) const override;
    int32_t compare(const CmObject* other) const override;
    int32_t hash(int32_t tableSize) const override;

    // The object with one reference for the caller, made on the first call: created through the class registry's
    // checked creation against expectedClass ("CmObject" for null) and loaded from the tree, which is then
    // dropped. A class that is not a kind of expectedClass makes nothing and keeps the tree for a later call.
    // Null when nothing can be made.
    virtual CmObject* resolve(const char* expectedClass = nullptr);

    int32_t id() const { return id_; }
    const CmStringValue& storedClassName() const { return className_; }
    FAttributes* tree() const { return tree_; }

private:
    CmObject* object_ = nullptr;
    // The object is counted: this placeholder holds one reference to it until it goes.
    bool holdsObject_ = false;
    int32_t id_ = 0;
    FAttributes* tree_ = nullptr;
    CmStringValue className_;
};

class FXmlArchive
{
public:
    // Reading archives become currentXmlArchive until they are destroyed; the stream is borrowed.
    FXmlArchive(FStream* stream, bool writing);
    FXmlArchive(const FXmlArchive&) = delete;
    FXmlArchive& operator=(const FXmlArchive&) = delete;
    // Releases every placeholder read, the objects parked by xmlKeepAlive and the roots, and empties the text
    // buffer pool.
    ~FXmlArchive();

    // "Quenvar XML File", type "TEXT", extension "xml".
    static const FFileType& fileType();

    // Roots to write, borrowed and kept in name order: written as references to objects (followed by the objects)
    // or as trees in place. A null object removes the name.
    void addRootReference(const char* name, CmObject* object);
    void addRootTree(const char* name, CmObject* object);

    // False when an object does not save itself, a root has no object, a write fails or an escaped name or string
    // would be too long for the reader to take back; the text written so far stays.
    bool writeAttributes(const char* documentName, const FAttributes& tree);
    bool writeRootObjects(const char* documentName);

    // Fill the tree, or the root lists, from the stream; false on any parse error or rule broken (what was read
    // until then stays). readRootObjects answers false at once for a writing archive.
    bool readAttributes(const char* documentName, FAttributes& tree);
    bool readRootObjects(const char* documentName);
    // The parser's error code of the last read (FXmlParser::Error), 0 when it succeeded.
    int32_t readError() const { return readError_; }

    // The named root reference's object with one reference for the caller; null when missing or (className given)
    // not a kind of className.
    CmObject* getRootObject(const char* name, const char* className = nullptr);
    // object.loadAttributes from the named root tree, which is then dropped; false when there is none.
    bool restoreRoot(const char* name, CmObject& object);
    // The object a reference stands for, with one reference for the caller, or null.
    CmObject* resolveReference(const FXmlReference& reference, const char* expectedClass = nullptr);

private:
    friend class FXmlArchiveReader;
    friend class FXmlArchiveWriter;
    using RootList = std::vector<std::unique_ptr<FStringIDAttribute>>;

    static void setRoot(RootList& list, const char* name, CmObject* object, uint16_t ownership);
    static FStringIDAttribute* findRoot(const RootList& list, const char* name);
    bool read(const char* documentName, FAttributes* target, bool roots);

    FStream* stream_;
    bool writing_;
    // The reading archive this one took the place of as currentXmlArchive; it is put back on destruction.
    FXmlArchive* previous_ = nullptr;
    int32_t readError_ = 0;
    RootList rootReferences_;
    RootList rootTrees_;
    // Every object element read, by identifier; each holds one reference.
    std::unordered_map<int32_t, FXmlObject*> objects_;
};

// The archive that resolves identifiers while it reads, or null.
extern FXmlArchive* currentXmlArchive;
// Objects handed over by readers (without a new reference) to live until the reading archive is destroyed.
CmLinkedList& xmlKeepAliveList();
void xmlKeepAlive(CmObject* object);

// One object as an XML file in the user's settings folder ("<fileName>.xml", a plain file name). Saving writes
// beside the old file and replaces it only when everything was written; loading tries the settings folder, then
// the program folder.
bool saveXmlFile(const char* fileName, const char* documentName, const CmObject& object, bool ask);
bool loadXmlFile(const char* fileName, const char* documentName, CmObject& object);
// A stream writing a new file that replaces the old one only when FNFileSystem::commitStream keeps it; null when
// the user declines to replace an existing file (ask) or the file cannot be made.
FFileStream* openXmlFileForWriting(const char* fileName, bool ask);
// The file of the settings folder, else the one of the program folder; close with FNFileSystem::closeStream.
FStream* openXmlFileForReading(const char* fileName);
bool deleteXmlFile(const char* fileName);
