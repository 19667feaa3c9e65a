#pragma once
// The rectangles of tiling and cascading, apart from the windows they are given to. Not for callers outside
// platform/window/mdi.

#include <QRect>
#include <vector>

namespace platform::mdi
{

// `count` rectangles filling `area`: strips one above the other (horizontal) or columns side by side, for up to three;
// beyond that a grid of about the square root of the count in lines. The first rectangle is the top-left one.
std::vector<QRect> tileRects(int count, const QRect& area, bool horizontal);
// `count` rectangles three quarters of `area` in size, each `step` right of and below the one before, starting again
// at the top-left corner before one would leave the area.
std::vector<QRect> cascadeRects(int count, const QRect& area, int step);

} // namespace platform::mdi
