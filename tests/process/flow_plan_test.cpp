#include "catalogue/image_types.h"
#include "process/flow_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/virtual_console.h"
#include "prefs/folder_prefs.h"

namespace qorv {
namespace {

// A stage as the tables below write it.
using F = CopyFunction;
struct StageRow {
  int sourceImage, sourceSampler, targetImage, targetSampler;
  CopyFunction copyFunction;
  int isConversion, lastKind;
};

FlowSpec ItemPlan(SamplerType sourceSampler, ImageType sourceImage, SamplerType targetSampler, ImageType targetImage, int translate,
              int familyCopy = 0, int partCount = 1, int presetSelection = -1) {
  FlowSpec itemPlan;
  itemPlan.sourceSamplerType = sourceSampler;
  itemPlan.sourceImageType = sourceImage;
  itemPlan.targetSamplerType = targetSampler;
  itemPlan.targetImageType = targetImage;
  itemPlan.translate = translate;
  itemPlan.familyCopy = familyCopy;
  itemPlan.partCount = partCount;
  itemPlan.presetSelection = presetSelection;
  return itemPlan;
}

// Plans in the two calls the callers make: the count, then the stages.
ResultRecord Plan(CallContext& ctx, const FlowSpec& itemPlan, FlowStageArray* stages, int selectedCount = -1,
                  const std::vector<std::int32_t>* selected = nullptr, int handOff = 0) {
  int count = -1;
  ResultRecord r = BuildProcessFlow(ctx, itemPlan, 0, handOff, selectedCount, selected, &count, nullptr);
  if (!r.ok()) {
    EXPECT_EQ(count, 0);
    return r;
  }
  int filled = -1;
  r = BuildProcessFlow(ctx, itemPlan, 1, handOff, selectedCount, selected, &filled, stages);
  EXPECT_EQ(filled, count);
  EXPECT_EQ(static_cast<int>(stages->size()), count);
  return r;
}

class FlowPlanTest : public ::testing::Test {
protected:
  CallContext ctx;
};

TEST_F(FlowPlanTest, StagesOnTheRealCatalogue) {
  struct Case {
    const char* what;
    FlowSpec itemPlan;
    std::vector<StageRow> stages;
  } cases[] = {
      {"an Emax-I floppy image to SoundFont 2: out of the image, into a bank file, converted, inserted",
       ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank, 1),
       {{kImageTypeEmaxIFloppyImage, kSamplerEmaxI, kImageTypeEmaxIEmx, kSamplerEmaxI, F::kFloppyMediumCopy, 0, 0},
        {kImageTypeEmaxIEmx, kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxI, F::kEmaxFamilyCopy, 0, 0},
        {kImageTypeEmaxIBank, kSamplerEmaxI, kImageTypeSoundFontBank, kSamplerSoundFont, F::kEmaxConversion, 1, 0},
        {kImageTypeSoundFontBank, kSamplerSoundFont, kImageTypeSoundFontBank, kSamplerSoundFont, F::kWholeImageCopy, 0, 1}}},
      {"an Emax II floppy image to SoundFont 2 through its EMX file",
       ItemPlan(kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank, 1),
       {{kImageTypeEmaxIIFloppyImage, kSamplerEmaxII, kImageTypeEmaxIIEmx, kSamplerEmaxII, F::kFloppyMediumCopy, 0, 0},
        {kImageTypeEmaxIIEmx, kSamplerEmaxII, kImageTypeEmaxIIBank, kSamplerEmaxII, F::kEmaxFamilyCopy, 0, 0},
        {kImageTypeEmaxIIBank, kSamplerEmaxII, kImageTypeSoundFontBank, kSamplerSoundFont, F::kEmaxConversion, 1, 0},
        {kImageTypeSoundFontBank, kSamplerSoundFont, kImageTypeSoundFontBank, kSamplerSoundFont, F::kWholeImageCopy, 0, 1}}},
      {"a bank file copied to its own type",
       ItemPlan(kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxI, kImageTypeEmaxIBank, 0),
       {{kImageTypeEmaxIBank, kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxI, F::kWholeImageCopy, 0, 1}}},
      {"a construction generated as SoundFont 2: no extraction, the conversion first",
       ItemPlan(kSamplerConstruction, kImageTypeConstruction, kSamplerSoundFont, kImageTypeSoundFontBank, 1),
       {{kImageTypeConstruction, kSamplerConstruction, kImageTypeSoundFontBank, kSamplerSoundFont, F::kConstructionGeneration, 1, 0},
        {kImageTypeSoundFontBank, kSamplerSoundFont, kImageTypeSoundFontBank, kSamplerSoundFont, F::kWholeImageCopy, 0, 1}}},
      {"an Emax-I bank to an Emax II floppy image: inserted through the EMX file",
       ItemPlan(kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, 1),
       {{kImageTypeEmaxIBank, kSamplerEmaxI, kImageTypeEmaxIIBank, kSamplerEmaxII, F::kEmaxConversion, 1, 0},
        {kImageTypeEmaxIIBank, kSamplerEmaxII, kImageTypeEmaxIIEmx, kSamplerEmaxII, F::kEmaxFamilyCopy, 0, 0},
        {kImageTypeEmaxIIEmx, kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, kSamplerEmaxII, F::kFloppyMediumCopy, 0, 1}}},
  };
  for (const Case& c : cases) {
    FlowStageArray stages;
    ASSERT_TRUE(Plan(ctx, c.itemPlan, &stages).ok()) << c.what;
    ASSERT_EQ(stages.size(), c.stages.size()) << c.what;
    for (std::size_t s = 0; s < stages.size(); ++s) {
      const FlowStage& got = stages[s];
      const StageRow& want = c.stages[s];
      EXPECT_EQ(got.stageIndex, static_cast<int>(s)) << c.what;
      EXPECT_EQ(got.isFirst, s == 0 ? 1 : 0) << c.what;
      EXPECT_EQ(got.sourceImageType, want.sourceImage) << c.what << " stage " << s;
      EXPECT_EQ(got.sourceSamplerType, want.sourceSampler) << c.what << " stage " << s;
      EXPECT_EQ(got.targetImageType, want.targetImage) << c.what << " stage " << s;
      EXPECT_EQ(got.targetSamplerType, want.targetSampler) << c.what << " stage " << s;
      EXPECT_EQ(got.copyFunction, want.copyFunction) << c.what << " stage " << s;
      EXPECT_EQ(got.isConversion, want.isConversion) << c.what << " stage " << s;
      EXPECT_EQ(got.lastKind, want.lastKind) << c.what << " stage " << s;
      ASSERT_EQ(got.parts.size(), 1u) << c.what;
      EXPECT_EQ(got.selection, -1) << c.what;
    }
  }
}

TEST_F(FlowPlanTest, MainRoadDetails) {
  FlowStageArray stages;
  ASSERT_TRUE(Plan(ctx,
                   ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank, 1),
                   &stages)
                  .ok());
  ASSERT_EQ(stages.size(), 4u);
  EXPECT_EQ(stages[0].sourceMediumClass, 1);
  EXPECT_EQ(stages[0].targetMediumClass, 0);
  EXPECT_EQ(stages[1].targetBankLevel, 1);
  EXPECT_EQ(stages[2].familyCopy, 0);
  // Up to the conversion the one part has the source's part counts; after it
  // the counts wait for the conversion.
  for (int s = 0; s <= 2; ++s) {
    EXPECT_EQ(stages[s].parts[0].sourcePartCount, 1);
    EXPECT_EQ(stages[s].parts[0].sourceMulti, 0);
    EXPECT_TRUE(stages[s].parts[0].sourceParts.empty());
  }
  EXPECT_EQ(stages[2].parts[0].targetPartCount, -2);
  EXPECT_EQ(stages[3].parts[0].sourcePartCount, -2);
  EXPECT_EQ(stages[3].parts[0].chooseTarget, 1);
  EXPECT_EQ(stages[0].parts[0].chooseTarget, 0);
  for (const FlowStage& stage : stages) {
    EXPECT_EQ(stage.constructionSubtype, 999);
    EXPECT_EQ(stage.constructionTarget, 999);
  }

  // Handed off, the last stage is of kind 2 and chooses no target.
  FlowStageArray handed;
  ASSERT_TRUE(Plan(ctx,
                   ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank, 1),
                   &handed, -1, nullptr, 1)
                  .ok());
  EXPECT_EQ(handed.back().lastKind, 2);
  EXPECT_EQ(handed.back().parts[0].chooseTarget, 0);

  // A construction keeps its subtype and target on the stage that reads it.
  FlowSpec construction =
      ItemPlan(kSamplerConstruction, kImageTypeConstruction, kSamplerSoundFont, kImageTypeSoundFontBank, 1);
  construction.constructionSubtype = 2;
  FlowStageArray built;
  ASSERT_TRUE(Plan(ctx, construction, &built).ok());
  EXPECT_EQ(built[0].constructionSubtype, 2);
  EXPECT_EQ(built[0].constructionTarget, kSamplerSoundFont);
  EXPECT_EQ(built[1].constructionSubtype, 999);
}

TEST_F(FlowPlanTest, AMultiPartSourceIsMergedWhereItBecomesABank) {
  FlowSpec itemPlan =
      ItemPlan(kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, kSamplerEmaxII, kImageTypeEmaxIIBank, 0, 0, 3);
  FlowStageArray stages;
  ASSERT_TRUE(Plan(ctx, itemPlan, &stages).ok());
  ASSERT_EQ(stages.size(), 2u); // 43 -> 37 -> 38
  const FlowPart& first = stages[0].parts[0];
  const FlowPart& second = stages[1].parts[0];
  EXPECT_EQ(first.sourceMulti, 1);
  EXPECT_EQ(first.sourcePartKind, 1);
  EXPECT_EQ(first.sourceParts, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(first.confirmParts, 1);
  EXPECT_EQ(first.merged, 1);
  EXPECT_EQ(first.mergePoint, 0);
  EXPECT_EQ(second.mergePoint, 1);
  EXPECT_EQ(second.merged, 1);
  EXPECT_EQ(second.split, 0);
  EXPECT_EQ(stages[0].copyFunction, CopyFunction::kFloppyMediumCopy);
  EXPECT_EQ(stages[1].copyFunction, CopyFunction::kEmaxFamilyCopy);

  // Choosing every part is choosing none.
  const std::vector<std::int32_t> all{1, 2, 3};
  FlowStageArray chosen;
  ASSERT_TRUE(Plan(ctx, itemPlan, &chosen, 3, &all).ok());
  EXPECT_EQ(chosen[0].parts[0].partsSelected, 0);
  EXPECT_EQ(chosen[0].parts[0].sourceParts, all);
  // Some of them are taken as chosen.
  const std::vector<std::int32_t> some{2, 3};
  ASSERT_TRUE(Plan(ctx, itemPlan, &chosen, 2, &some).ok());
  EXPECT_EQ(chosen[0].parts[0].partsSelected, 1);
  EXPECT_EQ(chosen[0].parts[0].sourcePartCount, 2);
  EXPECT_EQ(chosen[0].parts[0].sourcePartTotal, 3);
  EXPECT_EQ(chosen[0].parts[0].sourceParts, some);

  // A one-disk bank of the same type has no multi-part side at all.
  FlowStageArray single;
  ASSERT_TRUE(Plan(ctx, ItemPlan(kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, kSamplerEmaxII, kImageTypeEmaxIIBank, 0),
                   &single)
                  .ok());
  EXPECT_EQ(single[0].parts[0].sourceMulti, 0);
  EXPECT_EQ(single[1].parts[0].mergePoint, 0);
}

TEST_F(FlowPlanTest, Failures) {
  struct Case {
    const char* what;
    FlowSpec itemPlan;
    int selectedCount;
    bool withParts;
    int code;
    std::string text;
  } cases[] = {
      {"no such image type", ItemPlan(kSamplerEmaxI, ImageType{8}, kSamplerSoundFont, kImageTypeSoundFontBank, 1), -1, false, 1465,
       "Image type 8 is not supported. QORV can not continue."},
      {"an Emax II bank on an Emax-I floppy image",
       ItemPlan(kSamplerEmaxII, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank, 1),
       -1, false, 1588,
       "Inconsistency error. Sampler type 1 not supported by image type 42. QORV can not continue."},
      {"parts chosen for a conversion",
       ItemPlan(kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank, 1, 0, 3),
       2, true, 1589,
       "Inconsistency error. Merging of specifically selected parts of a multi-image source is not possible. QORV "
       "can not continue."},
      {"parts chosen of a source that has none",
       ItemPlan(kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxI, kImageTypeEmaxIBank, 0, 0, 3), 2, true, 1589,
       "Inconsistency error. Merging of specifically selected parts of a multi-image source is not possible. QORV "
       "can not continue."},
      {"no part chosen",
       ItemPlan(kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, kSamplerEmaxII, kImageTypeEmaxIIBank, 0, 0, 3),
       0, true, 1590,
       "Inconsistency error. A multi part source image must consist of at least one part. QORV can not continue."},
      {"parts chosen without their numbers",
       ItemPlan(kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, kSamplerEmaxII, kImageTypeEmaxIIBank, 0, 0, 3),
       2, false, 1590,
       "Inconsistency error. A multi part source image must consist of at least one part. QORV can not continue."},
      {"a copy to another family",
       ItemPlan(kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxI, kImageTypeSoundFontBank, 0), -1, false, 1555,
       "No image type exists which can be used to generate intermediary image type 23. QORV can not continue."},
  };
  const std::vector<std::int32_t> parts{1, 2};
  for (const Case& c : cases) {
    FlowStageArray stages;
    int count = -1;
    const ResultRecord r =
        BuildProcessFlow(ctx, c.itemPlan, 1, 0, c.selectedCount, c.withParts ? &parts : nullptr, &count, &stages);
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_EQ(r.severity, 'F') << c.what;
    EXPECT_EQ(r.text, c.text) << c.what;
    EXPECT_EQ(count, 0) << c.what;
    EXPECT_TRUE(stages.empty()) << c.what;
  }
}

// A catalogue whose affiliations go round in a circle that never reaches
// the source: the chain is refused instead of growing without end.
TEST_F(FlowPlanTest, AnAffiliationCycleIsRefused) {
  const ImageTypeLookup circle = [](CallContext& c, ImageType type, ImageTypeInfo& info, int& present) {
    ResultRecord r = GetImageTypeInfo(c, type, info, present);
    if (type == 0) { // the EMX file no longer comes from the floppy image
      int kept = 0;
      for (int i = 0; i < info.ExchangeCount; ++i)
        if (info.ExchangeTypes[static_cast<std::size_t>(i)] != 42)
          info.ExchangeTypes[static_cast<std::size_t>(kept++)] = info.ExchangeTypes[static_cast<std::size_t>(i)];
      info.ExchangeCount = kept;
    }
    return r;
  };
  FlowStageArray stages;
  int count = -1;
  const FlowSpec plan = ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerEmaxI, kImageTypeEmaxIBank, 0);
  const ResultRecord r = BuildProcessFlowOn(ctx, circle, plan, 1, 0, -1, nullptr, &count, &stages);
  EXPECT_EQ(r.code, 1508);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Inconsistency error. The copy/conversion flow to image type 1 needs more than 20 steps. QORV "
                    "can not continue.");
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(stages.empty());
  // The catalogue itself has the way.
  ASSERT_TRUE(Plan(ctx, ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerEmaxI, kImageTypeEmaxIBank, 0),
                   &stages)
                  .ok());
  EXPECT_EQ(stages.size(), 2u);
}

TEST_F(FlowPlanTest, DebugLineAtLevelThree) {
  plat::testing::VirtualConsole console{80, 25};
  const auto shows = [&] {
    for (const std::string& row : console.Lines())
      if (row.find("* MultiMergFlag=0, MultiSplitFlag=0, SinglePresetHandled=1") != std::string::npos) return true;
    return false;
  };
  FlowStageArray stages;
  ctx.debugLevel = 2;
  ASSERT_TRUE(Plan(ctx,
                   ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank, 1),
                   &stages)
                  .ok());
  EXPECT_FALSE(shows());
  ctx.debugLevel = 3;
  ASSERT_TRUE(Plan(ctx,
                   ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank, 1),
                   &stages)
                  .ok());
  EXPECT_TRUE(shows()) << console.Dump();
}

TEST_F(FlowPlanTest, AWholeImageCopyOnlyWithoutASelectedHalf) {
  // An Emulator I floppy image to its HxC image: the image as a whole, or
  // the family's own copy when a half is chosen.
  FlowStageArray stages;
  ASSERT_TRUE(Plan(ctx,
                   ItemPlan(kSamplerEmulatorI, kImageTypeEmuIFloppyImage, kSamplerEmulatorI, kImageTypeEmuIHxcImage, 0),
                   &stages)
                  .ok());
  ASSERT_EQ(stages.size(), 1u);
  EXPECT_EQ(stages[0].copyFunction, CopyFunction::kWholeImageCopy);
  const FlowSpec halfChosen =
      ItemPlan(kSamplerEmulatorI, kImageTypeEmuIFloppyImage, kSamplerEmulatorI, kImageTypeEmuIHxcImage, 0, 0, 1, 0);
  ASSERT_TRUE(Plan(ctx, halfChosen, &stages).ok());
  ASSERT_EQ(stages.size(), 1u);
  EXPECT_EQ(stages[0].selection, 0);
  EXPECT_EQ(stages[0].copyFunction, CopyFunction::kEmuICopy);
  // The half's affiliation carries a value for the target's part.
  EXPECT_EQ(stages[0].parts[0].selectionValue, 1);
}

TEST_F(FlowPlanTest, PreparingTargetParts) {
  // One produced bank: the stage after the conversion stays single.
  FlowStageArray stages;
  ASSERT_TRUE(Plan(ctx,
                   ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank, 1),
                   &stages)
                  .ok());
  ASSERT_TRUE(PrepareTargetParts(ctx, stages, 0, 1).ok());
  const FlowPart& only = stages[3].parts[0];
  EXPECT_EQ(only.sourcePartCount, 1);
  EXPECT_EQ(only.targetPartTotal, 1);
  EXPECT_EQ(only.targetMulti, 0);
  EXPECT_TRUE(only.sourceParts.empty());
  EXPECT_TRUE(only.targetParts.empty());
  // A second bank adds a part there.
  ASSERT_TRUE(PrepareTargetParts(ctx, stages, 1, 1).ok());
  ASSERT_EQ(stages[3].parts.size(), 2u);
  EXPECT_EQ(stages[3].parts[1].partIndex, 1);
  EXPECT_EQ(stages[2].parts.size(), 1u) << "the conversion stage itself keeps its part";

  // A bank over three disks of an Emax II floppy image is split after the bank file.
  FlowStageArray emax;
  ASSERT_TRUE(Plan(ctx, ItemPlan(kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, 1),
                   &emax)
                  .ok());
  ASSERT_TRUE(PrepareTargetParts(ctx, emax, 0, 3).ok());
  const FlowPart& toEmx = emax[1].parts[0];
  const FlowPart& toImage = emax[2].parts[0];
  EXPECT_EQ(toEmx.targetMulti, 1);
  EXPECT_EQ(toEmx.targetParts, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_TRUE(toEmx.sourceParts.empty());
  EXPECT_EQ(toEmx.splitPoint, 1);
  EXPECT_EQ(toEmx.split, 1);
  EXPECT_EQ(toImage.splitPoint, 0);
  EXPECT_EQ(toImage.split, 1);
  EXPECT_EQ(toImage.sourceParts, (std::vector<std::int32_t>{1, 2, 3}));
  // Back to one disk: nothing is split any more.
  ASSERT_TRUE(PrepareTargetParts(ctx, emax, 0, 1).ok());
  EXPECT_EQ(emax[1].parts[0].targetMulti, 0);
  EXPECT_EQ(emax[1].parts[0].split, 0);
  EXPECT_EQ(emax[2].parts[0].split, 0);
}

// A bank over several disks that follows a bank of one disk is split as
// the first bank would have been: the part copied for it takes the sides of
// the stage's image types, not those the bank before lost to its one disk.
TEST_F(FlowPlanTest, ABankOverSeveralDisksAfterABankOfOneIsSplit) {
  FlowStageArray emax;
  ASSERT_TRUE(Plan(ctx, ItemPlan(kSamplerEmaxI, kImageTypeEmaxIBank, kSamplerEmaxII, kImageTypeEmaxIIFloppyImage, 1),
                   &emax)
                  .ok());
  ASSERT_TRUE(PrepareTargetParts(ctx, emax, 0, 1).ok());
  ASSERT_TRUE(PrepareTargetParts(ctx, emax, 1, 3).ok());
  ASSERT_TRUE(PrepareTargetParts(ctx, emax, 2, 1).ok());
  ASSERT_EQ(emax[1].parts.size(), 3u);
  ASSERT_EQ(emax[2].parts.size(), 3u);
  const FlowPart& toEmx = emax[1].parts[1];
  const FlowPart& toImage = emax[2].parts[1];
  EXPECT_EQ(toEmx.targetMulti, 1);
  EXPECT_EQ(toEmx.targetParts, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(toEmx.sourceMulti, 0);
  EXPECT_EQ(toEmx.splitPoint, 1);
  EXPECT_EQ(toEmx.split, 1);
  EXPECT_EQ(toImage.sourceMulti, 1);
  EXPECT_EQ(toImage.targetMulti, 1);
  EXPECT_EQ(toImage.sourceParts, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(toImage.split, 1);
  // The banks of one disk around it stay whole.
  for (const std::size_t k : {0u, 2u}) {
    EXPECT_EQ(emax[1].parts[k].targetMulti, 0) << k;
    EXPECT_EQ(emax[2].parts[k].split, 0) << k;
  }
}

TEST_F(FlowPlanTest, PreparingTargetPartsRefusesBrokenPlans) {
  FlowStageArray stages;
  ASSERT_TRUE(Plan(ctx,
                   ItemPlan(kSamplerEmaxI, kImageTypeEmaxIFloppyImage, kSamplerSoundFont, kImageTypeSoundFontBank, 1),
                   &stages)
                  .ok());
  stages[3].parts.clear();
  ResultRecord r = PrepareTargetParts(ctx, stages, 0, 1);
  EXPECT_EQ(r.code, 1475);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Inconsistency error. A process step in a copy/conversion flow must have at least one substep. "
                    "QORV can't continue.");

  // A full bank ends before the conversion starts.
  FlowStageArray broken(2);
  broken[0].sourceImageType = kImageTypeEmaxIBank;
  broken[0].targetImageType = kImageTypeEmaxIBank;
  broken[0].targetBankLevel = 1;
  broken[0].parts.assign(1, FlowPart{});
  broken[1].sourceImageType = kImageTypeEmaxIEmx;
  broken[1].targetImageType = kImageTypeEmaxIFloppyImage;
  broken[1].isConversion = 1;
  broken[1].parts.assign(1, FlowPart{});
  r = PrepareTargetParts(ctx, broken, 0, 1);
  EXPECT_EQ(r.code, 1476);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Inconsistency error. The conversion step requires a full bank. QORV can't continue.");
}

TEST_F(FlowPlanTest, InternalFileNames) {
  FileNameRecord templ;
  InitFileNameRecord(ctx, &templ);
  templ.folder = "P:\\QORV\\Temp\\";
  templ.baseName = "PIANO";
  templ.numberPending = 1; // a prefix record of the intermediate name
  templ.numberLength = 4;
  struct Case {
    int form, first, second, third;
    std::string suffix;
  } cases[] = {{0, 0, 1, 2, "_1_2_3"}, {1, 0, 5, 5, "_1"}, {2, 0, 1, 9, "_1_2"}};
  for (const Case& c : cases) {
    FileNameRecord out;
    ASSERT_TRUE(MakeInternalFileName(ctx, {c.form, c.first, c.second, c.third}, 1, kImageTypeEmaxIBank, 0, -1, templ,
                                     &out).ok());
    EXPECT_EQ(out.suffix, c.suffix);
    EXPECT_EQ(out.extension, "EB1");
    EXPECT_EQ(out.location.imageType, kImageTypeEmaxIBank);
    EXPECT_EQ(out.location.name, "PIANO" + c.suffix + ".EB1");
    EXPECT_EQ(out.location.fullPath, "P:\\QORV\\Temp\\PIANO" + c.suffix + ".EB1");
    EXPECT_EQ(out.numberPending, 0);
    EXPECT_EQ(out.location.device.path, GetDefaultDeviceRecord(kImageTypeEmaxIBank).path);
  }

  // A folder that leaves no room: fatal only when asked to be.
  templ.folder = "P:\\" + std::string(252, 'F') + "\\";
  for (int fatal : {1, 0}) {
    FileNameRecord out;
    out.baseName = "UNTOUCHED";
    const ResultRecord r = MakeInternalFileName(ctx, {}, fatal, kImageTypeEmaxIBank, 0, -1, templ, &out);
    EXPECT_EQ(r.code, 1478);
    EXPECT_EQ(r.severity, fatal == 1 ? 'F' : 'E');
    EXPECT_EQ(r.text, "QORV does not succeed in generating internal file names, due to file name length "
                      "restrictions.");
    EXPECT_EQ(out.baseName, "UNTOUCHED");
  }
}

} // namespace
} // namespace qorv
