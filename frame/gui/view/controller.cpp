#include "frame/gui/view/controller.h"

#include "frame/gui/draw/color_space.h"
#include "frame/gui/draw/geometry.h"
#include "frame/gui/skin/language_table.h"
#include "platform/shell/folders.h"
#include "platform/shell/system_info.h"
#include "platform/window/api.h"

#include <atomic>
#include <chrono>
#include <thread>

// A controller takes over the process's windowing: never made from stored data.
FCLASS_DEFINE_NOT_FROM_DATA(UController, CmObject, 0)

namespace
{

UController* currentController = nullptr;
// Read by any thread that formats a date; written when the translator settles the language.
std::atomic<int32_t> language{0};

bool held(int virtualKey)
{
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

} // namespace

UController::UController(const char* settingsFolderName)
{
    currentController = this;
    applicationPath_ = platform::programFolder().c_str();
    systemPath_ = platform::systemFolder().c_str();
    tempPath_ = platform::temporaryFolder().c_str();
    const std::string settings = platform::settingsFolder("Quenvar", settingsFolderName ? settingsFolderName : "");
    settingsPath_ = settings.empty() ? applicationPath_ : CmStringValue(settings.c_str());
    systemLanguage_ = languageIndexOfId(platform::primaryLanguageId());
    setLanguage(systemLanguage_);
    colorSpace_ = std::make_unique<UColorSpace>();
}

UController::~UController()
{
    colorSpace_.reset();
    if (currentController == this)
        currentController = nullptr;
}

UController* UController::instance()
{
    return currentController;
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
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int32_t UController::updateModifiers()
{
    return (held(VK_SHIFT) ? kShift : 0) | (held(VK_MENU) ? kAlt : 0) | (held(VK_CONTROL) ? kControl : 0);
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

void UController::processMessage()
{
    MSG message;
    if (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}
