/*
 * Tests the screens that ask for one target sampler's settings: stereo and chorus handling, sample
 * rate limits, and memory size or model. A test queues keystrokes, calls a chooser with the shared
 * context, menu and depth, then checks the text drawn, the value and outcome handed back, and the
 * target's entry in the preference tables. Keys have to be queued before the call, because the
 * chooser reads them while it runs. The last test compares the choosers of the single families
 * with the one a construction uses for any type.
 */
#include "catalogue/sampler_type_names.h"
#include "prefscreens/target_settings_screens.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/memory_options.h"
#include "preference_screen_test_support.h"

namespace qorv {
namespace {

class TargetSettingsScreensTest : public preftest::PreferenceScreenTest {
protected:
  // Clearing first drops keys that an earlier screen left unread; the next screen would otherwise
  // take them as its own answer.
  void Type(const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
  }
  // The outcome starts at -1, so a chooser that leaves it alone is noticed. In the request the
  // first field is 1 for the maximum screen and 0 for the minimum screen. The last two are a
  // switch and a rate in Hz that limits the lines: a lower bound for a maximum, an upper bound for
  // a minimum.
  FlowOutcome Rate(const std::string& typed, RateLimitRequest request, int* rate) {
    Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    EXPECT_TRUE(ChooseSampleRateLimits(ctx, menu, &depth, request, rate, &proceed).ok());
    ExpectBack(menu);
    return proceed;
  }
  // Indexes count from 0 here, as in the preference tables, while the lookup counts from 1: index
  // 8 asks for rate 9.
  int Hz(SamplerType type, int index) { return GetSamplerRateOfIndex(ctx, type, index + 1); }
  std::string MaxLine(SamplerType type, int index) { return Format("Maximum %d Hz", Hz(type, index)); }
  std::string MinLine(SamplerType type, int index) { return Format("Original sample rate or minimum %d Hz", Hz(type, index)); }
};

TEST_F(TargetSettingsScreensTest, ConstructionStereoModesFollowTheTargetsStereoCapability) {
  struct Case {
    SamplerType type;
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {kSamplerSoundFont, {"Always preserve stereo samples"}},
      {kSamplerEmulatorII, {"Always convert stereo samples to mono samples"}},
      {kSamplerEmulatorI, {"Always convert stereo samples to mono samples"}},
      {kSamplerAkai, {"Always convert stereo samples to mono samples"}},
      {kSamplerSp12, {"Always convert stereo samples to mono samples"}},
      {kSamplerEmaxII,
       {"Always convert stereo samples to mono samples",
        "Always use PRI and SEC voices for stereo samples if layers are free",
        "Preferably use PRI and SEC voices but mono is allowed to save space"}},
      {kSamplerEmulatorIII,
       {"Always convert stereo samples to mono samples", "Always preserve stereo samples",
        "Preferably use stereo samples but mono is allowed to save space"}},
  };
  for (const Case& c : cases) {
    Type("\r");
    int value = -1;
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ASSERT_TRUE(ChooseConstructionStereoMode(ctx, menu, &depth, c.type, &value, &proceed).ok());
    ExpectBack(menu);
    EXPECT_EQ(proceed, FlowOutcome::Done);
    for (const char* line : c.lines) EXPECT_TRUE(Shows(line)) << c.type << console.Dump();
    // Tested in both directions, so a mono target that offered this line would fail as well. The
    // numbers 5 and 3 have to be the SoundFont and the Emulator III, the two types whose cases
    // list the text.
    EXPECT_EQ(Shows("Always preserve stereo samples"), c.type == 5 || c.type == 3) << c.type;
  }
  int value = 4;
  FlowOutcome proceed = FlowOutcomeOf(-1);
  Type("\r");
  ASSERT_TRUE(ChooseConstructionStereoMode(ctx, menu, &depth, kSamplerEmulatorIII, &value, &proceed).ok());
  EXPECT_EQ(value, 4); // the passed code is marked and taken back
}

TEST_F(TargetSettingsScreensTest, StereoAndChorusAnswersGoToTheTargetsEntryAndEscKeepsThem) {
  int value = 1;
  FlowOutcome proceed = FlowOutcomeOf(-1);
  Type("\x1b");
  ASSERT_TRUE(ChooseStereoHandling(ctx, menu, &depth, 0, kSamplerEmaxII, &value, &proceed).ok());
  EXPECT_EQ(proceed, FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("Convert Stereo Samples to PRI & SEC Voices if memory is available")) << console.Dump();
  EXPECT_EQ(PrefTables().StereoSampleHandling[1], 1);
  Type("1\r");
  ASSERT_TRUE(ChooseStereoHandling(ctx, menu, &depth, 0, kSamplerEmulatorIII, &value, &proceed).ok());
  EXPECT_TRUE(Shows("Stereo Samples remain Stereo Samples if memory is available")) << console.Dump();
  EXPECT_TRUE(Shows("STEREO SAMPLE HANDLING WHEN CONVERTING TO EMULATOR-III"));
  EXPECT_EQ(proceed, FlowOutcome::Done);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(PrefTables().StereoSampleHandling[3], 0);
  // The answer must also reach the preferences image, as bit 0x40 of the byte at 5021 plus the
  // entry's index. Entry 3 now holds 0, so its bit is clear; entry 1 still holds 1, so its bit is
  // set.
  EXPECT_EQ(PreferencesImage()[5021 + 3] & 0x40, 0);
  EXPECT_NE(PreferencesImage()[5021 + 1] & 0x40, 0);

  value = 0;
  Type("2\r");
  // This chooser takes the value pointer before the flag and the type, whereas the stereo chooser
  // takes it after them.
  ASSERT_TRUE(ChooseChorusHandling(ctx, menu, &depth, &value, 1, kSamplerAkai, &proceed).ok());
  EXPECT_TRUE(Shows("CHORUS HANDLING WHEN CONVERTING TO AKAI S1000")) << console.Dump();
  EXPECT_EQ(value, 1);
  EXPECT_EQ(PrefTables().ChorusToDetunedVoices[7], 1);
}

// The Emax II lists its ninth rate seventh; choosing it stores index 8.
TEST_F(TargetSettingsScreensTest, EmaxIiRatesAreShownInOrderOfValue) {
  int rate = 0;
  EXPECT_EQ(Rate("7\r", {1, 0, kSamplerEmaxII, 0, 0}, &rate), FlowOutcome::Done);
  EXPECT_EQ(RowOf(MaxLine(kSamplerEmaxII, 8)) + 1, RowOf(MaxLine(kSamplerEmaxII, 6))) << console.Dump();
  EXPECT_EQ(RowOf(MaxLine(kSamplerEmaxII, 5)) + 1, RowOf(MaxLine(kSamplerEmaxII, 8)));
  EXPECT_EQ(PrefTables().MaxSampleRateIndex[1], 8);
  EXPECT_EQ(rate, Hz(kSamplerEmaxII, 8));
}

TEST_F(TargetSettingsScreensTest, TheFilterOffersOnlyRatesOnTheAllowedSide) {
  // A minimum screen given a maximum R: rates up to R.
  int rate = Hz(kSamplerEmulatorIII, 0);
  EXPECT_EQ(Rate("\x1b", {0, 1, kSamplerEmulatorIII, 1, Hz(kSamplerEmulatorIII, 5)}, &rate), FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows(MinLine(kSamplerEmulatorIII, 5))) << console.Dump();
  EXPECT_FALSE(Shows(MinLine(kSamplerEmulatorIII, 6)));
  EXPECT_TRUE(Marked(MinLine(kSamplerEmulatorIII, 0)));
  // A maximum screen given a minimum R: rates from R up, numbered from 1.
  rate = Hz(kSamplerEmulatorIII, 13);
  EXPECT_EQ(Rate("\r", {1, 1, kSamplerEmulatorIII, 1, Hz(kSamplerEmulatorIII, 4)}, &rate), FlowOutcome::Done);
  EXPECT_FALSE(Shows(MaxLine(kSamplerEmulatorIII, 3))) << console.Dump();
  EXPECT_NE(Row(MaxLine(kSamplerEmulatorIII, 4)).find("01."), std::string::npos) << console.Dump();
  EXPECT_EQ(rate, Hz(kSamplerEmulatorIII, 13));
  EXPECT_EQ(PrefTables().MaxSampleRateIndex[3], 13);
}

// A passed maximum below the minimum is filtered out in front of the lines:
// the first line is marked, never no line.
TEST_F(TargetSettingsScreensTest, AMaximumFilteredOutMarksTheFirstLine) {
  int rate = 22050;
  EXPECT_EQ(Rate("\x1b", {1, 1, kSamplerEmaxII, 1, 44100}, &rate), FlowOutcome::Cancelled);
  EXPECT_EQ(MarkedRows(), 1) << console.Dump();
  EXPECT_TRUE(Marked("Maximum 44100 Hz")) << console.Dump();
  // Even after Esc the caller receives the rate of the marked line, so 22050 goes in and 44100
  // comes out.
  EXPECT_EQ(rate, 44100);
}

TEST_F(TargetSettingsScreensTest, AStoredIndexBeyondTheLinesMarksTheLastAndEscKeepsTheRate) {
  // The stored minimum 13 lies above the stored maximum 5. The request carries no bound, so the
  // stored maximum ends the list and index 13 has no line; the mark falls on the last line, index
  // 5.
  PrefTables().MinSampleRateIndex[3] = 13;
  PrefTables().MaxSampleRateIndex[3] = 5;
  int rate = 0;
  EXPECT_EQ(Rate("\x1b", {0, 1, kSamplerEmulatorIII, 0, 0}, &rate), FlowOutcome::Cancelled);
  EXPECT_TRUE(Marked(MinLine(kSamplerEmulatorIII, 5))) << console.Dump();
  EXPECT_EQ(MarkedRows(), 1);
  EXPECT_EQ(rate, Hz(kSamplerEmulatorIII, 5));
  // The caller gets the rate of index 5, but the table keeps 13: the fallback mark is not written
  // back on Esc.
  EXPECT_EQ(PrefTables().MinSampleRateIndex[3], 13);
}

TEST_F(TargetSettingsScreensTest, FixedAndOriginalRatesShowOneLineAndAkaiAsksNothing) {
  int rate = 0;
  EXPECT_EQ(Rate("\r", {1, 1, kSamplerSp12, 0, 0}, &rate), FlowOutcome::Done);
  EXPECT_TRUE(Marked(MaxLine(kSamplerSp12, 0))) << console.Dump();
  EXPECT_EQ(rate, Hz(kSamplerSp12, 0));
  EXPECT_EQ(Rate("\r", {0, 1, kSamplerSoundFont, 0, 0}, &rate), FlowOutcome::Done);
  EXPECT_TRUE(Marked("Sample rate of the original sample")) << console.Dump();
  // The starting values 5 and 7 show that the AKAI call succeeds without writing to the rate or
  // the outcome. It is made directly because Rate would preset the outcome itself, and with no
  // keys queued a screen would have no answer to read.
  rate = 5;
  FlowOutcome proceed = FlowOutcomeOf(7);
  keys.Clear();
  EXPECT_TRUE(ChooseSampleRateLimits(ctx, menu, &depth, {1, 1, kSamplerAkai, 0, 0}, &rate, &proceed).ok());
  EXPECT_EQ(proceed, FlowOutcomeOf(7));
  EXPECT_EQ(rate, 5);
}

TEST_F(TargetSettingsScreensTest, MemorySizesModelsAndFamilies) {
  int value = 5;
  FlowOutcome proceed = FlowOutcomeOf(-1);
  keys.Clear();
  ASSERT_TRUE(ChooseEmaxMemorySize(ctx, menu, &depth, 0, kSamplerEmaxI, &value, 0, &proceed).ok());
  EXPECT_EQ(value, 0);
  EXPECT_EQ(proceed, FlowOutcome::Done);
  EXPECT_EQ(PrefTables().SamplerMemoryOption[0], 0);

  Type("3\r");
  ASSERT_TRUE(ChooseEmaxMemorySize(ctx, menu, &depth, 0, kSamplerEmaxII, &value, 0, &proceed).ok());
  EXPECT_TRUE(Shows("SUPPORTED EMAX-II SAMPLERS") || Shows("SUPPORTED EMAX II SAMPLERS")) << console.Dump();
  EXPECT_EQ(value, 3);
  EXPECT_EQ(PrefTables().SamplerMemoryOption[1], 3);

  // Seeding the entry with 1 makes sure that the 2 found afterwards comes from this answer.
  PrefTables().SamplerMemoryOption[9] = 1;
  Type("2\r");
  ASSERT_TRUE(ChooseSp12Model(ctx, menu, &depth, &value, 0, &proceed).ok());
  EXPECT_TRUE(Shows("Percussion Sampler")) << console.Dump();
  EXPECT_EQ(value, 2);
  EXPECT_EQ(PrefTables().SamplerMemoryOption[9], 2);

  value = 7;
  Type("9\r");
  ASSERT_TRUE(ChooseSupportedSampler(ctx, menu, &depth, &value, &proceed).ok());
  EXPECT_TRUE(Shows("9.")) << console.Dump();
  EXPECT_FALSE(Shows("10."));
  EXPECT_FALSE(Shows("AKAI"));
  EXPECT_EQ(value, 9);
}

TEST_F(TargetSettingsScreensTest, EsiSizesListTheirModelsAndNumberOnWithoutGaps) {
  int value = 0;
  FlowOutcome proceed = FlowOutcomeOf(-1);
  Type("\x1b");
  ASSERT_TRUE(ChooseSamplerMemorySize(ctx, menu, &depth, kSamplerEmulatorIIIX, &value, 0, &proceed).ok());
  EXPECT_EQ(proceed, FlowOutcome::Cancelled);
  // Index -1 yields the number of sizes rather than one size. It serves as the upper end of the
  // search below, not as the expected number of lines.
  const int offered = GetSamplerMemorySize(ctx, kSamplerEmulatorIIIX, -1);
  int lines = 0;
  for (int n = 1; n <= offered; ++n)
    if (Shows(Format("%d. ", n))) ++lines;
  EXPECT_GE(lines, 1) << console.Dump();
  // With n numbers found, n + 1 must not be on the screen. If 1, 2 and 4 were drawn, three would
  // be counted and the 4 would fail here.
  EXPECT_FALSE(Shows(Format("%d. ", lines + 1)));
  // The table keeps an index, while the value carries the subtype belonging to it. After Esc the
  // stored choice comes back in that second form.
  EXPECT_EQ(value, GetSamplerSubtypeOfIndex(ctx, kSamplerEmulatorIIIX, PrefTables().SamplerMemoryOption[4]));
  // The Emax II has a chooser of its own, so this one answers its type with result code 2534.
  const ResultRecord r = ChooseSamplerMemorySize(ctx, menu, &depth, kSamplerEmaxII, &value, 0, &proceed);
  EXPECT_EQ(r.code, 2534);
}

// The memory question a construction asks for each sampler type is its
// family's own chooser; a family without one asks nothing.
TEST_F(TargetSettingsScreensTest, ConstructionMemoryAsksEachFamilysOwnQuestion) {
  using Chooser = ResultRecord (*)(CallContext&, EventObject*, int*, SamplerType, int*, FlowOutcome*);
  // The choosers differ in their parameters. These lambdas capture nothing, so they convert to the
  // one function pointer type, filling in the fixed flags and dropping the type where a chooser
  // takes none.
  const Chooser emax = [](CallContext& c, EventObject* p, int* d, SamplerType t, int* v, FlowOutcome* s) {
    return ChooseEmaxMemorySize(c, p, d, 1, t, v, 0, s);
  };
  const Chooser ei = [](CallContext& c, EventObject* p, int* d, SamplerType t, int* v, FlowOutcome* s) {
    return ChooseEiMemory(c, p, d, t, v, s);
  };
  const Chooser sizes = [](CallContext& c, EventObject* p, int* d, SamplerType t, int* v, FlowOutcome* s) {
    return ChooseSamplerMemorySize(c, p, d, t, v, 0, s);
  };
  const Chooser sf2 = [](CallContext& c, EventObject* p, int* d, SamplerType, int* v, FlowOutcome* s) {
    return ChooseSf2Size(c, p, d, v, s);
  };
  const Chooser sp12 = [](CallContext& c, EventObject* p, int* d, SamplerType, int* v, FlowOutcome* s) {
    return ChooseSp12Model(c, p, d, v, 0, s);
  };
  struct Case {
    SamplerType type;
    Chooser chooser;
  };
  const Case cases[] = {{kSamplerEmaxI, emax},        {kSamplerEmaxII, emax},        {kSamplerEmulatorII, ei},
                        {kSamplerEmulatorI, ei},      {kSamplerEmulatorIII, sizes},  {kSamplerEmulatorIIIX, sizes},
                        {kSamplerEsi, sizes},         {kSamplerSoundFont, sf2},      {kSamplerSp12, sp12}};
  // Runs through -3 to 12, then jumps to 998 and ends after 1000, so numbers on both sides of the
  // table's types are tried too. A type without a case keeps a null chooser.
  for (SamplerType t{-3}; t <= 1000; t = SamplerType{t == 12 ? 998 : t + 1}) {
    Chooser want = nullptr;
    for (const Case& c : cases)
      if (c.type == t) want = c.chooser;
    std::vector<std::string> expected;
    int wantValue = 0;
    FlowOutcome wantProceed = FlowOutcomeOf(-1);
    // The family's own chooser runs first and its screen is copied, because the second call draws
    // on the same console. Both calls start from value 0, outcome -1 and a single Enter. Without a
    // chooser the wanted results stay at those starting values, which requires the construction's
    // call to leave them untouched.
    if (want != nullptr) {
      Type("\r");
      ASSERT_TRUE(want(ctx, menu, &depth, t, &wantValue, &wantProceed).ok()) << t;
      expected = console.Lines();
    }
    Type("\r");
    int value = 0;
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ASSERT_TRUE(ChooseConstructionMemory(ctx, menu, &depth, t, &value, 0, &proceed).ok()) << t;
    ExpectBack(menu);
    EXPECT_EQ(proceed, wantProceed) << t;
    EXPECT_EQ(value, wantValue) << t;
    if (want != nullptr) {
      EXPECT_EQ(console.Lines(), expected) << t << console.Dump();
    }
  }
}

} // namespace
} // namespace qorv
