#include "frame/collect/node.h"

#include "frame/base/binary_archive.h"
#include "frame/collect/array.h"
#include "frame/collect/attributes.h"
#include "frame/gui/skin/translator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// A node handed to a parent is held by the parent; the test holds only the top node.
struct Tree
{
    FNode* root = new FNode("Root", nullptr);
    FNode* a = add(root, "A");
    FNode* b = add(a, "B");
    ~Tree() { root->release(); }

    static FNode* add(FNode* parent, const char* name)
    {
        auto* node = new FNode(name, parent);
        EXPECT_TRUE(parent->addChild(node));
        return node;
    }
};

std::vector<uint8_t> bytesOf(const FMemoryStream& stream)
{
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

const std::vector<uint8_t> kRootABId = {
    0x43, 0x4F, 0x4E, 0x54, 0x00, 0x00, 0x00, 0x05, 0x52, 0x6F, 0x6F, 0x74, 0x00, // CONT, 5, "Root"
    0x43, 0x4F, 0x4E, 0x54, 0x00, 0x00, 0x00, 0x02, 0x41, 0x00,                   // CONT, 2, "A"
    0x43, 0x4F, 0x4E, 0x54, 0x00, 0x00, 0x00, 0x02, 0x42, 0x00,                   // CONT, 2, "B"
    0x45, 0x4E, 0x44, 0x20,                                                       // END
};

void fill(FNodeID& id, const std::vector<uint8_t>& bytes)
{
    id.setSize(0);
    id.write(bytes.data(), int32_t(bytes.size()));
}

class TranslatorDouble : public UTranslator
{
public:
    const char* findKey(const char* text) const override
    {
        return text && std::strcmp(text, "Eingang") == 0 ? "Input" : nullptr;
    }
};

} // namespace

TEST(NodeTest, SiblingNamesStayUnique)
{
    FNode parent("Device", nullptr);
    FNode* inputs[3];
    for (auto& input : inputs)
    {
        input = new FNode("Input", &parent);
        ASSERT_TRUE(parent.addChild(input));
    }
    EXPECT_STREQ(inputs[0]->name().text(), "Input");
    EXPECT_STREQ(inputs[1]->name().text(), "Input 2");
    EXPECT_STREQ(inputs[2]->name().text(), "Input 3");

    // The first free candidate would be its own name: it keeps it.
    inputs[2]->setUniqueName("Input");
    EXPECT_STREQ(inputs[2]->name().text(), "Input 3");
    inputs[2]->setUniqueName("Bus");
    EXPECT_STREQ(inputs[2]->name().text(), "Bus");

    // Joining a parent that has a child of the same name renames the newcomer.
    auto* other = new FNode("Input", nullptr);
    ASSERT_TRUE(parent.addChild(other));
    EXPECT_STREQ(other->name().text(), "Input 3");
    EXPECT_TRUE(inputs[1]->hasSameName(inputs[1]));
    EXPECT_FALSE(inputs[0]->hasSameName(inputs[1]));

    inputs[0]->setUniqueName(nullptr);
    EXPECT_STREQ(inputs[0]->name().text(), "");
}

TEST(NodeTest, TopNodeKeepsItsNameForAnEmptyText)
{
    FNode top("Root", nullptr);
    top.setUniqueName("");
    EXPECT_STREQ(top.name().text(), "Root");
    top.setUniqueName("Top");
    EXPECT_STREQ(top.name().text(), "Top");
}

TEST(NodeTest, NumberedNamesThatNoLongerFitEndTheSearch)
{
    // "long 2" and every later candidate are cut to 1023 characters and read the same as a taken name.
    const std::string text(1022, 'x');
    FNode parent("P", nullptr);
    for (const std::string& name : {text, text + " "})
        ASSERT_TRUE(parent.addChild(new FNode(name.c_str(), &parent)));
    auto* node = new FNode("Y", &parent);
    ASSERT_TRUE(parent.addChild(node));
    node->setUniqueName(text.c_str());
    EXPECT_STREQ(node->name().text(), "Y");
}

TEST(NodeTest, ChildOperations)
{
    Tree tree;
    auto* d = new FNode("D", tree.root);
    ASSERT_TRUE(tree.root->insertChild(d, 0));
    EXPECT_EQ(tree.root->indexOfChild(d), 0);
    EXPECT_EQ(tree.root->indexOfChild(tree.a), 1);
    EXPECT_EQ(tree.root->child("A"), tree.a);
    EXPECT_TRUE(tree.root->hasChild("D"));
    EXPECT_EQ(tree.root->findChild("Z"), nullptr);
    EXPECT_TRUE(tree.root->isAncestorOf(tree.b));
    EXPECT_FALSE(tree.b->isAncestorOf(tree.root));

    // Refused: null, a child already held, the node itself, an ancestor, an index past the end.
    EXPECT_FALSE(tree.root->addChild(nullptr));
    EXPECT_FALSE(tree.root->addChild(d));
    EXPECT_FALSE(tree.a->addChild(tree.a));
    EXPECT_FALSE(tree.b->addChild(tree.root));
    auto* e = new FNode("E", nullptr);
    EXPECT_FALSE(tree.root->insertChild(e, 5));
    EXPECT_EQ(e->getParent(), nullptr);
    EXPECT_EQ(tree.root->childCount(), 2);

    // Removing a node that is not a child leaves it attached to its real parent.
    EXPECT_FALSE(tree.root->removeChild(tree.b));
    EXPECT_EQ(tree.b->getParent(), tree.a);
    EXPECT_FALSE(e->removeChild(tree.a));

    ASSERT_TRUE(tree.root->removeChild(d));
    EXPECT_EQ(d->getParent(), nullptr);
    EXPECT_EQ(tree.root->childCount(), 1);
    d->release();
    e->release();
}

TEST(NodeTest, ChildrenOutlivingTheirParentForgetIt)
{
    auto* parent = new FNode("P", nullptr);
    auto* child = new FNode("C", parent);
    ASSERT_TRUE(parent->addChild(child));
    child->retain();
    parent->release();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->refCount(), 1);
    child->release();
}

TEST(NodeTest, CollectNodesPutsEachChildAfterItsDescendants)
{
    FNode* a = new FNode("A", nullptr);
    FNode* b = Tree::add(a, "B");
    FNode* c = Tree::add(b, "C");
    FNode* d = Tree::add(a, "D");

    const struct
    {
        bool recursive;
        bool includeSelf;
        std::vector<FNode*> expected;
    } cases[] = {
        {true, true, {a, c, b, d}},
        {true, false, {c, b, d}},
        {false, true, {a, b, d}},
        {false, false, {b, d}},
    };
    for (const auto& test : cases)
    {
        CmArray collected;
        a->collectNodes(collected, test.recursive, test.includeSelf);
        std::vector<FNode*> got;
        for (int32_t i = 0; i < collected.count(); ++i)
            got.push_back(static_cast<FNode*>(collected.at(i)));
        EXPECT_EQ(got, test.expected) << test.recursive << test.includeSelf;
    }
    a->release();
}

TEST(NodeTest, NodeIdIsThePathOfNamesInBigEndian)
{
    Tree tree;
    FNodeID id;
    ASSERT_TRUE(tree.b->writeNodeId(id));
    EXPECT_EQ(bytesOf(id), kRootABId);
    EXPECT_EQ(tree.root->findByNodeId(id, false), tree.b);

    FNodeID relative;
    ASSERT_TRUE(tree.b->writeNodeId(relative, tree.a));
    EXPECT_EQ(bytesOf(relative), std::vector<uint8_t>(kRootABId.end() - 14, kRootABId.end()));
    EXPECT_EQ(tree.a->findByNodeId(relative, true), tree.b);

    // An empty name is written as a string holding only its end.
    FNode* unnamed = Tree::add(tree.root, "");
    ASSERT_TRUE(unnamed->writeNodeId(id, tree.root));
    EXPECT_EQ(bytesOf(id), (std::vector<uint8_t>{0x43, 0x4F, 0x4E, 0x54, 0, 0, 0, 1, 0, 0x45, 0x4E, 0x44, 0x20}));
    EXPECT_EQ(tree.root->findByNodeId(id, true), unnamed);
}

TEST(NodeTest, LittleEndianIdResolvesAndFlipsTheSwapFlag)
{
    Tree tree;
    FMemoryStream little;
    ASSERT_TRUE(tree.b->writePath(little, nullptr));
    ASSERT_TRUE(little.writeUInt32(FNode::kEndTag));

    FNodeID id;
    fill(id, bytesOf(little));
    ASSERT_EQ(id.byteSwap, 1);
    EXPECT_EQ(tree.root->findByNodeId(id, false), tree.b);
    EXPECT_EQ(id.byteSwap, 0);
    // The detached chain reads the same way.
    FNode* chain = FNode::readDetachedPath(id);
    ASSERT_NE(chain, nullptr);
    EXPECT_STREQ(chain->name().text(), "Root");
    ASSERT_EQ(chain->childCount(), 1);
    EXPECT_STREQ(chain->childAt(0)->childAt(0)->name().text(), "B");
    EXPECT_EQ(chain->childAt(0)->childAt(0)->childCount(), 0);
    chain->release();
}

TEST(NodeTest, TranslatedNamesAreFoundThroughTheirKey)
{
    FNode root("Root", nullptr);
    FNode* input = Tree::add(&root, "Input");
    FNodeID id;
    id.writeUInt32(FNode::kNodeTag);
    id.writeCString("Eingang");
    id.writeUInt32(FNode::kEndTag);

    EXPECT_EQ(root.findByNodeId(id, true), nullptr);
    TranslatorDouble translator;
    UTranslator* previous = UTranslator::install(&translator);
    EXPECT_EQ(root.findByNodeId(id, true), input);
    UTranslator::install(previous);
}

TEST(NodeTest, DamagedIdsResolveToNothing)
{
    Tree tree;
    auto with = [](size_t at, std::vector<uint8_t> patch)
    {
        std::vector<uint8_t> bytes = kRootABId;
        std::copy(patch.begin(), patch.end(), bytes.begin() + long(at));
        return bytes;
    };
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"first tag unknown both ways", with(0, {'X', 'O', 'N', 'T'})},
        {"later tag unknown both ways", with(13, {'C', 'O', 'N', 'X'})},
        {"first name is not the top node's", with(8, {'r'})},
        {"name of no child", with(21, {'Z'})},
        {"end tag unknown", with(33, {'E', 'N', 'D', 'X'})},
        {"name longer than 50,000 bytes", with(4, {0x00, 0x00, 0xC3, 0x51})},
        {"name longer than the data", with(4, {0x7F, 0xFF, 0xFF, 0xFF})},
        {"negative name length", with(4, {0xFF, 0xFF, 0xFF, 0xFB})},
    };
    FNodeID id;
    for (const auto& test : cases)
    {
        fill(id, test.bytes);
        EXPECT_EQ(tree.root->findByNodeId(id, false), nullptr) << test.what;
    }
    // Every cut of the id ends the reading.
    for (size_t n = 0; n < kRootABId.size(); ++n)
    {
        fill(id, std::vector<uint8_t>(kRootABId.begin(), kRootABId.begin() + long(n)));
        EXPECT_EQ(tree.root->findByNodeId(id, false), nullptr) << n;
    }
    fill(id, {});
    EXPECT_EQ(FNode::readDetachedPath(id), nullptr);
}

TEST(NodeTest, DetachedPathsAreBounded)
{
    for (const int32_t depth : {FNode::kMaxDetachedDepth, FNode::kMaxDetachedDepth + 1})
    {
        FNodeID id;
        for (int32_t i = 0; i < depth; ++i)
        {
            id.writeUInt32(FNode::kNodeTag);
            id.writeCString("n");
        }
        id.writeUInt32(FNode::kEndTag);
        FNode* chain = FNode::readDetachedPath(id);
        if (depth > FNode::kMaxDetachedDepth)
        {
            EXPECT_EQ(chain, nullptr);
            continue;
        }
        ASSERT_NE(chain, nullptr);
        int32_t length = 1;
        for (FNode* node = chain; node->childCount() == 1; node = node->childAt(0))
            ++length;
        EXPECT_EQ(length, depth);
        chain->release();
    }
}

TEST(NodeTest, NodeIdsCompareByBytesNotByIdentity)
{
    Tree tree;
    FNodeID first;
    FNodeID second;
    EXPECT_TRUE(first.hasSameBytes(second));
    tree.b->writeNodeId(first);
    tree.b->writeNodeId(second);
    EXPECT_TRUE(first.hasSameBytes(second));
    EXPECT_FALSE(first.isEqual(&second));

    FNodeID copy(first);
    EXPECT_TRUE(copy.hasSameBytes(first));
    EXPECT_EQ(copy.tell(), 0);
    EXPECT_EQ(copy.byteSwap, 1);
    tree.a->writeNodeId(second);
    EXPECT_FALSE(first.hasSameBytes(second));
    // Writing into an id that held a longer one leaves no trailing bytes.
    tree.root->writeNodeId(second);
    tree.b->writeNodeId(second);
    EXPECT_TRUE(first.hasSameBytes(second));

    CmObject* clone = first.clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(static_cast<FNodeID*>(clone)->hasSameBytes(first));
    clone->release();
}

TEST(NodeTest, AttributeFormKeepsNamesAndChildren)
{
    FNode* a = new FNode("A", nullptr);
    FNode* b = Tree::add(a, "B");
    Tree::add(b, "C");
    Tree::add(a, "D");
    FAttributes saved;
    ASSERT_TRUE(a->saveAttributes(saved));
    EXPECT_STREQ(saved.getStringPtr("IDString"), "A");

    // Written in the binary form and read back, the tree hands over new nodes.
    FMemoryStream stream;
    {
        FBinaryArchive writer(stream, true);
        ASSERT_TRUE(writer.writeRoot(&saved));
    }
    stream.rewind();
    FBinaryArchive reader(stream, false);
    CmObject* read = reader.readRoot("FAttributes");
    ASSERT_NE(read, nullptr);
    FNode copy;
    ASSERT_TRUE(copy.loadAttributes(*static_cast<FAttributes*>(read)));
    read->release();
    EXPECT_STREQ(copy.name().text(), "A");
    ASSERT_EQ(copy.childCount(), 2);
    EXPECT_STREQ(copy.childAt(0)->name().text(), "B");
    EXPECT_STREQ(copy.childAt(1)->name().text(), "D");
    ASSERT_EQ(copy.childAt(0)->childCount(), 1);
    EXPECT_STREQ(copy.childAt(0)->childAt(0)->name().text(), "C");
    EXPECT_EQ(copy.childAt(0)->getParent(), &copy);
    EXPECT_EQ(copy.childAt(0)->refCount(), 1);

    // A tree in memory lends its nodes: the loading node takes references of its own.
    auto* borrower = new FNode("E", nullptr);
    ASSERT_TRUE(borrower->loadAttributes(saved));
    EXPECT_EQ(borrower->childCount(), 2);
    EXPECT_EQ(b->refCount(), 2);
    borrower->release();
    EXPECT_EQ(b->refCount(), 1);
    a->release();
}
