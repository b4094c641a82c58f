#include "browse/emu1/emu1_sample_selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "bank/sample_codec_tables.h"
#include "filesys/filesys_fixture.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu1_image.h"
#include "screen/event_object.h"

namespace qorv::testing {
namespace {

class Emu1SampleSelection : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    BuildMuLawTable();
    Emu1Sound lower = Emu1Sound::Multi(2);
    lower.SetBlock(0, MakeEmu1Header(0, 200, 300, 500));
    lower.SetBlock(1, MakeEmu1Header(1000, 100, 200, 300));
    Emu1Sound upper = Emu1Sound::Multi(1);
    upper.SetBlock(0, MakeEmu1Header(0, 50, 60, 70));
    WriteBytes("PIANO.EIB", MakeEmu1Bank(lower, upper));
    location = FileLocation("PIANO.EIB", kImageTypeEmuIBank);
    bank = NewBankRecord(ctx);
    ASSERT_TRUE(ParseEmuIImage(ctx, location, 0, {}, &bank).ok());
    ASSERT_GE(bank.samples.size(), 3u);
  }
  void TearDown() override {
    PopAll();
    FilesysTest::TearDown();
  }
  void PopAll() {
    while (top != nullptr) {
      EventObject* parent = top->parent;
      PopEventObject(ctx, top, &depth);
      top = parent;
    }
  }
  // A list screen of the type over the current top with `lines` lines, line
  // `selected` (from 1, 0 none) marked.
  EventObject* Push(int type, int lines, int selected, const BankRecord& shown) {
    ObjectLists lists;
    lists.bank.Set(shown);
    top = PushEventObject(ctx, top, &depth, type, &lists);
    for (int i = 1; i <= lines; ++i) SetScreenLine(*top, i, "LINE");
    if (selected > 0) {
      top->lines[static_cast<std::size_t>(selected - 1)].selected = 1;
      top->selectedCount = 1;
    }
    return top;
  }
  LocationRecord location;
  BankRecord bank;
  EventObject* top = nullptr;
  int depth = 0;
};

TEST_F(Emu1SampleSelection, EverySampleOfTheImage) {
  std::vector<BankSample> collected;
  BankSampleCounts counts{.count = -1, .invalid = -1, .valid = -1};
  ASSERT_TRUE(CollectEmuISamples(ctx, location, nullptr, &collected, counts).ok());
  ASSERT_EQ(collected.size(), bank.samples.size());
  for (std::size_t i = 0; i < collected.size(); ++i) EXPECT_EQ(collected[i].number, bank.samples[i].number);
  EXPECT_EQ(counts.count, static_cast<int>(bank.samples.size()));
  EXPECT_EQ(counts.invalid + counts.valid, counts.count);
  EXPECT_EQ(counts.invalid, 0);

  std::vector<BankSample> kept(1);
  EXPECT_NE(
      CollectEmuISamples(ctx, FileLocation("NONE.EIB", kImageTypeEmuIBank), nullptr, &kept, counts).code,
      0);
  EXPECT_EQ(kept.size(), 1u) << "left as it was";
}

TEST_F(Emu1SampleSelection, TheMarkedSamplesUnderASoundAndKeyArea) {
  // The lower sound's second key area holds one sample: the one of its voice.
  Push(171, 2, 1, bank);
  Push(173, 2, 2, bank);
  EventObject* samples = Push(174, 1, 1, bank);
  std::vector<BankSample> collected;
  BankSampleCounts counts{.invalid = -1};
  ResultRecord r = CollectEmuISamples(ctx, location, samples, &collected, counts);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(collected.size(), 1u);
  EXPECT_EQ(counts.count, 1);
  EXPECT_EQ(counts.valid, 1);
  EXPECT_EQ(counts.invalid, 0);
  const BankPreset& lower = bank.presets[0];
  const int voice = lower.voiceGroups[1].values[kEmuIAreaVoice];
  const BankVoice* v = nullptr;
  for (const BankVoice& x : lower.voices)
    if (x.number == voice) v = &x;
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(collected[0].number, v->params[kEmuIVoiceSample]);
}

TEST_F(Emu1SampleSelection, WithoutASoundListTheWholeBanksSamplesAreTheLines) {
  EventObject* samples = Push(174, 3, 0, bank);
  samples->lines[0].selected = 1;
  samples->lines[2].selected = 1;
  samples->selectedCount = 2;
  std::vector<BankSample> collected;
  BankSampleCounts counts;
  ASSERT_TRUE(CollectEmuISamples(ctx, location, samples, &collected, counts).ok());
  ASSERT_EQ(collected.size(), 2u);
  EXPECT_EQ(collected[0].number, bank.samples[0].number);
  EXPECT_EQ(collected[1].number, bank.samples[2].number);
  EXPECT_EQ(counts.count, 2);
}

TEST_F(Emu1SampleSelection, AnInvalidSoundOrKeyAreaIsRefused) {
  BankRecord bad = bank;
  bad.presets[0].status = 2;
  Push(171, 2, 1, bad);
  EventObject* samples = Push(174, 1, 1, bank);
  std::vector<BankSample> collected;
  BankSampleCounts counts;
  ResultRecord r = CollectEmuISamples(ctx, location, samples, &collected, counts);
  EXPECT_EQ(r.code, 1637);
  EXPECT_NE(r.text.find("The selected sound from the"), std::string::npos) << r.text;
  EXPECT_TRUE(collected.empty());

  PopAll();
  BankRecord area = bank;
  area.presets[0].voiceGroups[0].status = 2;
  Push(171, 2, 1, area);
  Push(173, 2, 1, area);
  samples = Push(174, 1, 1, bank);
  EXPECT_EQ(CollectEmuISamples(ctx, location, samples, &collected, counts).code, 1639);
}

} // namespace
} // namespace qorv::testing
