// Sampler disk validation and the content checks, on raw floppy: and disk:
// drives of the drive map.
#include <gtest/gtest.h>

#include <functional>

#include "support/drive_images.h"
#include "filesys/check/check_fixture.h"
#include "filesys/check/check_images.h"
#include "filesys/disk_validation.h"
#include "media/partition.h"
#include "platform/raw_device.h"
#include "catalogue/image_types.h"

namespace qorv::testing {
namespace {

// Runs the sampler disk validation against synthetic floppies and raw disks and compares its
// verdicts, per-type states and changes to the location. A case maps a drive, adjusts the fields
// of a Request that matter to it, and passes both to Validate, which translates the request and
// gathers the outputs in an Outcome. The location is input and output at once: validation may
// replace its image type and device values, so a case usually maps the drive again before a run
// that depends on the requested type. Check levels run from 0, which leaves the content unjudged,
// up to 4, which also fills a caller's sample area.
struct Request {
  int level = 2, lookForOs = 0, scanMode = 1, variants = 0, withRequested = 0, report = 1, warn = 0;
  int sizeGiven = 0, partitionCheck = 0, sectorCheck = 1;
  std::int32_t givenSector = 0;
  std::int64_t givenSize = 0;
  std::uint8_t* sampleArea = nullptr;
};

// The starting value of -9 is none of the results expected here, so an output that validation left
// unwritten cannot pass for a real 0 or 1. The states array is indexed by image type number, so
// states[52] is the verdict on type 52.
struct Outcome {
  ResultRecord result;
  std::int32_t valid = -9, access = -9, diskState = -9, sizeKnown = -9, sizesValid = -9, raw = -9, os = -9;
  std::int64_t size = -9, declared = -9, formatted = -9;
  ImageTypeStates states{};
  plat::DiskGeometry geometry;
};

class DiskValidationTest : public CheckTest {
protected:
  // Takes the location by reference because the cases check what validation wrote into it as well
  // as the returned outputs. With the default request this is a level 2 scan with reporting and
  // the sector size check on.
  Outcome Validate(LocationRecord& l, const Request& q = {}) {
    Outcome o;
    const SamplerDiskValidationRequest req{.checkLevel = q.level,
                                           .lookForOs = q.lookForOs,
                                           .scanMode = q.scanMode,
                                           .withVariants = q.variants,
                                           .withRequestedType = q.withRequested,
                                           .reportContent = q.report,
                                           .warnPhysicalSize = q.warn,
                                           .sizeGiven = q.sizeGiven,
                                           .partitionSizeCheck = q.partitionCheck,
                                           .sectorSizeCheck = q.sectorCheck,
                                           .givenSectorSize = q.givenSector,
                                           .givenMediumSize = q.givenSize,
                                           .sampleArea = q.sampleArea};
    o.result = ValidateSamplerDisk(ctx, l, req,
                                   {.valid = &o.valid,
                                    .accessMode = &o.access,
                                    .typeStates = &o.states,
                                    .diskState = &o.diskState,
                                    .mediumSize = &o.size,
                                    .sizeKnown = &o.sizeKnown,
                                    .declaredSize = &o.declared,
                                    .formattedSize = &o.formatted,
                                    .sizesValid = &o.sizesValid,
                                    .geometry = &o.geometry,
                                    .rawAccessOk = &o.raw,
                                    .osFound = &o.os});
    return o;
  }
};

// MapFloppy sets the drive class to 1, so it is cleared after mapping. The disk then counts as
// valid without being opened for raw access: the access mode is -2 and the raw flag 0, not the
// untouched -9.
TEST_F(DiskValidationTest, MediumClassZeroIsNotChecked) {
  LocationRecord l = MapFloppy('A', EmaxFloppy{}.Build(), kImageTypeEmaxFloppyDisk);
  l.device.driveClass = 0;
  const Outcome o = Validate(l);
  EXPECT_TRUE(o.result.ok());
  EXPECT_EQ(o.valid, 1);
  EXPECT_EQ(o.diskState, 0);
  EXPECT_EQ(o.access, -2);
  EXPECT_EQ(o.raw, 0);
  EXPECT_EQ(l.device.unusable, 0);
}

// With scan mode 0 the requested type itself has to fit the drive. A hard disk image type and the
// "not chosen" value both end in code 1673 but with different internal error numbers, hence the
// search in the text. Reporting is off, which shows that this error is returned regardless.
TEST_F(DiskValidationTest, RequestedTypeMustSuitTheMedium) {
  for (auto [type, shown] : {std::pair{kImageTypeEmaxIIHardDiskImage, "Internal error 4."}, std::pair{kImageTypeNotChosen, "Internal error 7."}}) {
    LocationRecord l = MapFloppy('A', EmaxFloppy{}.Build(), type);
    Request q;
    q.scanMode = 0;
    q.report = 0;
    const Outcome o = Validate(l, q);
    EXPECT_EQ(o.result.code, 1673);
    EXPECT_EQ(o.result.severity, 'F');
    EXPECT_NE(o.result.text.find(shown), std::string::npos) << o.result.text;
    EXPECT_EQ(o.valid, 0);
  }
}

TEST_F(DiskValidationTest, FloppyFormatsByTheDriversMediaType) {
  std::vector<std::uint8_t> blank(819200, 0);
  // Without the requested type only the Emax format stays, not adopted.
  LocationRecord l = MapFloppy('A', blank, kImageTypeEmuIIIOsFloppyDisk);
  Request q;
  // Level 0 stops after the formats are matched by size, so a blank disk succeeds here; the same
  // bytes fail at level 2 below with code 104.
  q.level = 0;
  Outcome o = Validate(l, q);
  ASSERT_TRUE(o.result.ok()) << o.result.text;
  EXPECT_EQ(l.imageType, kImageTypeNone);
  EXPECT_EQ(o.size, 819200);
  q.level = 2;
  q.report = 1;
  // The run above replaced the location's type with "none", so the drive is mapped again to
  // restore the requested type 52.
  l = MapFloppy('A', blank, kImageTypeEmuIIIOsFloppyDisk);
  o = Validate(l, q);
  EXPECT_EQ(o.result.code, 104);
  EXPECT_EQ(o.states[2], 1);
  // 999 marks a type that was not tried: type 52 is left out although the location asks for it,
  // because withRequested is 0.
  EXPECT_EQ(o.states[52], 999);

  // With the requested type 52 the list is 52, then 2.
  q.withRequested = 1;
  q.level = 0;
  l = MapFloppy('A', blank, kImageTypeEmuIIIOsFloppyDisk);
  o = Validate(l, q);
  EXPECT_EQ(l.imageType, kImageTypeEmuIIIOsFloppyDisk);
  q.level = 2;
  l = MapFloppy('A', blank, kImageTypeEmuIIIOsFloppyDisk);
  o = Validate(l, q);
  EXPECT_EQ(o.states[52], 185); // no operating system's marker
  EXPECT_EQ(o.states[2], 1);
  // Both candidates failed, with 185 for type 52 and 1 for type 2; the overall state and the
  // subcode in the message are those of type 2, the last in the list.
  EXPECT_EQ(o.diskState, 1);
  EXPECT_NE(o.result.text.find("is not compatible with known sampler (subcode 1)"), std::string::npos)
      << o.result.text;
}

// Both disks are zero outside their system bytes, so the bank area check cannot be what recognises
// them. The first is found through lookForOs; the second needs withRequested instead, since type
// 52 otherwise stays out of the candidates.
TEST_F(DiskValidationTest, OperatingSystemFloppiesAreFoundByTheirSystem) {
  // An Emax-I system at the start of a floppy whose bank area is no bank.
  std::vector<std::uint8_t> emax(819200, 0);
  const std::uint8_t head[14] = {0x00, 0xF0, 0x00, 0x00, 0x00, 0x23, 0x01, 0x00, 0x00, 0x8E, 0x00, 0x00, 0x01, 0x00};
  std::copy(std::begin(head), std::end(head), emax.begin());
  LocationRecord l = MapFloppy('A', emax, kImageTypeEmaxFloppyDisk);
  Request q;
  q.lookForOs = 1;
  Outcome o = Validate(l, q);
  EXPECT_EQ(o.os, 1) << o.result.text;
  EXPECT_EQ(l.imageType, kImageTypeEmaxFloppyDisk);

  // An Emulator III system floppy.
  std::vector<std::uint8_t> eiii(819200, 0);
  const std::uint8_t marker[19] = {0x78, 0x56, 0x34, 0x12, 'S', 'o', 'f', 't', 'w', 'a', 'r', 'e', ':',
                                   'E',  'I',  'I',  'I',  ' ', ' '};
  std::copy(std::begin(marker), std::end(marker), eiii.begin());
  eiii[36] = 1;
  eiii[40] = 128;
  l = MapFloppy('A', eiii, kImageTypeEmuIIIOsFloppyDisk);
  // Resets lookForOs to 0, so the Emulator III floppy has to be accepted as a candidate type and
  // not through the separate system search.
  q = Request{};
  q.withRequested = 1;
  o = Validate(l, q);
  EXPECT_EQ(o.valid, 1) << o.result.text;
  EXPECT_EQ(o.diskState, 0);
  EXPECT_EQ(l.imageType, kImageTypeEmuIIIOsFloppyDisk);
}

TEST_F(DiskValidationTest, AkaiFloppiesAndTheUndecidedCode) {
  LocationRecord l = MapFloppy('A', std::vector<std::uint8_t>(1638400, 0), kImageTypeAkaiFloppyDisk);
  Request q;
  q.level = 1;
  q.report = 0;
  Outcome o = Validate(l, q);
  // The content check ran (level 1 is allowed for Akai formats): an all-zero
  // directory has no filler; that verdict is told only on request.
  EXPECT_TRUE(o.result.ok()) << o.result.text;
  EXPECT_EQ(o.valid, 0);
  EXPECT_EQ(o.diskState, 1005);
  EXPECT_EQ(o.states[12], 1005);
  // MapFloppy set kind 1 and the location had no sector size from the case; matching the Akai
  // format writes kind 4 and 1024-byte sectors, which divide the 1638400 bytes into 1600 sectors.
  EXPECT_EQ(l.device.kind, 4);
  EXPECT_EQ(l.device.sectorSize, 1024u);
  q.report = 1;
  l = MapFloppy('A', std::vector<std::uint8_t>(1638400, 0), kImageTypeAkaiFloppyDisk);
  o = Validate(l, q);
  EXPECT_EQ(o.result.code, 104);
  EXPECT_NE(o.result.text.find("(subcode 1005)"), std::string::npos) << o.result.text;

  // A given size matches without the geometry.
  l = MapFloppy('A', std::vector<std::uint8_t>(819200, 0), kImageTypeAkaiFloppyDisk);
  q.level = 0;
  q.sizeGiven = 1;
  q.givenSize = 1638400;
  q.givenSector = 1024;
  o = Validate(l, q);
  ASSERT_TRUE(o.result.ok()) << o.result.text;
  EXPECT_EQ(l.device.kind, 4);
  EXPECT_EQ(l.imageType, kImageTypeAkaiFloppyDisk);
  EXPECT_EQ(o.size, 1638400);
}

// A Mirage type has no content verdict here: the state is 999, the disk is not valid, and yet the
// result is no error. The requested type must survive the scan unchanged.
TEST_F(DiskValidationTest, MirageFloppyDoesNotStopAScan) {
  LocationRecord l = MapFloppy('A', std::vector<std::uint8_t>(450560, 0), kImageTypeMirageHardDisk);
  Request q;
  q.report = 0;
  const Outcome o = Validate(l, q);
  EXPECT_TRUE(o.result.ok()) << o.result.text;
  EXPECT_EQ(o.valid, 0);
  EXPECT_EQ(o.diskState, 999);
  EXPECT_EQ(l.imageType, kImageTypeMirageHardDisk);
}

TEST_F(DiskValidationTest, UnknownGeometryAndEmptyDrive) {
  // 737280 bytes match none of the candidate floppy formats, so the types listed below get state
  // 15. Type 4 keeps 997, which shows that the size failure is not written over the whole array.
  LocationRecord l = MapFloppy('A', std::vector<std::uint8_t>(737280, 0), kImageTypeEmaxFloppyDisk);
  Outcome o = Validate(l);
  EXPECT_EQ(o.result.code, 89);
  EXPECT_EQ(o.diskState, 15);
  for (int t : {2, 3, 5, 12, 19, 26, 52, 55}) EXPECT_EQ(o.states[static_cast<std::size_t>(t)], 15) << t;
  EXPECT_EQ(o.states[4], 997);

  l = MapFloppy('A', EmaxFloppy{}.Build(), kImageTypeEmaxFloppyDisk);
  plat::testing::SetMediumPresent('A', false);
  Request q;
  // With no medium in the drive, both levels return code 88, but level 3 still reports the disk as
  // valid with state 0, whereas level 2 makes it invalid with state 996.
  q.level = 3;
  o = Validate(l, q);
  EXPECT_EQ(o.result.code, 88) << o.result.text;
  EXPECT_EQ(o.valid, 1);
  EXPECT_EQ(o.diskState, 0);
  q.level = 2;
  o = Validate(l, q);
  EXPECT_EQ(o.result.code, 88);
  EXPECT_EQ(o.valid, 0);
  EXPECT_EQ(o.diskState, 996);
}

// Starts from a floppy that passes and changes one value per row, two where the rule combines
// them, so a code can be tied to its test. Pairs of rows sit on either side of a limit: 28672
// passes as a word and 28673 gives 14. Scan mode 0 restricts the run to the Emax type, which is
// why the message names EMAX and not "known sampler".
TEST_F(DiskValidationTest, EmaxBankAreaTests) {
  struct Case {
    const char* what;
    std::function<void(std::vector<std::uint8_t>&)> change;
    std::int32_t code;
    int level = 2;
  };
  const std::size_t bank = 0x2E000;
  // Stores the value low byte first, as the checks read it: 8388609 becomes 01 00 80 00.
  auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  const Case cases[] = {
      {"AC 81", [&](auto& b) { b[bank] = 0xAC, b[bank + 1] = 0x81; }, 0},
      {"AB 01", [&](auto& b) { b[bank] = 0xAB, b[bank + 1] = 0x01; }, 1},
      {"word 28672", [&](auto& b) { b[bank + 200] = 0x00, b[bank + 201] = 0x70; }, 0},
      {"word 28673", [&](auto& b) { b[bank + 200] = 0x01, b[bank + 201] = 0x70; }, 14},
      {"byte 204 of 100", [&](auto& b) { b[bank + 204] = 100; }, 3},
      {"byte 204 of 255", [&](auto& b) { b[bank + 204] = 255; }, 0},
      {"byte 208 of 100", [&](auto& b) { b[bank + 208] = 100; }, 4},
      {"u32 8388609", [&](auto& b) { put32(b, bank + 424, 8388609); }, 5},
      {"u32 2, parameter byte 9", [&](auto& b) { put32(b, bank + 424, 2), b[216576 + 509] = 9; }, 6},
      {"u32 1, parameter byte 9", [&](auto& b) { put32(b, bank + 424, 1), b[216576 + 509] = 9; }, 0},
      {"u32 2, parameter byte 8", [&](auto& b) { put32(b, bank + 424, 2), b[216576 + 509] = 8; }, 0},
      {"level 4, parameter byte 9", [&](auto& b) { put32(b, bank + 424, 2), b[216576 + 509] = 9; }, 6, 4},
  };
  // The 0xEE filling makes copied bytes recognisable: the zero expected at 28671 can only come
  // from the disk.
  std::vector<std::uint8_t> sample(32768, 0xEE);
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = EmaxFloppy{}.Build();
    c.change(bytes);
    LocationRecord l = MapFloppy('A', bytes, kImageTypeEmaxFloppyDisk);
    Request q;
    q.scanMode = 0;
    q.level = c.level;
    q.sampleArea = c.level == 4 ? sample.data() : nullptr;
    const Outcome o = Validate(l, q);
    EXPECT_EQ(o.result.code, c.code == 0 ? 0 : 104) << c.what << ": " << o.result.text;
    EXPECT_EQ(o.diskState, c.code) << c.what;
    EXPECT_EQ(o.valid, c.code == 0 ? 1 : 0) << c.what;
    if (c.code == 0) {
      EXPECT_EQ(l.imageType, kImageTypeEmaxFloppyDisk) << c.what;
      EXPECT_EQ(o.sizesValid, 1) << c.what;
      EXPECT_EQ(o.declared, 819200) << c.what;
    }
    if (c.code != 0) {
      EXPECT_NE(o.result.text.find("is not compatible with EMAX"), std::string::npos) << o.result.text;
    }
  }
  // Level 4 leaves the bank area in the sample area.
  EXPECT_EQ(sample[28669], 9);
  EXPECT_EQ(sample[0], 430 & 0xFF);
  EXPECT_EQ(sample[28671], 0);
}

TEST_F(DiskValidationTest, HardDiskCapacityAndSectorSizes) {
  // The last sector cannot be read, the one before it can.
  std::vector<std::uint8_t> bytes = SignatureImage{}.Build();
  LocationRecord l = MapRawDisk('R', bytes, 512, kImageTypeEmaxIIHardDisk);
  // The size is found by reading back from the end: with the sector at 998912 unreadable, the
  // 999424-byte disk is reported as 998912 bytes.
  plat::testing::InjectReadError('R', bytes.size() - 512, 23);
  Request q;
  q.level = 0;
  Outcome o = Validate(l, q);
  ASSERT_TRUE(o.result.ok()) << o.result.text;
  EXPECT_EQ(o.size, static_cast<std::int64_t>(bytes.size()) - 512);
  EXPECT_EQ(o.sizeKnown, 1);
  EXPECT_EQ(l.imageType, kImageTypeNone);
  EXPECT_EQ(o.valid, 1);

  // 51 unreadable sectors in a row.
  for (std::uint64_t s = 1; s <= 51; ++s) plat::testing::InjectReadError('R', bytes.size() - 512 * s, 23);
  // Mapping the drive again renews the location, while the injected errors have to stay in force
  // for the 92 below.
  l = MapRawDisk('R', bytes, 512, kImageTypeEmaxIIHardDisk);
  o = Validate(l, q);
  EXPECT_EQ(o.result.code, 92);
  EXPECT_NE(o.result.text.find("Reasoncode is 4. Wrong disk."), std::string::npos) << o.result.text;
  EXPECT_EQ(o.diskState, 16);
  q.report = 0;
  o = Validate(l, q);
  EXPECT_TRUE(o.result.ok());
  EXPECT_EQ(o.valid, 0);

  // 65536 bytes in 4096-byte sectors: refused with 89 while the sector size check is on, accepted
  // at level 0 once it is off.
  l = MapRawDisk('S', std::vector<std::uint8_t>(8192 * 8, 0), 4096, kImageTypeEmaxIIHardDisk);
  q.report = 1;
  o = Validate(l, q);
  EXPECT_EQ(o.result.code, 89);
  q.sectorCheck = 0;
  o = Validate(l, q);
  EXPECT_TRUE(o.result.ok()) << o.result.text;
  EXPECT_EQ(l.device.sectorSize, 4096u);
}

TEST_F(DiskValidationTest, HardDiskContentThroughTheCandidates) {
  SignatureImage emu3;
  emu3.signature = "EMU3";
  LocationRecord l = MapRawDisk('R', emu3.Build(), 512, kImageTypeEmaxIIHardDisk);
  Outcome o = Validate(l);
  ASSERT_TRUE(o.result.ok()) << o.result.text;
  EXPECT_EQ(l.imageType, kImageTypeEmuIIIHardDisk); // found by the first check, of type 3
  EXPECT_EQ(o.states[3], 997);
  EXPECT_EQ(o.valid, 1);
  // Follows from the layout values: 32 blocks of 512 bytes before the data plus 15 clusters of
  // 65536 give 16384 + 983040 = 999424.
  EXPECT_EQ(o.formatted, 999424);
  EXPECT_EQ(l.status, 1);
  EXPECT_EQ(l.device.unusable, 0);
  EXPECT_EQ(l.device.kind, 5);

  l = MapRawDisk('R', std::vector<std::uint8_t>(200704, 0), 512, kImageTypeEmaxIIHardDisk);
  o = Validate(l);
  EXPECT_EQ(o.result.code, 104);
  EXPECT_EQ(o.states[3], 7);
  EXPECT_EQ(o.states[5], 7);
  EXPECT_EQ(o.states[55], 7);
  EXPECT_EQ(o.states[19], 999); // struck by the failure of type 3
  EXPECT_EQ(l.device.unusable, 1);

  SignatureImage inconsistent;
  // Build sums the altered words, so the checksum still matches and the zero cluster count alone
  // causes state 18. Unlike state 7 above, 18 on type 3 leaves type 5 untried at 999.
  inconsistent.n = 0;
  l = MapRawDisk('R', inconsistent.Build(), 512, kImageTypeEmaxIIHardDisk);
  o = Validate(l);
  EXPECT_EQ(o.diskState, 18);
  EXPECT_EQ(o.states[3], 18);
  EXPECT_EQ(o.states[5], 999);

  // Smaller than formatted: the warning when asked, still valid.
  std::vector<std::uint8_t> shorter = SignatureImage{}.Build();
  // Leaves 998912 bytes against a formatted size of 999424; the signature area at the start is
  // intact, so the type is still recognised.
  shorter.resize(shorter.size() - 512);
  l = MapRawDisk('R', shorter, 512, kImageTypeEmaxIIHardDisk);
  Request q;
  q.warn = 1;
  o = Validate(l, q);
  EXPECT_EQ(o.result.code, 480);
  EXPECT_EQ(o.result.severity, 'W');
  EXPECT_EQ(o.valid, 1);
  EXPECT_EQ(l.imageType, kImageTypeEmaxIIHardDisk);
}

TEST_F(DiskValidationTest, PartitionOfTheWrongSizeIsReported) {
  LocationRecord l = MapRawDisk('R', std::vector<std::uint8_t>(3 * 1024 * 1024, 0), 512, kImageTypeEmaxIIHardDisk);
  // Must be a reference: the scheme has to be set up inside the location that is validated. The
  // mismatch comes back as code 93 although reporting is off.
  AddressScheme& s = l.addressScheme;
  ASSERT_TRUE(testing::SetTwoPartitionScheme(ctx, s, 2, 4096).ok());
  Request q;
  q.partitionCheck = 1;
  q.report = 0;
  const Outcome o = Validate(l, q);
  EXPECT_EQ(o.result.code, 93);
  EXPECT_NE(o.result.text.find("does not match the size of its partition"), std::string::npos) << o.result.text;
  EXPECT_EQ(o.diskState, 998);
  EXPECT_EQ(o.valid, 0);
}

} // namespace
} // namespace qorv::testing
