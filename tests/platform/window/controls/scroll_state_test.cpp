#include "platform/window/controls/scroll_state.h"

#include <gtest/gtest.h>

namespace
{

using platform::ScrollPart;
using platform::ScrollState;

TEST(ScrollState, ClampsLikeThePlatform)
{
    struct Case
    {
        int minimum, maximum;
        unsigned page;
        int position;
        int wantMinimum, wantMaximum, wantPage, wantPosition;
        bool scrollable;
    } cases[] = {
        {0, 499, 100, 50, 0, 499, 100, 50, true},
        {0, 499, 100, 450, 0, 499, 100, 400, true}, // the page ends at the maximum
        {0, 99, 1000, 30, 0, 99, 100, 0, false},    // page larger than the range
        {10, 5, 3, 7, 0, 0, 1, 0, false},           // minimum above maximum: no range
        {0, -2, 0xFFFFFFFFu, 0, 0, 0, 1, 0, false}, // an unset scroll value: page -1
        {-50, 50, 0, -80, -50, 50, 0, -50, true},
        {-2000000000, 2000000000, 0, 0, 0, 0, 0, 0, false}, // span beyond 2^31
    };
    for (const auto& c : cases)
    {
        ScrollState state;
        state.setRange(c.minimum, c.maximum);
        state.setPage(c.page);
        state.setPosition(c.position);
        EXPECT_EQ(state.minimum, c.wantMinimum) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(state.maximum, c.wantMaximum) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(state.page, c.wantPage) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(state.position, c.wantPosition) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(state.isScrollable(), c.scrollable) << c.minimum << ".." << c.maximum;
    }
}

TEST(ScrollLayout, ThumbIsThePageShareOfTheTrackAndMapsBack)
{
    ScrollState state;
    state.setRange(0, 499);
    state.setPage(100);
    state.setPosition(50);
    // 232 wide, 16 high: two 16-pixel arrows and a 200-pixel track.
    const auto layout = platform::layoutScrollBar(QRect(0, 0, 232, 16), false, state, true, state.position);
    EXPECT_EQ(layout.track, QRect(16, 0, 200, 16));
    EXPECT_EQ(layout.thumb.width(), 40);
    EXPECT_EQ(layout.thumb.left(), 16 + 20); // 50 of 400 positions along 160 pixels
    EXPECT_EQ(layout.positionForThumb(state, layout.thumb.left()), 50);
    EXPECT_EQ(layout.positionForThumb(state, 16 + 160), 400);
    EXPECT_EQ(layout.positionForThumb(state, 500), 400);
    EXPECT_EQ(layout.positionForThumb(state, -3), 0);

    EXPECT_EQ(layout.hit(QPoint(3, 8)), ScrollPart::LineUp);
    EXPECT_EQ(layout.hit(QPoint(20, 8)), ScrollPart::PageUp);
    EXPECT_EQ(layout.hit(QPoint(50, 8)), ScrollPart::Thumb);
    EXPECT_EQ(layout.hit(QPoint(100, 8)), ScrollPart::PageDown);
    EXPECT_EQ(layout.hit(QPoint(230, 8)), ScrollPart::LineDown);
    EXPECT_EQ(layout.hit(QPoint(100, 20)), ScrollPart::None);
}

TEST(ScrollLayout, ShortAndEmptyBars)
{
    ScrollState state;
    state.setRange(0, 10);
    // A vertical bar shorter than two arrows shares its length between them and has no thumb.
    auto layout = platform::layoutScrollBar(QRect(0, 0, 16, 20), true, state, true, 0);
    EXPECT_EQ(layout.lineUp, QRect(0, 0, 16, 10));
    EXPECT_EQ(layout.lineDown, QRect(0, 10, 16, 10));
    EXPECT_TRUE(layout.thumb.isEmpty());
    // An unscrollable or disabled bar has no thumb; a tiny page still gets a visible one.
    state.setRange(0, 0);
    EXPECT_TRUE(platform::layoutScrollBar(QRect(0, 0, 16, 200), true, state, true, 0).thumb.isEmpty());
    state.setRange(0, 100000);
    state.setPage(1);
    EXPECT_TRUE(platform::layoutScrollBar(QRect(0, 0, 16, 200), true, state, false, 0).thumb.isEmpty());
    EXPECT_GE(platform::layoutScrollBar(QRect(0, 0, 16, 200), true, state, true, 0).thumb.height(), 8);
    // Zero-sized bars never divide by zero.
    EXPECT_TRUE(platform::layoutScrollBar(QRect(0, 0, 0, 0), true, state, true, 0).thumb.isEmpty());
}

} // namespace
