#pragma once
// The end of the program. Layers register exit hooks (close every work area, close the server
// connection); they run once, newest first, whichever way the program ends: QUIT_QUIT, the
// return from main, exit(), or a termination signal (after installEndSignals).
#include <functional>

namespace kirav {

void addExitHook(std::function<void()> hook);
// Runs the hooks not yet run. A hook that throws has its error written to standard error; the
// others still run. Never throws.
void runExitHooks() noexcept;
// Ends the program now: runs the exit hooks and ends the process with code 0.
[[noreturn]] void QUIT_QUIT();
// SIGTERM, SIGINT and SIGHUP end the program through QUIT_QUIT as soon as the event loop takes
// the next event (the hooks never run inside a signal handler). Needs the QApplication.
void installEndSignals();

}  // namespace kirav
