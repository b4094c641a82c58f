// What the preferences answer per image type, for every type and for the
// numbers around them: the rows of the type table must give exactly these.
#include "catalogue/image_pref_traits.h"
#include "catalogue/image_types.h"
#include "prefs/pref_records.h"
#include "prefs/working_folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "records/location.h"

namespace qorv {
namespace {

// Runs past both ends of the ordinary numbers, so that negative and unassigned ones are tested as
// well. The second range covers high numbers, where 999 still has to answer like an unknown type.
std::vector<ImageType> EveryTypeAndItsNeighbours() {
  std::vector<ImageType> types;
  for (int t = -3; t <= 70; ++t) types.push_back(ImageType{t});
  for (int t = 999; t <= 1003; ++t) types.push_back(ImageType{t});
  return types;
}

bool Among(int t, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), t) != list.end(); }

// The expected folders are written out here instead of being read from the type table, so a wrong
// row cannot confirm itself. A type named in no list must answer Images, or Temp from
// kImageTypeTemporary upward.
TEST(ImageTypePrefsTest, DefaultFolderOfEveryType) {
  CallContext ctx;
  for (ImageType t : EveryTypeAndItsNeighbours()) {
    std::string folder = t >= kImageTypeTemporary ? "Temp" : "Images";
    if (Among(t, {kImageTypeNone, kImageTypeReportText, kImageTypeReportCsv, kImageTypeReportAny, kImageTypeLog}))
      folder = "Logs";
    else if (Among(t, {kImageTypeWavAlias, kImageTypeWav}))
      folder = "Wav";
    else if (Among(t, {kImageTypeEmaxFloppyDisk, kImageTypeEmaxIIHardDisk, kImageTypeEmaxIHardDisk,
                       kImageTypeAkaiFloppyDisk, kImageTypeAkaiHardDisk, kImageTypeMirageHardDisk,
                       kImageTypeEmuIIIOsFloppyDisk, kImageTypeSoftware}))
      folder = "";
    else if (Among(t, {kImageTypeEmaxOs, kImageTypeEmuIOs, kImageTypeEmuIIOs, kImageTypeEmuIIIOs,
                       kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage}))
      folder = "Os";
    else if (Among(t, {kImageTypeAkaiFloppyImage, kImageTypeAkaiProgram, kImageTypeAkaiSample, kImageTypeAkaiOs,
                       kImageTypeAkaiDrums, kImageTypeAkaiAnyFile, kImageTypeAkaiHxcImage}))
      folder = "Akais1000";
    // An empty folder gives the base alone, with no second backslash.
    EXPECT_EQ(GetDefaultFolder(ctx, t, "B:\\"), folder.empty() ? "B:\\" : "B:\\" + folder + "\\") << t;
  }
}

TEST(ImageTypePrefsTest, RelatedFolderTypesOfEveryType) {
  CallContext ctx;
  for (ImageType t : EveryTypeAndItsNeighbours()) {
    std::vector<int> related;
    // The relation is not symmetric: the any-file type lists four types, but of those only the
    // program type points back. Sample, OS and drums have none.
    if (t == kImageTypeAkaiProgram) related = {kImageTypeAkaiAnyFile};
    if (t == kImageTypeAkaiAnyFile)
      related = {kImageTypeAkaiProgram, kImageTypeAkaiSample, kImageTypeAkaiOs, kImageTypeAkaiDrums};
    if (t == kImageTypeEmuIIHardDiskImage) related = {kImageTypeEmuIIDremConfig};
    if (t == kImageTypeEmuIIDremConfig) related = {kImageTypeEmuIIHardDiskImage};
    const int n = static_cast<int>(related.size());
    // Runs from two below zero to one past the last related type. With four related types,
    // variants 0 to 3 return them and 4 is out of range; -1 and -2 count as in range but give no
    // type, so relatedType is -1.
    for (int variant = -2; variant <= n; ++variant) {
      // Start values that no correct answer has, so a field the call leaves unwritten is noticed.
      FolderPrefVariant found{.count = -1, .relatedType = -9, .variantInRange = -1};
      ASSERT_TRUE(GetFolderPrefIndex(ctx, t, variant, found).ok());
      EXPECT_EQ(found.count, n) << t;
      EXPECT_EQ(found.relatedType, variant >= 0 && variant < n ? related[static_cast<std::size_t>(variant)] : -1)
          << t << " " << variant;
      EXPECT_EQ(found.variantInRange, variant == -2 || variant < n ? 1 : 0) << t << " " << variant;
    }
  }
}

TEST(ImageTypePrefsTest, InitialDeviceOfEveryType) {
  CallContext ctx;
  for (ImageType t : EveryTypeAndItsNeighbours()) {
    DeviceRecord want;
    // Types without a branch below, unknown numbers included, keep the start values of a new
    // record and drive C.
    want.path = "\\\\.\\C:";
    if (Among(t, {kImageTypeEmaxFloppyDisk, kImageTypeEmuIIIOsFloppyDisk})) {
      want.kind = 1;
      want.driveClass = 1;
      want.path = "\\\\.\\A:";
    } else if (t == kImageTypeMirageHardDisk) {
      want.kind = 1;
      want.sectorSize = 1024;
      want.driveClass = 1;
      want.path = "\\\\.\\A:";
    } else if (t == kImageTypeAkaiFloppyDisk) {
      want.kind = 4;
      want.sectorSize = 1024;
      want.driveClass = 1;
      want.mediaVariant = 1;
      want.path = "\\\\.\\A:";
    } else if (Among(t, {kImageTypeEmaxIIHardDisk, kImageTypeEmaxIHardDisk, kImageTypeAkaiHardDisk,
                         kImageTypeEmuIIIHardDisk, kImageTypePartitionedHardDisk, kImageTypeEmuIIHardDisk})) {
      want.kind = 5;
      want.driveClass = 2;
      want.path = "\\\\.\\H:";
    }
    DeviceRecord d;
    // Set to an odd value to show that the call resets this field too.
    d.unusable = 7;
    InitDeviceRecord(ctx, t, &d);
    EXPECT_EQ(d.kind, want.kind) << t;
    EXPECT_EQ(d.sectorSize, want.sectorSize) << t;
    EXPECT_EQ(d.driveClass, want.driveClass) << t;
    EXPECT_EQ(d.mediaVariant, want.mediaVariant) << t;
    EXPECT_EQ(d.unusable, want.unusable) << t;
    EXPECT_EQ(d.path, want.path) << t;
  }
}

// The disks whose folder is the program folder itself are never checked.
TEST(ImageTypePrefsTest, FolderLeftUncheckedOfEveryType) {
  // The flag does not simply follow from an empty default folder: the Emulator III OS floppy and
  // the software type also answer with the bare base, yet are not in this list. A new type of that
  // sort needs its own decision here.
  for (ImageType t : EveryTypeAndItsNeighbours())
    EXPECT_EQ(ImagePrefTraitsOf(t).folderUnchecked,
              Among(t, {kImageTypeEmaxFloppyDisk, kImageTypeEmaxIIHardDisk, kImageTypeEmaxIHardDisk,
                        kImageTypeAkaiFloppyDisk, kImageTypeAkaiHardDisk, kImageTypeMirageHardDisk}))
        << t;
}

} // namespace
} // namespace qorv
