/*
 * Tests the copy preferences of a sampler type: how to copy between two samplers of the same type,
 * and whether to convert banks when the target can also hold sibling types. Edit runs the menu
 * version, which stores into preference tables indexed by sampler type. DefineCopyPreferences is
 * the version for a process; it also hands the answers back through arrays with the same index and
 * can finish without showing a screen.
 */
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "prefscreens/copy_preferences.h"

#include <vector>

#include "preference_screen_test_support.h"

namespace qorv {
namespace {

class CopyPreferencesTest : public preftest::PreferenceScreenTest {
protected:
  FlowOutcome Edit(SamplerType samplerType, const std::string& typed) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome status = FlowOutcomeOf(-1);
    ExpectBack(EditCopyPreferences(ctx, menu, &depth, samplerType, &status));
    return status;
  }
  // A reference, so a test that writes through it changes the stored tables themselves and the
  // next screen sees the new values.
  PreferenceTables& t = PrefTables();
};

// Each type of the two families: a same-type block, then the cross-type
// block of its shared floppies or hard disks with the type itself as option
// 5 among its siblings in ascending order.
TEST_F(CopyPreferencesTest, TheLineModelFollowsTheCatalogue) {
  // Options 1 and 2 belong to the same-type block, so the cross-type options start at 3. The
  // resized/resampled line takes the place of the type itself among its siblings: 4 for Emax-I and
  // Emulator III, 5 for Emax-II and 6 for ESI.
  struct Case {
    SamplerType type;
    int captionRows; // of the cross-type caption
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {kSamplerEmaxI, 1,
       {"3. Copy banks in original EMAX-I format (don't convert)",
        "4. Convert the banks to resized/resampled EMAX-I format", "5. Convert the banks to EMAX-II format"}},
      {kSamplerEmaxII, 1,
       {"3. Copy banks in original EMAX-II format (don't convert)", "4. Convert the banks to EMAX-I format",
        "5. Convert the banks to resized/resampled EMAX-II format"}},
      {kSamplerEmulatorIII, 2,
       {"3. Copy banks in original EMULATOR-III format (don't convert)",
        "4. Convert the banks to resized/resampled EMULATOR-III format",
        "5. Convert the banks to EMULATOR-IIIX format", "6. Convert the banks to ESI-V3 format"}},
      {kSamplerEsi, 1,
       {"3. Copy banks in original ESI-V3 format (don't convert)", "4. Convert the banks to EMULATOR-III format",
        "5. Convert the banks to EMULATOR-IIIX format", "6. Convert the banks to resized/resampled ESI-V3 format"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Edit(c.type, "\x1b"), FlowOutcome::Cancelled) << c.type;
    EXPECT_EQ(RowOf("WHEN BOTH SOURCE AND TARGET SAMPLER ARE"), 2) << c.type << console.Dump();
    EXPECT_TRUE(Marked("1. Perform a normal copy from source to target")) << c.type;
    const int first = RowOf(c.options[0]);
    // The cross-type caption starts at row 6 and the options follow it directly: row 7 after a
    // caption of one row, row 8 after the two rows of Emulator III.
    EXPECT_EQ(first, 6 + c.captionRows) << c.type << console.Dump();
    for (std::size_t i = 0; i < c.options.size(); ++i)
      EXPECT_EQ(RowOf(c.options[i]), first + static_cast<int>(i)) << c.type << " " << i;
    EXPECT_TRUE(Marked(c.options[0])) << c.type;
    // One mark for each of the two blocks.
    EXPECT_EQ(MarkedRows(), 2) << c.type;
  }
  // Reads the screen of the last case in the table, so ESI has to remain the last entry.
  EXPECT_TRUE(Shows("SELECT PREFERENCES FOR COPYING ESI-V3 BANKS TO EIII/X/ESI FILES/DISKS"));
  // The Emulator III caption with its kind list is over 70 characters.
  Edit(kSamplerEmulatorIII, "\x1b");
  EXPECT_TRUE(Shows("WHEN COPYING EMULATOR-III BANKS TO EMULATOR-III/X/ESI"));
  EXPECT_EQ(RowOf("HD IMAGE, HARD DISK:"), 7);
}

TEST_F(CopyPreferencesTest, TheStoredTargetTypeIsMarkedAndChoicesAreStored) {
  t.SiblingCopyMode[0] = 2;
  t.SiblingCopyTarget[0] = 1;
  EXPECT_EQ(Edit(kSamplerEmaxI, "\x1b"), FlowOutcome::Cancelled);
  EXPECT_TRUE(Marked("5. Convert the banks to EMAX-II format")) << console.Dump();

  // One script answers both blocks: 2 sets the same-type option to 1, and 5 selects Emulator IIIX,
  // stored as mode 2 with target 4.
  EXPECT_EQ(Edit(kSamplerEmulatorIII, "25\r"), FlowOutcome::Done);
  EXPECT_EQ(t.SiblingCopyOption[3], 1);
  EXPECT_EQ(t.SiblingCopyMode[3], 2);
  EXPECT_EQ(t.SiblingCopyTarget[3], 4);
  // Resampling within the type is mode 1, and the target becomes the type's own index, 3,
  // replacing the 4 from the previous choice.
  EXPECT_EQ(Edit(kSamplerEmulatorIII, "4\r"), FlowOutcome::Done);
  EXPECT_EQ(t.SiblingCopyMode[3], 1);
  EXPECT_EQ(t.SiblingCopyTarget[3], 3);
  EXPECT_EQ(t.SiblingCopyMode[0], 2); // other types keep theirs
}

TEST_F(CopyPreferencesTest, NotShownOrNothingToAsk) {
  t.SiblingCopyMode[1] = 1;
  t.SiblingCopyTarget[1] = 1;
  // 9 is no valid answer, so entries that read differently after the call were filled in from the
  // stored tables.
  std::vector<int> same(30, 9), methods(30, 9), targets(30, 9);
  CopyPreferencesAsked asked{-1, -1, -1};
  FlowOutcome status = FlowOutcomeOf(-1);
  // With show left out, the stored answers for Emax-II are copied to index 1 of the arrays and no
  // key is needed. The asked field still becomes 1, because there was a question that applied.
  ExpectBack(DefineCopyPreferences(ctx, menu, &depth,
                                   {.targetType = kSamplerEmaxII,
                                    .sameTypeQuestion = 1,
                                    .sameTypeAnswers = same.data(),
                                    .methods = methods.data(),
                                    .targetTypes = targets.data()},
                                   &asked, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(asked.asked, 1);
  EXPECT_EQ(methods[1], 1);
  EXPECT_EQ(targets[1], 1);
  EXPECT_EQ(same[1], 0);
  EXPECT_EQ(t.SiblingCopyMode[1], 1);

  // An Emax-I bank file alone holds no other type, and the same-type question is off.
  const TargetChoice bankFile{.imageType = kImageTypeEmaxIBank};
  // Here show is 1, but with both blocks ruled out the call returns Done without a screen, and
  // asked goes back to 0.
  ExpectBack(DefineCopyPreferences(ctx, menu, &depth,
                                   {.show = 1,
                                    .targetType = kSamplerEmaxI,
                                    .target = &bankFile,
                                    .sameTypeAnswers = same.data(),
                                    .methods = methods.data(),
                                    .targetTypes = targets.data()},
                                   &asked, &status));
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(asked.asked, 0);
}

TEST_F(CopyPreferencesTest, AnAffiliatedTypeThatDoesNotExistEndsTheProgram) {
  keys.Type("x");
  FlowOutcome status = FlowOutcomeOf(-1);
  const TargetChoice affiliated{.imageType = kImageTypeSoundFontBank, .affiliated = 1};
  EXPECT_THROW(DefineCopyPreferences(ctx, menu, &depth,
                                     {.show = 1,
                                      .targetType = kSamplerSoundFont,
                                      .target = &affiliated,
                                      .sameTypeQuestion = 1},
                                     nullptr, &status),
               plat::ProcessExit);
  EXPECT_TRUE(Shows("Errorcode 2529")) << console.Dump();
  // ExpectBack never gets to run when the call throws, so an object still hanging below the menu
  // has to be freed by hand.
  if (menu->child != nullptr) FreeEventObjectChain(ctx, menu->child);
  menu->child = nullptr;
}

} // namespace
} // namespace qorv
