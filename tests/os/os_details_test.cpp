/*
 * Exercises the reading of operating-system records from images, OS files and memory. A test
 * builds its source on the test drive or in a buffer, puts a system in with WriteOsData where one
 * is wanted, then passes an OsList to ReadOsDetails or GetImageOsInfo, which fill in the list's
 * own records. Two levels of outcome are kept apart: the returned record speaks for the whole run,
 * while the results vector holds one record per list entry, in list order. For an entry that
 * ReadOsDetails fails with 185 or 199, GetImageOsInfo reports 198.
 */
#include "os/os_details.h"

#include <gtest/gtest.h>

#include <cstring>

#include "os/os_fixture.h"
#include "os/os_image_info.h"
#include "os/os_transfer.h"

namespace qorv::testing {
namespace {

class OsDetailsTest : public OsTest {
protected:
  // An Emax II floppy image holding the system data in its OS area.
  LocationRecord EmaxFloppy(const std::vector<std::uint8_t>& os) {
    WriteBytes("f.img", std::vector<std::uint8_t>(819200, 0));
    const LocationRecord f = FileLocation("f.img", kImageTypeEmaxIIFloppyImage);
    // The bounds are inclusive, so 0 to 266239 takes the 266240 bytes that EmaxIIOsData builds by
    // default. EXPECT is used because a fatal ASSERT can't stand in a function that returns a
    // value.
    EXPECT_TRUE(WriteOsData(ctx, Os(f, 1), 0, 266239, os, {}, {}).ok());
    return f;
  }
  // An Emulator III OS file of `size` bytes whose header gives the sizes.
  LocationRecord EiiiOsFile(const std::string& model, std::uint32_t blocks, std::uint32_t factor,
                            std::size_t size, std::uint32_t iiixBlocks = 0) {
    // The size must be at least 60, since the last field written takes bytes 56 to 59. The model
    // text starts at 13 and has to end before the first size field at 36.
    std::vector<std::uint8_t> d(size, 0);
    const std::uint8_t marker[13] = {0x78, 0x56, 0x34, 0x12, 'S', 'o', 'f', 't', 'w', 'a', 'r', 'e', ':'};
    std::memcpy(d.data(), marker, 13);
    std::memcpy(d.data() + 13, model.data(), model.size());
    ByteWriter w(d);
    w.PutLe32(36, blocks);
    w.PutLe32(40, factor);
    w.PutLe32(56, iiixBlocks);
    WriteBytes("e3.os", d);
    return FileLocation("e3.os", kImageTypeEmuIIIOs);
  }
  ResultRecord Read(OsList& list, OsDetailsRequest req = {}, std::vector<ResultRecord>* results = nullptr,
                    int* valid = nullptr) {
    // ReadOsDetails takes the valid count before the results, the reverse of this helper's own
    // order. The list is passed by reference, so callers find the details in the records they
    // handed in.
    return ReadOsDetails(ctx, list, req, valid, results);
  }
};

TEST_F(OsDetailsTest, TheSystemOfAnEmaxIIHardDiskIsFoundInItsIndexAndNamed) {
  const LocationRecord hd = EmaxIIHardDisk();
  ASSERT_TRUE(WriteOsData(ctx, Os(hd, 1), 0, 266239, EmaxIIOsData("EMAX II REV 2.14"), {}, {}).ok());
  // The record starts as model 0 and without a number; the checks for model 1 and bank 120 below
  // therefore prove that the read filled both in.
  OsList list{Os(hd, 0)};
  int valid = 0;
  ASSERT_TRUE(Read(list, {}, nullptr, &valid).ok());
  const OsInfo& os = list.front();
  EXPECT_EQ(os.number, 120);
  // The fixture's bank 120 has three full clusters and 61440 bytes in the fourth: 3 * 65536 +
  // 61440 = 258048. The 266240 bytes given to the write do not show up here.
  EXPECT_EQ(os.size, 258048);
  EXPECT_EQ(os.name, "EMAX II REV 2.14");
  EXPECT_EQ(os.osType, 5);
  EXPECT_EQ(os.version, "2.14");
  EXPECT_EQ(os.status, 1);
  EXPECT_EQ(os.modelIndex, 1);
  EXPECT_EQ(valid, 1);
}

TEST_F(OsDetailsTest, WithoutItsBankTheSystemIsMissing) {
  const LocationRecord hd = EmaxIIHardDisk(false);
  OsList list{Os(hd, 0)};
  std::vector<ResultRecord> results;
  ResultRecord r = Read(list, {}, &results);
  EXPECT_EQ(r.code, 199);
  EXPECT_EQ(list.front().name, "none");
  EXPECT_EQ(list.front().status, 0);
  EXPECT_EQ(list.front().version, "00.00");

  OsInfo os = Os(hd, 0);
  r = ReadImageOsInfo(ctx, &os, {}, &results);
  EXPECT_EQ(r.code, 198);
  EXPECT_EQ(r.severity, 'E');
  // rfind from position 0 can match only at the very start, so this pins the beginning of the text
  // and leaves its tail open. The inner 199 is carried in the text while the code becomes 198.
  EXPECT_EQ(r.text.rfind("The requested operating system is not found in file T:\\hd.img (199). Errorcode = 3", 0), 0u)
      << r.text;
  EXPECT_EQ(os.name, "none");
}

TEST_F(OsDetailsTest, AnEmulatorIIIHardDiskHoldsTwoSystems) {
  const LocationRecord hd = EmuIIIHardDisk(3 * 65536, true, true);
  // Model 5 is looked up as bank 109 and model 6 as bank 107.
  OsList list{Os(hd, 5), Os(hd, 6)};
  std::vector<ResultRecord> results;
  OsDetailsRequest req;
  req.several = 1;
  // With this mode the run succeeds even though both of its records fail.
  req.missingMode = 2;
  req.skipIdentification = 1;
  ASSERT_TRUE(Read(list, req, &results).ok());
  EXPECT_EQ(list[0].number, 109);
  EXPECT_EQ(list[1].number, 107);
  // Neither holds a system's marker: both records fail on their own.
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].code, 185);
  EXPECT_EQ(results[1].code, 185);

  // This overwrites the same e3.img, so the hd record from above now names the new image as well.
  const LocationRecord only107 = EmuIIIHardDisk(3 * 65536, false, true);
  list = {Os(only107, 5), Os(only107, 6)};
  ASSERT_TRUE(Read(list, req, &results).ok());
  // The vector still held 185 here from the first run, so a run replaces earlier results and does
  // not append to them.
  EXPECT_EQ(results[0].code, 199);
  EXPECT_EQ(list[1].number, 107);
}

TEST_F(OsDetailsTest, AFloppyHoldsOneSystem) {
  const LocationRecord f = EmaxFloppy(EmaxIIOsData("EMAX II REV 2.14"));
  OsList two{Os(f, 0), Os(f, 0)};
  OsDetailsRequest several;
  several.several = 1;
  // A floppy refuses the request for several systems before the length of the list matters;
  // without that flag, the two records themselves are refused with 2305.
  EXPECT_EQ(Read(two, several).code, 2304);
  const ResultRecord r = Read(two);
  EXPECT_EQ(r.code, 2305);
  EXPECT_EQ(r.text,
            "Inconsistency error. Number of expected operating systems is wrong. Reasoncode is 43/2. QORV can not "
            "continue");
  OsList one{Os(f, 0)};
  ASSERT_TRUE(Read(one).ok());
  EXPECT_EQ(one.front().name, "EMAX II REV 2.14");
  EXPECT_EQ(one.front().size, 266240);
}

TEST_F(OsDetailsTest, AWrongMarkerFailsTheRecordAndTheRunOnlyInMissingModeZero) {
  std::vector<std::uint8_t> data = EmaxIIOsData("EMAX II REV 2.14");
  // Clears the 0xF0 of the marker, the only byte changed, so the name further in is still intact
  // when the read fails.
  data[1] = 0x00;
  const LocationRecord f = EmaxFloppy(data);
  OsList list{Os(f, 0)};
  EXPECT_EQ(Read(list).code, 185);
  // Missing mode 2 leaves the run's result alone: through GetImageOsInfo the
  // record is marked missing and the list still comes back.
  OsDetailsRequest req;
  req.missingMode = 2;
  std::vector<ResultRecord> results;
  // Starting from -1 shows that the count is really written as 0.
  int valid = -1;
  ASSERT_TRUE(GetImageOsInfo(ctx, list, req, &valid, &results).ok());
  EXPECT_EQ(valid, 0);
  EXPECT_EQ(results.front().code, 198);
}

TEST_F(OsDetailsTest, SkippedIdentificationKeepsTheSystemUnknown) {
  const LocationRecord f = EmaxFloppy(EmaxIIOsData("EMAX II REV 2.14"));
  OsList list{Os(f, 0)};
  OsDetailsRequest req;
  req.skipIdentification = 1;
  ASSERT_TRUE(Read(list, req).ok());
  EXPECT_EQ(list.front().name, "Unknown");
  EXPECT_EQ(list.front().version, "??.??");
  EXPECT_EQ(list.front().osType, -1);
  EXPECT_EQ(list.front().status, 2);

  const LocationRecord e3 = EiiiOsFile("EIII  ", 1, 128, 131072);
  list = {Os(e3, 5)};
  ASSERT_TRUE(Read(list, req).ok());
  // The type is still set for this file although identification is skipped, whereas the Emax
  // record above stays at -1.
  EXPECT_EQ(list.front().osType, 10);
  // The header gives 1 * 128 * 512 = 65536 bytes, and a further 65536 is added, which fills the
  // 131072-byte file exactly.
  EXPECT_EQ(list.front().size, 65536 + 65536);
}

TEST_F(OsDetailsTest, AnEmulatorIIIHeaderLargerThanItsFileIsInconsistent) {
  struct Case {
    const char* model;
    std::uint32_t blocks, factor, iiix;
  } cases[] = {{"EIII  ", 4, 128, 0}, {"EIIIX ", 0, 0, 127}};
  // In the first case 4 * 128 * 512 = 262144 already exceeds the 131072-byte file. In the second,
  // 127 * 512 + 1 = 65025 would fit, so a size beyond the end of the file is not the only thing
  // that gives 188.
  for (const Case& c : cases) {
    OsList list{Os(EiiiOsFile(c.model, c.blocks, c.factor, 131072, c.iiix), 5)};
    const ResultRecord r = Read(list);
    EXPECT_EQ(r.code, 188) << c.model;
    EXPECT_EQ(r.text,
              "Inconsistency or invalid data found in operating system in file T:\\e3.os. Reasoncode is 02.")
        << c.model;
  }
}

TEST_F(OsDetailsTest, AnAkaiOsFileIsNamedByItsVersion) {
  std::vector<std::uint8_t> d(2000, 0);
  // Sets sixteen bytes, at 3, 7 and so on up to 63. The single writes below fall between or after
  // them, so their order does not matter.
  for (std::size_t at = 3; at <= 63; at += 4) d[at] = 0x0F;
  d[28] = 1;
  d[29] = 4;
  d[30] = 4;
  d[32] = 0x7D;
  d[33] = 0x16;
  d[64] = 0x2E;
  d[65] = 0xC6;
  WriteBytes("s1000.os", d);
  OsList list{Os(FileLocation("s1000.os", kImageTypeAkaiOs), 2)};
  ASSERT_TRUE(Read(list).ok());
  EXPECT_EQ(list.front().version, "4.1");
  EXPECT_EQ(list.front().name, "AKAIOS 4.1");
  EXPECT_EQ(list.front().status, 1);
  EXPECT_EQ(list.front().size, 2000);
}

TEST_F(OsDetailsTest, AnEmulatorIIIOsFloppyImageOfAnotherSizeIsNotFound) {
  // One byte short of the 819200 of a floppy image. The answer is 199 and not the 185 of a wrong
  // marker, so the size decides here.
  WriteBytes("e3.img", std::vector<std::uint8_t>(819199, 0));
  OsList list{Os(FileLocation("e3.img", kImageTypeEmuIIIOsFloppyImage), 5)};
  EXPECT_EQ(Read(list).code, 199);
}

TEST_F(OsDetailsTest, DataInMemoryFitOnlySomeTypesAndMustCoverTheArea) {
  std::vector<std::uint8_t> data = EmaxIIOsData("EMAX II REV 2.14", 1024);
  OsDetailsRequest req;
  req.inMemory = 1;
  // The request only views the vector, so data has to outlive the reads and must not be resized
  // between them.
  req.memory = data;
  // This test writes neither hd.img nor f.img: the bytes come from the request, and the location
  // only supplies the image type.
  OsList hd{Os(FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage), 1)};
  EXPECT_EQ(Read(hd, req).code, 1958);
  OsList floppy{Os(FileLocation("f.img", kImageTypeEmaxIIFloppyImage), 1)};
  // 1000 bytes are too few and the full 1024 are enough.
  req.memory = std::span(data).first(1000);
  EXPECT_EQ(Read(floppy, req).code, 1959);
  req.memory = data;
  // A 1024-byte buffer ends long before the name area at 0x1F000, so EmaxIIOsData left the name
  // out and there is nothing to identify.
  req.skipIdentification = 1;
  ASSERT_TRUE(Read(floppy, req).ok());
  EXPECT_EQ(floppy.front().status, 2);
}

TEST_F(OsDetailsTest, ImagesWithoutASystemAndListsOfTwoPlaces) {
  std::vector<ResultRecord> results;
  OsList bank{Os(FileLocation("a.eb2", kImageTypeEmaxIBank), 1)};
  ResultRecord r = GetImageOsInfo(ctx, bank, {}, nullptr, &results);
  EXPECT_EQ(r.code, 199);
  EXPECT_EQ(r.severity, 'F');
  // Only a fragment is compared, which leaves the wording before it open.
  EXPECT_NE(r.text.find("s do not contain an Operating System. Errorcode = 1."), std::string::npos) << r.text;

  OsList akai{Os(FileLocation("akai.hd", kImageTypeAkaiHardDisk), 2)};
  EXPECT_TRUE(GetImageOsInfo(ctx, akai, {}, nullptr, nullptr).ok());

  // Both records have a suitable type, but the records of one list must lie in the same place.
  OsList two{Os(FileLocation("a.img", kImageTypeEmaxIIFloppyImage), 1),
             Os(FileLocation("b.img", kImageTypeEmaxIIFloppyImage), 1)};
  EXPECT_EQ(GetImageOsInfo(ctx, two, {}, nullptr, nullptr).code, 2300);
}

TEST_F(OsDetailsTest, MissingModeOneFailsOnlyWhenEverySystemIsMissing) {
  const LocationRecord only107 = EmuIIIHardDisk(3 * 65536, false, true);
  OsDetailsRequest req;
  req.several = 1;
  req.missingMode = 1;
  req.skipIdentification = 1;
  OsList list{Os(only107, 5), Os(only107, 6)};
  std::vector<ResultRecord> results;
  // 107 holds no marker (185) and 109 is missing (199): both count as missing.
  ResultRecord r = GetImageOsInfo(ctx, list, req, nullptr, &results);
  EXPECT_EQ(r.code, 198);
  EXPECT_EQ(results[0].code, 198);
  EXPECT_EQ(results[1].code, 198);

  // With an Emulator IIIX system in 107 only the other one is missing.
  std::vector<std::uint8_t> iiix(131072, 0);
  const std::uint8_t marker[19] = {0x78, 0x56, 0x34, 0x12, 'S', 'o', 'f', 't', 'w', 'a', 'r', 'e', ':',
                                   'E',  'I',  'I',  'I',  'X', ' '};
  std::copy(std::begin(marker), std::end(marker), iiix.begin());
  // The size is 200 * 512 + 1. The count is a little-endian 32-bit field, and 200 fits in its
  // lowest byte, so one assignment is enough.
  iiix[56] = 200; // 200 blocks: 102401 bytes
  const ResultRecord w = WriteOsData(ctx, Os(only107, 6, 131072), 0, 131071, iiix, {}, {});
  ASSERT_TRUE(w.ok()) << w.text;
  // The list is built afresh because the previous run has already changed its records.
  list = {Os(only107, 5), Os(only107, 6)};
  int valid = 0;
  r = GetImageOsInfo(ctx, list, req, &valid, &results);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(results[0].code, 198);
  EXPECT_TRUE(results[1].ok());
  EXPECT_EQ(list[1].osType, 11);
  EXPECT_EQ(list[1].size, 102401);
  // The marker and header were accepted, giving type and size, yet the status stays 2 because
  // identification was skipped.
  EXPECT_EQ(list[1].status, 2);
}

} // namespace
} // namespace qorv::testing
