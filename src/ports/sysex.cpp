/*
 * Puts a sampler under computer control over the COM port, lets it go again, and checks and codes
 * the bytes of System Exclusive messages. Taking control sends one message at MIDI speed and then
 * reopens the port for the external clock; letting go runs a byte handshake on that clock before
 * the port is closed. The port record carries the open port between the two calls. The response
 * check and the hexadecimal and 7-bit helpers use no port.
 */
#include "ports/sysex.h"

#include <cctype>

#include "base/format.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "platform/files.h"
#include "ports/com_port.h"
#include "ports/link_timing.h"

namespace qorv {

namespace {

int SysexSetting(const PortSettings& s, int n) { return GetPortSetting(s, n); }

bool IsDpx1(const PortSettings& s) { return SysexSetting(s, 20) == 1; }

std::string ControlSamplerName(CallContext& ctx, const PortSettings& s) {
  std::string name;
  int ok = 0;
  GetSamplerLinkName(ctx, kSamplerEmulatorII, IsDpx1(s) ? 1 : 0, 1, &name, &ok);
  return name;
}

bool WriteWithTries(plat::HANDLE handle, const std::vector<std::uint8_t>& bytes, int tries) {
  for (int t = 0; t < std::max(1, tries); ++t) {
    plat::DWORD done = 0;
    if (plat::WriteFile(handle, bytes.data(), static_cast<plat::DWORD>(bytes.size()), &done, nullptr) != plat::FALSE)
      return true;
  }
  return false;
}

enum class Answer { Got, Failed };

// Reads one byte at a time until `expected` (-1: any byte) comes; other bytes
// are skipped, or fail at once when `strict`.
Answer AwaitByte(plat::HANDLE handle, int expected, int emptyAllowed, bool strict) {
  // Counts empty reads over the whole call and is not reset by skipped bytes: with `emptyAllowed`
  // 2 the third empty read fails.
  int empty = 0;
  for (;;) {
    std::uint8_t b = 0;
    plat::DWORD got = 0;
    if (plat::ReadFile(handle, &b, 1, &got, nullptr) == plat::FALSE) return Answer::Failed;
    if (got == 0) {
      if (++empty > emptyAllowed) return Answer::Failed;
      continue;
    }
    if (expected < 0 || b == expected) return Answer::Got;
    if (strict) return Answer::Failed;
  }
}

} // namespace

// Keeps a quotient of at least 2, else gives 2, or 1 for a value below 2: 9 / 3 gives 3, 5 / 6
// gives 2, 1 / 6 gives 1. The result is never 0, so the handshake loops run at least once.
// `divisor` must not be 0.
int ReleaseRepeatLimit(int value, int divisor) {
  const int limit = value / divisor;
  if (limit >= 2) return limit;
  return value < 2 ? 1 : 2;
}

ResultRecord StartComputerControl(CallContext& ctx, const PortSettings& settings, PortRecord& record) {
  ResultRecord r = InitResultRecord();
  // A configured port is taken to mean that control is already held, so nothing is sent; a port in
  // state 2 is closed and opened afresh.
  if (record.comState == 1) return r;
  if (record.comState == 2) {
    r = CloseComPort(ctx, settings, record);
    if (r.code != 0) return r;
  }
  const int family = IsDpx1(settings) ? kLinkFamilyDpx1 : kLinkFamilyEmuII;
  r = OpenComPort(ctx, family, kComPurposeMidiSpeed, settings, record);
  if (r.code != 0) return r;
  if (!WriteWithTries(record.comHandle, {0xF0, 0x18, 0x00, 0xF7}, SysexSetting(settings, 8))) {
    // Read before the port is closed, since closing may replace the last error code.
    const int error = static_cast<int>(plat::GetLastError());
    (void)CloseComPort(ctx, settings, record); // the take-over failure is what the user needs to see
    SetResult(r, 1103, 'E',
              Format("The %s can not be put under computer control. ReasonCode is %d.", ControlSamplerName(ctx, settings).c_str(), error));
    return r;
  }
  const int pause = SysexSetting(settings, 24);
  // Splits the pause around the close without losing an odd millisecond: 25 gives 12 before and 13
  // after. The cut to 0 keeps a negative setting from becoming a huge unsigned wait.
  const int firstHalf = pause / 2;
  WaitMilliseconds(static_cast<std::uint32_t>(std::max(0, firstHalf)));
  r = CloseComPort(ctx, settings, record);
  if (r.code != 0) return r;
  WaitMilliseconds(static_cast<std::uint32_t>(std::max(0, pause - firstHalf)));
  return OpenComPort(ctx, family, kComPurposeExternalClock, settings, record);
}

ResultRecord StopComputerControl(CallContext& ctx, const PortSettings& settings, PortRecord& record) {
  ResultRecord r = InitResultRecord();
  if (record.comState == 0) return r;
  const bool dpx1 = IsDpx1(settings);
  const int writeTries = ReleaseRepeatLimit(SysexSetting(settings, 8), 2);
  // Setting 1 at 12 allows 6 empty reads in the first step but 2 in the second; setting 23 at 6
  // gives 2 repeats and 3 attempts.
  const int firstEmpty = ReleaseRepeatLimit(SysexSetting(settings, 1), 2);
  const int secondEmpty = ReleaseRepeatLimit(SysexSetting(settings, 1), 6);
  const int repeats = ReleaseRepeatLimit(SysexSetting(settings, 23), 3);
  const int attempts = ReleaseRepeatLimit(SysexSetting(settings, 23), 2);
  const int pause = std::max(0, SysexSetting(settings, 24));
  const plat::HANDLE h = record.comHandle;

  bool handshake = false;
  // Without the external clock, or in state 2, the handshake is skipped: the port is still closed
  // below, but the result says that the sampler did not react.
  bool reacting = record.externalClock == 1 && record.comState != 2;
  for (int attempt = 0; reacting && !handshake && attempt < attempts; ++attempt) {
    // From the second attempt on, both sides are first brought back in step: 0xFC is sent until
    // 'I' comes back. If that fails, no further attempt is made.
    if (attempt > 0) {
      bool synced = false;
      for (int rep = 0; rep < repeats && reacting && !synced; ++rep) {
        if (!WriteWithTries(h, {0xFC}, writeTries)) reacting = false;
        else synced = AwaitByte(h, 'I', firstEmpty, false) == Answer::Got;
      }
      if (!synced) reacting = false;
      if (!reacting) break;
    }
    bool first = false;
    bool writeFailed = false;
    for (int rep = 0; rep < repeats && !first; ++rep) {
      if (!WriteWithTries(h, {0xFB, 0x6B, 0x00, 0x01}, writeTries)) {
        writeFailed = true;
        break;
      }
      // Strict, so a byte other than 'A' ends this wait at once and the four bytes are sent again.
      first = AwaitByte(h, 'A', firstEmpty, true) == Answer::Got;
    }
    // Leaves `reacting` set, so that the next attempt can begin with the 0xFC step.
    if (writeFailed || !first) continue;
    const std::vector<std::uint8_t> second = dpx1 ? std::vector<std::uint8_t>{0xFD} : std::vector<std::uint8_t>{0xFD, 0x00, 0x00, 0x00};
    for (int rep = 0; rep < repeats; ++rep) {
      if (!WriteWithTries(h, second, writeTries)) {
        reacting = false;
        break;
      }
      // Unanswered repeats count as done: the sampler has let go already.
      if (AwaitByte(h, dpx1 ? -1 : 'A', secondEmpty, false) == Answer::Got) break;
    }
    if (reacting) handshake = true;
  }

  bool releaseFailed = false;
  if (handshake && dpx1) {
    // The handshake ran on the external clock but the release message goes out at MIDI speed, so
    // the port is closed and reopened between them.
    WaitMilliseconds(static_cast<std::uint32_t>(pause));
    releaseFailed = CloseComPort(ctx, settings, record).code != 0;
    if (!releaseFailed) {
      WaitMilliseconds(static_cast<std::uint32_t>(pause));
      releaseFailed = OpenComPort(ctx, kLinkFamilyDpx1, kComPurposeMidiSpeed, settings, record).code != 0;
    }
    if (!releaseFailed) {
      WaitMilliseconds(static_cast<std::uint32_t>(pause));
      // Takes the handle from the record, because `h` belonged to the port closed above.
      releaseFailed = !WriteWithTries(record.comHandle, {0xF0, 0x18, 0x01, 0xF7}, SysexSetting(settings, 8));
    }
  }
  WaitMilliseconds(static_cast<std::uint32_t>(pause));
  const ResultRecord closed = CloseComPort(ctx, settings, record);
  if (handshake && closed.code == 0 && !releaseFailed) return closed;
  const std::string name = ControlSamplerName(ctx, settings);
  if (!handshake)
    SetResult(r, kComputerControlStopNoReaction,
              Format(kComputerControlStopNoReactionText, name.c_str(), name.c_str()));
  else
    SetResult(r, kComputerControlStopFailed,
              Format(kComputerControlStopFailedText, name.c_str(), closed.code == 0 ? 1 : 0,
                     releaseFailed ? 0 : 1));
  return r;
}

ResultRecord CheckSysexResponse(CallContext& ctx, const std::uint8_t* response, int length, int manufacturer, int model,
                                int command, int requireEnd, int* status) {
  std::string sampler = "sampler";
  if (manufacturer == 0x18 && (model == 0x02 || model == 0x01)) {
    int ok = 0;
    GetSamplerTypeShortNameUpper(ctx, model == 0x02 ? kSamplerEmaxI : kSamplerSp12, 0, &sampler, &ok);
    if (ok != 1) sampler = "sampler";
  }
  // Bytes past the given length count as missing and show as 0.
  auto at = [&](int i) { return response != nullptr && i < length ? response[i] : 0; };
  // A `want` of -1 still requires the byte to be there.
  auto matches = [&](int i, int want) { return i < length && (want == -1 || at(i) == want); };
  int s = 0;
  if (length >= 4 && at(0) == 0xF0 && matches(1, manufacturer) && matches(2, model) && matches(3, command)) {
    s = 1;
    // The end byte is looked for at the last of the `length` bytes, so padding counted into the
    // length gives status 2.
    if (requireEnd == 1 && at(length - 1) != 0xF7) s = 2;
  }
  if (status) *status = s;
  ResultRecord r = InitResultRecord();
  auto shown = [](int v) { return v == -1 ? 0 : v; };
  if (s == 0)
    SetResult(r, kSysexResponseUnexpected,
              Format(kSysexResponseUnexpectedText,
                     sampler.c_str(), at(0), at(1), at(2), at(3), shown(manufacturer), shown(model), shown(command)));
  else if (s == 2)
    SetResult(r, kSysexResponseNoEnd,
              Format(kSysexResponseNoEndText,
                     sampler.c_str()));
  return r;
}

void FormatHexByte(CallContext&, int value, std::string* text) {
  std::string t = Format("%X", static_cast<unsigned>(value));
  if (t.size() == 1) t = "0" + t;
  *text = t;
}

void EncodeSevenBitValue(CallContext&, std::uint32_t value, std::uint8_t* bytes, int bits) {
  const int count = (bits + 6) / 7;
  // Clears every byte first, since the next loop stops once the value runs out: in 14 bits, 300
  // gives 2C 02 and 5 gives 05 00.
  for (int i = 0; i < count; ++i) bytes[i] = 0;
  for (int i = 0; i < count && value != 0; ++i) {
    bytes[i] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
  }
}

std::uint32_t DecodeSevenBitValue(CallContext&, const std::uint8_t* bytes, int bits) {
  const int count = (bits + 6) / 7;
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    // The last group takes only the bits left over: 16 bits use three bytes of 7, 7 and 2 bits,
    // and higher bits of the third are ignored.
    const int width = i == count - 1 ? bits - 7 * (count - 1) : 7;
    value |= static_cast<std::uint32_t>(bytes[i] & ((1u << width) - 1)) << (7 * i);
  }
  return value;
}

ResultRecord HexTextToBytes(CallContext&, const std::string& text, std::vector<std::uint8_t>* bytes) {
  bytes->clear();
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // An empty text passes and gives no bytes; an odd length or a foreign character is refused with
  // `bytes` left empty.
  bool valid = upper.size() % 2 == 0;
  for (char c : upper)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) valid = false;
  if (!valid) return MakeResult(1047, 'F', Format("Invalid hexadecimal string %s", text.c_str()));
  auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  for (std::size_t i = 0; i < upper.size(); i += 2)
    bytes->push_back(static_cast<std::uint8_t>(digit(upper[i]) * 16 + digit(upper[i + 1])));
  return InitResultRecord();
}

} // namespace qorv
