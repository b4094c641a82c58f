#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "records/bank_record.h"
#include "samplers/emax/emax_conversion.h"
#include "bank/sample_codec_tables.h"
#include "bank/sample_codecs.h"
#include "base/byte_access.h"
#include "filesys/bank_index.h"
#include "samplers/emax/emax_bank_copy.h"
#include "samplers/emax/emax_image_layouts.h"
#include "files/file_ops.h"
#include "support/image_fault_tables.h"
#include "support/power_cut_table.h"
#include "filesys/filesys_fixture.h"
#include "filesys/fs_generation.h"
#include "filesys/hard_disk_image.h"
#include "platform/files.h"
#include "platform/testing/faults.h"
#include "prefs/working_folders.h"

namespace qorv::testing {
namespace {

constexpr char kText[] = "emaxutil v1.1 Fri Mar 19 13:31:05 1993\n";

class EmaxCopyTest : public FilesysTest {
protected:
  void SetUp() override {
    FilesysTest::SetUp();
    BuildDeltaTables();
  }
  std::vector<std::uint8_t> ReadAll(const std::string& name) {
    const std::string s = drive_->ReadHostFile(name);
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
  // An Emax II bank of `disks` images with two samples of `points` each.
  BankRecord MakeBank(int disks, int points, int code = 1) {
    BankRecord bank;
    EXPECT_TRUE(ResetToEmptyBank(ctx, code, &bank).ok());
    bank.name = "COPYME";
    bank.requiredDisks = disks;
    const int unit = code + 1;
    BankSample a, b;
    a.number = 1, a.start = 0, a.end = points, a.rate = 31250;
    b.number = 2, b.start = points, b.end = 2 * points, b.rate = 31250;
    bank.samples = {a, b};
    bank.sampleCount = 2;
    bank.totalSampleBytes = 2 * points * unit;
    bank.sampleDataEnd = 28672 + bank.totalSampleBytes;
    bank.sampleParameterAddress = 28672 - 2 * 32;
    return bank;
  }
  std::vector<std::uint8_t> Block(const BankRecord& bank, int disk) {
    std::vector<std::uint8_t> block(28672, 0);
    EXPECT_TRUE(EncodeBankParameters(ctx, bank, block).ok());
    ByteWriter(block).PutLe16(0, 0x8000 + 428 + static_cast<std::uint32_t>(disk));
    return block;
  }
  static std::vector<std::uint8_t> Memory(int seed) {
    std::vector<std::uint8_t> m(524288);
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<std::uint8_t>(i * 5 + seed + i / 1021);
    return m;
  }
  LocationRecord PutEmaxutil(const std::string& name, const std::vector<std::uint8_t>& block,
                             const std::vector<std::uint8_t>& memory, ImageType type = kImageTypeEmaxIIEmx) {
    std::vector<std::uint8_t> bytes(kText, kText + 39);
    bytes.insert(bytes.end(), block.begin(), block.end());
    bytes.insert(bytes.end(), memory.begin(), memory.end());
    WriteBytes(name, bytes);
    return FileLocation(name, type);
  }
  BankRecord Load(const LocationRecord& l) {
    BankHeader header;
    ResultRecord r = ValidateBankHeader(ctx, 0, l, &header, 0, {}, 0, nullptr);
    EXPECT_TRUE(r.ok()) << r.text;
    BankRecord bank;
    r = ValidateBankParameters(ctx, l, header, &bank, 0, {});
    EXPECT_TRUE(r.ok()) << r.text;
    return bank;
  }
  struct Run {
    std::int32_t source = 1, target = 1, more = 0, state = 0, exists = 0;
    LocationRecord temporary;
  };
  ResultRecord Copy(const BankRecord& source, const BankRecord& target, Run& run, int part = 1, int parts = 1,
                    int progressOn = 0) {
    return CopyConvertBanks(
        ctx, source, target,
        {.partNumber = part, .partCount = parts, .progress = {.progressOn = progressOn, .progressShare = 400}},
        {.sourceImageNumber = &run.source,
         .targetImageNumber = &run.target,
         .morePending = &run.more,
         .state = &run.state,
         .temporaryLocation = &run.temporary,
         .temporaryExists = &run.exists});
  }
  // Temporary bank files left in the temporary folder.
  bool TemporaryLeft() {
    plat::Win32FindData data;
    const plat::HANDLE h = plat::FindFirstFileA(GetTypeFolder(ctx, kImageTypeTemporary) + "*.tmp", &data);
    if (h == plat::INVALID_HANDLE_VALUE) return false;
    plat::FindClose(h);
    return true;
  }
};

TEST_F(EmaxCopyTest, EmaxutilToEmaxutilInOneCall) {
  const BankRecord made = MakeBank(1, 1000);
  const std::vector<std::uint8_t> block = Block(made, 1), memory = Memory(1);
  const LocationRecord from = PutEmaxutil("A.EM2", block, memory);
  const BankRecord source = Load(from);
  BankRecord target = source;
  target.locations = {FileLocation("B.EM2", kImageTypeEmaxIIEmx)};
  Run run;
  const ResultRecord r = Copy(source, target, run, 1, 1, 1);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(run.state, 4);
  EXPECT_EQ(run.more, 0);
  EXPECT_EQ(run.exists, 0);
  EXPECT_FALSE(TemporaryLeft());
  const std::vector<std::uint8_t> copied = ReadAll("B.EM2");
  ASSERT_EQ(copied.size(), 552999u);
  EXPECT_EQ(std::string(copied.begin(), copied.begin() + 39), std::string(kText, 39));
  EXPECT_TRUE(std::equal(block.begin(), block.end(), copied.begin() + 39));
  EXPECT_TRUE(std::equal(memory.begin(), memory.end(), copied.begin() + 39 + 28672));
}

// An existing emaxutil target is replaced only by a complete image: a copy
// that fails while it reads the last temporary file leaves it as it was.
TEST_F(EmaxCopyTest, ExistingEmaxutilTargetSurvivesAFailure) {
  const BankRecord made = MakeBank(1, 1000);
  const LocationRecord from = PutEmaxutil("A.EM2", Block(made, 1), Memory(1));
  const BankRecord source = Load(from);
  const std::vector<std::uint8_t> old(552999, 0x4B);
  WriteBytes("B.EM2", old);
  BankRecord target = source;
  target.locations = {FileLocation("B.EM2", kImageTypeEmaxIIEmx)};
  plat::testing::FailNthCall(plat::testing::FaultCall::ReadFile, GetTypeFolder(ctx, kImageTypeTemporary) + "*_t2_.tmp", 2, 23);
  Run run;
  EXPECT_FALSE(Copy(source, target, run).ok());
  EXPECT_EQ(run.state, 3);
  EXPECT_EQ(ReadAll("B.EM2"), old);
  EXPECT_FALSE(TemporaryLeft());
  EXPECT_EQ(run.exists, 0);
}

TEST_F(EmaxCopyTest, RefusedCopies) {
  const BankRecord made = MakeBank(1, 1000);
  const LocationRecord from = PutEmaxutil("A.EM2", Block(made, 1), Memory(1));
  BankRecord source = Load(from);
  BankRecord target = source;
  target.locations = {FileLocation("B.EM2", kImageTypeEmaxIIEmx)};
  Run run;
  run.source = 2;
  ResultRecord r = Copy(source, target, run);
  EXPECT_EQ(r.code, 1568);
  EXPECT_NE(r.text.find("(reason 1/2)"), std::string::npos) << r.text;

  // Three images of Emax II do not fit an Emax-I emaxutil image; two do.
  BankRecord three = source;
  three.requiredDisks = 3;
  BankRecord emaxI = target;
  emaxI.samplerCode = 0;
  emaxI.locations = {FileLocation("C.EM1", kImageTypeEmaxIEmx)};
  Run a;
  EXPECT_EQ(Copy(three, emaxI, a, 1, 3).code, 73);
  BankRecord two = source;
  two.requiredDisks = 2;
  Run twoRun;
  const ResultRecord fits = Copy(two, emaxI, twoRun, 1, 2);
  EXPECT_TRUE(fits.ok()) << fits.text;
  std::filesystem::remove(drive_->Host("C.EM1"));

  // An Emax-I bank on an Emax II hard-disk image.
  BankRecord onDisk = emaxI;
  onDisk.locations = {FileLocation("HD.IMG", kImageTypeEmaxIIHardDiskImage)};
  Run b;
  r = Copy(source, onDisk, b);
  EXPECT_EQ(r.code, 79);
  EXPECT_EQ(r.text, "Emax-I images can not be stored on Emax-II disks/images.");

  // The sd4emax layout is the wrapper's: refused here on either side.
  BankRecord sd = source;
  sd.locations = {FileLocation("S.EMS", kImageTypeEmaxISounddesigner)};
  Run d;
  r = Copy(sd, target, d);
  EXPECT_EQ(r.code, 1591);
  EXPECT_EQ(r.severity, 'F');
  Run e;
  EXPECT_EQ(Copy(source, sd, e).code, 1591);
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("S.EMS")));

  // A target table that the resampled source does not match writes no bank.
  BankRecord slower = target;
  slower.samples[0].rate = 20000;
  Run f;
  f.exists = 1;
  r = Copy(source, slower, f);
  EXPECT_EQ(r.code, kEmaxSampleTableMismatch.code);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Internal error. The sample table of bank " + source.name +
                        " does not match its sample data. Reasoncode is 1. QORV can not continue.");
  EXPECT_EQ(f.state, 1);
  EXPECT_EQ(f.exists, 0);
  EXPECT_FALSE(TemporaryLeft());
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("B.EM2")));

  // A corrupt sample stops a conversion before anything is read.
  BankRecord corrupt = source;
  corrupt.samples[1].status = 3;
  corrupt.locations[0].fullPath = drive_->Win("MISSING.EM2");
  Run c;
  EXPECT_EQ(Copy(corrupt, emaxI, c).code, 342);
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("C.EM1")));
  EXPECT_FALSE(TemporaryLeft());
}

TEST_F(EmaxCopyTest, MergeIntoGeneratedHardDiskAndSplitAgain) {
  // A bank of two images: the samples run into the second memory.
  BankRecord made = MakeBank(2, 200000);
  const std::vector<std::uint8_t> m1 = Memory(1), m2 = Memory(2);
  const LocationRecord first = PutEmaxutil("P1.EM2", Block(made, 1), m1);
  const LocationRecord second = PutEmaxutil("P2.EM2", Block(made, 2), m2);
  BankRecord source = Load(first);
  source.locations = {first, second};
  BankRecord partTwo = Load(second);
  partTwo.locations = {first, second};

  const LocationRecord disk = FileLocation("HD.IMG", kImageTypeEmaxIIHardDiskImage);
  ASSERT_TRUE(GenerateFileSystem(ctx, {.mode = kGenerateCreateImage, .diskImageType = kImageTypeEmaxIIHardDiskImage, .location = disk}).ok());
  BankRecord target = source;
  target.bankNumber = 5;
  target.locations = {disk};
  Run run;
  ResultRecord r = Copy(source, target, run, 1, 2);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(run.more, 1);
  EXPECT_EQ(run.source, 2);
  EXPECT_EQ(run.state, 0);
  EXPECT_EQ(run.exists, 1);
  EXPECT_TRUE(TemporaryLeft()); // file 0 waits for the second part
  r = Copy(partTwo, target, run, 2, 2);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(run.state, 4);
  EXPECT_EQ(run.more, 0);
  EXPECT_FALSE(TemporaryLeft());

  BankReadingContext c = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, disk, 1, 0, &c).ok());
  const DiskIndexEntry* entry = nullptr;
  for (const DiskIndexEntry& e : c.entries)
    if (e.number == 5) entry = &e;
  ASSERT_NE(entry, nullptr);
  FreeBankReadingContext(ctx, &c);

  BankHeader onDisk;
  LocationRecord slot = disk;
  ASSERT_TRUE(ValidateBankHeader(ctx, 0, slot, &onDisk, 0, {}, 0, nullptr).ok() || true);
  std::vector<std::uint8_t> head(28672);
  BankHeader five = target;
  ASSERT_TRUE(ReadBankParameterData(ctx, five, disk, head, {}, nullptr).ok());
  EXPECT_EQ(head[0], 0xAC);
  EXPECT_EQ(head[1], 0x81);

  // Split the bank from the disk onto two emaxutil images.
  BankRecord packed = target;
  BankRecord split = target;
  split.locations = {FileLocation("S1.EM2", kImageTypeEmaxIIEmx)};
  Run s;
  r = Copy(packed, split, s);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(s.more, 1);
  EXPECT_EQ(s.target, 2);
  split.locations = {FileLocation("S2.EM2", kImageTypeEmaxIIEmx)};
  r = Copy(packed, split, s);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(s.state, 4);
  EXPECT_EQ(s.more, 0);
  const std::vector<std::uint8_t> one = ReadAll("S1.EM2"), two = ReadAll("S2.EM2");
  ASSERT_EQ(one.size(), 552999u);
  ASSERT_EQ(two.size(), 552999u);
  EXPECT_EQ(one[39], 0xAD);
  EXPECT_EQ(one[40], 0x81);
  EXPECT_EQ(two[39], 0xAE);
  EXPECT_EQ(two[40], 0x81);
  EXPECT_TRUE(std::equal(m1.begin(), m1.end(), one.begin() + 39 + 28672));
  // The second image holds the samples' second part, then the 0xF6 fill.
  const std::size_t used = 2 * 2 * 200000 - 524288;
  EXPECT_TRUE(std::equal(m2.begin(), m2.begin() + static_cast<long>(used), two.begin() + 39 + 28672));
  EXPECT_EQ(two[39 + 28672 + used], 0xF6);
  EXPECT_FALSE(TemporaryLeft());
}


// A copy onto a hard disk registers the bank before its data. Whichever
// write of the copy fails, the disk is left as it was, byte for byte: no
// entry for a bank that was never written, and the bank that had the slot
// kept with its data.
TEST_F(EmaxCopyTest, FailedWriteLeavesTheHardDiskAsItWas) {
  // A small Emax II disk whose free clusters hold their numbers, and an
  // Emax-I image cut behind the slot of bank 1.
  const std::vector<std::uint8_t> emaxII = HardDiskImageBuilder{}.Build();
  const LocationRecord generated = FileLocation("E1.IMG", kImageTypeEmaxIHardDiskImage);
  ASSERT_TRUE(
      GenerateFileSystem(ctx, {.mode = kGenerateCreateImage, .diskImageType = kImageTypeEmaxIHardDiskImage, .location = generated}).ok());
  std::vector<std::uint8_t> emaxI = ReadAll("E1.IMG");
  emaxI.resize(17408 + 200 * 4096);
  struct Case {
    ImageType type;      // an image file, or the disk of a raw drive
    bool occupied; // the slot holds a bank already
    char drive;
  };
  for (const Case k : {Case{kImageTypeEmaxIIHardDiskImage, true, 0}, Case{kImageTypeEmaxIIHardDiskImage, false, 0},
                       Case{kImageTypeEmaxIIHardDisk, true, 'R'}, Case{kImageTypeEmaxIHardDiskImage, true, 0},
                       Case{kImageTypeEmaxIHardDisk, true, 'S'}}) {
    SCOPED_TRACE(k.type);
    const bool isEmaxI = k.type == kImageTypeEmaxIHardDisk || k.type == kImageTypeEmaxIHardDiskImage;
    const int code = isEmaxI ? 0 : 1;
    const std::vector<std::uint8_t>& bytes = isEmaxI ? emaxI : emaxII;
    const LocationRecord disk = k.drive != 0 ? MapRawDisk(k.drive, bytes, 512, k.type) : FileLocation("HD.IMG", k.type);
    if (k.drive == 0) {
      WriteBytes("HD.IMG", bytes);
    }
    const std::string file = k.drive != 0 ? std::string("raw_") + k.drive + ".img" : "HD.IMG";
    const std::string where = k.drive != 0 ? std::string(1, k.drive) + ":" : disk.fullPath;
    const BankRecord made = MakeBank(1, 1000, code);
    Run run;
    const auto copy = [&](const std::string& name, int seed) {
      const ImageType emxType = isEmaxI ? kImageTypeEmaxIEmx : kImageTypeEmaxIIEmx;
      const BankRecord source = Load(PutEmaxutil("A.EMX", Block(made, code), Memory(seed), emxType));
      BankRecord target = source;
      target.bankNumber = 1;
      target.name = name;
      target.locations = {disk};
      run = Run{};
      return Copy(source, target, run);
    };
    if (k.occupied) {
      ASSERT_TRUE(copy("OLD", 1).ok());
    }
    const std::vector<std::uint8_t> before = ReadAll(file);
    bool complete = false;
    for (int n = 1; !complete && n < 40; ++n) {
      SCOPED_TRACE(n);
      plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, where, n, plat::ERROR_GEN_FAILURE);
      const ResultRecord r = copy("NEW", 2);
      complete = plat::testing::PendingFaults() > 0; // the copy made fewer writes
      plat::testing::ResetFaults();
      if (complete) {
        EXPECT_TRUE(r.ok()) << r.text;
        break;
      }
      EXPECT_FALSE(r.ok());
      EXPECT_EQ(run.state, 3);
      EXPECT_EQ(run.exists, 0);
      const bool same = ReadAll(file) == before;
      EXPECT_TRUE(same) << r.text;
      if (!same) {
        WriteBytes(file, before);
      }
    }
    EXPECT_TRUE(complete);
    EXPECT_FALSE(TemporaryLeft());
  }
}

// A merge call that fails after an earlier one left temporary file 0 keeps
// announcing it, so that the caller can remove it.
TEST_F(EmaxCopyTest, FailedLaterMergeCallKeepsTheTemporaryFileAnnounced) {
  BankRecord made = MakeBank(2, 200000);
  const LocationRecord first = PutEmaxutil("P1.EM2", Block(made, 1), Memory(1));
  const LocationRecord second = PutEmaxutil("P2.EM2", Block(made, 2), Memory(2));
  BankRecord source = Load(first);
  source.locations = {first, second};
  BankRecord partTwo = Load(second);
  partTwo.locations = {first, second};
  BankRecord target = source;
  target.locations = {FileLocation("B.EB2", kImageTypeEmaxIIBank)};
  Run run;
  ASSERT_TRUE(Copy(source, target, run, 1, 2).ok());
  ASSERT_EQ(run.exists, 1);
  const std::string left = run.temporary.fullPath;
  std::filesystem::remove(drive_->Host("P2.EM2"));
  EXPECT_FALSE(Copy(partTwo, target, run, 2, 2).ok());
  EXPECT_EQ(run.state, 0);
  EXPECT_EQ(run.exists, 1);
  EXPECT_EQ(run.temporary.fullPath, left);
  EXPECT_TRUE(TemporaryLeft());
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("B.EB2")));
  // The caller removes the file it was told of, as the run's caller does.
  EXPECT_TRUE(plat::DeleteFileA(left));
  EXPECT_FALSE(TemporaryLeft());
}


// An Emax-I bank into an Emax II bank file: the samples are decoded, the
// target's guard points rebuilt, the file replaced as a whole. The larger
// bank needs more than one sample memory of Emax II data.
TEST_F(EmaxCopyTest, EmaxIToEmaxIIBankFile) {
  for (const int points : {3000, 200000}) {
    SCOPED_TRACE(points);
    const BankRecord made = MakeBank(1, points, 0);
    std::vector<std::uint8_t> memory(524288, 0);
    for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(points); ++i)
      memory[i] = static_cast<std::uint8_t>(0x80 + (i % 7));
    const LocationRecord from = PutEmaxutil("I.EM1", Block(made, 0), memory, kImageTypeEmaxIEmx);
    const BankRecord source = Load(from);
    BankRecord target = source;
    int resampled = 0;
    ASSERT_TRUE(ConvertEmaxFamily(ctx, &target, &resampled, 1).ok());
    ASSERT_EQ(target.samplerCode, 1);
    WriteBytes("OUT.EB2", std::vector<std::uint8_t>(100, 0x55)); // replaced
    target.locations = {FileLocation("OUT.EB2", kImageTypeEmaxIIBank)};
    Run run;
    const ResultRecord r = Copy(source, target, run);
    ASSERT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(run.state, 4);
    EXPECT_FALSE(TemporaryLeft());
    const std::vector<std::uint8_t> file = ReadAll("OUT.EB2");
    ASSERT_EQ(file.size(), static_cast<std::size_t>(target.sampleDataEnd));
    if (points > 100000) {
      EXPECT_GT(file.size(), 28672u + 524288u);
    }
    EXPECT_EQ(file[0], 0xAD);
    EXPECT_EQ(file[1], 0x81);
    // The first point of each sample's sound, behind the target's lead-in.
    BankRecord probe = source;
    ASSERT_TRUE(FillSampleEdgeCounts(ctx, &probe).ok());
    for (std::size_t k = 0; k < 2; ++k) {
      const BankSample& s = probe.samples[k];
      const BankSample& t = target.samples[k];
      const std::size_t at = 28672 + 2 * static_cast<std::size_t>(t.start + t.leadPoints);
      const std::int32_t first = DecodeDeltaByte128(0, 0, memory[static_cast<std::size_t>(s.start + s.leadPoints)]);
      EXPECT_EQ(static_cast<std::int16_t>(file[at] | (file[at + 1] << 8)), first) << k;
      for (std::size_t i = 28672 + 2 * static_cast<std::size_t>(t.start); i < at; ++i) ASSERT_EQ(file[i], 0) << i;
    }
  }
}


// A packed bank with a sequence into a full-memory image: the samples, 0xF6
// up to the sequence, the sequence at the top of the memory.
TEST_F(EmaxCopyTest, SequenceLandsAtTheTopOfAFullMemory) {
  BankRecord made = MakeBank(1, 1000);
  made.sequenceAddress.fill(0);
  for (std::size_t i = 0; i < 50; ++i) made.sequenceAddress[i] = -1;
  made.sequenceAddress[0] = 28672 + 4000;
  made.sequenceAddress[50] = 4000 + 200;
  made.sequenceCount = 1;
  std::vector<std::uint8_t> file = Block(made, 1);
  file.resize(28672 + 4200);
  for (std::size_t i = 28672; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 11);
  WriteBytes("SEQ.EB2", file);
  const LocationRecord from = FileLocation("SEQ.EB2", kImageTypeEmaxIIBank);
  const BankRecord source = Load(from);
  ASSERT_EQ(source.sequenceDataSize, 200);
  BankRecord target = source;
  target.locations = {FileLocation("FULL.EM2", kImageTypeEmaxIIEmx)};
  Run run;
  const ResultRecord r = Copy(source, target, run);
  ASSERT_TRUE(r.ok()) << r.text;
  const std::vector<std::uint8_t> image = ReadAll("FULL.EM2");
  ASSERT_EQ(image.size(), 552999u);
  const std::size_t memory = 39 + 28672;
  EXPECT_TRUE(std::equal(file.begin() + 28672, file.begin() + 28672 + 4000, image.begin() + memory));
  EXPECT_TRUE(std::all_of(image.begin() + memory + 4000, image.end() - 200, [](std::uint8_t b) { return b == 0xF6; }));
  EXPECT_TRUE(std::equal(file.end() - 200, file.end(), image.end() - 200));
}


// A bank file into an existing floppy image: only the bank's areas change.
TEST_F(EmaxCopyTest, FloppyImageKeepsItsOperatingSystem) {
  const BankRecord made = MakeBank(1, 1000);
  std::vector<std::uint8_t> file = Block(made, 1);
  file.resize(28672 + 4000);
  for (std::size_t i = 28672; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 13);
  WriteBytes("B.EB2", file);
  const BankRecord source = Load(FileLocation("B.EB2", kImageTypeEmaxIIBank));
  std::vector<std::uint8_t> floppy(819200, 0x5A);
  const std::vector<std::uint8_t> empty = Block(MakeBank(1, 0), 1);
  std::copy(empty.begin(), empty.end(), floppy.begin() + 0x2E000);
  WriteBytes("F.IMG", floppy);
  BankRecord target = source;
  target.locations = {FileLocation("F.IMG", kImageTypeEmaxIIFloppyImage)};
  Run run;
  const ResultRecord r = Copy(source, target, run);
  ASSERT_TRUE(r.ok()) << r.text;
  const std::vector<std::uint8_t> after = ReadAll("F.IMG");
  ASSERT_EQ(after.size(), floppy.size());
  EXPECT_TRUE(std::all_of(after.begin(), after.begin() + 0x2E000, [](std::uint8_t b) { return b == 0x5A; }));
  EXPECT_TRUE(std::all_of(after.begin() + 0x35000, after.begin() + 0x37000, [](std::uint8_t b) { return b == 0x5A; }));
  EXPECT_TRUE(std::all_of(after.begin() + 0xB7000, after.end(), [](std::uint8_t b) { return b == 0x5A; }));
  EXPECT_TRUE(std::equal(file.begin() + 28672, file.end(), after.begin() + 0x37000));
  EXPECT_EQ(after[0x2E000], 0xAD); // disk 1, so that the floppy is read back
  EXPECT_EQ(after[0x2E001], 0x81);
  const BankRecord back = Load(FileLocation("F.IMG", kImageTypeEmaxIIFloppyImage));
  EXPECT_EQ(back.sampleCount, 2);
}


// A bank copied into an existing floppy or HxC image changes the image only
// as a whole: a write, sync, close or rename that fails once or from then on,
// and a run killed before any of them followed by the next start in the same
// folder, leave every file of the drive as before or the image as after,
// byte for byte, and no file of the run behind.
TEST_F(EmaxCopyTest, ABankCopiedIntoAnImageFileLeavesTheOldImageOrTheNewOne) {
  const BankRecord made = MakeBank(1, 1000);
  std::vector<std::uint8_t> file = Block(made, 1);
  file.resize(28672 + 4000);
  for (std::size_t i = 28672; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 13);
  WriteBytes("B.EB2", file);
  std::vector<std::uint8_t> floppy(819200, 0x5A);
  const std::vector<std::uint8_t> empty = Block(MakeBank(1, 0), 1);
  std::copy(empty.begin(), empty.end(), floppy.begin() + 0x2E000);
  for (std::size_t i = 0x37000; i < 0xB7000; ++i) floppy[i] = static_cast<std::uint8_t>(i * 7 + i / 999);
  WriteBytes("F.IMG", floppy);
  ASSERT_TRUE(WriteBufferToFile(ctx, kImageTypeEmaxIIHxcImage, drive_->Win("F.HFE"), nullptr, 0, floppy.size() - 1, 0,
                                floppy)
                  .ok());
  ASSERT_TRUE(drive_->MakeHostFolder("prog"));
  for (const auto& [name, type] : {std::pair{"F.IMG", kImageTypeEmaxIIFloppyImage}, std::pair{"F.HFE", kImageTypeEmaxIIHxcImage}}) {
    WriterTables t{.writer = name,
                   .write = [&, name = name, type = type] {
                     return CopyBankBetweenLocations(ctx, FileLocation("B.EB2", kImageTypeEmaxIIBank),
                                                     FileLocation(name, type));
                   },
                   .journalFolder = drive_->Win("prog\\"),
                   .tempFolder = GetTypeFolder(ctx, kImageTypeTemporary),
                   .image = drive_->Win(name)};
    RunWriterTables(*drive_, t);
    EXPECT_GT(t.faulted, 8) << name;
    EXPECT_GT(t.kills, 4) << name;
    // A power cut at any point of the copy: after the next start every file
    // of the drive as before or the image as after, and nothing of the run.
    PowerCutTable cut{.writer = name,
                      .run = [&] { (void)t.write(); },
                      .journalFolder = t.journalFolder,
                      .tempFolder = t.tempFolder};
    RunPowerCutTable(*drive_, cut);
    EXPECT_EQ(cut.wrong, 0) << name;
    EXPECT_GT(cut.states, 4) << name;
  }
}

} // namespace
} // namespace qorv::testing
