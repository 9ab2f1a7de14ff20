#pragma once
// The benchmark's output line and stopwatch, shared by every part of the benchmark program.
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace kirav::bench {

// One line "<operation> <rows> <seconds> <rows-per-second>", flushed at once.
inline void line(const char* op, uint64_t rows, double seconds) {
  std::printf("%s %llu %.3f %.0f\n", op, static_cast<unsigned long long>(rows), seconds,
              seconds > 0 ? static_cast<double>(rows) / seconds : 0.0);
  std::fflush(stdout);
}

// Seconds that f takes.
template <class F>
double timed(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace kirav::bench
