#include "frame/storage/file_filters.h"

#include "frame/collect/default_pool.h"
#include "frame/gui/controls/control.h"
#include "frame/gui/view/view.h"
#include "frame/storage/file_type.h"
#include "frame/storage/native_path.h"
#include "tests/frame/storage/file_selector_double.h"
#include "tests/frame/storage/private_defaults.h"
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{

using ardevorz::testing::TestEnvironment;

template <class T>
using Ref = std::unique_ptr<T, void (*)(CmObject*)>;

template <class T>
Ref<T> own(T* object)
{
    return Ref<T>(object, [](CmObject* o) { o->release(); });
}

// Prepares the filter as a search does and answers whether it takes the path.
bool takes(CmFileNameFilter& filter, const FNPath& path)
{
    filter.takeSettings(nullptr, false);
    return filter.accepts(&path);
}

TEST(CmFileNameFilter, TakesNamesThatContainTheTextButNoLinks)
{
    struct Case
    {
        const char* text;
        int caseSensitive;
        const char* name;
        int kind;
        bool taken;
    } cases[] = {
        {"take", 0, "Take1.wav", FPath::kFile, true},  {"take", 0, "my_take.aif", FPath::kFile, true},
        {"take", 0, "tak.wav", FPath::kFile, false},   {"take", 0, "take.wav", FPath::kLink, false},
        {"take", 1, "Take1.wav", FPath::kFile, false}, {"take", 1, "my_take.aif", FPath::kFile, true},
        {"t?ke", 0, "TKE.wav", FPath::kFile, true},    {"", 0, "anything", FPath::kFile, true},
        {"", 0, "Audio", FPath::kFolder, true},        {"", 0, "", FPath::kFile, true},
        {"", 0, "link", FPath::kLink, false},
    };
    for (const auto& c : cases)
    {
        CmFileNameFilter filter(c.text);
        filter.caseValue()->setValue(c.caseSensitive);
        FNPath path(c.name, FNPath("/data", FPath::kFolder), c.kind);
        EXPECT_EQ(takes(filter, path), c.taken) << c.text << " " << c.name;
    }
    CmFileNameFilter filter("take");
    filter.takeSettings(nullptr, false);
    EXPECT_STREQ(filter.matcher().pattern().text(), "*take*");
    const CmString notAPath("take");
    const FPath abstractPath("take", "/", FPath::kFile);
    EXPECT_FALSE(filter.accepts(&notAPath));
    EXPECT_FALSE(filter.accepts(&abstractPath));
    EXPECT_FALSE(filter.accepts(nullptr));
    EXPECT_STREQ(filter.title(), "Find File");

    // A text full of wildcards against a long name is answered (the matcher's time is bounded by the product of
    // the two lengths).
    std::string wild;
    for (int i = 0; i < 200; ++i)
        wild += "?*";
    wild += "b";
    CmFileNameFilter hostile(wild.c_str());
    EXPECT_FALSE(takes(hostile, FNPath(std::string(250, 'a').c_str(), FNPath("/", FPath::kFolder), FPath::kFile)));
}

// The program's default pool over a registry of this test's own, and a scripted folder selector.
class FileNameFilterOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestEnvironment::makeFolder(
            "finder-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder + "/Audio");
        ASSERT_TRUE(ardevorz::testing::openPrivateDefaults(folder, "FinderTest"));
    }
    void TearDown() override { ardevorz::testing::closePrivateDefaults(); }

    static std::string remembered()
    {
        const char* text = FDefaultPool::instance().getString("Default Paths", CmFileNameFilter::kSearchFolderKey);
        return text ? text : "(none)";
    }

    std::string folder;
    ScriptedFileSelector selector;
};

TEST_F(FileNameFilterOptions, TheViewEditsTheValuesAndIsLockedDuringASearch)
{
    CmFileNameFilter filter("take");
    auto view = own(filter.createView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->getWidth(), 400);
    ASSERT_EQ(view->countViews(), 4);
    auto* name = static_cast<UTextEdit*>(view->getView(0));
    auto* caseBox = static_cast<UCheckBox*>(view->getView(1));
    auto* button = static_cast<UTextButton*>(view->getView(2));
    auto* label = static_cast<ULabel*>(view->getView(3));
    ASSERT_TRUE(name->isKindOf("UTextEdit") && caseBox->isKindOf("UCheckBox") && button->isKindOf("UTextButton") &&
                label->isKindOf("ULabel"));
    EXPECT_STREQ(name->getName(), "Name");
    EXPECT_EQ(name->getWidth(), 350);
    EXPECT_EQ(name->getValue(), filter.nameValue());
    EXPECT_EQ(caseBox->getValue(), filter.caseValue());
    EXPECT_STREQ(caseBox->getName(), "Case Sensitive");
    EXPECT_STREQ(button->getName(), "Search Folder");
    EXPECT_EQ(button->getValue()->getTag(), CmFileNameFilter::kSearchFolderTag);
    EXPECT_EQ(button->getValue()->getController(), &filter);
    EXPECT_STREQ(label->getName(), "All");
    EXPECT_EQ(filter.searchFolder(), nullptr);

    // Edits in the view reach the pattern when a search starts; the options stay locked until it ends.
    filter.nameValue()->setString("drum");
    caseBox->getValue()->setValue(1);
    filter.takeSettings(view.get(), false);
    EXPECT_STREQ(filter.matcher().pattern().text(), "*drum*");
    EXPECT_TRUE(filter.matcher().caseSensitive());
    EXPECT_FALSE(filter.nameValue()->isEnabled() || filter.caseValue()->isEnabled() || button->isEnabled());
    filter.takeSettings(view.get(), true);
    EXPECT_TRUE(filter.nameValue()->isEnabled() && filter.caseValue()->isEnabled() && button->isEnabled());
}

TEST_F(FileNameFilterOptions, TheSearchFolderIsChosenRememberedAndGivenUp)
{
    const std::string audio = folder + "/Audio";
    auto filter = own(new CmFileNameFilter());
    auto view = own(filter->createView());
    auto* button = static_cast<UTextButton*>(view->getView(2));
    auto* label = static_cast<ULabel*>(view->getView(3));

    // Another tag asks for nothing.
    UValue other;
    other.setController(filter.get(), 7);
    other.editValue(1);
    EXPECT_TRUE(selector.runs.empty());

    selector.answer({audio});
    button->getValue()->editValue(1);
    ASSERT_EQ(selector.runs.size(), 1u);
    EXPECT_EQ(selector.runs[0].title, "Set Search Folder");
    EXPECT_EQ(selector.runs[0].startFolder, "");
    ASSERT_NE(filter->searchFolder(), nullptr);
    EXPECT_STREQ(label->getName(), audio.c_str());
    EXPECT_EQ(remembered(), audio);

    // A new filter starts at the remembered folder.
    CmFileNameFilter next;
    auto nextView = own(next.createView());
    ASSERT_NE(next.searchFolder(), nullptr);
    EXPECT_STREQ(static_cast<ULabel*>(nextView->getView(3))->getName(), audio.c_str());

    // Cancelling while a folder is set goes back to searching everywhere.
    selector.answer({});
    button->getValue()->editValue(0);
    ASSERT_EQ(selector.runs.size(), 2u);
    EXPECT_EQ(selector.runs[1].startFolder, audio);
    EXPECT_EQ(filter->searchFolder(), nullptr);
    EXPECT_STREQ(label->getName(), "All");
    EXPECT_EQ(remembered(), "");

    // The view outlives its filter without reporting to it.
    filter.reset();
    button->getValue()->editValue(1);
    EXPECT_EQ(selector.runs.size(), 2u);
}

bool typeTaken(const CmFileTypeFilter& filter, const char* path)
{
    const FNPath file(path, FPath::kFile);
    return filter.accepts(&file);
}

TEST(CmFileTypeFilter, TakesPathsOfTheListedTypes)
{
    CmLinkedList types;
    types.setOwnership(CmContainer::kOwned);
    types.add(new FFileType("Wave File", "WAVE", "wav"));
    types.add(new FFileType("AIFF File", "AIFF", "aif", "aiff"));
    CmFileTypeFilter filter(&types);
    types.removeAll();
    EXPECT_EQ(filter.types().count(), 2);
    EXPECT_TRUE(typeTaken(filter, "/data/x.wav"));
    EXPECT_TRUE(typeTaken(filter, "/data/y.aif"));
    EXPECT_FALSE(typeTaken(filter, "/data/z.mid"));
    const CmString notAPath("x.wav");
    EXPECT_FALSE(filter.accepts(&notAPath));
    EXPECT_FALSE(typeTaken(CmFileTypeFilter(), "/data/x.wav"));
    EXPECT_STREQ(filter.title(), "Find File");
    EXPECT_EQ(filter.createView(), nullptr);
}

} // namespace
