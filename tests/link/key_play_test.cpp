/*
 * Plays a note on a simulated sampler and checks the exact bytes sent and the time between them.
 * Two peers, one for the COM port and one for MIDI, write down what arrives together with the
 * clock's time and then pass it on to the same simulator. A fake clock stands in for real time, so
 * a note of two seconds need not take two seconds. The tests enter either through a key list, as
 * the screen does, or directly through PlayNoteOnSampler.
 */
#include "catalogue/sampler_type_names.h"
#include "link/key_play.h"

#include <gtest/gtest.h>

#include "platform/comm.h"
#include "platform/midi.h"
#include "platform/time.h"
#include "prefs/port_settings.h"
#include "records/sampler_link.h"
#include "sampler_sim.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

// The notes as the sampler hears them: the bytes with their virtual times.
struct HeardBytes {
  // One entry per write, with the time in milliseconds, so both the grouping of the bytes and
  // their spacing can be checked.
  std::vector<std::pair<std::vector<std::uint8_t>, std::int64_t>> writes;
};

// Notes the bytes first and then lets the simulator handle them as usual, so listening does not
// change how the sampler answers.
class NoteComPeer : public testing::SimComPeer {
public:
  NoteComPeer(std::shared_ptr<testing::SamplerSim> sim, HeardBytes* heard) : SimComPeer(std::move(sim)), heard(heard) {}
  void Received(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs) override {
    heard->writes.push_back({bytes, nowMs});
    SimComPeer::Received(bytes, nowMs);
  }
  // Not owned: it points to the record in the test fixture, which the MIDI peer shares.
  HeardBytes* heard;
};

class NoteMidiPeer : public testing::SimMidiPeer {
public:
  NoteMidiPeer(std::shared_ptr<testing::SamplerSim> sim, HeardBytes* heard) : SimMidiPeer(std::move(sim)), heard(heard) {}
  void Received(const std::vector<std::uint8_t>& bytes, std::int64_t nowMs) override {
    heard->writes.push_back({bytes, nowMs});
    SimMidiPeer::Received(bytes, nowMs);
  }
  HeardBytes* heard;
};

class KeyPlayTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The peers report times from this clock, and TearDown has to take it away again because it is
    // a member of the fixture.
    plat::SetClock(&clock_);
    sim_ = std::make_shared<testing::SamplerSim>();
    comPeer_ = std::make_shared<NoteComPeer>(sim_, &heard_);
    plat::testing::SetComPeer(3, comPeer_);
    plat::testing::SetMidiDevices({{"SIM", std::make_shared<NoteMidiPeer>(sim_, &heard_), -1, -1}});
    ResetPortDefaults(ctx_, 0, com_);
    com_.portNumber = 3;
    ResetPortDefaults(ctx_, 2, midi_);
  }
  void TearDown() override {
    plat::testing::SetComPeer(3, nullptr);
    plat::SetClock(nullptr);
  }
  // A key list of four keys with the given lines selected.
  EventObject* PushKeyList(int channel, std::vector<int> selected) {
    // Builds the list with the sampler's status and its keys attached as link context, from which
    // the player can take the channel and the key number.
    ObjectLists source;
    SamplerLinkContext context;
    context.hasStatus = true;
    context.status.midiChannel = channel;
    for (int k = 0; k < 4; ++k) {
      // Line index k stands for key 38 + k, so the four lines are the keys 38 to 41.
      SamplerKeyRecord key;
      (void)InitSamplerKeyRecord(ctx_, key, 38 + k);
      context.keys.push_back(key);
    }
    source.contexts.Set(ScreenContextSet{}).link.Set(context);
    EventObject* list = PushEventObject(ctx_, nullptr, &depth_, 160, &source);
    for (int k = 0; k < 4; ++k) {
      ScreenLine line = NewScreenLine();
      line.number = k + 1;
      line.selected = 0;
      list->lines.push_back(line);
    }
    for (int i : selected) list->lines[static_cast<std::size_t>(i)].selected = 1;
    list->lineCount = 4;
    list->selectedCount = static_cast<std::int32_t>(selected.size());
    return list;
  }
  // Filters out any other traffic on the port by the upper half of the first byte. A release
  // counts as well, since it is sent as a note-on with velocity 0.
  std::vector<std::vector<std::uint8_t>> Notes() const {
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& w : heard_.writes)
      if (!w.first.empty() && (w.first[0] & 0xF0) == 0x90) out.push_back(w.first);
    return out;
  }
  CallContext ctx_;
  int depth_ = 0;
  plat::testing::FakeClock clock_;
  std::shared_ptr<testing::SamplerSim> sim_;
  std::shared_ptr<NoteComPeer> comPeer_;
  HeardBytes heard_;
  PortSettings com_, midi_;
};

TEST_F(KeyPlayTest, TheFirstSelectedKeySoundsForTwoSecondsOnTheVirtualClock) {
  // Key 39 is the second line; the fourth is selected too and ignored.
  EventObject* list = PushKeyList(0, {1, 3});
  // A leftover key press; the player must have reset it to 0 by the time it returns.
  list->key = 'Y';
  EXPECT_EQ(PlaySamplerKey(ctx_, list, &depth_, &com_, kSamplerEmaxII, 0), list);
  EXPECT_EQ(list->key, 0);
  ASSERT_EQ(heard_.writes.size(), 2u);
  // Key 39 goes out as MIDI note 60 (0x3C), which is 21 higher. 0x90 is a note-on on channel 0,
  // and 0x64 is a velocity of 100.
  EXPECT_EQ(heard_.writes[0].first, (std::vector<std::uint8_t>{0x90, 0x3C, 0x64}));
  EXPECT_EQ(heard_.writes[1].first, (std::vector<std::uint8_t>{0x90, 0x3C, 0x00}));
  // The release may not come before the two seconds are over; less than 100 ms on top is tolerated
  // for the sending itself.
  EXPECT_GE(heard_.writes[1].second - heard_.writes[0].second, 2000);
  EXPECT_LT(heard_.writes[1].second - heard_.writes[0].second, 2100);
  PopEventObject(ctx_, list, &depth_);
}

TEST_F(KeyPlayTest, TheChannelsLowBitsMakeTheStatusAndMidiCarriesTheSameBytes) {
  struct Case {
    int channel;
    std::uint8_t status;
  };
  // Only the lower four bits of the channel count: 15 gives 0x9F, and 0x12 gives 2 and thus 0x92.
  // Without the mask the higher bit of 0x12 would alter the message type.
  for (const Case c : {Case{15, 0x9F}, Case{0x12, 0x92}}) {
    heard_.writes.clear();
    PortRecord record;
    ClearPortRecord(ctx_, record);
    ASSERT_EQ(PlayNoteOnSampler(ctx_, midi_, record, kSamplerEmaxII, 1, 60, c.channel, 2000).code, 0);
    ASSERT_EQ(Notes().size(), 2u) << c.channel;
    EXPECT_EQ(Notes()[0], (std::vector<std::uint8_t>{c.status, 0x3C, 0x64}));
    EXPECT_EQ(Notes()[1], (std::vector<std::uint8_t>{c.status, 0x3C, 0x00}));
    // State 0 means the port is closed again, so playing a note does not leave it occupied.
    EXPECT_EQ(GetLinkPortState(ctx_, 1, record), 0);
  }
}

TEST_F(KeyPlayTest, AFailedNoteOnSendsNoReleaseAndClosesThePort) {
  // Sixteen failures in a row, so that a repeated attempt to send the note-on fails as well.
  comPeer_->writeErrors = {31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31};
  PortRecord record;
  ClearPortRecord(ctx_, record);
  EXPECT_NE(PlayNoteOnSampler(ctx_, com_, record, kSamplerEmaxI, 0, 60, 0, 2000).code, 0);
  // Nothing sounded, so there is nothing to release, and the function must give up without sending
  // the second message.
  EXPECT_TRUE(Notes().empty());
  EXPECT_EQ(GetLinkPortState(ctx_, 0, record), 0);
}

} // namespace
} // namespace qorv
