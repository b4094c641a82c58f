/*
 * Pins how the slots of a construction file header are judged and corrected for a target sampler,
 * then covers purging a bank, resetting selected keys and scanning marked keys. Most tests go
 * through Check, which passes the fixture's one header to CheckConstructionSetting, so each call
 * starts from what the call before it left there. In these cases mode 0 only judges a slot, mode 1
 * also replaces a bad value, and mode 2 stores a default. With mode 1 the valid flag speaks of the
 * value found, so a corrected slot still reports 0.
 */
#include "internal/construction_settings.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "prefs/preference_tables.h"

namespace qorv {
namespace {

class ConstructionSettingsTest : public ::testing::Test {
protected:
  // Reset before as well as after, so a test neither inherits process state, such as changed
  // preferences, nor depends on the order in which tests run.
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }

  SamplerTypeInfo Info(SamplerType type) {
    SamplerTypeInfo info;
    EXPECT_TRUE(GetSamplerTypeInfo(ctx, type, -1, &info).ok()) << type;
    return info;
  }
  // The first of the common targets whose record matches.
  template <class Pred> SamplerType TypeWhere(Pred pred) {
    // The order of this list decides the result when several types match. Callers compare the
    // result with -1 before using it, so a catalogue without a match stops the test there.
    for (const SamplerType type : {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX,
                           kSamplerSoundFont, kSamplerEmulatorI, kSamplerSp12, kSamplerEsi})
      if (pred(Info(type))) return type;
    return kSamplerNotChosen;
  }
  // Presets valid to -1, so a check that never writes its verdict fails a comparison with 0 or 1.
  // It passes no bank, so checks that need presets call CheckConstructionSetting directly.
  int Check(int mode, int preferences, SamplerType type, int slot, int* valid) {
    *valid = -1;
    EXPECT_TRUE(CheckConstructionSetting(ctx, mode, preferences, type, slot, &header, nullptr, valid).ok());
    return header.settings[static_cast<std::size_t>(slot)];
  }

  CallContext ctx;
  ConstructionFileHeader header;
};

TEST_F(ConstructionSettingsTest, StereoHandlingFollowsTheTargetsCapability) {
  const struct {
    int code, mode, before, after, valid;
  } cases[] = {
      {1, 1, 4, 3, 0}, {1, 1, 2, 1, 0}, {1, 1, 3, 3, 1}, {1, 2, 0, 3, 1}, {2, 1, 1, 2, 0}, {2, 1, 3, 4, 0},
      {2, 2, 1, 4, 0}, {3, 1, 0, 2, 0}, {3, 1, 4, 2, 0}, {3, 0, 4, 4, 0}, {0, 1, 3, 0, 0}, {0, 2, 0, 0, 1},
  };
  // Row {1, 1, 4, 3, 0}: a target with code 1 finds 4 in slot 5, mode 1 stores 3, and valid is 0
  // because 4 was wrong. Row {3, 0, 4, 4, 0} gets the same verdict, but mode 0 leaves the 4 in
  // place.
  for (const auto& c : cases) {
    const SamplerType type = TypeWhere([&](const SamplerTypeInfo& i) { return i.StereoMode == c.code; });
    ASSERT_NE(type, -1) << c.code;
    header.settings[5] = c.before;
    int valid = 0;
    EXPECT_EQ(Check(c.mode, 1, type, 5, &valid), c.after) << c.code << " " << c.mode << " " << c.before;
    EXPECT_EQ(valid, c.valid) << c.code << " " << c.mode << " " << c.before;
  }
}

TEST_F(ConstructionSettingsTest, FixedSlotsAndTheirDefaults) {
  int valid = 0;
  header.settings[12] = 0;
  EXPECT_EQ(Check(0, 1, kSamplerEmaxII, 12, &valid), 0);
  EXPECT_EQ(valid, 0);
  // Slot 12 still holds the 0 that mode 0 left untouched, so this call is the one that turns it
  // into -1.
  EXPECT_EQ(Check(1, 1, kSamplerEmaxII, 12, &valid), -1);
  EXPECT_EQ(valid, 0);
  header.settings[2] = 5;
  EXPECT_EQ(Check(1, 1, kSamplerEmaxII, 2, &valid), 0);
  header.settings[9] = -1;
  EXPECT_EQ(Check(1, 1, kSamplerEmaxII, 9, &valid), -1);
  EXPECT_EQ(valid, 1);
  header.settings[10] = 7;
  EXPECT_EQ(Check(1, 1, kSamplerSp12, 10, &valid), 7); // the SP-12 keeps any layout
  EXPECT_EQ(valid, 1);
  // The SP-12 call kept the 7, so the same value is now judged for another target, where only 0
  // results.
  EXPECT_EQ(Check(1, 1, kSamplerEmaxII, 10, &valid), 0);
  EXPECT_EQ(valid, 0);
}

TEST_F(ConstructionSettingsTest, OriginalKeyRangeAndSameFileRule) {
  int valid = 0;
  const SamplerType byRate = TypeWhere([](const SamplerTypeInfo& i) { return i.OriginalKeyRangeByRate == 1; });
  const SamplerType fixed = TypeWhere([](const SamplerTypeInfo& i) { return i.OriginalKeyRangeByRate != 1; });
  ASSERT_NE(byRate, -1);
  ASSERT_NE(fixed, -1);
  // Mode 2 needs no starting value in slot 8. For the by-rate type the preferences argument
  // decides between 1 and 0; the fixed type gives 1 even without preferences.
  EXPECT_EQ(Check(2, 1, byRate, 8, &valid), 1);
  EXPECT_EQ(Check(2, 0, byRate, 8, &valid), 0);
  EXPECT_EQ(Check(2, 0, fixed, 8, &valid), 1);

  const SamplerType shared = TypeWhere([](const SamplerTypeInfo& i) { return i.SharedSamples == 1; });
  const SamplerType separate = TypeWhere([](const SamplerTypeInfo& i) { return i.SharedSamples == 0; });
  ASSERT_NE(shared, -1);
  ASSERT_NE(separate, -1);
  EXPECT_EQ(Check(2, 0, shared, 11, &valid), 1);
  EXPECT_EQ(Check(2, 0, separate, 11, &valid), 2);
  // Each target is handed a value it does not take: 2 becomes 1 where samples are shared, and 0
  // becomes 2 where they are separate.
  header.settings[11] = 2;
  EXPECT_EQ(Check(1, 0, shared, 11, &valid), 1);
  EXPECT_EQ(valid, 0);
  header.settings[11] = 0;
  EXPECT_EQ(Check(1, 0, separate, 11, &valid), 2);
  EXPECT_EQ(valid, 0);
}

TEST_F(ConstructionSettingsTest, RatesFromThePreferencesOrTheType) {
  const SamplerType type = kSamplerEmaxII;
  // Index -1 asks for the number of rates. More than one is required so that the lowest and
  // highest index below name different entries.
  const int n = GetSamplerRateOfIndex(ctx, type, -1);
  ASSERT_GT(n, 1);
  // The preference tables count rates from 0 while GetSamplerRateOfIndex counts from 1, so entries
  // 0 and n - 1 stand for indexes 1 and n.
  PrefTables().MinSampleRateIndex[type] = 0;
  PrefTables().MaxSampleRateIndex[type] = n - 1;
  int valid = 0;
  // Asking for slot 1 fills slot 7 too, and the later call for slot 7 rewrites slot 1. The two
  // limits are handled as a pair.
  Check(2, 1, type, 1, &valid);
  EXPECT_EQ(header.settings[1], GetSamplerRateOfIndex(ctx, type, 1));
  EXPECT_EQ(header.settings[7], GetSamplerRateOfIndex(ctx, type, n));
  Check(2, 0, type, 7, &valid);
  EXPECT_EQ(header.settings[1], Info(type).MinSampleRate);
  int highest = 0;
  // The highest rate is searched for rather than read at index n, so the test does not rely on the
  // rates being in ascending order.
  for (int i = 1; i <= n; ++i) highest = std::max(highest, GetSamplerRateOfIndex(ctx, type, i));
  EXPECT_EQ(header.settings[7], highest);
  header.settings[1] = 12345;
  Check(0, 1, type, 1, &valid);
  EXPECT_EQ(valid, 0);
}

TEST_F(ConstructionSettingsTest, MemorySizes) {
  int valid = 0;
  header.settings[0] = 77;
  EXPECT_EQ(Check(0, 1, kSamplerSoundFont, 0, &valid), 77); // SoundFont 2: any size
  EXPECT_EQ(valid, 1);
  const int n = GetSamplerMemorySize(ctx, kSamplerEmaxII, -1);
  ASSERT_GT(n, 0);
  // Slot 0 still holds the 77 that the SoundFont target accepted. The Emax II refuses it and takes
  // the size chosen in the preferences.
  EXPECT_EQ(Check(1, 1, kSamplerEmaxII, 0, &valid),
            GetSamplerMemorySize(ctx, kSamplerEmaxII, PrefTables().SamplerMemoryOption[1]));
  EXPECT_EQ(valid, 0);
  int largest = 0;
  for (int i = 1; i <= n; ++i) largest = std::max(largest, GetSamplerMemorySize(ctx, kSamplerEmaxII, i));
  EXPECT_EQ(Check(2, 0, kSamplerEmaxII, 0, &valid), largest);
  EXPECT_EQ(valid, 1);
}

TEST_F(ConstructionSettingsTest, EmulatorIKeyAreasNeedABank) {
  header.settings[3] = 2;
  header.settings[4] = 3;
  int valid = 1;
  // With no bank there are no key areas to count, so checking slot 3 clears slot 4 along with it.
  ASSERT_TRUE(CheckConstructionSetting(ctx, 1, 1, kSamplerEmulatorI, 3, &header, nullptr, &valid).ok());
  EXPECT_EQ(valid, 0);
  EXPECT_EQ(header.settings[3], 0);
  EXPECT_EQ(header.settings[4], 0);
  header.settings[3] = 9;
  ASSERT_TRUE(CheckConstructionSetting(ctx, 1, 1, kSamplerEmaxII, 3, &header, nullptr, &valid).ok());
  EXPECT_EQ(valid, 1); // any value for other targets
  EXPECT_EQ(header.settings[3], 9);
}

TEST_F(ConstructionSettingsTest, EmulatorIKeyAreasFollowTheFirstValidPreset) {
  InternalBank bank;
  PresetNode node = NewPresetNode(ctx);
  node.preset = NewInternalPreset(ctx);
  node.preset->status = kItemValid;
  // Keys 15 to 38 play one voicegroup, while 39 to 63 are split after key 50 between two. The
  // check of slot 3 therefore turns its 4 into 1 and leaves the matching 2 in slot 4.
  for (int key = 15; key <= 38; ++key) node.preset->keyMap[static_cast<std::size_t>(key)] = 1;
  for (int key = 39; key <= 63; ++key) node.preset->keyMap[static_cast<std::size_t>(key)] = key <= 50 ? 2 : 3;
  bank.presets.push_back(std::move(node));
  header.settings[3] = 4;
  header.settings[4] = 2;
  int valid = 1;
  ASSERT_TRUE(CheckConstructionSetting(ctx, 1, 1, kSamplerEmulatorI, 3, &header, &bank, &valid).ok());
  EXPECT_EQ(valid, 0);
  EXPECT_EQ(header.settings[3], 1);
  EXPECT_EQ(header.settings[4], 2);
  ASSERT_TRUE(CheckConstructionSetting(ctx, 1, 1, kSamplerEmulatorI, 4, &header, &bank, &valid).ok());
  EXPECT_EQ(valid, 1);
}

TEST_F(ConstructionSettingsTest, AllSlotsReportWhetherAllWereValid) {
  int all = -1;
  // Filling the header with defaults first gives the mode 0 pass a header in which every slot
  // should hold; one bad slot afterwards is enough to turn the overall verdict to 0.
  ASSERT_TRUE(CheckConstructionSettings(ctx, 2, 1, kSamplerEmaxII, &header, nullptr, &all).ok());
  ASSERT_TRUE(CheckConstructionSettings(ctx, 0, 1, kSamplerEmaxII, &header, nullptr, &all).ok());
  EXPECT_EQ(all, 1);
  header.settings[15] = 3;
  ASSERT_TRUE(CheckConstructionSettings(ctx, 1, 1, kSamplerEmaxII, &header, nullptr, &all).ok());
  EXPECT_EQ(all, 0);
  EXPECT_EQ(header.settings[15], -1);
}

// A bank of one preset whose voicegroup plays voice 0 on sample 0, with a
// second voice and sample that nothing uses.
std::unique_ptr<InternalBank> PurgeBank(CallContext& ctx) {
  auto bank = NewInternalBank(ctx);
  for (int n = 0; n < 2; ++n) {
    InternalSample s = NewInternalSample(ctx);
    s.number = n;
    s.status = kItemValid;
    s.channels = 1;
    s.length = 100;
    s.wavPath = "T:\\W" + std::to_string(n) + ".WAV";
    bank->samples.push_back(s);
    InternalVoice v = NewInternalVoice(ctx);
    v.number = n;
    // Voice n plays sample n, so whether a sample is in use depends entirely on whether its voice
    // is reached from a voicegroup.
    v.parameters[kVoiceSampleNumber] = n;
    bank->voices.push_back(v);
  }
  PresetNode node;
  node.preset.emplace();
  node.preset->keyMap.fill(0);
  InternalVoicegroup g;
  g.priVoice = 0;
  node.preset->voicegroups.push_back(g);
  bank->presets.push_back(std::move(node));
  // The counts are separate fields that push_back does not touch, so they must be kept equal to
  // the list sizes by hand.
  bank->sampleCount = 2;
  bank->voiceCount = 2;
  bank->presetCount = 1;
  return bank;
}

TEST_F(ConstructionSettingsTest, PurgeKeepsWhatIsUsedAndDropsTheRest) {
  auto bank = PurgeBank(ctx);
  ASSERT_TRUE(PurgeConstructionBank(ctx, bank.get(), -1, 0).ok());
  ASSERT_EQ(bank->voices.size(), 1u);
  ASSERT_EQ(bank->samples.size(), 1u);
  EXPECT_EQ(bank->samples[0].wavPath, "T:\\W0.WAV");
  // Compares the link with the sample's own number instead of a fixed 0, so it stays true if
  // purging renumbers the samples.
  EXPECT_EQ(bank->voices[0].parameters[kVoiceSampleNumber], bank->samples[0].number);
}

TEST_F(ConstructionSettingsTest, PurgeDropsAnInvalidSampleEvenWhenUsed) {
  auto bank = PurgeBank(ctx);
  // Naming voice 1 as secondary voice makes sample 1 used, leaving its invalid status as the
  // reason for dropping it.
  bank->voices[1].status = kItemValid;
  bank->presets[0].preset->voicegroups[0].secVoice = 1;
  bank->samples[1].status = kItemInvalid;
  ASSERT_TRUE(PurgeConstructionBank(ctx, bank.get(), -1, 0).ok());
  ASSERT_EQ(bank->samples.size(), 1u);
  EXPECT_EQ(bank->samples[0].wavPath, "T:\\W0.WAV");
}

TEST_F(ConstructionSettingsTest, ResetKeysByTheDeepestOpenScreen) {
  ConstructionRecord record;
  record.selectedPreset = 4;
  record.selectedKeys[3] = 1;
  // Three depths of reset: 182 changes nothing, -181 clears the keys but keeps preset 4, and 0
  // drops the preset selection to -1 as well.
  ResetConstructionKeys(ctx, 182, &record);
  EXPECT_EQ(record.selectedKeys[3], 1);
  EXPECT_EQ(record.selectedPreset, 4);
  ResetConstructionKeys(ctx, -181, &record);
  EXPECT_EQ(record.selectedKeys[3], 0);
  EXPECT_EQ(record.selectedPreset, 4);
  ResetConstructionKeys(ctx, 0, &record);
  EXPECT_EQ(record.selectedPreset, -1);
}

TEST_F(ConstructionSettingsTest, NoMarkedKeysFitWithoutAsking) {
  ConstructionRecord record;
  // The -1 values show that the scan writes all three results even when no key is marked.
  PresetKeyMapScan scan{.lowestKey = -1, .highestKey = -1, .fits = -1};
  ASSERT_TRUE(ScanPresetKeyMap(ctx, record, 0, scan).ok());
  EXPECT_EQ(scan.fits, 1);
  EXPECT_EQ(scan.lowestKey, 0);
  EXPECT_EQ(scan.highestKey, 0);
  record.selectedKeys[86] = record.selectedKeys[87] = 1;
  // One run, handed to the range check of the target.
  const ResultRecord r = ScanPresetKeyMap(ctx, record, 0, scan);
  // The range check may accept or refuse these keys, so only the code for an unavailable function
  // is ruled out.
  EXPECT_NE(r.code, kNotAvailableYetCode) << r.text;
  EXPECT_EQ(scan.lowestKey, 86);
  EXPECT_EQ(scan.highestKey, 87);
}

TEST_F(ConstructionSettingsTest, SameFileRuleOfTheSettings) {
  header.settings[11] = 1;
  EXPECT_EQ(IsStatusValid(ctx, header), 1);
  header.settings[11] = 2;
  EXPECT_EQ(IsStatusValid(ctx, header), 0);
}

} // namespace
} // namespace qorv
