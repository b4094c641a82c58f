// Keys for tests: a queue of the exact bytes the key read returns. When a
// program under test reads past the end of the script, ScriptExhausted is
// thrown with the virtual console's screen; an uncaught exception fails the
// test and shows its text.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/keyboard.h"

namespace qorv::plat::testing {

class ScriptExhausted : public std::runtime_error {
public:
  explicit ScriptExhausted(const std::string& screen);
  // The screen at the moment the script ran out.
  const std::string& screen() const { return screen_; }

private:
  std::string screen_;
};

class ScriptedKeys : public KeySource {
public:
  // Installs itself.
  ScriptedKeys();
  ~ScriptedKeys() override;
  ScriptedKeys(const ScriptedKeys&) = delete;
  ScriptedKeys& operator=(const ScriptedKeys&) = delete;

  void Install();
  void Uninstall(); // the terminal's keyboard serves again
  bool Installed() const;

  // Queues bytes as they are ("12\r": '1', '2', Enter; "\x1b": ESC).
  ScriptedKeys& Type(const std::string& bytes);
  ScriptedKeys& Press(Key key, int modifiers = 0);
  ScriptedKeys& PressAlt(char c);
  // The keys queued after this arrive only when the clock has moved on by
  // `ms` from the read of the key before them (or from now).
  ScriptedKeys& Wait(DWORD ms);

  // Bytes still queued, and bytes read so far.
  std::size_t Remaining() const;
  std::size_t Consumed() const { return consumed_; }
  void Clear();
  // IsKeyWaiting answers false this many times in a row at most before the
  // script counts as exhausted (a program that only polls would never end).
  void SetIdlePollLimit(long limit) { idlePollLimit_ = limit; }
  // With true, queued keys go to reads only and a poll sees none: the user
  // presses each key once its screen asks for it, never while a job runs.
  void HoldKeysFromPolls(bool hold) { holdFromPolls_ = hold; }
  // While keys are held from the polls: once the moment has come (a file
  // written), the next key reaches a poll as well, as a key the user presses
  // while the job runs; the keys after it are held again.
  void LetNextKeyThroughWhen(std::function<bool()> moment) {
    keyThroughWhen_ = std::move(moment);
    keyThrough_ = false;
  }

  // KeySource
  int ReadKeyByte() override;
  bool IsKeyWaiting() override;

private:
  struct Entry {
    int byte; // -1 marks a wait
    DWORD waitMs;
  };
  // Moves through waits that are over; true when a byte is next and due.
  bool Due();
  [[noreturn]] void Exhausted();

  std::deque<Entry> entries_;
  std::int64_t waitStartTicks_ = -1;
  std::size_t consumed_ = 0;
  long idlePolls_ = 0;
  long idlePollLimit_ = 1000000;
  bool holdFromPolls_ = false;
  std::function<bool()> keyThroughWhen_;
  bool keyThrough_ = false;
};

} // namespace qorv::plat::testing
