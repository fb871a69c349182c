#pragma once

#include "base/Clock.h"

// Every reading is one second after the last, so the five-second retry windows of the file
// helpers end after a few attempts instead of five real seconds.
class RelogioRapido final : public Clock {
 public:
  TimePoint now() override { return agora_ += std::chrono::seconds(1); }

 private:
  TimePoint agora_{};
};
