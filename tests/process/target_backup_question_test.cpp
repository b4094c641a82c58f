// Copying banks onto an existing hard-disk image of a family whose disks hold
// users' work asks first; other targets do not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bank/bank_fixtures.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "files/program_drive_fixture.h"
#include "filesys/hard_disk_image.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "process/target_location.h"
#include "records/location.h"
#include "samplers/emax/bank_parameters.h"
#include "screen/event_object.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// Puts one Emax II hard-disk image on the program drive and answers the list and the question with
// scripted keys.
class TargetBackupQuestionTest : public testing::ProgramDriveTest {
protected:
  void SetUp() override {
    ProgramDriveTest::SetUp();
    plat::testing::ThrowOnExit(true);
    screen = PushEventObject(ctx, nullptr, &depth, 273);
    testing::HardDiskImageBuilder b;
    b.dataSector = 8;
    // The 8 sectors before the data area, then 16 * 128 = 2048 for the data, 2056 in all.
    b.totalSectors = 8 + 16 * 128;
    b.AddEntry(120, "EMAX2 Software", {1}, 1000);
    // This entry's cluster 2 is the second of the data area, and 28672 is the size of the bank put
    // there below.
    b.AddEntry(3, "Strings", {2}, 28672);
    std::vector<std::uint8_t> image = b.Build();
    std::vector<std::uint8_t> bank(28672, 0);
    ASSERT_TRUE(BuildEmptyBankData(ctx, 1, bank).ok());
    // One cluster past DataStart is cluster 2, so the data lands where the Strings entry points.
    std::copy(bank.begin(), bank.end(), image.begin() + b.DataStart() + b.ClusterSize());
    Touch("STUDIO.EZ2", std::string(image.begin(), image.end()));
  }
  void TearDown() override {
    // Frees the chain from the screen SetUp pushed, which is why Choose insists on getting that
    // same screen back.
    FreeEventObjectChain(ctx, screen);
    plat::testing::ThrowOnExit(false);
    ProgramDriveTest::TearDown();
  }
  // Chooses the image as the target of Emax II banks with the keys after the choice.
  int Choose(const std::string& answer) {
    keys.Clear();
    // The 1 and Enter pick the first image of the list; what follows answers the question.
    keys.Type("1\r" + answer);
    LocationRecord location;
    InitLocation(ctx, &location);
    location.imageType = kImageTypeEmaxIIHardDiskImage;
    ResultRecord result;
    // Starts at neither 0 nor 1, the two results the tests expect, so a call that sets nothing
    // fails them.
    int shown = -1, direction = -1;
    EventObject* after = SelectTargetLocation(
        ctx, screen, &depth,
        {.imageType = kImageTypeEmaxIIHardDiskImage, .samplerType = kSamplerEmaxII, .userChoosesFolders = 1,
         .itemName = "-"},
        &location, &result, &shown, &direction);
    EXPECT_EQ(after, screen);
    chosen = location;
    return direction;
  }
  // Looks for a piece of the question on the console, so rewording the question breaks this.
  bool Asked() const { return console.Dump().find("may be an important backup of one of your") != std::string::npos; }

  CallContext ctx;
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  int depth = 0;
  EventObject* screen = nullptr;
  LocationRecord chosen;
};

TEST_F(TargetBackupQuestionTest, YesTakesTheImageOnceAndAlwaysStopsAsking) {
  // With 0 the question comes up; answering y leaves the 0, answering a turns it into 1.
  Prefs().ConfirmOverwrite = 0;
  EXPECT_EQ(Choose("y"), 1) << console.Dump();
  EXPECT_TRUE(Asked()) << console.Dump();
  EXPECT_EQ(chosen.name, "STUDIO.EZ2");
  EXPECT_EQ(Prefs().ConfirmOverwrite, 0) << "asked again next time";

  EXPECT_EQ(Choose("a"), 1) << console.Dump();
  EXPECT_EQ(Prefs().ConfirmOverwrite, 1);
  EXPECT_EQ(chosen.name, "STUDIO.EZ2");
}

TEST_F(TargetBackupQuestionTest, AnyOtherKeyShowsTheListAgain) {
  // Set here because the other test ends with 1.
  Prefs().ConfirmOverwrite = 0;
  // Refused, then the list again: ESC leaves it.
  EXPECT_EQ(Choose("n\x1b"), 0) << console.Dump();
  // No key left over shows that the refusal led back to a list, which took the ESC.
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(console.Dump().find("SELECT TARGET EMAX-II HARD DISK IMAGE FILE") != std::string::npos)
      << console.Dump();
  EXPECT_EQ(Prefs().ConfirmOverwrite, 0);
}

} // namespace
} // namespace qorv
