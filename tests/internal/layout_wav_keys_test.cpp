/*
 * Checks how WAV files are spread over the Emulator I's lower and upper keys, and how key area
 * counts are read back from a preset. AssignWavsToEmulatorIKeys picks the counts and the file ids
 * for both halves, limited by number of files and by frames per half. CheckEmuIWavLimits tests a
 * selection against similar limits but skips files that are not selected. The WAV records are made
 * up in memory, so no file is read.
 */
#include "app/program_wiring.h"
#include "internal/layout_wav_keys.h"

#include <gtest/gtest.h>

#include "internal/bank_builder.h"

namespace qorv {
namespace {

class Emu1WavKeys : public ::testing::Test {
protected:
  CallContext ctx{.services = &ProgramServices()};
  static WavFileRecord Wav(int id, std::uint32_t frames, int rate = 27778, int channels = 1,
                           std::int8_t status = kWavSelected) {
    WavFileRecord w;
    w.id = id;
    w.status = status;
    w.channels = channels;
    w.bitsPerSample = 16;
    w.sampleRate = rate;
    w.dataStart = 44;
    // dataEnd is the last data byte and not one past it. 100 mono frames of 2 bytes give 44 + 200
    // - 1 = 243.
    w.dataEnd = 44 + frames * 2 * static_cast<std::uint32_t>(channels) - 1;
    return w;
  }
  static WavRecordList Equal(int n, std::uint32_t frames = 100) {
    WavRecordList list;
    // Ids start at 10 so that an id can't be mistaken for a list index.
    for (int i = 0; i < n; ++i) list.push_back(Wav(10 + i, frames));
    return list;
  }
  struct Layout {
    ResultRecord result;
    // -9 is a value the tests never expect, so a count that was not written shows up.
    int lower = -9, upper = -9;
    EmuIWavIds lowerIds{}, upperIds{};
  };
  Layout Assign(const WavRecordList& list, int oneSound = 0) {
    Layout l;
    l.result = AssignWavsToEmulatorIKeys(ctx, list, oneSound, &l.lower, &l.upper, &l.lowerIds, &l.upperIds);
    return l;
  }
};

TEST_F(Emu1WavKeys, EqualFilesAreDividedInListOrder) {
  const std::pair<int, int> counts[] = {{1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3},
                                        {4, 3}, {4, 4}, {4, 5}, {6, 4}, {6, 5}, {6, 6}};
  for (int n = 1; n <= 12; ++n) {
    const Layout l = Assign(Equal(n));
    ASSERT_TRUE(l.result.ok()) << n << l.result.text;
    EXPECT_EQ(l.lower, counts[n - 1].first) << n;
    EXPECT_EQ(l.upper, counts[n - 1].second) << n;
    // Up to eight files the lower half takes the first ids and the upper half goes on from there:
    // three files give 10 and 11 below, 12 above. For longer lists just the counts are checked.
    if (n <= 8) {
      for (int j = 0; j < l.lower; ++j) EXPECT_EQ(l.lowerIds[static_cast<std::size_t>(j)], 10 + j) << n;
      for (int j = 0; j < l.upper; ++j) EXPECT_EQ(l.upperIds[static_cast<std::size_t>(j)], 10 + l.lower + j) << n;
    }
  }
  const Layout empty = Assign({});
  EXPECT_TRUE(empty.result.ok());
  // An empty list is no error, but its counts are -1 and not 0.
  EXPECT_EQ(empty.lower, -1);
  EXPECT_EQ(empty.upper, -1);
  EXPECT_EQ(empty.lowerIds[0], -1);
}

TEST_F(Emu1WavKeys, SizesDecideTheDivision) {
  // Cutting the list in order would put 10000 + 50000 = 60000 frames in the lower half, above the
  // 57084 that fit. Pairing files 0 and 2 gives 50000 on both sides.
  const Layout l = Assign({Wav(0, 10000), Wav(1, 50000), Wav(2, 40000)});
  ASSERT_TRUE(l.result.ok()) << l.result.text;
  EXPECT_EQ(l.lower, 2);
  EXPECT_EQ(l.upper, 1);
  EXPECT_EQ(l.lowerIds[0], 0);
  EXPECT_EQ(l.lowerIds[1], 2);
  EXPECT_EQ(l.upperIds[0], 1);

  EXPECT_TRUE(Assign({Wav(0, 57084)}).result.ok());
  const Layout tooLong = Assign({Wav(0, 57085)});
  EXPECT_EQ(tooLong.result.code, 1316);
  EXPECT_NE(tooLong.result.text.find("WAV  files"), std::string::npos) << tooLong.result.text;
  EXPECT_EQ(tooLong.lower, 0);
  EXPECT_EQ(tooLong.upper, 0);

  WavRecordList six;
  // Files that are merely valid still count for the assignment. Three per half would need 60000
  // frames, so no division works.
  for (int i = 0; i < 6; ++i) six.push_back(Wav(i, 20000, 27778, 1, kWavValid)); // not counted by the limits
  EXPECT_EQ(Assign(six).result.code, 1316);
}

TEST_F(Emu1WavKeys, LongListsAreRefusedBeforeTheTablesFill) {
  WavRecordList thirteen;
  for (int i = 0; i < 13; ++i) thirteen.push_back(Wav(i, 100, 27778, 1, kWavValid));
  // Thirteen short files fail on their number alone, since two halves of six hold twelve. The id
  // tables keep -1.
  const Layout l = Assign(thirteen);
  EXPECT_EQ(l.result.code, 1316);
  EXPECT_EQ(l.lowerIds[0], -1);
  WavRecordList seven(thirteen.begin(), thirteen.begin() + 7);
  const Layout one = Assign(seven, 1);
  EXPECT_EQ(one.result.code, 576);
  EXPECT_EQ(one.lowerIds[0], -1);
  // One sound puts all its files in the lower half, so six is the most it takes and the upper
  // count is 0.
  const Layout six = Assign(WavRecordList(thirteen.begin(), thirteen.begin() + 6), 1);
  ASSERT_TRUE(six.result.ok()) << six.result.text;
  EXPECT_EQ(six.lower, 6);
  EXPECT_EQ(six.upper, 0);
  EXPECT_EQ(six.lowerIds[5], 5);
}

TEST_F(Emu1WavKeys, SelectionLimits) {
  EXPECT_EQ(CheckEmuIWavLimits(ctx, Equal(13), 6, 0, 0).code, 576);
  EXPECT_TRUE(CheckEmuIWavLimits(ctx, Equal(12), 6, 0, 0).ok());
  const ResultRecord seven = CheckEmuIWavLimits(ctx, Equal(7), 6, 1, 0);
  EXPECT_EQ(seven.code, 576);
  EXPECT_NE(seven.text.find("sound can not be created"), std::string::npos) << seven.text;
  WavRecordList quiet = Equal(13);
  // Twelve selected files remain, which is within the limit.
  quiet[0].status = kWavValid;
  EXPECT_TRUE(CheckEmuIWavLimits(ctx, quiet, 6, 0, 0).ok());

  EXPECT_TRUE(CheckEmuIWavLimits(ctx, {Wav(0, 57084)}, 6, 1, 0).ok());
  EXPECT_EQ(CheckEmuIWavLimits(ctx, {Wav(0, 57085)}, 6, 1, 0).code, 153);
  // 44,100 Hz stereo counts as resampled and mixed to mono.
  EXPECT_TRUE(CheckEmuIWavLimits(ctx, {Wav(0, 90000, 44100, 2)}, 6, 1, 0).ok());
  EXPECT_EQ(CheckEmuIWavLimits(ctx, {Wav(0, 91000, 44100, 2)}, 6, 1, 0).code, 153);
}

TEST_F(Emu1WavKeys, KeyAreaCountsOfAPreset) {
  struct Run {
    int low, high;
  };
  // Builds one silent voicegroup per run and returns a copy of the bank, since the builder ends
  // with the lambda. Keys outside the runs stay unmapped.
  auto bank = [&](const std::vector<Run>& runs) {
    testing::BankBuilder b(ctx);
    std::vector<std::pair<std::int32_t, std::int32_t>> groups(runs.size(), {-1, -1});
    InternalPreset& p = b.Preset(0, groups);
    for (std::size_t i = 0; i < runs.size(); ++i)
      for (int k = runs[i].low; k <= runs[i].high; ++k) p.keyMap[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(i);
    return b.bank;
  };
  // The lower half is keys 15..38, the upper half 39..63. Areas of 8 keys mean three in the lower
  // half. In the mixed case 15..26 belongs to a division by two, but 27..32 and 33..38 to one by
  // four.
  const struct {
    const char* what;
    std::vector<Run> runs;
    int ok, lower, upper;             // without the fallback
    int foundLower, foundUpper;       // with it
  } cases[] = {
      {"3 and 2 areas", {{15, 22}, {23, 30}, {31, 38}, {39, 50}, {51, 63}}, 1, 3, 2, 3, 2},
      {"upper keys unmapped", {{15, 22}, {23, 30}, {31, 38}}, 0, -1, -1, 3, -1},
      {"2 and 4 areas mixed", {{15, 26}, {27, 32}, {33, 38}, {39, 63}}, 0, -1, -1, 2, 1},
  };
  for (const auto& c : cases) {
    const InternalBank b = bank(c.runs);
    for (int fallback : {0, 1}) {
      // The fallback fills in counts where it can, but valid stays 0 for a preset that does not
      // match, so the counts alone don't show a match.
      EmuIKeyAreaCounts counts{.lowerCount = -9, .upperCount = -9, .valid = -1};
      ASSERT_TRUE(GetEmuIPresetKeyAreaCounts(ctx, b, 0, fallback, counts).ok()) << c.what;
      EXPECT_EQ(counts.valid, c.ok) << c.what;
      EXPECT_EQ(counts.lowerCount, fallback == 1 ? c.foundLower : c.lower) << c.what << fallback;
      EXPECT_EQ(counts.upperCount, fallback == 1 ? c.foundUpper : c.upper) << c.what << fallback;
    }
  }
  EmuIKeyAreaCounts counts;
  EXPECT_EQ(GetEmuIPresetKeyAreaCounts(ctx, bank({}), 5, 0, counts).code, 1360);
}

} // namespace
} // namespace qorv
