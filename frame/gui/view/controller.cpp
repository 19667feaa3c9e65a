#include "frame/gui/view/controller.h"

#include "frame/base/crash_handler.h"
#include "frame/base/hooks.h"
#include "frame/collect/dependencies.h"
#include "frame/collect/message.h"
#include "frame/collect/messenger.h"
#include "frame/graphed/commands/menu_bar.h"
#include "frame/graphed/commands/menu_item.h"
#include "frame/gui/draw/color_space.h"
#include "frame/gui/draw/cursor.h"
#include "frame/gui/draw/scheme.h"
#include "frame/gui/skin/language_table.h"
#include "frame/gui/view/alert.h"
#include "frame/gui/view/desktop.h"
#include "frame/gui/view/full_screen_window.h"
#include "frame/gui/view/window.h"
#include "frame/storage/native_file_system.h"
#include "frame/storage/native_path.h"
#include "platform/registry/registry.h"
#include "platform/shell/folders.h"
#include "platform/shell/frame_messages.h"
#include "platform/shell/resources.h"
#include "platform/shell/single_instance.h"
#include "platform/shell/system_info.h"
#include "platform/window/api.h"
#include "platform/window/icon.h"
#include "platform/window/mdi/mdi.h"
#include "platform/window/menus/menu.h"

#include <QImage>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

// A controller takes over the process's windowing: never made from stored data.
FCLASS_DEFINE_NOT_FROM_DATA(UController, CmObject, 0)

namespace
{

UController* currentController = nullptr;
// Read by any thread that formats a date; written when the translator settles the language.
std::atomic<int32_t> language{0};
std::thread::id mainThreadId;

// What the application hands the controller before making it.
std::string applicationName = "ardevorz";
std::string settingsFolderName = "ardevorz";
std::string commandLine;
bool startHidden = false;
UController::DropTargetHook dropTargetHook = nullptr;

// The placement value: maximized, left, top, width, height as little-endian int32.
constexpr DWORD kPlacementSize = 20;
// Larger sizes than a window can have are taken for damage.
constexpr int32_t kMaxFrameExtent = 32767;

std::string describeCurrentException()
{
    try
    {
        throw;
    }
    catch (const std::exception& exception)
    {
        return exception.what();
    }
    catch (...)
    {
        return "an exception of unknown type";
    }
}

bool held(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

std::string placementKey()
{
    return std::string("Software\\Quenvar\\") + applicationName;
}

int32_t readLittleEndian(const uint8_t* bytes)
{
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

void writeLittleEndian(uint8_t* bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(uint32_t(value) >> (8 * i));
}

bool fitsInt32(int64_t value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

// The program's icon resource 1 as an icon the caller destroys; null when there is none.
HICON programIcon()
{
    const std::span<const std::byte> bytes = platform::findResource(platform::ResourceType::Icon, 1);
    if (bytes.empty())
        return nullptr;
    const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()));
    return image.isNull() ? nullptr : platform::createIcon(image);
}

} // namespace

void UController::setApplicationName(const char* name)
{
    applicationName = name ? name : "";
}

void UController::setSettingsFolderName(const char* name)
{
    settingsFolderName = name ? name : "";
}

void UController::setCommandLine(const char* text)
{
    commandLine = text ? text : "";
}

void UController::setStartHidden(bool hidden)
{
    startHidden = hidden;
}

void UController::setDropTargetHook(DropTargetHook hook)
{
    dropTargetHook = hook;
}

void UController::registerDropTarget(HWND window, bool registering)
{
    if (dropTargetHook && window && currentController)
        dropTargetHook(window, currentController->desktop_, registering);
}

const char* UController::getApplicationName()
{
    return applicationName.c_str();
}

UController::UController(int32_t windowMode) : windowMode_(windowMode)
{
    currentController = this;
    mainThreadId = std::this_thread::get_id();
    mainThread_ = mainThreadId;
    idleTaskLock_ = std::make_unique<FRecursiveLock>("FRecursiveLock");
    postedObjectsLock_ = std::make_unique<FRecursiveLock>("FRecursiveLock");
    idleTasks_.reserve(10);
    desktop_ = new UDesktop;
    if (!startUp())
        quitting_ = true;
    colorSpace_ = std::make_unique<UColorSpace>();
}

UController::~UController()
{
    if (cursor_)
    {
        cursor_->release();
        cursor_ = nullptr;
    }
    FTerminator::runAll();
    setMenuBar(nullptr);
    shutDown();
    if (desktop_)
    {
        desktop_->release();
        desktop_ = nullptr;
    }
    colorSpace_.reset();
    for (UScheme** scheme : {&UScheme::defaultScheme, &UScheme::dialogScheme, &UScheme::systemScheme})
        if (*scheme)
        {
            (*scheme)->release();
            *scheme = nullptr;
        }
    idleTaskLock_.reset();
    postedObjectsLock_.reset();
    if (currentController == this)
        currentController = nullptr;
}

UController* UController::instance()
{
    return currentController;
}

bool UController::startUp()
{
    instance_ = GetModuleHandle(nullptr);
    frameClass_ = (applicationName + kFrameClassSuffix).c_str();
    systemLanguage_ = languageIndexOfId(platform::primaryLanguageId());

    const std::string& program = platform::programFile();
    applicationPath_ = platform::programFolder().c_str();
    const size_t slash = program.rfind('/');
    programName_ = (slash == std::string::npos ? program : program.substr(slash + 1)).c_str();
    systemPath_ = platform::systemFolder().c_str();
    tempPath_ = platform::temporaryFolder().c_str();

    // <application data>/<maker>/<product>, each level made when missing; the program folder without them.
    settingsPath_ = applicationPath_;
    if (FNPath* appData = getShellFolder("AppData"))
    {
        CmStringValue folder;
        appData->getFullPath(folder);
        appData->release();
        CmStringValue product(settingsFolderName.c_str());
        FNFileSystem::instance().isValidName(product);
        std::string path = std::string(folder.text());
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        path += std::string("/") + getMakerName();
        if (platform::isPlainFileName(product.text()) && platform::makePrivateFolders(path))
        {
            path += std::string("/") + product.text();
            if (platform::makePrivateFolders(path))
                settingsPath_ = path.c_str();
        }
    }

    // Object linking needs no set-up here.
    if (!registerClasses())
        return false;

    frameRect_ = URect(0, 0, GetSystemMetrics(SM_CXMAXTRACK) - 20, GetSystemMetrics(SM_CYMAXTRACK) - 50);
    maximized_ = false;
    URect stored;
    bool storedMaximized = false;
    if (readPlacement(storedMaximized, stored))
    {
        maximized_ = storedMaximized;
        frameRect_ = stored;
    }
    URect usable = desktop_ ? desktop_->getScreenRect() : URect();
    usable.inset(50);
    if (!frameRect_.intersects(usable))
        frameRect_.moveTo(UPoint(0, 0));

    // A running instance takes the command line over, and this start ends.
    platform::InstanceClaim claim = platform::claimInstance(applicationName, commandLine);
    if (claim.outcome == platform::InstanceClaim::OtherInstance)
        return false;
    if (claim.outcome == platform::InstanceClaim::Serving)
        handOvers_ = std::make_unique<platform::InstanceHandOvers>(std::move(claim.server), frameClass_.text());

    frameWindow_ = CreateWindowEx(WS_EX_WINDOWEDGE, frameClass_.text(), applicationName.c_str(),
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, frameRect_.left, frameRect_.top,
                                  frameRect_.getWidth(), frameRect_.getHeight(), nullptr, nullptr, instance_, nullptr);
    if (!frameWindow_ || !clientWindow_)
        return false;

    SetTimer(frameWindow_, kFrameTimer, kFrameTimerInterval, nullptr);

    if (windowMode_ == 0)
    {
        if (!startHidden)
        {
            ShowWindow(frameWindow_, maximized_ ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
            UpdateWindow(frameWindow_);
        }
        registerDropTarget(frameWindow_, true);
    }

    setLanguage(systemLanguage_);
    return true;
}

bool UController::registerClasses()
{
    const struct
    {
        std::string name;
        WNDPROC procedure;
        bool icon;
    } classes[] = {
        {frameClass_.text(), &UController::frameWindowProc, true},
        {kDocumentClass, &UWindow::classWindowProc, true},
        {kFullScreenClass, &UFullScreenWindow::fullScreenProc, false},
        {kPanelClass, &UWindow::classWindowProc, false},
        {kPopupClass, &UWindow::classWindowProc, false},
        {kModalClass, &UWindow::classWindowProc, true},
    };
    for (const auto& entry : classes)
    {
        WNDCLASS windowClass;
        windowClass.lpfnWndProc = entry.procedure;
        windowClass.hInstance = instance_;
        windowClass.hIcon = entry.icon ? programIcon() : nullptr;
        windowClass.lpszClassName = entry.name.c_str();
        if (!RegisterClass(&windowClass))
        {
            if (windowClass.hIcon)
                DestroyIcon(windowClass.hIcon);
            return false;
        }
        registeredClasses_.push_back(entry.name);
        if (windowClass.hIcon)
            classIcons_.push_back(windowClass.hIcon);
    }
    return true;
}

void UController::unregisterClasses()
{
    for (const std::string& name : registeredClasses_)
        UnregisterClass(name.c_str(), instance_);
    registeredClasses_.clear();
    for (HICON icon : classIcons_)
        DestroyIcon(icon);
    classIcons_.clear();
}

bool UController::readPlacement(bool& maximized, URect& rect) const
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, placementKey().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    uint8_t data[kPlacementSize];
    DWORD type = REG_NONE;
    DWORD size = sizeof data;
    const LSTATUS status = RegQueryValueEx(key, kPlacementValue, nullptr, &type, data, &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_BINARY || size != kPlacementSize)
        return false;
    const int32_t left = readLittleEndian(data + 4);
    const int32_t top = readLittleEndian(data + 8);
    const int32_t width = readLittleEndian(data + 12);
    const int32_t height = readLittleEndian(data + 16);
    // A stored size is checked before it becomes a window.
    if (width <= 0 || height <= 0 || width > kMaxFrameExtent || height > kMaxFrameExtent ||
        !fitsInt32(int64_t(left) + width) || !fitsInt32(int64_t(top) + height))
        return false;
    maximized = readLittleEndian(data) != 0;
    rect = URect(left, top, left + width, top + height);
    return true;
}

void UController::writePlacement()
{
    RECT normal;
    const bool zoomed = IsZoomed(frameWindow_);
    if (zoomed || IsIconic(frameWindow_))
    {
        WINDOWPLACEMENT placement;
        if (!GetWindowPlacement(frameWindow_, &placement))
            return;
        normal = placement.rcNormalPosition;
    }
    else if (!GetWindowRect(frameWindow_, &normal))
        return;
    uint8_t data[kPlacementSize];
    writeLittleEndian(data, zoomed ? 1 : 0);
    writeLittleEndian(data + 4, normal.left);
    writeLittleEndian(data + 8, normal.top);
    writeLittleEndian(data + 12, normal.right - normal.left);
    writeLittleEndian(data + 16, normal.bottom - normal.top);
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, placementKey().c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                       nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueEx(key, kPlacementValue, 0, REG_BINARY, data, kPlacementSize);
    RegCloseKey(key);
}

bool UController::shutDown()
{
    if (frameWindow_ && IsWindow(frameWindow_))
    {
        writePlacement();
        DestroyWindow(frameWindow_);
    }
    frameWindow_ = nullptr;
    clientWindow_ = nullptr;
    clientWindowProc_ = nullptr;
    // Hand-overs have no frame to go to any more.
    handOvers_.reset();
    unregisterClasses();
    if (frameBrush_)
    {
        DeleteObject(frameBrush_);
        frameBrush_ = nullptr;
    }
    return true;
}

void UController::showFrame()
{
    bool maximized = true;
    URect ignored;
    readPlacement(maximized, ignored);
    if (!frameWindow_)
        return;
    ShowWindow(frameWindow_, maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    UpdateWindow(frameWindow_);
}

void UController::setMenuBar(UMenuBar* menuBar)
{
    if (menuBar_ == menuBar)
        return;
    if (menuBar_)
    {
        menuBar_->detach();
        menuBar_->release();
    }
    menuBar_ = menuBar;
    if (menuBar_ && frameWindow_)
        menuBar_->attach(frameWindow_);
}

HWND UController::createClientWindow(HWND frame)
{
    CLIENTCREATESTRUCT create;
    create.hWindowMenu = nullptr;
    create.idFirstChild = 0;
    const HWND client =
        CreateWindowEx(WS_EX_CLIENTEDGE, MDICLIENT_CLASS, nullptr,
                       WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL | MDIS_ALLCHILDSTYLES, 0, 0, 0,
                       0, frame, reinterpret_cast<HMENU>(uintptr_t(kClientWindowId)), instance_, &create);
    if (client)
        clientWindowProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtr(client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&UController::clientWindowProc)));
    return client;
}

LRESULT UController::frameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    UController* self = currentController;
    switch (message)
    {
        case WM_CREATE:
            if (self)
                self->clientWindow_ = self->createClientWindow(window);
            break;
        case WM_DESTROY:
            registerDropTarget(window, false);
            PostQuitMessage(0);
            break;
        default:
            if (LRESULT result = 0; self && self->handleFrameMessage(window, message, wParam, lParam, result))
                return result;
            break;
    }
    return DefFrameProc(window, self ? self->clientWindow_ : nullptr, message, wParam, lParam);
}

LRESULT UController::clientWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    UController* self = currentController;
    if (!self || !self->clientWindowProc_)
        return DefWindowProc(window, message, wParam, lParam);
    if (message == WM_ERASEBKGND && self->clientBackgroundSet_)
        return self->eraseClientBackground(window, message, wParam, lParam);
    return CallWindowProc(self->clientWindowProc_, window, message, wParam, lParam);
}

FNPath* UController::getShellFolder(const char* name) const
{
    if (!name || std::string(name) != "AppData")
        return nullptr;
    const std::string folder = platform::appDataFolder();
    if (folder.empty())
        return nullptr;
    return new FNPath(folder.c_str(), FPath::kFolder);
}

int32_t UController::getOSVersion()
{
    const platform::OsVersion version = platform::osVersion();
    if (version.platformId == 1)
    {
        if (version.major == 4 && version.minor == 0)
            return 0;
        if (version.major == 4 && version.minor == 10)
            return 3;
        if (version.major == 4 && version.minor == 90)
            return 4;
        return 7;
    }
    if (version.platformId == platform::kPlatformNT)
    {
        if (version.major == 3)
            return 1;
        if (version.major == 4)
            return 2;
        if (version.major == 5 && version.minor == 0)
            return 5;
        if (version.major == 5 && version.minor == 1)
            return 6;
    }
    return 7;
}

bool UController::isMainThread()
{
    return currentController && std::this_thread::get_id() == mainThreadId;
}

int32_t UController::getLanguage()
{
    return language.load(std::memory_order_relaxed);
}

void UController::setLanguage(int32_t index)
{
    language.store(index >= 0 && index < kLanguageCount ? index : 0, std::memory_order_relaxed);
}

uint32_t UController::getTicks()
{
    return GetTickCount();
}

void UController::sleep(uint32_t milliseconds)
{
    Sleep(milliseconds);
}

int32_t UController::updateModifiers()
{
    const int32_t modifiers =
        (held(VK_SHIFT) ? kShift : 0) | (held(VK_MENU) ? kAlt : 0) | (held(VK_CONTROL) ? kControl : 0);
    if (currentController)
        currentController->modifiers_ = modifiers;
    return modifiers;
}

bool UController::isEscapePressed()
{
    return held(VK_ESCAPE);
}

void UController::getMousePosition(UPoint& out)
{
    POINT point;
    if (GetCursorPos(&point))
        out.fromPOINT(point);
}

int32_t UController::getMouseButtons()
{
    return (held(VK_LBUTTON) ? kLeftButton : 0) | (held(VK_MBUTTON) ? kMiddleButton : 0) |
           (held(VK_RBUTTON) ? kRightButton : 0);
}

bool UController::isApplicationActive()
{
    return currentController && currentController->applicationActive_;
}

int32_t UController::run(UApplication* application)
{
    application_ = application;
    if (desktop_)
        desktop_->beforeMainLoop();
    services().applicationStarted();
    if (frameWindow_)
    {
        const char* name = services().applicationName();
        SetWindowText(frameWindow_, name ? name : "");
    }
    while (!quitting_)
    {
        while (processMessage())
        {
        }
        // A frame that is gone cannot bring the program back: no question is asked then.
        if (!quitting_ || closingAll_ || !frameWindow_ || !IsWindow(frameWindow_))
            continue;
        if (!services().applicationMayQuit())
        {
            quitting_ = false;
            continue;
        }
        closingAll_ = true;
        quitting_ = !desktop_ || desktop_->closeAll();
        closingAll_ = false;
    }
    services().hideToolTips();
    // Releasing a posted object may post others.
    for (;;)
    {
        {
            std::lock_guard<FRecursiveLock> guard(*postedObjectsLock_);
            if (postedObjects_.empty())
                break;
        }
        releasePosted();
    }
    if (frameWindow_)
        KillTimer(frameWindow_, kFrameTimer);
    if (menuBar_)
        menuBar_->detach();
    return 0;
}

bool UController::processMessage()
{
    FCrashHandler::handleMainLoopStep(&UController::step, this);
    return !quitting_;
}

void UController::step(void* controller)
{
    auto* self = static_cast<UController*>(controller);
    try
    {
        self->runStep();
    }
    catch (...)
    {
        // A failure inside the step ends the step, not the loop.
        FCrashHandler::reportStepException(describeCurrentException().c_str());
        self->mouseBusy_ = false;
        self->flush();
    }
}

void UController::runStep()
{
    MSG& message = currentMessage_;
    if (GetMessage(&message, nullptr, 0, 0) <= 0)
    {
        // The frame's destruction posted the end of the loop.
        quitting_ = true;
        return;
    }
    if (message.message != WM_TIMER)
        lastInputTime_ = message.time;
    bool deliver = true;
    switch (message.message)
    {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            switch (routeKeyMessage(message))
            {
                case KeyRoute::Unchanged:
                    TranslateMessage(&message);
                    DispatchMessage(&message);
                    deliver = false;
                    break;
                case KeyRoute::Done:
                    deliver = false;
                    break;
                case KeyRoute::Dispatch:
                    break;
            }
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MOUSEWHEEL:
            deliver = !trackedPopup_ || frameDisabled_ || belongsToTrackedPopup(message);
            break;
        default:
            break;
    }
    if (deliver)
    {
        const bool accelerator = windowMode_ == 0 && clientWindow_ && TranslateMDISysAccel(clientWindow_, &message);
        if (!accelerator)
            TranslateMessage(&message);
        DispatchMessage(&message);
    }
    flush();
}

UController::KeyRoute UController::routeKeyMessage(const MSG& message)
{
    HWND top = message.hwnd;
    while (HWND parent = top ? GetParent(top) : nullptr)
        top = parent;
    if (top && top != frameWindow_ && IsWindowVisible(message.hwnd) && !(desktop_ && desktop_->findWindowByHandle(top)))
        return KeyRoute::Unchanged;
    short character = 0;
    short code = 0;
    if (translateKey(message.lParam, int(message.wParam), &character, &code))
    {
        UKeyCode key;
        key.character = uint16_t(character);
        key.code = code;
        // The modifier keys themselves carry no modifiers; every other key those held now.
        const int32_t modifiers = updateModifiers();
        if (!key.isModifierKey())
            key.modifiers = modifiers;
        const bool up = message.message == WM_KEYUP || message.message == WM_SYSKEYUP;
        if (up ? onKeyUp(key) : onKeyDown(key))
            return KeyRoute::Done;
    }
    return mouseBusy_ ? KeyRoute::Done : KeyRoute::Dispatch;
}

bool UController::belongsToTrackedPopup(const MSG& message) const
{
    for (HWND window = message.hwnd; window; window = GetParent(window))
        if (GetWindowLongPtr(window, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(trackedPopup_))
            return true;
    return false;
}

void UController::flush()
{
    FDependencies::instance()->flushDeferred(nullptr);
    if (FMessenger* messenger = FMessenger::instance())
        messenger->dispatch();
    FDependencies::instance()->flushDeferred(nullptr);
    while (!menuRefreshList_.empty())
    {
        UMenuBar* menuBar = menuRefreshList_.front();
        menuRefreshList_.erase(menuRefreshList_.begin());
        if (menuBar)
            menuBar->refresh();
    }
}

bool UController::hasPendingMessages() const
{
    MSG message;
    return GetQueueStatus(QS_ALLINPUT) != 0 && PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE);
}

void UController::processPendingMessages()
{
    if (pendingSuspended_)
        return;
    while (hasPendingMessages())
        processMessage();
    if (FMessenger* messenger = FMessenger::instance())
        messenger->dispatch();
    FDependencies::instance()->flushDeferred(nullptr);
}

bool UController::processIfPending()
{
    if (hasPendingMessages())
        return processMessage();
    if (FMessenger* messenger = FMessenger::instance())
        messenger->dispatch();
    FDependencies::instance()->flushDeferred(nullptr);
    return true;
}

void UController::invalidateMenuBar(UMenuBar* menuBar)
{
    if (!menuBar)
        menuBar = menuBar_;
    if (!menuBar || (menuBar->getFlags() & UMenuBar::kRefreshQueued))
        return;
    menuBar->setFlags(menuBar->getFlags() | UMenuBar::kRefreshQueued);
    menuRefreshList_.push_back(menuBar);
}

void UController::notify(const char* text)
{
    FMessenger* messenger = FMessenger::instance();
    if (!messenger)
        return;
    auto* message = new FMessage("Notification");
    message->setObject("Text", new CmString(text ? text : ""), true);
    messenger->post(this, message);
}

int32_t UController::handleMessage(FMessage& message)
{
    if (!message.is("Notification"))
        return 0;
    if (auto* text = dynamic_cast<CmString*>(message.getObject("Text")))
        UAlert::show(text->value.text(), nullptr);
    return 1;
}

UWindowPlane* UController::planeOf(UWindow* window) const
{
    if (!window || !desktop_)
        return nullptr;
    if (window->isKindOf("UDocWindow") || window->isKindOf("UDialog"))
        return desktop_->getDocumentPlane();
    if (window->isKindOf("UPanel"))
        return desktop_->getPanelPlane();
    if (window->isKindOf("UFullScreenWindow"))
        return desktop_->getFullScreenPlane();
    if (window->isKindOf("UPopupWindow"))
        return desktop_->getPopupPlane();
    return nullptr;
}

bool UController::addDocumentWindow(UWindow* window)
{
    if (UWindow* active = desktop_ ? desktop_->getActiveWindow() : nullptr)
    {
        services().hideToolTips();
        active->setHilited(false);
        active->focusLost();
    }
    if (desktop_ && window)
    {
        desktop_->getDocumentPlane()->addView(window);
        window->setHilited(true);
    }
    return true;
}

bool UController::addFullScreenWindow(UWindow* window)
{
    if (UWindow* active = desktop_ ? desktop_->getActiveWindow() : nullptr)
    {
        services().hideToolTips();
        active->setHilited(false);
        active->focusLost();
    }
    if (desktop_ && window)
    {
        desktop_->getFullScreenPlane()->addView(window);
        window->setHilited(true);
    }
    return true;
}

bool UController::addPanelWindow(UWindow* window)
{
    if (desktop_ && window)
        desktop_->getPanelPlane()->addView(window);
    return true;
}

bool UController::addPopupWindow(UWindow* window)
{
    if (desktop_ && window)
        desktop_->getPopupPlane()->addView(window);
    return true;
}

bool UController::removeWindow(UWindow* window)
{
    UWindowPlane* plane = planeOf(window);
    if (!plane)
        return true;
    window->focusLost();
    plane->removeView(window);
    if (activeWindow_ == window)
        activeWindow_ = nullptr;
    if (closingAll_)
        return true;
    if (UWindow* top = plane->getTopWindow())
    {
        top->setHilited(true);
        if (top != activeWindow_)
            top->activate();
    }
    else if (clientWindow_)
    {
        // A child window is never the active window itself: the client takes the focus, which activates the frame.
        SetFocus(clientWindow_);
    }
    return true;
}

void UController::bringWindowToFront(UWindow* window)
{
    if (!window || window->isKindOf("UModalDialog"))
        return;
    const HWND handle = window->getNativeHandle();
    if (handle && IsIconic(handle))
        ShowWindow(handle, SW_RESTORE);
    if (windowMode_ == 0 && window->isKindOf("UDocWindow") && clientWindow_)
        SendMessage(clientWindow_, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(handle), 0);
    else if (window->isKindOf("UDialog"))
        BringWindowToTop(handle);
    else if (handle)
        SetForegroundWindow(handle);
    if (!(window->getStyle() & UWindow::kKeepFocus) && handle)
        SetFocus(handle);
}

bool UController::activateWindow(UWindow* window, bool active)
{
    if (window && (window->isKindOf("UPopupWindow") || window->isKindOf("UFullScreenWindow")))
        return true;
    if (!active)
    {
        activeWindow_ = nullptr;
        return true;
    }
    activeWindow_ = window;
    if (window && window->getNativeHandle() && !(window->getStyle() & UWindow::kKeepFocus))
        SetFocus(window->getNativeHandle());
    return true;
}

bool UController::isActiveWindow(UWindow* window) const
{
    if (inModalLoop_)
        return true;
    if (!window || !desktop_)
        return false;
    if (window->isKindOf("UPanel"))
        return desktop_->getTopPanel() == window;
    if (window->isKindOf("UFullScreenWindow"))
        return desktop_->getTopFullScreenWindow() == window;
    return desktop_->getActiveWindow() == window;
}

void UController::runModal(UWindow* dialog)
{
    mouseBusy_ = false;
    services().hideToolTips();
    UWindow* active = desktop_ ? desktop_->getActiveWindow() : nullptr;
    if (active)
    {
        active->setHilited(false);
        active->focusLost();
    }
    setCursor(nullptr, nullptr);
    UWindow* panel = desktop_ ? desktop_->getTopPanel() : nullptr;
    if (panel)
        panel->setHilited(false);
    HWND capture = nullptr;
    const bool outermost = !inModalLoop_;
    if (outermost && frameWindow_)
    {
        capture = GetCapture();
        ReleaseCapture();
        frameDisabled_ = true;
        EnableWindow(frameWindow_, FALSE);
    }
    const bool previous = inModalLoop_;
    if (dialog && desktop_)
    {
        desktop_->getModalPlane()->addView(dialog);
        dialog->show();
        if (const HWND handle = dialog->getNativeHandle())
        {
            SetForegroundWindow(handle);
            SetActiveWindow(handle);
            BringWindowToTop(handle);
        }
    }
    inModalLoop_ = true;
    while (inModalLoop_)
        processMessage();
    if (dialog && desktop_)
    {
        services().hideToolTips();
        dialog->focusLost();
        desktop_->getModalPlane()->removeView(dialog);
    }
    inModalLoop_ = previous;
    if (!previous && frameWindow_)
    {
        EnableWindow(frameWindow_, TRUE);
        frameDisabled_ = false;
        if (capture && IsWindowVisible(capture))
            SetCapture(capture);
    }
    if (desktop_ && (active = desktop_->getActiveWindow()) != nullptr)
    {
        active->setHilited(true);
        activateWindow(active, true);
    }
    if (desktop_ && (panel = desktop_->getTopPanel()) != nullptr)
        panel->setHilited(true);
}

void UController::endModal(UWindow* dialog)
{
    if (dialog && activeWindow_ == dialog)
        activeWindow_ = nullptr;
    inModalLoop_ = false;
}

void UController::greyMenus(bool grey)
{
    if (!menuBar_)
        return;
    const int32_t flags = menuBar_->getFlags();
    menuBar_->setFlags(grey ? (flags | UMenuBar::kDisabled) : (flags & ~UMenuBar::kDisabled));
    if (frameWindow_)
        DrawMenuBar(frameWindow_);
}

bool UController::beginPopup(UWindow* popup)
{
    if (desktop_ && popup)
        desktop_->getModalPlane()->addView(popup);
    trackedPopup_ = popup;
    mouseBusy_ = false;
    services().hideToolTips();
    setCursor(nullptr, nullptr);
    ReleaseCapture();
    if (popup)
    {
        greyMenus(true);
        if (const HWND handle = popup->getNativeHandle())
        {
            SetActiveWindow(handle);
            BringWindowToTop(handle);
        }
    }
    return true;
}

void UController::endPopup(UWindow* popup)
{
    trackedPopup_ = nullptr;
    if (popup)
    {
        services().hideToolTips();
        popup->focusLost();
    }
    greyMenus(false);
    if (UWindow* active = desktop_ ? desktop_->getActiveWindow() : nullptr)
    {
        active->setHilited(true);
        activateWindow(active, true);
    }
    if (desktop_ && popup)
        desktop_->getModalPlane()->removeView(popup);
    UPoint where;
    getMousePosition(where);
    trackMouse(where);
}
