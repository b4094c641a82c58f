/*
 * Checks the opening, setup and closing of COM ports, the table that links port indexes to device
 * kinds, and the search for a device by its name code. Most tests talk to a scripted peer on COM3
 * that records line formats and can fail single steps; the last two run the same calls over a
 * pseudo-terminal. A PortRecord carries the state from open to close: 0 is closed, 1 is open, and
 * 2 is a handle whose setup failed and that still has to be closed.
 */
#include "ports/com_port.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/service_registry.h"
#include "platform/comm.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/time.h"
#include "ports/counting_clock.h"
#include "support/pty_com_port.h"
#include "ports/link_port.h"
#include "ports/midi_port.h"
#include "prefs/port_settings.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class ComPortTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::SetClock(&clock_);
    peer_ = std::make_shared<plat::testing::ComPeer>();
    plat::testing::SetComPeer(3, peer_);
  }
  void TearDown() override { plat::SetClock(nullptr); }
  // Takes the defaults of the given table index but sets the port number to 3, where the fixture's
  // peer answers.
  PortSettings Entry(int index) {
    PortSettings s;
    ResetPortDefaults(ctx_, index, s);
    s.portNumber = 3;
    return s;
  }
  CallContext ctx_;
  plat::testing::FakeClock clock_;
  std::shared_ptr<plat::testing::ComPeer> peer_;
};

TEST_F(ComPortTest, AnOpenPortIsLeftAsItIs) {
  PortRecord record;
  // Set by hand with no real handle behind it, so an attempt to use the port would show in the
  // call count.
  record.comState = 1;
  const int before = plat::testing::CountComCalls();
  EXPECT_EQ(OpenComPort(ctx_, 1, kComPurposeExternalClock, Entry(0), record).code, 0);
  EXPECT_EQ(plat::testing::CountComCalls(), before);
  // A fresh record counts as closed, and closing it succeeds without a platform call.
  PortRecord closed;
  EXPECT_EQ(CloseComPort(ctx_, Entry(0), closed).code, 0);
  EXPECT_EQ(plat::testing::CountComCalls(), before);
}

TEST_F(ComPortTest, AttemptCountZeroStillTriesOnce) {
  // Without a peer the port does not exist, which gives the reason code 2 in the text below.
  plat::testing::SetComPeer(3, nullptr);
  PortSettings s = Entry(0);
  // Setting 21 is the number of attempts; zero is treated as one.
  SetPortSetting(s, 21, 0);
  PortRecord record;
  const int before = plat::testing::CountComCalls();
  const ResultRecord r = OpenComPort(ctx_, 1, kComPurposeMidiSpeed, s, record);
  EXPECT_EQ(r.code, 978);
  EXPECT_EQ(r.text, "COM port 3 can not be opened. Reasoncode is 2.");
  // Exactly one call: the open is not repeated, and no setup call follows a failed one.
  EXPECT_EQ(plat::testing::CountComCalls(), before + 1);
  EXPECT_EQ(record.comState, 0);
}

TEST_F(ComPortTest, TheDpx1FormatsInNormalAndPosixMode) {
  PortSettings s = Entry(7);
  // The preference is read at each open, so it has to be set before the call.
  Prefs().PosixBaudRates = 0;
  PortRecord record;
  ASSERT_EQ(OpenComPort(ctx_, kLinkFamilyDpx1, kComPurposeMidiSpeed, s, record).code, 0);
  ASSERT_EQ(peer_->formats.size(), 1u);
  EXPECT_EQ(peer_->formats[0].BaudRate, 62500u);
  EXPECT_EQ(peer_->formats[0].ByteSize, 8);
  EXPECT_EQ(peer_->formats[0].Parity, plat::NOPARITY);
  EXPECT_EQ(peer_->formats[0].StopBits, plat::ONESTOPBIT);
  EXPECT_EQ(peer_->formats[0].fDtrControl, 0u);
  EXPECT_EQ(CloseComPort(ctx_, s, record).code, 0);
  Prefs().PosixBaudRates = 1;
  PortRecord posix;
  ASSERT_EQ(OpenComPort(ctx_, kLinkFamilyDpx1, kComPurposeMidiSpeed, s, posix).code, 0);
  // The peer keeps the formats of both opens, so the newest is at the back. Purpose and settings
  // are the same as before; the changed preference alone yields the other rate, size, parity and
  // stop bits.
  const plat::DCB& f = peer_->formats.back();
  EXPECT_EQ(f.BaudRate, 38400u);
  EXPECT_EQ(f.ByteSize, 5);
  EXPECT_EQ(f.Parity, plat::EVENPARITY);
  EXPECT_EQ(f.StopBits, plat::TWOSTOPBITS);
  EXPECT_EQ(CloseComPort(ctx_, s, posix).code, 0);
}

TEST_F(ComPortTest, ExternalClockFlagsByFamily) {
  PortRecord emax, eii;
  ASSERT_EQ(OpenComPort(ctx_, kLinkFamilyEmax, kComPurposeExternalClock, Entry(0), emax).code, 0);
  // The general flag is set for both families, the second one only for the Emax family.
  EXPECT_EQ(emax.externalClock, 1);
  EXPECT_EQ(emax.emaxExternalClock, 1);
  EXPECT_EQ(CloseComPort(ctx_, Entry(0), emax).code, 0);
  ASSERT_EQ(OpenComPort(ctx_, kLinkFamilyEmuII, kComPurposeExternalClock, Entry(1), eii).code, 0);
  EXPECT_EQ(eii.externalClock, 1);
  EXPECT_EQ(eii.emaxExternalClock, 0);
  EXPECT_EQ(CloseComPort(ctx_, Entry(1), eii).code, 0);
  EXPECT_EQ(eii.comState, 0);
  // The close clears the clock flag together with the state, so nothing stale is left in the
  // record.
  EXPECT_EQ(eii.externalClock, 0);
}

TEST_F(ComPortTest, ConfigurationFailuresKeepTheHandleInStateTwo) {
  // Each row names, by a pointer to member, the one step of the peer that fails, and the result
  // code that tells this step from the others.
  const struct {
    plat::DWORD plat::testing::ComPeer::*error;
    int code;
  } cases[] = {{&plat::testing::ComPeer::getStateError, 1946},
               {&plat::testing::ComPeer::setStateError, 980},
               {&plat::testing::ComPeer::setupError, 981},
               {&plat::testing::ComPeer::timeoutsError, 982}};
  for (const auto& c : cases) {
    auto peer = std::make_shared<plat::testing::ComPeer>();
    (*peer).*(c.error) = 31;
    plat::testing::SetComPeer(3, peer);
    PortRecord record;
    EXPECT_EQ(OpenComPort(ctx_, 1, kComPurposeMidiSpeed, Entry(0), record).code, c.code);
    // The port did open, so the handle is kept in the record and the caller has to close it; the
    // close accepts state 2 as well as 1.
    EXPECT_EQ(record.comState, 2);
    EXPECT_NE(record.comHandle, 0);
    EXPECT_EQ(record.emaxExternalClock, 0);
    plat::testing::SetComPeer(3, peer_);
    EXPECT_EQ(CloseComPort(ctx_, Entry(0), record).code, 0);
    EXPECT_EQ(record.comState, 0);
  }
  // Four failed setups were closed again, so none of their handles may be left.
  EXPECT_EQ(plat::CountOpenHandles(), 0u);
}

TEST_F(ComPortTest, AFailedCloseLeavesTheRecordAlone) {
  PortRecord record;
  // An open state with a handle that does not exist makes the close itself fail.
  record.comState = 1;
  record.comHandle = 4242; // no such handle
  const ResultRecord r = CloseComPort(ctx_, Entry(0), record);
  EXPECT_EQ(r.code, 1125);
  // State and handle stay as they were, so the record does not claim a port is closed when the
  // close failed.
  EXPECT_EQ(record.comState, 1);
  EXPECT_EQ(record.comHandle, 4242);
}

TEST_F(ComPortTest, AListTooLargeToReadCountsMinusOne) {
  // A device name of 3 MB makes the list too large to read. The call still returns 0, so a caller
  // has to look at the count to notice.
  plat::testing::SetExtraDosDevices({std::string(3 * 1024 * 1024, 'X')});
  int count = 0;
  EXPECT_EQ(ListComPorts(ctx_, &count, nullptr).code, 0);
  EXPECT_EQ(count, -1);
  plat::testing::SetExtraDosDevices({"COM7", "COMX", "LPT1", "COM12"});
  std::vector<int> numbers;
  EXPECT_EQ(ListComPorts(ctx_, &count, &numbers).code, 0);
  // The 3 comes from the fixture's peer. COMX has no number and LPT1 is no COM port, so both are
  // left out.
  EXPECT_EQ(numbers, (std::vector<int>{3, 7, 12}));
  int exists = 0, code = 0;
  EXPECT_EQ(GetComPortName(ctx_, 12, nullptr, &code, &exists).code, 0);
  EXPECT_EQ(exists, 1);
  EXPECT_EQ(GetComPortName(ctx_, 3, nullptr, &code, nullptr).code, 0);
  EXPECT_EQ(code, 278);
}

TEST_F(ComPortTest, PortTableMapsBothWays) {
  // Each row links a medium, sampler type and variant to a table index. The variant matters for
  // the Emulator II, which is index 1 or 7. The last two rows have no port: both give -1, but only
  // one of them is an error.
  const struct {
    int medium;
    SamplerType type;
    int variant, index, code;
  } cases[] = {{0, kSamplerEmaxI, 0, 0, 0}, {1, kSamplerEmaxI, 0, 2, 0}, {0, kSamplerEmaxII, 0, 3, 0}, {1, kSamplerEmaxII, 0, 4, 0}, {0, kSamplerEmulatorII, 0, 1, 0}, {0, kSamplerEmulatorII, 1, 7, 0},
               {1, kSamplerSp12, 0, 5, 0}, {2, kSamplerWav, 0, 6, 0}, {2, kSamplerEmaxI, 0, -1, 0}, {1, kSamplerEmulatorII, 0, -1, 1924}};
  for (const auto& c : cases) {
    // Preset to a value that no row expects, so an index that was never written would show.
    int index = 99;
    EXPECT_EQ(GetLinkPortIndex(ctx_, c.medium, c.type, c.variant, &index).code, c.code);
    EXPECT_EQ(index, c.index);
    if (c.index < 0) continue;
    LinkPortKind kind;
    EXPECT_EQ(GetLinkPortKind(ctx_, c.index, kind).code, 0);
    EXPECT_EQ(kind.medium, c.medium);
    EXPECT_EQ(kind.samplerType, c.type);
    EXPECT_EQ(kind.variant, c.variant);
  }
  // Filled with a valid kind first, to show that the failing call overwrites the type with
  // kSamplerNone.
  LinkPortKind kind{.medium = 0, .samplerType = kSamplerEmaxI, .variant = 0};
  // The table ends at index 7, so 8 is the first one out of range.
  EXPECT_EQ(GetLinkPortKind(ctx_, 8, kind).code, 1923);
  EXPECT_EQ(kind.samplerType, kSamplerNone);
  int number = 3, found = 0;
  EXPECT_EQ(FindDeviceByNameCode(ctx_, 8, 0, &number, 278, &found).code, 1922);
}

TEST_F(ComPortTest, AMovedPortIsFoundByItsNameCode) {
  // The device has moved from COM3 to COM5: the old number no longer answers, and the saved name
  // code is that of COM5.
  plat::testing::SetExtraDosDevices({"COM5"});
  plat::testing::SetComPeer(3, nullptr);
  int number = 3, found = 0;
  CallContext ctx;
  int code5 = 0;
  ASSERT_EQ(GetComPortName(ctx, 5, nullptr, &code5, nullptr).code, 0);
  EXPECT_EQ(FindDeviceByNameCode(ctx_, 0, 0, &number, code5, &found).code, 0);
  EXPECT_EQ(found, 1);
  // The number goes in as the old port and comes out as the one whose name has the wanted code.
  EXPECT_EQ(number, 5);
}

// The audio port's devices are found by the name code of their device test:
// the second output device answers the code its name gives.
TEST_F(ComPortTest, TheAudioPortFindsItsDeviceByNameCode) {
  // The fixture does not reset the configuration, so it is saved here and put back at the end.
  const plat::Configuration saved = plat::GetConfiguration();
  plat::Configuration cfg = saved;
  plat::ParseWaveVariable("out0=null,name=Speakers;out1=null,name=Headphones", "/", cfg);
  plat::testing::SetConfiguration(cfg);
  const int wanted = GetNameCode(ctx_, "Headphones");
  int number = 0, found = 0;
  EXPECT_EQ(FindDeviceByNameCode(ctx_, 6, 1, &number, wanted, &found).code, 0);
  EXPECT_EQ(found, 1);
  // Audio devices count from 0, so the second one, Headphones, is number 1.
  EXPECT_EQ(number, 1);
  number = 0;
  EXPECT_EQ(FindDeviceByNameCode(ctx_, 6, 1, &number, GetNameCode(ctx_, "Elsewhere"), &found).code, 0);
  // A code that no device has is not an error: the call returns 0 and only the found flag tells.
  EXPECT_EQ(found, 0);
  plat::testing::SetConfiguration(saved);
}

TEST(ComPortPty, TheLineFormatReachesTheTty) {
  testing::PtyComPort pty;
  ASSERT_TRUE(pty.ok());
  CallContext ctx;
  PortSettings s;
  ResetPortDefaults(ctx, 0, s);
  s.portNumber = 9;
  SetPortSetting(s, 21, 1);
  PortRecord record;
  ASSERT_EQ(OpenComPort(ctx, kLinkFamilyEmax, kComPurposeExternalClock, s, record).code, 0);
  termios t{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &t), 0);
  // A pty keeps no parity or size of its own; the raw mode and the local line show.
  EXPECT_NE(t.c_cflag & CLOCAL, 0u);
  // Without line mode and echo, bytes arrive at once and are not sent back to the peer.
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
  // With software flow control on, the bytes 0x11 and 0x13 would be taken as stop and go signs and
  // be lost from binary data.
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
  // A second open of the same port is refused.
  PortRecord second;
  // The refusal has the same code as a port that does not exist.
  EXPECT_EQ(OpenComPort(ctx, kLinkFamilyEmax, kComPurposeMidiSpeed, s, second).code, 978);
  // Bytes both ways.
  const std::uint8_t hello[] = {0xF0, 0x18, 0xF7};
  plat::DWORD done = 0;
  ASSERT_TRUE(plat::WriteFile(record.comHandle, hello, 3, &done, nullptr));
  std::uint8_t got[3] = {};
  ASSERT_EQ(::read(pty.master(), got, 3), 3);
  EXPECT_EQ(got[1], 0x18);
  EXPECT_EQ(CloseComPort(ctx, s, record).code, 0);
}

// A tty whose other end hung up answers every read at once with nothing: the
// read's time-out then runs on the clock in use, in sleeps of a millisecond,
// not in real time between reads of the clock.
TEST(ComPortPty, AHungUpTtyTimesOutOnTheFakeClock) {
  testing::PtyComPort pty;
  ASSERT_TRUE(pty.ok());
  CallContext ctx;
  PortSettings s;
  ResetPortDefaults(ctx, 0, s);
  s.portNumber = 9;
  PortRecord record;
  ASSERT_EQ(OpenComPort(ctx, kLinkFamilyEmax, kComPurposeMidiSpeed, s, record).code, 0);
  plat::COMMTIMEOUTS timeouts;
  // Only the constant part is set here, which gives the read 300 ms in total.
  timeouts.ReadTotalTimeoutConstant = 300;
  ASSERT_TRUE(plat::SetCommTimeouts(record.comHandle, &timeouts));
  // Hung up only now, since the port had to be opened and set up while the other end was still
  // there.
  pty.Close();
  testing::CountingClock clock;
  // Installed after the setup, so the counts below cover the read alone.
  plat::SetClock(&clock);
  std::uint8_t byte = 0;
  // Preset to 9 to show that the read writes the zero itself.
  plat::DWORD done = 9;
  // Running out of time is no failure for a serial read: it succeeds with zero bytes.
  EXPECT_TRUE(plat::ReadFile(record.comHandle, &byte, 1, &done, nullptr));
  EXPECT_EQ(done, 0u);
  // 300 ms is 3000000 ticks, at 10000 ticks per millisecond.
  EXPECT_GE(clock.ticks(), 300 * 10000); // 100 ns ticks
  // Sleeps of a millisecond need about 300 rounds, so the bound leaves room for several clock
  // reads in each, while a loop that did not sleep would go far beyond it.
  EXPECT_LT(clock.reads, 2000u);
  EXPECT_EQ(CloseComPort(ctx, s, record).code, 0);
  // The clock is a local variable, so the platform must let go of it before the test returns.
  plat::SetClock(nullptr);
}

} // namespace
} // namespace qorv
