/*
 * Cuts images and bank files short and checks that they are refused with the reason and keep their
 * bytes. The hard disk test runs copy-in and removal against three samplers' disks, each cut by
 * one byte and to half. The Akai test hands the copy and the deletion an index read while the
 * image was still whole, so they have to look at the file again. The bank file test takes the full
 * range from the uncut file and then asks the shortened one for it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "diskops/bank_copy.h"
#include "diskops/bank_discovery.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/bank_removal.h"
#include "filesys/eii_hard_disk_image.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "filesys/index_summary.h"
#include "media/hfe_memory.h"
#include "prefs/physical_formats.h"
#include "records/bank_record.h"
#include "samplers/akai/akai_copy.h"
#include "samplers/akai/akai_volume_builder.h"
#include "samplers/akai/akai_writing.h"

namespace qorv::testing {
namespace {

// Hard-disk images cut short (a copy that stopped, a truncated download):
// their index still reads, but the clusters or slots at the end are gone. A
// bank is neither deleted from nor copied into such an image; the refusal
// says why and the image keeps every byte it had.
class CutFilesTest : public FilesysTest {
protected:
  static BankHeader Bank(int number, const std::string& name, int size, int code) {
    BankHeader b;
    b.bankNumber = number;
    b.name = name;
    b.bankSize = size;
    b.samplerCode = static_cast<std::int8_t>(code);
    return b;
  }
  std::vector<std::uint8_t> Bytes(const std::string& name) {
    const std::string s = drive_->ReadHostFile(name);
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
  // An Emulator II hard disk of 23 slots, the first two with banks of
  // their own, cut to the size its file system is formatted to.
  std::vector<std::uint8_t> EiiDisk() {
    EiiFileSystemMeta meta;
    InitFileSystemInfo(ctx, &meta);
    meta.Kind = 0;
    // All 23 slots count as used. Those without a bank of their own hold a null preset, so a disk
    // without free slots still has room for a bank to be copied in.
    meta.SlotCount = 23;
    meta.UsedBankCount = 23;
    meta.FreeSlotCount = 0;
    for (int i = 0; i < 23; ++i) {
      EiiBankEntry& e = meta.BankEntries[static_cast<std::size_t>(i)];
      e.bankNumber = i;
      e.slot = i;
      e.status = 0;
      // Names on this disk are 12 characters long, padded with blanks: "MY BANK 0   ".
      e.name = i < 2 ? "MY BANK " + std::to_string(i) + "   " : "Null Preset ";
    }
    // The checks in here are EXPECT, since a gtest ASSERT can't be used in a function that returns
    // a value.
    EXPECT_TRUE(GetPhysicalFormat(ctx, 5, &meta.Format).ok());
    std::vector<std::uint8_t> null;
    EXPECT_TRUE(CallBuildNullPresetBankImage(ctx, &null, nullptr).ok());
    std::map<int, std::vector<std::uint8_t>> given;
    for (int i = 0; i < 23; ++i) given[i] = null;
    std::vector<std::uint8_t> bytes = BuildEiiTestDisk(ctx, meta, false, given).bytes;
    WriteBytes("e2.img", bytes);
    DiskIndexData d;
    EXPECT_TRUE(ReadDiskIndexData(ctx, FileLocation("e2.img", kImageTypeEmuIIHardDiskImage), &d).ok());
    EXPECT_GT(d.dataSizeLow, 0u);
    EXPECT_LE(d.dataSizeLow, bytes.size());
    // The built bytes may run on behind the formatted size that the index reports. Without this
    // cut, an image one byte short could lose a byte of that tail only and would still be whole to
    // the file system.
    bytes.resize(d.dataSizeLow);
    return bytes;
  }
};

TEST_F(CutFilesTest, ACutHardDiskImageTakesNoBankInAndLosesNone) {
  struct Disk {
    const char* label;
    ImageType type;
    std::function<std::vector<std::uint8_t>()> build;
    // Has to name a bank that the built disk really holds, so that the removal fails because of
    // the cut and not because the bank is missing.
    BankHeader removed;            // a bank of the disk
    std::function<void()> source;  // writes the bank file b.eb that is copied in
    ImageType sourceType;
    BankHeader copied, copy;       // the bank of the file, and the bank it becomes
  };
  const auto emax = [] { return HardDiskImageBuilder::Example().Build(); };
  const auto emu3 = [] {
    HardDiskImageBuilder b;
    b.signature = "EMU3";
    b.AddEntry(3, "Strings", {5}, 20000);
    b.AddEntry(4, "Brass", {7, 8}, 1000);
    return b.Build();
  };
  const auto pattern = [this] {
    // 100000 bytes need two clusters, which the uncut disks have free.
    std::vector<std::uint8_t> source(100000);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7);
    WriteBytes("b.eb", source);
  };
  // The Emulator II bank file is a bank of the whole disk copied out.
  BankHeader eii;
  const auto eiiSource = [this, &eii] {
    WriteBytes("e2.img", EiiDisk());
    BankList banks;
    int count = 0;
    ASSERT_TRUE(FindBanks(ctx, FileLocation("e2.img", kImageTypeEmuIIHardDiskImage), kSamplerNone, &banks, &count, {},
                          nullptr)
                    .ok());
    // Two of the 23 slots are found as banks; null presets are not listed.
    ASSERT_EQ(banks.size(), 2u);
    // Kept outside the lambda, because both the header of the copied bank and that of its copy are
    // made from it later.
    eii = banks[1];
    ASSERT_TRUE(CopyBankToBankFile(ctx, eii, FileLocation("e2.img", kImageTypeEmuIIHardDiskImage),
                                   FileLocation("b.eb", kImageTypeEmuIIBank), nullptr, 0, {})
                    .ok());
  };
  std::vector<Disk> disks{
      {"Emax II", kImageTypeEmaxIIHardDiskImage, emax, Bank(5, "Piano", 0, 1), pattern, kImageTypeEmaxIIBank,
       Bank(1, "Source", 100000, 1), Bank(7, "Copied", 100000, 1)},
      {"Emulator III", kImageTypeEmuIIIHardDiskImage, emu3, Bank(4, "Brass", 0, 3), pattern, kImageTypeEmuIIIBank,
       Bank(1, "Source", 100000, 3), Bank(7, "Copied", 100000, 3)},
      {"Emulator II", kImageTypeEmuIIHardDiskImage, [this] { return EiiDisk(); }, Bank(1, "MY BANK 1   ", 0, 2),
       eiiSource, kImageTypeEmuIIBank, BankHeader{}, BankHeader{}}};
  struct Cut {
    const char* label;
    std::function<std::size_t(std::size_t)> size;
  };
  // One byte is the smallest cut there is, and must be refused just like the loss of half the
  // disk.
  const Cut cuts[] = {{"one byte short", [](std::size_t n) { return n - 1; }},
                      {"to half", [](std::size_t n) { return n / 2; }}};
  for (Disk& d : disks)
    for (const Cut& cut : cuts)
      for (const bool copyIn : {false, true}) {
        SCOPED_TRACE(std::string(d.label) + " cut " + cut.label + (copyIn ? ", copy-in" : ", delete"));
        ResultRecord r;
        std::vector<std::uint8_t> bytes;
        const LocationRecord l = FileLocation("hd.img", d.type);
        if (copyIn) {
          // Runs before the headers are taken, because for the Emulator II it is this call that
          // fills eii.
          d.source();
          BankHeader copied = d.copied, copy = d.copy;
          if (d.type == kImageTypeEmuIIHardDiskImage) {
            copied = eii;
            copy = eii;
            // Slot 5 holds a null preset, so the copy would not replace a bank of the disk.
            copy.bankNumber = 5;
            copy.name = "COPIED BANK ";
          }
          // Built anew in each round and kept in bytes after the cut, to be compared with the file
          // at the end.
          bytes = d.build();
          bytes.resize(cut.size(bytes.size()));
          WriteBytes("hd.img", bytes);
          int changed = 0;
          std::string name;
          // The bank file itself is whole; only the target is cut.
          r = CopyBanksToTarget(ctx, copied, FileLocation("b.eb", d.sourceType), l, copy, &changed, &name);
          EXPECT_EQ(r.code, 482) << r.text;
        } else {
          bytes = d.build();
          bytes.resize(cut.size(bytes.size()));
          WriteBytes("hd.img", bytes);
          BankHeader bank;
          InitBankRecord(ctx, &bank);
          bank.bankNumber = d.removed.bankNumber;
          bank.name = d.removed.name;
          bank.samplerCode = d.removed.samplerCode;
          // The record carries the image as its location, as a bank found on that disk would.
          bank.locations = {l};
          int removed = 0;
          r = RemoveBanks(ctx, 0, l, 1, &bank, &removed, {});
          EXPECT_EQ(r.code, 116) << r.text; // a removal names the bank it could not remove
          EXPECT_EQ(removed, 0);
        }
        EXPECT_EQ(r.severity, 'E');
        // The two operations differ in their code, but both texts must contain the same reason.
        EXPECT_NE(r.text.find("The physical size of file T:\\hd.img is smaller than the EMU formatted size"),
                  std::string::npos)
            << r.text;
        EXPECT_TRUE(Bytes("hd.img") == bytes) << "the cut image was changed";
      }
}

// An Akai volume in an HxC image cut short, even inside its last track, is
// no whole volume: its index is not read as one, and no file is copied into
// or deleted from it.
TEST_F(CutFilesTest, ACutAkaiHxcImageIsNoVolumeAndIsNotChanged) {
  AkaiVolumeBuilder b;
  b.Start();
  // The two files lie in alternating clusters of 1024 bytes: 3000 bytes take three, 2048 take
  // exactly two.
  b.File(0, "KEEP", 's', 3000, {4, 6, 8}).File(1, "GONE", 's', 2048, {5, 7});
  std::vector<std::uint8_t> whole;
  ASSERT_TRUE(EncodeHfeImageBytes(ctx, kImageTypeAkaiHxcImage, -1, b.bytes, &whole).ok());
  const LocationRecord l = FileLocation("vol.hfe", kImageTypeAkaiHxcImage);
  WriteBytes("vol.hfe", whole);
  // Holds the index of the whole image through all rounds, like a list shown before the file was
  // cut. It is freed only after the loop, since the copy and the deletion get a pointer to it.
  BankReadingContext shown = NewBankReadingContext(ctx);
  {
    const ResultRecord r = ReadDiskIndex(ctx, l, 1, 0, &shown);
    ASSERT_TRUE(r.ok()) << r.text;
  }
  ASSERT_EQ(shown.entries.size(), 2u);
  DiskIndexEntryList gone;
  for (const DiskIndexEntry& e : shown.entries)
    if (e.name.rfind("GONE", 0) == 0) gone.push_back(e);
  ASSERT_EQ(gone.size(), 1u);
  WriteBytes("new.s", std::vector<std::uint8_t>(5000, 0x5A));
  const LocationRecord source = FileLocation("new.s", kImageTypeAkaiSample);
  const std::string refusal = "File T:\\vol.hfe is not an Akai S1000 Volume Image. Invalid filesize.";
  // An image short of one byte has lost the end of its last track; at half size whole tracks are
  // gone.
  for (const std::size_t size : {whole.size() - 1, whole.size() / 2}) {
    SCOPED_TRACE(size);
    std::vector<std::uint8_t> bytes = whole;
    bytes.resize(size);
    WriteBytes("vol.hfe", bytes);
    BankReadingContext c = NewBankReadingContext(ctx);
    ResultRecord r = ReadDiskIndex(ctx, l, 1, 0, &c);
    FreeBankReadingContext(ctx, &c);
    EXPECT_EQ(r.code, 1003) << r.text;
    EXPECT_NE(r.text.find(refusal), std::string::npos) << r.text;

    DiskIndexEntry target;
    target.name = "NEW";
    target.typeCode = 2;
    target.size = 5000;
    // 5000 bytes need five clusters of 1024: four hold 4096, and 904 are left for the last.
    target.clusterCount = 5;
    target.lastClusterBytes = 5000 - 4096;
    target.state = 0x81;
    DiskIndexEntryList targets{target};
    DiskIndexEntry single;
    single.typeCode = 2;
    single.clusterCount = 1;
    single.size = 5000;
    single.state = 0x80;
    // By the shown index this copy looks possible, so the refusal can only come from the file as
    // it is now.
    r = CopyFilesToAkaiVolume(ctx, source, {single}, {source}, l, &targets, {}, {.targetShown = &shown});
    EXPECT_EQ(r.code, 1003) << r.text;
    EXPECT_NE(r.text.find(refusal), std::string::npos) << r.text;
    EXPECT_TRUE(Bytes("vol.hfe") == bytes) << "the cut image was changed by the copy";

    // Here too the entries come from the whole image, and the cut file must be noticed before
    // anything is written.
    r = DeleteAkaiVolumeFiles(ctx, gone, &shown);
    EXPECT_EQ(r.code, 1003) << r.text;
    EXPECT_NE(r.text.find(refusal), std::string::npos) << r.text;
    EXPECT_TRUE(Bytes("vol.hfe") == bytes) << "the cut image was changed by the deletion";
  }
  FreeBankReadingContext(ctx, &shown);
}

// A bank file cut short: the bytes its whole size covered are asked for,
// and the part that is not there fails the read instead of reading as zeros.
TEST_F(CutFilesTest, ABankFileCutShortFailsTheReadOfItsMissingBytes) {
  struct File {
    const char* label;
    ImageType type;
  };
  const File files[] = {{"Emulator III bank", kImageTypeEmuIIIBank},
                        {"Emulator II bank", kImageTypeEmuIIBank},
                        {"Emax II bank", kImageTypeEmaxIIBank}};
  constexpr std::size_t kWhole = 200000;
  for (const File& f : files)
    for (const std::size_t size : {kWhole - 1, kWhole / 2}) {
      SCOPED_TRACE(std::string(f.label) + " of " + std::to_string(size) + " bytes");
      std::vector<std::uint8_t> bytes(kWhole);
      // The values run from 1 to 251, so a 0 in place of a missing byte could never pass for data.
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 251 + 1);
      WriteBytes("bank.bin", bytes);
      const LocationRecord l = FileLocation("bank.bin", f.type);
      DiskIndexData whole;
      ASSERT_TRUE(ReadDiskIndexData(ctx, l, &whole).ok());
      // Taken while the file is whole and kept after the cut, because an index read from the short
      // file could give a smaller size and the missing bytes would never be asked for.
      const std::uint32_t last = whole.dataSizeLow - 1;
      std::vector<std::uint8_t> got(static_cast<std::size_t>(last) + 1, 0xEE);
      ASSERT_TRUE(ReadBankClusters(ctx, 0, l, {.first = 0, .last = last, .buffer = got}, nullptr).ok());
      // Bank address 0 lies at dataStart in the file, so the last address is found at dataStart +
      // last.
      EXPECT_EQ(got.back(), bytes[whole.dataStart + last]);

      bytes.resize(size);
      WriteBytes("bank.bin", bytes);
      const ResultRecord r = ReadBankClusters(ctx, 0, l, {.first = 0, .last = last, .buffer = got}, nullptr);
      EXPECT_EQ(r.code, 11) << r.text;
      EXPECT_EQ(r.severity, 'E');
      EXPECT_NE(r.text.find("Problem reading"), std::string::npos) << r.text;
      // What is there still reads.
      const std::uint32_t there = static_cast<std::uint32_t>(size - whole.dataStart) - 1;
      EXPECT_TRUE(ReadBankClusters(ctx, 0, l, {.first = 0, .last = there, .buffer = got}, nullptr).ok());
    }
}

} // namespace
} // namespace qorv::testing
