#include "browse/sub_items.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bank/bank_fixtures.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "platform/raw_device.h"
#include "platform/testing/temp_drive.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

using testing::MakeGroup;
using testing::MakeVoice;

class SubItemsTest : public flowtest::FlowTest {
protected:
  void TearDown() override {
    if (bottom != nullptr) {
      EventObject* top = bottom;
      while (top->child != nullptr) top = top->child;
      while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    }
    FlowTest::TearDown();
  }
  // Pushes a screen of the type with `lines` lines, line `selected` (1-based,
  // 0 none) selected.
  EventObject* Push(int type, int lines, int selected, const ObjectLists* lists = nullptr) {
    EventObject* s = PushEventObject(ctx, top, &depth, type, lists);
    for (int i = 1; i <= lines; ++i) SetScreenLine(*s, i, "line");
    if (selected > 0) {
      s->lines[static_cast<std::size_t>(selected - 1)].selected = 1;
      s->selectedCount = 1;
    }
    if (bottom == nullptr) bottom = s;
    top = s;
    return s;
  }
  // An Emax II bank with one preset: key area 0 plays voices 3 (primary)
  // and 0 (secondary); voice 0 plays sample 1, voice 3 sample 2.
  static BankRecord Bank() {
    BankRecord bank;
    bank.samplerCode = 1;
    bank.name = "SYNTH";
    BankPreset p;
    p.name = "PIANO";
    p.params[42] = 2;
    p.voiceGroups = {MakeGroup(0, 0, 0, 40, 3, 0, 0), MakeGroup(1, 1, 41, 87, 255, 255, 0)};
    p.voices = {MakeVoice(0, 1, "LOW"), MakeVoice(3, 2, "HIGH")};
    bank.presets = {p};
    bank.presetCount = 1;
    BankSample s1, s2;
    s1.number = 1, s1.end = 100;
    s2.number = 2, s2.end = 200;
    bank.samples = {s1, s2};
    bank.sampleCount = 2;
    return bank;
  }
  EventObject* PushPresets(const BankRecord& bank, int selected = 1) {
    ObjectLists lists;
    lists.bank.Set(bank);
    return Push(224, static_cast<int>(bank.presets.size()), selected, &lists);
  }
  int depth = 0;
  EventObject* bottom = nullptr;
  EventObject* top = nullptr;
};

TEST_F(SubItemsTest, SamplesOfAKeyAreaVoiceFollowTheLineOrder) {
  PushPresets(Bank());
  Push(225, 2, 1);
  EventObject* voices = Push(226, 2, 1);
  std::vector<BankSample> samples;
  int copied = -1, level = -1, count = -1;
  SamplerType type = kSamplerWav;
  BankVoice voice;
  ResultRecord r = CollectSelectedSamples(ctx, voices, kWaitNone, 1, nullptr, 0,
                                          {.samples = &samples,
                                           .copied = &copied,
                                           .level = &level,
                                           .voice = &voice,
                                           .count = &count,
                                           .samplerType = &type});
  ASSERT_TRUE(r.ok()) << r.text;
  // Line 1 stands for the lower voice number, whichever is primary.
  EXPECT_EQ(voice.number, 0);
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_EQ(samples[0].number, 1);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(copied, 0);
  EXPECT_EQ(type, 1);

  voices->lines[0].selected = 0;
  voices->lines[1].selected = 1;
  r = CollectSelectedSamples(ctx, voices, kWaitNone, 1, nullptr, 0, {.samples = &samples, .voice = &voice});
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(voice.number, 3);
  EXPECT_EQ(samples[0].number, 2);
}

TEST_F(SubItemsTest, AnEmaxVoiceWithoutItsSampleIsAWarning) {
  BankRecord bank = Bank();
  bank.presets[0].voices[0].params[45] = 7; // no such sample
  PushPresets(bank);
  EventObject* voices = Push(226, 2, 1);
  std::vector<BankSample> samples;
  int count = -1;
  const ResultRecord r =
      CollectSelectedSamples(ctx, voices, kWaitNone, 1, nullptr, 0, {.samples = &samples, .count = &count});
  EXPECT_EQ(r.code, 1927);
  EXPECT_EQ(r.severity, 'W');
  EXPECT_EQ(r.text, "No sample is assigned to the selected Emax-II voice. It is not possible to get sample details "
                    "for this voice.");
  EXPECT_EQ(count, 0);
}

TEST_F(SubItemsTest, VoicesOfAPresetOrKeyArea) {
  BankRecord bank = Bank();
  EventObject* presets = PushPresets(bank);
  EventObject* list = Push(226, 1, 0);
  std::vector<BankVoice> voices;
  int level = -1, count = -1, sp12 = -1;
  BankPreset preset;
  BankVoiceGroup area;
  ResultRecord r = BuildSubItemList(
      ctx, list, kWaitNone, nullptr, 0, 0,
      {.voices = &voices, .sp12 = &sp12, .level = &level, .preset = &preset, .area = &area, .count = &count});
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(level, kItemsOfPreset);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(voices.size(), 2u);
  EXPECT_EQ(preset.name, "PIANO");
  EXPECT_EQ(sp12, 0);

  // A key area without voices gives none; one with both gives two.
  PopEventObject(ctx, list, &depth);
  top = presets;
  EventObject* areas = Push(225, 2, 2);
  list = Push(226, 1, 0);
  r = BuildSubItemList(ctx, list, kWaitNone, nullptr, 0, 0,
                       {.voices = &voices, .level = &level, .area = &area, .count = &count});
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(level, kItemsOfKeyArea);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(voices.empty());
  areas->lines[1].selected = 0;
  areas->lines[0].selected = 1;
  r = BuildSubItemList(ctx, list, kWaitNone, nullptr, 0, 0,
                       {.voices = &voices, .level = &level, .area = &area, .count = &count});
  EXPECT_EQ(count, 2);
  EXPECT_EQ(area.values[5], 3);

  // A stored voice count of -1 is none.
  presets->source.bank->presets[0].params[42] = -1;
  PopEventObject(ctx, list, &depth);
  PopEventObject(ctx, areas, &depth);
  top = presets;
  list = Push(226, 1, 0);
  r = BuildSubItemList(ctx, list, kWaitNone, nullptr, 0, 0, {.voices = &voices, .count = &count});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(count, 0);
}

TEST_F(SubItemsTest, CorruptOwnersAndShortLists) {
  BankRecord bank = Bank();
  bank.presets[0].voiceGroups[0].status = 98;
  EventObject* presets = PushPresets(bank);
  Push(225, 2, 1);
  EventObject* list = Push(226, 1, 0);
  ResultRecord r = BuildSubItemList(ctx, list, kWaitNone, nullptr, 0, 0, {});
  EXPECT_EQ(r.code, 344);
  EXPECT_EQ(r.text, "The selected Emax-II key area is corrupt. It is not possible to show the voices of this key area.");
  presets->source.bank->presets[0].status = 200;
  r = BuildSubItemList(ctx, list, kWaitNone, nullptr, 0, 0, {});
  EXPECT_EQ(r.code, 345);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "The selected Emax-II preset is corrupt. It is not possible to show the voices of this preset.");
  // A selected line beyond the records: an inconsistency, no read past the list.
  SetScreenLine(*presets, 2, "extra");
  presets->lines[0].selected = 0;
  presets->lines[1].selected = 1;
  r = BuildSubItemList(ctx, list, kWaitNone, nullptr, 0, 0, {});
  EXPECT_EQ(r.severity, 'E');
  EXPECT_NE(r.text.find("Inconsistency error."), std::string::npos) << r.text;
}

TEST_F(SubItemsTest, BankSamplesLeaveOutRomSamples) {
  BankRecord bank = Bank();
  for (BankSample& s : bank.samples) s.romFlag = 1;
  ObjectLists lists;
  lists.banks.Set(std::vector<BankListNode>{BankListNode{}});
  EventObject* banks = Push(218, 1, 1, &lists);
  std::vector<BankSample> samples{BankSample{}};
  BankRecord out;
  int count = -1, level = -1;
  const ResultRecord r = CollectSelectedSamples(ctx, banks, kWaitNone, 1, &bank, 0,
                                                {.samples = &samples, .level = &level, .bank = &out, .count = &count});
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(samples.empty());
  EXPECT_TRUE(out.samples.empty());
  EXPECT_EQ(out.sampleCount, 0);
  EXPECT_EQ(level, 0);
}

class LoadSelectedBankTest : public SubItemsTest {
protected:
  void SetUp() override {
    SubItemsTest::SetUp();
    plat::InstallRawDeviceHooks();
    drive = std::make_unique<plat::testing::TempDrive>('T');
  }
  void TearDown() override {
    SubItemsTest::TearDown();
    drive.reset();
  }
  std::unique_ptr<plat::testing::TempDrive> drive;
};

TEST_F(LoadSelectedBankTest, LoadsFromTheFirstUsableLocation) {
  std::vector<std::uint8_t> block(28672, 0);
  ASSERT_TRUE(BuildEmptyBankData(ctx, 1, block).ok());
  ASSERT_TRUE(drive->WriteHostFile("BANK.EB2", std::string(block.begin(), block.end())));
  LocationRecord file = NewLocation(ctx);
  file.imageType = kImageTypeEmaxIIBank;
  file.name = "BANK.EB2";
  file.fullPath = drive->Win("BANK.EB2");
  file.status = 1;
  BankListNode node;
  ASSERT_TRUE(ValidateBankHeader(ctx, 0, file, &node, 0, {}, 0, nullptr).ok());
  // An Emax II floppy image that is not present comes first: it is passed over.
  LocationRecord gone = file;
  gone.imageType = kImageTypeEmaxIIFloppyImage;
  gone.status = 0;
  node.locations.insert(node.locations.begin(), gone);
  ObjectLists lists;
  lists.banks.Set(std::vector<BankListNode>{BankListNode{}, node});
  EventObject* banks = Push(218, 2, 2, &lists);
  BankRecord bank;
  ResultRecord r = LoadSelectedBank(ctx, banks, kWaitNone, {}, &bank);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(bank.presets.size(), 1u);

  // The collectors load it themselves.
  std::vector<BankPreset> presets;
  int count = 0;
  SamplerType type = kSamplerEmaxI;
  r = CollectSelectedPresets(ctx, banks, kWaitNone, nullptr, 0,
                             {.presets = &presets, .count = &count, .samplerType = &type});
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(count, 1);
  EXPECT_EQ(type, 1);

  (*banks->source.banks)[1].locations[1].imageType = kImageTypeEmaxIIHxcImage;
  (*banks->source.banks)[1].locations[1].status = 0;
  r = LoadSelectedBank(ctx, banks, kWaitNone, {}, &bank);
  EXPECT_EQ(r.code, 2179);
  EXPECT_EQ(r.text, "Loading bank information is not possible because the input file or disk is invalid.");
  (*banks->source.banks)[1].status = 213;
  r = LoadSelectedBank(ctx, banks, kWaitNone, {}, &bank);
  EXPECT_EQ(r.code, 788);
  EXPECT_EQ(r.text, "It's not possible to show details of invalid banks");
}

} // namespace
} // namespace qorv
