#include "frame/collect/tree.h"

#include "frame/collect/linked_list.h"
#include "tests/frame/collect/counted.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The tree A(B(D), C) in shared mode, over counted elements.
struct TreeFixture : ::testing::Test
{
    TreeFixture()
    {
        tree.setOwnership(CmContainer::kShared);
        EXPECT_TRUE(tree.addChild(&a, nullptr));
        EXPECT_TRUE(tree.addChild(&b, &a));
        EXPECT_TRUE(tree.addChild(&c, &a));
        EXPECT_TRUE(tree.addChild(&d, &b));
    }

    std::vector<CmObject*> forward()
    {
        std::vector<CmObject*> seen;
        CmAutoPtr<CmIterator> it(tree.newIterator());
        while (!it->done())
            seen.push_back(it->next());
        return seen;
    }

    Tally tally;
    Counted a{tally, 1}, b{tally, 2}, c{tally, 3}, d{tally, 4}, e{tally, 5};
    CmLinkedTree tree;
};
} // namespace

TEST_F(TreeFixture, IteratesInPreOrderBothWays)
{
    EXPECT_EQ(forward(), (std::vector<CmObject*>{&a, &b, &d, &c}));
    CmAutoPtr<CmIterator> it(tree.newIterator());
    it->last();
    EXPECT_EQ(it->current(), &c);
    std::vector<CmObject*> back;
    while (!it->done())
        back.push_back(it->previous());
    EXPECT_EQ(back, (std::vector<CmObject*>{&c, &d, &b, &a}));
    EXPECT_EQ(tree.at(2), &d);

    EXPECT_TRUE(tree.removePtr(&d));
    EXPECT_EQ(forward(), (std::vector<CmObject*>{&a, &b, &c}));
}

TEST_F(TreeFixture, QueriesAndRefusals)
{
    EXPECT_FALSE(tree.addChild(&e, nullptr)) << "a second root";
    EXPECT_FALSE(tree.addChild(nullptr, &a));
    EXPECT_EQ(tree.parentOf(&d), &b);
    EXPECT_EQ(tree.parentOf(&a), nullptr);
    EXPECT_EQ(tree.childCount(&a), 2);
    EXPECT_EQ(tree.childCount(&d), 0);
    EXPECT_EQ(tree.childAt(&a, 1), &c);
    EXPECT_EQ(tree.childAt(&a, 5), nullptr);
    EXPECT_EQ(tree.childAt(&a, -1), nullptr);
    EXPECT_EQ(tree.childAt(&e, 0), nullptr);
    CmLinkedList children;
    EXPECT_TRUE(tree.collectChildren(children, &a));
    EXPECT_EQ(children.count(), 2);
    EXPECT_EQ(children.at(0), &b);

    EXPECT_TRUE(tree.add(&e));
    EXPECT_EQ(tree.parentOf(&e), &a);
    EXPECT_EQ(tree.childAt(&a, 2), &e);
    EXPECT_EQ(tree.count(), 5);
}

TEST_F(TreeFixture, RemovingASubtreeReleasesEveryElementInIt)
{
    const int releases = tally.releases;
    EXPECT_TRUE(tree.removePtr(&b));
    EXPECT_EQ(tree.count(), 2);
    EXPECT_EQ(tally.releases - releases, 2);
    EXPECT_FALSE(tree.removePtr(&d));
    EXPECT_EQ(forward(), (std::vector<CmObject*>{&a, &c}));

    EXPECT_TRUE(tree.removePtr(&a));
    EXPECT_EQ(tree.count(), 0);
    EXPECT_EQ(tally.releases - releases, 4);
    EXPECT_TRUE(tree.add(&e)) << "an emptied tree takes a new root";
    EXPECT_EQ(tree.parentOf(&e), nullptr);
    EXPECT_EQ(tree.clone(), nullptr);
}
