#include "internal/sp12/sp12_bank_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/process_state.h"
#include "catalogue/image_types.h"
#include "internal/bank_builder.h"
#include "internal/sp12/sp12_memory_fit.h"
#include "samplers/sp12/sp12_records.h"
#include "samplers/sp12/sp12_sounds.h"
#include "wav/rate_fitting.h"

namespace qorv {
namespace {

using testing::BankBuilder;

class Sp12BankRecordsTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  CallContext ctx;

  // Sound 1 made of `region` of `bank`, at the SP-12's rate, named `name`.
  bool RecordOf(const InternalBank& bank, const SampleInfo& region, const std::string& name, BankSample* own,
                int sourceIsSp12 = 0) {
    const Sp12SamplePlace place{.number = 0, .rate = 26040, .address = 0, .wavPath = "x.wav"};
    return BuildSp12SampleRecord(ctx, bank, 1, sourceIsSp12, region, place, &name, own).ok();
  }

  static std::vector<BankVoice> FactorySounds() {
    CallContext c;
    std::array<BankVoice, 32> sounds;
    (void)BuildSp12FactorySounds(c, &sounds);
    return {sounds.begin(), sounds.end()};
  }
  // Sound n converted from voice `voice` of internal sample `sample`.
  static void Converted(std::vector<BankVoice>& sounds, int n, int voice, int sample) {
    BankVoice& s = sounds[static_cast<std::size_t>(n)];
    s.status = kStatusValid;
    s.params[kSp12SlotSampleNumber] = sample;
    s.sample.number = voice;
    Rom(s.sample) = 0;
    s.name = "HIT " + std::to_string(n);
  }
  static LocationList TempWavs(int samples) {
    LocationList list;
    for (int i = 0; i < samples; ++i) {
      LocationRecord l;
      l.slot = i;
      l.fullPath = "P:\\QORV\\Temp\\sp12_" + std::to_string(i) + ".wav";
      list.push_back(l);
    }
    return list;
  }
};

TEST_F(Sp12BankRecordsTest, TwoSoundsOfOneSampleShareItsRecordWithARegionEach) {
  BankBuilder b(ctx);
  b.Sample(0, 1, 100, 26040);
  b.Voice(0, 0);
  b.Voice(1, 0);
  std::vector<BankVoice> sounds = FactorySounds();
  Converted(sounds, 0, 0, 0);
  Converted(sounds, 1, 1, 0);
  Sp12SampleRecords records;
  const ResultRecord r = BuildSp12SampleList(ctx, b.bank, TempWavs(1), 0, 2, 26040, sounds, records);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(records.converted, 1);
  ASSERT_GE(records.samples.size(), 1u);
  EXPECT_EQ(records.samples[0].start, 0);
  EXPECT_EQ(Length(records.samples[0]), 115); // 5 lead and 10 tail words
  EXPECT_EQ(records.samples[0].sourceText, "P:\\QORV\\Temp\\sp12_0.wav");
  EXPECT_EQ(records.wordsUsed[0], 115);
  for (int n : {0, 1}) {
    const BankVoice& s = sounds[static_cast<std::size_t>(n)];
    EXPECT_EQ(s.params[kSp12SlotSampleNumber], 0) << n;
    EXPECT_EQ(OwnRegion(const_cast<BankSample&>(s.sample)), 1) << n;
    EXPECT_EQ(s.sample.name, s.name);
    EXPECT_EQ(s.status, kStatusValid);
  }
  // The factory samples of the other sounds follow, each once.
  EXPECT_EQ(records.total, static_cast<std::int32_t>(records.samples.size()));
  for (std::size_t i = 1; i < records.samples.size(); ++i) EXPECT_EQ(Rom(records.samples[i]), 1) << i;
}

// The words a sample's record takes in its segment are those the memory fit
// counted for it, or a segment the fit filled to its end runs past it (and
// the bank's table of used words past 16 bits): samples of other rates,
// some starting into their files, looped (their tails evened out at the
// SP-12's rate, not at their own).
TEST_F(Sp12BankRecordsTest, EachSampleTakesTheWordsTheFitCountedForIt) {
  const struct {
    std::int32_t rate, start, length;
    int loopOn;
  } cases[] = {{16000, 0, 17981, 1}, {48000, 8, 6239, 1}, {44100, 44, 2818, 1}, {22050, 0, 19736, 1},
               {44100, 88, 3979, 0}, {32000, 148, 1494, 0}, {11025, 0, 7672, 0}, {24000, 0, 367, 1}};
  BankBuilder b(ctx);
  std::vector<BankVoice> sounds = FactorySounds();
  const int n = static_cast<int>(std::size(cases));
  for (int i = 0; i < n; ++i) {
    const auto& c = cases[i];
    InternalSample& s = b.Sample(i, 1, c.length, c.rate);
    s.start = c.start;
    s.loopOn = c.loopOn;
    s.loopStart = c.length / 4;
    s.loopLength = c.length / 2;
    b.Voice(i, i);
    Converted(sounds, i, i, i);
  }
  Sp12SampleRecords records;
  const ResultRecord r = BuildSp12SampleList(ctx, b.bank, TempWavs(n), 0, 2, 26040, sounds, records);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(records.converted, n);
  std::int64_t counted = 0;
  for (int i = 0; i < n; ++i) {
    const std::int64_t footprint =
        GetSp12SampleFootprint(ctx, b.bank.samples[static_cast<std::size_t>(i)], b.bank, cases[i].rate, 1, nullptr);
    counted += footprint;
    EXPECT_EQ(Length(records.samples[static_cast<std::size_t>(i)]), footprint)
        << cases[i].rate << " Hz, " << cases[i].length << " points from " << cases[i].start;
  }
  EXPECT_EQ(records.wordsUsed[0] + records.wordsUsed[1], counted);
}

TEST_F(Sp12BankRecordsTest, MemoryAndFileSizesAndNames) {
  const struct {
    std::array<std::int32_t, 2> words;
    std::int32_t memory;
  } sizes[] = {{{0, 0}, 0}, {{513, 0}, 1536}, {{512, 0}, 768}, {{512, 1}, 1536}};
  for (const auto& c : sizes) {
    Sp12BankHeaderRequest req;
    req.baseName = "KIT";
    req.extension = "SP12";
    req.wordsUsed = c.words;
    BankRecord bank;
    ASSERT_TRUE(BuildSp12BankHeader(ctx, FactorySounds(), req, &bank).ok());
    EXPECT_EQ(bank.memorySize, c.memory) << c.words[0];
    EXPECT_EQ(FileSize(bank), c.memory + 1536 + 2 + 64) << "an empty name section";
    EXPECT_EQ(bank.status, kStatusValid);
  }
  const struct {
    std::int32_t presets, index, start;
    int always;
    const char* name;
  } names[] = {{1, 1, -1, 0, "KIT.SP12"}, {1, 1, -1, 1, "KIT_1.SP12"}, {3, 2, -1, 0, "KIT_2.SP12"},
               {3, 2, 10, 0, "KIT_11.SP12"}};
  for (const auto& c : names) {
    Sp12BankHeaderRequest req;
    req.baseName = "KIT";
    req.folder = "P:\\OUT\\";
    req.extension = "SP12";
    req.validPresets = c.presets;
    req.bankIndex = c.index;
    req.firstNumber = c.start;
    req.alwaysNumber = c.always;
    BankRecord bank;
    ASSERT_TRUE(BuildSp12BankHeader(ctx, FactorySounds(), req, &bank).ok());
    ASSERT_EQ(bank.locations.size(), 1u);
    EXPECT_EQ(bank.locations[0].name, c.name);
    EXPECT_EQ(bank.locations[0].fullPath, std::string("P:\\OUT\\") + c.name);
    EXPECT_EQ(bank.locations[0].imageType, kImageTypeSp12SoundBank);
  }
}

TEST_F(Sp12BankRecordsTest, OwnRegionLoopsAreKeptInsideTheSound) {
  BankBuilder b(ctx);
  b.Sample(0, 1, 100, 26040);
  const struct {
    int loopStart, loopLength;
    int wantStart, wantLength, mismatch;
  } cases[] = {
      {50, 80, 55, 50, 0}, // past the end: cut to end with the sound
      {95, 2, 100, 3, 1},  // two words: the SP-12's three, ending before the sound's end
      {10, 20, 15, 20, 1}, // ends inside the sound
      {150, 2, 102, 3, 0}, // starts past the end: the sound's last three words
      {99, 40, 102, 3, 0}, // starts in the last three words
  };
  for (const auto& c : cases) {
    SampleInfo region = b.bank.samples[0];
    region.loopOn = 1;
    region.loopStart = c.loopStart;
    region.loopLength = c.loopLength;
    BankSample own;
    ASSERT_TRUE(RecordOf(b.bank, region, "HIT", &own));
    EXPECT_EQ(own.name, "HIT");
    EXPECT_EQ(own.start, 0);
    EXPECT_EQ(Length(own), 105);
    EXPECT_EQ(own.loopStart, c.wantStart) << c.loopStart;
    EXPECT_EQ(own.loopLength, c.wantLength) << c.loopStart;
    EXPECT_EQ(LoopMismatch(own), c.mismatch) << c.loopStart;
  }
}

// An SP-12 source's sound whose loop runs to its end from its first word,
// or from one of the five words before it (the words a loop may start at):
// its loop is already the SP-12's words, and keeps its place and length.
TEST_F(Sp12BankRecordsTest, AnSp12SourcesLoopToTheSoundsEndKeepsItsWords) {
  BankBuilder b(ctx);
  b.Sample(0, 1, 100, 26040);
  const struct {
    std::int32_t start, length, loopStart, before;
  } cases[] = {
      {0, 100, 0, 0},   // the whole sound
      {0, 100, 0, 2},   // from two words before it
      {10, 90, 0, 5},   // a later sound, from five words before it
      {10, 88, 0, 3},   // ending two words before its sample
      {10, 90, 40, 0},  // a loop after the sound's start
      {30, 3, 0, 0},    // the shortest loop, the whole sound
  };
  for (const auto& c : cases) {
    SampleInfo region = b.bank.samples[0];
    region.start = c.start, region.length = c.length;
    region.loopOn = 1;
    region.loopStart = c.loopStart;
    region.loopLength = c.length - c.loopStart;
    region.sp12LoopOffset = c.before;
    BankSample own;
    const std::string at = std::to_string(c.start) + "+" + std::to_string(c.length) + " loop " +
                           std::to_string(c.loopStart) + " less " + std::to_string(c.before);
    ASSERT_TRUE(RecordOf(b.bank, region, "LOOP", &own, 1)) << at;
    ASSERT_EQ(LoopOn(own), 1) << at;
    EXPECT_EQ(own.loopStart, 5 + c.start + c.loopStart - c.before) << at;
    EXPECT_EQ(own.loopLength, c.length - c.loopStart + c.before) << at;
    EXPECT_EQ(own.loopStart + own.loopLength, own.start - RegionStart(own) + Length(own)) << at;
  }
}

// A sound of fewer points than the SP-12's three-word loop: a loop there
// would take in the words before the sound, which it does not play (a
// buzz of silent words and the sound's point), so the sound plays once;
// one of three points loops on all three. A loop of fewer than two points
// holds no pass to repeat: the sound plays once however long it is.
TEST_F(Sp12BankRecordsTest, ASoundTooShortForItsLoopPlaysOnce) {
  const struct {
    int points, loopStart, loopLength;
    int wantOn, wantStart, wantLength;
  } cases[] = {
      {1, 0, 1, 0, 0, 2},
      {2, 1, 1, 0, 0, 2},
      {2, 0, 2, 0, 0, 2},
      {3, 1, 2, 1, 5, 3},
      {3, 2, 1, 0, 0, 2},
      {3, 0, 0, 0, 0, 2},
      {40, 10, 0, 0, 0, 2},
      {40, 39, 1, 0, 0, 2},
  };
  for (const auto& c : cases) {
    BankBuilder b(ctx);
    b.Sample(0, 1, c.points, 26040);
    SampleInfo region = b.bank.samples[0];
    region.loopOn = 1;
    region.loopStart = c.loopStart;
    region.loopLength = c.loopLength;
    BankSample own;
    ASSERT_TRUE(RecordOf(b.bank, region, "TICK", &own));
    EXPECT_EQ(Length(own), c.points + 5);
    EXPECT_EQ(LoopOn(own), c.wantOn) << c.points << " points";
    EXPECT_EQ(own.loopStart, c.wantStart) << c.points << " points";
    EXPECT_EQ(own.loopLength, c.wantLength) << c.points << " points";
  }
}

// The words of a sound cut from its sample's file, which the SP-12 takes
// resampled as a whole (word w made between the points about w times the
// rates' ratio): each word the sound plays after its five lead words lies
// within the range's points (a word made of points before it, or past its
// end, played those), and a range ending with its file keeps the file's
// last word. A range no word lies within keeps its rescaled words.
TEST_F(Sp12BankRecordsTest, ASoundPlaysTheWordsMadeOfItsOwnPoints) {
  const struct {
    std::int32_t fileStart, fileLength; // the sample within its file
    std::int32_t start, length;         // the sound's range in the file
    std::int32_t rate;
  } cases[] = {
      {5, 8, 5, 8, 44100},     // entered at the sixth of 13 points
      {0, 400, 250, 150, 44100},
      {0, 400, 0, 50, 44100},  // ended inside the file
      {0, 40, 3, 4, 13020},    // below the SP-12's rate, ended inside
      {0, 40, 1, 39, 16000},   // to the file's end
      {0, 1000, 333, 333, 48000},
      {0, 100, 17, 60, 26040}, // at its rate: word for point
  };
  for (const auto& c : cases) {
    BankBuilder b(ctx);
    InternalSample& whole = b.Sample(0, 1, c.fileLength, c.rate);
    whole.start = c.fileStart;
    SampleInfo region = whole;
    region.start = c.start;
    region.length = c.length;
    BankSample own;
    ASSERT_TRUE(RecordOf(b.bank, region, "CUT", &own));
    const double step = c.rate / 26040.0;
    const std::int32_t first = own.start - RegionStart(own) - own.leadPoints + 5;
    const std::int32_t last = first + Length(own) - 5 - 1;
    const auto fileWords = static_cast<std::int32_t>((static_cast<std::int64_t>(c.fileStart) + c.fileLength) * 26040 / c.rate);
    EXPECT_GE(first * step, c.start - 1e-9) << c.start << "+" << c.length << " at " << c.rate;
    EXPECT_LT((first - 1) * step, c.start) << c.start << " at " << c.rate;
    if (c.start + c.length == c.fileStart + c.fileLength)
      EXPECT_EQ(last, fileWords - 1) << c.start << "+" << c.length << " at " << c.rate;
    else
      EXPECT_LE(last * step, c.start + c.length - 1 + 1e-9) << c.start << "+" << c.length << " at " << c.rate;
    // No more than a word of the range's is left out.
    EXPECT_GE(last - first + 1, static_cast<std::int32_t>(c.length / step) - 1) << c.start << "+" << c.length << " at " << c.rate;
  }
}

// A loop to the sound's end, taken from a range that starts between two of
// the SP-12's words: the sound's own words (from the first after its start)
// may come to one fewer than its start and length reach at the rate (100
// frames from frame 1 at 44.1 kHz: 58 words, a loop of 59), where a loop cut
// to fit played a word short, 29 cents high. Each keeps its rescaled length,
// within the sound's words.
TEST_F(Sp12BankRecordsTest, ALoopToTheSoundsEndKeepsItsWholeWords) {
  const struct {
    std::int32_t start, length, loopStart, rate, fileLength;
  } cases[] = {
      {1, 100, 0, 44100, 4000},   // the whole range looped
      {1, 102, 10, 44100, 4000},  // a loop after the range's start
      {1, 100, 0, 48000, 4000},
      {1, 102, 0, 32000, 4000},
      {1, 100, 0, 22050, 4000},
      {1, 100, 0, 44100, 101},    // the range ends with its file
      {0, 100, 0, 44100, 100},    // a whole file: its words are the loop's
  };
  for (const auto& c : cases) {
    BankBuilder b(ctx);
    InternalSample& whole = b.Sample(0, 1, c.fileLength, c.rate);
    SampleInfo region = whole;
    region.start = c.start;
    region.length = c.length;
    region.loopOn = 1;
    region.loopStart = c.loopStart;
    region.loopLength = c.length - c.loopStart;
    BankSample own;
    ASSERT_TRUE(RecordOf(b.bank, region, "LOOP", &own));
    const std::string at = std::to_string(c.start) + "+" + std::to_string(c.length) + " at " + std::to_string(c.rate);
    const std::int32_t first = own.start - RegionStart(own) + 5;
    const std::int32_t end = own.start - RegionStart(own) + Length(own);
    ASSERT_EQ(LoopOn(own), 1) << at;
    EXPECT_EQ(own.loopLength, RescaleLoopLength(ctx, region.loopLength, c.rate, 26040)) << at;
    EXPECT_GE(own.loopStart, first) << at;
    EXPECT_LE(own.loopStart + own.loopLength, end) << at;
  }
}

// A sound of a few points of a long file keeps at least two thirds of the
// words its length comes to at the SP-12's rate after its lead words: 3
// points at 48 kHz come to 1.63 words, of which one lies within them and
// one alone plays 39% shorter.
TEST_F(Sp12BankRecordsTest, AFewPointSoundKeepsTwoThirdsOfItsWordsAtLeast) {
  const struct {
    std::int32_t start, length, rate, words;
  } cases[] = {{1500, 3, 48000, 2}, {1500, 3, 44100, 2}, {1200, 5, 48000, 2}, {1888, 3, 11025, 5}, {1000, 40, 48000, 21}};
  for (const auto& c : cases) {
    BankBuilder b(ctx);
    InternalSample& whole = b.Sample(0, 1, 4000, c.rate);
    SampleInfo region = whole;
    region.start = c.start;
    region.length = c.length;
    BankSample own;
    ASSERT_TRUE(RecordOf(b.bank, region, "CUT", &own));
    const std::int64_t words = Length(own) - 5;
    EXPECT_EQ(words, c.words) << c.start << "+" << c.length << " at " << c.rate;
    EXPECT_GE(3 * words * c.rate, 2 * std::int64_t{c.length} * 26040) << c.start << "+" << c.length << " at " << c.rate;
  }
}

TEST_F(Sp12BankRecordsTest, ThePresetLaysTheThirtyTwoSoundsOnKeysFifteenUp) {
  InternalPreset preset;
  preset.name = "MY KIT";
  preset.sourceNumber = 4;
  BankPreset out;
  ASSERT_TRUE(BuildSp12PresetRecord(ctx, preset, 0, FactorySounds(), 40, &out).ok());
  EXPECT_EQ(out.name, "MY KIT");
  EXPECT_EQ(out.params[kSp12SlotPresetDecay], 31) << "a decay outside 0..31";
  ASSERT_EQ(out.voiceGroups.size(), 32u);
  for (int k = 0; k < 88; ++k) EXPECT_EQ(out.keyMap[static_cast<std::size_t>(k)], k >= 15 && k <= 46 ? k - 15 : 255);
  EXPECT_EQ(out.voices.size(), 32u);
  std::vector<BankVoice> short_ = FactorySounds();
  short_.pop_back();
  EXPECT_EQ(BuildSp12PresetRecord(ctx, preset, 0, short_, 10, &out).code, 1861);
  EXPECT_TRUE(out.voiceGroups.empty());
}

} // namespace
} // namespace qorv
