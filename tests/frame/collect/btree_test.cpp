#include "frame/collect/btree.h"

#include "frame/collect/dictionary.h"
#include "tests/frame/collect/counted.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{

// A counted element that also remembers when it was made, to tell equal elements apart.
class Item : public Counted
{
public:
    Item(Tally& tally, int32_t key, int32_t serial = 0) : Counted(tally, key), serial(serial) {}
    int32_t serial;
};

// A plain, uncounted element: release destroys it.
class Plain : public CmObject
{
public:
    Plain(int& destroyed, int32_t key) : destroyed_(destroyed), key(key) {}
    ~Plain() override { ++destroyed_; }
    int32_t compare(const CmObject* other) const override
    {
        const int32_t otherKey = static_cast<const Plain*>(other)->key;
        return key < otherKey ? -1 : key > otherKey ? 1 : 0;
    }

private:
    int& destroyed_;

public:
    int32_t key;
};

int32_t keyOf(const CmObject* element)
{
    return static_cast<const Counted*>(element)->key;
}

// A tree whose nodes the tests can look at.
class ProbedTree : public CmBTree
{
public:
    using CmBTree::CmBTree;

    // The nodes in pre-order: "{2}({1}{3})" is a root holding 2 over leaves holding 1 and 3.
    std::string shape() const { return rootNode() ? shapeOf(rootNode()) : ""; }

    // Empty when every invariant holds, else what broke first.
    std::string brokenInvariant() const
    {
        int32_t keys = 0;
        int leafDepth = -1;
        std::string broken = rootNode() ? check(rootNode(), nullptr, nullptr, nullptr, 0, leafDepth, keys) : "";
        if (broken.empty() && keys != count())
            broken = "count " + std::to_string(count()) + " but " + std::to_string(keys) + " keys";
        return broken;
    }

private:
    static std::string shapeOf(const Node* node)
    {
        std::string text = "{";
        for (int32_t i = 0; i < node->keyCount; ++i)
            text += (i ? "," : "") + std::to_string(keyOf(node->keys[i]));
        text += "}";
        if (!node->isLeaf())
        {
            text += "(";
            for (int32_t i = 0; i <= node->keyCount; ++i)
                text += shapeOf(node->children[i]);
            text += ")";
        }
        return text;
    }

    // Every key of node sorts between low and high (null: open).
    std::string check(const Node* node, const Node* parent, const CmObject* low, const CmObject* high, int depth,
                      int& leafDepth, int32_t& keys) const
    {
        const std::string at = " at depth " + std::to_string(depth);
        if (node->parent != parent)
            return "wrong parent" + at;
        if (node->keyCount > order() - 1 || node->keyCount < (parent ? minimumKeys() : 1))
            return "key count " + std::to_string(node->keyCount) + at;
        for (int32_t i = node->keyCount; i < order(); ++i)
            if (node->keys[i])
                return "stale key place" + at;
        for (int32_t i = 0; i < node->keyCount; ++i)
        {
            const CmObject* key = node->keys[i];
            const CmObject* before = i > 0 ? node->keys[i - 1] : low;
            if ((before && key->compare(before) < 0) || (high && key->compare(high) > 0))
                return "key " + std::to_string(keyOf(key)) + " out of order" + at;
        }
        keys += node->keyCount;
        if (node->isLeaf())
        {
            for (int32_t i = 0; i <= order(); ++i)
                if (node->children[i])
                    return "child in a leaf" + at;
            if (leafDepth < 0)
                leafDepth = depth;
            return leafDepth == depth
                       ? ""
                       : "leaves at depths " + std::to_string(leafDepth) + " and " + std::to_string(depth);
        }
        for (int32_t i = 0; i <= order(); ++i)
            if ((i <= node->keyCount) != (node->children[i] != nullptr))
                return "child places" + at;
        for (int32_t i = 0; i <= node->keyCount; ++i)
        {
            std::string broken = check(node->children[i], node, i > 0 ? node->keys[i - 1] : low,
                                       i < node->keyCount ? node->keys[i] : high, depth + 1, leafDepth, keys);
            if (!broken.empty())
                return broken;
        }
        return "";
    }
};

std::vector<CmObject*> elementsOf(const CmContainer& container)
{
    std::vector<CmObject*> elements;
    CmAutoPtr<CmIterator> iterator(container.newIterator());
    while (!iterator->done())
        elements.push_back(iterator->next());
    return elements;
}

TEST(CmBTree, SplitsTheRootAndMergesBack)
{
    Tally tally;
    ProbedTree tree(3);
    tree.setOwnership(CmContainer::kOwned);
    for (int32_t key : {1, 2, 3})
        ASSERT_TRUE(tree.add(new Counted(tally, key)));
    EXPECT_EQ(tree.shape(), "{2}({1}{3})");

    Counted probe(tally, 1);
    ASSERT_TRUE(tree.removePtr(&probe));
    EXPECT_EQ(tree.shape(), "{2,3}");
    EXPECT_EQ(tally.destroyed, 1);
    EXPECT_EQ(tree.count(), 2);
}

TEST(CmBTree, KeepsEqualElementsInInsertionOrder)
{
    Tally tally;
    ProbedTree tree(3);
    Item a(tally, 5), b(tally, 5), c(tally, 5);
    for (Item* item : {&a, &b, &c})
        ASSERT_TRUE(tree.add(item));
    ASSERT_EQ(tree.shape(), "{5}({5}{5})");
    EXPECT_EQ(elementsOf(tree), (std::vector<CmObject*>{&a, &b, &c}));
    EXPECT_EQ(tree.occurrencesOf(&a), 3);

    // The search path enters the root, holding b, and then the right-hand leaf only.
    Item probe(tally, 5);
    EXPECT_EQ(tree.find(&probe), &b);
    CmAutoPtr<CmIterator> iterator(tree.newIterator());
    ASSERT_EQ(iterator->current(), &a);
    EXPECT_FALSE(tree.remove(*iterator));
    EXPECT_FALSE(tree.removeAt(0));
    EXPECT_EQ(tree.count(), 3);
    // Taking c out merges the tree into one leaf {a, b}, where the first equal element is a.
    EXPECT_TRUE(tree.removeAt(2));
    EXPECT_TRUE(tree.removePtr(&probe));
    EXPECT_EQ(elementsOf(tree), (std::vector<CmObject*>{&b}));
}

TEST(CmBTree, EmptiedTreeIteratesNothing)
{
    Tally tally;
    ProbedTree tree(4);
    Counted only(tally, 7);
    ASSERT_TRUE(tree.add(&only));
    ASSERT_TRUE(tree.removePtr(&only));
    EXPECT_EQ(tree.shape(), "");
    EXPECT_TRUE(tree.isEmpty());
    CmAutoPtr<CmIterator> iterator(tree.newIterator());
    EXPECT_TRUE(iterator->done());
    EXPECT_EQ(iterator->next(), nullptr);
    iterator->last();
    EXPECT_TRUE(iterator->done());
    EXPECT_EQ(tree.find(&only), nullptr);
    EXPECT_FALSE(tree.removeAt(0));
}

TEST(CmBTree, RefusesNullAndPositionsOutside)
{
    Tally tally;
    CmBTree tree(1);
    EXPECT_EQ(tree.order(), 3);
    Counted one(tally, 1);
    ASSERT_TRUE(tree.add(&one));
    EXPECT_FALSE(tree.add(nullptr));
    EXPECT_EQ(tree.find(nullptr), nullptr);
    EXPECT_FALSE(tree.contains(nullptr));
    EXPECT_EQ(tree.occurrencesOf(nullptr), 0);
    EXPECT_FALSE(tree.removePtr(nullptr));
    EXPECT_FALSE(tree.removeAt(-1));
    EXPECT_FALSE(tree.removeAt(1));
    Counted absent(tally, 2);
    EXPECT_FALSE(tree.removePtr(&absent));
    EXPECT_EQ(tree.count(), 1);
}

TEST(CmBTree, RemoveAllReleasesByTheMode)
{
    // Owned: every element is released like any other container's, so one that someone else retained survives.
    {
        Tally tally;
        auto* kept = new Counted(tally, 1);
        kept->retain();
        {
            CmBTree tree;
            tree.setOwnership(CmContainer::kOwned);
            tree.add(kept);
            tree.add(new Counted(tally, 2));
            tree.removeAll();
            EXPECT_TRUE(tree.isEmpty());
        }
        EXPECT_EQ(tally.destroyed, 1);
        EXPECT_EQ(kept->refCount(), 1);
        kept->release();
    }
    // Shared: counted elements lose the reference the tree took; plain ones, never retained, are left alive.
    {
        Tally tally;
        int plainsDestroyed = 0;
        Counted counted(tally, 1);
        Plain plain(plainsDestroyed, 2), other(plainsDestroyed, 3);
        CmBTree counteds, plains;
        counteds.setOwnership(CmContainer::kShared);
        plains.setOwnership(CmContainer::kShared);
        counteds.add(&counted);
        plains.add(&plain);
        plains.add(&other);
        EXPECT_EQ(counted.refCount(), 2);
        counteds.removeAll();
        plains.removeAll();
        EXPECT_EQ(counted.refCount(), 1);
        EXPECT_EQ(plainsDestroyed, 0);
    }
}

TEST(CmBTree, CopyKeepsOrderModeAndElements)
{
    Tally tally;
    CmBTree tree(5);
    tree.setOwnership(CmContainer::kOwned);
    for (int32_t key : {4, 1, 3, 1})
        tree.add(new Counted(tally, key));
    std::unique_ptr<CmObject> copy(tree.clone());
    auto* copied = dynamic_cast<CmBTree*>(copy.get());
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->order(), 5);
    EXPECT_EQ(copied->ownership(), CmContainer::kOwned);
    std::vector<int32_t> keys;
    for (CmObject* element : elementsOf(*copied))
        keys.push_back(keyOf(element));
    EXPECT_EQ(keys, (std::vector<int32_t>{1, 1, 3, 4}));
    EXPECT_EQ(tally.clones, 4);
}

// Random insertions and removals in all their forms against std::multiset, with the invariants checked as it goes.
TEST(CmBTree, AgreesWithMultisetUnderRandomChanges)
{
    for (int32_t order = 3; order <= 6; ++order)
    {
        SCOPED_TRACE("order " + std::to_string(order));
        Tally tally;
        Tally probes;
        int32_t made = 0;
        std::multiset<int32_t> model;
        std::mt19937 random(order);
        {
            ProbedTree tree(order);
            tree.setOwnership(CmContainer::kOwned);
            const auto drawKey = [&random] { return int32_t(random() % 400); };
            for (int step = 0; step < 20000; ++step)
            {
                const unsigned choice = random() % 20;
                if (choice < 11)
                {
                    const int32_t key = drawKey();
                    ASSERT_TRUE(tree.add(new Item(tally, key, made++)));
                    model.insert(key);
                }
                else if (choice < 17)
                {
                    Counted probe(probes, drawKey());
                    const bool present = model.count(probe.key) > 0;
                    ASSERT_EQ(tree.removePtr(&probe), present);
                    if (present)
                        model.erase(model.find(probe.key));
                }
                else if (!model.empty())
                {
                    // By position or through an iterator: found by identity, which can miss an equal element lying
                    // off the search path of its value, but never a unique one.
                    const auto index = int32_t(random() % model.size());
                    CmObject* element = tree.at(index);
                    ASSERT_TRUE(element);
                    const int32_t key = keyOf(element);
                    bool removed;
                    if (choice == 17)
                    {
                        removed = tree.removeAt(index);
                    }
                    else
                    {
                        CmAutoPtr<CmIterator> iterator(tree.newIterator());
                        for (int32_t i = 0; i < index; ++i)
                            iterator->next();
                        removed = tree.remove(*iterator);
                    }
                    if (model.count(key) == 1)
                    {
                        ASSERT_TRUE(removed);
                    }
                    if (removed)
                        model.erase(model.find(key));
                }
                ASSERT_EQ(tree.count(), int32_t(model.size()));
                if (step % 64 != 0 && step != 19999)
                    continue;

                ASSERT_EQ(tree.brokenInvariant(), "") << "after step " << step;
                // Sorted forward, equal elements in the order they were made; the same backward.
                std::vector<CmObject*> elements = elementsOf(tree);
                std::vector<int32_t> keys;
                for (size_t i = 0; i < elements.size(); ++i)
                {
                    keys.push_back(keyOf(elements[i]));
                    if (i > 0 && keys[i] == keys[i - 1])
                    {
                        ASSERT_LT(static_cast<Item*>(elements[i - 1])->serial, static_cast<Item*>(elements[i])->serial);
                    }
                }
                ASSERT_EQ(keys, std::vector<int32_t>(model.begin(), model.end()));
                CmAutoPtr<CmIterator> backward(tree.newIterator());
                backward->last();
                for (auto element = elements.rbegin(); element != elements.rend(); ++element)
                    ASSERT_EQ(backward->previous(), *element);
                ASSERT_TRUE(backward->done());

                Counted probe(probes, drawKey());
                ASSERT_EQ(tree.occurrencesOf(&probe), int32_t(model.count(probe.key)));
                CmObject* found = tree.find(&probe);
                ASSERT_EQ(found != nullptr, model.count(probe.key) > 0);
                if (found)
                {
                    ASSERT_EQ(keyOf(found), probe.key);
                }
            }
        }
        EXPECT_EQ(tally.destroyed, made) << "every owned element is freed once";
    }
}

TEST(CmBTreeDictionary, RefusesASecondEqualKey)
{
    Tally tally;
    CmBTreeDictionary dictionary;
    Counted key(tally, 1), sameKey(tally, 1), otherKey(tally, 2), value(tally, 10), otherValue(tally, 20);
    ASSERT_TRUE(dictionary.put(&key, &value));
    EXPECT_FALSE(dictionary.put(&sameKey, &otherValue));
    auto* association = new CmAssociation(&sameKey, &otherValue);
    EXPECT_FALSE(dictionary.add(association));
    delete association;
    EXPECT_FALSE(dictionary.add(&otherKey));
    ASSERT_TRUE(dictionary.put(&otherKey, &otherValue));

    EXPECT_EQ(dictionary.count(), 2);
    EXPECT_EQ(dictionary.find(&sameKey), &key);
    EXPECT_EQ(dictionary.valueFor(&sameKey), &value);
    EXPECT_TRUE(dictionary.contains(&otherKey));
    EXPECT_EQ(dictionary.occurrencesOf(&sameKey), 1);
    auto* stored = dynamic_cast<CmAssociation*>(dictionary.lookup(&sameKey));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->key(), &key);
    EXPECT_EQ(tally.releases + tally.retains, 0);
}

TEST(CmBTreeDictionary, ReleasesKeysAndValuesByTheMode)
{
    // Borrowed: removal frees the association only, by key or by position.
    {
        Tally tally;
        Counted key(tally, 1), value(tally, 2), key2(tally, 3);
        CmBTreeDictionary dictionary;
        dictionary.put(&key, &value);
        dictionary.put(&key2, &value);
        EXPECT_TRUE(dictionary.removePtr(&key));
        EXPECT_FALSE(dictionary.removePtr(&key));
        CmAutoPtr<CmIterator> iterator(dictionary.newIterator());
        EXPECT_TRUE(dictionary.remove(*iterator));
        EXPECT_TRUE(dictionary.isEmpty());
        EXPECT_EQ(tally.releases, 0);
    }
    // Owned: removal by key and removeAll release key and value; the mode stays.
    {
        Tally tally;
        CmBTreeDictionary dictionary(4);
        dictionary.setOwnership(CmContainer::kOwned);
        Counted probe(tally, 1);
        dictionary.put(new Counted(tally, 1), new Counted(tally, 100));
        dictionary.put(new Counted(tally, 2), new Counted(tally, 200));
        EXPECT_TRUE(dictionary.removePtr(&probe));
        EXPECT_EQ(tally.destroyed, 2);
        dictionary.removeAll();
        EXPECT_EQ(tally.destroyed, 4);
        EXPECT_EQ(dictionary.ownership(), CmContainer::kOwned);
    }
    // Shared: a copy holds associations of its own and retains the keys and values, so each dictionary releases
    // only what it holds.
    {
        Tally tally;
        auto* key = new Counted(tally, 1);
        auto* value = new Counted(tally, 2);
        {
            CmBTreeDictionary dictionary;
            dictionary.setOwnership(CmContainer::kShared);
            dictionary.put(key, value);
            key->retain();
            value->retain();
            {
                CmBTreeDictionary copy(dictionary);
                EXPECT_EQ(copy.ownership(), CmContainer::kShared);
                EXPECT_EQ(copy.valueFor(key), value);
                EXPECT_NE(copy.lookup(key), dictionary.lookup(key));
                EXPECT_EQ(key->refCount(), 3);
            }
            EXPECT_EQ(value->refCount(), 2);
        }
        EXPECT_EQ(key->refCount(), 1);
        EXPECT_EQ(tally.destroyed, 0);
        key->release();
        value->release();
    }
}

} // namespace
