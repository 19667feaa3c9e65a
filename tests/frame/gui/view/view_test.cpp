// The view tree: ownership, attachment layout, invalidation of resized views, presses and focus, conversions, the
// focus search, rows and columns and scrolling.

#include "frame/base/class_registry.h"
#include "frame/collect/linked_list.h"
#include "frame/gui/controls/control.h"
#include "tests/frame/gui/view/view_test_support.h"
#include "tests/support/window_test.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string_view>

namespace
{

using ardevorz::testing::BorderedView;
using ardevorz::testing::RecordingDependent;
using ardevorz::testing::TestScrollView;
using ardevorz::testing::TestViewServices;
using ardevorz::testing::TestWindow;

void expectRect(const URect& actual, const URect& expected)
{
    EXPECT_TRUE(actual.equals(expected)) << actual.left << ' ' << actual.top << ' ' << actual.right << ' '
                                         << actual.bottom << " instead of " << expected.left << ' ' << expected.top
                                         << ' ' << expected.right << ' ' << expected.bottom;
}

// Counts the calls the layout and input paths make.
class ProbeView : public BorderedView
{
public:
    explicit ProbeView(const URect& frame, int32_t border = 0) : BorderedView(frame, border) {}
    bool resizeChildren(const URect& oldBounds) override
    {
        ++layouts;
        return UView::resizeChildren(oldBounds);
    }
    bool onMouseDown(const UPoint& where) override
    {
        presses.push_back(where);
        UView::onMouseDown(where);
        return handles;
    }
    bool onBorderMouseDown(const UPoint& where) override
    {
        borderPresses.push_back(where);
        return true;
    }
    bool attached(UView* parent) override
    {
        ++attachments;
        return UView::attached(parent);
    }
    void removed(UView* parent) override
    {
        ++removals;
        UView::removed(parent);
    }
    void moved() override
    {
        ++moves;
        UView::moved();
    }

    int32_t layouts = 0;
    int32_t attachments = 0;
    int32_t removals = 0;
    int32_t moves = 0;
    bool handles = true;
    std::vector<UPoint> presses;
    std::vector<UPoint> borderPresses;
};

class ViewTreeTest : public ardevorz::testing::WindowTest
{
protected:
    ViewTreeTest()
    {
        handle = createTop(RECT{50, 40, 350, 240}, WS_POPUP | WS_VISIBLE);
        window = new TestWindow(handle, URect(50, 40, 350, 240));
    }
    ~ViewTreeTest() override { window->release(); }

    HWND handle = nullptr;
    TestWindow* window = nullptr;
    TestViewServices services;
};

TEST_F(ViewTreeTest, RootsAreNeverShownAndTreesKeepTheirShape)
{
    auto* root = new UView(URect(0, 0, 50, 50), "root");
    EXPECT_TRUE(root->isVisible());
    EXPECT_FALSE(root->isShown());
    EXPECT_TRUE(root->isUpdateSuspended());
    EXPECT_FALSE(root->isAttached());
    EXPECT_FALSE(root->invalidate()) << "no window to invalidate";
    EXPECT_FALSE(root->addView(nullptr));
    EXPECT_FALSE(root->addView(root));

    auto* child = new UView(URect(0, 0, 10, 10), "child");
    auto* grandchild = new UView(URect(0, 0, 5, 5), "grandchild");
    ASSERT_TRUE(root->addView(child));
    ASSERT_TRUE(child->addView(grandchild));
    EXPECT_FALSE(grandchild->addView(root)) << "an ancestor cannot become a child";
    EXPECT_FALSE(window->addView(child)) << "a view has one parent";
    EXPECT_TRUE(root->containsView(grandchild));
    EXPECT_TRUE(grandchild->isDescendantOf(root));
    EXPECT_EQ(grandchild->findParent("UView"), child);
    EXPECT_EQ(root->findView(UPoint(2, 2), true), grandchild);
    EXPECT_EQ(root->findView(UPoint(2, 2), false), child);
    EXPECT_EQ(root->findView(UPoint(30, 30), true), root);

    // A view that is not a child is left where it is.
    auto* stranger = new UView(URect(0, 0, 5, 5));
    EXPECT_FALSE(root->removeView(grandchild));
    EXPECT_EQ(grandchild->getParent(), child);
    EXPECT_FALSE(root->removeView(stranger));
    stranger->release();

    std::ostringstream printed;
    root->print(printed);
    EXPECT_EQ(printed.str().rfind("UView - root Visible ", 0), 0u) << printed.str();
    EXPECT_NE(printed.str().find("UView - grandchild Visible "), std::string::npos);

    EXPECT_TRUE(child->removeView(grandchild));
    EXPECT_EQ(grandchild->getParent(), nullptr);
    grandchild->release();
    root->release();
}

TEST_F(ViewTreeTest, AttachmentDecidesHowChildrenFollowTheParent)
{
    struct Case
    {
        int16_t attachment;
        URect after;
    };
    const Case cases[] = {
        {int16_t(UView::kAttachRight), URect(30, 10, 50, 20)},
        {int16_t(UView::kAttachLeft | UView::kAttachRight), URect(20, 10, 50, 20)},
        {int16_t(UView::kAttachLeft), URect(20, 10, 40, 20)},
        {int16_t(UView::kAttachBottom), URect(20, 20, 40, 30)},
        {int16_t(UView::kAttachTop | UView::kAttachBottom), URect(20, 10, 40, 30)},
    };
    auto* parent = new UView(URect(0, 0, 100, 100));
    std::vector<UView*> children;
    for (const Case& test : cases)
    {
        auto* child = new UView(URect(20, 10, 40, 20));
        child->setAttachment(test.attachment);
        parent->addView(child);
        children.push_back(child);
    }
    parent->setSize(URect(0, 0, 110, 110), true);
    for (size_t i = 0; i < children.size(); ++i)
    {
        SCOPED_TRACE(i);
        expectRect(children[i]->getSize(), cases[i].after);
    }
    parent->release();
}

TEST_F(ViewTreeTest, EqualFramesPassResizeAndFixedChildren)
{
    auto* parent = new ProbeView(URect(0, 0, 100, 100));
    auto* passing = new ProbeView(URect(0, 0, 50, 50));
    auto* still = new ProbeView(URect(50, 0, 100, 50));
    auto* inner = new UView(URect(10, 10, 20, 20));
    auto* innerStill = new UView(URect(10, 10, 20, 20));
    passing->setPassResize(true);
    inner->setAttachment(int16_t(UView::kAttachRight));
    innerStill->setAttachment(int16_t(UView::kAttachRight));
    still->setAttachment(int16_t(UView::kAttachTop)); // laid out, but its frame does not change
    parent->addView(passing);
    parent->addView(still);
    passing->addView(inner);
    still->addView(innerStill);

    EXPECT_TRUE(parent->setSize(URect(0, 0, 100, 100), true));
    EXPECT_EQ(parent->layouts, 0) << "an equal frame does nothing";

    parent->setSize(URect(0, 0, 120, 100), true);
    EXPECT_EQ(passing->layouts, 1) << "PassResize lays out an unchanged child";
    EXPECT_EQ(still->layouts, 0);
    expectRect(inner->getSize(), URect(10, 10, 20, 20)); // its own size did not change
    expectRect(innerStill->getSize(), URect(10, 10, 20, 20));

    RecordingDependent dependent;
    auto* fixed = new UView(URect(0, 0, 100, 100));
    auto* pinned = new UView(URect(10, 10, 20, 20));
    pinned->setAttachment(int16_t(UView::kAttachRight));
    fixed->addView(pinned);
    fixed->setFixedChildren(true);
    fixed->addDependent(&dependent);
    fixed->setSize(URect(0, 0, 150, 100), false);
    expectRect(pinned->getSize(), URect(10, 10, 20, 20));
    EXPECT_EQ(dependent.codes, std::vector<int32_t>{UView::kChildrenLaidOut});
    fixed->release();
    EXPECT_EQ(dependent.codes.back(), 2) << "the dependents hear that the view goes";
    parent->release();
}

TEST_F(ViewTreeTest, SizeToChildrenKeepsANegativeExtraAndCountsTheBorder)
{
    auto* framed = new BorderedView(URect(5, 5, 105, 105), 2);
    expectRect(framed->getBounds(), URect(2, 2, 98, 98));
    framed->addView(new UView(URect(0, 0, 30, 40)));
    auto* hidden = new UView(URect(0, 0, 10, 70));
    hidden->hide();
    framed->addView(hidden);
    framed->sizeToChildren(-1, 20);
    expectRect(framed->getSize(), URect(5, 5, 105, 5 + 70 + 20 + 4));
    framed->release();
}

TEST_F(ViewTreeTest, GrowingAChildInvalidatesOnlyTheNewStrip)
{
    auto* child = new UView(URect(0, 0, 100, 100));
    window->addView(child);
    window->invalidated.clear();
    child->setSize(URect(0, 0, 120, 100), true);
    ASSERT_EQ(window->invalidated.size(), 1u);
    expectRect(window->invalidated[0], URect(99, 0, 120, 100));

    // Shrinking in both directions: the two strips of the old outline.
    window->invalidated.clear();
    child->setSize(URect(0, 0, 90, 80), true);
    ASSERT_EQ(window->invalidated.size(), 2u);
    expectRect(window->invalidated[0], URect(89, 0, 120, 100));
    expectRect(window->invalidated[1], URect(0, 79, 90, 100));

    // Moving invalidates the old and the new place; the native window gets the union.
    window->invalidated.clear();
    ValidateRect(handle, nullptr);
    child->setSize(URect(10, 10, 100, 90), true);
    ASSERT_EQ(window->invalidated.size(), 2u);
    expectRect(window->invalidated[0], URect(0, 0, 90, 80));
    expectRect(window->invalidated[1], URect(10, 10, 100, 90));
    RECT update;
    ASSERT_TRUE(GetUpdateRect(handle, &update, FALSE));
    EXPECT_EQ(update.right, 100);
    EXPECT_EQ(update.bottom, 90);
}

TEST_F(ViewTreeTest, InvalidationIsClippedAndMovedIntoTheWindow)
{
    auto* outer = new BorderedView(URect(10, 20, 110, 120), 2);
    auto* inner = new UView(URect(50, 50, 200, 200));
    window->addView(outer);
    outer->addView(inner);
    URect visible;
    ASSERT_TRUE(inner->getVisibleRect(visible));
    expectRect(visible, URect(0, 0, 46, 46));
    ASSERT_TRUE(inner->getVisibleFrame(visible));
    expectRect(visible, URect(0, 0, 46, 46));
    window->invalidated.clear();
    EXPECT_TRUE(inner->invalidate());
    ASSERT_EQ(window->invalidated.size(), 1u);
    // Window offset: outer (10, 20) + border (2, 2) + inner (50, 50).
    expectRect(window->invalidated[0], URect(62, 72, 108, 118));

    UPoint point(1, 1);
    inner->localToWindow(point);
    EXPECT_EQ(point.x, 63);
    EXPECT_EQ(point.y, 73);
    inner->windowToLocal(point);
    EXPECT_EQ(point.x, 1);
    UPoint screen(1, 1);
    inner->localToScreen(screen);
    EXPECT_EQ(screen.x, 50 + 63);
    EXPECT_EQ(screen.y, 40 + 73);
    inner->screenToLocal(screen);
    EXPECT_EQ(screen.y, 1);
    UPoint frame(0, 0);
    outer->frameToWindow(frame);
    EXPECT_EQ(frame.x, 10);
    outer->windowToFrame(frame);
    EXPECT_EQ(frame.x, 0);
    UPoint parent(12, 22);
    outer->parentToLocal(parent);
    EXPECT_EQ(parent.x, 0);
    outer->localToParent(parent);
    outer->parentToFrame(parent);
    EXPECT_EQ(parent.x, 2);
}

TEST_F(ViewTreeTest, NotificationsFollowShownViews)
{
    auto* shown = new ProbeView(URect(0, 0, 10, 10));
    auto* hidden = new ProbeView(URect(0, 0, 10, 10));
    hidden->hide();
    window->addView(shown);
    window->addView(hidden);
    EXPECT_EQ(shown->attachments, 1);
    EXPECT_EQ(hidden->attachments, 0);
    hidden->show();
    EXPECT_EQ(hidden->attachments, 1);
    shown->setText("tip");
    shown->hide();
    EXPECT_EQ(shown->removals, 1);
    EXPECT_TRUE(window->removeView(hidden));
    EXPECT_EQ(hidden->removals, 1);
    hidden->release();
}

TEST_F(ViewTreeTest, PressesReachTheTopmostChildAndItsBorder)
{
    auto* bottom = new ProbeView(URect(0, 0, 100, 100));
    auto* framed = new ProbeView(URect(10, 10, 60, 60), 3);
    window->addView(bottom);
    window->addView(framed);

    EXPECT_TRUE(window->onMouseDown(UPoint(11, 12)));
    ASSERT_EQ(framed->borderPresses.size(), 1u);
    EXPECT_EQ(framed->borderPresses[0].x, 1);
    EXPECT_EQ(framed->borderPresses[0].y, 2);
    EXPECT_TRUE(framed->presses.empty());
    EXPECT_TRUE(bottom->presses.empty()) << "the border press was handled";

    EXPECT_TRUE(window->onMouseDown(UPoint(20, 20)));
    ASSERT_EQ(framed->presses.size(), 1u);
    EXPECT_EQ(framed->presses[0].x, 7) << "local to the bounds";

    framed->handles = false;
    EXPECT_TRUE(window->onMouseDown(UPoint(20, 20)));
    EXPECT_EQ(bottom->presses.size(), 1u) << "an unhandled press goes on to the child below";

    framed->setEnabled(false);
    bottom->presses.clear();
    window->onMouseDown(UPoint(20, 20));
    EXPECT_EQ(framed->presses.size(), 2u) << "a disabled view takes no presses";
    EXPECT_EQ(bottom->presses.size(), 1u);
}

TEST_F(ViewTreeTest, FocusGoesToTheClickedContainerUnlessTheClickHitsTheFocusedDescendant)
{
    auto* container = new ProbeView(URect(0, 0, 100, 100));
    container->setWantFocus(true);
    auto* field = new ProbeView(URect(10, 10, 50, 30));
    field->setWantFocus(true);
    window->addView(container);
    container->addView(field);
    services.focus = field;

    window->onMouseDown(UPoint(20, 20));
    EXPECT_EQ(services.focus, field) << "the click lands on the focused descendant";
    window->onMouseDown(UPoint(80, 80));
    EXPECT_EQ(services.focus, container);

    services.focus = nullptr;
    services.clickButtons = 4;
    window->onMouseDown(UPoint(80, 80));
    EXPECT_EQ(services.focus, nullptr) << "only a left click moves the focus";
    services.clickButtons = 1;
    window->onMouseDown(UPoint(20, 20));
    EXPECT_EQ(services.focus, field) << "the topmost focus-taking view under the click, visited first";
    EXPECT_TRUE(field->isFocus());
}

TEST_F(ViewTreeTest, FocusSearchWalksThePostOrder)
{
    //  window: a (a1, a2), b
    auto* a = new UView(URect(0, 0, 50, 50), "a");
    auto* a1 = new UView(URect(0, 0, 10, 10), "a1");
    auto* a2 = new UView(URect(10, 0, 20, 10), "a2");
    auto* b = new UView(URect(50, 0, 100, 50), "b");
    window->addView(a);
    window->addView(b);
    a->addView(a1);
    a->addView(a2);
    for (UView* view : {a, a1, a2, b})
        view->setWantFocus(true);
    EXPECT_EQ(window->findFirstFocusable(), a1);
    EXPECT_EQ(window->findLast(&UView::canTakeFocus, nullptr), b);
    EXPECT_EQ(window->findNext(&UView::canTakeFocus, nullptr, a2), a);
    EXPECT_EQ(window->findNext(&UView::canTakeFocus, nullptr, a), b);
    EXPECT_EQ(window->findNext(&UView::canTakeFocus, nullptr, b), nullptr);
    EXPECT_EQ(window->findBefore(&UView::canTakeFocus, nullptr, b), a);
    EXPECT_EQ(window->findBefore(&UView::canTakeFocus, nullptr, a), a2);
    EXPECT_EQ(window->findBefore(&UView::canTakeFocus, nullptr, a1), nullptr);
    a1->setEnabled(false);
    a2->hide();
    EXPECT_EQ(window->findFirstFocusable(), a);
    EXPECT_EQ(window->findFirst(&UView::isSameView, b), b);
}

TEST_F(ViewTreeTest, PageKeysScrollTheNearestScrollViewAtAnyDepth)
{
    auto* scroller = new TestScrollView(URect(0, 0, 200, 200));
    auto* one = new UView(URect(0, 0, 100, 100));
    auto* two = new UView(URect(0, 0, 100, 100));
    auto* three = new UView(URect(0, 0, 100, 100));
    auto* four = new UView(URect(0, 0, 100, 100));
    window->addView(scroller);
    scroller->addView(one);
    one->addView(two);
    two->addView(three);
    three->addView(four);

    EXPECT_TRUE(three->onKeyDown(UKeyCode{0, 15, 0}));
    EXPECT_TRUE(four->onKeyDown(UKeyCode{0, 16, 0}));
    EXPECT_EQ(scroller->pages, (std::vector<int32_t>{-2, 2}));
    EXPECT_FALSE(four->onKeyDown(UKeyCode{'a', 0, 0}));
    EXPECT_FALSE(window->onKeyDown(UKeyCode{0, 15, 0})) << "no scroll view around";
    EXPECT_EQ(dynamic_cast<UView*>(three->getScrollView()), scroller);
    EXPECT_EQ(four->getScrollView(), nullptr) << "four levels up is beyond the search";

    four->drawFocus(true);
    EXPECT_EQ(scroller->focusDrawn, std::vector<bool>{true});
}

TEST_F(ViewTreeTest, MakeRectVisibleEditsTheScrollPositions)
{
    auto* scroller = new TestScrollView(URect(0, 0, 100, 100));
    auto* client = new UView(URect(0, 0, 100, 100));
    auto* inner = new UView(URect(0, 0, 100, 100));
    auto* deep = new UView(URect(5, 5, 50, 50));
    window->addView(scroller);
    scroller->addView(client);
    client->addView(inner);
    inner->addView(deep);

    // Below the visible part: the bottom edge comes into view.
    EXPECT_TRUE(client->makeRectVisible(URect(10, 120, 20, 130)));
    EXPECT_EQ(scroller->vertical.getValue(), 30);
    EXPECT_EQ(scroller->horizontal.getValue(), 0);
    // Taller than the visible part: the top edge comes into view.
    scroller->vertical.setValue(0);
    EXPECT_TRUE(client->makeRectVisible(URect(0, 50, 10, 200)));
    EXPECT_EQ(scroller->vertical.getValue(), 50);
    // Already visible, or covering the visible part: nothing.
    EXPECT_FALSE(client->makeRectVisible(URect(10, 10, 20, 20)));
    EXPECT_FALSE(client->makeRectVisible(URect(0, -10, 100, 200)));
    // Three levels down the rectangle is handed up in the parent's coordinates; with steps of 10 pixels.
    scroller->vertical.setValue(0);
    scroller->step = 10;
    EXPECT_TRUE(deep->makePointVisible(UPoint(0, 200)));
    EXPECT_EQ(scroller->vertical.getValue(), 10);
    window->suspended = false;
    scroller->horizontal.setValue(0);
    EXPECT_TRUE(client->makeRectVisible(URect(150, 0, 160, 10)));
    EXPECT_EQ(scroller->horizontal.getValue(), 6);
    EXPECT_EQ(services.flushes, 1) << "controls show the new position at once when updates run";
    EXPECT_FALSE(window->makeRectVisible(URect(0, 0, 1, 1)));
}

TEST_F(ViewTreeTest, ExtractThenInsertRestoresAColumn)
{
    const int32_t column = UView::kVertical | UView::kShiftFollowing;
    auto* parent = new UView(URect(0, 0, 100, 300));
    auto* first = new UView(URect(0, 0, 100, 20));
    auto* second = new UView(URect(0, 20, 100, 50));
    auto* third = new UView(URect(0, 60, 100, 80));   // 10 pixels below the second
    auto* beside = new UView(URect(200, 0, 250, 20)); // not in the column
    for (UView* view : {first, second, third, beside})
        parent->addView(view);

    ASSERT_TRUE(parent->extractView(first, 0, column));
    EXPECT_EQ(first->getParent(), nullptr);
    expectRect(second->getSize(), URect(0, 0, 100, 30));
    expectRect(third->getSize(), URect(0, 40, 100, 60));
    ASSERT_TRUE(parent->insertView(first, 0, column));
    expectRect(second->getSize(), URect(0, 20, 100, 50));
    expectRect(third->getSize(), URect(0, 60, 100, 80));
    expectRect(beside->getSize(), URect(200, 0, 250, 20));

    // With a gap to the nearest neighbour, the neighbours end up closer by the gap.
    ASSERT_TRUE(parent->extractView(second, 0, column));
    ASSERT_TRUE(parent->insertView(second, 0, column));
    expectRect(third->getSize(), URect(0, 50, 100, 70));

    UView stranger(URect(0, 0, 100, 20));
    EXPECT_FALSE(parent->extractView(&stranger, 0, column)) << "not a child: nothing moves";
    expectRect(third->getSize(), URect(0, 50, 100, 70));
    auto* away = new UView(URect(0, 500, 10, 510));
    EXPECT_TRUE(parent->insertView(away, 5, column)) << "meets nothing: a plain add";
    expectRect(third->getSize(), URect(0, 50, 100, 70));
    parent->release();
}

TEST_F(ViewTreeTest, AStretchableViewAbsorbsTheInsertedRoom)
{
    auto* parent = new UView(URect(0, 0, 100, 300));
    auto* stretch = new UView(URect(0, 20, 100, 100));
    stretch->setAttachment(int16_t(UView::kAttachTop | UView::kAttachBottom));
    auto* below = new UView(URect(0, 100, 100, 120));
    parent->addView(stretch);
    parent->addView(below);
    auto* inserted = new UView(URect(0, 20, 100, 40));
    ASSERT_TRUE(parent->insertView(inserted, 0, UView::kVertical | UView::kShiftFollowing));
    expectRect(stretch->getSize(), URect(0, 40, 100, 100));
    expectRect(below->getSize(), URect(0, 100, 100, 120));

    // A row where the views before the inserted one make room.
    auto* row = new UView(URect(0, 0, 300, 20));
    auto* left = new UView(URect(0, 0, 50, 20));
    row->addView(left);
    ASSERT_TRUE(row->insertView(new UView(URect(40, 0, 60, 20)), 4, 0));
    expectRect(left->getSize(), URect(-24, 0, 26, 20));
    row->release();
    parent->release();
}

TEST_F(ViewTreeTest, EnableControlsReachesTheControlsOfTheSubtree)
{
    auto* group = new UView(URect(0, 0, 100, 100));
    auto* control = new UCheckBox(URect(0, 0, 10, 10), nullptr, "box");
    auto* plain = new UView(URect(0, 0, 10, 10));
    group->addView(plain);
    plain->addView(control);
    window->addView(group);
    window->enableControls(false);
    EXPECT_FALSE(control->isEnabled());
    EXPECT_FALSE(control->getValue()->isEnabled());
    EXPECT_TRUE(plain->isEnabled()) << "plain views only pass it on";

    CmLinkedList found;
    found.setOwnership(0);
    window->collectViews("UControl", &found, true);
    EXPECT_EQ(found.count(), 1);
    window->collectViews("UControl", &found, false);
    EXPECT_EQ(found.count(), 1);
}

// Records what it is asked to draw and whether its focus was drawn.
class DrawProbe : public BorderedView
{
public:
    explicit DrawProbe(const URect& frame, int32_t border = 0) : BorderedView(frame, border) {}
    bool draw(const URect& update) override
    {
        drawn.push_back(update);
        return UView::draw(update);
    }
    void drawFocus(bool focused) override { focus.push_back(focused); }

    std::vector<URect> drawn;
    std::vector<bool> focus;
};

TEST_F(ViewTreeTest, DrawingReachesTheVisibleChildrenInTheirOwnCoordinates)
{
    auto* framed = new DrawProbe(URect(10, 10, 60, 60), 5);
    auto* hidden = new DrawProbe(URect(0, 0, 100, 100));
    auto* away = new DrawProbe(URect(200, 150, 250, 190));
    framed->setWantFocus(true);
    window->addView(framed);
    window->addView(hidden);
    window->addView(away);
    hidden->hide();
    services.focus = framed;

    EXPECT_TRUE(window->draw(URect(0, 0, 40, 40)));
    ASSERT_EQ(framed->drawn.size(), 1u);
    // (0, 0, 40, 40) meets the frame in (10, 10, 40, 40): frame-relative (0, 0, 30, 30), within the bounds
    // (5, 5, 30, 30), local (0, 0, 25, 25).
    expectRect(framed->drawn[0], URect(0, 0, 25, 25));
    EXPECT_EQ(framed->focus, std::vector<bool>{true});
    EXPECT_TRUE(hidden->drawn.empty());
    EXPECT_TRUE(away->drawn.empty());

    // While updates are suspended a redraw only invalidates; otherwise it draws at once.
    window->invalidated.clear();
    framed->redraw(URect(0, 0, 10, 10));
    EXPECT_EQ(framed->drawn.size(), 1u);
    ASSERT_EQ(window->invalidated.size(), 1u);
    expectRect(window->invalidated[0], URect(15, 15, 25, 25));
    window->suspended = false;
    framed->redrawNow();
    ASSERT_EQ(framed->drawn.size(), 2u);
    expectRect(framed->drawn[1], URect(0, 0, 40, 40));

    // Highlighting invalidates only when the state changes.
    window->invalidated.clear();
    framed->setHilited(true);
    framed->setHilited(true);
    EXPECT_EQ(window->invalidated.size(), 1u);
}

TEST_F(ViewTreeTest, ChildOrderAndFlags)
{
    auto* parent = new UView(URect(0, 0, 100, 100));
    EXPECT_EQ(parent->newChildIterator(), nullptr);
    EXPECT_FALSE(parent->bringChildToFront(nullptr));
    auto* a = new UView(URect(0, 0, 10, 10));
    auto* b = new UView(URect(0, 0, 10, 10));
    parent->addView(a);
    parent->addView(b);
    EXPECT_EQ(parent->getNextView(a), b);
    EXPECT_EQ(parent->getNextView(b), nullptr);
    EXPECT_TRUE(parent->bringChildToFront(a));
    EXPECT_EQ(parent->getLastView(), a);
    EXPECT_EQ(parent->findView(UPoint(5, 5), false), a) << "the topmost child is found first";
    CmAutoPtr<CmIterator> children(parent->newChildIterator());
    EXPECT_EQ(children->next(), b);
    EXPECT_EQ(children->next(), a);
    EXPECT_TRUE(children->done());

    // The attachment replaces every bit above the low byte.
    a->setMouseOver(true);
    a->setWantFocus(true);
    a->setAttachment(int16_t(UView::kAttachLeft | UView::kAttachTop));
    EXPECT_EQ(a->getViewFlags(), UView::kVisible | UView::kWantFocus | UView::kAttachLeft | UView::kAttachTop);
    EXPECT_EQ(a->getAttachment(), UView::kAttachLeft | UView::kAttachTop);
    parent->release();
}

// A document window double: in the frame's client area its views count from the client area's origin.
class DocumentWindow : public TestWindow
{
public:
    using TestWindow::TestWindow;
    bool isKindOf(const char* name) const override
    {
        return std::string_view(name) == "UDocWindow" || TestWindow::isKindOf(name);
    }
};

class ClientAreaServices : public TestViewServices
{
public:
    bool windowsInClientArea() override { return true; }
    void getClientAreaOrigin(UPoint& screen) override { screen = UPoint(1000, 500); }
};

TEST_F(ViewTreeTest, ScreenCoordinatesOfDocumentWindowsInTheClientArea)
{
    ClientAreaServices clientArea;
    auto* document = new DocumentWindow(nullptr, URect(30, 20, 230, 220));
    auto* view = new UView(URect(5, 6, 50, 50));
    document->addView(view);
    UPoint point(1, 1);
    view->localToScreen(point);
    EXPECT_EQ(point.x, 1000 + 30 + 5 + 1);
    EXPECT_EQ(point.y, 500 + 20 + 6 + 1);
    view->screenToLocal(point);
    EXPECT_EQ(point.x, 1);
    UPoint frame(0, 0);
    view->frameToScreen(frame);
    EXPECT_EQ(frame.x, 1035);
    view->screenToFrame(frame);
    EXPECT_EQ(frame.y, 0);
    document->release();
}

TEST(SubViewTest, HoldsOneRectangle)
{
    CmObject* made = FClassRegistry::instance()->create("USubView");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(static_cast<USubView*>(made)->rect.isEmpty());
    USubView copy(*static_cast<USubView*>(made));
    EXPECT_TRUE(copy.isKindOf("CmObject"));
    delete made;
}

} // namespace
