#pragma once
// Turns the signals that end a session (SIGTERM, SIGHUP, SIGINT) into a byte on a pipe that the host watches, so the
// frame is asked on the main thread, as when the user logs off. A second signal while the first is still being
// asked about ends the program.

namespace platform
{

class SessionSignals
{
public:
    // Installs the handlers (once); false when the pipe or a handler cannot be had.
    static bool install();
    // Puts back the handlers that were there before and closes the pipe.
    static void uninstall();

    // The read end of the pipe, readable once a signal has arrived; -1 before install.
    static int watchDescriptor();
    // Empties the pipe and answers the pending signal, 0 when none. It stays pending until finished().
    static int takePending();
    // The query about the pending signal has been answered: the next signal is asked about again.
    static void finished();
};

} // namespace platform
