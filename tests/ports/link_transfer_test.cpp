/*
 * Runs TransferLinkMessage against simulated COM and MIDI samplers on a fake clock, so that long
 * time-outs pass without real waiting. The fixture hands out a ready request; a test changes the
 * few fields it is about, queues an answer or an error in the peer, and then checks the result
 * code, the counts and the bytes the peer was sent. The clock is set globally, so a test that
 * installs its own has to put the fixture's back before its own is destroyed.
 */
#include "ports/link_transfer.h"

#include <gtest/gtest.h>

#include "base/progress_sink.h"
#include "platform/comm.h"
#include "platform/midi.h"
#include "platform/time.h"
#include "ports/counting_clock.h"
#include "prefs/port_settings.h"

namespace qorv {
namespace {

// Request() gives out raw pointers into these members, so a second transfer in the same test
// overwrites the answer and the counts of the first.
class LinkTransferTest : public ::testing::Test {
protected:
  void SetUp() override {
    plat::SetClock(&clock_);
    peer_ = std::make_shared<plat::testing::ComPeer>();
    plat::testing::SetComPeer(3, peer_);
    ResetPortDefaults(ctx_, 0, settings_);
    // Set after the defaults, which could otherwise replace it. It must be the number the peer was
    // registered under.
    settings_.portNumber = 3;
  }
  // clock_ is destroyed after this, so the global pointer to it has to go first.
  void TearDown() override { plat::SetClock(nullptr); }
  LinkTransferRequest Request() {
    LinkTransferRequest q;
    q.linkFamily = kLinkFamilyEmax;
    q.sendData = request_.data();
    q.sendLength = static_cast<int>(request_.size());
    q.receive = answer_.data();
    // Well below the 257 bytes of answer_, so a test can raise it to 20 without a new buffer.
    q.receiveSize = 10;
    q.totalCount = &total_;
    q.mainCount = &main_;
    return q;
  }
  CallContext ctx_;
  plat::testing::FakeClock clock_;
  std::shared_ptr<plat::testing::ComPeer> peer_;
  PortSettings settings_;
  PortRecord record_;
  std::vector<std::uint8_t> request_{0xF0, 0x18, 0x02, 0x02, 0xF7};
  std::vector<std::uint8_t> answer_ = std::vector<std::uint8_t>(257, 0);
  // -1 cannot be a count, so a 0 found after the first transfer shows that the transfer stored it.
  int total_ = -1, main_ = -1;
};

TEST_F(LinkTransferTest, NothingToSendOrReceiveOnlyOpensAndCloses) {
  LinkTransferRequest q = Request();
  q.sendLength = 0;
  q.receiveSize = 0;
  EXPECT_EQ(TransferLinkMessage(ctx_, settings_, record_, q).code, 0);
  EXPECT_TRUE(peer_->written.empty());
  EXPECT_EQ(record_.comState, 0);
  EXPECT_EQ(peer_->formats.size(), 2u); // the link, then the reset of the line
}

// The drain takes 258 of the 300 bytes and gives up with 42 still pending. The code is 0 all the
// same, so only the count tells the caller that no request went out.
TEST_F(LinkTransferTest, ASamplerThatKeepsTalkingGetsNoRequest) {
  peer_->Send(std::vector<std::uint8_t>(300, 0x55), 0);
  LinkTransferRequest q = Request();
  q.drainFirst = 1;
  EXPECT_EQ(TransferLinkMessage(ctx_, settings_, record_, q).code, 0);
  EXPECT_TRUE(peer_->written.empty());
  EXPECT_EQ(total_, 0);
  EXPECT_EQ(peer_->Pending(), 300u - 258u);
}

TEST_F(LinkTransferTest, AnAnswerOfTheExpectedLength) {
  peer_->Send({0xF0, 0x18, 0x02, 0x32, 1, 2, 3, 4, 5, 0xF7}, 20);
  EXPECT_EQ(TransferLinkMessage(ctx_, settings_, record_, Request()).code, 0);
  EXPECT_EQ(peer_->written, request_);
  EXPECT_EQ(total_, 10);
  EXPECT_EQ(answer_[3], 0x32);
}

// Three of the ten bytes are enough for code 0 in this mode. A caller that needs the full length
// has to compare the counts itself.
TEST_F(LinkTransferTest, ABlockReadSucceedsWithWhatCame) {
  peer_->Send({1, 2, 3}, 0);
  LinkTransferRequest q = Request();
  q.receiveMode = 2;
  EXPECT_EQ(TransferLinkMessage(ctx_, settings_, record_, q).code, 0);
  EXPECT_EQ(total_, 3);
  EXPECT_EQ(main_, 3);
}

// The same silence gives an error or a success, depending on the request. In the two quiet forms
// only the zero count tells it from an answer.
TEST_F(LinkTransferTest, SilenceTimesOutOrEndsQuietly) {
  EXPECT_EQ(TransferLinkMessage(ctx_, settings_, record_, Request()).code, 1046);
  LinkTransferRequest quiet = Request();
  quiet.timeoutClass = 3;
  EXPECT_EQ(TransferLinkMessage(ctx_, settings_, record_, quiet).code, 0);
  EXPECT_EQ(total_, 0);
  LinkTransferRequest silence = Request();
  silence.stopOnSilence = 1;
  EXPECT_EQ(TransferLinkMessage(ctx_, settings_, record_, silence).code, 0);
  EXPECT_EQ(total_, 0);
}

TEST_F(LinkTransferTest, WriteTimeOutsRepeatThreeTimesThenFailTries) {
  // One time-out: the request goes again after the answer timed out.
  peer_->writeErrors = {plat::ERROR_TIMEOUT};
  // The one queued error uses up the first write. The repeated write goes through, so the peer
  // holds the request exactly once.
  EXPECT_EQ(TransferLinkMessage(ctx_, settings_, record_, Request()).code, 1046);
  EXPECT_EQ(peer_->written, request_);
  // Time-outs without end: three repetitions, then every try fails.
  peer_->written.clear();
  // 100 is only a supply larger than the transfer can use up; what is missing from it afterwards
  // is the number of writes tried.
  peer_->writeErrors.assign(100, plat::ERROR_TIMEOUT);
  const ResultRecord r = TransferLinkMessage(ctx_, settings_, record_, Request());
  EXPECT_EQ(r.code, 1044);
  EXPECT_EQ(100u - peer_->writeErrors.size(), 3u + static_cast<unsigned>(GetPortSetting(settings_, 8)));
}

// The unchanged count of port calls shows that the lengths, 3 against 4, are compared before the
// port is opened, so there is nothing to close on this path.
TEST_F(LinkTransferTest, DifferentPrefixLengthsFailBeforeAnyPortCall) {
  LinkTransferRequest q = Request();
  q.receiveMode = 4;
  q.prefixLength = 3;
  q.collectorPrefixLength = 4;
  const int before = plat::testing::CountComCalls();
  EXPECT_EQ(TransferLinkMessage(ctx_, settings_, record_, q).code, 1884);
  EXPECT_EQ(plat::testing::CountComCalls(), before);
}

TEST_F(LinkTransferTest, AnAnswerEndsByItsPrefixOrItsFrame) {
  const std::vector<std::uint8_t> prefix{0xF0, 0x18, 0x02};
  struct Case {
    int receiveMode, completionRule;
    std::vector<std::uint8_t> answer;
    int code, total;
  };
  // The total shows where the wait ended. In the first row two stray bytes and the three of the
  // prefix make 5, and the 0x32 behind them is not counted. In the fourth row the 0xF7 ends the
  // wait at 3, before the 0x01. The rows with 1046 count what came before the time-out.
  const Case cases[] = {
      // The prefix may stand later in the data only in receive mode 4.
      {4, 2, {0x00, 0x55, 0xF0, 0x18, 0x02, 0x32}, 0, 5},
      {1, 2, {0x00, 0x55, 0xF0, 0x18, 0x02, 0x32}, 1046, 6},
      {1, 2, {0xF0, 0x18, 0x02, 0x32}, 0, 3},
      // One whole message ends the wait for rule 0, but not a message without its start.
      {1, 0, {0xF0, 0x18, 0xF7, 0x01}, 0, 3},
      {1, 0, {0x18, 0x02, 0xF7}, 1046, 3},
  };
  for (const Case& c : cases) {
    // A fresh peer for each case: bytes left behind an early end, such as that 0x32, would
    // otherwise open the next answer.
    peer_ = std::make_shared<plat::testing::ComPeer>();
    plat::testing::SetComPeer(3, peer_);
    peer_->Send(c.answer, 20);
    LinkTransferRequest q = Request();
    // Longer than any of the answers, so that the length alone cannot end the wait.
    q.receiveSize = 20;
    q.receiveMode = c.receiveMode;
    q.completionRule = c.completionRule;
    q.prefix = prefix.data();
    q.prefixLength = static_cast<int>(prefix.size());
    EXPECT_EQ(TransferLinkMessage(ctx_, settings_, record_, q).code, c.code) << c.receiveMode << "/" << c.completionRule;
    EXPECT_EQ(total_, c.total) << c.receiveMode << "/" << c.completionRule;
  }
}

// Records what a transfer reports as its progress.
class TimedProgress : public ProgressSink {
public:
  void BeginStep(CallContext&, int, int, double total, int) override { totals.push_back(total); }
  void Advance(CallContext&, int, int, int, double amount) override { amounts.push_back(amount); }
  int CountCells(CallContext&, int, int, double) override { return 0; }
  std::vector<double> totals, amounts;
};

TEST_F(LinkTransferTest, ProgressByTimeCountsMillisecondsAndNeverGoesBack) {
  double last = 0;
  for (int timeoutClass : {0, 1}) {
    TimedProgress sink;
    // The context keeps a pointer to a sink that lives for one pass only, hence the reset right
    // after the transfer.
    ctx_.progress = &sink;
    LinkTransferRequest q = Request();
    q.receiveSize = 5;
    q.timeoutClass = timeoutClass;
    q.progressOn = 1;
    q.progressByTime = 1;
    EXPECT_EQ(TransferLinkMessage(ctx_, settings_, record_, q).code, 1046);
    ctx_.progress = nullptr;
    // One step was begun, with the same total of 10000 for both time-out classes.
    ASSERT_EQ(sink.totals, std::vector<double>{10000}) << timeoutClass;
    // With fewer than two reports the loop below would compare nothing and pass.
    ASSERT_GE(sink.amounts.size(), 2u) << timeoutClass;
    for (std::size_t i = 1; i < sink.amounts.size(); ++i)
      EXPECT_GE(sink.amounts[i], sink.amounts[i - 1]) << timeoutClass << " report " << i;
    // Class 1 runs last, so its final report is the one that remains for the check after the loop.
    last = sink.amounts.back();
  }
  // A class-1 wait is measured in tenths of a second, its bar in milliseconds.
  ASSERT_GT(GetPortSetting(settings_, 9), 0);
  // A setting of 20, for instance, would mean 2 seconds and ask for a last report of at least
  // 2000. The bar's total of 10000 caps longer waits.
  EXPECT_GE(last, std::min(10000.0, 100.0 * GetPortSetting(settings_, 9)));
}

// A sampler that never answers, with a time-out of 5 seconds: the wait passes
// on the clock in use, which moves on by the whole time-out through sleeps,
// not through the half a million reads that a spin in steps of its reads
// would take. (MIDI polls sleep for the packet delay; with none they spin.)
TEST_F(LinkTransferTest, ATimeOutOnASilentSamplerPassesOnTheClockInUse) {
  for (const int medium : {kPortMediumRs422, kPortMediumMidi}) {
    SCOPED_TRACE(medium);
    testing::CountingClock clock;
    plat::SetClock(&clock);
    PortSettings s;
    if (medium == kPortMediumMidi) {
      ResetPortDefaults(ctx_, 2, s);
      SetPortSetting(s, 19, 10);
      plat::testing::SetMidiDevices({{"SIM", std::make_shared<plat::testing::MidiPeer>(), -1, -1}});
    } else {
      s = settings_;
    }
    SetPortSetting(s, 16, 5000);
    LinkTransferRequest q = Request();
    q.medium = medium;
    PortRecord record;
    EXPECT_EQ(TransferLinkMessage(ctx_, s, record, q).code, 1046);
    EXPECT_EQ(total_, 0);
    EXPECT_GE(clock.ticks(), 5000 * 10000); // 100 ns ticks
    // A tenth of the 500000 reads, at 10 microseconds each, that 5 seconds of pure spinning would
    // take.
    EXPECT_LT(clock.reads, 50000u);
    // The counting clock ends with this pass; the global pointer must not outlast it.
    plat::SetClock(&clock_);
  }
}

// Answers every request with two messages at once.
class TwoAnswers : public plat::testing::MidiPeer {
public:
  // Both messages go out in one piece whatever the request was, so the second is there as soon as
  // the first.
  void Received(const std::vector<std::uint8_t>&, std::int64_t now) override {
    Send({0xF0, 0x18, 0x02, 0x34, 0xF7, 0xF0, 0x18, 0x02, 0x34, 0xF7}, now + 2);
  }
};

TEST_F(LinkTransferTest, ASecondMidiMessageIsRefusedWhenOneIsExpected) {
  auto midi = std::make_shared<TwoAnswers>();
  plat::testing::SetMidiDevices({{"SIM", midi, -1, -1}});
  PortSettings s;
  ResetPortDefaults(ctx_, 2, s);
  LinkTransferRequest q = Request();
  q.medium = kPortMediumMidi;
  q.receiveSize = 20;
  // There is room for a second message, so the refusal comes from rejectSecondMessage and not from
  // a lack of space. The request is sent only once, and the port is closed again after the error.
  q.secondSize = 10;
  q.receiveMode = 1;
  q.rejectSecondMessage = 1;
  const ResultRecord r = TransferLinkMessage(ctx_, s, record_, q);
  EXPECT_EQ(r.code, 1758);
  EXPECT_EQ(midi->sent, request_);
  EXPECT_EQ(GetLinkPortState(ctx_, kPortMediumMidi, record_), 0);
}

} // namespace
} // namespace qorv
