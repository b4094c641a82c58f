/*
 * Checks how image files are found, examined and filtered for the catalogue. ListFilesOfType turns
 * a folder, a single file or a drive into locations; ReadImageDetails and GetEiiiBankDetails open
 * the images and record a status for each; SelectImageDetails keeps the nodes that can be used.
 * CollectImageDetails is tested as the whole path from a folder or file to the final list. The
 * rule behind many of the tests is that one bad image marks itself and leaves the others alone,
 * while a fatal failure ends the walk.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "filesys/file_listing.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "diskops/image_details.h"
#include "platform/files.h"
#include "platform/testing/faults.h"
#include "samplers/emu3/emu3_bank_builder.h"
#include "samplers/emu3/emu3_bank_header.h"

namespace qorv::testing {
namespace {

class CatalogueTest : public FilesysTest {
protected:
  ResultRecord List(int mode, ImageType type, const std::string& path, LocationList& list, int& count,
                    const DeviceRecord& device = DeviceRecord{}) {
    // Set to a value no listing can give, so a call that returns without writing the count is
    // noticed.
    count = -1;
    return ListFilesOfType(ctx, mode, 0, 0, device, type, path, list, &count);
  }
  static std::vector<std::string> Names(const LocationList& list) {
    std::vector<std::string> n;
    for (const LocationRecord& l : list) n.push_back(l.name);
    return n;
  }
  // Builds by hand the node that a listing would supply, so the detail readers can be tested
  // without listing a folder first.
  ImageDetails Node(const std::string& name, ImageType type) {
    ImageDetails d;
    d.location = FileLocation(name, type);
    return d;
  }
};

TEST_F(CatalogueTest, ListsTheFilesOfATypeByName) {
  WriteBytes("imgs/b.img", {1});
  WriteBytes("imgs/A.IMG", {1, 2});
  WriteBytes("imgs/other.txt", {1});
  // A folder whose name carries the right extension must not be counted as an image. A.IMG above
  // shows that the case of the extension does not matter.
  ASSERT_TRUE(drive_->MakeHostFolder("imgs/C.IMG"));
  LocationList list;
  int count = 0;
  ResultRecord r = List(0, kImageTypeEmaxIFloppyImage, drive_->Win("imgs"), list, count);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A.IMG", "b.img"}));
  EXPECT_EQ(list[0].slot, 0);
  EXPECT_EQ(list[1].slot, 1);
  // The folder was given without a closing backslash, so the listing has to put one in before the
  // name.
  EXPECT_EQ(list[0].fullPath, drive_->Win("imgs\\A.IMG"));
  EXPECT_EQ(list[0].imageType, kImageTypeEmaxIFloppyImage);
  EXPECT_EQ(list[0].status, 1);
  EXPECT_EQ(list[0].sizeLow, 2u);

  // One file of them.
  ASSERT_TRUE(List(1, kImageTypeEmaxIFloppyImage, drive_->Win("imgs\\b.img"), list, count).ok());
  EXPECT_EQ(Names(list), (std::vector<std::string>{"b.img"}));
  // A drive stands in for the listing.
  DeviceRecord floppy;
  // With a drive of this class the two images in the folder are ignored, and the single entry
  // returned describes the drive.
  floppy.driveClass = 1;
  floppy.path = "\\\\.\\A:";
  ASSERT_TRUE(List(0, kImageTypeEmaxIFloppyImage, drive_->Win("imgs"), list, count, floppy).ok());
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list[0].device.path, "\\\\.\\A:");
  EXPECT_EQ(list[0].status, 1);
}

TEST_F(CatalogueTest, ListingStatusesAndFailures) {
  WriteBytes("imgs/.hidden.img", {1});
  WriteBytes("imgs/locked.img", {1});
  ASSERT_TRUE(plat::SetFileAttributesA(drive_->Win("imgs\\locked.img"), plat::FILE_ATTRIBUTE_READONLY));
  LocationList list;
  int count = 0;
  ASSERT_TRUE(List(0, kImageTypeEmaxIFloppyImage, drive_->Win("imgs\\"), list, count).ok());
  ASSERT_EQ(count, 2);
  // The dot sorts before letters, so entry 0 is .hidden.img: it stays in the list but is marked 8.
  // The read-only attribute has no such effect, and locked.img keeps the usual 1.
  EXPECT_EQ(list[0].status, 8);
  EXPECT_EQ(list[1].status, 1);

  ResultRecord r = List(0, kImageTypeWav, drive_->Win("imgs"), list, count);
  EXPECT_EQ(r.code, 3);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Internal error, wrong ImageType.");
  // A missing folder gets a code of its own. The failed search further down gets code 1 and shows
  // the system's error number, here 5 for access denied.
  r = List(0, kImageTypeEmaxIFloppyImage, drive_->Win("nowhere"), list, count);
  EXPECT_EQ(r.code, 1652);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "Path " + drive_->Win("nowhere\\") + " is not valid or does not exist.");
  // A folder that exists but cannot be searched is an error to show.
  plat::testing::FailNthCall(plat::testing::FaultCall::FindFirstFileA, drive_->Win("imgs\\*"), 1,
                             plat::ERROR_ACCESS_DENIED);
  r = List(0, kImageTypeEmaxIFloppyImage, drive_->Win("imgs"), list, count);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "Folder " + drive_->Win("imgs\\") + " does not exist. Error is 5.");
  // In single-file mode the file's attributes are read, so a missing file fails there with 2272
  // instead of giving an empty list.
  r = List(1, kImageTypeEmaxIFloppyImage, drive_->Win("imgs\\gone.img"), list, count);
  EXPECT_EQ(r.code, 2272);
  EXPECT_EQ(r.text, "Attributes of file " + drive_->Win("imgs\\gone.img") + " can not be read.");
}

TEST_F(CatalogueTest, ReadsDetailsOfSingleBankImages) {
  WriteSparse("long.emx", 553000);
  WriteSparse("short.img", 4096);
  WriteSparse("held.img", 819200);
  WriteSparse("report.txt", 10);
  ImageDetailsList list = {Node("long.emx", kImageTypeEmaxIEmx), Node("short.img", kImageTypeEmaxIFloppyImage), Node("held.img", kImageTypeEmaxIFloppyImage), Node("report.txt", kImageTypeReportText),
                           Node("skipped.img", kImageTypeEmaxIFloppyImage)};
  // No skipped.img is ever written. The 8 set beforehand has to keep the reader away from it,
  // otherwise the missing file would change the status.
  list[4].location.status = 8;
  // Share mode 0 shuts out every other open while this handle lives. held.img has a full image's
  // size of 819200 bytes, so the lock is what gives it status 9.
  const plat::HANDLE holder = plat::CreateFileA(list[2].location.fullPath, plat::GENERIC_READ, 0, nullptr,
                                                plat::OPEN_EXISTING, 0, 0);
  ASSERT_NE(holder, plat::INVALID_HANDLE_VALUE);
  const ResultRecord r = ReadImageDetails(ctx, 0, list, {.progressShare = 1000});
  // Closed before the result is checked, because a failing ASSERT leaves the test at once and
  // would leave the handle open. The call itself succeeds: problems of single images are told
  // through their status.
  plat::CloseHandle(holder);
  ASSERT_TRUE(r.ok()) << r.text;
  // The wrong sizes are found without the bank being read.
  EXPECT_EQ(list[0].location.status, 17);
  EXPECT_EQ(list[0].usedPercent, 100);
  // The data size leaves out 39 bytes of the file: 553000 - 39 = 552961. It is filled in even
  // though the size is found to be wrong.
  EXPECT_EQ(list[0].indexData.dataSizeLow, 553000u - 39);
  EXPECT_EQ(list[1].location.status, 17);
  EXPECT_EQ(list[2].location.status, 9);
  EXPECT_EQ(list[3].location.status, 1);
  EXPECT_EQ(list[3].bankCount, 0);
  EXPECT_EQ(list[4].location.status, 8);
}

TEST_F(CatalogueTest, AnHxcImageThatIsNoneGetsItsReason) {
  WriteBytes("bad.hfe", std::vector<std::uint8_t>(4096, 'x'));
  ImageDetailsList list = {Node("bad.hfe", kImageTypeEmaxIHxcImage)};
  const ResultRecord r = ReadImageDetails(ctx, 0, list, {.progressShare = 1000});
  ASSERT_TRUE(r.ok()) << r.text;
  // Statuses from 101 up carry the reason why the HxC data was rejected. The medium size stays 0
  // because reading stops at that point.
  EXPECT_GE(list[0].location.status, 101);
  EXPECT_EQ(list[0].indexData.mediumSize, 0u) << "not read further";
}

TEST_F(CatalogueTest, ABrokenBankLeavesItsImageListedAndTheWalkGoesOn) {
  WriteSparse("bank.eii", 485887);
  WriteSparse("next.emx", 553000);
  WriteBytes("any.wav", {1});
  ImageDetailsList list = {Node("bank.eii", kImageTypeEmuIIBank), Node("next.emx", kImageTypeEmaxIEmx)};
  // An Emulator II bank of zeros fails its first header check.
  ResultRecord r = ReadImageDetails(ctx, 0, list, {.progressShare = 1000});
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(list[0].indexData.dataSizeLow, 485887u) << "the summary was read first";
  // The status is the code of the failed check less 507, so check 567 becomes 60. A bank that
  // fails a check is described by this status alone, and its failure record stays ok.
  EXPECT_EQ(list[0].location.status, 567 - 507) << "listed with its failing check";
  EXPECT_TRUE(list[0].failure.ok());
  EXPECT_EQ(list[1].location.status, 17) << "read after it";
  EXPECT_TRUE(list[1].failure.ok());
  // A fatal failure still ends the walk.
  list = {Node("any.wav", kImageTypeWav), Node("next.emx", kImageTypeEmaxIEmx)};
  r = ReadImageDetails(ctx, 0, list, {.progressShare = 1000});
  EXPECT_EQ(r.code, 217);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Impossible to get imagedetails for the requested image type. Reasoncode is 7. QORV can not "
                    "continue");
  // The same file got 17 above when it was read. Keeping its starting status of 1 shows that the
  // walk stopped before reaching it.
  EXPECT_EQ(list[1].location.status, 1);
}

// A hard-disk image cut before its data area cannot be read; it keeps the
// failure and drops out of the catalogue, the image behind it is read and
// listed.
TEST_F(CatalogueTest, AnImageThatCannotBeReadDropsOutAlone) {
  HardDiskImageBuilder good = HardDiskImageBuilder::Example();
  // Moving the data area to sector 32 leaves a gap behind the index. The cut image ends after 8
  // sectors, or 4096 bytes, so it stops well short of its data.
  good.dataSector = 32;
  good.totalSectors = 32 + 16 * 128;
  HardDiskImageBuilder cut = good;
  cut.imageSectors = 8;
  WriteBytes("hd/A.EZ2", cut.Build());
  WriteBytes("hd/B.EZ2", good.Build());
  ImageDetailsList list = {Node("hd/A.EZ2", kImageTypeEmaxIIHardDiskImage), Node("hd/B.EZ2", kImageTypeEmaxIIHardDiskImage)};
  ResultRecord r = ReadImageDetails(ctx, 1, list, {.progressShare = 1000});
  ASSERT_TRUE(r.ok()) << r.text;
  // The call as a whole succeeds. The failure is stored in the image's own node with code and
  // text, so it can still be shown after the walk has moved on.
  EXPECT_EQ(list[0].location.status, kImageReadFailed);
  EXPECT_EQ(list[0].failure.code, 4701);
  EXPECT_EQ(list[0].failure.severity, 'E');
  EXPECT_NE(list[0].failure.text.find("A.EZ2"), std::string::npos) << list[0].failure.text;
  EXPECT_EQ(list[1].location.status, 1);
  EXPECT_EQ(list[1].bankCount, 2);

  LocationList out;
  int count = -1;
  // Repeats the case from the folder itself: listing, reading and selecting together must leave
  // B.EZ2 alone in the result, without passing on the failure of A.EZ2.
  r = CollectImageDetails(ctx,
                          {.device = DeviceRecord{},
                           .imageType = kImageTypeEmaxIIHardDiskImage,
                           .path = drive_->Win("hd"),
                           .partitionStatus = -1,
                           .progress = {.progressShare = 1000}},
                          &out, &count);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(count, 1);
  EXPECT_EQ(out[0].name, "B.EZ2");
}

// The same for the Emulator III family, whose images have a reader of
// their own: the cut image keeps its failure, the good ones are listed.
TEST_F(CatalogueTest, AnEmulatorIIIImageThatCannotBeReadDropsOutAlone) {
  HardDiskImageBuilder good = HardDiskImageBuilder::Example();
  good.signature = "EMU3";
  good.dataSector = 32;
  good.totalSectors = 32 + 16 * 128;
  HardDiskImageBuilder cut = good;
  cut.imageSectors = 8;
  WriteBytes("hd3/A.EZ3", good.Build());
  // The cut image lies between two good ones, so the test sees both that the earlier result
  // survives and that the walk continues.
  WriteBytes("hd3/B.EZ3", cut.Build());
  WriteBytes("hd3/C.EZ3", good.Build());
  ImageDetailsList list = {Node("hd3/A.EZ3", kImageTypeEmuIIIHardDiskImage), Node("hd3/B.EZ3", kImageTypeEmuIIIHardDiskImage), Node("hd3/C.EZ3", kImageTypeEmuIIIHardDiskImage)};
  // This family's reader is called directly first; the collecting call below then has to reach it
  // by the image type.
  ResultRecord r = GetEiiiBankDetails(ctx, 0, list, nullptr, {});
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(list[0].location.status, 1);
  EXPECT_EQ(list[1].location.status, kImageReadFailed);
  EXPECT_EQ(list[1].failure.code, 4701);
  EXPECT_NE(list[1].failure.text.find("B.EZ3"), std::string::npos) << list[1].failure.text;
  EXPECT_EQ(list[2].location.status, 1) << "read after it";
  EXPECT_EQ(list[2].bankCount, 2);

  LocationList out;
  int count = -1;
  r = CollectImageDetails(ctx,
                          {.device = DeviceRecord{},
                           .imageType = kImageTypeEmuIIIHardDiskImage,
                           .path = drive_->Win("hd3"),
                           .partitionStatus = -1,
                           .progress = {.progressShare = 1000}},
                          &out, &count);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(count, 2);
  EXPECT_EQ(Names(out), (std::vector<std::string>{"A.EZ3", "C.EZ3"}));
}

TEST_F(CatalogueTest, SelectionKeepsTheCallersList) {
  ImageDetailsList list(5);
  for (std::size_t i = 0; i < list.size(); ++i) {
    list[i].location.name = "n" + std::to_string(i + 1);
    // Two nodes out of five are usable, the second and the fourth; status 17 marks the others as
    // unusable.
    list[i].location.status = i == 1 || i == 3 ? 1 : 17;
  }
  ImageDetailListNodes parallel(5);
  // Marks the entry that belongs to n4. After the selection it must sit at index 1, which shows
  // that the parallel list is compacted in step with the nodes.
  parallel[3].resize(2);
  const ImageDetails* storage = list.data();
  int count = -1;
  ASSERT_TRUE(SelectImageDetails(ctx, 0, kImageTypeEmaxIFloppyImage, -1, list, nullptr, &parallel, &count).ok());
  EXPECT_EQ(count, 2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].location.name, "n2");
  EXPECT_EQ(list[1].location.name, "n4");
  EXPECT_EQ(list.data(), storage) << "the caller's list itself holds the kept nodes";
  ASSERT_EQ(parallel.size(), 2u);
  EXPECT_EQ(parallel[1].size(), 2u);

  // The extra status is kept too; with nothing kept nothing changes.
  for (ImageDetails& d : list) d.location.status = 29;
  ASSERT_TRUE(SelectImageDetails(ctx, 0, kImageTypeEmaxIFloppyImage, 29, list, nullptr, nullptr, &count).ok());
  EXPECT_EQ(count, 2);
  ASSERT_TRUE(SelectImageDetails(ctx, 0, kImageTypeEmaxIFloppyImage, -1, list, nullptr, nullptr, &count).ok());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list.size(), 2u);
  // By sampler only for the Emulator III family banks.
  ASSERT_TRUE(SelectImageDetails(ctx, 1, kImageTypeEmaxIFloppyImage, -1, list, nullptr, nullptr, &count).ok());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(list.size(), 2u);
}

TEST_F(CatalogueTest, CollectsTheUsableImagesOfAFolder) {
  WriteSparse("imgs/a.img", 4096);
  WriteSparse("imgs/b.img", 819);
  // Starts with three entries so that an empty list afterwards proves the old contents were
  // removed, although no image was found usable.
  LocationList out(3);
  int count = -1;
  ResultRecord r = CollectImageDetails(ctx,
                                       {.device = DeviceRecord{},
                                        .imageType = kImageTypeEmaxIFloppyImage,
                                        .path = drive_->Win("imgs"),
                                        .partitionStatus = -1,
                                        .progress = {.progressShare = 1000}},
                                       &out, &count);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(count, 0) << "images of the wrong size are not usable";
  EXPECT_TRUE(out.empty());

  // An existing folder with no images is a good result with count 0. The folder that is missing,
  // in the next call, is an error with a code different from the 1652 of the plain listing.
  ASSERT_TRUE(drive_->MakeHostFolder("none"));
  ASSERT_TRUE(CollectImageDetails(ctx,
                                  {.device = DeviceRecord{},
                                   .imageType = kImageTypeEmaxIFloppyImage,
                                   .path = drive_->Win("none"),
                                   .partitionStatus = -1,
                                   .progress = {.progressShare = 1000}},
                                  &out, &count)
                  .ok());
  EXPECT_EQ(count, 0);

  r = CollectImageDetails(ctx,
                          {.device = DeviceRecord{},
                           .imageType = kImageTypeEmaxIFloppyImage,
                           .path = drive_->Win("missing"),
                           .partitionStatus = -1,
                           .progress = {.progressShare = 1000}},
                          &out, &count);
  EXPECT_EQ(r.code, 1977);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "Path " + drive_->Win("missing\\") + " is not valid or does not exist.");
  r = CollectImageDetails(ctx,
                          {.inputMode = 1,
                           .device = DeviceRecord{},
                           .imageType = kImageTypeEmaxIFloppyImage,
                           .path = "",
                           .partitionStatus = -1,
                           .progress = {.progressShare = 1000}},
                          &out, &count);
  EXPECT_EQ(r.code, 2274);
  // The folder exists, so the 1978 is about the image type, which this call does not collect.
  r = CollectImageDetails(ctx,
                          {.device = DeviceRecord{},
                           .imageType = kImageTypeAkaiFloppyDisk,
                           .path = drive_->Win("none"),
                           .partitionStatus = -1,
                           .progress = {.progressShare = 1000}},
                          &out, &count);
  EXPECT_EQ(r.code, 1978);

  // An ESI bank goes to the reader of its family: one too short to be a
  // bank is left out, a bank is listed.
  WriteSparse("esi/b.esi", 1000);
  testing::EiiiBankBuilder esi;
  esi.code = 9;
  const std::vector<std::uint8_t> bank = esi.Build();
  // The size passed is exactly that of the built bank, so the file holds the bank and no padding.
  // The 1000-byte neighbour must drop out without failing the call.
  WriteSparse("esi/a.esi", bank.size(), bank);
  r = CollectImageDetails(ctx,
                          {.device = DeviceRecord{},
                           .imageType = kImageTypeEsiBank,
                           .path = drive_->Win("esi"),
                           .partitionStatus = -1,
                           .progress = {.progressShare = 1000}},
                          &out, &count);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(count, 1);
  EXPECT_EQ(out[0].name, "a.esi");
}

TEST_F(CatalogueTest, CollectsOneReportFile) {
  WriteSparse("rep/r.txt", 100);
  LocationList out;
  int count = -1;
  // Input mode 1 takes the path as one file. A report holds no banks, yet it counts as usable with
  // status 1 and must get through the selection.
  const ResultRecord r = CollectImageDetails(ctx,
                                             {.inputMode = 1,
                                              .device = DeviceRecord{},
                                              .imageType = kImageTypeReportText,
                                              .path = drive_->Win("rep\\r.txt"),
                                              .partitionStatus = -1,
                                              .progress = {.progressShare = 1000}},
                                             &out, &count);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(count, 1);
  EXPECT_EQ(out[0].name, "r.txt");
  EXPECT_EQ(out[0].status, 1);
}

} // namespace
} // namespace qorv::testing
