#include "frame/gui/view/controller.h"

#include <atomic>

namespace
{

// Read by any thread that formats a date; written once at start-up.
std::atomic<int32_t> language{0};

} // namespace

int32_t UController::getLanguage()
{
    return language.load(std::memory_order_relaxed);
}

void UController::setLanguage(int32_t languageIndex)
{
    language.store(languageIndex, std::memory_order_relaxed);
}
