/*
 * Tests how the computer takes and gives back control of a sampler on a COM port, how sysex
 * answers are checked, and how hex texts and seven-bit values are converted. For the control tests
 * a scripted peer answers the release bytes, and the bytes it was sent show which steps ran and in
 * what order.
 */
#include "ports/sysex.h"

#include <gtest/gtest.h>

#include "platform/comm.h"
#include "platform/time.h"
#include "ports/com_port.h"
#include "prefs/port_settings.h"

namespace qorv {
namespace {

// An Emulator II on a COM peer: answers the release bytes as told.
class ReleasePeer : public plat::testing::ComPeer {
public:
  // Only the first byte of a write is looked at, so a four-byte command such as FB 6B 00 01 gets
  // one answer, and a message that starts with 0xF0 gets none.
  void Received(const std::vector<std::uint8_t>& bytes, std::int64_t now) override {
    if (bytes.empty()) return;
    int answer = -1;
    if (bytes[0] == 0xFC) answer = fc;
    else if (bytes[0] == 0xFB && !fb.empty()) {
      answer = fb.front();
      // The last entry stays and is repeated: I, I, A answers the fourth and later requests with A
      // as well.
      if (fb.size() > 1) fb.erase(fb.begin());
    }
    else if (bytes[0] == 0xFD) answer = fd;
    if (answer >= 0) SendByteAt(static_cast<std::uint8_t>(answer), now + 1);
  }
  // The answers to 0xFC, 0xFB and 0xFD. A value of -1 means silence.
  int fc = 'I';
  std::vector<int> fb{'A'};
  int fd = 'A';
};

class SysexTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::SetClock(&clock_);
    peer_ = std::make_shared<ReleasePeer>();
    plat::testing::SetComPeer(3, peer_);
    ResetPortDefaults(ctx_, 1, settings_);
    settings_.portNumber = 3;
  }
  void TearDown() override { plat::SetClock(nullptr); }
  CallContext ctx_;
  plat::testing::FakeClock clock_;
  std::shared_ptr<ReleasePeer> peer_;
  PortSettings settings_;
};

// A larger second argument lowers the limit: the same setting gives 25 for 2 and 8 for 6. The last
// two lines show the low end, where 3 still gives 2 and 1 gives 1 although a whole-number division
// by 5 would leave 0.
TEST_F(SysexTest, ReleaseLimitsOfTheDefaults) {
  EXPECT_EQ(ReleaseRepeatLimit(GetPortSetting(settings_, 8), 2), 5);
  EXPECT_EQ(ReleaseRepeatLimit(GetPortSetting(settings_, 1), 2), 25);
  EXPECT_EQ(ReleaseRepeatLimit(GetPortSetting(settings_, 1), 6), 8);
  EXPECT_EQ(ReleaseRepeatLimit(GetPortSetting(settings_, 23), 3), 2);
  EXPECT_EQ(ReleaseRepeatLimit(GetPortSetting(settings_, 23), 2), 3);
  EXPECT_EQ(ReleaseRepeatLimit(1, 5), 1);
  EXPECT_EQ(ReleaseRepeatLimit(3, 5), 2);
}

// The state is set by hand and no port is open behind it: the record alone decides that there is
// nothing to start.
TEST_F(SysexTest, StartOnAnOpenPortWritesNothing) {
  PortRecord record;
  record.comState = 1;
  EXPECT_EQ(StartComputerControl(ctx_, settings_, record).code, 0);
  EXPECT_TRUE(peer_->written.empty());
}

TEST_F(SysexTest, StartTakesControlAndEndsOnTheExternalClock) {
  PortRecord record;
  ASSERT_EQ(StartComputerControl(ctx_, settings_, record).code, 0);
  EXPECT_EQ(peer_->written, (std::vector<std::uint8_t>{0xF0, 0x18, 0x00, 0xF7}));
  EXPECT_EQ(record.externalClock, 1);
  // Start left the port open in the record; Stop needs that same record to release the sampler and
  // close it.
  ASSERT_EQ(StopComputerControl(ctx_, settings_, record).code, 0);
  EXPECT_EQ(record.comState, 0);
}

// The peer would answer as in the tests that succeed; only the purpose of the open differs. The
// port is closed although the call reports an error.
TEST_F(SysexTest, StopAtMidiSpeedDoesNotReact) {
  PortRecord record;
  ASSERT_EQ(OpenComPort(ctx_, kLinkFamilyEmuII, kComPurposeMidiSpeed, settings_, record).code, 0);
  const ResultRecord r = StopComputerControl(ctx_, settings_, record);
  EXPECT_EQ(r.code, 1124);
  EXPECT_NE(r.text.find("does not react."), std::string::npos) << r.text;
  EXPECT_EQ(record.comState, 0);
}

TEST_F(SysexTest, AnIForTheFirstReleaseStartsTheNextAttemptWithFc) {
  peer_->fb = {'I', 'I', 'A'};
  PortRecord record;
  ASSERT_EQ(OpenComPort(ctx_, kLinkFamilyEmuII, kComPurposeExternalClock, settings_, record).code, 0);
  EXPECT_EQ(StopComputerControl(ctx_, settings_, record).code, 0);
  // In order: FB answered I, FB again answered I, FC answered I, FB answered A, and last FD with
  // its three zero bytes.
  const std::vector<std::uint8_t> expected{0xFB, 0x6B, 0x00, 0x01, 0xFB, 0x6B, 0x00, 0x01, 0xFC,
                                           0xFB, 0x6B, 0x00, 0x01, 0xFD, 0x00, 0x00, 0x00};
  EXPECT_EQ(peer_->written, expected);
}

// Silence after FD is accepted, while the steps before it still had their answers.
TEST_F(SysexTest, AnUnansweredLastReleaseCountsAsDone) {
  peer_->fd = -1;
  PortRecord record;
  ASSERT_EQ(OpenComPort(ctx_, kLinkFamilyEmuII, kComPurposeExternalClock, settings_, record).code, 0);
  EXPECT_EQ(StopComputerControl(ctx_, settings_, record).code, 0);
}

TEST_F(SysexTest, TheDpx1EndsWithItsReleaseMessage) {
  PortSettings dpx;
  ResetPortDefaults(ctx_, 7, dpx);
  dpx.portNumber = 3;
  PortRecord record;
  ASSERT_EQ(OpenComPort(ctx_, kLinkFamilyDpx1, kComPurposeExternalClock, dpx, record).code, 0);
  EXPECT_EQ(StopComputerControl(ctx_, dpx, record).code, 0);
  // After FD comes the message F0 18 01 F7 where the Emulator II gets three zero bytes.
  const std::vector<std::uint8_t> expected{0xFB, 0x6B, 0x00, 0x01, 0xFD, 0xF0, 0x18, 0x01, 0xF7};
  EXPECT_EQ(peer_->written, expected);
}

TEST_F(SysexTest, ResponseChecks) {
  int status = -1;
  const std::uint8_t good[] = {0xF0, 0x18, 0x02, 0x1D, 0x00, 0xF7};
  // The -1 leaves the fourth byte open, so 0x1D passes. Status 1 stands for a whole answer, 2 for
  // the right start without the final 0xF7, and 0 for a wrong start.
  EXPECT_EQ(CheckSysexResponse(ctx_, good, 6, 0x18, 0x02, -1, 1, &status).code, 0);
  EXPECT_EQ(status, 1);
  const std::uint8_t noEnd[] = {0xF0, 0x18, 0x02, 0x1D, 0x00, 0x00};
  EXPECT_EQ(CheckSysexResponse(ctx_, noEnd, 6, 0x18, 0x02, 0x1D, 1, &status).code, 1048);
  EXPECT_EQ(status, 2);
  const std::uint8_t sp12[] = {0xF0, 0x18, 0x01, 0x1D, 0xF7};
  const ResultRecord wrong = CheckSysexResponse(ctx_, sp12, 5, 0x18, 0x02, 0x1D, 1, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(wrong.code, 1048);
  EXPECT_NE(wrong.text.find("EMAX"), std::string::npos) << wrong.text;
  EXPECT_NE(wrong.text.find("Response is F0 18 1 1D, Expected response is F0 18 2 1D."), std::string::npos) << wrong.text;
  // Nothing past the length is read; missing bytes show as 0.
  const std::uint8_t two[] = {0xF0, 0x18, 0x02, 0x1D};
  // The array holds four matching bytes but the length says 2, so zeros in the text prove that the
  // rest was not looked at.
  const ResultRecord shortOne = CheckSysexResponse(ctx_, two, 2, 0x18, 0x02, 0x1D, 0, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(shortOne.text.find("Response is F0 18 0 0,"), std::string::npos) << shortOne.text;
}

TEST_F(SysexTest, HexTextsAndSevenBitValues) {
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(HexTextToBytes(ctx_, "f0180202f7", &bytes).code, 0);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xF0, 0x18, 0x02, 0x02, 0xF7}));
  const ResultRecord bad = HexTextToBytes(ctx_, "F01", &bytes);
  EXPECT_EQ(bad.code, 1047);
  EXPECT_EQ(bad.text, "Invalid hexadecimal string F01");
  // A text with an odd number of digits fails, and it also empties the result of the call before.
  EXPECT_TRUE(bytes.empty());
  std::string t;
  FormatHexByte(ctx_, 5, &t);
  EXPECT_EQ(t, "05");
  FormatHexByte(ctx_, 255, &t);
  EXPECT_EQ(t, "FF");
  // Two digits are the least, not the most: larger values are not cut.
  FormatHexByte(ctx_, 256, &t);
  EXPECT_EQ(t, "100");
  std::uint8_t seven[3] = {9, 9, 9};
  // 300 is 2 * 128 + 44, stored low part first as 0x2C, 0x02. 14 bits fill two bytes, so the third
  // keeps its 9.
  EncodeSevenBitValue(ctx_, 300, seven, 14);
  EXPECT_EQ(seven[0], 0x2C);
  EXPECT_EQ(seven[1], 0x02);
  EXPECT_EQ(seven[2], 9);
  EXPECT_EQ(DecodeSevenBitValue(ctx_, seven, 14), 300u);
  const std::uint8_t three[] = {0x2C, 0x02, 0x44};
  // With 8 bits only one bit of the second byte counts. That bit is 0 in 0x02, so 44 remains, and
  // the third byte is ignored.
  EXPECT_EQ(DecodeSevenBitValue(ctx_, three, 8), 44u);
}

} // namespace
} // namespace qorv
