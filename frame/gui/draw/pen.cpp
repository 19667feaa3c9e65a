#include "frame/gui/draw/pen.h"

#include "frame/base/archive.h"
#include "frame/storage/stream.h"

#include <bit>

FCLASS_DEFINE(UPen, CmObject, 0)

bool UPen::load(FArchive& archive)
{
    FStream& stream = archive.stream();
    uint32_t alphaBits = 0;
    if (!color.load(archive) || !stream.readInt16(mode) || !stream.readInt16(style) || !stream.readInt32(width) ||
        !stream.readUInt32(alphaBits) || !stream.readBool(flag))
        return false;
    alpha = std::bit_cast<float>(alphaBits);
    return archive.errorCode() == 0;
}

bool UPen::store(FArchive& archive) const
{
    FStream& stream = archive.stream();
    return color.store(archive) && stream.writeInt16(mode) && stream.writeInt16(style) && stream.writeInt32(width) &&
           stream.writeUInt32(std::bit_cast<uint32_t>(alpha)) && stream.writeBool(flag) && archive.errorCode() == 0;
}
