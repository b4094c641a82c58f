// A prompt or drawing screen of its own for the length of a scope: pushed
// stand-alone when made, popped when the scope ends, also on an early return.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "screen/event_object.h"

namespace qorv {

class TemporaryScreen {
public:
  // Pushes a screen of the type with no parent; adds 1 to *depth.
  TemporaryScreen(CallContext& ctx, int* depth, std::int32_t type = kPromptScreenType);
  // Pops what is still held (see Follow); each pop subtracts 1 from *depth.
  ~TemporaryScreen();
  TemporaryScreen(const TemporaryScreen&) = delete;
  TemporaryScreen& operator=(const TemporaryScreen&) = delete;

  // The screen held: the one pushed, or the one handed to Follow.
  EventObject* get() const { return top_; }
  EventObject& operator*() const { return *top_; }
  EventObject* operator->() const { return top_; }

  // A step run on the screen answers with the screen it leaves on top (one
  // above it, the screen itself, or null when it popped it): the end of the
  // scope pops from there down to the bottom.
  void Follow(EventObject* top) { top_ = top; }

private:
  CallContext& ctx_;
  int* depth_;
  EventObject* top_;
};

} // namespace qorv
