/*
 * Checks how a WAV file is assigned to a key range of a preset, and what happens to the voices and
 * samples behind those keys. Each test builds a small bank in memory: keys map to voicegroups, a
 * voicegroup holds a PRI and a SEC voice, and a voice plays a sample, with -1 for an empty link.
 * The assignment then adds, reuses or removes voices and samples, depending on the reuse flag and
 * on who else plays them. The last tests cover refilling a sample and reading back what a key
 * range holds.
 */
#include "internal/wav_key_assignment.h"

#include <gtest/gtest.h>

#include "catalogue/sampler_type_names.h"
#include "internal/bank_builder.h"
#include "internal/bank_snapshot.h"
#include "internal/bank_fields.h"

namespace qorv {
namespace {

// Describes a mono file without touching a disk. The end offset is inclusive, so the default 2000
// bytes run from 0 to 1999 and make 1000 samples of 16 bits, the length the tests below expect.
// bytes must be at least 1, because the subtraction is unsigned.
WavFileRecord Wav(std::int32_t id, const std::string& path, std::uint32_t bytes = 2000, int bits = 16) {
  WavFileRecord w;
  w.id = id;
  w.name = "A.WAV";
  w.path = path;
  w.status = 1;
  w.channels = 1;
  w.bitsPerSample = bits;
  w.sampleRate = 44100;
  w.dataStart = 0;
  w.dataEnd = bytes - 1;
  return w;
}

using testing::MapKeys;

// Targets preset 0, the one FourAreas fills; both keys belong to the range.
WavKeyAssignment Range(int low, int high, int reuse = 0) {
  WavKeyAssignment how;
  how.presetNumber = 0;
  how.lowKey = low;
  how.highKey = high;
  how.reuse = reuse;
  return how;
}

// Preset 0: keys 0..9 voicegroup 0, 10..14 voicegroup 1, 15..20 voicegroup
// 2, 21..87 voicegroup 3.
InternalPreset& FourAreas(testing::BankBuilder& b, std::int32_t pri1 = -1, std::int32_t pri3 = -1) {
  // Each pair is the PRI and SEC voice of one voicegroup. pri1 and pri3 put a voice into the areas
  // of keys 10-14 and 21-87, so a test can place one voice inside and outside a range at once.
  InternalPreset& p = b.Preset(0, {{-1, -1}, {pri1, -1}, {-1, -1}, {pri3, -1}});
  MapKeys(p, 0, 9, 0);
  MapKeys(p, 10, 14, 1);
  MapKeys(p, 15, 20, 2);
  MapKeys(p, 21, 87, 3);
  return p;
}

TEST(WavKeyAssignment, ASampleIsNeededOutsideTheRangeWhereAnyOtherUserPlaysIt) {
  // Voice 0 plays sample 0 on the PRI slot of the key area of keys 10-14.
  const struct {
    const char* what;
    // The value -1 leaves out the extra user of voice 0. In the fourth case the range ends at 12,
    // so keys 13 and 14 of the same area still need the sample; in the fifth the question is about
    // slot 1, so slot 0 counts as another user.
    std::int32_t otherPresetVoice, secOfArea2, low, high, slot;
    int used;
  } cases[] = {
      {"only inside the range", -1, -1, 10, 14, 0, 0},
      {"another preset plays the voice", 0, -1, 10, 14, 0, 1},
      {"the other slot of a key area plays it", -1, 0, 10, 14, 0, 1},
      {"keys of its key area lie outside the range", -1, -1, 10, 12, 0, 1},
      {"asked for the other slot", -1, -1, 10, 14, 1, 1},
  };
  for (const auto& c : cases) {
    CallContext ctx;
    testing::BankBuilder b(ctx);
    b.Sample(0, 1, 1000, 44100);
    b.Voice(0, 0);
    InternalPreset& p = FourAreas(b, 0);
    p.voicegroups[2].secVoice = c.secOfArea2;
    if (c.otherPresetVoice != -1) MapKeys(b.Preset(1, {{c.otherPresetVoice, -1}}), 0, 87, 0);
    BankIndex index = NewBankIndex(ctx);
    // The index is built after the last change to the bank, since it has to know the users being
    // asked about.
    ASSERT_TRUE(BuildBankIndex(ctx, &b.bank, &index).ok()) << c.what;
    int used = -1;
    ASSERT_TRUE(IsSampleUsedOutsideRange(ctx, &index, 0, 0, c.slot, c.low, c.high, &used).ok()) << c.what;
    EXPECT_EQ(used, c.used) << c.what;
    // A missing sample or index is no error: the call succeeds and resets the result to 0, even
    // where the call before gave 1.
    ASSERT_TRUE(IsSampleUsedOutsideRange(ctx, &index, -1, 0, c.slot, c.low, c.high, &used).ok());
    EXPECT_EQ(used, 0) << "no sample";
    ASSERT_TRUE(IsSampleUsedOutsideRange(ctx, nullptr, 0, 0, c.slot, c.low, c.high, &used).ok());
    EXPECT_EQ(used, 0) << "no index";
    FreeBankIndex(ctx, &index);
  }
}

TEST(WavKeyAssignment, EmptySlotsOfARangeShareOneNewVoiceAndSample) {
  CallContext ctx;
  testing::BankBuilder b(ctx);
  FourAreas(b);
  WavAssignmentCounts counts;
  // Keys 10 to 20 cover voicegroups 1 and 2 in full, and both are empty. They get the same new
  // voice rather than one each.
  ASSERT_TRUE(AssignWavToPresetKeys(ctx, b.bank, Range(10, 20), Wav(4, "C:\\W\\A.WAV"), &counts).ok());
  EXPECT_EQ(counts.voicesAdded, 1);
  EXPECT_EQ(counts.samplesAdded, 1);
  EXPECT_EQ(counts.changed, 1);
  const InternalPreset& p = b.PresetAt(0);
  ASSERT_EQ(b.bank.voices.size(), 1U);
  EXPECT_EQ(p.voicegroups[1].priVoice, b.bank.voices[0].number);
  EXPECT_EQ(p.voicegroups[2].priVoice, b.bank.voices[0].number);
  ASSERT_EQ(b.bank.samples.size(), 1U);
  EXPECT_EQ(VoiceSample(b.bank.voices[0]), b.bank.samples[0].number);
  // 2000 bytes at 2 bytes per sample.
  EXPECT_EQ(b.bank.samples[0].length, 1000);
  EXPECT_EQ(b.bank.samples[0].secondPath, "C:\\W\\A.WAV");
}

TEST(WavKeyAssignment, AVoiceAlsoPlayedOutsideTheRangeGetsANewSampleWithReuse) {
  CallContext ctx;
  testing::BankBuilder b(ctx);
  b.Sample(0, 1, 500, 44100, "C:\\W\\OLD.WAV");
  b.Voice(7, 0);
  FourAreas(b, 7, 7);
  WavAssignmentCounts counts;
  // Voice 7 sits in the range on voicegroup 1 and outside it on voicegroup 3. With reuse on, the
  // voice is kept and linked to a new sample, so sample 0 is not overwritten; as voicegroup 3
  // still holds voice 7, its keys play the new sample too.
  ASSERT_TRUE(AssignWavToPresetKeys(ctx, b.bank, Range(10, 20, 1), Wav(4, "C:\\W\\A.WAV"), &counts).ok());
  EXPECT_EQ(counts.voicesAdded, 0);
  EXPECT_EQ(counts.samplesAdded, 1);
  ASSERT_EQ(b.bank.samples.size(), 2U);
  EXPECT_EQ(b.bank.samples[0].length, 500); // the old sample is kept as it was
  EXPECT_EQ(VoiceSample(b.bank.voices[0]), b.bank.samples[1].number);
  EXPECT_EQ(b.bank.samples[1].length, 1000);
  EXPECT_EQ(b.PresetAt(0).voicegroups[3].priVoice, 7);
}

TEST(WavKeyAssignment, AFileAlreadyHeldByOneSampleIsReusedOfTwoRefused) {
  CallContext ctx;
  testing::BankBuilder b(ctx);
  b.Sample(0, 1, 1000, 44100).secondPath = "C:\\W\\A.WAV";
  FourAreas(b);
  WavAssignmentCounts counts;
  // The path differs from the stored one in case alone and still counts as the same file, so a new
  // voice is linked to sample 0 and no sample is added.
  ASSERT_TRUE(AssignWavToPresetKeys(ctx, b.bank, Range(15, 20, 1), Wav(4, "c:\\w\\a.wav"), &counts).ok());
  EXPECT_EQ(counts.voicesAdded, 1);
  EXPECT_EQ(counts.samplesAdded, 0);
  EXPECT_EQ(VoiceSample(b.bank.voices[0]), 0);

  b.Sample(1, 1, 1000, 44100).secondPath = "C:\\W\\A.WAV";
  // Two samples now hold the same file, which leaves no single one to reuse, and the call fails
  // instead of picking one.
  const ResultRecord r = AssignWavToPresetKeys(ctx, b.bank, Range(0, 9, 1), Wav(4, "C:\\W\\A.WAV"), &counts);
  EXPECT_EQ(r.code, 2559);
  EXPECT_EQ(r.severity, 'F');
}

// The two reused-sample cases the assignment leaves open end with the slot's
// voice playing the sample of the file.
TEST(WavKeyAssignment, AReusedSampleIsWhatTheSlotsVoicePlays) {
  // Both values of the flag must lead to the same end: voice 2 moves from sample 1 to sample 0,
  // which already holds the file. Sample 1 keeps its 300 samples and stays in the bank.
  for (int newSample : {0, 1}) {
    CallContext ctx;
    testing::BankBuilder b(ctx);
    b.Sample(0, 1, 1000, 44100).secondPath = "C:\\W\\A.WAV";
    b.Sample(1, 1, 300, 44100, "C:\\W\\OLD.WAV");
    b.Voice(2, 1);
    InternalPreset& p = FourAreas(b, 2);
    WavKeyAssignment how = Range(10, 14, 1);
    std::int32_t voice = -1;
    WavAssignmentCounts counts;
    ASSERT_TRUE(AssignWavToVoicegroupSlot(ctx, b.bank, how, p, p.voicegroups[1], Wav(4, "C:\\W\\A.WAV"), newSample,
                                          &voice, &counts)
                    .ok());
    EXPECT_EQ(voice, 2);
    EXPECT_EQ(VoiceSample(b.bank.voices[0]), 0) << newSample;
    EXPECT_EQ(counts.samplesAdded, 0) << newSample;
    EXPECT_EQ(b.bank.samples.size(), 2U) << newSample;
    EXPECT_EQ(b.bank.samples[1].length, 300) << newSample;
  }
}

TEST(WavKeyAssignment, EmptyingASlotRemovesOnlyWhatNobodyElsePlays) {
  CallContext ctx;
  testing::BankBuilder b(ctx);
  b.Sample(0, 1, 1000, 44100);
  b.Voice(7, 0);
  FourAreas(b, 7, 7);
  WavAssignmentCounts counts;
  // A file record with id -1 and no path asks for the slots to be emptied. Voicegroup 3 still
  // plays voice 7, so just the link goes while voice and sample stay.
  ASSERT_TRUE(AssignWavToPresetKeys(ctx, b.bank, Range(10, 14), Wav(-1, ""), &counts).ok());
  EXPECT_EQ(b.PresetAt(0).voicegroups[1].priVoice, -1);
  EXPECT_EQ(b.bank.voices.size(), 1U);
  EXPECT_EQ(counts.voicesAdded, 0);
  // This removes the last user of voice 7, so the voice and then its sample leave the bank, and
  // the counts turn negative to report it.
  ASSERT_TRUE(AssignWavToPresetKeys(ctx, b.bank, Range(21, 87), Wav(-1, ""), &counts).ok());
  EXPECT_EQ(b.PresetAt(0).voicegroups[3].priVoice, -1);
  EXPECT_TRUE(b.bank.voices.empty());
  EXPECT_TRUE(b.bank.samples.empty());
  EXPECT_EQ(counts.voicesAdded, -1);
  EXPECT_EQ(counts.samplesAdded, -1);
}

TEST(WavKeyAssignment, AKeyWithoutKeyAreaIsRefused) {
  CallContext ctx;
  testing::BankBuilder b(ctx);
  InternalPreset& p = FourAreas(b);
  // A hole in the middle of the range: keys 10 and 11 have an area, key 12 has none. The message
  // names the -1 found in the key map.
  p.keyMap[12] = -1;
  const ResultRecord r = AssignWavToPresetKeys(ctx, b.bank, Range(10, 20), Wav(4, "C:\\W\\A.WAV"), nullptr);
  EXPECT_EQ(r.code, 1268);
  EXPECT_EQ(r.text, "Voicegroup -1 not found in emu preset 0.");
}

struct RefillCase {
  std::uint32_t bytes;
  int bits;
  int code;
};

TEST(WavKeyAssignment, RefillRefusesWhatItCannotSizeAndKeepsTheSample) {
  // 4294967294 bytes of 16 bits would be 2147483647 samples, the largest signed 32-bit number, and
  // are refused; two bytes fewer give 2147483646 and pass. With 0 or 4 bits a sample fills no
  // whole byte, so no length can be worked out.
  const RefillCase cases[] = {{4294967294U, 16, 2277}, {4294967292U, 16, 0}, {2000, 0, 2286}, {2000, 4, 2286}};
  for (const RefillCase& c : cases) {
    CallContext ctx;
    testing::BankBuilder b(ctx);
    InternalSample& s = b.Sample(0, 1, 77, 22050);
    int changed = -1;
    const ResultRecord r =
        RefillSampleFromWav(ctx, kSamplerEmaxI, 0, b.bank, Wav(1, "C:\\W\\A.WAV", c.bytes, c.bits), s, 0, 0, &changed);
    EXPECT_EQ(r.code, c.code) << c.bytes << " " << c.bits;
    if (c.code != 0) {
      EXPECT_EQ(r.severity, 'E');
      EXPECT_EQ(s.length, 77);
      // A refusal also writes the flag, which started at -1, and the sample keeps its old length
      // of 77.
      EXPECT_EQ(changed, 0);
    } else {
      EXPECT_EQ(changed, 1);
    }
  }
}

TEST(WavKeyAssignment, KeyRangeSummaryCountsEmptyItems) {
  CallContext ctx;
  testing::BankBuilder b(ctx);
  b.Voice(5, -1);
  b.Voice(6, -1);
  InternalPreset& p = b.Preset(0, {{5, -1}, {-1, -1}, {6, -1}});
  MapKeys(p, 0, 29, 0);
  MapKeys(p, 30, 59, 1);
  MapKeys(p, 60, 87, 2);
  KeyRangeSummary s;
  ASSERT_TRUE(CollectKeyRangeVoicegroups(ctx, b.bank, 0, 0, 0, 87, 0, &s).ok());
  EXPECT_EQ(s.itemCount, 3);
  // An item is empty when its voicegroup has no voice. Voices 5 and 6 have no sample but still
  // count as filled, so the middle area is the one empty item, and the mix of filled and empty
  // sets the mixed flag.
  EXPECT_EQ(s.emptyCount, 1);
  EXPECT_EQ(s.allEmpty, 0);
  EXPECT_EQ(s.mixed, 1);
  EXPECT_EQ(s.severalVoices, 1);
  EXPECT_EQ(s.firstWithVoice, 0);
}

TEST(WavKeyAssignment, NeighbouringKeyAreasOfOneVoiceAreOneItemWhenMerged) {
  CallContext ctx;
  testing::BankBuilder b(ctx);
  b.Sample(0, 1, 1000, 44100);
  b.Voice(5, 0);
  b.Voice(6, -1);
  // Voice 5 fills two neighbouring areas, keys 0-29 and 30-59. Unmerged that makes three items;
  // merged they become one, so item 1 is then voicegroup 2, and item 0 is reported with the first
  // area's voicegroup.
  InternalPreset& p = b.Preset(0, {{5, -1}, {5, -1}, {6, -1}});
  MapKeys(p, 0, 29, 0);
  MapKeys(p, 30, 59, 1);
  MapKeys(p, 60, 87, 2);
  const struct {
    int merge, index;
    int count;
    std::int32_t voicegroup, voice;
    int sampleFound;
  } cases[] = {{0, 1, 3, 1, 5, 1}, {0, 2, 3, 2, 6, 0}, {1, 1, 2, 2, 6, 0}, {1, 0, 2, 0, 5, 1}};
  for (const auto& c : cases) {
    int count = -1;
    KeyLayerItems items;
    ASSERT_TRUE(FindKeyRangeItems(ctx, b.bank, 0, 0, 0, 87, c.merge, c.index, &count, &items).ok());
    EXPECT_EQ(count, c.count) << "merge " << c.merge;
    EXPECT_EQ(items.voicegroupFound, 1);
    EXPECT_EQ(items.voicegroup.number, c.voicegroup) << "merge " << c.merge << " item " << c.index;
    EXPECT_EQ(items.voiceFound, 1);
    EXPECT_EQ(items.voice.number, c.voice) << "merge " << c.merge << " item " << c.index;
    EXPECT_EQ(items.sampleFound, c.sampleFound) << "a voice without a sample has none";
  }
  int count = -1;
  // The bank holds preset 0 alone, so asking for preset 4 is an error.
  const ResultRecord r = FindKeyRangeItems(ctx, b.bank, 4, 0, 0, 87, 0, -1, &count, nullptr);
  EXPECT_EQ(r.code, 1260);
  EXPECT_EQ(r.severity, 'E');
}

} // namespace
} // namespace qorv
