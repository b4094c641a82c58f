/*
 * Checks CopyImageBasic and CreateFilledFile by what they return and by the bytes they leave on
 * the fixture's drive. Sources are byte patterns or SoundFont banks built in memory; a test writes
 * one out, copies it and reads the target back through Bytes. OsOf picks the system areas out of a
 * floppy image, so that they can be compared apart from the bank data. The failure cases arm a
 * fault just before the call under test, then check that the earlier target is still there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "filesys/filesys_fixture.h"
#include "filesys/image_areas.h"
#include "diskops/image_copy.h"
#include "filesys/bank_writing.h"
#include "prefs/working_folders.h"
#include "platform/testing/faults.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_rename.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv::testing {
namespace {

// The bank part used below is 552960 bytes, and 266240 + 552960 = 819200, so system areas and bank
// data together make up one whole floppy image.
constexpr std::size_t kEmaxFloppy = 819200;
constexpr std::size_t kEmaxOsBytes = 266240;

class ImageCopyTest : public FilesysTest {
protected:
  std::vector<std::uint8_t> Bytes(const std::string& name) {
    const std::string s = drive_->ReadHostFile(name);
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
  // Bytes run from 1 to 251 and are never 0, so a blanked area cannot pass for copied data. With
  // seed 1, byte 0 is 2 and byte 1 is 9. Seeds 1 and 2 differ at every position, which shows whose
  // bytes a target holds.
  static std::vector<std::uint8_t> Pattern(std::size_t size, int seed) {
    std::vector<std::uint8_t> v(size);
    for (std::size_t i = 0; i < size; ++i) v[i] = static_cast<std::uint8_t>((i * 7 + seed) % 251 + 1);
    return v;
  }
  // The operating-system areas of an Emax II floppy image, packed.
  std::vector<std::uint8_t> OsOf(std::vector<std::uint8_t> image) {
    // The 0xEE fill makes a byte that the call leaves unwritten stand out when the result is
    // compared with zeros.
    std::vector<std::uint8_t> os(kEmaxOsBytes, 0xEE);
    // The image is taken by value because this call wants a writable pointer. EXPECT is used since
    // gtest's ASSERT macros need a function returning void.
    EXPECT_TRUE(PrepareFloppyImageBuffers(ctx, 0, kImageTypeEmaxIIFloppyImage, image.data(), os.data(), nullptr).ok());
    return os;
  }
};

TEST_F(ImageCopyTest, OnlyTheSameTypeOrItsHxcCounterpartIsATarget) {
  WriteBytes("src.em2", Pattern(kEmaxFloppy, 1));
  const ResultRecord r =
      CopyImageBasic(ctx, FileLocation("src.em2", kImageTypeEmaxIIFloppyImage),
                     FileLocation("dst.em1", kImageTypeEmaxIFloppyImage), 0, 0, 0, nullptr, {.progressShare = 1000});
  EXPECT_EQ(r.code, 1585);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_NE(r.text.find("(43/42)"), std::string::npos);
  // Holds for a missing target as well as for an empty one; what matters is that no data reached
  // it.
  EXPECT_FALSE(drive_->ReadHostFile("dst.em1").size() > 0);
  const ResultRecord hfe =
      CopyImageBasic(ctx, FileLocation("src.em2", kImageTypeEmaxIIFloppyImage),
                     FileLocation("dst.hfe", kImageTypeEmaxIIHxcImage), 0, 0, 0, nullptr, {.progressShare = 1000});
  // Only the refusal code is ruled out. The source is a byte pattern and no formatted floppy, so
  // the conversion itself is not required to succeed.
  EXPECT_NE(hfe.code, 1585) << hfe.text;
}

TEST_F(ImageCopyTest, ACopyIsByteForByteAndReplaceOsEmptiesTheSystem) {
  const std::vector<std::uint8_t> source = Pattern(kEmaxFloppy, 1);
  WriteBytes("src.em2", source);
  // With the three flags at 0 and no new name, nothing in the image may change.
  ASSERT_TRUE(CopyImageBasic(ctx, FileLocation("src.em2", kImageTypeEmaxIIFloppyImage),
                             FileLocation("plain.em2", kImageTypeEmaxIIFloppyImage), 0, 0, 0, nullptr, {.progressShare = 1000})
                  .ok());
  EXPECT_EQ(Bytes("plain.em2"), source);
  // Keeping the target's system without a target acts as if the flag were off.
  ASSERT_TRUE(CopyImageBasic(ctx, FileLocation("src.em2", kImageTypeEmaxIIFloppyImage),
                             FileLocation("new.em2", kImageTypeEmaxIIFloppyImage), 1, 1, 0, nullptr, {.progressShare = 1000})
                  .ok());
  const std::vector<std::uint8_t> copy = Bytes("new.em2");
  ASSERT_EQ(copy.size(), kEmaxFloppy);
  // The source pattern contains no zero, so zeros here mean that the system was blanked and not
  // carried over.
  EXPECT_EQ(OsOf(copy), std::vector<std::uint8_t>(kEmaxOsBytes, 0));
  std::vector<std::uint8_t> bankPart(552960), sourceBank(552960);
  // Working copies, since the call takes writable image data while copy and source are const.
  std::vector<std::uint8_t> a = copy, b = source;
  ASSERT_TRUE(PrepareFloppyImageBuffers(ctx, 0, kImageTypeEmaxIIFloppyImage, a.data(), nullptr, bankPart.data()).ok());
  ASSERT_TRUE(PrepareFloppyImageBuffers(ctx, 0, kImageTypeEmaxIIFloppyImage, b.data(), nullptr, sourceBank.data()).ok());
  EXPECT_EQ(bankPart, sourceBank);
}

TEST_F(ImageCopyTest, AKeptTargetSystemIsTakenOverOrTheCopyStops) {
  const std::vector<std::uint8_t> source = Pattern(kEmaxFloppy, 1);
  // The other seed gives the target a system unlike the source's in every byte, so the check below
  // tells the two apart.
  const std::vector<std::uint8_t> target = Pattern(kEmaxFloppy, 2);
  WriteBytes("src.em2", source);
  WriteBytes("dst.em2", target);
  // The same flags as for new.em2 above, but now a target exists, and its system is the one that
  // has to survive.
  ASSERT_TRUE(CopyImageBasic(ctx, FileLocation("src.em2", kImageTypeEmaxIIFloppyImage),
                             FileLocation("dst.em2", kImageTypeEmaxIIFloppyImage), 1, 1, 0, nullptr, {.progressShare = 1000})
                  .ok());
  EXPECT_EQ(OsOf(Bytes("dst.em2")), OsOf(target));

  // An unreadable system of the target is not replaced by an empty one.
  WriteBytes("dst.em2", target);
  // Only the first read of the target fails. Going on with a blank system would destroy the very
  // data the flags ask to keep, so the copy has to stop with the target untouched.
  plat::testing::FailNthCall(plat::testing::FaultCall::ReadFile, drive_->Win("dst.em2"), 1, 23);
  const ResultRecord r =
      CopyImageBasic(ctx, FileLocation("src.em2", kImageTypeEmaxIIFloppyImage),
                     FileLocation("dst.em2", kImageTypeEmaxIIFloppyImage), 1, 1, 0, nullptr, {.progressShare = 1000});
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(Bytes("dst.em2"), target);
}

TEST_F(ImageCopyTest, ASoundFontGetsItsNewNameAndSize) {
  sf2test::BankBuilder b;
  // The old name has 5 characters and the new one 16, so the file has to grow and cannot simply be
  // patched in place.
  b.bank.header.name = "Organ";
  const int s = b.Sample("S", 300, 10, 290);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Finish(ctx);
  const std::vector<std::uint8_t> image = sf2test::Image(ctx, b.bank);
  WriteBytes("a.sf2", image);
  const LocationRecord target = FileLocation("b.sf2", kImageTypeSoundFontBank);
  ASSERT_TRUE(CopyImageBasic(ctx, FileLocation("a.sf2", kImageTypeSoundFontBank), target, 1, 1, 1, "The longer organ",
                             {.progressShare = 1000})
                  .ok());
  Sf2InfoHeader h;
  // Loading the target, instead of only searching it for the name, shows that the bank can still
  // be parsed after growing.
  ASSERT_TRUE(LoadSf2File(ctx, target, h).ok());
  EXPECT_EQ(h.name, "The longer organ");
  EXPECT_GT(Bytes("b.sf2").size(), image.size());
}

// A bank file larger than the pieces it moves in is copied whole, renamed as
// a copy in memory renames it; a read or a write that fails on the way
// leaves the target as it was and nothing beside it.
TEST_F(ImageCopyTest, ALargeBankFileIsCopiedInPiecesWholeOrNotAtAll) {
  sf2test::BankBuilder b;
  b.bank.header.name = "Organ";
  // SoundFont sample points are 16 bits wide: 2700000 * 2 = 5400000 bytes, just above the 5 MiB
  // (5242880) asserted below.
  const int s = b.Sample("S", 2700000, 10, 2699000); // 5.4 MB of points
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Finish(ctx);
  const std::vector<std::uint8_t> image = sf2test::Image(ctx, b.bank);
  ASSERT_GT(image.size(), std::size_t{5} << 20);
  WriteBytes("a.sf2", image);
  std::uint32_t length = 0;
  // Mode 0 without an output buffer only reports the length needed; mode 1 then fills a buffer of
  // that length. The result in memory is the reference for the copy made on disk.
  ASSERT_TRUE(RenameSf2Bank(ctx, 0, "The longer organ", image.data(), static_cast<std::uint32_t>(image.size()), nullptr,
                            &length)
                  .ok());
  std::vector<std::uint8_t> renamed(length);
  ASSERT_TRUE(RenameSf2Bank(ctx, 1, "The longer organ", image.data(), static_cast<std::uint32_t>(image.size()),
                            renamed.data(), &length)
                  .ok());
  const LocationRecord source = FileLocation("a.sf2", kImageTypeSoundFontBank);
  ASSERT_TRUE(CopyImageBasic(ctx, source, FileLocation("b.sf2", kImageTypeSoundFontBank), 1, 1, 1, "The longer organ",
                             {.progressShare = 1000})
                  .ok());
  EXPECT_EQ(Bytes("b.sf2"), renamed);
  ASSERT_TRUE(CopyImageBasic(ctx, source, FileLocation("c.sf2", kImageTypeSoundFontBank), 0, 0, 0, nullptr,
                             {.progressShare = 1000})
                  .ok());
  EXPECT_EQ(Bytes("c.sf2"), image);

  // An ESI bank renamed in its header's name fields.
  std::vector<std::uint8_t> esi = Pattern((std::size_t{9} << 19) + 3, 4);
  WriteBytes("a.esi", esi);
  ASSERT_TRUE(CopyImageBasic(ctx, FileLocation("a.esi", kImageTypeEsiBank), FileLocation("b.esi", kImageTypeEsiBank),
                             1, 1, 1, "NEW NAME", {.progressShare = 1000})
                  .ok());
  std::vector<std::uint8_t> expected = esi;
  FixedImageLayout layout;
  ASSERT_TRUE(GetImageTypeLayout(ctx, kImageTypeEsiBank, 0, layout).ok());
  // The expected file is the pattern with only the name fields rewritten at the header offset of
  // the type, so a stray change elsewhere fails the comparison.
  WriteBankNameFields(ctx, std::span<std::uint8_t>(expected).subspan(static_cast<std::size_t>(layout.bankHeaderOffset)),
                      "NEW NAME");
  // Guards the next check: had the name writer changed nothing, a copy that ignored the new name
  // would pass too.
  EXPECT_NE(expected, esi);
  EXPECT_EQ(Bytes("b.esi"), expected);

  const std::vector<std::uint8_t> old = Pattern(1000, 9);
  for (const plat::testing::FaultCall call : {plat::testing::FaultCall::ReadFile, plat::testing::FaultCall::WriteFile}) {
    SCOPED_TRACE(static_cast<int>(call));
    WriteBytes("d.sf2", old);
    // Failing the third call means that some pieces have already moved. Reads are matched on the
    // source and writes on the temporary file, so the target's own name is not involved.
    plat::testing::FailNthCall(call, call == plat::testing::FaultCall::ReadFile ? drive_->Win("a.sf2") : "*.tmp", 3,
                               plat::ERROR_IO_DEVICE);
    EXPECT_FALSE(CopyImageBasic(ctx, source, FileLocation("d.sf2", kImageTypeSoundFontBank), 0, 0, 0, nullptr,
                                {.progressShare = 1000})
                     .ok());
    // A fault still pending would mean that the copy made fewer than three such calls and the
    // failure path was not tested.
    EXPECT_EQ(plat::testing::PendingFaults(), 0u) << "the fault was met";
    EXPECT_EQ(Bytes("d.sf2"), old);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(drive_->hostRoot())) names.push_back(e.path().filename().string());
    // The directory iterator promises no order, hence the sort. The exact list also catches a
    // temporary file left behind.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.esi", "a.sf2", "b.esi", "b.sf2", "c.sf2", "d.sf2"}));
  }
}

// A bank file of the run's own in its Temp folder copied as it is becomes the
// target without its bytes moving again: the target holds them also once
// the Temp file is gone, and a failing copy leaves the old target. Renamed,
// it is copied, and its Temp file stays as it was.
TEST_F(ImageCopyTest, ATemporaryBankFileCopiedAsItIsBecomesTheTarget) {
  ASSERT_TRUE(drive_->MakeHostFolder("temp"));
  // Makes the temp folder the one for temporary files, which the source must lie in to be taken
  // over without copying.
  SetTypeFolder(ctx, kImageTypeTemporary, 0, drive_->Win("temp\\").c_str());
  const std::vector<std::uint8_t> bank = Pattern(3 << 20, 5);
  WriteBytes("temp/GM_1_1.ESI", bank);
  const LocationRecord source = FileLocation("temp\\GM_1_1.ESI", kImageTypeEsiBank);
  const LocationRecord target = FileLocation("OUT.ESI", kImageTypeEsiBank);
  const std::vector<std::uint8_t> old = Pattern(1000, 9);
  WriteBytes("OUT.ESI", old);
  plat::testing::FailNthCall(plat::testing::FaultCall::MoveFileExA, drive_->Win("OUT.ESI"), 1, plat::ERROR_ACCESS_DENIED);
  EXPECT_FALSE(CopyImageBasic(ctx, source, target, 0, 0, 0, nullptr, {.progressShare = 1000}).ok());
  EXPECT_EQ(Bytes("OUT.ESI"), old);
  plat::testing::ResetFaults();
  ASSERT_TRUE(CopyImageBasic(ctx, source, target, 0, 0, 0, nullptr, {.progressShare = 1000}).ok());
  EXPECT_EQ(Bytes("OUT.ESI"), bank);
  // Two links mean that OUT.ESI and the Temp file are one file under two names. Removing the Temp
  // name below therefore leaves the content reachable through OUT.ESI.
  EXPECT_EQ(std::filesystem::hard_link_count(drive_->Host("OUT.ESI")), 2u) << "the Temp file itself";
  // A new name written into the shared file would show up in the Temp file and in OUT.ESI as well,
  // so this copy needs bytes of its own.
  ASSERT_TRUE(CopyImageBasic(ctx, source, FileLocation("NAMED.ESI", kImageTypeEsiBank), 1, 1, 1, "NEW NAME",
                             {.progressShare = 1000})
                  .ok());
  EXPECT_NE(Bytes("NAMED.ESI"), bank);
  EXPECT_EQ(Bytes("temp/GM_1_1.ESI"), bank) << "the Temp file is not renamed with its copy";
  ASSERT_TRUE(std::filesystem::remove(drive_->Host("temp/GM_1_1.ESI")));
  EXPECT_EQ(Bytes("OUT.ESI"), bank);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive_->hostRoot()), std::filesystem::directory_iterator{}),
            3) << "OUT.ESI, NAMED.ESI and the Temp folder: nothing left beside them";
}

TEST_F(ImageCopyTest, FilledFilesAreWrittenInPiecesOrNotAtAll) {
  const std::string path = drive_->Win("fill.img");
  // The third write asks one byte: a write kept to one byte still succeeds.
  plat::testing::ShortenNthWrite("*.tmp", 3, 1);
  ASSERT_TRUE(CreateFilledFile(ctx, path, 1048577, 0x5A, {.progressShare = 1000}, 0).ok());
  EXPECT_EQ(plat::testing::PendingFaults(), 0u);
  // 0x5A is the character Z. The size is 1 MiB plus 1, so the first two writes carry 1048576 bytes
  // and the third the last one.
  EXPECT_TRUE(drive_->ReadHostFile("fill.img") == std::string(1048577, 'Z'));
  plat::testing::ResetFaults();

  // Size 0 counts as success, yet no file is created; a caller cannot rely on finding an empty
  // one.
  EXPECT_TRUE(CreateFilledFile(ctx, drive_->Win("none.img"), 0, 0, {.progressShare = 1000}, 0).ok());
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("none.img")));

  // The reason code shows the size as its high and low 32 bits: 2^51 / 2^32 = 524288, remainder 0.
  // The size is refused before any file appears.
  const ResultRecord big = CreateFilledFile(ctx, drive_->Win("big.img"), std::int64_t{1} << 51, 0, {.progressShare = 1000}, 0);
  EXPECT_EQ(big.code, 2233);
  EXPECT_NE(big.text.find("Reasoncode is 524288/0."), std::string::npos) << big.text;
  EXPECT_FALSE(std::filesystem::exists(drive_->Host("big.img")));

  // A write that stops short fails, and the file that was there stays.
  plat::testing::ShortenNthWrite("*.tmp", 2, 100);
  const ResultRecord shortWrite = CreateFilledFile(ctx, path, 1048577, 0, {.progressShare = 1000}, 0);
  EXPECT_EQ(shortWrite.code, 2235);
  // The failed call asked for zeros, so finding Z throughout proves that the old file was not
  // touched.
  EXPECT_TRUE(drive_->ReadHostFile("fill.img") == std::string(1048577, 'Z'));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive_->hostRoot()),
                          std::filesystem::directory_iterator{}),
            1);
  // A replacement that cannot be put in place leaves the earlier file too.
  plat::testing::FailNthCall(plat::testing::FaultCall::MoveFileExA, path.substr(0, 2), 1, 5);
  EXPECT_EQ(CreateFilledFile(ctx, path, 1048577, 0, {.progressShare = 1000}, 0).code, 2236);
  EXPECT_TRUE(drive_->ReadHostFile("fill.img") == std::string(1048577, 'Z'));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive_->hostRoot()),
                          std::filesystem::directory_iterator{}),
            1);
  // An open that fails deletes nothing.
  const ResultRecord open = CreateFilledFile(ctx, drive_->Win("missing\\x.img"), 10, 0, {.progressShare = 1000}, 0);
  // The codes tell the stages apart: 2233 for the size, 2234 for the open, 2235 for a write and
  // 2236 for the final move.
  EXPECT_EQ(open.code, 2234);
}

} // namespace
} // namespace qorv::testing
