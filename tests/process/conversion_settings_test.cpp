/*
 * A conversion settings walk is a series of screens chosen by the request and its sampler type.
 * Enter accepts a screen and goes on, Esc steps back; Enter on the last screen ends with status 1,
 * Esc on the first with status 0. ScreenAfter stops inside the walk and returns the screen then
 * showing, while Walk needs keys that carry it to its end and returns the status. Results are
 * checked in the values record and in the preference tables.
 */
#include "catalogue/sampler_types.h"
#include "process/conversion_settings.h"

#include <string>

#include "../prefscreens/preference_screen_test_support.h"
#include "../prefscreens/screen_at_end_of_keys.h"

namespace qorv {
namespace {

class ConversionSettingsTest : public preftest::PreferenceScreenTest {
protected:
  // Switches on the optional questions; the sampler type still decides which of them appear, so
  // Akai shows only the chorus screen from the same request. The image type mode, amplification
  // mode and entry point keep their defaults.
  static ConversionSettingsRequest FromMenu(SamplerType type) {
    ConversionSettingsRequest q;
    q.askEffects = 1;
    q.samplerType = type;
    q.askLayers = q.askChorus = q.askStereo = 1;
    return q;
  }
  // The screen shown when the keys run out.
  std::string ScreenAfter(const std::string& typed, const ConversionSettingsRequest& q) {
    keys.Clear();
    keys.Type(typed);
    // The keys must run out before the walk is over, since the wanted text is the screen still
    // waiting for input. An empty script therefore gives the first screen.
    return preftest::ScreenWhenKeysRunOut(ctx, menu, &depth, [&] {
      int status = -1;
      (void)AskConversionSettings(ctx, menu, &depth, q, nullptr, nullptr, &status); // ends by the keys
    });
  }
  // The script has to finish the walk: one Enter too few leaves a screen waiting for a key. Null
  // for shown or values means the test does not look at that output.
  int Walk(const std::string& typed, const ConversionSettingsRequest& q, int* shown = nullptr,
           ConversionSettingValues* values = nullptr) {
    keys.Clear();
    keys.Type(typed);
    int status = -1;
    ExpectBack(AskConversionSettings(ctx, menu, &depth, q, values, shown, &status));
    return status;
  }
  static bool Has(const std::string& screen, const char* text) { return screen.find(text) != std::string::npos; }
};

constexpr const char* kMemory = "SUPPORTED EMAX";
constexpr const char* kMaximum = "MAXIMUM ALLOWED SAMPLERATE";
constexpr const char* kMinimum = "MINIMUM ALLOWED SAMPLERATE";
constexpr const char* kStereo = "STEREO SAMPLE HANDLING WHEN CONVERTING TO";
constexpr const char* kSubmix = "SUBMIX CHANNELS";

TEST_F(ConversionSettingsTest, EmaxIiWalksItsSeriesAndEscStepsBack) {
  const ConversionSettingsRequest q = FromMenu(kSamplerEmaxII);
  const char* order[] = {kMemory, kMaximum, kMinimum, kStereo, kSubmix};
  // The script grows by one Enter per title, so the first title is expected with no keys and the
  // fifth after four.
  std::string typed;
  for (const char* title : order) {
    EXPECT_TRUE(Has(ScreenAfter(typed, q), title)) << typed.size() << title;
    typed += "\r";
  }
  EXPECT_TRUE(Has(ScreenAfter("\r\r\r\r\x1b", q), kStereo));
  EXPECT_EQ(Walk("\r\r\r\r\r", q), 1);
  EXPECT_EQ(Walk("\x1b", q), 0);
}

TEST_F(ConversionSettingsTest, EmaxIShowsNoMemoryScreenSoEscOnItsMaximumLeaves) {
  int shown = -1;
  ConversionSettingValues values;
  // The 5 must be replaced by 0 although Esc leaves at the first screen: without a memory screen
  // the option is still set.
  values.memoryOption = 5;
  EXPECT_EQ(Walk("\x1b", FromMenu(kSamplerEmaxI), &shown, &values), 0);
  EXPECT_TRUE(Shows(kMaximum)) << console.Dump();
  EXPECT_EQ(values.memoryOption, 0);
  EXPECT_EQ(PrefTables().SamplerMemoryOption[0], 0);
}

TEST_F(ConversionSettingsTest, EmulatorIiiGoesFromTheMinimumToStereoAndTheEsiAsksItsEffectsBetween) {
  ConversionSettingsRequest q = FromMenu(kSamplerEmulatorIII);
  EXPECT_TRUE(Has(ScreenAfter("\r\r\r", q), kStereo));
  EXPECT_TRUE(Has(ScreenAfter("\r\r\r\x1b", q), kMinimum));
  // The same three Enters now land on the first of two extra screens, so stereo needs five Enters
  // here.
  q.samplerType = kSamplerEsi;
  EXPECT_TRUE(Has(ScreenAfter("\r\r\r", q), "DEFINE IF THE ASSUMED TARGET SAMPLER"));
  EXPECT_TRUE(Has(ScreenAfter("\r\r\r\r", q), "DEFINE IF A TURBO OPTION"));
  EXPECT_TRUE(Has(ScreenAfter("\r\r\r\r\r", q), kStereo));
}

TEST_F(ConversionSettingsTest, NothingToAskFromTheEndBacksOut) {
  ConversionSettingsRequest q;
  q.samplerType = kSamplerEmulatorII;
  // Entered from the end, a walk without screens goes on backwards and gives 0, as Esc on a first
  // screen would. The SoundFont walk below also shows nothing, but it is entered from the start
  // and gives 1.
  q.enterAtEnd = 1;
  q.imageTypeMode = 1;
  int shown = -1;
  EXPECT_EQ(Walk("", q, &shown), 0);
  EXPECT_EQ(shown, 0);
}

TEST_F(ConversionSettingsTest, SoundFontRatesAreOpenAndNothingIsShown) {
  int shown = -1;
  ConversionSettingValues values;
  EXPECT_EQ(Walk("", FromMenu(kSamplerSoundFont), &shown, &values), 1);
  EXPECT_EQ(shown, 0);
  // An open rate is handed back as -1, for the minimum and the maximum alike.
  EXPECT_EQ(values.minimumRate, -1);
  EXPECT_EQ(values.maximumRate, -1);
}

TEST_F(ConversionSettingsTest, AkaiAsksOnlyTheChorus) {
  ConversionSettingsRequest q = FromMenu(kSamplerAkai);
  q.imageTypeMode = 2;
  int shown = -1;
  EXPECT_EQ(Walk("\x1b", q, &shown), 0);
  EXPECT_TRUE(Shows("CHORUS HANDLING WHEN CONVERTING TO AKAI S1000")) << console.Dump();
  // The screen counts as shown even though Esc left it.
  EXPECT_EQ(shown, 1);
  ConversionSettingValues values;
  // The typed number is one higher than the stored choice: 1 gives 0, both in values and in the
  // Akai entry of the table.
  EXPECT_EQ(Walk("1\r", q, &shown, &values), 1);
  EXPECT_EQ(values.chorus, 0);
  EXPECT_EQ(PrefTables().ChorusToDetunedVoices[7], 0);
}

TEST_F(ConversionSettingsTest, EmulatorIiAsksTheImageTypeThenTheChorusAndEscStepsBack) {
  ConversionSettingsRequest q;
  q.samplerType = kSamplerEmulatorII;
  // Mode 0 asks for the image type; with mode 1 the same sampler had no such screen in the test
  // that backs out.
  q.imageTypeMode = 0;
  q.askChorus = 1;
  EXPECT_TRUE(Has(ScreenAfter("", q), "SELECT TARGET EMULATOR-II IMAGE TYPE"));
  EXPECT_TRUE(Has(ScreenAfter("\r", q), "CHORUS HANDLING WHEN CONVERTING TO"));
  EXPECT_TRUE(Has(ScreenAfter("\r\x1b", q), "IMAGE TYPE"));
  EXPECT_EQ(Walk("\r\r", q), 1);
  // Enter goes to the chorus, the first Esc returns to the image type and the second leaves the
  // walk.
  EXPECT_EQ(Walk("\r\x1b\x1b", q), 0);
  // From the end the walk starts on the chorus screen.
  q.enterAtEnd = 1;
  EXPECT_TRUE(Has(ScreenAfter("", q), "CHORUS HANDLING WHEN CONVERTING TO"));
  // Esc reaches the image type although this walk began after it, so stepping back does not depend
  // on screens already visited.
  EXPECT_TRUE(Has(ScreenAfter("\x1b", q), "IMAGE TYPE"));
}

TEST_F(ConversionSettingsTest, EmulatorIAsksTheImageTypeTheLayersAndTheAmplification) {
  ConversionSettingsRequest q;
  q.samplerType = kSamplerEmulatorI;
  q.sourceKind = 1;
  q.askLayers = 1;
  // Mode 2 asks for the amplification on the way forward but does not let a walk from the end
  // start there; mode 1 does, and mode 0 leaves the screen out.
  q.amplificationMode = 2;
  EXPECT_TRUE(Has(ScreenAfter("\r", q), "SELECT WHICH KEYBOARD LAYERS SHOULD BE CONVERTED TO"));
  EXPECT_TRUE(Has(ScreenAfter("\r\r", q), "SAMPLE AMPLIFICATION"));
  EXPECT_TRUE(Has(ScreenAfter("\r\r\x1b", q), "SELECT WHICH KEYBOARD LAYERS"));
  // Without its summary the amplification is not where a walk from the end
  // starts: it starts on the layers.
  q.enterAtEnd = 1;
  EXPECT_TRUE(Has(ScreenAfter("", q), "SELECT WHICH KEYBOARD LAYERS"));
  q.amplificationMode = 1;
  EXPECT_TRUE(Has(ScreenAfter("", q), "SAMPLE AMPLIFICATION"));
  // No layer question: from the end straight to the image type.
  q.amplificationMode = 0;
  q.askLayers = 0;
  EXPECT_TRUE(Has(ScreenAfter("", q), "LOWER/UPPER GENERATION MODE"));
}

TEST_F(ConversionSettingsTest, TheMenuFormStoresTheSp12Model) {
  // The old value 1 differs from the typed 2, so the check fails if nothing is stored. This form
  // returns no values record, which leaves the table as the place to look. Unlike the chorus
  // choice, the number is stored as typed.
  PrefTables().SamplerMemoryOption[9] = 1;
  keys.Clear();
  keys.Type("2\r");
  int status = -1;
  ExpectBack(AskConversionSettingsFromMenu(ctx, menu, &depth, 1, kSamplerSp12, &status));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(PrefTables().SamplerMemoryOption[9], 2);
}

} // namespace
} // namespace qorv
