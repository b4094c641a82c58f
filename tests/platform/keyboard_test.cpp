/*
 * Checks the one- and two-byte codes that keys are read as: first the table that gives them, then
 * the decoder that makes them from terminal bytes, then the script that takes the place of a
 * keyboard. The decoder tests draw from a fake byte source whose pauses are plain numbers, so
 * telling a lone ESC from a sequence costs no real time. Many of their expected values come from
 * KeyBytes and AltKeyBytes, which the first test pins to literal numbers. The script tests call
 * the free functions IsKeyWaiting and ReadKeyByte, so a ScriptedKeys object has to be alive while
 * they run.
 */
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "platform/time.h"

namespace qorv::plat {
namespace {

// Input bytes with the time (ms) that passes before each arrives. Waiting
// spends fake time; with nothing left the input has ended.
class TimedBytes : public ByteSource {
public:
  TimedBytes& Add(const std::string& bytes, int gapMs = 0) {
    // The gap goes to the first byte and the others follow at once; an empty string queues nothing
    // and its gap is lost. The cast keeps 0xC3 at 195 where char is signed.
    for (std::size_t i = 0; i < bytes.size(); ++i)
      queue_.push_back({static_cast<unsigned char>(bytes[i]), i == 0 ? gapMs : 0});
    return *this;
  }
  int Next(int timeoutMs) override {
    if (queue_.empty()) return idle_ && timeoutMs >= 0 ? kNoByte : kEndOfInput;
    Item& front = queue_.front();
    if (timeoutMs >= 0 && front.gapMs > timeoutMs) {
      // The time waited is taken off the gap, so polls add up: a gap of 41 polled for 40 leaves 1,
      // and the next poll of 1 or more gets the byte. A gap equal to the timeout counts as
      // arrived.
      front.gapMs -= timeoutMs;
      return kNoByte;
    }
    const int b = front.byte;
    queue_.pop_front();
    return b;
  }
  // With nothing queued, report "no byte yet" to polls instead of the end.
  void SetIdle(bool idle) { idle_ = idle; }

private:
  struct Item {
    int byte;
    int gapMs;
  };
  std::deque<Item> queue_;
  bool idle_ = false;
};

// Each call makes its own decoder, so no held second byte or half-read sequence passes from one
// call to the next. The source is used up.
std::vector<int> DecodeAll(TimedBytes& in, BYTE erase = 0x7F, bool lineFeedIsEnter = false) {
  KeyDecoder decoder(in, erase, lineFeedIsEnter);
  std::vector<int> out;
  // The test is against the end marker and not against zero, since 0x00 is the first byte of F1
  // and of the Alt keys.
  for (int b; (b = decoder.ReadKeyByte()) != ByteSource::kEndOfInput;) out.push_back(b);
  return out;
}

std::vector<int> DecodeAll(const std::string& bytes) {
  TimedBytes in;
  in.Add(bytes);
  return DecodeAll(in);
}

std::vector<int> Bytes(const std::string& s) {
  std::vector<int> v;
  for (char c : s) v.push_back(static_cast<unsigned char>(c));
  return v;
}

TEST(KeyBytes, CodesOfTheKeyRead) {
  struct Case {
    Key key;
    int mods;
    std::vector<int> bytes;
  } cases[] = {
      {Key::Home, 0, {0xE0, 0x47}},
      {Key::Up, 0, {0xE0, 0x48}},
      {Key::PageUp, 0, {0xE0, 0x49}},
      {Key::Left, 0, {0xE0, 0x4B}},
      {Key::Right, 0, {0xE0, 0x4D}},
      {Key::End, 0, {0xE0, 0x4F}},
      {Key::Down, 0, {0xE0, 0x50}},
      {Key::PageDown, 0, {0xE0, 0x51}},
      {Key::Insert, 0, {0xE0, 0x52}},
      {Key::Delete, 0, {0xE0, 0x53}},
      {Key::F1, 0, {0x00, 0x3B}},
      {Key::F10, 0, {0x00, 0x44}},
      {Key::F11, 0, {0xE0, 0x85}},
      {Key::F12, 0, {0xE0, 0x86}},
      {Key::Enter, 0, {13}},
      {Key::Escape, 0, {27}},
      {Key::Backspace, 0, {8}},
      {Key::CtrlBackspace, 0, {127}},
      {Key::CtrlC, 0, {3}},
      {Key::CtrlV, 0, {22}},
      {Key::Tab, 0, {9}},
      {Key::ShiftTab, 0, {0x00, 0x0F}},
      {Key::Left, kModCtrl, {0xE0, 0x73}},
      {Key::Up, kModAlt, {0x00, 0x98}},
      {Key::Up, kModShift, {0xE0, 0x48}},
      {Key::F1, kModShift, {0x00, 0x54}},
      {Key::F1, kModCtrl, {0x00, 0x5E}},
      {Key::F1, kModAlt, {0x00, 0x68}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Bytes(KeyBytes(c.key, c.mods)), c.bytes) << static_cast<int>(c.key) << "/" << c.mods;
  EXPECT_EQ(Bytes(AltKeyBytes('x')), (std::vector<int>{0x00, 0x2D}));
  EXPECT_EQ(Bytes(AltKeyBytes('Q')), (std::vector<int>{0x00, 0x10}));
  EXPECT_EQ(Bytes(AltKeyBytes('1')), (std::vector<int>{0x00, 0x78}));
  // A character without an Alt code gives an empty string, not a lone prefix byte that a reader
  // would pair with the next key.
  EXPECT_EQ(AltKeyBytes('.'), "");
}

// One key can have several spellings, and they must give the same bytes. The number after the
// semicolon is one more than the sum of Shift 1, Alt 2 and Ctrl 4, so 5 is Ctrl and 3 is Alt.
// Shift with Up is listed with no modifier because its code is that of plain Up.
TEST(KeyDecoder, EscapeSequencesOfTheExtendedKeys) {
  struct Case {
    const char* sequence;
    Key key;
    int mods;
  } cases[] = {
      {"\x1b[A", Key::Up, 0},
      {"\x1bOA", Key::Up, 0},
      {"\x1b[B", Key::Down, 0},
      {"\x1bOB", Key::Down, 0},
      {"\x1b[C", Key::Right, 0},
      {"\x1bOC", Key::Right, 0},
      {"\x1b[D", Key::Left, 0},
      {"\x1bOD", Key::Left, 0},
      {"\x1b[H", Key::Home, 0},
      {"\x1bOH", Key::Home, 0},
      {"\x1b[1~", Key::Home, 0},
      {"\x1b[7~", Key::Home, 0},
      {"\x1b[F", Key::End, 0},
      {"\x1bOF", Key::End, 0},
      {"\x1b[4~", Key::End, 0},
      {"\x1b[8~", Key::End, 0},
      {"\x1b[5~", Key::PageUp, 0},
      {"\x1b[6~", Key::PageDown, 0},
      {"\x1b[2~", Key::Insert, 0},
      {"\x1b[3~", Key::Delete, 0},
      {"\x1bOP", Key::F1, 0},
      {"\x1b[11~", Key::F1, 0},
      {"\x1b[[A", Key::F1, 0},
      {"\x1bOQ", Key::F2, 0},
      {"\x1b[12~", Key::F2, 0},
      {"\x1bOR", Key::F3, 0},
      {"\x1b[13~", Key::F3, 0},
      {"\x1bOS", Key::F4, 0},
      {"\x1b[14~", Key::F4, 0},
      {"\x1b[15~", Key::F5, 0},
      {"\x1b[[E", Key::F5, 0},
      {"\x1b[17~", Key::F6, 0},
      {"\x1b[18~", Key::F7, 0},
      {"\x1b[19~", Key::F8, 0},
      {"\x1b[20~", Key::F9, 0},
      {"\x1b[21~", Key::F10, 0},
      {"\x1b[23~", Key::F11, 0},
      {"\x1b[24~", Key::F12, 0},
      {"\x1b[1;5D", Key::Left, kModCtrl},
      {"\x1b[1;2A", Key::Up, 0},
      {"\x1b[1;3B", Key::Down, kModAlt},
      {"\x1b[5;5~", Key::PageUp, kModCtrl},
      {"\x1b[1;2P", Key::F1, kModShift},
      {"\x1bO5P", Key::F1, kModCtrl},
      {"\x1b[Z", Key::ShiftTab, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecodeAll(c.sequence), Bytes(KeyBytes(c.key, c.mods))) << c.sequence + 1;
}

TEST(KeyDecoder, TheSecondByteWaitsForTheNextRead) {
  TimedBytes in;
  in.Add("\x1b[A");
  // Without this, the poll after the last byte would get the end of input, which counts as a key
  // waiting.
  in.SetIdle(true);
  KeyDecoder decoder(in);
  EXPECT_TRUE(decoder.IsKeyWaiting());
  EXPECT_EQ(decoder.ReadKeyByte(), 0xE0);
  EXPECT_TRUE(decoder.IsKeyWaiting());
  EXPECT_EQ(decoder.ReadKeyByte(), 0x48);
  EXPECT_FALSE(decoder.IsKeyWaiting());
}

TEST(KeyDecoder, LoneEscapeAfterFortyMilliseconds) {
  struct Case {
    const char* what;
    int gapMs; // before the '[A' that follows the ESC
    std::vector<int> bytes;
  } cases[] = {
      {"sequence arriving at once", 0, {0xE0, 0x48}},
      {"sequence arriving within 40 ms", 40, {0xE0, 0x48}},
      {"ESC, then '[' and 'A' typed later", 41, {27, '[', 'A'}},
  };
  for (const Case& c : cases) {
    TimedBytes in;
    // With 41 the 40 ms wait leaves 1 ms of the gap and no byte, so the ESC goes out alone and '['
    // is read as a plain key. With 40 the byte is just in time.
    in.Add("\x1b").Add("[A", c.gapMs);
    EXPECT_EQ(DecodeAll(in), c.bytes) << c.what;
  }
  EXPECT_EQ(DecodeAll("\x1b"), (std::vector<int>{27})); // ESC as the last byte
  EXPECT_EQ(DecodeAll("\x1b\x1b[B"), (std::vector<int>{27, 0xE0, 0x50}));
  EXPECT_EQ(DecodeAll("\x1b\r"), (std::vector<int>{27, 13}));
  EXPECT_EQ(DecodeAll("\x1bx"), Bytes(AltKeyBytes('x')));
}

TEST(KeyDecoder, LoneEscapeIsNotWaitingUntilTheTimeIsOver) {
  TimedBytes in;
  in.Add("\x1b");
  in.SetIdle(true);
  KeyDecoder decoder(in);
  EXPECT_TRUE(decoder.IsKeyWaiting()); // decided after waiting the 40 ms
  // The poll has already taken the ESC from the source, so the decoder must keep it for this read.
  EXPECT_EQ(decoder.ReadKeyByte(), 27);
  EXPECT_FALSE(decoder.IsKeyWaiting());
}

// Whichever byte is the erase character reads as Backspace, 8, and the other as Ctrl-Backspace,
// 127; the same input thus gives swapped results.
TEST(KeyDecoder, BackspacePairFollowsTheEraseCharacter) {
  TimedBytes del, bs;
  del.Add("\x7f\x08");
  bs.Add("\x7f\x08");
  EXPECT_EQ(DecodeAll(del, 0x7F), (std::vector<int>{8, 127}));
  EXPECT_EQ(DecodeAll(bs, 0x08), (std::vector<int>{127, 8}));
}

TEST(KeyDecoder, ControlKeysPassUnchanged) {
  EXPECT_EQ(DecodeAll("\r\x03\x16\t\x1a"), (std::vector<int>{13, 3, 22, 9, 26}));
  EXPECT_EQ(DecodeAll("\n"), (std::vector<int>{10}));
  TimedBytes piped;
  piped.Add("1\n");
  EXPECT_EQ(DecodeAll(piped, 0x7F, true), (std::vector<int>{'1', 13}));
  // The length is given because the literal would end at its zero byte. The zero becomes a pair,
  // so the 'a' behind it is not taken for a second byte.
  EXPECT_EQ(DecodeAll(std::string("\0a", 2)), (std::vector<int>{0x00, 0x03, 'a'})); // Ctrl-@
}

// Characters without a usable byte are dropped. The ordinary character behind each of them shows
// that the decoder stops at the right byte, even after the cut sequence 0xC3.
TEST(KeyDecoder, Utf8BecomesCodePage437) {
  struct Case {
    const char* utf8;
    std::vector<int> bytes;
  } cases[] = {
      {"\xc3\xa9", {0x82}},         // e acute
      {"\xc3\x84x", {0x8E, 'x'}},   // A diaeresis
      {"\xe2\x96\x88", {0xDB}},     // full block
      {"\xc2\xa3", {0x9C}},         // pound
      {"\xe2\x82\xac!", {'!'}},     // the euro sign has no byte
      {"\xce\xb1!", {'!'}},         // alpha is 0xE0, the extended prefix
      {"\xf0\x9f\x98\x80z", {'z'}}, // outside the code page
      {"\xa9z", {'z'}},             // a stray continuation byte
      {"\xc3z", {'z'}},             // a cut sequence
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeAll(c.utf8), c.bytes) << c.utf8;
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  const char* cases[] = {
      "\x1b[?1;2c",   "\x1b[99~", "\x1b[200~", "\x1b[1;5X", "\x1bOz",
      "\x1b[<0;3;4M", "\x1b[2 q", "\x1b.",     "\x1b[[Z",
  };
  // The k tells two mistakes apart: a sequence ended too early leaves extra bytes before it, one
  // ended too late takes the k as well.
  for (const char* c : cases) EXPECT_EQ(DecodeAll(std::string(c) + "k"), Bytes("k")) << c + 1;
  // A sequence cut short by a pause is dropped; what follows is a key.
  TimedBytes in;
  in.Add("\x1b[1;5").Add("z", 100);
  EXPECT_EQ(DecodeAll(in), Bytes("z"));
  // A control byte inside a sequence ends it and counts as a key.
  EXPECT_EQ(DecodeAll("\x1b[1\r"), (std::vector<int>{13}));
}

TEST(KeyDecoder, SwallowedInputIsNotAKeyWaiting) {
  TimedBytes in;
  in.Add("\x1b[99~");
  in.SetIdle(true);
  KeyDecoder decoder(in);
  // The poll has to decode what has arrived, since bytes at the source need not make a key.
  EXPECT_FALSE(decoder.IsKeyWaiting());
}

TEST(KeyDecoder, EndOfInputStaysEnded) {
  TimedBytes in;
  in.Add("a");
  KeyDecoder decoder(in);
  EXPECT_EQ(decoder.ReadKeyByte(), 'a');
  EXPECT_EQ(decoder.ReadKeyByte(), ByteSource::kEndOfInput);
  EXPECT_TRUE(decoder.IsKeyWaiting()); // the read that follows sees the end
  EXPECT_EQ(decoder.ReadKeyByte(), ByteSource::kEndOfInput);
}

TEST(ScriptedKeys, QueuesTheBytesOfTheKeyRead) {
  testing::ScriptedKeys keys;
  keys.Type("12\r").Press(Key::Up).PressAlt('a').Press(Key::F1);
  // Counts bytes and not keys: 3 for the text, then 2 each for Up, Alt-a and F1.
  EXPECT_EQ(keys.Remaining(), 9u);
  std::vector<int> got;
  while (IsKeyWaiting()) got.push_back(ReadKeyByte());
  EXPECT_EQ(got, (std::vector<int>{'1', '2', 13, 0xE0, 0x48, 0x00, 0x1E, 0x00, 0x3B}));
  EXPECT_EQ(keys.Consumed(), 9u);
  EXPECT_FALSE(IsKeyWaiting());
}

TEST(ScriptedKeys, RunningOutShowsTheScreen) {
  testing::VirtualConsole vc(40, 5);
  testing::ScriptedKeys keys;
  keys.Type("y");
  ConsoleWrite("Are you sure ?");
  EXPECT_EQ(ReadKeyByte(), 'y');
  try {
    ReadKeyByte();
    ADD_FAILURE() << "no exception";
  } catch (const testing::ScriptExhausted& e) {
    EXPECT_NE(std::string(e.what()).find("  0|Are you sure ?"), std::string::npos) << e.what();
    EXPECT_EQ(e.screen(), vc.Dump());
  }
}

TEST(ScriptedKeys, PollingAnEmptyScriptForeverEndsTheTest) {
  testing::ScriptedKeys keys;
  keys.SetIdlePollLimit(3);
  // Three polls use up the limit and the fourth throws, which ends a loop that would poll for
  // ever.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(IsKeyWaiting());
  EXPECT_THROW(IsKeyWaiting(), testing::ScriptExhausted);
}

TEST(ScriptedKeys, WaitDelaysTheKeysAfterIt) {
  testing::FakeClock clock;
  // Sleep has to run on the fake clock before the script measures any wait. The inner block ends
  // the script before the clock is taken away again.
  SetClock(&clock);
  {
    testing::ScriptedKeys keys;
    keys.Type("a").Wait(100).Type("b");
    EXPECT_EQ(ReadKeyByte(), 'a');
    EXPECT_FALSE(IsKeyWaiting());
    // 60 and 40 ms add up to the wait of 100, and only then is the b there.
    Sleep(60);
    EXPECT_FALSE(IsKeyWaiting());
    Sleep(40);
    EXPECT_TRUE(IsKeyWaiting());
    keys.Wait(500).Type("c");
    EXPECT_EQ(ReadKeyByte(), 'b');
    const std::int64_t before = clock.ticks();
    EXPECT_EQ(ReadKeyByte(), 'c'); // sleeps through the wait
    // 10000 ticks make a millisecond, so the read must have moved the clock by at least 5,000,000.
    EXPECT_GE(clock.ticks() - before, 500 * 10000);
  }
  SetClock(nullptr);
}

TEST(ScriptedKeys, UninstallGivesTheKeyboardBack) {
  {
    testing::ScriptedKeys keys;
    EXPECT_EQ(CurrentKeySource(), &keys);
    keys.Uninstall();
    EXPECT_FALSE(keys.Installed());
  }
  EXPECT_EQ(CurrentKeySource(), nullptr);
}

} // namespace
} // namespace qorv::plat
