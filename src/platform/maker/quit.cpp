/*
 * A process-wide stack of exit hooks is kept together with one replaceable end action. The hooks
 * run through runExitHooks when endOfProgram is called, through std::atexit on a normal exit, or
 * after a termination signal. A signal is turned into one byte on a pipe and handled from the
 * event loop, which then calls QUIT_QUIT.
 */
#include "platform/maker/quit.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

namespace kirav {
namespace {

std::vector<std::function<void()>>& hooks() {
  // A function-local static exists from the first call, whatever the order of static
  // initialisation.
  static std::vector<std::function<void()>> list;
  return list;
}

std::function<void(int)>& programEnd() {
  static std::function<void(int)> end;
  return end;
}

int gSignalPipe[2] = {-1, -1};

void onSignal(int) {
  // The handler only writes to the pipe. O_NONBLOCK keeps a full pipe from blocking the handler.
  const char byte = 1;
  (void)!::write(gSignalPipe[1], &byte, 1);
}

}  // namespace

void addExitHook(std::function<void()> hook) {
  auto& list = hooks();
  // The static is initialised on the first call only, so the atexit handler is registered once.
  static const bool registered = std::atexit([] { runExitHooks(); }) == 0;
  (void)registered;
  list.push_back(std::move(hook));
}

void runExitHooks() noexcept {
  auto& list = hooks();
  while (!list.empty()) {
    // The hook is moved out and popped before it is called. A hook that throws, or that starts
    // another run, is therefore not run again.
    const std::function<void()> hook = std::move(list.back());
    list.pop_back();
    try {
      hook();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "KIRAV: na kraju rada: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "KIRAV: na kraju rada: nepoznata greška\n");
    }
  }
}

void endOfProgram(int code) {
  if (programEnd()) {
    programEnd()(code);
    return;
  }
  runExitHooks();
  // _exit skips atexit handlers and stdio flushing, which is why the hooks and the flush come
  // first.
  std::fflush(nullptr);
  ::_exit(code);
}

void setProgramEnd(std::function<void(int)> end) { programEnd() = std::move(end); }

void QUIT_QUIT() { endOfProgram(0); }

void installEndSignals() {
  // Once the pipe exists, a later call returns at once. If pipe2 fails, the signals keep their
  // default actions.
  if (gSignalPipe[0] >= 0 || ::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read,
                                       QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] { QUIT_QUIT(); });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace kirav
