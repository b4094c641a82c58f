// The hard-disk file-system check and the file-system validation over
// synthetic images and raw drives.
#include <gtest/gtest.h>

#include "catalogue/image_types.h"
#include "filesys/check/check_fixture.h"
#include "filesys/check/check_images.h"
#include "filesys/fs_check.h"
#include "filesys/fs_validation.h"
#include "platform/raw_device.h"
#include "platform/testing/faults.h"
#include "prefs/preference_tables.h"
#include "settings/preferences.h"

namespace qorv::testing {
namespace {

// Holds what one check call hands back; CheckImage and CheckRaw fill it, and the tests compare the
// fields with literal codes. Every field starts at -9, a value no test expects, so an output that
// the check leaves unset fails its comparison instead of passing as 0 or -1.
struct CheckOutcome {
  ResultRecord result;
  std::int32_t check = -9, reason = -9, type = -9, sizeFlag = -9;
  std::int64_t declared = -9, formatted = -9;
};

class FsCheckTest : public CheckTest {
protected:
  // Writes the bytes as an image file, opens it and runs the check on the open handle with a
  // sector size of 512. The medium size comes from the opened file, so a shortened image reaches
  // the check with its real length. With requireSame at 0 a family other than the given type is
  // accepted and reported; with 1 it is refused.
  CheckOutcome CheckImage(const std::vector<std::uint8_t>& bytes, ImageType type, int requireSame = 0) {
    WriteBytes("hd.img", bytes);
    const LocationRecord l = FileLocation("hd.img", type);
    Open& o = OpenLocation(l, false);
    CheckOutcome out;
    out.result = CheckHardDiskFileSystem(ctx,
                                         {.requireSameFamily = requireSame,
                                          .imageType = type,
                                          .mediumSize = o.size,
                                          .geometry = plat::DiskGeometry{},
                                          .sectorSize = 512},
                                         o.os, &o.medium, l,
                                         {.checkCode = &out.check,
                                          .reasonCode = &out.reason,
                                          .detectedType = &out.type,
                                          .sizeFlag = &out.sizeFlag,
                                          .declaredSize = &out.declared,
                                          .formattedSize = &out.formatted});
    // The handle is closed before returning because tests call this helper several times and
    // rewrite the same file name each time.
    CloseAll();
    return out;
  }
  // The raw-drive counterpart of CheckImage: the bytes are mapped as drive R with the given sector
  // size. A negative givenSector passes that same size on to the check; zero or more replaces it
  // for the check only, so a test can pass 0 while the drive itself keeps real sectors.
  CheckOutcome CheckRaw(const std::vector<std::uint8_t>& bytes, std::uint32_t sector, ImageType type,
                        std::int32_t givenSector = -1) {
    const LocationRecord l = MapRawDisk('R', bytes, sector, type);
    Open& o = OpenLocation(l, true);
    CheckOutcome out;
    out.result =
        CheckHardDiskFileSystem(ctx,
                                {.imageType = type,
                                 .mediumSize = o.size,
                                 .geometry = plat::DiskGeometry{},
                                 .sectorSize = givenSector < 0 ? static_cast<std::int32_t>(sector) : givenSector},
                                o.os, &o.medium, l,
                                {.checkCode = &out.check,
                                 .reasonCode = &out.reason,
                                 .detectedType = &out.type,
                                 .sizeFlag = &out.sizeFlag,
                                 .declaredSize = &out.declared,
                                 .formattedSize = &out.formatted});
    CloseAll();
    return out;
  }
};

TEST_F(FsCheckTest, BlockChecksumCountsTheLow16BitsOfTheWordSum) {
  struct Case {
    // Offset and value pairs laid over a block of 512 zero bytes.
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
    int ok;
  };
  // The last word of the block, at 510 and 511 with the low byte first, must equal the sum of the
  // 255 words before it. In the second case the word 01 00 sums to 1 and the stored word is 1. In
  // the third the stored word is 0x0101, so the check must say 0.
  const Case cases[] = {
      {{}, 1},
      {{{0, 1}, {510, 1}}, 1},
      {{{0, 1}, {510, 1}, {511, 1}}, 0},
      // FF FF + 46 23 and 254 more zero words: 0x12345, of which 0x2345 counts.
      {{{0, 0xFF}, {1, 0xFF}, {2, 0x46}, {3, 0x23}, {510, 0x45}, {511, 0x23}}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> block(512, 0);
    for (auto [at, v] : c.bytes) block[at] = v;
    std::int32_t ok = -1;
    std::uint8_t computed[2] = {9, 9};
    CheckBlockChecksum(ctx, block.data(), computed, &ok);
    EXPECT_EQ(ok, c.ok) << c.bytes.size();
  }
  // A null block counts as a wrong checksum, and the computed bytes are cleared from 9 to 0
  // instead of keeping the caller's old content.
  std::int32_t ok = -1;
  std::uint8_t computed[2] = {9, 9};
  CheckBlockChecksum(ctx, nullptr, computed, &ok);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(computed[0], 0);
}

TEST_F(FsCheckTest, ConsistentEmaxIiImageGivesItsSizes) {
  // The unchanged SignatureImage is the consistent baseline that the damage tests vary. Its two
  // sizes differ: 999424 is 1952 blocks of 512 bytes and 1032192 is 2016 blocks.
  CheckOutcome o = CheckImage(SignatureImage{}.Build(), kImageTypeEmaxIIHardDiskImage);
  ASSERT_TRUE(o.result.ok()) << o.result.text;
  EXPECT_EQ(o.check, 0);
  EXPECT_EQ(o.reason, 0);
  EXPECT_EQ(o.type, 4);
  EXPECT_EQ(o.sizeFlag, 0);
  EXPECT_EQ(o.formatted, 999424);
  EXPECT_EQ(o.declared, 1032192);

  SignatureImage shorter;
  // One byte less than the formatted size of 999424. The file system is still accepted with check
  // 0, and only the size flag tells that the medium is too small.
  shorter.size = 999423;
  o = CheckImage(shorter.Build(), kImageTypeEmaxIIHardDiskImage);
  EXPECT_EQ(o.check, 0);
  EXPECT_EQ(o.sizeFlag, 1);

  // Another family is recognised, or refused when the family must match.
  o = CheckImage(SignatureImage{}.Build(), kImageTypeEmuIIIHardDiskImage, 1);
  // The same bytes give a refusal or a recognised type 4 depending only on the last argument,
  // requireSame.
  EXPECT_EQ(o.check, 1);
  EXPECT_EQ(o.reason, 7);
  o = CheckImage(SignatureImage{}.Build(), kImageTypeEmuIIIHardDiskImage, 0);
  EXPECT_EQ(o.check, 0);
  EXPECT_EQ(o.type, 4);
}

TEST_F(FsCheckTest, DamagedSignatureAreasGiveTheirCodes) {
  struct Case {
    const char* what;
    SignatureImage image;
    std::int32_t check, reason;
  };
  std::vector<Case> cases;
  // Each case starts from a fresh consistent image and changes as little as possible, so the
  // expected code can be traced to that one change.
  auto add = [&](const char* what, auto change, std::int32_t check, std::int32_t reason) {
    SignatureImage s;
    change(s);
    cases.push_back({what, s, check, reason});
  };
  add("bad checksum", [](SignatureImage& s) { s.checksum = false; }, 3, 9);
  add("map 80 00", [](SignatureImage& s) { s.map0 = 0x80, s.map1 = 0x00; }, 4, 10);
  add("no clusters", [](SignatureImage& s) { s.n = 0; }, 2, -1);
  // 8388608 blocks of 512 bytes are 4294967296 bytes, the first address that no longer fits in 32
  // bits.
  add("data at 4 GiB", [](SignatureImage& s) { s.d = 8388608; }, 17, 17);
  // Two faults at once fix the precedence: the checksum verdict 3 wins over the address verdict
  // 17, so the checksum has to be judged before the block numbers are trusted.
  add("data at 4 GiB, bad checksum", [](SignatureImage& s) { s.d = 8388608, s.checksum = false; }, 3, 9);
  // The inconsistent layouts share check code 2 with reason -1; they are told apart only by the
  // case name in the failure message.
  add("clusters too small for the blocks", [](SignatureImage& s) { s.n = 7; }, 2, -1);
  add("total below data", [](SignatureImage& s) { s.t = 31; }, 2, -1);
  add("map beyond data", [](SignatureImage& s) { s.e = 30; }, 2, -1);
  // A size code whose cluster size leaves 32 bits (or 64 from 49 on).
  add("size code 17", [](SignatureImage& s) { s.s = 17; }, 2, -1);
  add("size code 200", [](SignatureImage& s) { s.s = 200; }, 2, -1);
  for (const Case& c : cases) {
    const CheckOutcome o = CheckImage(c.image.Build(), kImageTypeEmaxIIHardDiskImage);
    // Damage is a verdict and not a failure of the call, so the result record stays ok and the
    // finding is in the check and reason codes.
    ASSERT_TRUE(o.result.ok()) << c.what << o.result.text;
    EXPECT_EQ(o.check, c.check) << c.what;
    EXPECT_EQ(o.reason, c.reason) << c.what;
    // Both sizes are 0 for every damaged image, so a caller cannot pick up a size worked out from
    // fields that were rejected.
    EXPECT_EQ(o.formatted, 0) << c.what;
    EXPECT_EQ(o.declared, 0) << c.what;
  }
}

TEST_F(FsCheckTest, LargerClusterCodesNeedTheirBlockRatio) {
  // S = 3: (T - D) x 512 / N from 262144 up to 524288.
  for (auto [n, check] : {std::pair{3u, 0}, std::pair{4u, 0}, std::pair{5u, 2}, std::pair{2u, 2}}) {
    // T - D is 2048 blocks, or 1048576 bytes. Three clusters give 349525 and four give exactly
    // 262144, both inside the range. Five give 209715, which is too little, and two give 524288,
    // which is refused because the upper bound is exclusive.
    SignatureImage s;
    s.s = 3;
    s.t = 32 + 2048;
    s.n = n;
    // The file is as long as its total of 2080 blocks, so its length plays no part in the verdict.
    s.size = 2080 * 512;
    const CheckOutcome o = CheckImage(s.Build(), kImageTypeEmaxIIHardDiskImage);
    EXPECT_EQ(o.check, check) << n;
  }
}

TEST_F(FsCheckTest, EmaxIDiskAndSmallImages) {
  CheckOutcome o = CheckImage(EmaxIStart(), kImageTypeEmaxIHardDiskImage);
  EXPECT_EQ(o.check, 0);
  EXPECT_EQ(o.type, 6);
  // The formatted and the declared size are the same number for Emax I, unlike the Emax II image
  // above.
  EXPECT_EQ(o.formatted, 19915776);
  EXPECT_EQ(o.declared, 19915776);

  std::vector<std::uint8_t> bad = EmaxIStart();
  // One changed byte in the block at 512 is enough for verdict 6, and the formatted size drops
  // back to 0.
  bad[530] = 3;
  o = CheckImage(bad, kImageTypeEmaxIHardDiskImage);
  EXPECT_EQ(o.check, 6);
  EXPECT_EQ(o.reason, 13);
  EXPECT_EQ(o.formatted, 0);

  // An image of 1000 bytes is not an error of the call either: the result is ok, the check code 1
  // says that nothing was recognised, and the type is -1.
  o = CheckImage(std::vector<std::uint8_t>(1000, 0), kImageTypeEmaxIIHardDiskImage);
  ASSERT_TRUE(o.result.ok());
  EXPECT_EQ(o.check, 1);
  EXPECT_EQ(o.type, -1);
  EXPECT_EQ(o.formatted, 0);

  // A blank image: no signature, and the Emulator II detection finds none.
  o = CheckImage(std::vector<std::uint8_t>(200000, 0), kImageTypeEmuIIHardDiskImage);
  EXPECT_EQ(o.check, 1);
  EXPECT_EQ(o.type, -1);
}

TEST_F(FsCheckTest, EmulatorIiRefusalsAreGroupedAsMayBeCompatible) {
  // A valid meta area on an image too small for every geometry: the status of
  // the detection method decides the group.
  const struct {
    // The pairs set the two geometry preferences. Sources 1 and 3 without the fallback end in 101,
    // the group that may be compatible; source 0 with the fallback and source 2 without it end in
    // 1, not recognised.
    int source, fallBack, check;
  } cases[] = {{1, 0, 101}, {3, 0, 101}, {0, 1, 1}, {2, 0, 1}};
  const std::vector<std::uint8_t> image = SmallEiiImage();
  for (const auto& c : cases) {
    // Both preferences are set anew in every round, so no case depends on what the one before it
    // left behind.
    Prefs().EiiGeometrySource = c.source;
    Prefs().EiiGeometryFallback = c.fallBack;
    const CheckOutcome o = CheckImage(image, kImageTypeEmuIIHardDiskImage);
    ASSERT_TRUE(o.result.ok()) << o.result.text;
    EXPECT_EQ(o.check, c.check) << c.source;
    // Group 101 still names the type, 56, while check 1 leaves it at -1. A caller can therefore
    // show a likely family even though the check was not completed.
    EXPECT_EQ(o.type, c.check == 1 ? -1 : 56) << c.source;
  }
}

TEST_F(FsCheckTest, ABlankEmulatorIiImageHoldsNothing) {
  // The result record is asserted before the check code, which separates a blank image that was
  // read properly from one that could not be read.
  const CheckOutcome o = CheckImage(std::vector<std::uint8_t>(200000, 0), kImageTypeEmuIIHardDiskImage);
  ASSERT_TRUE(o.result.ok()) << o.result.text;
  EXPECT_EQ(o.check, 1);
}

TEST_F(FsCheckTest, RawDisksReportDiskTypesAndReadWholeSectors) {
  CheckOutcome o = CheckRaw(SignatureImage{}.Build(), 512, kImageTypeEmaxIIHardDisk);
  ASSERT_TRUE(o.result.ok()) << o.result.text;
  EXPECT_EQ(o.check, 0);
  // A raw disk reports the disk type 3 where the same bytes in an image file report 4; the bytes
  // alone do not decide the type.
  EXPECT_EQ(o.type, 3);
  SignatureImage emu3;
  emu3.signature = "EMU3";
  o = CheckRaw(emu3.Build(), 512, kImageTypeEmuIIIHardDisk);
  EXPECT_EQ(o.type, 19);

  // 2048-byte sectors: a 2048-byte signature area, and the map of E = 5 at
  // 512 within the sector read from 2048.
  SignatureImage wide;
  // Map block 5 starts at 5 x 512 = 2560, which is not a multiple of 2048. The check has to read
  // the whole sector at 2048 and look 512 bytes into it; reading at 2560 directly would not be
  // aligned to the drive's sectors.
  wide.e = 5;
  o = CheckRaw(wide.Build(), 2048, kImageTypeEmaxIIHardDisk);
  ASSERT_TRUE(o.result.ok()) << o.result.text;
  EXPECT_EQ(o.check, 0);

  // The drive keeps its 512-byte sectors and only the value given to the check is 0. That is an
  // error of the call, 2220, and the outputs are still set to check 0 and type -1, so check 0
  // alone does not mean an intact file system: the result code must be looked at first.
  o = CheckRaw(SignatureImage{}.Build(), 512, kImageTypeEmaxIIHardDisk, 0);
  EXPECT_EQ(o.result.code, 2220);
  EXPECT_EQ(o.check, 0);
  EXPECT_EQ(o.type, -1);
}

TEST_F(FsCheckTest, EmulatorIiAreaOfARawDiskIsReadAroundBadSectors) {
  // 200704 bytes are 392 sectors of 512, enough to hold the area that ends at 68096 + 71680 =
  // 139776. The value 0x11 marks data that really came from the drive.
  std::vector<std::uint8_t> bytes(200704, 0x11);
  const LocationRecord l = MapRawDisk('R', bytes, 512, kImageTypeEmuIIHardDisk);
  // The bad sector is the third of the area, at offsets 1024 to 1535 of the buffer.
  plat::testing::InjectReadError('R', 68096 + 1024, 23);
  Open& o = OpenLocation(l, true);
  std::vector<std::uint8_t> area(71680, 0);
  ResultRecord r = ReadHardDiskArea(ctx, 1, kKindHardDisk, {68096, 71680, 0}, 512, o.os, &o.medium, l, area.data());
  ASSERT_TRUE(r.ok()) << r.text;
  // The bytes on both sides of each edge are tested, which proves that exactly one sector was
  // filled with the letter l and that the data after it was neither shifted nor lost.
  EXPECT_EQ(area[1023], 0x11);
  EXPECT_EQ(area[1024], 'l');
  EXPECT_EQ(area[1535], 'l');
  EXPECT_EQ(area[1536], 0x11);
  EXPECT_EQ(area[71679], 0x11);

  // With the preference off the same bad sector ends the read with 94. The reason 1.23 is made of
  // the pass number 1 and the injected error 23.
  PrefTables().BadSectorDataIncluded[0][0] = 0;
  r = ReadHardDiskArea(ctx, 1, kKindHardDisk, {68096, 71680, 0}, 512, o.os, &o.medium, l, area.data());
  EXPECT_EQ(r.code, 94);
  EXPECT_NE(r.text.find("Reasoncode is 1.23."), std::string::npos) << r.text;
  // Pass 0 is never retried.
  PrefTables().BadSectorDataIncluded[0][0] = 1;
  // The preference is on again here, so it is not what stops the read; the first argument is now
  // 0.
  r = ReadHardDiskArea(ctx, 0, kKindHardDisk, {68096, 71680, 0}, 512, o.os, &o.medium, l, nullptr);
  EXPECT_EQ(r.code, 94);
}

TEST_F(FsCheckTest, MissingInputsAreInternalErrors) {
  LocationRecord l = FileLocation("x.img", kImageTypeEmaxIIHardDiskImage);
  MediumHandle m;
  std::int32_t check = -9, type = -9;
  // Only two of the outputs are supplied. They must be set even though the call stops at the
  // invalid handle, before anything is read.
  ResultRecord r =
      CheckHardDiskFileSystem(ctx, {.imageType = kImageTypeEmaxIIHardDiskImage, .geometry = plat::DiskGeometry{}, .sectorSize = 512},
                              plat::INVALID_HANDLE_VALUE, &m, l, {.checkCode = &check, .detectedType = &type});
  EXPECT_EQ(r.code, 2218);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(check, 0);
  EXPECT_EQ(type, -1);
  // A handle of 0 is refused as well, with a code of its own, and not only INVALID_HANDLE_VALUE.
  r = ReadHardDiskArea(ctx, 0, kKindHardDiskImage, {0, 512, 0}, 1, 0, &m, l, nullptr);
  EXPECT_EQ(r.code, 2488);

  WriteBytes("hd.img", SignatureImage{}.Build());
  l = FileLocation("hd.img", kImageTypeEmaxFloppyDisk);
  Open& o = OpenLocation(l, false);
  // The file holds a consistent file system, so the refusal comes from the floppy type alone. No
  // output record is passed at all, which the check has to accept.
  r = CheckHardDiskFileSystem(
      ctx, {.imageType = kImageTypeEmaxFloppyDisk, .mediumSize = o.size, .geometry = plat::DiskGeometry{}, .sectorSize = 512}, o.os, &o.medium,
      l);
  EXPECT_EQ(r.code, 2219);
}

// ---- the validation of images -------------------------------------------

class FsValidationTest : public CheckTest {};

// Shows how the check codes turn into messages: 1 becomes 229, 2 becomes 230, 3 becomes 231, 4
// becomes 232 and 17 becomes 228, each with the check code repeated as the reason in the text. A
// file that is merely too short becomes the warning 482.
TEST_F(FsValidationTest, VerdictsOfTheCheck) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    ImageType type;
    // With 1 the validation may replace the location's image type by the family it found; with 0
    // the type must stay as the caller gave it.
    int adopt;
    std::int32_t code;
    char severity;
    // A part of the message. An empty string is found in every text, so the cases that pass do not
    // test the message.
    const char* text;
    ImageType typeAfter;
  };
  SignatureImage emu3;
  emu3.signature = "EMU3";
  SignatureImage badSum;
  badSum.checksum = false;
  SignatureImage badMap;
  // Only the first map byte is changed here; the check test above sets both.
  badMap.map0 = 0x80;
  SignatureImage far;
  far.d = 8388608;
  SignatureImage noClusters;
  noClusters.n = 0;
  SignatureImage shorter;
  shorter.size = 999423;
  // In the inconsistent, adopted case the type changes from Emulator III to Emax II although the
  // verdict is an error. Adoption therefore follows the recognised family and not a successful
  // validation, and a caller must expect a changed type after a failure.
  const Case cases[] = {
      {"intact", SignatureImage{}.Build(), kImageTypeEmaxIIHardDiskImage, 0, 0, ' ', "", kImageTypeEmaxIIHardDiskImage},
      {"EMU3 as Emulator III", emu3.Build(), kImageTypeEmuIIIHardDiskImage, 0, 0, ' ', "", kImageTypeEmuIIIHardDiskImage},
      {"EMU3 as Emax II", emu3.Build(), kImageTypeEmaxIIHardDiskImage, 0, 229, 'E', "is not compatible with EMU samplers. Reasoncode is 1.", kImageTypeEmaxIIHardDiskImage},
      {"EMU3 adopted", emu3.Build(), kImageTypeEmaxIIHardDiskImage, 1, 0, ' ', "", kImageTypeEmuIIIHardDiskImage},
      {"bad checksum", badSum.Build(), kImageTypeEmaxIIHardDiskImage, 0, 231, 'E', "Reasoncode is 3.", kImageTypeEmaxIIHardDiskImage},
      {"bad map", badMap.Build(), kImageTypeEmaxIIHardDiskImage, 0, 232, 'E', "Reasoncode is 4.", kImageTypeEmaxIIHardDiskImage},
      {"data at 4 GiB", far.Build(), kImageTypeEmaxIIHardDiskImage, 0, 228, 'E', "Reasoncode is 17.", kImageTypeEmaxIIHardDiskImage},
      {"inconsistent, adopted", noClusters.Build(), kImageTypeEmuIIIHardDiskImage, 1, 230, 'E', "Reasoncode is 2.", kImageTypeEmaxIIHardDiskImage},
      {"Emax-I as Emax II", EmaxIStart(), kImageTypeEmaxIIHardDiskImage, 0, 229, 'E', "Reasoncode is 1.", kImageTypeEmaxIIHardDiskImage},
      {"short", shorter.Build(), kImageTypeEmaxIIHardDiskImage, 0, 482, 'W',
       "The physical size of file T:\\hd.img is smaller than the EMU formatted size. Reading/writing this file can "
       "cause problems.",
       kImageTypeEmaxIIHardDiskImage},
  };
  for (const Case& c : cases) {
    WriteBytes("hd.img", c.bytes);
    LocationRecord l = FileLocation("hd.img", c.type);
    // Starts at -1 so that a size that was never stored cannot be taken for a real one.
    std::int64_t size = -1;
    const ResultRecord r = ValidateFileSystem(ctx, c.adopt, &l, &size, nullptr);
    EXPECT_EQ(r.code, c.code) << c.what << ": " << r.text;
    EXPECT_EQ(r.severity, c.severity) << c.what;
    EXPECT_NE(r.text.find(c.text), std::string::npos) << c.what << ": " << r.text;
    EXPECT_EQ(l.imageType, c.typeAfter) << c.what;
    // The physical size is reported for every verdict, the errors included, because it comes from
    // the opened file and not from the file system in it.
    EXPECT_EQ(size, static_cast<std::int64_t>(c.bytes.size())) << c.what;
  }
}

TEST_F(FsValidationTest, EmulatorIiMayBeCompatible) {
  // The same pair of preferences and the same image give check code 101 in the check test; here
  // that code must become 2379 with its softer wording.
  Prefs().EiiGeometrySource = 1;
  Prefs().EiiGeometryFallback = 0;
  WriteBytes("e2.img", SmallEiiImage());
  LocationRecord l = FileLocation("e2.img", kImageTypeEmuIIHardDiskImage);
  const ResultRecord r = ValidateFileSystem(ctx, 0, &l, nullptr, nullptr);
  EXPECT_EQ(r.code, 2379);
  EXPECT_NE(r.text.find("may be compatible with EMU samplers but the validation could not be finalized. "
                        "Reasoncode is 101."),
            std::string::npos)
      << r.text;
}

TEST_F(FsValidationTest, InputsOpeningAndClosing) {
  // The location is the only argument that must be given; the size pointer is left null in several
  // calls below.
  EXPECT_EQ(ValidateFileSystem(ctx, 0, nullptr, nullptr, nullptr).code, 2221);
  // A raw-disk type on a file location is refused with severity F. The reason 3 is the number that
  // the check reports as the type of a raw Emax II disk.
  LocationRecord l = FileLocation("hd.img", kImageTypeEmaxIIHardDisk);
  ResultRecord r = ValidateFileSystem(ctx, 0, &l, nullptr, nullptr);
  EXPECT_EQ(r.code, 219);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_NE(r.text.find("can not be validated. Reasoncode is 3."), std::string::npos) << r.text;

  l = FileLocation("missing.img", kImageTypeEmaxIIHardDiskImage);
  std::int64_t size = -1;
  r = ValidateFileSystem(ctx, 0, &l, &size, nullptr);
  EXPECT_EQ(r.code, 220);
  // A file that cannot be opened sets the size to 0, so the caller is not left with the -1 from
  // before.
  EXPECT_EQ(size, 0);

  // A close that fails after a verdict keeps the verdict and tells both.
  SignatureImage badSum;
  badSum.checksum = false;
  WriteBytes("hd.img", badSum.Build());
  l = FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  // Makes the first close on T: fail with error 5. It is armed after the file is written, so that
  // the close it meets is the one in the validation.
  plat::testing::FailNthCall(plat::testing::FaultCall::CloseHandle, "T:", 1, 5);
  r = ValidateFileSystem(ctx, 0, &l, nullptr, nullptr);
  // The code and severity remain those of the bad checksum. The close failure 2072 appears only in
  // the text, because replacing the code would hide the verdict that the caller asked for.
  EXPECT_EQ(r.code, 231);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_NE(r.text.find("Problem closing file T:\\hd.img. Reasoncode is 5."), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("(additional errorcode 2072)"), std::string::npos) << r.text;
}

} // namespace
} // namespace qorv::testing
