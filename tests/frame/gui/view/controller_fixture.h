#pragma once
// A controller on the memory host for tests of its keyboard, frame messages, idle tick, timers, focus and mouse
// state: its own application name and registry folder, the frame shown, and services a test can script.

#include "frame/base/object.h"
#include "frame/collect/message.h"
#include "frame/graphed/commands/menu_item.h"
#include "frame/gui/view/controller.h"
#include "platform/registry/registry.h"
#include "tests/support/gui_application.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/test_environment.h"
#include "tests/support/window_test.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ardevorz::testing
{

// Counts the messages it hears and runs an optional action with each.
class MessageRecorder : public CmObject
{
public:
    int32_t handleMessage(FMessage& message) override
    {
        ids.push_back(message.id());
        messages.push_back(&message);
        if (action)
            action(message);
        return answer;
    }

    std::vector<int32_t> ids;
    std::vector<const FMessage*> messages;
    std::function<void(FMessage&)> action;
    int32_t answer = 0;
};

// Services whose answers a test sets and whose calls it reads.
class ScriptedServices : public UController::Services
{
public:
    int32_t applicationMessage(FMessage& message) override
    {
        applicationMessages.push_back(message.id());
        if (auto* text = dynamic_cast<CmString*>(message.getObject("CommandLine")))
            commandLines.push_back(text->value.text());
        return 1;
    }
    bool applicationKey(const UKeyCode& key) override
    {
        applicationKeys.push_back(key.code);
        return takeKeys;
    }
    bool applicationMayQuit() override { return mayQuit; }
    void applicationActivated(bool active) override { activations.push_back(active); }

    std::vector<int32_t> applicationMessages;
    std::vector<std::string> commandLines;
    std::vector<int32_t> applicationKeys;
    std::vector<bool> activations;
    bool takeKeys = false;
    bool mayQuit = true;
};

class ControllerFixture : public WindowTest
{
protected:
    explicit ControllerFixture(const char* application)
        : registryFolder_(TestEnvironment::makeFolder(application)), registry_("ARDEVORZ_REGISTRY_DIR", registryFolder_)
    {
        ensureGuiApplication();
        platform::closeRegistry();
        UController::setApplicationName(application);
        UController::setSettingsFolderName("ardevorz");
        UController::setCommandLine("");
        UController::setStartHidden(false);
        controller = std::make_unique<UController>();
        UController::setServices(&services);
    }
    ~ControllerFixture() override
    {
        UController::setServices(nullptr);
        controller.reset();
        platform::closeRegistry();
    }

    HWND frame() const { return controller->getFrameHandle(); }
    // The frame timer ticks on its own; tests that count time stop it.
    void stopFrameTimer() { KillTimer(frame(), UController::kFrameTimer); }

    std::string registryFolder_;
    ScopedVariable registry_;
    ScriptedServices services;
    std::unique_ptr<UController> controller;
};

} // namespace ardevorz::testing
