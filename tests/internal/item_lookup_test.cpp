/*
 * Covers finding bank items by number or source reference, asking who uses them, picking free
 * numbers, and sorting, renumbering and moving them. Lists may hold numbers out of order, with
 * gaps or repeated, so the tests keep an item's place in its list apart from its number. In
 * references and lookup arguments -1 stands for none. Operations that change numbers are checked
 * through everything that points at an item, such as voicegroups, key maps, preset links and the
 * current items.
 */
#include "internal/item_lookup.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"

namespace qorv {
namespace {

using testing::BankBuilder;

class ItemLookupTest : public ::testing::Test {
protected:
  CallContext ctx;
  BankBuilder b{ctx};
};

TEST_F(ItemLookupTest, FindsItemsByNumberAndSourceReference) {
  b.Voice(4, -1).sourcePresetNumber = 7;
  InternalVoice& second = b.Voice(5, -1);
  second.sourcePresetNumber = 7;
  second.sourceVoiceNumber = 3;
  b.Sample(2);
  b.Preset(1).sourceNumber = 11;

  struct Case {
    // With source 7 and no part the first match in the list wins, voice 4; adding part 3 narrows
    // it to voice 5. With all three at -1 nothing matches, not even the first voice.
    std::int32_t number, source, part, expected; // -1: none found
  } cases[] = {{-1, -1, -1, -1}, {5, -1, -1, 5}, {-1, 7, -1, 4}, {-1, 7, 3, 5}, {-1, 7, 9, -1}, {6, -1, -1, -1}};
  for (const Case& c : cases) {
    const InternalVoice* v = FindVoice(ctx, b.bank, c.number, c.source, c.part);
    EXPECT_EQ(v == nullptr ? -1 : v->number, c.expected) << c.number << " " << c.source << " " << c.part;
  }
  EXPECT_NE(FindSample(ctx, b.bank, 2), nullptr);
  EXPECT_EQ(FindSample(ctx, b.bank, 3), nullptr);
  EXPECT_EQ(FindPreset(ctx, b.bank, -1, 11)->preset->number, 1);
  EXPECT_EQ(FindPreset(ctx, b.bank, 1, -1)->preset->number, 1);
  EXPECT_EQ(FindPreset(ctx, b.bank, -1, -1), nullptr);
}

// Numbers out of order and twice: each number's places in list order, and
// the first sample of a number as FindSample finds it.
TEST_F(ItemLookupTest, ItemsByNumberKeepListOrderAcrossUnsortedAndRepeatedNumbers) {
  b.Voice(9, 1);
  b.Voice(3, 1);
  b.Voice(9, 2);
  b.Voice(-1, 1);
  b.Voice(3, 2);
  b.Sample(5, 1, 10);
  b.Sample(2, 1, 20);
  b.Sample(5, 1, 30);
  b.Preset(7);
  b.Preset(1);
  b.Preset(7);
  // Built once the bank is filled. It answers voices and presets as places in the lists, while
  // Sample takes the bank again and returns a pointer into it.
  const ItemsByNumber items(b.bank);
  using Places = std::vector<std::size_t>;
  // std::span has no equality operator, so the places are copied into a vector to be compared.
  const auto places = [](std::span<const std::size_t> s) { return Places(s.begin(), s.end()); };
  EXPECT_EQ(places(items.Voices(9)), (Places{0, 2}));
  EXPECT_EQ(places(items.Voices(3)), (Places{1, 4}));
  // Here -1 is a number like any other, whereas FindVoice takes it as not given.
  EXPECT_EQ(places(items.Voices(-1)), (Places{3}));
  EXPECT_TRUE(items.Voices(4).empty());
  EXPECT_EQ(places(items.Presets(7)), (Places{0, 2}));
  EXPECT_EQ(places(items.Presets(1)), (Places{1}));
  EXPECT_TRUE(items.Presets(2).empty());
  ASSERT_NE(items.Sample(b.bank, 5), nullptr);
  EXPECT_EQ(items.Sample(b.bank, 5), &b.bank.samples[0]);
  EXPECT_EQ(items.Sample(b.bank, 5), FindSample(ctx, b.bank, 5));
  EXPECT_EQ(items.Sample(b.bank, 2), &b.bank.samples[1]);
  EXPECT_EQ(items.Sample(b.bank, 6), nullptr);
}

// Numbers far apart are found as well as numbers close together.
TEST_F(ItemLookupTest, ItemsByNumberFindNumbersFarApart) {
  b.Voice(90000, 1);
  b.Voice(-7, 1);
  b.Voice(90000, 2);
  b.Voice(12, 1);
  b.Sample(2000000, 1, 10);
  b.Sample(3, 1, 20);
  const ItemsByNumber items(b.bank);
  using Places = std::vector<std::size_t>;
  const auto places = [](std::span<const std::size_t> s) { return Places(s.begin(), s.end()); };
  EXPECT_EQ(places(items.Voices(90000)), (Places{0, 2}));
  EXPECT_EQ(places(items.Voices(-7)), (Places{1}));
  EXPECT_EQ(places(items.Voices(12)), (Places{3}));
  // 13 and -8 each lie next to a stored number, one between stored numbers and one below the
  // lowest; neither may return its neighbour.
  EXPECT_TRUE(items.Voices(13).empty());
  EXPECT_TRUE(items.Voices(-8).empty());
  EXPECT_TRUE(items.Presets(0).empty());
  EXPECT_EQ(items.Sample(b.bank, 2000000), &b.bank.samples[0]);
  EXPECT_EQ(items.Sample(b.bank, 3), &b.bank.samples[1]);
  EXPECT_EQ(items.Sample(b.bank, 4), nullptr);
}

TEST_F(ItemLookupTest, UsageAnswers) {
  b.Sample(0);
  b.Sample(1);
  b.Voice(0, 0);
  b.Voice(1, 1);
  b.Voice(2, 1).status = 500; // an unused voice is no user
  b.Preset(0, {{0, -1}, {1, 0}});

  struct Case {
    std::int32_t sample, excepted;
    int expected;
  } cases[] = {{1, 1, kUsageExceptedOnly}, {1, -1, kUsageOther}, {0, 1, kUsageOther}, {5, -1, kUsageNone}};
  for (const Case& c : cases) {
    int usage = -1;
    (void)GetSampleUsage(ctx, b.bank, c.sample, c.excepted, &usage);
    EXPECT_EQ(usage, c.expected) << "sample " << c.sample << " except " << c.excepted;
  }

  // The last three numbers are the voice asked about, then the preset and voicegroup to except.
  // Voice 1 sits only in voicegroup 1, while voice 0 is the first voice of voicegroup 0 and the
  // second of voicegroup 1.
  int usage = -1;
  (void)GetVoiceUsage(ctx, b.bank, 1, 0, 1, &usage);
  EXPECT_EQ(usage, kUsageExceptedOnly);
  (void)GetVoiceUsage(ctx, b.bank, 0, 0, 1, &usage);
  EXPECT_EQ(usage, kUsageOther) << "voicegroup 0 uses it too";
  (void)GetVoiceUsage(ctx, b.bank, 2, -1, -1, &usage);
  EXPECT_EQ(usage, kUsageNone);
  b.PresetAt(0).voicegroups[0].status = 500;
  (void)GetVoiceUsage(ctx, b.bank, 0, 0, 1, &usage);
  EXPECT_EQ(usage, kUsageExceptedOnly) << "an unused voicegroup is no user";
}

TEST_F(ItemLookupTest, FreeNumbers) {
  std::int32_t n = -1;
  (void)FindFreeSampleNumber(ctx, b.bank, &n);
  EXPECT_EQ(n, 0);
  b.Sample(0);
  b.Sample(3);
  b.Sample(1);
  (void)FindFreeSampleNumber(ctx, b.bank, &n);
  // The lowest gap is taken, not the highest number plus one, and the samples need not be in
  // order: 0, 3, 1 gives 2.
  EXPECT_EQ(n, 2);
  b.Voice(0, -1);
  (void)FindFreeVoiceNumber(ctx, b.bank, &n);
  EXPECT_EQ(n, 1);
}

TEST_F(ItemLookupTest, SortPutsEveryListInNumberOrder) {
  b.Voice(5, -1).name = "five";
  b.Voice(2, -1);
  b.Voice(9, -1);
  b.Preset(3);
  b.Preset(1, {{-1, -1}, {-1, -1}});
  // The second voicegroup keeps its number 1, so 4 in front of it puts the two out of order and
  // the sort has to reach inside the preset.
  b.PresetAt(1).voicegroups[0].number = 4;
  b.Sample(4);
  b.Sample(0);
  ASSERT_TRUE(SortBankItems(ctx, b.bank).ok());
  EXPECT_EQ(b.VoiceNumbers(), (std::vector<std::int32_t>{2, 5, 9}));
  EXPECT_EQ(b.bank.voices[1].name, "five") << "contents travel with their number";
  EXPECT_EQ(b.PresetNumbers(), (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].number, 1);
  EXPECT_EQ(b.PresetAt(0).voicegroups[1].number, 4);
  EXPECT_EQ(b.SampleNumbers(), (std::vector<std::int32_t>{0, 4}));
}

TEST_F(ItemLookupTest, SortRefusesBrokenNumbering) {
  b.Voice(3, -1);
  b.Voice(1, -1);
  b.Sample(4);
  b.Sample(2);
  // The repeated 4 leaves no unique order, so the sample list is refused.
  b.Sample(4);
  ResultRecord r = SortBankItems(ctx, b.bank);
  EXPECT_EQ(r.code, 1236);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Internal Sample numbering problem");
  EXPECT_EQ(b.SampleNumbers(), (std::vector<std::int32_t>{4, 2, 4})) << "the sample list stays";
  // Voices are sorted before samples, and a later failure does not undo that: a failed sort can
  // leave the bank partly sorted.
  EXPECT_EQ(b.VoiceNumbers(), (std::vector<std::int32_t>{1, 3})) << "the lists sorted before stay sorted";

  // Separate banks, so that each holds one bad number and the code shows which list was refused:
  // 1235 for a voice number too high, 1232 for a negative preset number.
  BankBuilder other(ctx);
  other.Voice(100001, -1);
  EXPECT_EQ(SortBankItems(ctx, other.bank).code, 1235);
  BankBuilder negative(ctx);
  negative.Preset(-1);
  EXPECT_EQ(SortBankItems(ctx, negative.bank).code, 1232);
}

TEST_F(ItemLookupTest, RenumberFollowsEveryReference) {
  // New numbers come from list position, not from the order of the old ones: sample 8 stands first
  // and becomes 0, sample 6 becomes 1. Voices 10 and 12 become 0 and 1, presets 7 and 3 likewise.
  b.Sample(8);
  b.Sample(6);
  InternalVoice& v = b.Voice(10, 6);
  v.parameters[kVoiceOwnSampleUsed] = 1;
  v.ownSample.number = 6;
  b.Voice(12, 8);
  InternalPreset& first = b.Preset(7, {{12, 10}});
  first.voicegroups[0].number = 5;
  first.keyMap.fill(5);
  InternalPreset& second = b.Preset(3);
  second.parameters[kPresetLinkCount] = 1;
  // The preset links to its own number, so number and link must change together from 3 to 1.
  second.parameters[kPresetFirstLink] = 3;
  b.bank.currentPreset = 3;
  b.bank.currentVoice = 12;
  CurrentSample(b.bank) = 6;

  // Taken before the first renumbering and expected to still hold presets 7 and 3 afterwards, so
  // copying a bank must copy the presets themselves and not share them through their nodes.
  InternalBank keep = b.bank;
  ASSERT_TRUE(RenumberBank(ctx, b.bank, 0).ok());
  EXPECT_EQ(b.PresetNumbers(), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(b.PresetAt(1).parameters[kPresetFirstLink], 1) << "the link to 3 follows";
  EXPECT_EQ(b.bank.currentPreset, 1);
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].number, 0);
  EXPECT_EQ(b.PresetAt(0).keyMap[40], 0);
  // The voicegroup named voices 12 and 10, which stand at places 1 and 0.
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].priVoice, 1);
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].secVoice, 0);
  EXPECT_EQ(b.bank.currentVoice, 1);
  EXPECT_EQ(b.SampleNumbers(), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(VoiceSample(b.bank.voices[0]), 1);
  EXPECT_EQ(b.bank.voices[0].ownSample.number, 1) << "the own sample follows its sample";
  EXPECT_EQ(VoiceSample(b.bank.voices[1]), 0);
  EXPECT_EQ(CurrentSample(b.bank), 1);

  // With 1 as the last argument presets keep their numbers, and so do the links to them, while
  // voices and samples are still renumbered.
  ASSERT_TRUE(RenumberBank(ctx, keep, 1).ok());
  EXPECT_EQ(keep.presets[0].preset->number, 7);
  EXPECT_EQ(keep.presets[1].preset->number, 3);
  EXPECT_EQ(keep.presets[1].preset->parameters[kPresetFirstLink], 3);
  EXPECT_EQ(keep.voices[1].number, 1);
  EXPECT_EQ(keep.samples[1].number, 1);
}

TEST_F(ItemLookupTest, RenumberDropsDanglingReferences) {
  // Sample 9 is gone: once sample 5 becomes 0 and a new sample takes 1, the
  // old reference must not name it.
  b.Sample(5);
  b.Voice(3, 9);
  b.Voice(4, 5);
  b.Voice(6, -1);
  // Voice 8 does not exist and must become -1; voice 4 is second in the list and becomes 1.
  b.Preset(0, {{8, 4}});
  b.PresetAt(0).keyMap[0] = 2; // no voicegroup 2
  ASSERT_TRUE(RenumberBank(ctx, b.bank, 0).ok());
  EXPECT_EQ(VoiceSample(b.bank.voices[0]), -1);
  EXPECT_EQ(VoiceSample(b.bank.voices[1]), 0);
  EXPECT_EQ(VoiceSample(b.bank.voices[2]), -1);
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].priVoice, -1);
  EXPECT_EQ(b.PresetAt(0).voicegroups[0].secVoice, 1);
  EXPECT_EQ(b.PresetAt(0).keyMap[0], -1);
}

TEST_F(ItemLookupTest, MovePreset) {
  // Joins name and number in list order, so one string shows both where a preset stands and that
  // its number matches its place.
  const auto names = [&] {
    std::string s;
    for (const PresetNode& n : b.bank.presets) s += n.preset->name + std::to_string(n.preset->number);
    return s;
  };
  for (const char* name : {"A", "B", "C", "D"}) b.Preset(static_cast<std::int32_t>(b.bank.presets.size())).name = name;
  // Moving towards the end puts the preset after its target, moving towards the front puts it
  // before. Either way it ends up with the target's number, and those between shift by one.
  ASSERT_TRUE(MovePreset(ctx, b.bank.presets, 1, 3).ok());
  EXPECT_EQ(names(), "A0C1D2B3");
  ASSERT_TRUE(MovePreset(ctx, b.bank.presets, 3, 1).ok()); // B back before C
  EXPECT_EQ(names(), "A0B1C2D3");
  ASSERT_TRUE(MovePreset(ctx, b.bank.presets, 3, 1).ok());
  EXPECT_EQ(names(), "A0D1B2C3");
  ASSERT_TRUE(MovePreset(ctx, b.bank.presets, 2, 2).ok());
  EXPECT_EQ(names(), "A0D1B2C3");

  // The third value is the number the message must name: whichever of the two presets is missing,
  // be it the one to move or the target.
  for (const auto& [number, target, named] : {std::tuple{9, 1, 9}, std::tuple{1, 9, 9}}) {
    ResultRecord r = MovePreset(ctx, b.bank.presets, number, target);
    EXPECT_EQ(r.code, 1237);
    EXPECT_EQ(r.severity, 'F');
    EXPECT_EQ(r.text, "Move of preset " + std::to_string(named) + " can not be done. Preset not found.");
    EXPECT_EQ(names(), "A0D1B2C3") << "nothing changes";
  }
}

} // namespace
} // namespace qorv
