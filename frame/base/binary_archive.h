#pragma once
// FBinaryArchive: the general object archive of the system, in which project roots, settings, presets and object
// copies are stored. Every object is preceded by its class record and followed by exactly the bytes its size field
// announces, so readers skip unknown classes and resynchronise after a load that read too little or too much.

#include "frame/base/archive.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class FFileType;

class FBinaryArchive : public FArchive
{
public:
    // Every position stored in the archive counts from the stream's position now, so an archive may begin anywhere.
    FBinaryArchive(FStream& stream, bool writing);
    // Releases each object read as often as keepUntilClose asked, last read first.
    ~FBinaryArchive() override;

    CmObject* readRoot(const char* expectedClass) override;
    bool writeRoot(const CmObject* object) override;
    // False when the object could not be written (the archive outgrew 2 GB, or the stream is a reading one).
    bool writeObject(const CmObject* object, bool shared) override;
    CmObject* readObject(const char* expectedClass, bool shared) override;
    bool writeString(const CmStringValue& value) override;
    bool writeMembers(const CmObject& object) override;
    bool readString(CmStringValue& value) override;
    bool readMembers(CmObject& object) override;
    // The version stored with the first class record read for exactly this class (no ancestors); 0 when none.
    int32_t storedClassVersion(const char* className) override;
    bool keepUntilClose(CmObject* object) override;
    // A class reference followed by an empty object.
    bool writeClass(const FClass* record) override;
    // Reads what writeClass wrote; for a known class sets classVersion to the stored version and answers the class.
    const FClass* readClass() override;

    // A copy of the object, written into memory and read back as an object of its class, after the before-write
    // hooks ran; null when the copy cannot be read.
    static CmObject* copyObject(const CmObject& object);

    // Binary archive files: "Quenvar BIN File", type "DATA", extension "bin".
    static const FFileType& fileType();
    // The object's members (store, no class record) in the file "<name>.bin" of the user's settings folder. The file
    // is written beside the old one and replaces it only when everything was written, so a failure keeps the old
    // file. Answers store's result; false when the file could not be written or the name is not a plain file name.
    static bool saveObjectFile(const char* name, const CmObject& object);
    // The object's members (load) from "<name>.bin" in the user's settings folder, else in the program folder.
    // Answers load's result; false when neither file opens.
    static bool loadObjectFile(const char* name, CmObject& object);

    // Objects nested deeper than this inside each other read as a bad reference.
    static constexpr int32_t kMaxDepth = 1000;

private:
    // Both tables are ordered by key; an entry goes behind those of an equal key and a lookup finds the first.
    struct ObjectEntry
    {
        int32_t key; // the object's id
        CmObject* object;
        int32_t extraReleases;
        // The archive holds a reference of its own (counted objects), released when it is destroyed.
        bool held;
        // Its load failed: back-references no longer find it.
        bool discarded;
    };
    struct ClassEntry
    {
        int32_t key;          // the position of the class record
        const FClass* record; // null for a class this program does not know or never makes from stored data
        int16_t version;      // -1 for such a class
    };
    // What reading a class reference yields.
    struct ClassReference
    {
        const FClass* record = nullptr;
        int16_t version = 0;
        int32_t tag = 0;
        int32_t size = 0;
    };

    // Archive-relative position of the stream, or -1 when it cannot be told or does not fit 31 bits.
    int32_t position();
    bool seekTo(int64_t relativePosition);
    bool writeClassReference(const FClass* record);
    ClassReference readClassReference();
    // Reads the name and version of a class record at the current position and enters it in the class table at
    // position. False (nothing entered) when either cannot be read.
    bool readClassRecord(int32_t position, const FClass*& record, int16_t& version);
    // Reads the int32 size of an object and checks it against the data left; false (error -98) when it does not fit.
    bool readSize(int32_t& size);
    // Moves past size bytes from the current position.
    void skip(int32_t size);
    void addClass(int32_t position, const FClass* record, int16_t version);
    const ClassEntry* findClass(int32_t position) const;
    ObjectEntry* findObject(int32_t id);

    int64_t start_;
    int32_t depth_ = 0;
    std::vector<ObjectEntry> objects_;
    std::vector<ClassEntry> classes_;
    // Ids of the objects and class records written, keyed by address.
    std::unordered_map<const CmObject*, int32_t> objectsWritten_;
    std::unordered_map<const FClass*, int32_t> classesWritten_;
};
