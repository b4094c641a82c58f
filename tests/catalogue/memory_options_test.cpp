/*
 * Pins the numeric rules for sampler memory options, sample rates, key areas, tuning and Emulator
 * II bank offsets. A memory option appears in three forms, a subtype number, a 1-based index and a
 * size, and the tests convert between them, mostly at the exact limits where the answer changes.
 * Some answers also depend on process-wide preferences, so the shared fixture resets that state
 * around each test. Invalid input leads to an error code, a negative marker or the largest option,
 * depending on the function.
 */
#include "catalogue/memory_options.h"

#include <gtest/gtest.h>

#include <string>

#include "app/process_state.h"
#include "catalogue/sampler_types.h"
#include "settings/preferences.h"
#include "catalogue/emu2/emu2_bank_area_extent.h"
#include "catalogue/image_types.h"
#include "catalogue/emu3/emu3_key_zones.h"
#include "catalogue/sp12/sp12_tuning_ranges.h"

namespace qorv {
namespace {

// Tests here write to Prefs(), which outlives a test. Resetting before and after keeps a test
// independent of what ran earlier and leaves nothing behind for later ones.
class MemoryOptions : public ::testing::Test {
 protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  CallContext ctx;
};

// Products with this stay in int up to 2047 MB; the largest used here is 256 MB, or 268435456.
constexpr int kMb = 1048576;

// ---- Emulator IIIX and ESI configurations -----------------------------------

TEST_F(MemoryOptions, ConfigurationBySubtype) {
  struct Case {
    SamplerType type;
    int subtype;
    int bytes;
    int flags[3];
    const char* hardwareName;
  };
  // The Emulator IIIX subtypes run from 40 to 50 and the ESI ones from 100 to 110, with equal
  // sizes 60 apart: 43 and 103 are both 32 MB. The numbers do not rise with the size, as 44 is 2
  // MB and 40 is 8 MB.
  const Case cases[] = {
      {kSamplerEsi, 103, 33554432, {1, 1, 1}, "esi 32MB"},
      {kSamplerEsi, 104, 2 * kMb, {0, 1, 0}, "esi32 2MB"},
      {kSamplerEsi, 101, 16 * kMb, {1, 0, 1}, "esi4k 16MB"},
      {kSamplerEmulatorIIIX, 43, 32 * kMb, {1, 1, 1}, "eIIIX 32MB"},
      {kSamplerEmulatorIIIX, 46, 18 * kMb, {0, 0, 1}, "esi4k 18MB"},
      {kSamplerEmulatorIIIX, 50, 128 * kMb, {0, 0, 1}, "esi4k 128MB"},
  };
  for (const Case& c : cases) {
    // The flags start at -1 because 0 is a real answer and has to be written.
    EsiMemoryConfiguration config{.subtype = c.subtype, .flags = {-1, -1, -1}};
    ASSERT_TRUE(GetEsiMemoryConfiguration(ctx, c.type, 0, 2, config).ok());
    EXPECT_EQ(config.memoryBytes, c.bytes) << c.subtype;
    EXPECT_EQ(config.flags[0], c.flags[0]) << c.subtype;
    EXPECT_EQ(config.flags[1], c.flags[1]) << c.subtype;
    EXPECT_EQ(config.flags[2], c.flags[2]) << c.subtype;
    std::string memoryName;
    ASSERT_TRUE(GetSamplerTypeName(ctx, c.type, {.value = c.subtype, .wording = {.keepPunctuation = kKeepPunctuation}},
                                   nullptr, nullptr, &memoryName)
                    .ok());
    EXPECT_EQ(memoryName, c.hardwareName);
  }
}

TEST_F(MemoryOptions, ConfigurationBySize) {
  struct Case {
    SamplerType type;
    int rounding;
    int bytes;
    int code;
    int subtype;
    const char* text;
  };
  // A rounding of 2 demands an exact size, 0 goes down and 1 goes up, so 20 MB fails, gives 18 MB
  // or gives 24 MB. The reason code repeats the request: in 4/1/2/4/20971520 the 4 in front is the
  // reason, followed by mode 1, rounding 2, the sampler type and the bytes. Sizes beyond the
  // largest configuration have reason 3, and an unknown rounding has reason 1.
  const Case cases[] = {
      {kSamplerEmulatorIIIX, 2, 18 * kMb, 0, 46, nullptr},
      {kSamplerEsi, 2, 2 * kMb, 0, 104, nullptr},
      {kSamplerEsi, 2, 128 * kMb, 0, 110, nullptr},
      {kSamplerEmulatorIIIX, 2, 20 * kMb, 2525, 0,
       "Internal error. Input data for determining sampler memory size is invalid. Reasoncode is "
       "4/1/2/4/20971520. QORV can not continue"},
      {kSamplerEmulatorIIIX, 2, 256 * kMb, 2525, 0,
       "Internal error. Input data for determining sampler memory size is invalid. Reasoncode is "
       "3/1/2/4/268435456. QORV can not continue"},
      {kSamplerEmulatorIIIX, 2, 2 * kMb - 1, 2525, 0, nullptr},
      {kSamplerEmulatorIIIX, 0, 20 * kMb, 0, 46, nullptr}, // down to 18 MB
      {kSamplerEmulatorIIIX, 1, 20 * kMb, 0, 42, nullptr}, // up to 24 MB
      {kSamplerEmulatorIIIX, 3, 20 * kMb, 2525, 0,
       "Internal error. Input data for determining sampler memory size is invalid. Reasoncode is "
       "1/1/3/4. QORV can not continue"},
  };
  for (const Case& c : cases) {
    EsiMemoryConfiguration config{.subtype = -7, .memoryBytes = c.bytes};
    const ResultRecord r = GetEsiMemoryConfiguration(ctx, c.type, 1, c.rounding, config);
    EXPECT_EQ(r.code, c.code) << c.bytes;
    if (c.code == 0) {
      EXPECT_EQ(config.subtype, c.subtype);
    } else {
      EXPECT_EQ(config.subtype, -7) << "a failure leaves the out-value";
      EXPECT_EQ(r.severity, 'F');
    }
    if (c.text != nullptr) {
      EXPECT_EQ(r.text, c.text);
    }
  }
}

TEST_F(MemoryOptions, ConfigurationRequestChecks) {
  // 111 is one past the last ESI subtype.
  EsiMemoryConfiguration config{.subtype = 111};
  ResultRecord r = GetEsiMemoryConfiguration(ctx, kSamplerEsi, 0, 2, config);
  EXPECT_EQ(r.code, 2525);
  EXPECT_EQ(r.text,
            "Internal error. Input data for determining sampler memory size is invalid. Reasoncode "
            "is 2/0/10/111. QORV can not continue");
  // 30 is a valid Emulator III subtype, but that sampler has no place in this lookup.
  config.subtype = 30;
  EXPECT_EQ(GetEsiMemoryConfiguration(ctx, kSamplerEmulatorIII, 0, 2, config).code, 2525);
  EXPECT_EQ(GetEsiMemoryConfiguration(ctx, kSamplerEmulatorIIIX, 2, 2, config).code, 2525);
}

TEST_F(MemoryOptions, ConfigurationsRankedBySize) {
  // Ranks count from 0 in order of size, so the two arrays must stay in step: rank 4 is 18 MB and
  // subtype 46.
  const int expectedMb[11] = {2, 4, 8, 16, 18, 24, 32, 64, 66, 72, 128};
  const int expectedSubtype[11] = {44, 45, 40, 41, 46, 42, 43, 47, 48, 49, 50};
  for (int rank = 0; rank < 11; ++rank) {
    EsiMemoryConfiguration c{.rank = rank};
    ASSERT_TRUE(GetMemoryConfigurationByOrder(ctx, kSamplerEmulatorIIIX, 0, -1, c).ok());
    EXPECT_EQ(c.memoryBytes, expectedMb[rank] * kMb);
    EXPECT_EQ(c.subtype, expectedSubtype[rank]);
  }
  EsiMemoryConfiguration c;
  ASSERT_TRUE(GetMemoryConfigurationByOrder(ctx, kSamplerEsi, 0, -1, c).ok());
  EXPECT_EQ(c.subtype, 104);

  // Fewer configurations: only k = 0..3 take part.
  c.rank = 0;
  // The first four are subtypes 40 to 43, that is 8, 16, 24 and 32 MB. Rank 0 is therefore 8 MB,
  // not the 2 MB of the full list.
  ASSERT_TRUE(GetMemoryConfigurationByOrder(ctx, kSamplerEmulatorIIIX, 0, 4, c).ok());
  EXPECT_EQ(c.memoryBytes, 8 * kMb);

  // Mode 1 works the other way, from size to rank. 66 MB is the ninth size, so its rank is 8.
  c.memoryBytes = 66 * kMb;
  ASSERT_TRUE(GetMemoryConfigurationByOrder(ctx, kSamplerEsi, 1, -1, c).ok());
  EXPECT_EQ(c.rank, 8);
  EXPECT_EQ(c.subtype, 108);

  // The 11 configurations have ranks 0 to 10, so this is the first invalid one.
  c.rank = 11;
  ResultRecord r = GetMemoryConfigurationByOrder(ctx, kSamplerEmulatorIIIX, 0, -1, c);
  EXPECT_EQ(r.code, 2526);
  EXPECT_EQ(r.text,
            "Internal error. Input data for determining sampler memory size is invalid. Reasoncode "
            "is 2/0/4/11. QORV can not continue");
  // There is no rounding in this lookup: a size between two configurations is an error.
  c.memoryBytes = 3 * kMb;
  r = GetMemoryConfigurationByOrder(ctx, kSamplerEmulatorIIIX, 1, -1, c);
  EXPECT_EQ(r.code, 2526);
  EXPECT_EQ(r.text,
            "Internal error. Input data for determining sampler memory size is invalid. Reasoncode "
            "is 3/1/4/3145728. QORV can not continue");
  r = GetMemoryConfigurationByOrder(ctx, kSamplerEmaxII, 0, -1, c);
  EXPECT_EQ(r.text,
            "Internal error. Input data for determining sampler memory size is invalid. Reasoncode "
            "is 1/0/1. QORV can not continue");
}

TEST_F(MemoryOptions, LargestConfiguration) {
  struct Case {
    int memorySwitch;
    int selection;
    SamplerType type;
    int subtype;
    int rank;
  };
  // A selection of 0 follows the preference, 1 asks for the smaller limit and 2 for the larger,
  // whatever the preference says. For the Emulator IIIX that means subtype 43 (32 MB) or 50 (128
  // MB); the ESI rows stay at 110. The rank is still counted over all 11 sizes.
  const Case cases[] = {
      {0, 0, kSamplerEmulatorIIIX, 50, 10}, {0, 0, kSamplerEsi, 110, 10}, {1, 0, kSamplerEmulatorIIIX, 43, 6},
      {1, 0, kSamplerEsi, 110, 10}, {1, 2, kSamplerEmulatorIIIX, 50, 10}, {0, 1, kSamplerEmulatorIIIX, 43, 6},
      {0, 2, kSamplerEsi, 110, 10},
  };
  for (const Case& c : cases) {
    Prefs().EiiixMemorySwitch = c.memorySwitch;
    EsiMemoryConfiguration largest;
    ASSERT_TRUE(FindLargestMemoryConfiguration(ctx, c.selection, c.type, -1, largest).ok());
    EXPECT_EQ(largest.subtype, c.subtype);
    EXPECT_EQ(largest.rank, c.rank);
  }
  // With fewer configurations only k = 0.. count - 1 take part.
  EsiMemoryConfiguration largest;
  // Three configurations are subtypes 40 to 42, of which 42 with 24 MB is the largest.
  ASSERT_TRUE(FindLargestMemoryConfiguration(ctx, 1, kSamplerEmulatorIIIX, 3, largest).ok());
  EXPECT_EQ(largest.subtype, 42);

  const ResultRecord r = FindLargestMemoryConfiguration(ctx, 0, kSamplerEmulatorIII, -1, largest);
  EXPECT_EQ(r.code, 2527);
  EXPECT_EQ(r.text,
            "Internal error. Input data for determining maximum sampler memory size is invalid. "
            "Reasoncode is 1/0/3. QORV can not continue");
}

// ---- Option index, subtype and size ------------------------------------------

TEST_F(MemoryOptions, OptionIndexAndSubtype) {
  struct Case {
    SamplerType type;
    int value;
    int expected;
  };
  // An unknown subtype falls to the last index rather than failing: 51 on the Emulator IIIX gives
  // 11, and so does the foreign subtype 43 on the ESI. Samplers without memory options give 0.
  const Case toIndex[] = {
      {kSamplerEmaxII, 5, 5}, {kSamplerEmaxII, 0, 8}, {kSamplerEmulatorIII, 30, 1}, {kSamplerEmulatorIII, 7, 2},
      {kSamplerEmulatorIIIX, 43, 4}, {kSamplerEmulatorIIIX, 51, 11}, {kSamplerEsi, 100, 1}, {kSamplerEsi, 43, 11},
      {kSamplerSp12, 1, 1}, {kSamplerSp12, 3, 2}, {kSamplerAkai, 1, 0}, {kSamplerEmaxI, 1, 0},
  };
  for (const Case& c : toIndex)
    EXPECT_EQ(GetSamplerSubtypeIndex(ctx, c.type, c.value), c.expected) << c.type << "/" << c.value;
  // The way back falls to the last option as well, for an index that is too high or 0. A result of
  // 0 means that the sampler has no such option.
  const Case toSubtype[] = {
      {kSamplerEmaxII, 9, 8}, {kSamplerEmaxII, 3, 3}, {kSamplerEmulatorIII, 1, 30}, {kSamplerEmulatorIII, 5, 31},
      {kSamplerEmulatorIIIX, 4, 43}, {kSamplerEmulatorIIIX, 12, 50}, {kSamplerEsi, 1, 100}, {kSamplerEsi, 0, 110},
      {kSamplerSp12, 0, 2}, {kSamplerEmulatorI, 1, 0},
  };
  for (const Case& c : toSubtype)
    EXPECT_EQ(GetSamplerSubtypeOfIndex(ctx, c.type, c.value), c.expected)
        << c.type << "/" << c.value;
  // With availability counting, an invalid index gives the model's largest.
  Prefs().EiiixMemorySwitch = 1;
  EXPECT_EQ(GetSamplerSubtypeOfIndex(ctx, kSamplerEmulatorIIIX, 0), 43);
}

TEST_F(MemoryOptions, SubtypeForMemorySize) {
  struct Case {
    SamplerType type;
    int kb;
    int subtype;
  };
  // Sizes are in KB. An odd size does not fail here: 1500 KB on the Emax II gives option 1, while
  // 20480 KB on the Emulator IIIX, which lies between two configurations, gives the largest. The
  // SP-12 changes over at 96 KB.
  const Case cases[] = {
      {kSamplerEmulatorIII, 4096, 30}, {kSamplerEmulatorIII, 8192, 31}, {kSamplerEmulatorIII, 12288, 31},
      {kSamplerEmulatorIII, 0, 31}, {kSamplerEmaxII, 1500, 1}, {kSamplerEmaxII, -5, 1}, {kSamplerEmaxII, -2048, 8},
      {kSamplerEmaxII, 8192, 8}, {kSamplerEmaxII, 10240, 8}, {kSamplerEmaxII, 3072, 3},
      {kSamplerEmulatorIIIX, -1, 50}, {kSamplerEmulatorIIIX, 18432, 46}, {kSamplerEmulatorIIIX, 20480, 50},
      {kSamplerEsi, 2048, 104}, {kSamplerEsi, 2147483647, 110}, {kSamplerSp12, 0, 1}, {kSamplerSp12, 95, 1},
      {kSamplerSp12, 96, 2}, {kSamplerSp12, 192, 2}, {kSamplerSoundFont, 4096, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetSubtypeForMemorySize(ctx, c.type, c.kb), c.subtype) << c.type << "/" << c.kb;
}

TEST_F(MemoryOptions, MemorySizeOfOption) {
  struct Case {
    SamplerType type;
    int index;
    int kb;
  };
  const Case cases[] = {
      {kSamplerSp12, 2, 192}, {kSamplerSp12, 1, 48}, {kSamplerSp12, -1, 2}, {kSamplerSp12, 3, -2},
      {kSamplerEmaxII, 9, -2}, {kSamplerEmaxII, 8, 8192}, {kSamplerEmaxII, 0, -2}, {kSamplerEmulatorIII, 2, 8192},
      {kSamplerEmulatorIIIX, -1, 11}, {kSamplerEmulatorIIIX, 1, 8192}, {kSamplerEmulatorIIIX, 5, 2048},
      {kSamplerEsi, 11, 131072}, {kSamplerEmaxI, 1, 512}, {kSamplerEmaxI, 7, 512}, {kSamplerEmulatorII, 1, 512},
      {kSamplerEmulatorI, 1, 128}, {kSamplerSoundFont, 1, -1}, {kSamplerAkai, 1, -1}, {kSamplerMirage, 1, -2},
      {kSamplerWav, 1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetSamplerMemorySize(ctx, c.type, c.index), c.kb) << c.type << "/" << c.index;
}

TEST_F(MemoryOptions, ModelOfSubtypeAndDefaults) {
  // Within a family the subtype decides over the sampler type passed in: 43 makes an Emulator III
  // a IIIX, and 103 makes a IIIX an ESI. Samplers outside these families come back unchanged.
  EXPECT_EQ(GetModelCodeSamplerType(ctx, kSamplerEmulatorIII, 31), kSamplerEmulatorIII);
  EXPECT_EQ(GetModelCodeSamplerType(ctx, kSamplerEmulatorIII, 43), kSamplerEmulatorIIIX);
  EXPECT_EQ(GetModelCodeSamplerType(ctx, kSamplerEmulatorIIIX, 50), kSamplerEmulatorIIIX);
  EXPECT_EQ(GetModelCodeSamplerType(ctx, kSamplerEsi, 110), kSamplerEsi);
  EXPECT_EQ(GetModelCodeSamplerType(ctx, kSamplerEmulatorIIIX, 103), kSamplerEsi);
  EXPECT_EQ(GetModelCodeSamplerType(ctx, kSamplerEmaxI, 3), kSamplerEmaxII);
  EXPECT_EQ(GetModelCodeSamplerType(ctx, kSamplerEmaxII, 0), kSamplerEmaxI);
  EXPECT_EQ(GetModelCodeSamplerType(ctx, kSamplerAkai, 5), kSamplerAkai);

  struct Case {
    SamplerType type;
    ImageType imageType;
    int subtype;
  };
  const Case cases[] = {
      {kSamplerEmaxII, kImageTypeEmaxIEmx, 8}, {kSamplerEmulatorIII, kImageTypeEmaxIEmx, 31},
      {kSamplerEmulatorIIIX, kImageTypeEmaxIEmx, 43}, {kSamplerEsi, kImageTypeEmaxIEmx, 103},
      {kSamplerSp12, kImageTypeEmaxIEmx, 2}, {kSamplerEmulatorI, kImageTypeEmuIHalfBank, 1},
      {kSamplerEmulatorI, kImageTypeEmuIFloppyImage, 2}, {kSamplerEmulatorI, kImageTypeEmuIHxcImage, 2},
      {kSamplerEmulatorI, kImageTypeEmuIBank, 0}, {kSamplerSoundFont, kImageTypeEmaxIEmx, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetDefaultSamplerSubtype(ctx, c.type, c.imageType), c.subtype) << c.type;
}

TEST_F(MemoryOptions, SmallestOptionThatHoldsABank) {
  struct Case {
    SamplerType type;
    int bankBytes;
    int samplePoints;
    ImageType imageType;
    int subtype;
  };
  // These fixed parts are taken off the bank size before the rest is compared with the sample
  // memory.
  const int emaxII = 28672;       // parameter memory
  const int eiii = 55542 + 76;    // parameters and header
  const int eiiiDisk = 55542 + 512;
  const int eiiix = 262144 + 76;
  const Case cases[] = {
      {kSamplerEmaxII, emaxII + 1048576, 0, kImageTypeNotChosen, 1},
      {kSamplerEmaxII, emaxII + 1048577, 0, kImageTypeNotChosen, 2},
      {kSamplerEmaxII, 100000000, 0, kImageTypeNotChosen, 8}, // too large for every option: the largest
      {kSamplerEmulatorIII, eiii + 2091968 * 2, 0, kImageTypeNotChosen, 30},
      {kSamplerEmulatorIII, eiii + 2091968 * 2 + 1, 0, kImageTypeEmaxIBank, 31}, // a bank file keeps the small header
      // a floppy image needs a whole block
      {kSamplerEmulatorIII, eiiiDisk + 2091968 * 2, 0, kImageTypeAkaiFloppyImage, 30},
      {kSamplerEmulatorIII, eiiiDisk + 2091968 * 2 + 1, 0, kImageTypeAkaiFloppyImage, 31},
      {kSamplerEmulatorIIIX, eiiix + 2 * kMb, 0, kImageTypeNotChosen, 44},
      {kSamplerEmulatorIIIX, eiiix + 2 * kMb + 1, 0, kImageTypeNotChosen, 45},
      {kSamplerEsi, eiiix + 200 * kMb, 0, kImageTypeNotChosen, 110},
      {kSamplerEmulatorI, 57344, 0, kImageTypeNotChosen, 1},
      {kSamplerEmulatorI, 57345, 0, kImageTypeNotChosen, 0},
      {kSamplerEmulatorI, 118273, 0, kImageTypeNotChosen, 2},
      {kSamplerSp12, 999999, 32768, kImageTypeNotChosen, 1},
      {kSamplerSp12, 0, 32769, kImageTypeNotChosen, 2},
      {kSamplerSoundFont, 1000, 1000, kImageTypeNotChosen, 0},
  };
  for (const Case& c : cases) {
    int subtype = -7;
    ASSERT_TRUE(FindSmallestSubtypeForBankSize(ctx, c.type, c.bankBytes, c.samplePoints,
                                               c.imageType, &subtype)
                    .ok());
    EXPECT_EQ(subtype, c.subtype) << c.type << "/" << c.bankBytes;
  }

  struct PointsCase {
    SamplerType type;
    int points;
    int subtype;
  };
  // Here the size is given in points alone, without parameters or header. 524288 points of 2 bytes
  // fill the 1 MB of Emax II option 1 exactly.
  const PointsCase points[] = {
      {kSamplerEmaxII, 524288, 1}, {kSamplerEmaxII, 524289, 2}, {kSamplerEmulatorIII, 2091969, 31},
      {kSamplerEsi, 1048576, 104}, {kSamplerEsi, 1048577, 105}, {kSamplerSp12, 131073, 2}, {kSamplerEmaxI, 5, 0},
  };
  for (const PointsCase& c : points) {
    int subtype = -7;
    ASSERT_TRUE(FindSmallestSubtypeForSamplePoints(ctx, c.type, c.points, &subtype).ok());
    EXPECT_EQ(subtype, c.subtype) << c.type << "/" << c.points;
  }
}

// ---- Sample rates --------------------------------------------------------------

TEST_F(MemoryOptions, RatesByIndex) {
  struct Case {
    SamplerType type;
    int rate;
    int index;
  };
  const Case toIndex[] = {
      {kSamplerEmaxI, 44100, 8}, {kSamplerEmaxII, 39000, 9}, {kSamplerEmaxII, 39063, 9}, {kSamplerEmaxI, 32000, 5},
      {kSamplerEmulatorIII, 50000, 14}, {kSamplerEsi, 12345, 12}, {kSamplerAkai, 65540, 18}, {kSamplerAkai, 7000, 12},
      {kSamplerEmulatorII, 44100, 1}, {kSamplerEmulatorI, 27778, 1}, {kSamplerSp12, 44100, 1},
      {kSamplerSoundFont, 44100, 0}, {kSamplerWav, 44100, 0}, {kSamplerMirage, 44100, 0},
      {kSamplerConstruction, 44100, 0},
  };
  for (const Case& c : toIndex)
    EXPECT_EQ(GetSamplerRateIndex(ctx, c.type, c.rate), c.index) << c.type << "/" << c.rate;

  // The Case type is reused with another meaning: its rate member carries the index and its last
  // member is unused. The expected rates are in the array below by position, so a new row needs an
  // entry in both.
  const Case ofIndex[] = {
      {kSamplerEmaxII, 9, -1}, {kSamplerEmaxI, 8, -1}, {kSamplerEmulatorIII, 14, -1}, {kSamplerEmulatorIIIX, 1, -1},
      {kSamplerAkai, 18, -1}, {kSamplerEmulatorII, 1, -1}, {kSamplerSp12, 1, -1}, {kSamplerSoundFont, 1, -1},
      {kSamplerMirage, 1, -1}, {kSamplerWav, 1, -1},
  };
  const int expectedRate[] = {39063, 44100, 50000, 7000, 65540, 27778, 26040, -1, -2, -1};
  for (std::size_t i = 0; i < sizeof ofIndex / sizeof ofIndex[0]; ++i)
    EXPECT_EQ(GetSamplerRateOfIndex(ctx, ofIndex[i].type, ofIndex[i].rate), expectedRate[i])
        << ofIndex[i].type;
  // An index of -1 asks for the number of rates instead of a rate.
  EXPECT_EQ(GetSamplerRateOfIndex(ctx, kSamplerEmaxII, -1), 9);
  EXPECT_EQ(GetSamplerRateOfIndex(ctx, kSamplerEmaxI, -1), 8);
  EXPECT_EQ(GetSamplerRateOfIndex(ctx, kSamplerAkai, -1), 18);
  EXPECT_EQ(GetSamplerRateOfIndex(ctx, kSamplerMirage, -1), -2);
  // Every rung of a ladder comes back to its own index.
  for (SamplerType type : {kSamplerEmaxII, kSamplerEmulatorIII, kSamplerAkai}) {
    // The count comes from the lookup under test, so a longer ladder is covered without a change
    // here. The round trip needs the rates of a ladder to differ.
    const int count = GetSamplerRateOfIndex(ctx, type, -1);
    for (int index = 1; index <= count; ++index)
      EXPECT_EQ(GetSamplerRateIndex(ctx, type, GetSamplerRateOfIndex(ctx, type, index)), index);
  }
}

// ---- Key areas and tuning ---------------------------------------------------------

TEST_F(MemoryOptions, KeyAreaRange) {
  struct Case {
    SamplerType type;
    int low;
    int high;
    int ok;
  };
  // The two ends may come in either order, as 39 and 15 are accepted like 15 and 39. One key more
  // at the top is refused for both the Emulator II and the SP-12.
  const Case cases[] = {
      {kSamplerEmulatorII, 15, 39, 1}, {kSamplerEmulatorII, 15, 40, 0}, {kSamplerEmulatorII, 14, 20, 0},
      {kSamplerEmulatorII, 39, 15, 1}, {kSamplerEmulatorII, 70, 76, 0}, {kSamplerEmaxI, 0, 87, 1},
      {kSamplerSp12, 15, 46, 1}, {kSamplerSp12, 15, 47, 0},
  };
  for (const Case& c : cases) {
    int ok = -1;
    ASSERT_TRUE(CheckKeyAreaRange(ctx, c.type, c.low, c.high, &ok).ok());
    EXPECT_EQ(ok, c.ok) << c.type << ": " << c.low << ".." << c.high;
  }
  int ok = -1;
  ResultRecord r = CheckKeyAreaRange(ctx, kSamplerEmulatorI, 15, 20, &ok);
  EXPECT_EQ(r.code, 1367);
  EXPECT_EQ(r.text, "Generic key area validation is not supported for Emulator-I");
  EXPECT_EQ(ok, 0);
  r = CheckKeyAreaRange(ctx, kSamplerMirage, 15, 20, &ok);
  EXPECT_EQ(r.code, 2601);
  EXPECT_EQ(ok, 1);
}

TEST_F(MemoryOptions, TuningRangeClamp) {
  struct Case {
    SamplerType type;
    int low;
    int high;
    int original;
    int rate;
    int lowest;
    int highest;
    int lowestOut;
    int highestOut;
  };
  const Case cases[] = {
      {kSamplerSp12, 36, 40, 36, -1, -1600, 1600, -1600, 1100},
      {kSamplerSp12, 20, 40, 30, -1, -1600, 1500, -600, 500},
      {kSamplerSp12, 10, 45, 30, -1, -1600, 1500, 0, 0},
      {kSamplerSp12, 30, 30, 30, -1, -100, 100, -100, 100},
      {kSamplerEmulatorIII, 30, 40, 35, 44100, -100, 100, -100, 100},
      {kSamplerEmulatorIII, 36, 53, 36, 44100, -100, 100, -100, 61}, // 1700 of 1761 cents used upward
      {kSamplerEmulatorIII, 0, 87, 60, 7000, -100, 100, 0, 100}, // 6000 cents down exceed 623
      {kSamplerEmulatorIII, 40, 40, 50, 44100, -100, 100, -100, 100}, // root above the area
      {kSamplerEmaxI, 0, 87, 60, 7000, -48, 45, -48, 45},
      {kSamplerEmulatorI, 15, 38, 28, -1, -50, 50, -50, 50},
  };
  for (const Case& c : cases) {
    int lowest = 0;
    int highest = 0;
    ASSERT_TRUE(ClampTuningRange(ctx, c.type, c.low, c.high, c.original, c.rate, c.lowest,
                                 c.highest, &lowest, &highest)
                    .ok());
    EXPECT_EQ(lowest, c.lowestOut) << c.type << ": " << c.low << ".." << c.high;
    EXPECT_EQ(highest, c.highestOut) << c.type << ": " << c.low << ".." << c.high;
  }
  EXPECT_EQ(IsTuningRangeFamily(ctx, kSamplerEmulatorIII), 1);
  EXPECT_EQ(IsTuningRangeFamily(ctx, kSamplerEmulatorI), 1);
  EXPECT_EQ(IsTuningRangeFamily(ctx, kSamplerSp12), 1);
  EXPECT_EQ(IsTuningRangeFamily(ctx, kSamplerEmulatorIIIX), 0);
}

TEST_F(MemoryOptions, FamilyTranspositionRanges) {
  struct Case {
    SamplerType type;
    int unit;
    int rate;
    int down;
    int up;
  };
  // Unit 1 is cents and unit 0 is whole semitones with the rest cut off, so 1761 becomes 17. A
  // higher rate moves range from up to down: 7000 gives 623 and 4947, 44100 gives 3809 and 1761,
  // and both pairs add up to 5570. A rate of 1000 is treated like 7000. The Emulator IIIX and ESI
  // rows have 87 semitones each way, the distance from key 0 to key 87.
  const Case cases[] = {
      {kSamplerEmulatorIII, 1, 44100, 3809, 1761}, {kSamplerEmulatorIII, 0, 44100, 38, 17},
      {kSamplerEmulatorIII, 1, 7000, 623, 4947}, {kSamplerEmulatorIII, 1, 1000, 623, 4947},
      {kSamplerEmulatorIII, 1, 60000, 4027, 1543}, {kSamplerEmulatorIII, 1, 33050, 3310, 2260},
      {kSamplerEmulatorIII, 1, -1, 2608, 2961}, {kSamplerEmulatorIIIX, 1, 44100, 8700, 8700},
      {kSamplerEsi, 0, 44100, 87, 87},
  };
  for (const Case& c : cases) {
    int down = 0;
    int up = 0;
    ASSERT_TRUE(GetEiiiTranspositionRange(ctx, c.type, c.unit, c.rate, &down, &up).ok());
    EXPECT_EQ(down, c.down) << c.type << "/" << c.rate;
    EXPECT_EQ(up, c.up) << c.type << "/" << c.rate;
  }

  int down = 0;
  int up = 0;
  ASSERT_TRUE(GetSp12TuningSpan(ctx, 0, &down, &up).ok());
  EXPECT_EQ(down, 16);
  EXPECT_EQ(up, 15);
  FamilyTuningRange range{.defaultTuning = -1, .step = 0};
  // With 0 the key area is ignored. The same keys 10 to 45 around 30 left no tuning at all in the
  // clamp test.
  ASSERT_TRUE(GetSp12TuningRange(ctx, 0, 10, 45, 30, range).ok());
  EXPECT_EQ(range.lowest, -1600);
  EXPECT_EQ(range.highest, 1500);
  EXPECT_EQ(range.defaultTuning, 0);
  EXPECT_EQ(range.step, 100);
  // With 1 the key area counts, and the result equals the clamp row for the same keys.
  ASSERT_TRUE(GetSp12TuningRange(ctx, 1, 20, 40, 30, range).ok());
  EXPECT_EQ(range.lowest, -600);
  EXPECT_EQ(range.highest, 500);
}

TEST_F(MemoryOptions, EmulatorIIBankArea) {
  EiiBankOffsets o;
  ASSERT_TRUE(GetEiiBankOffsets(ctx, 0, 0, 1, o).ok());
  EXPECT_EQ(o.bankAreaEnd, 11250688);
  EXPECT_EQ(o.spareEnd, 11315200);
  EXPECT_EQ(o.bankAreaEndAgain, 11250688);
  ASSERT_TRUE(GetEiiBankOffsets(ctx, 1, 0, 1, o).ok());
  EXPECT_EQ(o.bankAreaEnd, 22426112);
  EXPECT_EQ(o.spareEnd, 22490624);
  // The third argument switches from bytes to sectors: 11250688 / 512 is 21974. Disk model -1
  // gives the same area as model 0, and the spare area behind it is 126 sectors long.
  ASSERT_TRUE(GetEiiBankOffsets(ctx, -1, 1, 1, o).ok());
  EXPECT_EQ(o.bankAreaEnd, 21974);
  EXPECT_EQ(o.spareEnd, 22100);
  ASSERT_TRUE(GetEiiBankOffsets(ctx, 0, 1, 0, o).ok());
  EXPECT_EQ(o.bankAreaEnd, 21827); // 23 x 485888 bytes, rounded up to sectors
  // The slot counts of the two disk models come from the hard-disk settings.
  Prefs().EiiHdConstant1 = 10;
  Prefs().EiiHdConstant2 = 20;
  // With 0 as the fourth argument the area is computed as slots times 485888 bytes. Model -1 takes
  // its slots from the first setting and model 2 from the second.
  ASSERT_TRUE(GetEiiBankOffsets(ctx, -1, 0, 0, o).ok());
  EXPECT_EQ(o.bankAreaEnd, 10 * 485888);
  EXPECT_EQ(o.spareEnd, 10 * 485888 + 126 * 512);
  EXPECT_EQ(o.bankAreaEndAgain, o.bankAreaEnd);
  ASSERT_TRUE(GetEiiBankOffsets(ctx, 2, 0, 0, o).ok());
  EXPECT_EQ(o.bankAreaEnd, 20 * 485888);
}

// ---- Sample lengths and loop order ------------------------------------------------

TEST_F(MemoryOptions, MinimumSampleLengths) {
  struct Case {
    SamplerType type;
    int points[4];
  };
  const Case cases[] = {
      {kSamplerNone, {8, 8, 32, 48}}, {kSamplerSoundFont, {8, 8, 32, 48}}, {kSamplerEmaxI, {0, 4, 6, 10}},
      {kSamplerEmaxII, {1, 4, 6, 11}}, {kSamplerEmulatorII, {2, 4, 1, 7}}, {kSamplerEmulatorIII, {0, 0, 1, 1}},
      {kSamplerAkai, {0, 0, 1, 1}}, {kSamplerEsi, {0, 0, 1, 1}}, {kSamplerEmulatorI, {1, 0, 2, 3}},
      {kSamplerSp12, {0, 0, 3, 3}}, {kSamplerMirage, {0, 0, 0, 0}}, {kSamplerWav, {0, 0, 0, 0}},
  };
  for (const Case& c : cases)
    for (int what = 0; what < 4; ++what)
      EXPECT_EQ(GetMinSamplePoints(ctx, c.type, what), c.points[what]) << c.type << "/" << what;
  // The four lengths are numbered 0 to 3; a number beyond them gives 0 rather than an error.
  EXPECT_EQ(GetMinSamplePoints(ctx, kSamplerNone, 4), 0);
}

TEST_F(MemoryOptions, LoopTypeOrder) {
  // The preference is the row index, and the six rows are the possible orders of the loop types 0,
  // 1 and 2.
  const int expected[6][3] = {{0, 2, 1}, {0, 1, 2}, {2, 0, 1}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}};
  for (int pref = 0; pref < 6; ++pref) {
    Prefs().LoopTypePriority = pref;
    int order[3] = {-1, -1, -1};
    GetLoopTypePriority(ctx, order);
    EXPECT_EQ(order[0], expected[pref][0]);
    EXPECT_EQ(order[1], expected[pref][1]);
    EXPECT_EQ(order[2], expected[pref][2]);
  }
  // A preference past the last row writes nothing, so a caller has to fill the array with a usable
  // order first.
  Prefs().LoopTypePriority = 6;
  int order[3] = {7, 8, 9};
  GetLoopTypePriority(ctx, order);
  EXPECT_EQ(order[0], 7);
  EXPECT_EQ(order[2], 9);
}

} // namespace
} // namespace qorv
