#include "frame/gui/view/alert.h"

#include "frame/base/alert_from_thread.h"

#include <thread>

namespace
{

// Static set-up runs on the main thread, before any other thread exists.
const std::thread::id mainThread = std::this_thread::get_id();

int32_t presentNothing(const char*, const char*, const char*, const char*, CmStringValue*)
{
    return 0;
}

UAlert::Presenter presenter = presentNothing;

} // namespace

bool UAlert::isMainThread()
{
    return std::this_thread::get_id() == mainThread;
}

void UAlert::setPresenter(Presenter newPresenter)
{
    presenter = newPresenter ? newPresenter : presentNothing;
}

int32_t UAlert::show(const char* text, const char* first, const char* second, const char* third)
{
    if (!isMainThread())
        return alertFromThread(text, first, second, third);
    return presenter(text, first, second, third, nullptr);
}

int32_t UAlert::ask(const char* text, const char* first, const char* second, const char* third, CmStringValue* textOut)
{
    if (!isMainThread())
        return askFromThread(text, first, second, third, textOut);
    return presenter(text, first, second, third, textOut);
}
