/*
 * Drives the stereo-link screen and the WAV file name format screen with scripted keys, then
 * checks the status, the shown flag and the text left on the console. Keys must be queued before
 * the call, because the screen reads them while it runs. The console keeps the last page after the
 * call returns, so its text can still be searched then.
 */
#include "audio/extract/extraction_screens.h"

#include "catalogue/sampler_type_names.h"
#include "prefscreens/preference_screen_test_support.h"

namespace qorv {
namespace {

// The outputs start at -1, which none of the tests expects back, so an output that was never
// written is noticed.
class ExtractionScreensTest : public preftest::PreferenceScreenTest {
protected:
  FlowOutcome status = FlowOutcomeOf(-1);
  int shown = -1, answer = -1;
};

TEST_F(ExtractionScreensTest, OnlyTheSoundFontHasAStereoLinkScreen) {
  // No keys are queued for this call: an Emulator III has no such question, so the function must
  // return at once with Done and set the answer to 0.
  ExpectBack(ChooseStereoLinkHandling(ctx, menu, &depth, 0, kSamplerEmulatorIII, &answer, 1, &shown, &status));
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(answer, 0);
  keys.Type("\x1b");
  ExpectBack(ChooseStereoLinkHandling(ctx, menu, &depth, 1, kSamplerSoundFont, &answer, 1, &shown, &status));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(answer, 1) << "ESC keeps the stored choice";
  EXPECT_TRUE(Shows("SPECIFY HOW TO PLAY SOUNDFONT")) << console.Dump();
  EXPECT_TRUE(Shows("Play each pair of linked samples as a STEREO WAV file")) << console.Dump();
}

TEST_F(ExtractionScreensTest, SoundFontItemsShowTheirGroupWithoutNamesLine) {
  const SamplerType types[] = {kSamplerSoundFont};
  keys.Type("\x1b");
  ExpectBack(DefineWavFileNameFormat(ctx, menu, &depth,
                                     {.generated = 1, .count = 1, .samplerTypes = types, .show = 1}, nullptr,
                                     &shown, &status));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_TRUE(Shows("FOR SOURCE SAMPLERS SUPPORTING SAMPLE NAMES AND SAMPLE NUMBERS:")) << console.Dump();
  EXPECT_TRUE(Shows("WAV filename = <generated prefix>_<sample number>")) << console.Dump();
  EXPECT_FALSE(Shows("(SOUNDFONT")) << console.Dump();
  EXPECT_FALSE(Shows("BUT NO SAMPLE NUMBERS")) << console.Dump();
  // Counts the rows that offer a format. Seven is the size of the numbered group alone, formats 0
  // to 6; a second group on the page would raise the count.
  int choices = 0;
  for (const std::string& row : console.Lines())
    if (row.find("WAV filename = ") != std::string::npos) ++choices;
  EXPECT_EQ(choices, 7) << console.Dump();
  EXPECT_EQ(Prefs().ExtractNameRuleNumbered, 2);
}

TEST_F(ExtractionScreensTest, ThePreferenceMenuFormShowsBothGroupsAndEscKeepsThem) {
  // The -1 values must be replaced by the stored formats even though ESC cancels the screen.
  WavNameFormats formats{.numbered = -1, .named = -1, .bankNamePrefix = -1};
  keys.Type("\x1b");
  ExpectBack(DefineWavFileNameFormat(ctx, menu, &depth, {.mode = 1, .noNames = 1, .show = 1}, &formats, &shown,
                                     &status));
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(formats.numbered, 2);
  EXPECT_EQ(formats.named, 2);
  EXPECT_TRUE(Shows("BUT NO SAMPLE NUMBERS:")) << console.Dump();
  EXPECT_TRUE(Shows("<assignable prefix>")) << console.Dump();
  EXPECT_TRUE(Shows("AKAI")) << console.Dump();
}

// Enter takes the marked line of each group, whichever groups are shown.
TEST_F(ExtractionScreensTest, EnterTakesTheMarkedFormatOfEachGroup) {
  struct Case {
    std::vector<SamplerType> types;
    int mode;
  };
  // The rows cover the group with sample numbers, the group without them, and both together. In
  // the last one the type list is empty and mode 1 brings up both groups, yet a single Enter must
  // still confirm the page.
  for (const Case& c : {Case{{kSamplerSoundFont}, 0}, Case{{kSamplerAkai}, 0}, Case{{}, 1}}) {
    SCOPED_TRACE(c.mode);
    // The fixture members survive from one pass to the next, so they are reset to keep an earlier
    // Done from hiding a failure.
    status = FlowOutcomeOf(-1);
    shown = -1;
    keys.Type("\r");
    ExpectBack(DefineWavFileNameFormat(ctx, menu, &depth,
                                       {.mode = c.mode, .count = static_cast<int>(c.types.size()),
                                        .samplerTypes = c.types.data(), .noNames = c.mode, .show = 1},
                                       nullptr, &shown, &status));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(status, FlowOutcome::Done) << console.Dump();
    EXPECT_FALSE(Shows("Wrong choice")) << console.Dump();
  }
}

} // namespace
} // namespace qorv
