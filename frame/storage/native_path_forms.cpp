// The stored forms of native paths: inside object archives (project files), in attribute trees, and as remembered
// folders in the "Default Paths" group of the defaults; and the file type worked out on demand.

#include "frame/base/archive.h"
#include "frame/collect/attributes.h"
#include "frame/collect/default_pool.h"
#include "frame/gui/skin/translated_string.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"
#include "frame/storage/stream.h"

#include <cctype>
#include <string>

namespace
{

constexpr const char* kDefaultPaths = "Default Paths";
const UTranslatedString kDirectory("Directory");

// Texts written with forward slashes (form 2) are native here already.
constexpr int32_t kPathForm = 1;

} // namespace

bool FNPath::store(FArchive& archive) const
{
    FStream& stream = archive.stream();
    return archive.writeString(name_) && fileType_.store(archive) && stream.writeInt32(kPathForm) &&
           stream.writeInt16(kind_) && archive.writeString(folder_);
}

bool FNPath::load(FArchive& archive)
{
    FStream& stream = archive.stream();
    CmStringValue folder;
    if (archive.readString(name_) && fileType_.load(archive))
    {
        int32_t form = -1;
        if (!stream.readInt32(form))
            form = -1;
        stream.readInt16(kind_);
        if (form == 0)
        {
            // An old form: a volume record that is no longer used.
            int16_t shortValue;
            int32_t longValue;
            uint8_t record[32];
            stream.readInt16(shortValue);
            stream.readInt32(longValue);
            stream.readInt16(shortValue);
            stream.read(record, sizeof record);
        }
        else if (form == 1 || form == 2)
            archive.readString(folder);
    }
    setStoredFolder(folder);
    return true;
}

bool FNPath::saveAttributes(FAttributes& attributes) const
{
    attributes.setString("Name", name_.text());
    attributes.setString("Path", folder_.text());
    if (kind_ != kFile)
        attributes.setInt("Type", kind_);
    if (!isFolder() && fileType_.isDefined())
        attributes.storeObject("FileType", fileType_);
    return true;
}

bool FNPath::loadAttributes(FAttributes& attributes)
{
    CmStringValue name;
    if (!attributes.getString("Name", name))
        return true;
    name_ = name;
    int32_t kind = kFile;
    kind_ = attributes.getInt32("Type", kind) ? int16_t(kind) : int16_t(kFile);
    if (!isFolder())
        attributes.restoreObject("FileType", fileType_);
    CmStringValue folder;
    attributes.getString("Path", folder);
    setStoredFolder(folder);
    return true;
}

void FNPath::setStoredFolder(const CmStringValue& folder)
{
    folder_ = folder;
    const char* text = folder_.text();
    const size_t length = std::char_traits<char>::length(text);
    if (length > 0 && text[length - 1] != '/' && !name_.isEmpty())
        folder_.append("/");
}

void FNPath::storeAsDefault(const char* key) const
{
    FDefaults* group = key && *key ? FDefaultPool::instance().getDefaults(kDefaultPaths, 0, true) : nullptr;
    CmStringValue text;
    if (group && getFullPath(text))
        group->setString(key, text.text());
}

bool FNPath::loadDefault(const char* key)
{
    FDefaults* group = key && *key ? FDefaultPool::instance().getDefaults(kDefaultPaths, 0, true) : nullptr;
    const char* text = group ? group->getString(key) : nullptr;
    if (!text)
        return false;
    const FNPath stored(text, kind_);
    name_ = stored.name_;
    folder_ = stored.folder_;
    fileType_ = FFileType();
    return true;
}

const FFileType* FNPath::fileType() const
{
    if (isFolder())
    {
        if (fileType_.description.isEmpty())
            fileType_.description = kDirectory.text();
        return &fileType_;
    }
    if (fileType_.isDefined())
        return &fileType_;
    CmStringValue extension;
    const bool hasExtension = getExtension(extension);
    const FFileType* found = hasExtension ? FFileType::findKnownType(extension.text()) : nullptr;
    if (!found)
    {
        FNFileSystem& files = FNFileSystem::instance();
        if (FFileStream* stream = files.openStream(*this, FFileSystem::kRead | FFileSystem::kShareRead))
        {
            uint8_t bytes[1024];
            const int32_t count = stream->read(bytes, sizeof bytes);
            files.closeStream(stream);
            if (count > 0)
                found = FFileType::detect(bytes, count);
        }
    }
    if (found)
        fileType_.assign(*found);
    else if (hasExtension)
    {
        std::string lower = extension.text();
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        fileType_.setDosExtension(lower.c_str());
        fileType_.setUnixExtension(lower.c_str());
    }
    return &fileType_;
}
