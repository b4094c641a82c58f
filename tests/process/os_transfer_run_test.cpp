/*
 * Runs TransferOperatingSystem against a scripted reader and copier and checks which systems are
 * copied, where they go and what is left after a failure. A test fills `found` and adjusts the
 * request that SetUp prepared, then calls Run, which leaves the answer in `out` while the copier
 * logs its target paths in `copiedTo`. The two services read the fixture's members when they are
 * called, so those may be set right up to Run. A test that runs more than once has to put back
 * what the earlier run left in them. The last test joins names on plain strings and needs none of
 * this.
 */
#include "process/os_transfer_run.h"

#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "files/program_drive_fixture.h"
#include "platform/testing/scripted_keys.h"
#include "prefs/working_folders.h"
#include "process/target_affiliation.h"
#include "records/source_sampler_table.h"
#include "screen/progress.h"
#include "platform/testing/virtual_console.h"

namespace qorv {
namespace {

// Status defaults to 1, the value the successful transfers here use; the refusal table passes 2 to
// get a system that counts as unidentified. Both numbers are narrowed to 8 bits, so keep them
// within -128 to 127.
OsInfo MakeOs(int modelIndex, int osType, const std::string& version, int status = 1) {
  OsInfo os;
  os.status = status;
  os.modelIndex = static_cast<std::int8_t>(modelIndex);
  os.osType = static_cast<std::int8_t>(osType);
  os.version = version;
  return os;
}

// The reader hands out `found`; the copier writes a file at the target (or
// fails after a partial one when failAt is its call number).
class OsTransferProcessTest : public testing::ProgramDriveTest {
protected:
  std::vector<OsInfo> found;
  std::vector<std::string> copiedTo;
  // Counts from 1 and is compared with the size of `copiedTo`, so -1 matches no call and the
  // copier succeeds throughout.
  int failAt = -1;
  OsCopyServices services;
  OsRunTransferRequest req;
  OsTransferResult out;
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  int depth = 0;

  // The base SetUp has to come first, since the lines after it use the drive. The Temp folder is
  // made here and registered as the folder for temporary images, which is where an extraction
  // without a target location puts its files.
  void SetUp() override {
    testing::ProgramDriveTest::SetUp();
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Temp"));
    SetTypeFolder(ctx, kImageTypeTemporary, 1, Win("Temp\\").c_str());
    // Captures the fixture rather than a copy of the list, so a test can fill `found` after SetUp
    // has run.
    services.GetOsDataForCopy = [this](CallContext&, LocationRecord, int, int, const std::vector<std::uint8_t>*,
                                       std::vector<OsInfo>* list, int* count, int) {
      *list = found;
      *count = static_cast<int>(found.size());
      return InitResultRecord();
    };
    services.CopyOrGenerateOs = [this](CallContext&, EventObject* current, int*, OsInfo, OsInfo target,
                                       const OsCopyRequest&, ResultRecord* result, int* outcome) {
      // Logged before the failure check below, so the size of the list is the number of the
      // current call.
      copiedTo.push_back(target.location.fullPath);
      const std::string prefix = "P:\\QORV\\";
      // A starts-with test: only targets below the program folder become real files.
      // P:\QORV\Temp\OS_1.X, for example, is touched as Temp/OS_1.X; other paths are only logged.
      if (target.location.fullPath.rfind(prefix, 0) == 0) {
        std::string relative = target.location.fullPath.substr(prefix.size());
        for (char& c : relative)
          if (c == '\\') c = '/';
        // Written before the outcome is decided, so a failing call leaves a file behind for the
        // transfer to remove.
        Touch(relative, "partial");
      }
      if (static_cast<int>(copiedTo.size()) == failAt) {
        *outcome = 2;
        *result = MakeResult(2300, 'E', "The copy failed.");
      } else {
        *outcome = 1;
      }
      return current;
    };
    // The baseline is a request that succeeds: an Emax II floppy image as source, an Emax system
    // as target and one sampler type. The refusal cases each spoil it in their own way.
    req.sourceClass = 1;
    req.source.imageType = kImageTypeEmaxIIFloppyImage;
    req.source.fullPath = Win("Images\\DISK.EII");
    req.source.name = "DISK.EII";
    req.targetImageType = kImageTypeEmaxOs;
    req.targetSamplerTypes = {kSamplerEmaxII};
    req.services = &services;
  }
  // The copier returns the event it was given and the transfer starts with none, so null has to
  // come back.
  void Run() { EXPECT_EQ(TransferOperatingSystem(ctx, nullptr, &depth, req, &out), nullptr); }
};

// Two systems share the numbers 1 and 5, and the later one, 2.1, displaces 1.0. That leaves two of
// the three found, numbered 1 and 2 both in their slots and in their file names.
TEST_F(OsTransferProcessTest, ExtractionTakesTheLastOfTheTypeIntoNumberedTemporaryFiles) {
  found = {MakeOs(0, 0, "3.1"), MakeOs(1, 5, "1.0"), MakeOs(1, 5, "2.1")};
  req.targetSamplerTypes = {kSamplerEmaxI, kSamplerEmaxII};
  Run();
  ASSERT_EQ(out.outcome, 1) << out.result.text;
  EXPECT_EQ(out.handled, 1);
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(out.list[0].version, "3.1");
  EXPECT_EQ(out.list[1].version, "2.1");
  EXPECT_EQ(out.list[1].location.slot, 2);
  EXPECT_EQ(out.names, "EMAX V3.1, EMAX-II V2.1");
  ASSERT_EQ(copiedTo.size(), 2u);
  // Compares only the start of the path, which leaves the extension open.
  EXPECT_EQ(copiedTo[0].rfind(Win("Temp\\OS_1."), 0), 0u) << copiedTo[0];
  EXPECT_EQ(copiedTo[1].rfind(Win("Temp\\OS_2."), 0), 0u) << copiedTo[1];
}

// Both types are asked for and both are found, yet only 3.1 is copied, and to the given path
// itself instead of a numbered temporary file.
TEST_F(OsTransferProcessTest, ATargetLocationTakesOnlyTheFirstChosenSystem) {
  found = {MakeOs(0, 0, "3.1"), MakeOs(1, 5, "2.1")};
  req.targetSamplerTypes = {kSamplerEmaxI, kSamplerEmaxII};
  LocationRecord target;
  target.imageType = kImageTypeEmaxIIFloppyImage;
  target.fullPath = Win("Images\\TARGET.EII");
  req.targetLocation = &target;
  req.targetImageType = kImageTypeEmaxIIFloppyImage;
  req.sourceClass = 1;
  Run();
  ASSERT_EQ(out.outcome, 1) << out.result.text;
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(out.list[0].version, "3.1");
  EXPECT_EQ(copiedTo, std::vector<std::string>{target.fullPath});
}

// With failAt 2 the first file is complete and the second partial, and both must go; `handled`
// stays 0 although one copy succeeded. With failAt 1 there is just the partial file.
TEST_F(OsTransferProcessTest, AFailedCopyRemovesEveryTemporaryFileMade) {
  found = {MakeOs(0, 0, "3.1"), MakeOs(1, 5, "2.1")};
  req.targetSamplerTypes = {kSamplerEmaxI, kSamplerEmaxII};
  failAt = 2;
  Run();
  EXPECT_EQ(out.outcome, 2);
  EXPECT_EQ(out.result.code, 2300);
  EXPECT_EQ(out.handled, 0);
  EXPECT_TRUE(Names("Temp").empty());
  failAt = 1;
  // Without this the next call would be number 3, failAt 1 would never match and the second run
  // would succeed.
  copiedTo.clear();
  Run();
  EXPECT_EQ(out.outcome, 2);
  EXPECT_TRUE(Names("Temp").empty());
}

// Attaching the system also clears the reuse request: reuseSourceOs goes from 1 to 0 as osStored
// becomes 1.
TEST_F(OsTransferProcessTest, TheSpecsOfTheTargetsGetTheSystemAttached) {
  found = {MakeOs(1, 5, "2.1")};
  TargetImageSpecTable targetSpecs;
  targetSpecs[1].format.osMode = 0;
  targetSpecs[1].format.reuseSourceOs = 1;
  req.targetSpecs = &targetSpecs;
  Run();
  ASSERT_EQ(out.outcome, 1) << out.result.text;
  EXPECT_EQ(targetSpecs[1].format.osStored, 1);
  EXPECT_EQ(targetSpecs[1].format.reuseSourceOs, 0);
  EXPECT_EQ(targetSpecs[1].os.version, "2.1");
}

// From a disk the transfer shows what it does on a level of its own, one
// below the caller's, and the copy fills that level.
TEST_F(OsTransferProcessTest, ADiskTransferShowsItsOwnLevels) {
  struct Case {
    int displayMode, direction;
    std::vector<std::string> read, copied; // heading and title lines seen by the reader and the copier
  } cases[] = {
      {2, 0,
       {"PROCESSING ITEM 1/2 - CHECKING OS ON FLOPPY DISK IMAGE FILE",
        "QORV is checking the operating system on", "the source floppy disk image file."},
       {"PROCESSING ITEM 1/2 - EXTRACTING OS FROM FLOPPY DISK IMAGE FILE",
        "QORV is extracting the operating system from", "the source floppy disk image file."}},
      {2, 1,
       {"PROCESSING ITEM 1/2 - CHECKING OS ON FLOPPY DISK IMAGE FILE",
        "QORV is checking the operating system on", "the source floppy disk image file."},
       {"PROCESSING ITEM 1/2 - COPYING OS TO FLOPPY DISK IMAGE FILE",
        "QORV is copying the operating system to", "the target floppy disk image file."}},
      {0, 1, {"", "", ""}, {"", "", ""}},
  };
  // The levels are reset for each case, so the last one, which expects empty lines, can't see
  // texts left by the case before it.
  for (const Case& c : cases) {
    ResetProgressForTest();
    found = {MakeOs(1, 5, "2.1")};
    std::vector<std::string> read, copied;
    int copyLevel = -1;
    // Pads missing lines with empty strings, so the result has three entries like the lists in the
    // table.
    const auto seen = [](int level) {
      const ProgressLevel& l = GetProgressLevel(level);
      return std::vector<std::string>{l.heading, l.text.size() > 0 ? l.text[0] : "", l.text.size() > 1 ? l.text[1] : ""};
    };
    // Wraps a copy of the fixture's services: each wrapper notes what is on screen at the moment
    // of its call, then forwards. Looking after Run would be too late for the checking texts, as
    // the copy shows its own on the same level.
    OsCopyServices watched = services;
    watched.GetOsDataForCopy = [&](CallContext& cx, LocationRecord l, int a, int b,
                                   const std::vector<std::uint8_t>* d, std::vector<OsInfo>* list, int* count, int w) {
      read = seen(2);
      return services.GetOsDataForCopy(cx, l, a, b, d, list, count, w);
    };
    watched.CopyOrGenerateOs = [&](CallContext& cx, EventObject* current, int* dp, OsInfo from, OsInfo to,
                                   const OsCopyRequest& how, ResultRecord* result, int* outcome) {
      copied = seen(2);
      copyLevel = how.progress.progressLevel;
      return services.CopyOrGenerateOs(cx, current, dp, from, to, how, result, outcome);
    };
    req.services = &watched;
    req.displayMode = c.displayMode;
    req.direction = c.direction;
    req.targetImageType = kImageTypeEmaxIIFloppyImage;
    LocationRecord target;
    target.imageType = kImageTypeEmaxIIFloppyImage;
    target.fullPath = Win("Images\\TARGET.EII");
    // Direction 1 copies onto a given disk image; direction 0 has no target location and extracts
    // to a temporary file, so the next line changes the target type to match.
    req.targetLocation = c.direction == 1 ? &target : nullptr;
    if (c.direction == 0) req.targetImageType = kImageTypeEmaxOs;
    req.title = "PROCESSING ITEM 1/2";
    // The caller sits on level 1, so the transfer's own level is the 2 that `seen` reads. In
    // display mode 0 no level is added and the copy reports on level 1.
    req.progress = {.progressOn = 1, .progressLevel = 1, .progressStep = 3, .progressShare = 500};
    copiedTo.clear();
    Run();
    ASSERT_EQ(out.outcome, 1) << out.result.text;
    EXPECT_EQ(read, c.read) << c.displayMode << "/" << c.direction;
    EXPECT_EQ(copied, c.copied) << c.displayMode << "/" << c.direction;
    EXPECT_EQ(copyLevel, c.displayMode == 0 ? 1 : 2) << "the copy fills the level it is shown on";
  }
}

// `set` spoils one aspect of the working request, the systems found or the target specs. It is a
// std::function because one case captures the fixture to reach its context.
struct RefusalCase {
  const char* name;
  int code;
  std::function<void(OsRunTransferRequest&, std::vector<OsInfo>&, TargetImageSpecTable&)> set;
};

TEST_F(OsTransferProcessTest, RefusalsFailOrAreSilentWhenSkippingIsSuccess) {
  const std::vector<RefusalCase> cases = {
      {"no preservation asked", 1513,
       [](OsRunTransferRequest& r, std::vector<OsInfo>&, TargetImageSpecTable& s) {
         s[1].format.reuseSourceOs = 0;
         r.targetSpecs = &s;
       }},
      {"data missing", 1964, [](OsRunTransferRequest& r, std::vector<OsInfo>&, TargetImageSpecTable&) { r.dataKind = 1; }},
      {"target holds none", 1533,
       [](OsRunTransferRequest& r, std::vector<OsInfo>&, TargetImageSpecTable&) { r.targetImageType = kImageTypeWav; }},
      {"source holds none", 1510,
       [](OsRunTransferRequest& r, std::vector<OsInfo>&, TargetImageSpecTable&) { r.source.imageType = kImageTypeWav; }},
      {"not compatible", 1514,
       [](OsRunTransferRequest& r, std::vector<OsInfo>&, TargetImageSpecTable&) {
         r.source.imageType = kImageTypeAkaiFloppyImage;
       }},
      {"wrong source class", 1515,
       [](OsRunTransferRequest& r, std::vector<OsInfo>&, TargetImageSpecTable&) { r.sourceClass = 2; }},
      {"none found", 1516, [](OsRunTransferRequest&, std::vector<OsInfo>& f, TargetImageSpecTable&) { f.clear(); }},
      {"first unidentified", 1518,
       [](OsRunTransferRequest&, std::vector<OsInfo>& f, TargetImageSpecTable&) {
         // The second system would fit the request, but an unidentified first one is enough to
         // refuse the transfer.
         f = {MakeOs(1, 5, "1.0", 2), MakeOs(1, 5, "2.1")};
       }},
      {"no type chosen", 1518,
       [](OsRunTransferRequest&, std::vector<OsInfo>& f, TargetImageSpecTable&) { f = {MakeOs(2, 6, "1.0")}; }},
      {"target type not writable", 2459,
       [](OsRunTransferRequest& r, std::vector<OsInfo>&, TargetImageSpecTable&) {
         // Static because the request keeps a pointer to it, which must still be valid when Run is
         // called after this function has returned.
         static LocationRecord target;
         target.imageType = kImageTypeEmaxIIEmx;
         r.targetLocation = &target;
         r.targetImageType = kImageTypeEmaxIIFloppyImage;
       }},
      {"affiliated target without an affiliation", 1717,
       [](OsRunTransferRequest& r, std::vector<OsInfo>&, TargetImageSpecTable&) {
         static const TargetChoice chosen{.imageType = kImageTypeEmaxOs, .affiliated = 1};
         r.target = &chosen;
       }},
      {"a target sampler type without a member", 1717,
       [this](OsRunTransferRequest& r, std::vector<OsInfo>&, TargetImageSpecTable&) {
         // Assigned separately from the declaration, since a static's initialiser would run only
         // once and this choice has to be resolved with the current context on each call.
         static TargetChoice chosen;
         chosen = ResolveTargetChoice(ctx, kImageTypeEmaxIIFloppyImage, kSamplerNone, 1);
         r.target = &chosen;
         r.targetImageType = chosen.imageType;
         r.targetSamplerTypes = {kSamplerEmaxII, kSamplerSp12};
       }},
  };
  for (const RefusalCase& c : cases) {
    for (int skip : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (skip == 1 ? " skip" : ""));
      // Put back at the end of the pass, so changes don't pile up and pointers to this pass's spec
      // table don't outlive it.
      OsRunTransferRequest saved = req;
      TargetImageSpecTable targetSpecs;
      targetSpecs[1].format.reuseSourceOs = 1;
      found = {MakeOs(1, 5, "2.1")};
      // Comes after the defaults above, so that a case can override them.
      c.set(req, found, targetSpecs);
      req.skipIsSuccess = skip;
      copiedTo.clear();
      Run();
      // Fatal internal failures stay failures; "nothing to transfer" is
      // silent when skipping counts as success.
      const bool nothingToDo = c.code != 1964 && c.code != 2459 && c.code != 1717;
      // Code 1513, for instance, gives outcome 2 without skipping and outcome 1 with a clean
      // result when skipping, whereas 1964 gives outcome 2 both times.
      if (skip == 1 && nothingToDo) {
        EXPECT_EQ(out.outcome, 1);
        EXPECT_TRUE(out.result.ok());
      } else {
        EXPECT_EQ(out.outcome, 2);
        EXPECT_EQ(out.result.code, c.code) << out.result.text;
      }
      EXPECT_EQ(out.handled, 0);
      EXPECT_TRUE(copiedTo.empty());
      req = saved;
    }
  }
}

// The separator counts towards the limit: 40 + 2 + 40 is 82 and is left out, while 40 + 2 + 30 is
// 72 and fits. A name that is left out doesn't end the list.
TEST(OsNamesTest, ANameThatWouldPass79IsLeftOutAndALaterShorterOneKept) {
  std::string joined;
  JoinOsName(&joined, std::string(40, 'A'));
  JoinOsName(&joined, std::string(40, 'B'));
  EXPECT_EQ(joined, std::string(40, 'A'));
  JoinOsName(&joined, std::string(30, 'C'));
  EXPECT_EQ(joined, std::string(40, 'A') + ", " + std::string(30, 'C'));
}

} // namespace
} // namespace qorv
