/*
 * Tests MIDI ports from the open to the close, on simulated devices and once on a socket pair.
 * Receiving follows a fixed order: the open sets up the buffers in the port record,
 * RequeueMidiInBuffers queues them, midiInDeliver fills them with what the peer sent, and
 * CollectMidiInData copies the messages into the caller's regions. The record carries the state
 * from one step to the next, so the tests look into its counts, flags and queue as well as at the
 * result codes.
 */
#include "ports/midi_port.h"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/midi.h"
#include "platform/time.h"
#include "ports/link_port.h"
#include "prefs/port_settings.h"

namespace qorv {
namespace {

// The device list holds a single device, so tests on it use the record of one open port at a time.
class MidiPortTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::SetClock(&clock_);
    peer_ = std::make_shared<plat::testing::MidiPeer>();
    plat::testing::SetMidiDevices({{"SIM MIDI", peer_, -1, -1}});
    ResetPortDefaults(ctx_, 2, settings_);
  }
  void TearDown() override { plat::SetClock(nullptr); }
  // A failed ASSERT in a helper leaves only the helper; the calling test would run on with a port
  // that is not open.
  void Open() { ASSERT_EQ(OpenLinkPort(ctx_, kLinkFamilyEmax, kPortMediumMidi, 0, settings_, record_).code, 0); }
  int Collect(int main, int second, int* mainCount, int* secondCount, std::vector<std::uint8_t>* out, int dataFlag = 1,
              int countMode = 1) {
    // The filler 0xEE tells bytes that were never written from bytes set to 0. The second region
    // starts right behind the main one, at out[main].
    out->assign(static_cast<std::size_t>(main + second), 0xEE);
    MidiCollectRequest q;
    q.dataFlag = dataFlag;
    q.countMode = countMode;
    q.mainSize = main;
    q.secondSize = second;
    q.totalSize = main + second;
    return CollectMidiInData(ctx_, kLinkFamilyEmax, record_, q, mainCount, secondCount, out->data()).code;
  }
  CallContext ctx_;
  plat::testing::FakeClock clock_;
  std::shared_ptr<plat::testing::MidiPeer> peer_;
  PortSettings settings_;
  PortRecord record_;
};

// The buffer sets come from the settings and are fixed in the record at the open. The first port
// is closed before the second opens, because both use the fixture's only device.
TEST_F(MidiPortTest, BufferSetsOfTheDefaults) {
  Open();
  EXPECT_EQ(record_.midiInBufferCount, 2);
  EXPECT_EQ(record_.midiOutBufferCount, 1);
  EXPECT_EQ(record_.midiInBufferSize, 128);
  EXPECT_EQ(record_.midiInStarted, 1);
  EXPECT_EQ(CloseLinkPort(ctx_, kLinkFamilyEmax, kPortMediumMidi, 0, settings_, record_).code, 0);
  EXPECT_EQ(GetLinkPortState(ctx_, kPortMediumMidi, record_), 0);
  PortSettings sp12;
  ResetPortDefaults(ctx_, 5, sp12);
  PortRecord r2;
  ASSERT_EQ(OpenLinkPort(ctx_, kLinkFamilySp12, kPortMediumMidi, 0, sp12, r2).code, 0);
  EXPECT_EQ(r2.midiInBufferCount, 30);
  EXPECT_EQ(r2.midiOutBufferCount, 3);
  EXPECT_EQ(r2.midiInBufferSize, 256);
  EXPECT_EQ(CloseLinkPort(ctx_, kLinkFamilySp12, kPortMediumMidi, 0, sp12, r2).code, 0);
}

// The defaults give one out buffer. 128 bytes just fill it; the 129th would need another, so the
// call fails with 1094 instead of cutting the request short.
TEST_F(MidiPortTest, RequestsFitTheOutBuffersOrFail) {
  Open();
  std::vector<std::uint8_t> request(128, 0x11);
  EXPECT_EQ(FillMidiOutBuffers(ctx_, 1, record_, request.data(), 128, 0).code, 0);
  EXPECT_EQ(CountMidiOutBuffers(ctx_, record_), 1);
  request.push_back(0x22);
  EXPECT_EQ(FillMidiOutBuffers(ctx_, 1, record_, request.data(), 129, 0).code, 1094);
}

TEST_F(MidiPortTest, OnlyTheRequestGoesOverTheWire) {
  Open();
  const std::vector<std::uint8_t> ack{0xF0, 0x7E, 0x00, 0x7F, 0x00, 0xF7};
  ASSERT_EQ(FillMidiOutBuffers(ctx_, 1, record_, ack.data(), 6, 0).code, 0);
  int sent = 0;
  ASSERT_EQ(SendMidiOutBuffer(ctx_, 1, 0, settings_, record_, &sent).code, 0);
  EXPECT_EQ(sent, 6);
  EXPECT_EQ(peer_->sent, ack);
  // Only the third argument differs from the send before, 1 instead of 0, and the defaults open no
  // second out buffer.
  EXPECT_EQ(SendMidiOutBuffer(ctx_, 1, 1, settings_, record_, &sent).code, 1754);
}

TEST_F(MidiPortTest, CompletionOfMessagesInTheBuffers) {
  Open();
  ASSERT_EQ(RequeueMidiInBuffers(ctx_, 1, settings_, record_, 0).code, 0);
  EXPECT_EQ(record_.midiInQueue, (std::vector<int>{0, 1}));
  // A full buffer never completes a message by itself.
  std::vector<std::uint8_t> big(130, 0x01);
  // The 130 bytes take 128 of the first buffer and 2 of the second. The end mark is in the second,
  // so the collector has to join both before it finds a whole message, and out[129] is its last
  // byte.
  big.front() = 0xF0;
  big.back() = 0xF7;
  peer_->Send(big, 0);
  plat::midiInDeliver();
  int main = 0, second = 0;
  std::vector<std::uint8_t> out;
  EXPECT_EQ(Collect(256, 0, &main, &second, &out), 0);
  EXPECT_EQ(main, 130);
  EXPECT_EQ(out[129], 0xF7);
}

TEST_F(MidiPortTest, TwoMessagesTwoRegionsAThirdIsTooMany) {
  Open();
  ASSERT_EQ(RequeueMidiInBuffers(ctx_, 1, settings_, record_, 0).code, 0);
  peer_->Send({0xF0, 0x18, 0x02, 0x34, 0xF7}, 0);
  peer_->Send({0xF0, 0x18, 0x02, 0x35, 0x00, 0xF7}, 0);
  plat::midiInDeliver();
  int main = 0, second = 0;
  std::vector<std::uint8_t> out;
  ASSERT_EQ(Collect(11, 11, &main, &second, &out), 0);
  EXPECT_EQ(main, 5);
  EXPECT_EQ(second, 6);
  // The second region begins at 11, so out[14] is the fourth byte of the second message.
  EXPECT_EQ(out[11 + 3], 0x35);
  // Done buffers keep their places when the others are queued again.
  EXPECT_EQ(RequeueMidiInBuffers(ctx_, 1, settings_, record_, 1).code, 0);
  // The last argument 1 leaves finished buffers alone, so collecting again finds the same two
  // messages. With 0 the buffers are queued for new data.
  EXPECT_EQ(record_.midiInQueue, (std::vector<int>{0, 1}));
  EXPECT_EQ(Collect(11, 11, &main, &second, &out), 0);
  EXPECT_EQ(second, 6);
}

TEST_F(MidiPortTest, ThreeMessagesOverThreeBuffers) {
  // These have to be set before the open, which turns them into three in buffers instead of the
  // default two.
  SetPortSetting(settings_, 26, 128);
  SetPortSetting(settings_, 33, 128);
  SetPortSetting(settings_, 28, 128);
  Open();
  ASSERT_EQ(record_.midiInBufferCount, 3);
  ASSERT_EQ(RequeueMidiInBuffers(ctx_, 1, settings_, record_, 0).code, 0);
  for (int i = 0; i < 3; ++i) peer_->Send({0xF0, 0x18, 0x02, 0x34, 0xF7}, 0);
  plat::midiInDeliver();
  int main = 0, second = 0;
  std::vector<std::uint8_t> out;
  EXPECT_EQ(Collect(128, 128, &main, &second, &out), 1756);
  EXPECT_EQ(main, 0);
  // No longer the 0xEE that Collect() put there: the collector clears the region even when it
  // refuses the messages.
  EXPECT_EQ(out[0], 0);
}

// The 40 bytes fit an in buffer of 128; what is too small is the caller's main region of 20.
TEST_F(MidiPortTest, AMessageLargerThanTheBufferIsTooBig) {
  Open();
  ASSERT_EQ(RequeueMidiInBuffers(ctx_, 1, settings_, record_, 0).code, 0);
  std::vector<std::uint8_t> msg(40, 0x01);
  msg.front() = 0xF0;
  msg.back() = 0xF7;
  peer_->Send(msg, 0);
  plat::midiInDeliver();
  int main = 0, second = 0;
  std::vector<std::uint8_t> out;
  EXPECT_EQ(Collect(20, 0, &main, &second, &out), 1757);
  // The two regions add up to 20 but the total says 15. Such a request is refused with 1095, a
  // different code from that for data that does not fit.
  MidiCollectRequest bad;
  bad.mainSize = 10;
  bad.secondSize = 10;
  bad.totalSize = 15;
  EXPECT_EQ(CollectMidiInData(ctx_, 1, record_, bad, &main, &second, out.data()).code, 1095);
}

TEST_F(MidiPortTest, DeviceNamesAndNameCodes) {
  std::string name;
  int code = 0, available = 0;
  EXPECT_EQ(GetMidiDeviceName(ctx_, 0, 0, &name, &code, &available).code, 0);
  EXPECT_EQ(name, "SIM MIDI");
  EXPECT_EQ(code, GetNameCode(ctx_, "SIM MIDI"));
  // A device number past the end of the list is no error: the call succeeds with a stand-by name
  // and zeros.
  EXPECT_EQ(GetMidiDeviceName(ctx_, 5, 1, &name, &code, &available).code, 0);
  EXPECT_EQ(name, "Not available");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(available, 0);
  // The check on SIM MIDI only compares the function with itself; this one pins a value.
  EXPECT_EQ(GetNameCode(ctx_, "COM3"), 278);
}

// MIDI in is already open when MIDI out fails, so the open has to undo its own first half before
// it returns the error.
TEST_F(MidiPortTest, ABusyDeviceFailsTheOpenAndClosesMidiInAgain) {
  peer_->outOpenError = plat::MMSYSERR_ALLOCATED;
  const ResultRecord r = OpenLinkPort(ctx_, kLinkFamilyEmax, kPortMediumMidi, 0, settings_, record_);
  EXPECT_EQ(r.code, 1752);
  EXPECT_NE(r.text.find("Reasoncode 2-1-1072-0."), std::string::npos) << r.text;
  EXPECT_EQ(record_.midiInOpen, 0);
}

// The buffers cannot be released here, yet the close goes on to the devices and clears both open
// flags, so the port can be opened again.
TEST_F(MidiPortTest, ReleaseFailuresAloneDoNotFailTheClose) {
  Open();
  peer_->unprepareError = plat::MMSYSERR_ERROR;
  EXPECT_EQ(CloseLinkPort(ctx_, kLinkFamilyEmax, kPortMediumMidi, 0, settings_, record_).code, 0);
  EXPECT_EQ(record_.midiInOpen, 0);
  EXPECT_EQ(record_.midiOutOpen, 0);
}

TEST_F(MidiPortTest, SocketPairSysexSplitOverReadsWithNoiseInside) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
  // No peer object: the port reads and writes fds[0], and the test plays the instrument at fds[1].
  plat::testing::SetMidiDevices({{"PAIR", nullptr, fds[0], fds[0]}});
  Open();
  ASSERT_EQ(RequeueMidiInBuffers(ctx_, 1, settings_, record_, 0).code, 0);
  // The note message before 0xF0 and the timing clock 0xF8 inside the sysex must both be dropped.
  // Of the nine bytes written, the five from 0xF0 to 0xF7 remain.
  const std::uint8_t first[] = {0x90, 0x40, 0x7F, 0xF0, 0x18, 0xF8};
  const std::uint8_t rest[] = {0x02, 0x34, 0xF7};
  ASSERT_EQ(::write(fds[1], first, sizeof first), static_cast<ssize_t>(sizeof first));
  plat::midiInDeliver();
  // No delivery is called after this write, so the collection has to fetch the rest and join it to
  // the half already in the buffer.
  ASSERT_EQ(::write(fds[1], rest, sizeof rest), static_cast<ssize_t>(sizeof rest));
  int main = 0, second = 0;
  std::vector<std::uint8_t> out;
  ASSERT_EQ(Collect(11, 0, &main, &second, &out), 0);
  EXPECT_EQ(main, 5);
  EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + 5), (std::vector<std::uint8_t>{0xF0, 0x18, 0x02, 0x34, 0xF7}));
  EXPECT_EQ(record_.midiInHeaders[0].dwFlags & plat::MHDR_DONE, plat::MHDR_DONE);
  EXPECT_EQ(CloseLinkPort(ctx_, kLinkFamilyEmax, kPortMediumMidi, 0, settings_, record_).code, 0);
  ::close(fds[0]);
  ::close(fds[1]);
}

} // namespace
} // namespace qorv
