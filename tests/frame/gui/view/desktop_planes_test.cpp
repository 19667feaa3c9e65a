#include "frame/collect/linked_list.h"
#include "frame/collect/message.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/desktop.h"
#include "frame/gui/view/view_services.h"
#include "frame/storage/native_path.h"
#include "platform/registry/registry.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"
#include "tests/support/window_test.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> destroyed;

// A window of a kind told apart by class name, over a native window of the test's class, answering "ModelCompare"
// with a chosen value.
class KindWindow : public UWindow
{
public:
    KindWindow(const char* kind, const char* name, HWND handle = nullptr)
        : UWindow(URect(0, 0, 100, 100), 0, name), kind_(kind)
    {
        if (handle)
            setNativeHandle(handle);
    }
    bool isKindOf(const char* name) const override
    {
        return (name && std::strcmp(name, kind_) == 0) || UWindow::isKindOf(name);
    }
    int32_t handleMessage(FMessage& message) override
    {
        return message.is("ModelCompare") && message.getObject("Model") == model ? answer : 0;
    }
    void destroyWindow() override
    {
        destroyed.push_back(getName());
        if (leaves)
            UWindow::destroyWindow();
        else
            ++destroyCalls;
    }

    CmObject* model = nullptr;
    int32_t answer = 1;
    bool leaves = true;
    int destroyCalls = 0;

private:
    const char* kind_;
};

class DesktopPlanesTest : public ardevorz::testing::WindowTest
{
protected:
    DesktopPlanesTest()
        : registry_("ARDEVORZ_REGISTRY_DIR", ardevorz::testing::TestEnvironment::makeFolder("planes-registry"))
    {
        platform::closeRegistry();
        UController::setApplicationName("DesktopPlanesTest");
        destroyed.clear();
    }
    ~DesktopPlanesTest() override { platform::closeRegistry(); }

    ardevorz::testing::ScopedVariable registry_;
    UController controller;
    UDesktop* desktop = controller.getDesktop();
};

TEST_F(DesktopPlanesTest, DocumentWindowsHeadTheirPlaneComeToTheFrontAndGoToTheBack)
{
    KindWindow older("UDocWindow", "older");
    KindWindow newer("UDocWindow", "newer");
    controller.addDocumentWindow(&older);
    controller.addDocumentWindow(&newer);
    UWindowPlane* documents = desktop->getDocumentPlane();
    EXPECT_EQ(desktop->getActiveWindow(), &newer);
    EXPECT_TRUE(documents->bringChildToFront(&older));
    EXPECT_EQ(desktop->getActiveWindow(), &older);
    EXPECT_TRUE(documents->sendChildToBack(&older));
    EXPECT_EQ(documents->getWindowAt(1), &older);
    newer.setMinimized(true);
    EXPECT_EQ(desktop->getActiveWindow(), &older) << "minimizing sends the top window to the tail";
    EXPECT_EQ(documents->getWindowAt(1), &newer);
    EXPECT_EQ(desktop->countWindows(), 2);
    EXPECT_FALSE(desktop->getPanelPlane()->bringChildToFront(&older)) << "a plane that never held a window";
    EXPECT_FALSE(desktop->getPanelPlane()->containsWindow(&older));
    EXPECT_EQ(older.getParent(), nullptr) << "windows stay roots";
    controller.removeWindow(&older);
    controller.removeWindow(&newer);
    EXPECT_EQ(desktop->countWindows(), 0);
}

TEST_F(DesktopPlanesTest, ModelLookupsAskThePlanesInOrderAndCountOnlyOne)
{
    CmObject model;
    KindWindow document("UDocWindow", "document");
    KindWindow popup("UPopupWindow", "popup");
    document.model = &model;
    popup.model = &model;
    controller.addDocumentWindow(&document);
    controller.addPopupWindow(&popup);
    EXPECT_EQ(desktop->findWindow(nullptr, &model), &popup);
    EXPECT_EQ(desktop->findWindow("UDocWindow", &model), &document);
    popup.answer = 2;
    EXPECT_EQ(desktop->findWindow(nullptr, &model), &document) << "2 is not 1";
    document.answer = 0;
    EXPECT_EQ(desktop->findWindow(nullptr, &model), nullptr);

    // By class alone: the window's first view counts too.
    document.addView(new ULabel(URect(0, 0, 10, 10), "label"));
    EXPECT_EQ(desktop->findWindow("ULabel"), &document);
    EXPECT_EQ(desktop->findWindowByName("popup"), &popup);
    EXPECT_EQ(desktop->findWindowByName("Popup"), nullptr);

    CmLinkedList all;
    desktop->collectWindows(nullptr, &all);
    ASSERT_EQ(all.count(), 2);
    EXPECT_EQ(all.at(0), &popup) << "popups first";
    controller.removeWindow(&popup);
    controller.removeWindow(&document);
}

TEST_F(DesktopPlanesTest, BroadcastAnswersOneAndUnknownKindsJoinNoPlane)
{
    FMessage message("Anything");
    EXPECT_EQ(desktop->handleMessage(message), 1);
    KindWindow stranger("USomethingElse", "stranger");
    EXPECT_TRUE(controller.removeWindow(&stranger));
    EXPECT_EQ(desktop->countWindows(), 0);
}

TEST_F(DesktopPlanesTest, ScreenWithANegativeOriginStillSyncsToTheOrigin)
{
    host.setScreens({{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 736), true},
                     {QRect(-800, -100, 800, 600), QRect(-800, -100, 800, 600), false}});
    desktop->getMonitorCount();
    EXPECT_EQ(desktop->getScreenRect().left, -800);
    EXPECT_EQ(desktop->getScreenRect().top, -100);
    desktop->syncFrame();
    EXPECT_TRUE(desktop->getSize().equals(URect(0, 0, 1824, 868)));
}

TEST_F(DesktopPlanesTest, CloseAllDestroysPopupsFirstAndDocumentsLast)
{
    auto* document = new KindWindow("UDocWindow", "document");
    auto* panel = new KindWindow("UPanel", "panel");
    auto* popup = new KindWindow("UPopupWindow", "popup");
    auto* fullScreen = new KindWindow("UFullScreenWindow", "full screen");
    controller.addDocumentWindow(document);
    controller.addPanelWindow(panel);
    controller.addPopupWindow(popup);
    controller.addFullScreenWindow(fullScreen);
    EXPECT_TRUE(desktop->closeAll());
    EXPECT_EQ(destroyed, (std::vector<std::string>{"popup", "panel", "full screen", "document"}));
    EXPECT_EQ(desktop->countWindows(), 0);
}

TEST_F(DesktopPlanesTest, DestroyByClassStopsAfterAThousand)
{
    KindWindow stubborn("UPanel", "stubborn");
    stubborn.leaves = false;
    controller.addPanelWindow(&stubborn);
    EXPECT_TRUE(desktop->destroyWindows("UPanel"));
    EXPECT_EQ(stubborn.destroyCalls, UDesktop::kMaxDestroyed);
    EXPECT_FALSE(desktop->destroyWindows("UDocWindow"));
    controller.removeWindow(&stubborn);
}

TEST_F(DesktopPlanesTest, NestedModalLoopsDisableTheFrameOnceAndQuitWaits)
{
    const HWND frame = controller.getFrameHandle();
    const HWND helper = createTop(RECT{0, 0, 50, 50});
    std::vector<bool> enabledSeen;
    handler = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_USER + 1)
        {
            enabledSeen.push_back(IsWindowEnabled(frame));
            controller.quit();
            PostMessage(helper, WM_USER + 2, 0, 0);
            controller.runModal(nullptr);
            enabledSeen.push_back(IsWindowEnabled(frame));
            controller.endModal(nullptr);
            return 0;
        }
        if (message == WM_USER + 2)
        {
            enabledSeen.push_back(IsWindowEnabled(frame));
            controller.endModal(nullptr);
            return 0;
        }
        return std::nullopt;
    };
    PostMessage(helper, WM_USER + 1, 0, 0);
    controller.runModal(nullptr);
    EXPECT_EQ(enabledSeen, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(IsWindowEnabled(frame)) << "the outer loop enables it again";
    EXPECT_FALSE(controller.isFrameDisabled());
    EXPECT_TRUE(controller.isQuitting()) << "the quit request waited for the dialog";
    handler = nullptr;
}

} // namespace

namespace
{

// Dragged items: a path for each non-empty text, nothing for the others (items that are no files).
class PathPack : public UDragPack
{
public:
    explicit PathPack(std::vector<std::string> items) : items_(std::move(items)) {}
    int32_t count() override { return int32_t(items_.size()); }
    CmObject* getData(int32_t index, const char* className) override
    {
        asked.emplace_back(className);
        const std::string& item = items_.at(size_t(index));
        return item.empty() ? nullptr : new FNPath(item.c_str(), FPath::kFile);
    }
    std::vector<std::string> asked;

private:
    std::vector<std::string> items_;
};

// An application that opens only the documents it is told to.
class OpeningServices : public UController::Services
{
public:
    bool canOpenDocument(FNPath* path) override { return opens(path); }
    bool openDocument(FNPath* path) override
    {
        CmStringValue text;
        path->getFullPath(text);
        tried.emplace_back(text.text());
        return opens(path);
    }
    bool opens(FNPath* path) const
    {
        CmStringValue text;
        path->getFullPath(text);
        return text.compare(openable.c_str(), 1) == 0;
    }

    std::string openable;
    std::vector<std::string> tried;
};

TEST_F(DesktopPlanesTest, FilesDroppedOnTheFrameAreOpenedByTheApplication)
{
    OpeningServices services;
    services.openable = "/data/second.song";
    UController::setServices(&services);
    const UPoint where(10, 10);
    EXPECT_TRUE(desktop->acceptsDrag(where, nullptr));
    EXPECT_TRUE(desktop->dragLeave(where, nullptr));

    PathPack files({"/data/first.txt", "/data/second.song"});
    EXPECT_TRUE(desktop->canDrop(where, &files)) << "the second file can be opened";
    EXPECT_EQ(desktop->drop(where, &files), 2);
    EXPECT_EQ(services.tried, (std::vector<std::string>{"/data/first.txt", "/data/second.song"}));
    EXPECT_EQ(files.asked.front(), "FNPath");

    services.tried.clear();
    PathPack notFiles({"", ""});
    EXPECT_FALSE(desktop->canDrop(where, &notFiles));
    EXPECT_EQ(desktop->drop(where, &notFiles), 0);
    EXPECT_TRUE(services.tried.empty()) << "nothing is opened";
    PathPack unopenable({"/data/first.txt"});
    EXPECT_FALSE(desktop->canDrop(where, &unopenable));
    EXPECT_EQ(desktop->drop(where, &unopenable), 0);
    EXPECT_FALSE(desktop->canDrop(where, nullptr));
    UController::setServices(nullptr);
}

TEST_F(DesktopPlanesTest, AModalDialogIsShownAndTheActiveDocumentLosesItsHighlightMeanwhile)
{
    KindWindow document("UDocWindow", "document", createTop(RECT{0, 0, 100, 100}));
    KindWindow dialog("UModalDialog", "dialog", createTop(RECT{200, 200, 300, 300}, WS_POPUP));
    controller.addDocumentWindow(&document);
    EXPECT_TRUE(document.isHilited());
    const HWND helper = createTop(RECT{0, 0, 50, 50});
    bool shown = false;
    bool inModalPlane = false;
    bool documentHilited = true;
    handler = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (message != WM_USER + 1)
            return std::nullopt;
        shown = dialog.isVisible() && IsWindowVisible(dialog.getNativeHandle());
        inModalPlane = desktop->getModalWindow() == &dialog;
        documentHilited = document.isHilited();
        controller.endModal(&dialog);
        return 0;
    };
    PostMessage(helper, WM_USER + 1, 0, 0);
    controller.runModal(&dialog);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(inModalPlane);
    EXPECT_FALSE(documentHilited);
    EXPECT_EQ(desktop->getModalWindow(), nullptr);
    EXPECT_TRUE(document.isHilited()) << "the document window gets its highlight back";
    handler = nullptr;
    controller.removeWindow(&document);
}

} // namespace
