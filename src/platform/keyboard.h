// The keyboard as the Windows C runtime's unbuffered key read delivers it: one
// byte per read, extended keys as a prefix byte (0x00 or 0xE0) and a code that
// the next read returns.
#pragma once

#include <deque>
#include <string>

#include "platform/base.h"

namespace qorv::plat {

inline constexpr int kKeyPrefixFunction = 0x00; // F1-F10, Alt combinations
inline constexpr int kKeyPrefixExtended = 0xE0; // cursor block, F11, F12

// Keys by name, for scripts and tables.
enum class Key {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Enter,
  Escape,
  Backspace,
  CtrlBackspace,
  Tab,
  ShiftTab,
  CtrlC,
  CtrlV,
};

// Modifier bits for KeyBytes.
inline constexpr int kModShift = 1;
inline constexpr int kModAlt = 2;
inline constexpr int kModCtrl = 4;

// The bytes the key read returns for a key (with modifiers for the cursor
// block and the function keys: Ctrl wins over Alt, Alt over Shift).
std::string KeyBytes(Key key, int modifiers = 0);
// Alt with a letter or a digit: 0x00 and its scan code; empty for others.
std::string AltKeyBytes(char c);

// Blocks until a key byte is there; 0..255. The end of the input ends the
// process with status 3.
int ReadKeyByte();
// Whether ReadKeyByte would return at once. Never blocks for a key.
bool IsKeyWaiting();
// Gives one byte back: the next ReadKeyByte returns it (a key a running job
// looked at for ESC stays the user's). ForgetUnreadKeyByte drops it.
void UnreadKeyByte(int key);
void ForgetUnreadKeyByte();
// Drops the keys typed before now: a question that starts a disk read, a
// write or a replacement takes only the keys pressed after it is shown.
void DiscardTypedAheadKeys();

// Where the key bytes come from: the terminal, or a test's script.
class KeySource {
public:
  virtual ~KeySource() = default;
  virtual int ReadKeyByte() = 0;
  virtual bool IsKeyWaiting() = 0;
  // Drops what was typed and not read yet, and says whether it did; a
  // source without a notion of keys typed ahead (a script typed as its
  // screens ask) keeps its keys, the one given back among them.
  virtual bool DiscardTypedAhead() { return false; }
};
// nullptr restores the default source.
void SetKeySource(KeySource* source);
// The source when no other is set: the terminal's keyboard, which starting
// the terminal console installs.
void SetDefaultKeySource(KeySource* source);
KeySource* DefaultKeySource();
KeySource* CurrentKeySource();

// Raw input bytes, with a time limit per byte.
class ByteSource {
public:
  static constexpr int kNoByte = -1;     // none arrived in time
  static constexpr int kEndOfInput = -2; // the input has ended
  virtual ~ByteSource() = default;
  // The next byte, waiting at most `timeoutMs` (negative: without limit).
  virtual int Next(int timeoutMs) = 0;
};

// Turns what a terminal sends into the key read's byte stream: escape
// sequences (CSI and SS3) of the cursor block and function keys, Alt as ESC
// prefix, a lone ESC after 40 ms, UTF-8 as code-page-437 bytes, the
// Backspace/Ctrl-Backspace pair by the terminal's erase character.
// Unknown sequences are swallowed whole.
class KeyDecoder {
public:
  static constexpr int kEscapeWaitMs = 40;

  // `erase` is the terminal's erase character (VERASE): when it is 0x7F the
  // terminal sends 0x7F for Backspace and 0x08 for Ctrl-Backspace, so the two
  // swap. `lineFeedIsEnter` reads LF as Enter (input from a pipe or file).
  explicit KeyDecoder(ByteSource& source, BYTE erase = 0x7F, bool lineFeedIsEnter = false);

  // 0..255, or ByteSource::kEndOfInput once the input has ended.
  int ReadKeyByte();
  // A key byte is ready (or the end of input is), without waiting for a key;
  // it may wait up to 40 ms for the rest of a sequence that has begun.
  bool IsKeyWaiting();
  // Forgets bytes already decoded.
  void Reset();

private:
  int NextByte(int timeoutMs);
  void PushBack(int b) { lookahead_ = b; }
  void Decode(int first);
  void DecodeEscape();
  void DecodeSequence(char introducer);
  void DecodeUtf8(int first);
  void Emit(const std::string& bytes);

  ByteSource& source_;
  BYTE erase_;
  bool lineFeedIsEnter_;
  std::deque<BYTE> pending_;
  int lookahead_ = ByteSource::kNoByte;
  bool ended_ = false;
};

} // namespace qorv::plat
