/*
 * Feeds a program under test from a queue of key bytes and timed waits. Due is the gate for both
 * sides: it drops waits that are over and tells whether a byte is next. A read sleeps through a
 * wait in front, while a poll just answers false. Running out throws ScriptExhausted, at once for
 * a read and after too many idle polls otherwise.
 */
#include "platform/testing/scripted_keys.h"

#include "platform/testing/virtual_console.h"
#include "platform/time.h"

namespace qorv::plat::testing {

namespace {
constexpr std::int64_t kTicksPerMs = 10000;

std::string CurrentScreen() {
  VirtualConsole* console = VirtualConsole::Current();
  return console != nullptr ? console->Dump() : std::string("(no virtual console installed)\n");
}
} // namespace

ScriptExhausted::ScriptExhausted(const std::string& screen)
    : std::runtime_error("the scripted keys ran out; the screen was:\n" + screen), screen_(screen) {
}

ScriptedKeys::ScriptedKeys() { Install(); }
ScriptedKeys::~ScriptedKeys() { Uninstall(); }

void ScriptedKeys::Install() { SetKeySource(this); }
void ScriptedKeys::Uninstall() {
  // Leaves a key source installed later in place when an older script is destroyed.
  if (CurrentKeySource() == this) SetKeySource(nullptr);
}
bool ScriptedKeys::Installed() const { return CurrentKeySource() == this; }

ScriptedKeys& ScriptedKeys::Type(const std::string& bytes) {
  // Without the unsigned cast a byte such as 0xE4 could turn negative and pass for a wait.
  for (char c : bytes) entries_.push_back(Entry{static_cast<unsigned char>(c), 0});
  return *this;
}

ScriptedKeys& ScriptedKeys::Press(Key key, int modifiers) { return Type(KeyBytes(key, modifiers)); }
ScriptedKeys& ScriptedKeys::PressAlt(char c) { return Type(AltKeyBytes(c)); }

ScriptedKeys& ScriptedKeys::Wait(DWORD ms) {
  // With keys still queued, the wait is timed from the read of the key before it.
  if (entries_.empty()) waitStartTicks_ = Clock().MonotonicTicks();
  entries_.push_back(Entry{-1, ms});
  return *this;
}

std::size_t ScriptedKeys::Remaining() const {
  std::size_t n = 0;
  for (const Entry& e : entries_) n += e.byte >= 0 ? 1 : 0;
  return n;
}

void ScriptedKeys::Clear() {
  entries_.clear();
  waitStartTicks_ = -1;
  idlePolls_ = 0;
}

bool ScriptedKeys::Due() {
  while (!entries_.empty() && entries_.front().byte < 0) {
    const std::int64_t now = Clock().MonotonicTicks();
    if (waitStartTicks_ < 0) waitStartTicks_ = now;
    if (now - waitStartTicks_ < static_cast<std::int64_t>(entries_.front().waitMs) * kTicksPerMs)
      return false;
    entries_.pop_front();
    waitStartTicks_ = now;
  }
  return !entries_.empty();
}

void ScriptedKeys::Exhausted() { throw ScriptExhausted(CurrentScreen()); }

int ScriptedKeys::ReadKeyByte() {
  FlushConsole();
  idlePolls_ = 0;
  while (!Due()) {
    // Due is also false for an empty queue, so this must come before front() is used.
    if (entries_.empty()) Exhausted();
    // A wait is in front: sleep until it is over.
    const std::int64_t elapsed = Clock().MonotonicTicks() - waitStartTicks_;
    const std::int64_t left =
        static_cast<std::int64_t>(entries_.front().waitMs) * kTicksPerMs - elapsed;
    // Rounded up: 5001 ticks left sleep 1 ms, where rounding down would give 0 and spin.
    Sleep(static_cast<DWORD>(left > 0 ? (left + kTicksPerMs - 1) / kTicksPerMs : 0));
  }
  const int b = entries_.front().byte;
  entries_.pop_front();
  ++consumed_;
  // Any read ends the let-through, so the following key is held again.
  keyThrough_ = false;
  waitStartTicks_ = Clock().MonotonicTicks();
  return b;
}

bool ScriptedKeys::IsKeyWaiting() {
  FlushConsole();
  if (holdFromPolls_ && keyThroughWhen_ && keyThroughWhen_()) {
    // Cleared so that the moment lets through one key, not one at each poll.
    keyThroughWhen_ = nullptr;
    keyThrough_ = true;
  }
  if (holdFromPolls_ && !keyThrough_) {
    if (++idlePolls_ > idlePollLimit_) Exhausted();
    return false;
  }
  if (Due()) {
    idlePolls_ = 0;
    return true;
  }
  // Polls during a wait are not counted as idle; only an empty queue is.
  if (entries_.empty() && ++idlePolls_ > idlePollLimit_) Exhausted();
  return false;
}

} // namespace qorv::plat::testing
