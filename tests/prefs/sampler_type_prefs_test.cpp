// What the preferences answer per sampler type, for every type and for the
// numbers around them: the rows of the type table must give exactly these.
#include "catalogue/image_types.h"
#include "catalogue/sampler_pref_traits.h"
#include "catalogue/sampler_types.h"
#include "prefs/default_folders.h"
#include "prefs/name_chars.h"
#include "prefs/naming_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/store_utils.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// One row of expected answers for a sampler type. The rows are filled by position and many
// neighbouring fields are plain integers, so swapped or reordered fields would still compile and
// merely test the wrong thing.
struct TypePrefs {
  SamplerType type;
  int capabilities[3];  // HasNamingCapability 0..2
  bool keepsNameText;   // MakeSamplerSafeName only replaces what is not printable
  int charset;          // GetNameCharsetId
  int maxRateIndex, defaultRateIndex;
  int minMemory, maxMemory, defaultMemory;
  bool formatSupported; // BuildSamplerFormat
  // Kind 0 does not mean that there is no source: kSamplerSoundFont has kind 0 and still accepts
  // the values 0 and 1.
  int sourceKind;       // AccessNamingRuleSource's kind
  // The value 2 is refused in every row; kSamplerEmulatorI and kSamplerSp12 also refuse 0 and
  // accept just 1.
  bool sourceValid[3];  // AccessNamingRuleSource of the values 0..2
};

// Numbers without a named type, such as -3, 11 and 1000, must answer like kSamplerNone: charset 5
// and otherwise zeros and refusals. kSamplerMirage is a named type with that same row.
const TypePrefs kTypes[] = {
    {SamplerType{-3}, {0, 0, 0}, false, 5, 0, 0, 0, 0, 0, false, 0, {false, false, false}},
    {kSamplerNone, {0, 0, 0}, false, 5, 0, 0, 0, 0, 0, false, 0, {false, false, false}},
    {kSamplerWav, {1, 0, 0}, false, 5, 0, 0, 0, 0, 0, false, 1, {true, true, false}},
    {kSamplerEmaxI, {1, 1, 1}, true, 8, 7, 7, 0, 0, 0, true, 1, {true, true, false}},
    {kSamplerEmaxII, {1, 1, 1}, true, 8, 8, 7, 1, 8, 8, true, 1, {true, true, false}},
    {kSamplerEmulatorII, {1, 1, 1}, false, 7, 0, 0, 0, 0, 0, true, 2, {true, true, false}},
    {kSamplerEmulatorIII, {1, 1, 1}, true, 8, 13, 13, 1, 2, 2, true, 2, {true, true, false}},
    {kSamplerEmulatorIIIX, {1, 1, 1}, true, 8, 13, 13, 1, 11, 4, true, 2, {true, true, false}},
    {kSamplerSoundFont, {1, 1, 1}, true, 6, 0, 0, 0, 0, 0, true, 0, {true, true, false}},
    {kSamplerEmulatorI, {1, 1, 1}, true, 5, 0, 0, 0, 0, 0, true, 0, {false, true, false}},
    {kSamplerAkai, {1, 1, 0}, false, 9, 1, 1, 0, 0, 0, false, 0, {false, false, false}},
    {kSamplerMirage, {0, 0, 0}, false, 5, 0, 0, 0, 0, 0, false, 0, {false, false, false}},
    {kSamplerSp12, {1, 1, 1}, true, 5, 0, 0, 1, 2, 2, true, 0, {false, true, false}},
    {kSamplerEsi, {1, 1, 1}, true, 8, 13, 13, 1, 11, 4, true, 2, {true, true, false}},
    {SamplerType{11}, {0, 0, 0}, false, 5, 0, 0, 0, 0, 0, false, 0, {false, false, false}},
    {SamplerType{29}, {0, 0, 0}, false, 5, 0, 0, 0, 0, 0, false, 0, {false, false, false}},
    {SamplerType{30}, {0, 0, 0}, false, 5, 0, 0, 0, 0, 0, false, 0, {false, false, false}},
    {kSamplerConstruction, {1, 0, 0}, false, 5, 0, 0, 0, 0, 0, false, 0, {false, false, false}},
    {SamplerType{1000}, {0, 0, 0}, false, 5, 0, 0, 0, 0, 0, false, 0, {false, false, false}},
};

TEST(SamplerTypePrefsTest, EveryTypeAnswersAsItsRow) {
  CallContext ctx;
  for (const TypePrefs& c : kTypes) {
    // Most checks below print no type of their own, so the trace tells which row failed.
    SCOPED_TRACE(c.type);
    for (int cap = 0; cap < 3; ++cap) EXPECT_EQ(HasNamingCapability(cap, c.type), c.capabilities[cap]) << cap;
    // The tab is the one unprintable character. Types that keep the text turn it into an
    // underscore, "Pia_no"; for the others a space comes out, "Pia no".
    EXPECT_EQ(MakeSamplerSafeName(ctx, "Pia\tno", c.type), c.keepsNameText ? "Pia_no" : "Pia no");
    EXPECT_EQ(GetNameCharsetId(ctx, c.type), c.charset);
    const SampleRateIndexLimits rates = GetSampleRateIndexLimits(c.type);
    EXPECT_EQ(rates.maximumIndex, c.maxRateIndex);
    EXPECT_EQ(rates.defaultIndex, c.defaultRateIndex);
    const MemoryOptionLimits memory = GetMemoryOptionLimits(c.type);
    EXPECT_EQ(memory.minimum, c.minMemory);
    EXPECT_EQ(memory.maximum, c.maxMemory);
    EXPECT_EQ(memory.defaultOption, c.defaultMemory);
    // The null format asks just whether the type is supported. The image type is the same for all
    // rows, so the code 0 or 1461 depends on the sampler type alone.
    EXPECT_EQ(BuildSamplerFormat(ctx, 0, c.type, kImageTypeEmaxIBank, nullptr).code, c.formatSupported ? 0 : 1461);
    for (int v = 0; v < 3; ++v) {
      // Set back to -1 for each value, so a kind left from the previous call cannot pass. The kind
      // is expected even when the value is refused: kSamplerWav with value 2 returns 0 but still
      // reports kind 1.
      int kind = -1;
      EXPECT_EQ(AccessNamingRuleSource(ctx, 0, 0, c.type, v, nullptr, &kind), c.sourceValid[v] ? 1 : 0) << v;
      EXPECT_EQ(kind, c.sourceKind);
    }
  }
}

// The sampler format's memory option and layer choices for every type it
// supports.
TEST(SamplerTypePrefsTest, SamplerFormatChoicesByType) {
  // There is no fixture here, so the test clears the process state itself, at the start and again
  // at the end.
  ResetProcessStateForTest();
  CallContext ctx;
  // Four different values, so a mix-up of the A and B pairs or of the two settings shows in the
  // result.
  Prefs().LayerSelectionA = 2;
  Prefs().StereoLayerToMonoA = 4;
  Prefs().LayerSelectionB = 3;
  Prefs().StereoLayerToMonoB = 5;
  // A 9 means that the field keeps what the caller put there. Just kSamplerEmulatorI takes the B
  // pair (3, 5) and kSamplerSp12 the A pair (2, 4). The stored memory option 2 is translated for
  // three types, to 31, 41 and 101, and comes back as 2 for the rest.
  const struct { SamplerType type; int memoryOption; int layerSelection; int stereoLayerMode; } cases[] = {
      {kSamplerEmaxI, 2, 9, 9},          {kSamplerEmaxII, 2, 9, 9},       {kSamplerEmulatorII, 2, 9, 9},
      {kSamplerEmulatorIII, 31, 9, 9},   {kSamplerEmulatorIIIX, 41, 9, 9}, {kSamplerSoundFont, 2, 9, 9},
      {kSamplerEmulatorI, 2, 3, 5},      {kSamplerSp12, 2, 2, 4},          {kSamplerEsi, 101, 9, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The table is indexed by the number of the sampler type, so this works for types from 0 up
    // and not for negative ones.
    PrefTables().SamplerMemoryOption[static_cast<std::size_t>(c.type)] = 2;
    SamplerFormat f;
    f.layerSelection = 9;
    f.stereoLayerMode = 9;
    ASSERT_TRUE(BuildSamplerFormat(ctx, 0, c.type, kImageTypeEmaxIBank, &f).ok());
    EXPECT_EQ(f.memoryOption, c.memoryOption);
    EXPECT_EQ(f.layerSelection, c.layerSelection);
    EXPECT_EQ(f.stereoLayerMode, c.stereoLayerMode);
  }
  ResetProcessStateForTest();
}

} // namespace
} // namespace qorv
