#pragma once
// Data that another program offers in a drag, as a data object for the program's drop targets: CF_TEXT from its
// text, CF_HDROP from its uri-list. The bytes are read once when the drag comes in and checked on the way.

#include "platform/window/dnd/ole.h"

#include <string>
#include <utility>
#include <vector>

namespace platform
{

// A new data object (one reference) over MIME types and their bytes; types it does not know are left out.
IDataObject* newOfferedDataObject(const std::vector<std::pair<std::string, std::string>>& offers);

// A drag from another program over this program's windows, as the host reports it: the target registered for the
// window under the point hears DragEnter, DragOver, DragLeave and Drop as in a drag of the program. Key state as
// MK_ bits; the answer is the effect the target takes (within `allowed`).
DWORD hostDragMove(IDataObject* data, POINT point, DWORD keyState, DWORD allowed);
void hostDragLeave();
DWORD hostDrop(IDataObject* data, POINT point, DWORD keyState, DWORD allowed);

} // namespace platform
