#include "frame/collect/preset.h"

#include "frame/collect/attributes.h"
#include "frame/collect/preset_pool.h"
#include "frame/collect/xml_archive.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"
#include "tests/frame/collect/main_loop_double.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace
{

class PresetSetting : public FShared
{
    FCLASS_DECLARE(PresetSetting)
public:
    explicit PresetSetting(int32_t value = 0) : value(value) {}
    PresetSetting(const PresetSetting& other) = default;

    bool isEqual(const CmObject* other) const override
    {
        return other && other->isKindOf("PresetSetting") && static_cast<const PresetSetting*>(other)->value == value;
    }
    bool saveAttributes(FAttributes& attributes) const override { return attributes.setInt("Value", value); }
    bool loadAttributes(FAttributes& attributes) override
    {
        value = int32_t(attributes.getInt("Value"));
        return true;
    }

    int32_t value;
};

FCLASS_DEFINE(PresetSetting, FShared, 0)

// Records every update it hears.
class Listener : public CmObject
{
public:
    void update(CmObject* sender, int32_t code) override { heard.emplace_back(sender, code); }
    std::vector<std::pair<CmObject*, int32_t>> heard;
};

std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

FNPath folderPath(const std::string& path)
{
    return FNPath((path + "/").c_str(), FPath::kFolder);
}

} // namespace

TEST(FPresetPointer, RegistryDependsOnceOnASharedTarget)
{
    auto* target = new PresetSetting(1);
    Listener owner;
    auto* first = new FPresetPointer(target, &owner);
    auto* second = new FPresetPointer(target, &owner);
    EXPECT_EQ(target->refCount(), 3);

    target->changed(1);
    EXPECT_EQ(owner.heard.size(), 2u) << "one notification per pointer, not per dependency";
    delete first;
    owner.heard.clear();
    target->changed(1);
    EXPECT_EQ(owner.heard.size(), 1u) << "the remaining pointer keeps the dependency";
    delete second;
    owner.heard.clear();
    target->changed(1);
    EXPECT_TRUE(owner.heard.empty());
    EXPECT_EQ(target->refCount(), 1);
    target->release();
}

TEST(FPresetPointer, SameTargetAndReplaceWithoutTargetChangeNothing)
{
    auto* target = new PresetSetting(1);
    auto* other = new PresetSetting(2);
    Listener owner;
    FPresetPointer pointer(target, &owner);
    pointer.setTarget(target);
    EXPECT_EQ(target->refCount(), 2);

    FPresetPointer empty(nullptr, &owner);
    empty.replace(other, nullptr);
    EXPECT_EQ(pointer.target(), target);
    EXPECT_EQ(empty.target(), nullptr);
    EXPECT_EQ(other->refCount(), 1);
    EXPECT_TRUE(owner.heard.empty());
    other->release();
    pointer.setTarget(nullptr);
    target->release();
}

TEST(FPresetPointer, ReplaceRedirectsEveryHolderAndTellsAllButTheExcluded)
{
    auto* oldTarget = new PresetSetting(1);
    auto* newTarget = new PresetSetting(2);
    Listener asking, panel, editor;
    FPresetPointer a(oldTarget, &asking), b(oldTarget, &panel), c(oldTarget, &editor);
    ASSERT_EQ(oldTarget->refCount(), 4);

    a.replace(newTarget, &asking);
    for (FPresetPointer* pointer : {&a, &b, &c})
        EXPECT_EQ(pointer->target(), newTarget);
    EXPECT_EQ(oldTarget->refCount(), 1) << "one reference less per redirected pointer";
    EXPECT_EQ(newTarget->refCount(), 4);
    EXPECT_TRUE(asking.heard.empty());
    for (Listener* owner : {&panel, &editor})
    {
        ASSERT_EQ(owner->heard.size(), 1u);
        EXPECT_EQ(owner->heard[0], std::make_pair(static_cast<CmObject*>(newTarget), 1));
    }
    // The registry now follows the new target only.
    panel.heard.clear();
    oldTarget->changed(1);
    EXPECT_TRUE(panel.heard.empty());
    newTarget->changed(1);
    EXPECT_EQ(panel.heard.size(), 1u);
    oldTarget->release();
    for (FPresetPointer* pointer : {&a, &b, &c})
        pointer->setTarget(nullptr);
    newTarget->release();
}

TEST(FMultiPreset, TracksEachChangedMemberOnceAndDefersOneChange)
{
    auto* first = new PresetSetting(1);
    auto* second = new PresetSetting(2);
    auto* multi = new FMultiPreset;
    first->retain();
    second->retain();
    multi->addMember(first);
    multi->addMember(second);
    Listener holder;
    multi->addDependent(&holder);

    first->changed(1);
    first->changed(1);
    second->changed(1);
    CmLinkedList changed;
    ASSERT_TRUE(multi->takeChangedMembers(changed));
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0), first);
    EXPECT_EQ(changed.at(1), second);
    ardevorz::testing::runMainLoopStep();
    EXPECT_EQ(holder.heard.size(), 1u) << "one deferred change for all member changes";
    CmLinkedList none;
    EXPECT_FALSE(multi->takeChangedMembers(none)) << "the delivered change empties the changed members";

    // A stored copy holds clones; recalling it replaces the members of the live one.
    auto* copy = static_cast<FMultiPreset*>(multi->clone());
    ASSERT_TRUE(copy->isCopy());
    EXPECT_TRUE(copy->isEqual(multi)) << "compared by class and members";
    static_cast<PresetSetting*>(copy->memberAt(0))->value = 10;
    FPresetPointer pointer(multi, &holder);
    holder.heard.clear();
    pointer.replace(copy, nullptr);
    EXPECT_EQ(static_cast<PresetSetting*>(multi->memberAt(0))->value, 10);
    EXPECT_EQ(first->refCount(), 1);
    ASSERT_FALSE(holder.heard.empty());
    EXPECT_EQ(holder.heard.back(), std::make_pair(static_cast<CmObject*>(multi), 1));
    pointer.setTarget(nullptr);
    multi->removeDependent(&holder);
    ardevorz::testing::runMainLoopStep();
    copy->release();
    multi->release();
    first->release();
    second->release();
}

TEST(FPresetList, AddPresetIndexes)
{
    FPresetList list("Quantize");
    EXPECT_EQ(list.addPreset(new PresetSetting(1), "a", true, -1), 0);
    EXPECT_EQ(list.addPreset(new PresetSetting(2), "b", true, -1), 1);
    EXPECT_EQ(list.addPreset(new PresetSetting(3), "c", true, -1), 2);
    EXPECT_EQ(list.addPreset(new PresetSetting(4), "first", true, 0), 0);
    EXPECT_STREQ(list.nameAt(1), "a");
    EXPECT_EQ(list.addPreset(new PresetSetting(5), "x", true, 9), -1);
    EXPECT_EQ(list.nameAt(9), nullptr);
    EXPECT_EQ(list.objectAt(9), nullptr);

    EXPECT_EQ(list.addPreset(new PresetSetting(6), "fixed", false, -1), 4);
    EXPECT_FALSE(list.renameAt(4, "other"));
    EXPECT_FALSE(list.removeAt(4));
    EXPECT_TRUE(list.renameAt(0, "renamed"));
    EXPECT_TRUE(list.hasNameFlagAt(0));
    EXPECT_TRUE(list.removeReadOnly());
    EXPECT_EQ(list.count(), 4);
}

TEST(FPresetList, ReadOnlyPresetsAreNeverSaved)
{
    FPresetList list("Factory");
    list.addPreset(new PresetSetting(1), "fixed", false, -1);
    auto* tree = new FAttributes;
    EXPECT_FALSE(list.saveAttributes(*tree));
    EXPECT_FALSE(tree->contains("Presets"));
    list.addPreset(new PresetSetting(2), "mine", true, -1);
    EXPECT_TRUE(list.saveAttributes(*tree));
    tree->release();
}

TEST(FPresetList, MergeJoinsEquallyNamedSubLists)
{
    FPresetList target("Quantize");
    target.newSubList("Swing")->addPreset(new PresetSetting(1), "16th", true, -1);
    auto* other = new FPresetList("Quantize");
    other->addPreset(new PresetSetting(2), "top", true, -1);
    other->newSubList("Swing")->addPreset(new PresetSetting(3), "8th", true, -1);
    other->newSubList("Straight");
    target.merge(*other);
    other->release();

    EXPECT_EQ(target.count(), 1);
    ASSERT_EQ(target.subListCount(), 2);
    EXPECT_EQ(target.findSubList("Swing")->count(), 2);
    EXPECT_NE(target.findSubList("Straight"), nullptr);
}

TEST(FPreset, AttributeFormFlags)
{
    struct Case
    {
        int noModify, unrenamed;
        uint32_t flags;
    };
    for (const Case& c : {Case{-1, -1, 3u}, Case{1, -1, 2u}, Case{-1, 1, 1u}, Case{0, 0, 3u}, Case{1, 1, 0u}})
    {
        auto* tree = new FAttributes;
        tree->setString("Name", "Swing 16");
        if (c.noModify >= 0)
            tree->setInt("No Modify", c.noModify);
        if (c.unrenamed >= 0)
            tree->setInt("Unrenamed", c.unrenamed);
        FPreset preset;
        EXPECT_TRUE(preset.loadAttributes(*tree));
        EXPECT_EQ(preset.flags(), c.flags) << c.noModify << " " << c.unrenamed;
        EXPECT_STREQ(preset.name().text(), "Swing 16");
        tree->release();
    }
}

TEST(FFilePresetList, FilesPrefixesAndRefusedNames)
{
    const std::string root = ardevorz::testing::TestEnvironment::makeFolder("folder-list");
    const std::filesystem::path folder = std::filesystem::path(root) / "Grid Quantize";
    std::filesystem::create_directories(folder / "Swing Feel");
    auto* list = new FFilePresetList(new FNPath(folderPath(folder.string())), nullptr);
    EXPECT_STREQ(list->name().text(), "Grid Quantize");
    EXPECT_STREQ(list->prefix().text(), "Grid_Quantize");

    auto* setting = new PresetSetting(7);
    EXPECT_EQ(list->addPreset(setting, "Tight", true, -1), 0);
    EXPECT_EQ(list->addPreset(setting, "Loose", true, -1), 0) << "sorted by name";
    const std::string written = readText(folder / "Tight.xml");
    EXPECT_NE(written.find("Grid_QuantizePreset"), std::string::npos);
    EXPECT_EQ(list->addPreset(setting, "Tight", true, -1), -1);
    EXPECT_EQ(readText(folder / "Tight.xml"), written) << "an existing preset file is never overwritten";
    for (const char* bad : {"", "a/b", "..", ".", "tab\there", "\x1b"})
        EXPECT_EQ(list->addPreset(setting, bad, true, -1), -1) << bad;
    EXPECT_EQ(list->newSubList("../escape"), nullptr);
    EXPECT_FALSE(list->renameAt(1, "../../outside"));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator(root))
        ++files;
    EXPECT_EQ(files, 4u) << "only the list folder, its sub-folder and the two presets";

    CmObject* read = list->objectAt(1);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(setting->isEqual(read));
    read->release();
    setting->release();

    ASSERT_EQ(list->subListCount(), 1);
    EXPECT_STREQ(static_cast<FFilePresetList*>(list->subListAt(0))->prefix().text(), "Grid_Quantize");
    auto* made = static_cast<FFilePresetList*>(list->newSubList("Half Time"));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->prefix().text(), "Half_Time");

    EXPECT_TRUE(list->renameAt(0, "Relaxed"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Relaxed.xml"));
    EXPECT_TRUE(list->removeAt(0));
    EXPECT_FALSE(std::filesystem::exists(folder / "Relaxed.xml"));
    list->release();
}
