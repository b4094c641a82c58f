// The screens an image type opens, for every type and the numbers around
// them: the rows of the type table must give exactly these.
#include "catalogue/image_overview_traits.h"
#include "catalogue/image_screen_traits.h"
#include "catalogue/image_types.h"
#include "browse/bank_overview_screen.h"
#include "browse/os_overview_screen.h"
#include "browse/overview_screen.h"
#include "catalogue/sampler_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace qorv {
namespace {

// Takes plain ints so that image types convert on their way in; the result does not depend on the
// order of the list.
bool Among(int t, std::initializer_list<int> list) { return std::find(list.begin(), list.end(), t) != list.end(); }

template <typename Check> void ForEveryType(Check check) {
  // Walks -3 to 70, then jumps to 999 and ends at 1002, 78 numbers in all. The numbers on both
  // sides of the types are there to show that an unknown type gets the default answer. A type
  // numbered from 71 to 998 would not be visited, so the 70 has to move if the numbering grows
  // past it.
  for (int t = -3; t <= 1002; t = t == 70 ? 999 : t + 1) check(ImageType{t});
}

TEST(ScreenTypesByImageType, OsOverview) {
  ForEveryType([](ImageType t) {
    // Zero is the answer for a type without such a screen. The conditions below are tested one
    // after the other without else, so a type listed in two of them would take the later number.
    int want = 0;
    if (Among(t, {kImageTypeEmaxFloppyDisk, kImageTypeEmaxIHardDisk, kImageTypeEmaxIHardDiskImage,
                  kImageTypeEmaxIFloppyImage, kImageTypeEmaxIHxcImage}))
      want = 68;
    if (Among(t, {kImageTypeEmaxIIHardDisk, kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIIFloppyImage,
                  kImageTypeEmaxIIHxcImage}))
      want = 237;
    if (Among(t, {kImageTypeAkaiFloppyImage, kImageTypeAkaiFloppyDisk, kImageTypeAkaiHxcImage})) want = 12;
    if (Among(t, {kImageTypeEmuIIIHardDisk, kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIIIOsFloppyDisk,
                  kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage}))
      want = 314;
    if (Among(t, {kImageTypeEmuIFloppyImage, kImageTypeEmuIHxcImage})) want = 175;
    if (Among(t, {kImageTypeEmuIIFloppyImage, kImageTypeEmuIIHxcImage, kImageTypeEmuIIHardDisk,
                  kImageTypeEmuIIHardDiskImage}))
      want = 192;
    // The type is printed on failure because all types run inside one test; EXPECT rather than
    // ASSERT lets the remaining types still be checked.
    EXPECT_EQ(OsOverviewScreenType(t), want) << t;
  });
}

TEST(ScreenTypesByImageType, BankOverview) {
  ForEveryType([](ImageType t) {
    // A drive and the image of that drive have different screens here, for example 222 and 223 for
    // the Emax II, unlike the OS overview above, where both share one number.
    int want = 0;
    if (t == kImageTypeEmaxFloppyDisk) want = 75;
    if (t == kImageTypeEmaxIIHardDisk) want = 222;
    if (t == kImageTypeEmaxIIHardDiskImage) want = 223;
    if (t == kImageTypeEmaxIHardDisk) want = 65;
    if (t == kImageTypeEmaxIHardDiskImage) want = 67;
    if (t == kImageTypeEmuIIIHardDisk) want = 18;
    if (t == kImageTypeEmuIIIHardDiskImage) want = 19;
    if (t == kImageTypeEmuIIHardDisk) want = 332;
    if (t == kImageTypeEmuIIHardDiskImage) want = 333;
    // The flag is set to the opposite of the expected answer before the call: false for the Emax
    // floppy, true for the rest. A function that left it untouched would therefore fail for every
    // type.
    bool first = !(t == kImageTypeEmaxFloppyDisk);
    EXPECT_EQ(GetBankOverviewScreenType(t, &first), want) << t;
    EXPECT_EQ(first, t == kImageTypeEmaxFloppyDisk) << t;
  });
}

TEST(ScreenTypesByImageType, OsPlace) {
  ForEveryType([](ImageType t) {
    // A drive is the fallback, so numbers that are no image type at all are expected to give
    // kDrive as well.
    OsPlaceKind want = OsPlaceKind::kDrive;
    // The Emulator III OS floppy and HxC images count as OS files, while the other floppy and HxC
    // images named below count as image files. Moving them to the second list would change the
    // expected place, since that condition runs last.
    if (Among(t, {kImageTypeEmaxOs, kImageTypeAkaiOs, kImageTypeEmuIOs, kImageTypeEmuIIOs, kImageTypeEmuIIIOs,
                  kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIIOsHxcImage}))
      want = OsPlaceKind::kOsFiles;
    if (Among(t, {kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIHardDiskImage, kImageTypeAkaiFloppyImage,
                  kImageTypeEmuIIIHardDiskImage, kImageTypeEmuIFloppyImage, kImageTypeEmuIIFloppyImage,
                  kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage, kImageTypeEmuIHxcImage,
                  kImageTypeEmuIIHxcImage, kImageTypeEmaxIHxcImage, kImageTypeEmaxIIHxcImage, kImageTypeAkaiHxcImage,
                  kImageTypeEmuIIHardDiskImage}))
      want = OsPlaceKind::kImageFile;
    EXPECT_EQ(ImageScreenTraitsOf(t).osPlace, want) << t;
  });
}

TEST(ScreenTypesByImageType, StoredBankSampleMenus) {
  ForEveryType([](ImageType t) {
    const bool want = Among(t, {kImageTypeEmaxIBank, kImageTypeEmaxIIBank, kImageTypeEmaxIIHardDisk,
                                kImageTypeEmaxIHardDisk, kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIHardDiskImage});
    EXPECT_EQ(ImageScreenTraitsOf(t).storedBankSampleMenus, want) << t;
  });
}

// The Akai's operating-system files are the one OS overview whose lines keep
// their locations; the Emax floppy the one bank overview of either model.
TEST(ScreenTypesByImageType, OsLocationsAndFloppyBankOverview) {
  ForEveryType([](ImageType t) {
    // This has to agree with the table in OverviewTable, where kImageTypeAkaiOs is the one
    // kBuilderOs row whose letters include an L.
    EXPECT_EQ(OsOverviewKeepsLocations(t), t == kImageTypeAkaiOs) << t;
    EXPECT_EQ(ImageScreenTraitsOf(t).floppyBankOverview, t == kImageTypeEmaxFloppyDisk) << t;
  });
}

TEST(ScreenTypesByImageType, OverviewTable) {
  // Locations, banks, WAV records, OS records and contexts kept in step.
  struct Row {
    ImageType imageType;
    std::int32_t eventType;
    int builder;
    // One letter for each flag that must be set: L locations, B banks, W WAV records, O OS
    // records, C contexts. A letter left out means that the flag must be false, so "LB" also
    // checks that the other three are off.
    const char* keeps;
  };
  const Row rows[] = {
      {kImageTypeEmaxIEmx, 69, kBuilderFiles, "LB"},
      {kImageTypeEmaxIBank, 66, kBuilderFiles, "LB"},
      {kImageTypeEmaxIIHardDiskImage, 219, kBuilderFiles, "L"},
      {kImageTypeEmaxIHardDiskImage, 73, kBuilderFiles, "L"},
      {kImageTypeWav, 87, kBuilderWav, "W"},
      {kImageTypeEmaxOs, 79, kBuilderOs, "O"},
      {kImageTypeAkaiFloppyImage, 2, kBuilderFiles, "LB"},
      {kImageTypeAkaiFloppyDisk, 8, kBuilderFiles, "LB"},
      {kImageTypeAkaiProgram, 9, kBuilderFiles, "LB"},
      {kImageTypeAkaiSample, 10, kBuilderFiles, "LB"},
      {kImageTypeAkaiOs, 11, kBuilderOs, "LO"},
      {kImageTypeAkaiDrums, 22, kBuilderFiles, "LB"},
      {kImageTypeAkaiAnyFile, 23, kBuilderFiles, "LB"},
      {kImageTypeEmuIIIHardDiskImage, 27, kBuilderFiles, "LC"},
      {kImageTypeEmuIIIBank, 26, kBuilderFiles, "LBC"},
      {kImageTypeEmuIIBank, 31, kBuilderFiles, "LB"},
      {kImageTypeSoundFontBank, 132, kBuilderSf2, "LC"},
      {kImageTypeEmaxISounddesigner, 137, kBuilderFiles, "LB"},
      {kImageTypeEmuIBank, 167, kBuilderFiles, "LB"},
      {kImageTypeEmuIHalfBank, 168, kBuilderEmuIHalf, "LB"},
      {kImageTypeEmuIFloppyImage, 169, kBuilderFiles, "LB"},
      {kImageTypeEmuIOs, 170, kBuilderOs, "O"},
      {kImageTypeConstruction, 188, kBuilderConstruction, "LC"},
      {kImageTypeEmuIIFloppyImage, 189, kBuilderFiles, "LB"},
      {kImageTypeEmuIIOs, 190, kBuilderOs, "O"},
      {kImageTypeReportText, 207, kBuilderFiles, "L"},
      {kImageTypeReportCsv, 208, kBuilderFiles, "L"},
      {kImageTypeReportAny, 209, kBuilderFiles, "L"},
      {kImageTypeEmaxIIEmx, 220, kBuilderFiles, "LB"},
      {kImageTypeEmaxIIBank, 218, kBuilderFiles, "LB"},
      {kImageTypeEmuIIIXBank, 229, kBuilderFiles, "LBC"},
      {kImageTypeSp12SoundBank, 246, kBuilderFiles, "LB"},
      {kImageTypeSp12Sequences, 247, kBuilderFiles, "LB"},
      {kImageTypeEmaxIFloppyImage, 273, kBuilderFiles, "LB"},
      {kImageTypeEmaxIIFloppyImage, 274, kBuilderFiles, "LB"},
      {kImageTypeEmuIHxcImage, 280, kBuilderFiles, "LB"},
      {kImageTypeEmuIIHxcImage, 281, kBuilderFiles, "LB"},
      {kImageTypeEmaxIHxcImage, 282, kBuilderFiles, "LB"},
      {kImageTypeEmaxIIHxcImage, 283, kBuilderFiles, "LB"},
      {kImageTypeAkaiHxcImage, 284, kBuilderFiles, "LB"},
      {kImageTypePartitionedHardDiskImage, 308, kBuilderFiles, "L"},
      {kImageTypeEmuIIIOs, 312, kBuilderOs, "O"},
      {kImageTypeEmuIIIOsFloppyImage, 317, kBuilderOs, "O"},
      {kImageTypeEmuIIIOsHxcImage, 318, kBuilderOs, "O"},
      {kImageTypeEmuIIHardDiskImage, 331, kBuilderFiles, "L"},
      {kImageTypeEsiBank, 340, kBuilderFiles, "LBC"},
  };
  // The sampler type that picks another screen of the same type.
  struct Variant {
    ImageType imageType;
    SamplerType samplerType;
    std::int32_t eventType;
  };
  // A variant replaces the event type alone; builder and flags still come from the row of the
  // type. For example kImageTypeEmaxOs opens 236 with kSamplerEmaxII and 79 with the other sampler
  // numbers tried.
  const Variant variants[] = {{kImageTypeEmaxOs, kSamplerEmaxII, 236},
                              {kImageTypeEmuIIIOs, kSamplerEmulatorIIIX, 313},
                              {kImageTypeEmuIIIOsFloppyImage, kSamplerEmulatorIIIX, 321},
                              {kImageTypeEmuIIIOsHxcImage, kSamplerEmulatorIIIX, 322}};
  auto has = [](const char* keeps, char c) { return std::string_view(keeps).find(c) != std::string_view::npos; };
  // Runs one number past kSamplerEsi, so that a sampler value outside the named ones is shown to
  // fall back to the plain row.
  for (int sampler = kSamplerNone; sampler <= kSamplerEsi + 1; ++sampler) {
    ForEveryType([&](ImageType t) {
      const OverviewTableEntry e = GetOverviewTableEntry(t, SamplerType{sampler});
      const Row* row = nullptr;
      // The search does not stop at a match, so the last row of a type counts. A type should have
      // one row only, or the earlier one would go unchecked.
      for (const Row& r : rows)
        if (r.imageType == t) row = &r;
      // A type without a row must come back entirely empty for each sampler. The return leaves
      // only the lambda, and the loop goes on with the next type.
      if (row == nullptr) {
        EXPECT_EQ(e.eventType, 0) << t;
        EXPECT_EQ(e.builder, kBuilderNone) << t;
        EXPECT_FALSE(e.keepsLocations || e.keepsBanks || e.keepsWav || e.keepsOs || e.keepsContexts) << t;
        return;
      }
      std::int32_t want = row->eventType;
      for (const Variant& v : variants)
        if (v.imageType == t && v.samplerType == sampler) want = v.eventType;
      EXPECT_EQ(e.eventType, want) << t << " " << sampler;
      EXPECT_EQ(e.builder, row->builder) << t;
      EXPECT_EQ(e.keepsLocations, has(row->keeps, 'L')) << t;
      EXPECT_EQ(e.keepsBanks, has(row->keeps, 'B')) << t;
      EXPECT_EQ(e.keepsWav, has(row->keeps, 'W')) << t;
      EXPECT_EQ(e.keepsOs, has(row->keeps, 'O')) << t;
      EXPECT_EQ(e.keepsContexts, has(row->keeps, 'C')) << t;
    });
  }
}

} // namespace
} // namespace qorv
