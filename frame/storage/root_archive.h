#pragma once
// FRootArchive: the container of named root objects in which projects and pools are saved. Per root a "ROOT" chunk
// names it and its class and an "ARCH" chunk holds the object in a binary object archive, inside a big-endian RIFF
// form. Reading lists the roots first; each root is then recreated on demand by name.

#include "frame/storage/riff_chunker.h"
#include "platform/base/four_char_code.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CmObject;
class FStream;

class FRootArchive
{
public:
    // The form of project and pool files.
    static constexpr uint32_t kProjectForm = platform::fourCharCodeHighFirst("KRVT");
    static constexpr uint32_t kRootTag = platform::fourCharCodeHighFirst("ROOT");
    static constexpr uint32_t kArchiveTag = platform::fourCharCodeHighFirst("ARCH");
    // Root and class names are short; a longer one makes the file unreadable.
    static constexpr int32_t kMaxNameBytes = 4096;

    struct Root
    {
        std::string name;
        std::string className;
        // Not owned: the object added for writing, or the one readRoot made last.
        const CmObject* object = nullptr;
        // Where the root's "ARCH" chunk header begins; set by read.
        int64_t archPosition = -1;
    };

    // The stream is used, not owned. write, read and readRoot set its swap flag (the container is big-endian) and
    // leave it set.
    explicit FRootArchive(FStream& stream) : stream_(&stream) {}
    FRootArchive(const FRootArchive&) = delete;
    FRootArchive& operator=(const FRootArchive&) = delete;

    // Appends a root for writing under a copy of name, with the object's class name; the object stays the caller's.
    // False for a null name or object.
    bool addRoot(const char* name, const CmObject* object);
    // Writes the container of the roots in the order they were added. Stops at the first root that cannot be
    // written; the container size always matches what was written. True when every root was written.
    bool write(uint32_t formId);
    // Lists the roots of a container of the form without creating any object. False for another tag or form, and
    // for any chunk or text that does not fit what remains of the container or is cut short; nothing is listed then.
    bool read(uint32_t formId);
    // After a successful read: a new object read from the root of exactly that name, owned by the caller; every call
    // reads it afresh. Null when there is no such root, when its recorded class is unknown or not a kind of
    // expectedClass (nothing is created then), and when its archive cannot be read. Its archive is read within its
    // own chunk.
    CmObject* readRoot(const char* name, const char* expectedClass);

    int32_t rootCount() const { return int32_t(roots_.size()); }
    // Null outside 0 .. rootCount() - 1.
    const Root* rootAt(int32_t index) const;
    // The index of the first root named exactly name (case-sensitive), or -1.
    int32_t findRoot(const char* name) const;

private:
    bool writeRoot(const Root& root);
    bool writeText(const std::string& text);
    // Reads the texts of a "ROOT" chunk of size bytes, which they must fill exactly, and lists the root.
    bool readRootChunk(int32_t size);
    // An int32 length and that many bytes, taken from the left bytes of the chunk.
    bool readText(std::string& text, int64_t& left);
    // Moves past size bytes, checking that the last of them is there.
    bool skip(int32_t size);
    bool failRead();

    FStream* stream_;
    // Present while writing and after a successful read (readRoot needs it).
    std::optional<FRiffChunker> chunker_;
    std::vector<Root> roots_;
    // The stream position where the container read last ends.
    int64_t containerEnd_ = 0;
};
