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
// How the program ends: the exit hooks, then the end of the process with code. Tests put a call
// that runs the exit hooks and returns in its place (an empty one puts the real end back).
void endOfProgram(int code = 0);
void setProgramEnd(std::function<void(int)> end);
// Ends the program now: endOfProgram(0). Returns only when a test replaced the end.
void QUIT_QUIT();
// SIGTERM, SIGINT and SIGHUP end the program through QUIT_QUIT as soon as the event loop takes
// the next event (the hooks never run inside a signal handler). Needs the QApplication.
void installEndSignals();

}  // namespace kirav
