#pragma once
// FArchive: the object archive every class's load and store receive. It records each object's class so that readers
// can recreate it by name, writes an object reachable several times once, tells a reading object its stored class
// version and keeps the first error. Also the list of before-write hooks that writers of documents run first.

#include <cstdint>

class CmObject;
class CmStringValue;
class FClass;
class FStream;

class FArchive
{
public:
    // Error codes left in errorCode.
    enum Error : int32_t
    {
        kLoadFailed = -97,   // an object's own load answered false; the object was discarded
        kBadReference = -98, // a reference was unreadable or did not resolve, or a size did not fit the data
        kWrongClass = -100,  // the object is not of the expected class, or a class name was unreadable
    };

    // mode: true for an archive that writes (the class-table archive gives it another meaning).
    FArchive(FStream& stream, bool mode);
    FArchive(const FArchive&) = delete;
    FArchive& operator=(const FArchive&) = delete;
    // Never touches the stream.
    virtual ~FArchive() = default;

    // The top object of an archive.
    virtual CmObject* readRoot(const char* expectedClass) = 0;
    virtual bool writeRoot(const CmObject* object) = 0;
    // Writes a reference to the object and, unless it was written before, its class and the object itself. Shared
    // false writes a full copy every time and does not remember the object.
    virtual bool writeObject(const CmObject* object, bool shared) = 0;
    // Reads a reference; a first occurrence is created by class name and loads itself. The object carries one
    // reference for the caller. Null for a null reference and on failure; a null expected class means no check.
    // shared must be what the writer used.
    virtual CmObject* readObject(const char* expectedClass, bool shared) = 0;
    // The stream form of a string (CmStringValue::writeTo).
    virtual bool writeString(const CmStringValue& value) = 0;
    // The object's store, without class or reference record.
    virtual bool writeMembers(const CmObject& object) = 0;
    virtual bool readString(CmStringValue& value) = 0;
    // The object's load into an existing object.
    virtual bool readMembers(CmObject& object) = 0;
    // While an object's load runs: the version stored for its class; otherwise 0.
    virtual int32_t classVersion() const;
    // The version stored in this archive for the named class; 0 here.
    virtual int32_t storedClassVersion(const char* className);
    // The archive releases the object once more when it is destroyed; false here.
    virtual bool keepUntilClose(CmObject* object);
    // A class record alone.
    virtual bool writeClass(const FClass* record) = 0;
    virtual const FClass* readClass() = 0;

    FStream& stream() const { return *stream_; }
    bool mode() const { return mode_; }
    // 0 while no error occurred. Archive operations only ever set it from 0 to an error; a caller that knows how to
    // go on after a failed nested read may clear it.
    int32_t errorCode() const { return errorCode_; }
    void setErrorCode(int32_t code) { errorCode_ = code; }

    // The bytes a reader may still take for the object being read (the rest of the data when no object is being
    // read); readers bound the counts they read by it. Never negative.
    int64_t bytesLeft() const;
    // Drops a reference that reading created: the archive keeps it until it is destroyed when it can (so that a
    // later back-reference to the object stays valid), else it is released now.
    void releaseWhenClosed(CmObject* object);

    // Before-write hooks: functions that reset per-save state, called by writers of documents and object copies.
    // Registration appends (false when memory ran out); running calls each once, in order of registration.
    using Hook = void (*)();
    static bool addBeforeWriteHook(Hook hook);
    static void runBeforeWriteHooks();

protected:
    // Records code unless an error is already recorded.
    void fail(int32_t code);

    FStream* stream_;
    bool mode_;
    int32_t errorCode_ = 0;
    int32_t classVersion_ = 0;
    // The stream position that ends the data a reader may take (see bytesLeft); below 0: the stream's end unknown.
    int64_t limit_ = -1;
};
