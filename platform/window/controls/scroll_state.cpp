#include "platform/window/controls/scroll_state.h"

#include <algorithm>
#include <cstdint>

namespace platform
{

namespace
{
constexpr int minimumThumb = 8;
}

void ScrollState::setRange(int newMinimum, int newMaximum)
{
    if (newMinimum > newMaximum || int64_t(newMaximum) - int64_t(newMinimum) >= int64_t(0x80000000))
        newMinimum = newMaximum = 0;
    minimum = newMinimum;
    maximum = newMaximum;
    clamp();
}

void ScrollState::setPage(unsigned newPage)
{
    page = int(std::min<int64_t>(newPage, 0x7FFFFFFF));
    clamp();
}

void ScrollState::setPosition(int newPosition)
{
    position = newPosition;
    clamp();
}

void ScrollState::clamp()
{
    const int64_t span = int64_t(maximum) - int64_t(minimum) + 1;
    if (page > span)
        page = int(span);
    position = std::clamp(position, minimum, std::max(minimum, lastPosition()));
    trackPosition = std::clamp(trackPosition, minimum, std::max(minimum, lastPosition()));
}

ScrollPart ScrollLayout::hit(QPoint point) const
{
    if (!bar.contains(point))
        return ScrollPart::None;
    if (lineUp.contains(point))
        return ScrollPart::LineUp;
    if (lineDown.contains(point))
        return ScrollPart::LineDown;
    if (thumb.isEmpty())
        return ScrollPart::None;
    if (thumb.contains(point))
        return ScrollPart::Thumb;
    return along(point) < thumbStart() ? ScrollPart::PageUp : ScrollPart::PageDown;
}

int ScrollLayout::positionForThumb(const ScrollState& state, int start) const
{
    const int trackStart = vertical ? track.top() : track.left();
    const int trackLength = vertical ? track.height() : track.width();
    const int thumbLength = vertical ? thumb.height() : thumb.width();
    const int room = trackLength - thumbLength;
    if (room <= 0 || !state.isScrollable())
        return state.minimum;
    const int64_t offset = std::clamp(start - trackStart, 0, room);
    const int64_t span = int64_t(state.lastPosition()) - state.minimum;
    return int(state.minimum + (offset * span + room / 2) / room);
}

ScrollLayout layoutScrollBar(const QRect& bar, bool vertical, const ScrollState& state, bool showThumb, int position)
{
    ScrollLayout layout;
    layout.vertical = vertical;
    layout.bar = bar;
    const int thickness = vertical ? bar.width() : bar.height();
    const int length = vertical ? bar.height() : bar.width();
    const int arrow = std::max(0, std::min(thickness, length / 2));
    const int trackLength = length - 2 * arrow;
    // Rectangles along the bar: offset and length in the bar's direction, full thickness across.
    const auto piece = [&](int offset, int size)
    {
        return vertical ? QRect(bar.left(), bar.top() + offset, bar.width(), size)
                        : QRect(bar.left() + offset, bar.top(), size, bar.height());
    };
    layout.lineUp = piece(0, arrow);
    layout.lineDown = piece(length - arrow, arrow);
    layout.track = piece(arrow, std::max(0, trackLength));
    if (!showThumb || !state.isScrollable())
        return layout;
    const int64_t span = int64_t(state.maximum) - state.minimum + 1;
    int thumbLength = state.page > 0 ? int(int64_t(trackLength) * state.page / span) : thickness;
    thumbLength = std::max(thumbLength, minimumThumb);
    if (thumbLength > trackLength)
        return layout;
    const int64_t room = trackLength - thumbLength;
    const int64_t steps = int64_t(state.lastPosition()) - state.minimum;
    const int64_t offset = std::clamp<int64_t>(position, state.minimum, state.lastPosition()) - state.minimum;
    layout.thumb = piece(arrow + int((offset * room + steps / 2) / steps), thumbLength);
    return layout;
}

} // namespace platform
