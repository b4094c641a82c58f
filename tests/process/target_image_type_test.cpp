/*
 * Runs the question for a target image type with scripted keys and checks the mode code, the shown
 * flag and what the preferences remember. The remembered type and the half generation mode
 * together decide which line is preselected, so the tests set them before they ask. A choice
 * writes back to the same preferences, so within one test a later question starts from what an
 * earlier one left.
 */
#include "process/target_image_type.h"

#include <string>

#include "catalogue/sampler_types.h"
#include "prefs/preference_tables.h"
#include "screen/flow_test_support.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class TargetImageTypeTest : public flowtest::FlowTest {
protected:
  int Ask(const std::string& typed, SamplerType target, int sourceKind, int choiceMode) {
    keys.Clear();
    keys.Type(typed);
    int state = -1;
    EventObject* after =
        SelectTargetImageType(ctx, nullptr, &depth, target, sourceKind, choiceMode, choice, &state);
    // The question starts without a parent screen, so it must hand back none and leave depth at
    // zero. A screen left open would disturb the next Ask of the same test.
    EXPECT_EQ(after, nullptr);
    EXPECT_EQ(depth, 0);
    return state;
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // Returns a reference into the live table, so a test can both set the remembered type and read
  // what the menu stored there.
  int& Remembered(SamplerType samplerType) {
    return PrefTables().TargetFileType[static_cast<std::size_t>(GetIndexOfSamplerType(ctx, samplerType))];
  }
  int depth = 0;
  TargetImageTypeChoice choice{.modeCode = -1, .shown = -1};
};

TEST_F(TargetImageTypeTest, TheRememberedHalfIsPreselectedAndEnterTakesIt) {
  Remembered(kSamplerEmulatorI) = 28;
  Prefs().EmuIHalfGenerationMode = 2;
  EXPECT_EQ(Ask("\r", kSamplerEmulatorI, 1, 0), 1);
  EXPECT_EQ(choice.modeCode, 2) << "the Upper line";
  EXPECT_EQ(choice.shown, 1);
  EXPECT_TRUE(Shows("SELECT TARGET EMULATOR-I IMAGE TYPE")) << console.Dump();
  EXPECT_TRUE(Shows("Generate EMU-I Upper images from preset's upper keys")) << console.Dump();
  // The remembered type stays 28 for both halves; the generation mode alone moves the preselected
  // line from Upper to Lower.
  Prefs().EmuIHalfGenerationMode = 1;
  EXPECT_EQ(Ask("\r", kSamplerEmulatorI, 1, 0), 1);
  EXPECT_EQ(choice.modeCode, 1) << "the Lower line";
}

TEST_F(TargetImageTypeTest, ARememberedOperatingSystemTypeFallsBackToTheBankLine) {
  Remembered(kSamplerEmulatorI) = 30;
  EXPECT_EQ(Ask("\r", kSamplerEmulatorI, 0, 0), 1);
  EXPECT_EQ(choice.modeCode, 0);
  EXPECT_EQ(Remembered(kSamplerEmulatorI), 27) << "the chosen type is remembered";
}

TEST_F(TargetImageTypeTest, HalvesOnlyCountFromOne) {
  Prefs().EmuIHalfGenerationMode = 2;
  EXPECT_EQ(Ask("\r", kSamplerEmulatorI, 0, 1), 1);
  EXPECT_EQ(choice.modeCode, 2);
  EXPECT_TRUE(Shows("SELECT EMULATOR-I LOWER/UPPER GENERATION MODE")) << console.Dump();
  // The value is set by hand to 27 before a half is chosen, so storing a type here would show up
  // as a changed entry.
  Remembered(kSamplerEmulatorI) = 27;
  EXPECT_EQ(Ask("\r", kSamplerEmulatorI, 0, 1), 1);
  EXPECT_EQ(Remembered(kSamplerEmulatorI), 27) << "only the full list remembers a type";
}

TEST_F(TargetImageTypeTest, TheWavListHasOneHalfLineStoringLower) {
  Remembered(kSamplerEmulatorI) = 28;
  Prefs().EmuIHalfGenerationMode = 2;
  EXPECT_EQ(Ask("\r", kSamplerEmulatorI, 2, 0), 1);
  EXPECT_EQ(choice.modeCode, 0) << "no line of the remembered half: the first line";
  keys.Clear();
  keys.Type("2\r\r");
  int state = -1;
  SelectTargetImageType(ctx, nullptr, &depth, kSamplerEmulatorI, 2, 0, choice, &state);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(choice.modeCode, 1);
  // The mode was 2 before this choice, so the 1 shows that taking the line also rewrites the
  // preference.
  EXPECT_EQ(Prefs().EmuIHalfGenerationMode, 1);
}

TEST_F(TargetImageTypeTest, NoQuestionAndBackingOut) {
  // With no keys queued, a question that did appear could not be answered. State 1 with shown 0
  // therefore means the type was settled without a screen.
  EXPECT_EQ(Ask("", kSamplerEmulatorII, 1, 2), 1);
  EXPECT_EQ(choice.modeCode, 0);
  EXPECT_EQ(choice.shown, 0);
  // Escape gives state 0 while shown is 1, which tells backing out apart from the case without a
  // question.
  EXPECT_EQ(Ask("\x1b", kSamplerEmulatorII, 1, 0), 0);
  EXPECT_EQ(choice.shown, 1);
  EXPECT_TRUE(Shows("Generate EMU-II Disk image(s) from each source bank")) << console.Dump();
}

} // namespace
} // namespace qorv
