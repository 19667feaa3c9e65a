#pragma once
// BenchController: a platform controller on the memory host for the benchmarks, started hidden without its frame
// timer, with its settings and registry in a private folder that is removed when the controller goes.

#include "frame/gui/view/controller.h"
#include "platform/window/api.h"
#include "platform/window/memory_host.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

class BenchController
{
public:
    explicit BenchController(const char* applicationName)
    {
        UController::setApplicationName(applicationName);
        UController::setStartHidden(true);
        controller = std::make_unique<UController>();
        KillTimer(controller->getFrameHandle(), UController::kFrameTimer);
    }
    ~BenchController()
    {
        controller.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_.path, ignored);
    }

private:
    struct PrivateFolder
    {
        PrivateFolder()
        {
            char name[] = "/tmp/ardevorz-bench-XXXXXX";
            if (::mkdtemp(name))
                path = name;
            const char* where = path.empty() ? "/tmp" : path.c_str();
            ::setenv("ARDEVORZ_REGISTRY_DIR", where, 1);
            ::setenv("XDG_CONFIG_HOME", where, 1);
            ::setenv("XDG_RUNTIME_DIR", where, 1);
        }
        std::string path;
    };
    // Declared first: the folder exists before the controller and goes after it.
    PrivateFolder folder_;

public:
    platform::MemoryHost host;
    std::unique_ptr<UController> controller;
};
