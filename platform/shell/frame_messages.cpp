#include "platform/shell/frame_messages.h"

#include "platform/shell/atoms.h"
#include "platform/shell/session_signals.h"
#include "platform/window/host.h"
#include "platform/window/queue.h"
#include "platform/window/window.h"

#include <csignal>

namespace platform
{

InstanceHandOvers::InstanceHandOvers(std::unique_ptr<InstanceServer> server, std::string frameClass)
    : server(std::move(server)), frameClass(std::move(frameClass))
{
    if (!this->server)
        return;
    this->server->setReceiver([this](const std::string& commandLine) { deliver(commandLine); });
    watchDescriptor(this->server->watchDescriptor(), [this](int) { this->server->serviceReady(); });
}

InstanceHandOvers::~InstanceHandOvers()
{
    if (server)
        unwatchDescriptor(server->watchDescriptor());
}

void InstanceHandOvers::deliver(const std::string& commandLine) const
{
    const ATOM atom = commandLine.empty() ? 0 : GlobalAddAtomA(commandLine.c_str());
    if (!commandLine.empty() && atom == 0)
        return; // the table is full: this hand-over is lost, the next ones are not
    const HWND frame = FindWindow(frameClass.c_str(), nullptr);
    if ((frame == nullptr || !PostMessage(frame, kInstanceMessage, atom, 0)) && atom != 0)
        GlobalDeleteAtom(atom);
}

SessionEndQueries::SessionEndQueries(std::string frameClass) : frameClass(std::move(frameClass))
{
    active = SessionSignals::install();
    if (!active)
        return;
    watchDescriptor(SessionSignals::watchDescriptor(),
                    [this](int)
                    {
                        const int number = SessionSignals::takePending();
                        if (number == 0)
                            return;
                        const HWND frame = FindWindow(this->frameClass.c_str(), nullptr);
                        if (frame == nullptr)
                        {
                            // Nobody to ask: the signal does what it would have done.
                            std::signal(number, SIG_DFL);
                            std::raise(number);
                            return;
                        }
                        SendMessage(frame, WM_QUERYENDSESSION, 0, 0);
                        SessionSignals::finished();
                    });
}

SessionEndQueries::~SessionEndQueries()
{
    if (!active)
        return;
    unwatchDescriptor(SessionSignals::watchDescriptor());
    SessionSignals::uninstall();
}

} // namespace platform
