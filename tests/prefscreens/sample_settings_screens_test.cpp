/*
 * Checks two screens: which sample settings to use as the source, and whether natural release is
 * converted. The tests type keys, look at the wording and the marked line on the console, then
 * read the stored value both from Prefs() and from the preferences image. The sampler type and the
 * single flag change only what the first screen says, not how its lines map to values.
 */
#include "catalogue/sampler_type_names.h"
#include "prefscreens/sample_settings_screens.h"

#include <string>

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

class SampleSettingsScreensTest : public preftest::PreferenceScreenTest {
protected:
  // With single at 0 the texts cover all the families; with 1 they are narrowed to the family of
  // samplerType.
  FlowOutcome Source(const std::string& typed, SamplerType samplerType, int single) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(ChooseSampleSettingsSource(ctx, menu, &depth, samplerType, single, &proceed));
    return proceed;
  }
};

TEST_F(SampleSettingsScreensTest, TheMenuNamesAllThreeFamilies) {
  EXPECT_EQ(Source("\r", kSamplerEmaxI, 0), FlowOutcome::Done);
  EXPECT_TRUE(Shows("EMU-II, SF2 OR SP-12 SAMPLES TO WAV FILES")) << console.Dump();
  EXPECT_TRUE(Shows("OR WHEN PLAYING EMU-II, SF2 OR SP-12 SAMPLES"));
  EXPECT_TRUE(Marked("the Voice/Zone/Sound Sample Settings which are most commonly used"));
  EXPECT_EQ(MarkedRows(), 1);
}

TEST_F(SampleSettingsScreensTest, OneFamilyNamesItsItemAndEnterStoresTheLine) {
  // Taken before the choice, so that the comparison needs no knowledge of how the value is packed
  // into the byte.
  const auto before = PreferencesImage()[20906];
  EXPECT_EQ(Source("5\r", kSamplerSoundFont, 1), FlowOutcome::Done);
  EXPECT_TRUE(Shows("TO A SPECIFIC SF2 INSTRUMENT ZONE, USE")) << console.Dump();
  EXPECT_TRUE(Shows("SF2 SAMPLES TO WAV FILES OR WHEN PLAYING SF2 SAMPLES"));
  EXPECT_TRUE(Marked("the Zone Sample Settings with the most truncated Sample"));
  EXPECT_EQ(Prefs().SampleSettingsSource, 4);
  EXPECT_NE(PreferencesImage()[20906], before);
  // Without a sampler type there is no family to name, so the general Voice/Zone/Sound wording
  // returns even though single is 1.
  EXPECT_EQ(Source("1\r", kSamplerNone, 1), FlowOutcome::Done);
  EXPECT_TRUE(Shows("Voice/Zone/Sound")) << console.Dump();
  EXPECT_EQ(Prefs().SampleSettingsSource, 0);
  EXPECT_EQ(Source("3\x1b", kSamplerEmulatorII, 1), FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().SampleSettingsSource, 0);
}

TEST_F(SampleSettingsScreensTest, NaturalReleaseDefaultsToDisableAndEscKeepsIt) {
  FlowOutcome proceed = FlowOutcomeOf(-1);
  // Enter without a number takes the marked default, which is to disable the conversion.
  keys.Type("\r");
  ExpectBack(ChooseNaturalReleaseMode(ctx, menu, &depth, &proceed));
  EXPECT_TRUE(Marked("Disable Conversion between Natural Release")) << console.Dump();
  EXPECT_TRUE(Shows("NATURAL RELEASE SETTING FOR EMULATOR-I CONVERSION"));
  keys.Clear();
  // The mark moves to the second line, but the value is written on Enter, so ESC leaves it at 0.
  keys.Type("2\x1b");
  ExpectBack(ChooseNaturalReleaseMode(ctx, menu, &depth, &proceed));
  EXPECT_EQ(proceed, FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().NaturalReleaseConversion, 0);
  keys.Clear();
  keys.Type("2\r");
  ExpectBack(ChooseNaturalReleaseMode(ctx, menu, &depth, &proceed));
  EXPECT_EQ(proceed, FlowOutcome::Done);
  EXPECT_EQ(Prefs().NaturalReleaseConversion, 1);
  // The setting is a single bit, bit 2 of the byte. Shifting right by two and masking with 1
  // ignores its neighbours.
  EXPECT_EQ((PreferencesImage()[5012] >> 2) & 1, 1);
}

} // namespace
} // namespace qorv
