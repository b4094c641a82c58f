/*
 * Exercises the writing of Emulator II data ranges, system areas and banks into bank files, floppy
 * images and HxC images. Files are laid down on the fixture's drive, copied by the functions under
 * test, and compared byte for byte afterwards. A bank is 485887 bytes and starts at offset 78848
 * of a 573440-byte floppy image, behind the area that holds the operating system. Refused or
 * failing copies must leave the target's bytes unchanged, and the result code tells which rule was
 * broken.
 */
#include "diskops/emu2/emu2_bank_writing.h"

#include <gtest/gtest.h>

#include <functional>

#include "catalogue/image_types.h"
#include "platform/testing/faults.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class EiiBankWritingTest : public WavTest {
protected:
  LocationRecord At(const std::string& name, ImageType type) {
    LocationRecord l;
    InitLocation(ctx, &l);
    l.imageType = type;
    l.name = name;
    l.fullPath = Win("Images\\" + name);
    l.status = 1;
    return l;
  }
};

// Ranges give their first and last byte, both included: 0 to 2999 is 3000 bytes, and 3000 to
// 485886 is the remaining 482887. The two writes must come in this order, because a range may
// start at the file's end but not beyond it.
TEST_F(EiiBankWritingTest, RangesNeedTheTargetToReachTheirStart) {
  const std::vector<std::uint8_t> parameters(3000, 7), samples(485887 - 3000, 9);
  const LocationRecord bankFile = At("B.EII", kImageTypeEmuIIBank);
  ASSERT_TRUE(WriteEiiDataRange(ctx, bankFile, 2, 0, 2999, parameters).ok());
  // The file is exactly as long as the first range: the second may follow.
  const ResultRecord r = WriteEiiDataRange(ctx, bankFile, 0, 3000, 485886, samples);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(drive_->ReadHostFile("QORV/Images/B.EII").size(), 485887u);

  // The image is 81847 bytes long and the range starts at 81848, so one byte between them would be
  // undefined. The write must be refused with the file's length unchanged rather than fill that
  // gap.
  Touch("Images/SHORT.IMG", std::string(78848 + 2999, '\0'));
  const ResultRecord shortImage =
      WriteEiiDataRange(ctx, At("SHORT.IMG", kImageTypeEmuIIFloppyImage), 0, 78848 + 3000, 78848 + 3009, samples);
  EXPECT_EQ(shortImage.code, 584);
  EXPECT_EQ(shortImage.severity, 'F');
  EXPECT_EQ(drive_->ReadHostFile("QORV/Images/SHORT.IMG").size(), 78848u + 2999u);
}

TEST_F(EiiBankWritingTest, CopyModesMustFitTheTypes) {
  Touch("Images/OS.EOS", std::string(72704, '\1'));
  const LocationRecord os = At("OS.EOS", kImageTypeEmuIIOs);
  // The four calls break one rule at a time: a system area sent to a bank file, a bank asked of a
  // system file, a source part that differs from the target part, and a source file that does not
  // exist.
  EXPECT_EQ(CopyEiiImageData(ctx, os, 4, At("T.EII", kImageTypeEmuIIBank), 4, 0).code, 1345);
  EXPECT_EQ(CopyEiiImageData(ctx, os, 1, At("T.EII", kImageTypeEmuIIBank), 1, 0).code, 1343);
  EXPECT_EQ(CopyEiiImageData(ctx, At("T.EII", kImageTypeEmuIIBank), 1, At("U.EII", kImageTypeEmuIIBank), 0, 0).code,
            1344);
  EXPECT_EQ(CopyEiiImageData(ctx, At("NONE.EOS", kImageTypeEmuIIOs), 4, At("I.IMG", kImageTypeEmuIIFloppyImage), 4, 0)
                .code,
            1346);
  // T.EII and I.IMG were named as targets above; reading them back as empty shows that a refused
  // copy stored no bytes.
  EXPECT_TRUE(drive_->ReadHostFile("QORV/Images/T.EII").empty());
  EXPECT_TRUE(drive_->ReadHostFile("QORV/Images/I.IMG").empty());
}

// A bank file's bytes: byte i holds i mod 251, so any shift shows.
std::string PatternedBank() {
  std::string bank(485887, '\0');
  // A slip by a whole 512-byte block shows too, since 512 mod 251 is 10 and the bytes then no
  // longer match.
  for (std::size_t i = 0; i < bank.size(); ++i) bank[i] = static_cast<char>(i % 251);
  return bank;
}

TEST_F(EiiBankWritingTest, BankFileCopiesReplaceABankFileWhole) {
  const std::string bank = PatternedBank();
  Touch("Images/SRC.EII", bank);
  // The old file differs from the source in both length and contents, so a copy that merely
  // overwrote part of it could not compare equal.
  Touch("Images/OLD.EII", std::string(1000, '\3'));
  const ResultRecord r =
      CopyEiiBankFile(ctx, At("SRC.EII", kImageTypeEmuIIBank), 1, At("OLD.EII", kImageTypeEmuIIBank), 1, 0);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(drive_->ReadHostFile("QORV/Images/OLD.EII"), bank);
}

TEST_F(EiiBankWritingTest, BankCopiesIntoAnImageKeepItsOperatingSystemUnlessMadeAnew) {
  const std::string bank = PatternedBank();
  Touch("Images/SRC.EII", bank);
  Touch("Images/OS.EOS", std::string(72704, '\5'));
  const LocationRecord image = At("T.IMG", kImageTypeEmuIIFloppyImage);
  ASSERT_TRUE(CopyEiiImageData(ctx, At("OS.EOS", kImageTypeEmuIIOs), 4, image, 4, 1).ok());
  struct Row {
    int notLast;
    char osByte;
  };
  // The order matters: the row with 0 needs the system bytes that the set-up wrote, and the row
  // with 1 clears them.
  for (const Row row : {Row{0, '\5'}, Row{1, '\0'}}) {
    const ResultRecord r = CopyEiiBankFile(ctx, At("SRC.EII", kImageTypeEmuIIBank), 1, image, 1, row.notLast);
    ASSERT_TRUE(r.ok()) << row.notLast << " " << r.text;
    const std::string after = drive_->ReadHostFile("QORV/Images/T.IMG");
    ASSERT_EQ(after.size(), 573440u) << row.notLast;
    EXPECT_EQ(after.substr(78848, 2000), bank.substr(0, 2000)) << row.notLast;
    // The bank ends at 78848 + 485887 = 564735, inside the image, so its last 2000 bytes start at
    // 562735. Checking both ends catches a bank that is displaced or cut short.
    EXPECT_EQ(after.substr(78848 + 485887 - 2000, 2000), bank.substr(485887 - 2000)) << row.notLast;
    // Offset 100 lies in the system area, below 78848, and so tells whether that area was kept or
    // cleared.
    EXPECT_EQ(after[100], row.osByte) << row.notLast;
  }
  // And back out of the image into a new bank file.
  const ResultRecord back = CopyEiiBankFile(ctx, image, 1, At("NEW.EII", kImageTypeEmuIIBank), 1, 0);
  ASSERT_TRUE(back.ok()) << back.text;
  EXPECT_EQ(drive_->ReadHostFile("QORV/Images/NEW.EII"), bank);
}

// An HxC image stores the data encoded, so the bank cannot be looked up at a fixed offset. The
// round trip through a second bank file proves the contents instead.
TEST_F(EiiBankWritingTest, BankCopiesGoThroughAnHxcImage) {
  const std::string bank = PatternedBank();
  Touch("Images/SRC.EII", bank);
  const LocationRecord hxc = At("T.HFE", kImageTypeEmuIIHxcImage);
  ResultRecord r = CopyEiiBankFile(ctx, At("SRC.EII", kImageTypeEmuIIBank), 1, hxc, 1, 1);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_FALSE(drive_->ReadHostFile("QORV/Images/T.HFE").empty());
  r = CopyEiiBankFile(ctx, hxc, 1, At("BACK.EII", kImageTypeEmuIIBank), 1, 0);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(drive_->ReadHostFile("QORV/Images/BACK.EII"), bank);
}

// The faults strike at the source, at the writing and at the final rename, since a copy can be
// lost at each of these points.
TEST_F(EiiBankWritingTest, AFailedBankCopyLeavesTheTargetAsItWas) {
  Touch("Images/SRC.EII", PatternedBank());
  Touch("Images/OS.EOS", std::string(72704, '\5'));
  const LocationRecord image = At("T.IMG", kImageTypeEmuIIFloppyImage);
  ASSERT_TRUE(CopyEiiImageData(ctx, At("OS.EOS", kImageTypeEmuIIOs), 4, image, 4, 1).ok());
  const std::string before = drive_->ReadHostFile("QORV/Images/T.IMG");
  Touch("Images/OLD.EII", std::string(1000, '\3'));
  struct Row {
    const char* what;
    LocationRecord target;
    std::string file;
    // Arming is put off until the row runs, so that no set-up call or earlier row can use up the
    // fault.
    std::function<void()> arrange;
  };
  const std::vector<Row> rows = {
      {"the image's rename", image, "T.IMG",
       [&] { plat::testing::FailNthCall(plat::testing::FaultCall::MoveFileExA, Win("Images\\T.IMG"), 1, 5); }},
      {"the source's read", image, "T.IMG",
       [&] { plat::testing::FailNthCall(plat::testing::FaultCall::ReadFile, Win("Images\\SRC.EII"), 1, 23); }},
      {"the bank file's write", At("OLD.EII", kImageTypeEmuIIBank), "OLD.EII",
       [&] { plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, Win("Images\\*"), 1, 112); }},
  };
  for (const Row& row : rows) {
    const std::string old = drive_->ReadHostFile("QORV/Images/" + row.file);
    row.arrange();
    const ResultRecord r = CopyEiiBankFile(ctx, At("SRC.EII", kImageTypeEmuIIBank), 1, row.target, 1, 0);
    // Cleared before the checks, so a fault that was not used cannot strike in the next row.
    plat::testing::ResetFaults();
    EXPECT_FALSE(r.ok()) << row.what;
    EXPECT_EQ(drive_->ReadHostFile("QORV/Images/" + row.file), old) << row.what;
  }
  EXPECT_EQ(drive_->ReadHostFile("QORV/Images/T.IMG"), before);
  EXPECT_EQ(CopyEiiBankFile(ctx, At("NONE.EII", kImageTypeEmuIIBank), 1, image, 1, 0).code, 1346);
  EXPECT_EQ(CopyEiiBankFile(ctx, At("OS.EOS", kImageTypeEmuIIOs), 1, image, 1, 0).code, 1343);
}

} // namespace
} // namespace qorv
