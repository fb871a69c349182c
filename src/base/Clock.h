#pragma once

#include <chrono>

// Elapsed time for the retry windows; monotonic, so a window that spans midnight or a change
// of the wall clock still lasts as long as it says. Tests replace it to make time pass.
class Clock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~Clock() = default;
  virtual TimePoint now() = 0;
};

class SteadyClock final : public Clock {
 public:
  TimePoint now() override { return std::chrono::steady_clock::now(); }
};
