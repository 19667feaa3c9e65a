#pragma once
// The state of each window of a built-in control class, kept beside the window so that its user data stays the
// caller's. A procedure holds a reference while it runs: a control destroyed by the parent it notifies is freed only
// after the procedure returns.

#include "platform/window/window.h"

#include <memory>
#include <unordered_map>

namespace platform::controls
{

template <typename State>
class ControlStates
{
public:
    // On WM_NCCREATE.
    void add(HWND window, std::shared_ptr<State> state) { states_[window] = std::move(state); }
    std::shared_ptr<State> find(HWND window) const
    {
        const auto found = states_.find(window);
        return found == states_.end() ? nullptr : found->second;
    }
    // On WM_NCDESTROY: the default handling, then the state goes.
    LRESULT destroy(HWND window, WPARAM wParam, LPARAM lParam)
    {
        const LRESULT result = DefWindowProc(window, WM_NCDESTROY, wParam, lParam);
        states_.erase(window);
        return result;
    }

private:
    std::unordered_map<HWND, std::shared_ptr<State>> states_;
};

} // namespace platform::controls
