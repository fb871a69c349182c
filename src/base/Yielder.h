#pragma once

#include "base/ProgramaEncerrado.h"

// Gives the window system a turn: pending input and painting run inside yieldToEvents().
// The desktop tool processes its Qt events here; tests count the calls. An implementation
// may throw ProgramaEncerrado when the user closed the program during the turn.
class Yielder {
 public:
  virtual ~Yielder() = default;
  virtual void yieldToEvents() = 0;
};

// For callers with no window: nothing is pending, so a turn does nothing.
class SemEventos final : public Yielder {
 public:
  void yieldToEvents() override {}
};
