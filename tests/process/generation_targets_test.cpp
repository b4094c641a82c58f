#include "process/generation_targets.h"

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "platform/testing/scripted_keys.h"
#include "settings/preferences.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "process/generation_run.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class GenerationTargetsTest : public flowtest::FlowTest {
protected:
  int depth = 0;
};

TEST_F(GenerationTargetsTest, APreparationPassesEveryStepWithoutAScreenAndTargetsTemp) {
  SetTypeFolder(ctx, kImageTypeTemporary, 0, "P:\\QORV\\Temp\\");
  GenerationCountTable counts{};
  counts[kSamplerEmaxII] = {1, 0, 0, 1};
  RunTargetSpecs specs;
  int types = -1, targets = 0, partial = 0, problems = 0, state = -1;
  GenerationTargetRequest request;
  request.preparation = 1;
  request.selectedCount = 1;
  EventObject* after = SelectTargetFileDiskType(ctx, nullptr, &depth, request, counts, specs, &types, &targets,
                                                &partial, &problems, &state);
  EXPECT_EQ(after, nullptr);
  EXPECT_EQ(depth, 0);
  ASSERT_EQ(state, 1);
  EXPECT_EQ(types, 1);
  ASSERT_EQ(specs.size(), static_cast<std::size_t>(kRunSamplerTypes));
  const TargetImageSpec& s = specs[kSamplerEmaxII];
  EXPECT_EQ(s.format.samplerType, kSamplerEmaxII);
  EXPECT_EQ(s.location.slot, -2);
  EXPECT_EQ(s.location.status, 1);
  if (s.format.objectKind != 2 && s.format.objectKind != 3 && s.format.objectKind != 4) {
    EXPECT_EQ(s.location.fullPath, "P:\\QORV\\Temp\\") << "file targets of a preparation go to Temp";
  }
  EXPECT_EQ(s.physicalConfig, -1);
  EXPECT_TRUE(console.Lines().empty() || console.Dump().find("SELECT") == std::string::npos) << console.Dump();
}

TEST_F(GenerationTargetsTest, AFixedTargetShowsNoTypeMenuAndTheSpecTakesIt) {
  GenerationCountTable counts{};
  counts[kSamplerEmaxII] = {1, 0, 0, 1};
  RunTargetSpecs specs;
  int types = -1, targets = 1, partial = 1, problems = 1, state = -1;
  GenerationTargetRequest request;
  request.preparation = 1;
  request.fixedTarget = 1;
  request.fixedImageType = 38;
  request.fixedObjectKind = 0;
  (void)SelectTargetFileDiskType(ctx, nullptr, &depth, request, counts, specs, &types, &targets, &partial, &problems,
                                 &state);
  ASSERT_EQ(state, 1);
  EXPECT_EQ(specs[kSamplerEmaxII].format.imageType, 38);
  EXPECT_EQ(specs[kSamplerEmaxII].format.objectKind, 0);
}

// The folder screen of a target has one title line that names the family.
TEST_F(GenerationTargetsTest, TheTargetFolderScreenHasOneTitleLine) {
  Prefs().ReviewCopyConversion = 0;
  Prefs().ReviewOs = 0;
  Prefs().ShowUsePreferencesScreen = 0;
  Prefs().ReviewAutomation = 0;
  GenerationCountTable counts{};
  counts[kSamplerEmaxII] = {1, 0, 0, 1};
  RunTargetSpecs specs;
  int types = -1, targets = 1, partial = 0, problems = 0, state = -1;
  GenerationTargetRequest request;
  request.fixedTarget = 1;
  request.fixedImageType = 38;
  request.fixedObjectKind = 0;
  keys.Clear();
  std::string shown;
  EventObject* top = PushEventObject(ctx, nullptr, &depth, 273);
  try {
    (void)SelectTargetFileDiskType(ctx, top, &depth, request, counts, specs, &types, &targets, &partial, &problems,
                                   &state);
  } catch (const plat::testing::ScriptExhausted& e) {
    shown = e.screen();
  }
  FreeEventObjectChain(ctx, top);
  ASSERT_NE(shown.find("SELECT TARGET FOLDER FOR"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("LOCATION"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(" - "), std::string::npos) << shown;
}

TEST_F(GenerationTargetsTest, WithoutAConstructionScreenTheRunStopsQuietly) {
  int state = -1;
  EventObject* after = RunGenerationProcess(ctx, nullptr, &depth, {}, &state);
  EXPECT_EQ(after, nullptr);
  EXPECT_EQ(state, 2);
  EXPECT_EQ(depth, 0);
}

// ESC on a preference screen goes back to the one shown before it, not past it.
TEST_F(GenerationTargetsTest, EscOnALoopScreenGoesBackToTheOneBefore) {
  Prefs().ReviewCopyConversion = 1;
  Prefs().ReviewAutomation = 0;
  Prefs().ConvertLoopsTo = 1;
  GenerationCountTable counts{};
  counts[kSamplerEmaxII] = {1, 0, 0, 1};
  RunTargetSpecs specs;
  int types = -1, targets = 1, partial = 1, problems = 1, state = -1;
  GenerationTargetRequest request;
  request.selectedCount = 1;
  request.fixedTarget = 1;
  request.fixedImageType = 38;
  request.fixedObjectKind = 0;
  request.loopSummary = 2; // more than one loop kind: the loop screens and the priority
  keys.Type("\r\x1b\x1b"); // the loop screen, ESC on the priority, ESC on the loop screen again
  (void)SelectTargetFileDiskType(ctx, nullptr, &depth, request, counts, specs, &types, &targets, &partial, &problems,
                                 &state);
  EXPECT_EQ(state, 0) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u) << "the loop screen was shown again: " << console.Dump();
  EXPECT_EQ(depth, 0);
}

} // namespace
} // namespace qorv
