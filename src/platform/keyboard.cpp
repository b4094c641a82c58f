#include "platform/keyboard.h"

#include <utility>

#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/console.h"
#include "platform/base.h"

namespace qorv::plat {

namespace {

struct ExtendedCodes {
  BYTE prefix; // for the plain, Shift and Ctrl forms
  BYTE plain, shift, ctrl;
  BYTE altPrefix, alt;
};

// The key read's codes of the cursor block and the function keys.
bool LookupExtended(Key key, ExtendedCodes& out) {
  const BYTE E0 = 0xE0;
  switch (key) {
  case Key::Home: out = {E0, 0x47, 0x47, 0x77, 0x00, 0x97}; return true;
  case Key::Up: out = {E0, 0x48, 0x48, 0x8D, 0x00, 0x98}; return true;
  case Key::PageUp: out = {E0, 0x49, 0x49, 0x84, 0x00, 0x99}; return true;
  case Key::Left: out = {E0, 0x4B, 0x4B, 0x73, 0x00, 0x9B}; return true;
  case Key::Right: out = {E0, 0x4D, 0x4D, 0x74, 0x00, 0x9D}; return true;
  case Key::End: out = {E0, 0x4F, 0x4F, 0x75, 0x00, 0x9F}; return true;
  case Key::Down: out = {E0, 0x50, 0x50, 0x91, 0x00, 0xA0}; return true;
  case Key::PageDown: out = {E0, 0x51, 0x51, 0x76, 0x00, 0xA1}; return true;
  case Key::Insert: out = {E0, 0x52, 0x52, 0x92, 0x00, 0xA2}; return true;
  case Key::Delete: out = {E0, 0x53, 0x53, 0x93, 0x00, 0xA3}; return true;
  case Key::F11: out = {E0, 0x85, 0x87, 0x89, E0, 0x8B}; return true;
  case Key::F12: out = {E0, 0x86, 0x88, 0x8A, E0, 0x8C}; return true;
  default: break;
  }
  if (key >= Key::F1 && key <= Key::F10) {
    const BYTE i = static_cast<BYTE>(static_cast<int>(key) - static_cast<int>(Key::F1));
    out = {
        0x00, static_cast<BYTE>(0x3B + i), static_cast<BYTE>(0x54 + i), static_cast<BYTE>(0x5E + i),
        0x00, static_cast<BYTE>(0x68 + i)};
    return true;
  }
  return false;
}

std::string Two(BYTE a, BYTE b) { return std::string{static_cast<char>(a), static_cast<char>(b)}; }

// Scan codes of the letters a..z.
constexpr BYTE kLetterScanCodes[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                       0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                       0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// A modifier parameter of an escape sequence (1 + bits) as our bits.
int ModifiersFromParameter(int p) {
  if (p < 2) return 0;
  const int bits = p - 1;
  int mods = 0;
  if (bits & 1) mods |= kModShift;
  if (bits & (2 | 8)) mods |= kModAlt; // Meta counts as Alt
  if (bits & 4) mods |= kModCtrl;
  return mods;
}

KeySource* g_source = nullptr;
KeySource* g_default = nullptr;

// Before the terminal is started there is no keyboard: reading ends the run
// as the end of the input does.
class NoKeySource : public KeySource {
public:
  int ReadKeyByte() override {
    std::fputs("qorv: the keyboard input has ended.\n", stderr);
    std::fflush(stderr);
    ExitProcess(3);
  }
  bool IsKeyWaiting() override { return false; }
};

KeySource& ActiveSource() {
  static NoKeySource none;
  if (g_source != nullptr) return *g_source;
  return g_default != nullptr ? *g_default : none;
}

} // namespace

std::string KeyBytes(Key key, int modifiers) {
  ExtendedCodes codes{};
  if (LookupExtended(key, codes)) {
    if (modifiers & kModCtrl) return Two(codes.prefix, codes.ctrl);
    if (modifiers & kModAlt) return Two(codes.altPrefix, codes.alt);
    if (modifiers & kModShift) return Two(codes.prefix, codes.shift);
    return Two(codes.prefix, codes.plain);
  }
  switch (key) {
  case Key::Enter: return (modifiers & kModCtrl) ? "\n" : "\r";
  case Key::Escape: return "\x1b";
  case Key::Backspace: return "\b";
  case Key::CtrlBackspace: return "\x7f";
  case Key::Tab: return (modifiers & kModShift) ? Two(0x00, 0x0F) : "\t";
  case Key::ShiftTab: return Two(0x00, 0x0F);
  case Key::CtrlC: return "\x03";
  case Key::CtrlV: return "\x16";
  default: return "";
  }
}

std::string AltKeyBytes(char c) {
  const int u = static_cast<unsigned char>(c);
  if (std::isalpha(u)) return Two(0x00, kLetterScanCodes[std::tolower(u) - 'a']);
  if (u >= '1' && u <= '9') return Two(0x00, static_cast<BYTE>(0x78 + (u - '1')));
  if (u == '0') return Two(0x00, 0x81);
  return "";
}

namespace {
int g_unread = -1; // a key byte looked at and given back
} // namespace

int ReadKeyByte() {
  ThrowIfInterrupted();
  if (g_unread >= 0) return std::exchange(g_unread, -1);
  const int key = ActiveSource().ReadKeyByte();
  ThrowIfInterrupted();
  return key;
}
bool IsKeyWaiting() {
  ThrowIfInterrupted();
  return g_unread >= 0 || ActiveSource().IsKeyWaiting();
}
void UnreadKeyByte(int key) { g_unread = key; }
void ForgetUnreadKeyByte() { g_unread = -1; }
void DiscardTypedAheadKeys() {
  if (ActiveSource().DiscardTypedAhead()) g_unread = -1;
}

void SetKeySource(KeySource* source) { g_source = source; }
void SetDefaultKeySource(KeySource* source) { g_default = source; }
KeySource* DefaultKeySource() { return g_default; }
KeySource* CurrentKeySource() { return g_source; }

// ---- KeyDecoder ---------------------------------------------------------

KeyDecoder::KeyDecoder(ByteSource& source, BYTE erase, bool lineFeedIsEnter)
    : source_(source), erase_(erase), lineFeedIsEnter_(lineFeedIsEnter) {}

int KeyDecoder::NextByte(int timeoutMs) {
  if (lookahead_ != ByteSource::kNoByte) {
    const int b = lookahead_;
    lookahead_ = ByteSource::kNoByte;
    return b;
  }
  if (ended_) return ByteSource::kEndOfInput;
  const int b = source_.Next(timeoutMs);
  if (b == ByteSource::kEndOfInput) ended_ = true;
  return b;
}

void KeyDecoder::Emit(const std::string& bytes) {
  for (char c : bytes) pending_.push_back(static_cast<BYTE>(c));
}

int KeyDecoder::ReadKeyByte() {
  while (pending_.empty()) {
    const int b = NextByte(-1);
    if (b == ByteSource::kEndOfInput) return ByteSource::kEndOfInput;
    if (b >= 0) Decode(b);
  }
  const BYTE b = pending_.front();
  pending_.pop_front();
  return b;
}

bool KeyDecoder::IsKeyWaiting() {
  while (pending_.empty()) {
    const int b = NextByte(0);
    if (b == ByteSource::kNoByte) return false;
    // The end counts as waiting, so that the read that follows sees it.
    if (b == ByteSource::kEndOfInput) return true;
    Decode(b);
  }
  return true;
}

void KeyDecoder::Reset() {
  pending_.clear();
  lookahead_ = ByteSource::kNoByte;
}

void KeyDecoder::Decode(int first) {
  const BYTE b = static_cast<BYTE>(first);
  if (b == 0x1B) {
    DecodeEscape();
  } else if (b == 0x7F || b == 0x08) {
    // Backspace is 8 and Ctrl-Backspace 127 in the key read; a terminal whose
    // erase character is DEL sends them the other way round.
    if (erase_ == 0x7F)
      pending_.push_back(b == 0x7F ? 0x08 : 0x7F);
    else
      pending_.push_back(b);
  } else if (b == '\n' && lineFeedIsEnter_) {
    pending_.push_back('\r');
  } else if (b == 0x00) {
    // Ctrl-@ (Ctrl-Space): the key read gives it as 00 03; a lone 0 would
    // pass for a prefix and take the next key.
    Emit(Two(0x00, 0x03));
  } else if (b >= 0x80) {
    DecodeUtf8(b);
  } else {
    pending_.push_back(b);
  }
}

void KeyDecoder::DecodeEscape() {
  const int b = NextByte(kEscapeWaitMs);
  if (b < 0) {
    pending_.push_back(0x1B); // a lone ESC
    return;
  }
  if (b == '[' || b == 'O') {
    DecodeSequence(static_cast<char>(b));
    return;
  }
  if (b == 0x1B || b < 0x20 || b >= 0x7F) {
    // ESC, then a key of its own.
    pending_.push_back(0x1B);
    PushBack(b);
    return;
  }
  // Alt with a printable key; Alt with punctuation has no code and is dropped.
  Emit(AltKeyBytes(static_cast<char>(b)));
}

void KeyDecoder::DecodeSequence(char introducer) {
  std::string params;
  bool intermediates = false;
  int b = NextByte(kEscapeWaitMs);
  if (introducer == '[' && b == '[') {
    // The Linux console's F1-F5: ESC [ [ A..E.
    const int c = NextByte(kEscapeWaitMs);
    if (c >= 'A' && c <= 'E')
      Emit(KeyBytes(static_cast<Key>(static_cast<int>(Key::F1) + (c - 'A'))));
    else if (c >= 0 && (c < 0x20 || c >= 0x7F))
      PushBack(c);
    return;
  }
  if (b < 0) {
    // Only ESC O arrived: Alt+Shift+O.
    if (introducer == 'O') Emit(AltKeyBytes('O'));
    return;
  }
  for (;;) {
    if (b < 0) return; // cut short: swallowed
    if (b >= 0x30 && b <= 0x3F) {
      if (params.size() < 32) params.push_back(static_cast<char>(b));
    } else if (b >= 0x20 && b <= 0x2F) {
      intermediates = true;
    } else if (b >= 0x40 && b <= 0x7E) {
      break;
    } else {
      // A key of its own in the middle: what came before it is dropped.
      PushBack(b);
      return;
    }
    b = NextByte(kEscapeWaitMs);
  }
  const char final = static_cast<char>(b);
  if (intermediates) return;

  // Numeric parameters only; private forms ("?", "<", ...) are not keys.
  std::vector<int> p;
  int value = -1;
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 9999) value = 9999;
    } else if (c == ';') {
      p.push_back(value);
      value = -1;
    } else {
      return;
    }
  }
  if (!params.empty()) p.push_back(value);
  auto param = [&p](std::size_t i, int fallback) {
    return i < p.size() && p[i] >= 0 ? p[i] : fallback;
  };

  if (final == '~' && introducer == '[') {
    const int mods = ModifiersFromParameter(param(1, 1));
    Key key;
    switch (param(0, 0)) {
    case 1:
    case 7: key = Key::Home; break;
    case 2: key = Key::Insert; break;
    case 3: key = Key::Delete; break;
    case 4:
    case 8: key = Key::End; break;
    case 5: key = Key::PageUp; break;
    case 6: key = Key::PageDown; break;
    case 11: key = Key::F1; break;
    case 12: key = Key::F2; break;
    case 13: key = Key::F3; break;
    case 14: key = Key::F4; break;
    case 15: key = Key::F5; break;
    case 17: key = Key::F6; break;
    case 18: key = Key::F7; break;
    case 19: key = Key::F8; break;
    case 20: key = Key::F9; break;
    case 21: key = Key::F10; break;
    case 23: key = Key::F11; break;
    case 24: key = Key::F12; break;
    default: return;
    }
    Emit(KeyBytes(key, mods));
    return;
  }

  // Letter finals: the modifier is the second parameter ("1;5A"), or the only
  // one in the older SS3 form ("O5P").
  const int mods =
      ModifiersFromParameter(p.size() >= 2 ? param(1, 1) : (p.size() == 1 ? param(0, 1) : 1));
  switch (final) {
  case 'A': Emit(KeyBytes(Key::Up, mods)); return;
  case 'B': Emit(KeyBytes(Key::Down, mods)); return;
  case 'C': Emit(KeyBytes(Key::Right, mods)); return;
  case 'D': Emit(KeyBytes(Key::Left, mods)); return;
  case 'H': Emit(KeyBytes(Key::Home, mods)); return;
  case 'F': Emit(KeyBytes(Key::End, mods)); return;
  case 'P': Emit(KeyBytes(Key::F1, mods)); return;
  case 'Q': Emit(KeyBytes(Key::F2, mods)); return;
  case 'R': Emit(KeyBytes(Key::F3, mods)); return;
  case 'S': Emit(KeyBytes(Key::F4, mods)); return;
  case 'Z':
    if (introducer == '[') Emit(KeyBytes(Key::ShiftTab));
    return;
  default: break;
  }
  if (introducer == 'O') {
    // The keypad in application mode.
    if (final == 'M')
      pending_.push_back('\r');
    else if (final >= 'j' && final <= 'y')
      pending_.push_back(static_cast<BYTE>(final - 0x40));
    else if (final == 'X')
      pending_.push_back('=');
  }
}

void KeyDecoder::DecodeUtf8(int first) {
  int extra;
  char32_t u;
  if (first >= 0xC2 && first <= 0xDF) {
    extra = 1;
    u = static_cast<char32_t>(first & 0x1F);
  } else if (first >= 0xE0 && first <= 0xEF) {
    extra = 2;
    u = static_cast<char32_t>(first & 0x0F);
  } else if (first >= 0xF0 && first <= 0xF4) {
    extra = 3;
    u = static_cast<char32_t>(first & 0x07);
  } else {
    return; // not a lead byte
  }
  for (int i = 0; i < extra; ++i) {
    const int b = NextByte(kEscapeWaitMs);
    if (b < 0) return;
    if ((b & 0xC0) != 0x80) {
      PushBack(b);
      return;
    }
    u = (u << 6) | static_cast<char32_t>(b & 0x3F);
  }
  const BYTE c = UnicodeToCp437High(u);
  // 0xE0 would read as the prefix of an extended key; there is no way to type it.
  if (c != 0 && c != 0xE0) pending_.push_back(c);
}

} // namespace qorv::plat
