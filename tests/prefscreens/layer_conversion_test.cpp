/*
 * Exercises two screens with several sections each, ChooseLayerConversion and ChooseVoicePriority.
 * Option numbers run on across the sections, but a mark replaces marks in its own section only,
 * and Enter stores one value per section. For layer conversion the target sampler type decides
 * which pair of preferences is written: the A fields for kSamplerSp12, the B fields for
 * kSamplerEmulatorI.
 */
#include "catalogue/sampler_type_names.h"
#include "prefscreens/layer_conversion.h"

#include <string>

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

class LayerConversionTest : public preftest::PreferenceScreenTest {
protected:
  FlowOutcome Layers(const std::string& typed, SamplerType type, LayerConversionChoice* choice, int usePassed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(ChooseLayerConversion(ctx, menu, &depth, type, choice, usePassed, &proceed));
    return proceed;
  }
};

TEST_F(LayerConversionTest, OptionsAreNumberedOneToSixAndMarkingStaysInItsSection) {
  LayerConversionChoice choice{.layers = 0, .stereoLayerMode = 1};
  // Keys 1 to 4 stand for layer values 0 to 3, and 5 and 6 for stereo modes 0 and 1. Key 3
  // therefore gives layers 2, while the mark on option 6 stays and keeps the mode at 1.
  EXPECT_EQ(Layers("3\r", kSamplerSp12, &choice, 0), FlowOutcome::Done);
  EXPECT_NE(Row("PRI Layer only").find("1."), std::string::npos) << console.Dump();
  EXPECT_NE(Row("Convert PRI+SEC Stereo Layers to MONO Layer").find("6."), std::string::npos);
  EXPECT_EQ(Row("----LAYERS TO BE CONVERTED").find("1."), std::string::npos);
  EXPECT_TRUE(Marked("SEC Layer only")) << console.Dump();
  EXPECT_FALSE(Marked("PRI Layer only"));
  EXPECT_TRUE(Marked("Convert PRI+SEC Stereo Layers to MONO Layer"));
  EXPECT_EQ(choice.layers, 2);
  EXPECT_EQ(choice.stereoLayerMode, 1);
  EXPECT_EQ(Prefs().LayerSelectionA, 2);
  EXPECT_EQ(Prefs().LayerSelectionB, 0);
}

TEST_F(LayerConversionTest, AnEmulatorITargetWritesItsOwnPair) {
  LayerConversionChoice choice{.layers = 0, .stereoLayerMode = 0};
  EXPECT_EQ(Layers("4" "5\r", kSamplerEmulatorI, &choice, 0), FlowOutcome::Done);
  EXPECT_EQ(Prefs().LayerSelectionB, 3);
  EXPECT_EQ(Prefs().StereoLayerToMonoB, 0);
  EXPECT_EQ(Prefs().LayerSelectionA, 0);
  EXPECT_EQ(Prefs().StereoLayerToMonoA, 1);
  // The byte is copied before the preference changes, and the image is then fetched again. The
  // difference shows that this byte depends on LayerSelectionB.
  const auto before = PreferencesImage()[5051];
  Prefs().LayerSelectionB = 0;
  EXPECT_NE(PreferencesImage()[5051], before);
}

// Passed values without a line mark the section's first option, so Enter
// can never store a value outside 0..3.
TEST_F(LayerConversionTest, ValuesWithoutALineMarkTheFirstOption) {
  for (int passed : {5, 7, -1}) {
    LayerConversionChoice choice{.layers = passed, .stereoLayerMode = 1};
    EXPECT_EQ(Layers("\r", kSamplerSp12, &choice, 1), FlowOutcome::Done) << passed;
    EXPECT_TRUE(Marked("PRI Layer only")) << passed << console.Dump();
    // One mark per section: the fallback in the layer section and the valid stereo mode 1.
    EXPECT_EQ(MarkedRows(), 2) << passed;
    EXPECT_EQ(choice.layers, 0) << passed;
    EXPECT_EQ(Prefs().LayerSelectionA, 0);
  }
}

TEST_F(LayerConversionTest, EscKeepsEveryPreference) {
  LayerConversionChoice choice{.layers = 3, .stereoLayerMode = 0};
  EXPECT_EQ(Layers("4\x1b", kSamplerEmulatorI, &choice, 1), FlowOutcome::Cancelled);
  EXPECT_EQ(choice.layers, 3);
  EXPECT_EQ(Prefs().LayerSelectionB, 0);
  keys.Clear();
  keys.Type("2\x1b");
  FlowOutcome proceed = FlowOutcomeOf(-1);
  ExpectBack(ChooseVoicePriority(ctx, menu, &depth, &proceed));
  EXPECT_EQ(proceed, FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().VoiceSelectionPrimary, 0);
}

TEST_F(LayerConversionTest, VoicePriorityNumbersItsSevenOptionsAndStoresEachSection) {
  keys.Clear();
  // Three separate key presses, one for each section. The sections start at options 1, 3 and 6, so
  // the keys 2, 5 and 7 store 1, 2 and 1.
  keys.Type("2" "5" "7\r");
  FlowOutcome proceed = FlowOutcomeOf(-1);
  ExpectBack(ChooseVoicePriority(ctx, menu, &depth, &proceed));
  EXPECT_EQ(proceed, FlowOutcome::Done);
  EXPECT_TRUE(Shows("SELECT VOICE SELECTION CRITERIA FOR CONVERSION TO EMULATOR-I")) << console.Dump();
  EXPECT_NE(Row("Samples can be copied to consecutive key areas").find("7."), std::string::npos);
  EXPECT_EQ(Prefs().VoiceSelectionPrimary, 1);
  EXPECT_EQ(Prefs().VoiceSelectionSecondary, 2);
  EXPECT_EQ(Prefs().SampleReplication, 1);
}

} // namespace
} // namespace qorv
