/*
 * Pins the number translations that connect sampler types with bank codes, disk bank kinds, image
 * subtypes and menu positions, together with integer arithmetic, the root key search and the
 * partition checks. Most map functions take a direction argument, where 0 and 1 are opposite ways
 * through the same relation, so the tables below exercise both. The partition tests write into the
 * process-wide preference tables and therefore use a derived fixture that resets that state around
 * each test. Expected values are literals, so renumbering a code shows up as a failure here.
 */
#include "catalogue/code_maps.h"

#include <gtest/gtest.h>

#include <climits>

#include "app/process_state.h"
#include "base/format.h"
#include "catalogue/sampler_type_names.h"
#include "media/partition.h"
#include "prefs/preference_tables.h"

namespace qorv {
namespace {

// GoogleTest builds a new fixture object for each test, so no test sees a context that another one
// has used.
class CodeMaps : public ::testing::Test {
 protected:
  CallContext ctx;
};

TEST_F(CodeMaps, BankSamplerCodes) {
  const int pairs[][2] = {
      {0, kSamplerEmaxI}, {1, kSamplerEmaxII}, {2, kSamplerAkai}, {3, kSamplerEmulatorIII}, {4, kSamplerEmulatorIIIX},
      {5, kSamplerEmulatorII}, {6, kSamplerEmulatorI}, {7, kSamplerSoundFont}, {8, kSamplerSp12}, {9, kSamplerEsi},
  };
  // Each pair is walked both ways, which proves that the ten codes form a one-to-one relation:
  // code 4 gives the Emulator IIIX and the Emulator IIIX gives 4 again.
  for (const auto& p : pairs) {
    EXPECT_EQ(TranslateSamplerCode(ctx, p[0], 0), p[1]);
    EXPECT_EQ(TranslateSamplerCode(ctx, p[1], 1), p[0]);
  }
  // Without a counterpart the value passes unchanged: the Mirage has no code.
  EXPECT_EQ(TranslateSamplerCode(ctx, kSamplerMirage, 1), kSamplerMirage);
  // 10 is the first number after the last code. There is no found flag here, so a caller can't
  // tell an untranslated value from a translated one.
  EXPECT_EQ(TranslateSamplerCode(ctx, 10, 0), 10);
  EXPECT_EQ(TranslateSamplerCode(ctx, kSamplerWav, 1), kSamplerWav);
  // 3 does have a counterpart in direction 0, but direction 2 is neither way through the table, so
  // the value comes back as it went in.
  EXPECT_EQ(TranslateSamplerCode(ctx, 3, 2), 3);
}

TEST_F(CodeMaps, ImageSubtypesOfTheEmulatorIAndTheOthers) {
  struct Case {
    int direction;
    SamplerType samplerType;
    int subtype, expected;
  } cases[] = {
      {0, kSamplerEmulatorI, 0, 0}, {0, kSamplerEmulatorI, 1, 1}, {0, kSamplerEmulatorI, 3, 1},
      {0, kSamplerEmulatorI, 4, 2}, {1, kSamplerEmulatorI, 2, 4}, {1, kSamplerEmulatorI, 1, 1},
      {0, kSamplerEmaxI, 7, 7}, {0, kSamplerSoundFont, 3, 3}, {1, kSamplerEmulatorIII, 5, 5},
  };
  for (const Case& c : cases) {
    // No case expects -9, so an output that was never written fails the comparison.
    int out = -9;
    EXPECT_TRUE(MapImageSubtype(ctx, c.direction, c.samplerType, c.subtype, &out).ok()) << c.subtype;
    EXPECT_EQ(out, c.expected) << c.direction << " " << c.samplerType << " " << c.subtype;
  }
  for (const auto& bad :
       {std::pair{kSamplerEmulatorI, 5}, std::pair{kSamplerEmulatorI, -1}, std::pair{kSamplerEmaxI, -1}}) {
    int out = 0;
    const ResultRecord r = MapImageSubtype(ctx, 0, bad.first, bad.second, &out);
    EXPECT_EQ(r.code, 1499);
    EXPECT_EQ(r.severity, 'F');
    // The message names the subtype before the sampler type, the reverse of the argument order in
    // the call.
    EXPECT_EQ(r.text, Format("Image sub type %d for sampler type %d is not supported. QORV can not continue.",
                             bad.second, bad.first.value()));
  }
}

TEST_F(CodeMaps, DiskBankKinds) {
  struct Case {
    int value;
    int direction;
    int sub;
    int result;
    int found;
  };
  const Case cases[] = {
      // Direction 0: a disk bank kind gives a sampler type.
      {0, 0, 0, kSamplerEmaxI, 1}, {0, 0, 1, kSamplerEmaxII, 1}, {1, 0, 0, kSamplerAkai, 1},
      {4, 0, 3, kSamplerAkai, 1}, {5, 0, 0, kSamplerEmulatorIII, 1}, {6, 0, 0, kSamplerEmulatorIIIX, 1},
      {7, 0, 0, kSamplerEmulatorII, 1}, {8, 0, 0, kSamplerEsi, 1}, {9, 0, 0, -1, 0}, {-1, 0, 0, -1, 0},
      // Direction 1: a sampler type gives a disk bank kind.
      {kSamplerEmaxI, 1, 0, 0, 1}, {kSamplerEmaxII, 1, 0, 0, 1}, {kSamplerEmulatorII, 1, 0, 7, 1},
      {kSamplerEmulatorIII, 1, 0, 5, 1}, {kSamplerEmulatorIIIX, 1, 0, 6, 1}, {kSamplerEsi, 1, 0, 8, 1},
      {kSamplerAkai, 1, 2, 3, 1}, {kSamplerAkai, 1, 7, 1, 1}, {kSamplerAkai, 1, -1, 1, 1},
      {kSamplerSoundFont, 1, 0, -1, 0}, {kSamplerSp12, 1, 0, -1, 0},
      // Any other direction finds nothing.
      {0, 2, 0, -1, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that the function writes the flag on a miss as well, because a miss
    // must leave 0.
    int found = -1;
    EXPECT_EQ(MapBankKindToSamplerType(ctx, c.value, c.direction, c.sub, &found), c.result)
        << c.value << "/" << c.direction << "/" << c.sub;
    EXPECT_EQ(found, c.found) << c.value << "/" << c.direction;
  }
  // The flag is optional; a null pointer must not change the answer.
  EXPECT_EQ(MapBankKindToSamplerType(ctx, 5, 0, 0, nullptr), kSamplerEmulatorIII);
}

TEST_F(CodeMaps, SamplerMenuOrder) {
  // The position in this array is the expected menu index, so Akai is entry 2 and stands before
  // the Emulator models. Inserting a type moves the index of each one after it.
  const int types[] = {kSamplerEmaxI,      kSamplerEmaxII,      kSamplerAkai,        kSamplerEmulatorI,
                       kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX};
  for (int i = 0; i < 7; ++i) {
    int found = 0;
    EXPECT_EQ(ConvertSamplerMenuIndex(ctx, i, 0, &found), types[i]);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(ConvertSamplerMenuIndex(ctx, types[i], 1, &found), i);
    EXPECT_EQ(found, 1);
  }
  // The flag is preset to 1 so that the miss has to clear it; index 7 is one past the last entry.
  int found = 1;
  EXPECT_EQ(ConvertSamplerMenuIndex(ctx, 7, 0, &found), -1);
  EXPECT_EQ(found, 0);
  found = 1;
  EXPECT_EQ(ConvertSamplerMenuIndex(ctx, kSamplerEsi, 1, &found), -1); // the ESI has no menu of its own
  EXPECT_EQ(found, 0);
}

TEST_F(CodeMaps, FamilyRelations) {
  struct Case {
    SamplerType type;
    int mode;
    SamplerType sibling;
    int found;
  };
  const Case siblings[] = {
      {kSamplerEmaxI, 0, kSamplerEmaxII, 1}, {kSamplerEmaxI, 5, kSamplerEmaxII, 1},
      {kSamplerEmaxII, -3, kSamplerEmaxI, 1}, {kSamplerEmulatorIII, 1, kSamplerEsi, 1},
      {kSamplerEmulatorIIIX, 1, kSamplerEsi, 1}, {kSamplerEsi, 1, kSamplerEmulatorIIIX, 1},
      {kSamplerEmulatorIII, 0, kSamplerEmulatorIIIX, 1}, {kSamplerEmulatorIIIX, 0, kSamplerEmulatorIII, 1},
      {kSamplerEsi, 0, kSamplerEmulatorIII, 1}, {kSamplerEsi, -1, kSamplerEmulatorIII, 1},
      {kSamplerEmulatorIII, 2, kSamplerEmulatorIII, 0}, {kSamplerEsi, 5, kSamplerEsi, 0},
      {kSamplerEmulatorII, 1, kSamplerEmulatorII, 0}, {kSamplerSp12, 0, kSamplerSp12, 0},
  };
  for (const Case& c : siblings) {
    int found = -1;
    EXPECT_EQ(GetSiblingSamplerType(ctx, c.type, c.mode, &found), c.sibling)
        << c.type << "/" << c.mode;
    EXPECT_EQ(found, c.found) << c.type << "/" << c.mode;
  }

  const struct {
    SamplerType type, base;
    int found;
  } base[] = {
      {kSamplerEmaxI, kSamplerEmaxI, 1}, {kSamplerEmaxII, kSamplerEmaxI, 1},
      {kSamplerEmulatorIII, kSamplerEmulatorIII, 1}, {kSamplerEmulatorIIIX, kSamplerEmulatorIII, 1},
      {kSamplerEsi, kSamplerEmulatorIII, 1}, {kSamplerEmulatorII, kSamplerEmulatorII, 0},
      {kSamplerSoundFont, kSamplerSoundFont, 0}, {kSamplerWav, kSamplerWav, 0},
  };
  for (const auto& b : base) {
    int found = -1;
    EXPECT_EQ(GetFamilyBaseSamplerType(ctx, b.type, &found), b.base);
    EXPECT_EQ(found, b.found);
  }
}

TEST_F(CodeMaps, IntegerHelpers) {
  EXPECT_EQ(BytesToMegabytesRoundedUp(1048577), 2u);
  EXPECT_EQ(BytesToMegabytesRoundedUp(1048576), 1u);
  EXPECT_EQ(BytesToMegabytesRoundedUp(0), 0u);
  // Rounding up by adding 1048575 before the division would wrap at this input and give 0. The
  // right answer is 2 to the 44th.
  EXPECT_EQ(BytesToMegabytesRoundedUp(0xFFFFFFFFFFFFFFFFull), 17592186044416ull);
  EXPECT_EQ(BytesToKilobytesRoundedUp(1025), 2u);
  // 5000000000 does not fit in 32 bits, so this also shows that the argument stays 64 bits wide;
  // 4882812.5 rounds up to 4882813.
  EXPECT_EQ(BytesToKilobytesRoundedUp(5000000000ull), 4882813u);
  // The same trap in 32 bits: adding 1023 first would wrap to 1022 and yield 0 kilobytes.
  EXPECT_EQ(BytesToKilobytesRoundedUp32(0xFFFFFFFFu), 4194304u);
  EXPECT_EQ(BytesToKilobytesRoundedUp32(1024), 1u);

  EXPECT_EQ(LeastCommonMultiple(ctx, 12, 18), 36u);
  // The divisor of 0 and 0 is itself 0, so a multiple computed by dividing through it needs this
  // case caught beforehand.
  EXPECT_EQ(LeastCommonMultiple(ctx, 0, 0), 0u);
  EXPECT_EQ(LeastCommonMultiple(ctx, 0, 7), 0u);
  EXPECT_EQ(GreatestCommonDivisor(ctx, 12, 18), 6u);
  EXPECT_EQ(GreatestCommonDivisor(ctx, 0, 9), 9u);

  EXPECT_EQ(IntegerPower(2, 10), 1024);
  EXPECT_EQ(IntegerPower(7, 0), 1);
  EXPECT_EQ(IntegerPower(-3, 3), -27);
  EXPECT_EQ(IntegerPower(2, 31), INT_MIN); // wraps in 32 bits
  // The value must be widened as unsigned; a detour through a signed 32-bit integer would turn it
  // into -1.
  EXPECT_EQ(ToInt64(0xFFFFFFFFu), 4294967295ll);

  EXPECT_EQ(IsSameWordPair(ctx, 1, 2, 1, 2), 1);
  // The words are compared position by position, so a swapped pair counts as different.
  EXPECT_EQ(IsSameWordPair(ctx, 1, 2, 2, 1), 0);
  std::int32_t pair[2] = {5, -6};
  ClearWordPair(ctx, pair);
  EXPECT_EQ(pair[0], 0);
  EXPECT_EQ(pair[1], 0);
}

// One search for a root: the zone runs from low to high, lowest and highest bound the keys a root
// may take, and above and below say how far the root reaches upward and downward. The last two
// fields are the expected answers.
struct RootCase {
  int mode;
  int low;
  int high;
  int lowest;
  int highest;
  int above;
  int below;
  int key;
  int fits;
};

// A root fits when it is at least high minus above, at most low plus below, and within lowest to
// highest. For zone 40..44 with 10 either way that allows 34 to 50: mode 1 takes 34, mode 2 takes
// 50 and mode 0 the middle, 42. If nothing fits, every mode returns the zone's middle, rounded
// down: 15..48 would need a root of at least 33 and at most 31, so the key is 31 with fits at 0.
TEST_F(CodeMaps, ZoneRootKey) {
  const RootCase cases[] = {
      // A zone exactly as wide as both limits has one root, found in every mode.
      {0, 36, 60, 0, 127, 12, 12, 48, 1},
      {1, 36, 60, 0, 127, 12, 12, 48, 1},
      {2, 36, 60, 0, 127, 12, 12, 48, 1},
      // SP-12: 15 keys above the root, 16 below.
      {0, 15, 46, 0, 61, 15, 16, 31, 1},
      {1, 15, 46, 0, 61, 15, 16, 31, 1},
      {2, 15, 46, 0, 61, 15, 16, 31, 1},
      {0, 15, 48, 0, 61, 15, 16, 31, 0},
      {1, 15, 48, 0, 61, 15, 16, 31, 0},
      {2, 15, 48, 0, 61, 15, 16, 31, 0},
      // A narrow zone leaves a choice.
      {0, 40, 44, 0, 87, 10, 10, 42, 1},
      {1, 40, 44, 0, 87, 10, 10, 34, 1},
      {2, 40, 44, 0, 87, 10, 10, 50, 1},
      // The middle search walks outward to the first allowed key.
      {0, 40, 44, 0, 87, 0, 10, 44, 1},
      {0, 40, 44, 0, 87, 10, 0, 40, 1},
      // Roots stay on the keyboard: only 87 or above would fit here.
      {1, 80, 87, 0, 85, 0, 10, 83, 0},
      {2, 0, 7, 2, 87, 10, 0, 3, 0},
  };
  for (const RootCase& c : cases) {
    int key = -1;
    int fits = -1;
    // A zone without a fitting root is still a successful call, so callers have to look at fits
    // and not at the result record alone.
    ASSERT_TRUE(ChooseZoneRootKey(ctx, c.mode, c.low, c.high, c.lowest, c.highest, c.above,
                                  c.below, &key, &fits)
                    .ok());
    EXPECT_EQ(key, c.key) << "mode " << c.mode << " zone " << c.low << ".." << c.high;
    EXPECT_EQ(fits, c.fits) << "mode " << c.mode << " zone " << c.low << ".." << c.high;
  }
}

// The partition acceptance preferences, amended by a profile's settings.
class PartitionChecks : public CodeMaps {
protected:
  // These tests overwrite shared preference entries without restoring them, and some rely on the
  // defaults, so the state is reset both before and after each test.
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
  PartitionProfile Profile(int type) {
    PartitionProfile p;
    InitPartitionProfile(ctx, 1, type, &p);
    return p;
  }
};

// Here a preference other than 0 wins and the profile is heard just when the preference is 0:
// preference 1 with profile 2 stays 1, preference 0 with profile 2 becomes 2. Without a profile
// the preference is returned as it is.
TEST_F(PartitionChecks, SizeCheckAWithAndWithoutProfile) {
  struct Case {
    int preference, profileSetting, expected;
  };
  const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {1, 0, 1}, {1, 2, 1},
                        {2, 0, 2}, {2, 1, 1}, {2, 2, 2}};
  for (const Case& c : cases) {
    PrefTables().PartitionSizeCheckA[0] = c.preference;
    PartitionProfile p = Profile(0);
    p.maxLogicalSize = c.profileSetting;
    EXPECT_EQ(GetPartitionSizeCheckA(ctx, 0, &p), c.expected) << c.preference << "/" << c.profileSetting;
    EXPECT_EQ(GetPartitionSizeCheckA(ctx, 0, nullptr), c.preference);
  }
}

// The rule is the opposite of check A: a preference of 0 switches the check off whatever the
// profile holds, and a preference of 1 hands the decision to the profile. The check therefore runs
// when both are 1.
TEST_F(PartitionChecks, SizeCheckBAndRoomCheckFollowTheProfileWhenOn) {
  struct Case {
    int preference, profileSetting, expected;
  };
  const Case cases[] = {{1, 0, 0}, {1, 1, 1}, {0, 1, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    PrefTables().PartitionSizeCheckB[0] = c.preference;
    PrefTables().PartitionRoomCheck[0] = c.preference;
    PartitionProfile p = Profile(0);
    p.minPhysicalSize = c.profileSetting;
    p.requiredEnabled = c.profileSetting;
    EXPECT_EQ(GetPartitionSizeCheckB(ctx, 0, &p), c.expected) << c.preference << "/" << c.profileSetting;
    EXPECT_EQ(GetSizeCheckPref(ctx, 0, &p), c.expected) << c.preference << "/" << c.profileSetting;
    EXPECT_EQ(GetPartitionSizeCheckB(ctx, 0, nullptr), c.preference);
    EXPECT_EQ(GetSizeCheckPref(ctx, 0, nullptr), c.preference);
  }
}

TEST_F(PartitionChecks, TheProfileDecidesThePartitionType) {
  PreferenceTables& t = PrefTables();
  t.PartitionSizeCheckB[3] = 0;
  t.PartitionSizeCheckA[3] = 2;
  // The calls below pass type 0 along with a profile of type 3, and the answers come from entry 3.
  // The argument counts when the profile is null.
  PartitionProfile p = Profile(0);
  p.partitionType = 3;
  p.minPhysicalSize = 1;
  p.maxLogicalSize = 0;
  EXPECT_EQ(GetPartitionSizeCheckB(ctx, 0, &p), 0);
  EXPECT_EQ(GetPartitionSizeCheckA(ctx, 0, &p), 2);
  EXPECT_EQ(GetPartitionSizeCheckB(ctx, 3, nullptr), 0);
  // A type outside the tables counts with the defaults.
  EXPECT_EQ(GetPartitionSizeCheckA(ctx, 4, nullptr), 0);
  // With these defaults, 0 for check A and 1 for the other two, a profile would have the last word
  // in all three checks.
  EXPECT_EQ(GetPartitionSizeCheckB(ctx, -1, nullptr), 1);
  EXPECT_EQ(GetSizeCheckPref(ctx, 9, nullptr), 1);
  const PartitionProfile undefined = Profile(2); // an undefined type: type -1
  // Type -1 has no table entry, so the default of 1 applies and the profile's own setting passes
  // through, whichever value it was given.
  EXPECT_EQ(GetSizeCheckPref(ctx, 0, &undefined), undefined.requiredEnabled);
}

} // namespace
} // namespace qorv
