/*
 * Checks how overview and file name requests are filled from the preferences, redirected to
 * another image type, copied and released. The setup functions read Prefs() when they are called,
 * so a test writes the preferences it depends on first. Requests hold optional records in slots
 * that test as true when filled, and the copy test compares these slots after one side has
 * changed.
 */
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "screen/overview_request.h"

#include <gtest/gtest.h>

#include "prefs/working_folders.h"
#include "records/os_info.h"
#include "records/file_name_request.h"
#include "settings/preferences.h"
#include "wav/wav_records.h"

namespace qorv {
namespace {

class OverviewRequestTest : public ::testing::Test {
protected:
  CallContext ctx;
};

TEST_F(OverviewRequestTest, SetupsByMode) {
  struct Case {
    int invalidPref, sizePref;
    int choice;
    int invalid, size, emptyPolicy;
  };
  // A preference of 2 turns the warning on for an overview (choice 0) but off for a file choice,
  // while 1 keeps it on in both. emptyPolicy is 3 when an overview has invalid-file warnings on
  // and 2 in the other rows: {1, 0, 0} gives 3, {1, 1, 1} gives 2.
  for (const Case& c : {Case{2, 2, 0, 1, 1, 3}, Case{2, 2, 1, 0, 0, 2}, Case{1, 1, 1, 1, 1, 2},
                        Case{0, 0, 0, 0, 0, 2}, Case{1, 0, 0, 1, 0, 3}}) {
    Prefs().InvalidFileWarnings = c.invalidPref;
    Prefs().InconsistentSizeWarnings = c.sizePref;
    OverviewRequest r;
    if (c.choice == 1) SetupFileChoiceRequest(ctx, kImageTypeEmaxIBank, &r);
    else SetupFileOverviewRequest(ctx, kImageTypeEmaxIBank, &r);
    EXPECT_EQ(r.invalidFileWarnings, c.invalid) << c.invalidPref << " " << c.choice;
    EXPECT_EQ(r.inconsistentSizeWarnings, c.size) << c.sizePref << " " << c.choice;
    EXPECT_EQ(r.emptyPolicy, c.emptyPolicy) << c.invalidPref << " " << c.choice;
    EXPECT_EQ(r.mode, c.choice);
    EXPECT_EQ(r.offerNewFile, c.choice);
    EXPECT_EQ(r.checkFileOnAccept, c.choice);
    EXPECT_EQ(r.selectionKind, c.choice == 1 ? 1 : 2);
    EXPECT_EQ(r.preselect, c.choice == 1 ? 2 : 1);
    EXPECT_EQ(r.folder, GetTypeFolder(ctx, kImageTypeEmaxIBank));
    EXPECT_EQ(r.offerChangeFolder, 1);
    EXPECT_EQ(r.newFileText, "-- NEW FILE --");
    EXPECT_EQ(r.screenType, kNoScreenType);
    EXPECT_EQ(r.title, "-");
  }
  // At 0 a file choice does not list files, but an overview still does. The same request is set up
  // twice, so the second call must overwrite listFiles.
  Prefs().ShowExistingFilesOverview = 0;
  OverviewRequest r;
  SetupFileChoiceRequest(ctx, kImageTypeEmuIIBank, &r);
  EXPECT_EQ(r.listFiles, 0);
  SetupFileOverviewRequest(ctx, kImageTypeEmuIIBank, &r);
  EXPECT_EQ(r.listFiles, 1);
}

TEST_F(OverviewRequestTest, RetargetKeepsTheModeAndPointsAtTheNewType) {
  OverviewRequest r;
  SetupFileChoiceRequest(ctx, kImageTypeEmaxIBank, &r);
  r.samplerType = kSamplerEmaxII;
  r.preselectLocation.Set(LocationRecord{});
  // A fresh choice request has selectionKind 1 and preselect 2; retargeting sets both to 3, while
  // the sampler type and location set by hand above survive.
  RetargetOverviewRequest(ctx, kImageTypeEmaxIIBank, &r);
  EXPECT_EQ(r.mode, 1);
  EXPECT_EQ(r.imageType, kImageTypeEmaxIIBank);
  EXPECT_EQ(r.folder, GetTypeFolder(ctx, kImageTypeEmaxIIBank));
  EXPECT_EQ(r.selectionKind, 3);
  EXPECT_EQ(r.preselect, 3);
  EXPECT_EQ(r.samplerType, kSamplerEmaxII);
  EXPECT_TRUE(r.preselectLocation);
}

TEST_F(OverviewRequestTest, CopiesOwnTheirRecords) {
  EXPECT_EQ(CopyOverviewRequest(ctx, nullptr), nullptr);
  auto r = NewOverviewRequest(ctx);
  auto empty = CopyOverviewRequest(ctx, r.get());
  EXPECT_FALSE(empty->preselectLocation || empty->preselectOs || empty->preselectWav || empty->chosenFile ||
               empty->chosenOs || empty->chosenWav);

  FileNameRecord chosen;
  chosen.baseName = "PIANO";
  r->chosenFile.Set(chosen);
  r->preselectOs.Set(OsInfo{});
  r->preselectWav.Set(WavFileRecord{});
  auto copy = CopyOverviewRequest(ctx, r.get());
  ASSERT_TRUE(copy->chosenFile);
  EXPECT_NE(copy->chosenFile.get(), r->chosenFile.get());
  r->chosenFile->baseName = "ORGAN";
  EXPECT_EQ(copy->chosenFile->baseName, "PIANO");

  // Free empties chosenFile but keeps the preselected records; Delete clears those too. The
  // request object itself outlives both calls, as copy is still read afterwards.
  FreeOverviewRequest(ctx, copy.get());
  EXPECT_FALSE(copy->chosenFile);
  EXPECT_TRUE(copy->preselectOs);
  DeleteOverviewRequest(ctx, copy.get());
  EXPECT_FALSE(copy->preselectOs || copy->preselectWav);
  EXPECT_TRUE(r->preselectOs);  // the original keeps its own
}

TEST_F(OverviewRequestTest, FreshFileNameRequest) {
  Prefs().InvalidFileWarnings = 2;
  Prefs().InconsistentSizeWarnings = 2;
  FileNameRequest q;
  // Starts from 0 so that the 1 below must come from InitFileNameRequest. A warning preference of
  // 2 becomes 0 here, as it does for a file choice.
  q.singleFile = 0;
  InitFileNameRequest(ctx, &q);
  EXPECT_EQ(q.singleFile, 1);
  EXPECT_EQ(q.showOverview, 0);
  EXPECT_EQ(q.checkPlan, 0);
  EXPECT_EQ(q.nameList, nullptr);
  EXPECT_EQ(q.askOverwrite1, 1);
  EXPECT_EQ(q.offerAlways, 0);
  EXPECT_EQ(q.invalidFileWarnings, 0);
  EXPECT_EQ(q.inconsistentSizeWarnings, 0);
  Prefs().InvalidFileWarnings = 1;
  InitFileNameRequest(ctx, &q);
  EXPECT_EQ(q.invalidFileWarnings, 1);
}

} // namespace
} // namespace qorv
