/*
 * Tests reading, checking, loading and renaming SP-12 files, using small files built in memory and
 * written to the fixture's drive. A bare byte filler makes the files whose header is at fault, and
 * the image builder makes those whose contents matter. A refusal shows as a reason number handed
 * back through a pointer and, when the report flag is 1, also as a result code with text. Defects
 * in an image that can still be loaded go into the bank's status instead, with the reason left at
 * 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "filesys/filesys_fixture.h"
#include "platform/files.h"
#include "samplers/sp12/sp12_file.h"
#include "samplers/sp12/sp12_image_builder.h"
#include "samplers/sp12/sp12_items.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_names.h"
#include "samplers/sp12/sp12_records.h"

namespace qorv::testing {
namespace {

using namespace sp12test;

// gtest constructs a new fixture for each test, so the call context starts fresh every time.
class Sp12Files : public FilesysTest {
protected:
  // Returns the location of the name just written, so a test can read back what it stored. The
  // image type travels in the location and is not compared with the bytes here.
  LocationRecord Put(const std::string& name, const std::vector<std::uint8_t>& bytes, ImageType type) {
    WriteBytes(name, bytes);
    return FileLocation(name, type);
  }
  // The drive hands back a string; the copy turns its chars into unsigned bytes, so values from
  // 0x80 up compare and shift as 128 to 255.
  std::vector<std::uint8_t> ReadAll(const std::string& name) {
    const std::string s = drive_->ReadHostFile(name);
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
  CallContext ctx;
};

// A file of `size` bytes whose header names the offset; the rest is zero
// except the memory marker.
std::vector<std::uint8_t> Sized(std::size_t size, std::uint32_t offset, std::uint8_t marker = 0x18) {
  std::vector<std::uint8_t> out(size, 0);
  out[1] = 1;
  // The offset is stored high byte first: 1536 is 0x0600 and gives 00 00 06 00 in bytes 2 to 5.
  out[2] = static_cast<std::uint8_t>(offset >> 24);
  out[3] = static_cast<std::uint8_t>(offset >> 16);
  out[4] = static_cast<std::uint8_t>(offset >> 8);
  out[5] = static_cast<std::uint8_t>(offset);
  if (size > 512) out[512] = marker;
  return out;
}

// Each row weighs a file size against a section offset. The smallest sound file is 512 header
// bytes, 1024 of directory and 66 of names, 1602 in all, with the names at 1536. The smallest
// sequence file is 512 + 768 + 200 = 1480, with the names at 1280.
TEST_F(Sp12Files, SectionChecksOfTheHeader) {
  struct Case {
    std::size_t size;
    std::uint32_t offset;
    ImageType type;
    int reason;
  } cases[] = {
      {1602, 1536, kImageTypeSp12SoundBank, 0},     // the smallest sound file
      {1858, 1537, kImageTypeSp12SoundBank, 4},     // not on a 256-byte boundary
      {1602, 1280, kImageTypeSp12SoundBank, 5},     // no room for the sound directory
      {1480, 1280, kImageTypeSp12Sequences, 0},     // the smallest sequence offset
      {200131, 1536, kImageTypeSp12SoundBank, 1},   // longer than the largest sound file
      {1601, 1536, kImageTypeSp12SoundBank, 2},     // too small
      {1602, 1792, kImageTypeSp12SoundBank, 3},     // no room for the smallest name section
      {200130, 2304, kImageTypeSp12SoundBank, 9},   // name section longer than any
      {200130, 199936, kImageTypeSp12SoundBank, 8}, // data section longer than any sound image
  };
  for (const Case& c : cases) {
    const LocationRecord l = Put("A.SP12", Sized(c.size, c.offset), c.type);
    std::vector<std::uint8_t> data, names;
    Sp12FileSizes sizes;
    std::int32_t reason = -1;
    // The fourth argument is the report flag: at 0 a refused header still returns an ok result,
    // and the reason number alone tells the rows apart.
    ResultRecord r = ReadSp12FileSections(ctx, Sp12KindOfImageType(c.type), 0, 0, l, &data, &names, nullptr, &sizes,
                                          &reason);
    EXPECT_TRUE(r.ok()) << r.text;
    EXPECT_EQ(reason, c.reason) << c.size << " " << c.offset;
    if (c.reason == 0) {
      // The header gives the data length as the offset less 512, and the names take the rest: 1602
      // with offset 1536 gives 1024 and 66.
      EXPECT_EQ(sizes.dataLengthByHeader, static_cast<int>(c.offset) - 512);
      EXPECT_EQ(sizes.nameLength, static_cast<int>(c.size - c.offset));
      EXPECT_EQ(data.size(), c.type == kImageTypeSp12SoundBank ? 1024u : 768u);
    } else {
      EXPECT_TRUE(data.empty()) << "nothing is read past a refused header";
    }
  }
}

TEST_F(Sp12Files, AFileThatCanNotBeOpenedIsRefusedLikeAMissingOne) {
  // Offset 1537 would give reason 4 if the header were read, so reason 1 for the locked file shows
  // that the refusal comes from opening it.
  const LocationRecord l = Put("L.SP12", Sized(1858, 1537), kImageTypeSp12SoundBank);
  for (const bool locked : {false, true}) {
    const LocationRecord where = locked ? l : FileLocation("NONE.SP12", kImageTypeSp12SoundBank);
    // Share mode 0 denies other opens while this handle lives, so the read below fails on a file
    // that does exist. The handle has to stay open until that read has returned.
    const plat::HANDLE holder =
        locked ? plat::CreateFileA(l.fullPath, plat::GENERIC_READ, 0, nullptr, plat::OPEN_EXISTING, 0, 0)
               : plat::INVALID_HANDLE_VALUE;
    ASSERT_EQ(holder != plat::INVALID_HANDLE_VALUE, locked);
    std::int32_t reason = -1;
    const ResultRecord r = ReadSp12FileSections(ctx, 1, 0, 0, where, nullptr, nullptr, nullptr, nullptr, &reason);
    if (locked) plat::CloseHandle(holder);
    EXPECT_TRUE(r.ok()) << locked << ": " << r.text;
    EXPECT_EQ(reason, 1) << locked;
  }
}

TEST_F(Sp12Files, ReportedReasonAndHeaderOnlyRead) {
  LocationRecord l = Put("B.SP12", Sized(1858, 1537), kImageTypeSp12SoundBank);
  std::int32_t reason = 0;
  // The same faulty offset with report flag 1: the refusal now becomes a result code, and the
  // reason number is part of the text.
  ResultRecord r = ReadSp12FileSections(ctx, 1, 0, 1, l, nullptr, nullptr, nullptr, nullptr, &reason);
  EXPECT_EQ(r.code, 1771);
  EXPECT_NE(r.text.find("Reasoncode is 4."), std::string::npos) << r.text;
  // Other marker bytes are not checked; without a data buffer the header
  // alone is read and its offset still checked.
  std::vector<std::uint8_t> bytes = Sized(1602, 1536);
  bytes[0] = 0x55;
  bytes[1] = 0x66;
  l = Put("C.SP12", bytes, kImageTypeSp12SoundBank);
  std::vector<std::uint8_t> header;
  Sp12FileSizes sizes;
  r = ReadSp12FileSections(ctx, 1, 0, 1, l, nullptr, nullptr, &header, &sizes, &reason);
  EXPECT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(reason, 0);
  EXPECT_EQ(header.size(), 512u);
  // No data buffer was passed, so the data length stays 0 while the file size is still filled in.
  EXPECT_EQ(sizes.dataLength, 0);
  EXPECT_EQ(sizes.fileSize, 1602);
}

TEST_F(Sp12Files, RangeReads) {
  std::vector<std::uint8_t> bytes = Sized(1602, 1536);
  // Ranges count from the end of the header, so byte 100 of the data is file position 612.
  bytes[512 + 100] = 0xAB;
  const LocationRecord l = Put("R.SP12", bytes, kImageTypeSp12SoundBank);
  std::vector<std::uint8_t> got(2);
  ResultRecord r = ReadSp12FileBytes(ctx, 1, l, 100, 101, got);
  EXPECT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(got[0], 0xAB);
  std::vector<std::uint8_t> big(100);
  // Both ends belong to the range, so this asks for 100 bytes. The last would be file position 512
  // + 1099 = 1611, beyond the 1602 there are.
  r = ReadSp12FileBytes(ctx, 1, l, 1000, 1099, big);
  EXPECT_EQ(r.code, 1826);
  EXPECT_NE(r.text.find("Reasoncode is 1000-1099-1602."), std::string::npos) << r.text;
}

TEST_F(Sp12Files, HeaderAndSizeCheck) {
  std::vector<std::uint8_t> header;
  EXPECT_TRUE(BuildSp12FileHeader(ctx, 1024, &header).ok());
  EXPECT_EQ(header.size(), 512u);
  EXPECT_EQ(header[1], 1);
  EXPECT_EQ(header[4], 0x06); // 1536
  EXPECT_EQ(header[5], 0x00);
  BankRecord b;
  b.memorySize = 768;
  FileSize(b) = 2400;
  // For kind 1 the data section is the directory plus the sample memory, 1024 + 768 = 1792; for
  // kind 2 memorySize is the whole section, so 768 fits. A wrong section length gives 6, and a
  // file size other than the recorded 2400 gives 7.
  EXPECT_EQ(CheckSp12FileSizes(ctx, 1, b, 1792, 0, 2400), 0);
  EXPECT_EQ(CheckSp12FileSizes(ctx, 1, b, 1024, 0, 2400), 6);
  EXPECT_EQ(CheckSp12FileSizes(ctx, 1, b, 1792, 0, 2401), 7);
  EXPECT_EQ(CheckSp12FileSizes(ctx, 2, b, 768, 0, 2400), 0);
}

TEST_F(Sp12Files, SectionSizes) {
  EXPECT_EQ(GetSp12SectionSize(ctx, 2), 200130);
  EXPECT_EQ(GetSp12SectionSize(ctx, 9), 1480);
  EXPECT_EQ(GetSp12SectionSize(ctx, 14), 32);
  EXPECT_EQ(GetSp12SectionSize(ctx, 15), 100);
  // A number without a size answers -1.
  EXPECT_EQ(GetSp12SectionSize(ctx, 17), -1);
}

TEST_F(Sp12Files, SoundFileLoadsWithItsNames) {
  SoundImage image;
  // 600 words need two blocks of 512, and each block takes 768 bytes, hence 1536 bytes of sample
  // memory.
  image.Words(600, 0).RamSound(24, 0, 600).Selected(3);
  std::vector<std::pair<std::string, std::string>> named(32);
  named[24] = {"Kick Deep", "Drums"};
  // A category without a name: the sound keeps its default name and still takes the category.
  named[2] = {"", "Snares"};
  const std::vector<std::uint8_t> names = SoundNames(named);
  const LocationRecord l = Put("KIT.SP12", File(image.bytes, names), kImageTypeSp12SoundBank);
  BankRecord bank;
  std::int32_t reason = -1;
  ResultRecord r = LoadSp12Image(ctx, 1, 0, kImageTypeSp12SoundBank, &l, {}, {}, &bank, 1, &reason);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(reason, 0);
  EXPECT_EQ(bank.status, kStatusValid);
  EXPECT_EQ(bank.memorySize, 1536);
  // 512 header + 1024 directory + 1536 sample bytes make 3072, already a multiple of 256, so the
  // builder adds no padding.
  EXPECT_EQ(FileSize(bank), 3072 + static_cast<int>(names.size()));
  EXPECT_EQ(bank.name, "KIT");
  ASSERT_EQ(bank.voices.size(), 32u);
  EXPECT_EQ(bank.voices[24].name, "Kick Deep");
  EXPECT_EQ(bank.voices[24].params[kSp12SlotUserNamed], 1);
  EXPECT_EQ(bank.voices[24].category, "Drums");
  EXPECT_EQ(bank.voices[2].name, "Snare 1");
  EXPECT_EQ(bank.voices[2].category, "Snares");
  EXPECT_EQ(RamSoundCount(bank), 1);
  EXPECT_EQ(RamSampleCount(bank), 1);
  EXPECT_EQ(SelectedSound(bank), 3);
  EXPECT_EQ(bank.presets.size(), 1u);
  // The name section built from the bank is the file's.
  std::vector<std::uint8_t> rebuilt;
  ASSERT_TRUE(BuildSp12BankNameSection(ctx, bank, &rebuilt).ok());
  // This needs the default name of sound 2 to go back as an empty entry; writing out Snare 1 would
  // lengthen the section.
  EXPECT_EQ(rebuilt, names);
}

TEST_F(Sp12Files, LoadStatusOfTheSoundImage) {
  struct Case {
    const char* what;
    SoundImage image;
    int status;
  };
  SoundImage shortRam;
  // The sound covers 590 of the 600 words in use, which leaves 10 outside any region.
  shortRam.Words(600, 0).RamSound(24, 0, 590);
  // Over the words with an invalid RAM sample beside them (a region that
  // crosses the end of its memory bank).
  SoundImage overRam;
  // 590 + 20 = 610 words exceed the 600 in use. The region of sound 26 takes 100 words from 65500
  // and so runs past 65535, the last word of a bank.
  overRam.Words(600, 0).RamSound(24, 0, 590).RamSound(25, 590, 20).Table(26, 65500, 100);
  overRam.Sound(26, 0x18, 16 << 3 | 7, 65500, 30, 0, 2);
  SoundImage selected;
  // Sounds are numbered 0 to 31, so 32 is the first selection out of range.
  selected.Selected(32);
  SoundImage sequenceMarker;
  sequenceMarker.bytes[0] = 0x17;
  Case cases[] = {{"lengths short of the words", shortRam, 2},
                  {"lengths over the words", overRam, 3},
                  {"selected sound 32", selected, 4},
                  {"sequence marker", sequenceMarker, 5}};
  for (Case& c : cases) {
    BankRecord bank;
    std::int32_t reason = -1;
    ResultRecord r = LoadSp12Image(ctx, 0, 1, kImageTypeSp12SoundBank, nullptr, c.image.bytes, {}, &bank, 1, &reason);
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.text;
    EXPECT_EQ(reason, 0) << c.what;
    EXPECT_EQ(bank.status, c.status) << c.what;
  }
  // From a file the marker leaves no sizes, which the size check refuses.
  const LocationRecord l = Put("M.SP12", File(sequenceMarker.bytes, SoundNames()), kImageTypeSp12SoundBank);
  BankRecord untouched;
  // A refused load has to leave the caller's record alone; the name serves as the witness.
  untouched.name = "KEEP";
  std::int32_t reason = 0;
  ResultRecord r = LoadSp12Image(ctx, 0, 0, kImageTypeSp12SoundBank, &l, {}, {}, &untouched, 0, &reason);
  EXPECT_TRUE(r.ok()) << "report flag 0 keeps the result clean";
  EXPECT_TRUE(reason == 6 || reason == 7) << reason;
  EXPECT_EQ(untouched.name, "KEEP");
  // A from-memory image shorter than the directory is refused.
  const std::vector<std::uint8_t> stub(100, 0x18);
  // The stub's marker byte is right, so the length is what gets refused: 100 bytes where the
  // directory needs 1024.
  r = LoadSp12Image(ctx, 0, 1, kImageTypeSp12SoundBank, nullptr, stub, {}, &untouched, 1, &reason);
  EXPECT_EQ(r.code, 1770);
  EXPECT_EQ(reason, 2);
}

TEST_F(Sp12Files, MissingSampleIsStatusTen) {
  SoundImage image;
  image.Words(600, 0).RamSound(24, 0, 600);
  BankRecord bank;
  std::int32_t reason = 0;
  ASSERT_TRUE(LoadSp12Image(ctx, 0, 1, kImageTypeSp12SoundBank, nullptr, image.bytes, {}, &bank, 1, &reason).ok());
  BankRecord refilled;
  // The voices still carry the sample number given by the load, but bank.samples is not handed
  // over, so the number of sound 24 leads to no sample.
  ASSERT_TRUE(FillSp12BankRecord(ctx, kImageTypeSp12SoundBank, 0, nullptr, image.bytes, nullptr, &bank.voices, &bank.presets, -1,
                                 &refilled)
                  .ok());
  EXPECT_EQ(refilled.status, 10);
}

TEST_F(Sp12Files, OverviewReadOfTheHead) {
  SoundImage image;
  image.Words(600, 0).RamSound(24, 0, 600);
  LocationRecord l = Put("O.SP12", File(image.bytes, SoundNames()), kImageTypeSp12SoundBank);
  BankRecord bank;
  std::int32_t reason = -1;
  ResultRecord r = ReadSp12FileItems(ctx, l, 1, &bank, &reason);
  EXPECT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(reason, 0);
  EXPECT_EQ(bank.memorySize, 1536);
  // A data section shorter than the memory bank table predicts: reason 6.
  std::vector<std::uint8_t> cut = image.bytes;
  // 600 words predict 1536 bytes of samples and 768 are left. File() sets the offset where the
  // shortened data ends, so the header agrees with the file and the word counts alone reveal the
  // gap.
  cut.resize(1024 + 768);
  l = Put("P.SP12", File(cut, SoundNames()), kImageTypeSp12SoundBank);
  r = ReadSp12FileItems(ctx, l, 1, &bank, &reason);
  EXPECT_EQ(r.code, 1819);
  EXPECT_EQ(reason, 6);
}

TEST_F(Sp12Files, RenamingASegmentRewritesOnlyTheNames) {
  SequenceImage seq;
  seq.Segment(5, {0x00, 4, 0x80, 0x01, 0xFF, 0x00});
  // The one segment ends at 669, which Image() rounds up to 768, so the names start at 512 + 768 =
  // 1280.
  const std::vector<std::uint8_t> data = seq.Image();
  const LocationRecord l = Put("S.SQ12", File(data, SequenceNames()), kImageTypeSp12Sequences);
  BankRecord bank;
  std::int32_t reason = -1;
  ResultRecord r = LoadSp12Image(ctx, 1, 0, kImageTypeSp12Sequences, &l, {}, {}, &bank, 1, &reason);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(reason, 0);
  BankVoice renamed = bank.voices[5];
  renamed.name = "Verse";
  renamed.params[kSp12SlotUserNamed] = 1;
  AltNumber2(renamed) = 1;
  const std::vector<std::uint8_t> before = ReadAll("S.SQ12");
  r = WriteSp12ItemNames(ctx, l, bank, {renamed}, {});
  ASSERT_TRUE(r.ok()) << r.text;
  const std::vector<std::uint8_t> after = ReadAll("S.SQ12");
  const std::size_t offset = 512 + data.size();
  // Guards both uses of the offset below: std::equal needs that many bytes in after, and
  // after.size() - offset would wrap around for a shorter file.
  ASSERT_GT(after.size(), offset);
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(offset), after.begin()));
  std::string name;
  const std::span<const std::uint8_t> section(after.data() + offset, after.size() - offset);
  // Kind 0 with number 5 reads entry 105, since the segments come after the 100 song entries.
  ASSERT_TRUE(GetSp12SectionName(ctx, section, 0, 5, &name).ok());
  EXPECT_EQ(name, "Verse");
  // The header still names the section's offset.
  EXPECT_EQ((after[4] << 8 | after[5]), static_cast<int>(offset));
}

} // namespace
} // namespace qorv::testing
