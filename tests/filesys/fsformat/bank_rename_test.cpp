/*
 * Renames banks inside hard disk images and in single bank files, then checks the result record,
 * the count of applied changes and the bytes on the drive. A test writes a file to the temporary
 * drive, builds requests for it and hands them to RenameBanks; Names() then reads the disk index
 * back, or Bytes() the raw content. The second argument of RenameBanks is 1 for a run over one
 * image and 0 for a bank file. Other tests make a system call fail on purpose to see what a broken
 * run leaves behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "records/bank_record.h"
#include "base/byte_access.h"
#include "filesys/bank_index.h"
#include "diskops/bank_rename.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "platform/testing/faults.h"
#include "samplers/emu3/emu3_bank_builder.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv::testing {
namespace {

// The base fixture compares the number of open handles in its TearDown, so a rename that leaves a
// file open fails its test even when all bytes are right.
class BankRenameTest : public FilesysTest {
protected:
  std::vector<std::uint8_t> Bytes(const std::string& name) {
    const std::string s = drive_->ReadHostFile(name);
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
  BankRenameRequest Request(const LocationRecord& l, int number, SamplerType samplerType, const std::string& current,
                            const std::string& now) {
    BankRenameRequest q;
    InitBankRenameRequest(ctx, &q);
    q.location = l;
    q.bankNumber = number;
    q.samplerType = samplerType;
    q.currentName = current;
    q.newName = now;
    // Equal names switch the request off, and RenameBanks passes over it without counting it.
    // Tests use this to put a request that changes nothing into a run.
    q.changeRequested = current == now ? 0 : 1;
    // The bank record repeats number, name and sampler. Its bankSize is not set here; the tests on
    // Emulator III images fill it in themselves.
    q.bank.bankNumber = number;
    q.bank.name = current;
    q.bank.samplerCode = static_cast<std::int8_t>(samplerType);
    return q;
  }
  std::vector<std::string> Names(const LocationRecord& l) {
    BankReadingContext c = NewBankReadingContext(ctx);
    EXPECT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
    std::vector<std::string> names;
    // Each entry becomes number and name, such as "2:Violins", without trailing blanks. For a name
    // of blanks only, find_last_not_of returns npos, and npos + 1 wraps to 0, which leaves the
    // name empty.
    for (const DiskIndexEntry& e : c.entries) names.push_back(std::to_string(e.number) + ":" + e.name.substr(0, e.name.find_last_not_of(' ') + 1));
    FreeBankReadingContext(ctx, &c);
    return names;
  }
  // The example image already holds banks 2 and 5 and the software entry 120; bank 9 is added to
  // them.
  static HardDiskImageBuilder ThreeBanks() {
    HardDiskImageBuilder b = HardDiskImageBuilder::Example();
    b.AddEntry(9, "Organ", {6}, 3000);
    return b;
  }
};

TEST_F(BankRenameTest, IndexRouteRenamesEveryEntryAndKeepsTheData) {
  WriteBytes("hd.img", ThreeBanks().Build());
  const LocationRecord l = FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  const std::vector<std::uint8_t> before = Bytes("hd.img");
  // Trailing blanks of the listed name do not matter; an unchanged request is skipped.
  std::vector<BankRenameRequest> q{Request(l, 2, kSamplerEmaxII, "Strings   ", "Violins"),
                                   Request(l, 5, kSamplerEmaxII, "Piano", "Piano"),
                                   Request(l, 5, kSamplerEmaxII, "Piano", "Grand"),
                                   Request(l, 9, kSamplerEmaxII, "Organ", "Hammond")};
  int applied = -1;
  ASSERT_TRUE(RenameBanks(ctx, 1, 4, q.data(), &applied, {.progressShare = 1000}).ok());
  // Four requests went in, but the one from Piano to Piano does not count.
  EXPECT_EQ(applied, 3);
  EXPECT_EQ(Names(l), (std::vector<std::string>{"120:EMAX2 Software", "2:Violins", "5:Grand", "9:Hammond"}));
  const std::vector<std::uint8_t> after = Bytes("hd.img");
  // Only the part ahead of DataStart() may differ. From there on the image must be the same byte
  // for byte.
  const std::size_t data = ThreeBanks().DataStart();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin() + data, before.end(), after.begin() + data));
}

TEST_F(BankRenameTest, ThreeIndexChangesMakeOneRewrite) {
  const LocationRecord l = FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  // The writes a run makes: the first n whose write does not happen.
  auto writes = [&](std::vector<BankRenameRequest> q) {
    // Counts writes by making the nth one fail. While n is within the number of writes, the fault
    // is used up; once it is still pending after the run, the run made n - 1 writes. With four
    // writes, n = 1 to 4 fail and n = 5 returns 4.
    for (int n = 1; n < 200; ++n) {
      // The image is built anew for each round, since the failed run before may have left it half
      // changed.
      WriteBytes("hd.img", ThreeBanks().Build());
      plat::testing::ResetFaults();
      plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, drive_->Win("hd.img"), n, 23);
      (void)RenameBanks(ctx, 1, static_cast<int>(q.size()), q.data(), nullptr, {.progressShare = 1000});
      if (plat::testing::PendingFaults() == 1) return n - 1;
    }
    return -1;
  };
  const int one = writes({Request(l, 2, kSamplerEmaxII, "Strings", "Violins")});
  // Rules out 0 and also the -1 that stands for no answer within 199 rounds. Otherwise two runs
  // that both gave -1 would compare equal below.
  ASSERT_GT(one, 0);
  EXPECT_EQ(writes({Request(l, 2, kSamplerEmaxII, "Strings", "Violins"),
                    Request(l, 5, kSamplerEmaxII, "Piano", "Grand"),
                    Request(l, 9, kSamplerEmaxII, "Organ", "Hammond")}),
            one);
  // Counting stops with a fault still armed, so it has to be cleared before the test ends.
  plat::testing::ResetFaults();
}

TEST_F(BankRenameTest, AMissingEntryLeavesTheImageByteIdentical) {
  WriteBytes("hd.img", ThreeBanks().Build());
  const LocationRecord l = FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  const std::vector<std::uint8_t> before = Bytes("hd.img");
  std::vector<BankRenameRequest> q{Request(l, 2, kSamplerEmaxII, "Strings", "Violins"),
                                   Request(l, 5, kSamplerEmaxII, "Pianola", "Grand"),
                                   Request(l, 9, kSamplerEmaxII, "Organ", "Hammond")};
  int applied = -1;
  const ResultRecord r = RenameBanks(ctx, 1, 3, q.data(), &applied, {.progressShare = 1000});
  EXPECT_EQ(r.code, 2591);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_NE(r.text.find("bank B05  Pianola can't be found"), std::string::npos) << r.text;
  EXPECT_NE(r.text.find("Reasoncode is 0.0.1/\"Piano         \""), std::string::npos) << r.text;
  EXPECT_EQ(applied, 0);
  EXPECT_EQ(Bytes("hd.img"), before);
}

TEST_F(BankRenameTest, OnlyAKindCompatibleEntryOfTheNumberIsRenamed) {
  BankReadingContext c = NewBankReadingContext(ctx);
  c.indexData.location = FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  DiskIndexEntry e3;
  e3.number = 3;
  e3.name = "Choir";
  e3.typeCode = 5;
  DiskIndexEntry emax = e3;
  emax.typeCode = 0;
  // Both entries have number 3 and the name Choir and differ only in typeCode. The rename has to
  // pass over the first, with code 5, and take the second, with code 0. It works on the entries in
  // memory; no image file is written for this test.
  c.entries = {e3, emax};
  ASSERT_TRUE(RenameIndexEntry(ctx, 3, 1, "Choir  ", "Voices", &c).ok());
  EXPECT_EQ(c.entries[0].name, "Choir");
  EXPECT_EQ(c.entries[1].name, "Voices");

  // Number and name still match, but the only entry left has the wrong type code. It must be
  // refused with 2591, and the entry keeps its name.
  c.entries = {e3};
  const ResultRecord r = RenameIndexEntry(ctx, 3, 1, "Choir", "Voices", &c);
  EXPECT_EQ(r.code, 2591);
  EXPECT_NE(r.text.find("Reasoncode is 5.0.1/\"Choir\""), std::string::npos) << r.text;
  EXPECT_EQ(c.entries[0].name, "Choir");
  // A new name is cut to the 16 characters of an index entry.
  c.entries = {emax};
  ASSERT_TRUE(RenameIndexEntry(ctx, 3, 1, "Choir", "A name far too long for it", &c).ok());
  EXPECT_EQ(c.entries[0].name, "A name far too l");
}

TEST_F(BankRenameTest, InputFaultsAreRefused) {
  // A null array is an error as soon as the count is above zero. With a count of 0 the array is
  // not needed and the call succeeds.
  EXPECT_EQ(RenameBanks(ctx, 1, 2, nullptr, nullptr, {.progressShare = 1000}).code, 2585);
  EXPECT_EQ(RenameBanks(ctx, 1, 2, nullptr, nullptr, {.progressShare = 1000}).severity, 'F');
  EXPECT_TRUE(RenameBanks(ctx, 1, 0, nullptr, nullptr, {.progressShare = 1000}).ok());
  // A bank file cannot take part in a same-image run.
  WriteBytes("bank.e3b", std::vector<std::uint8_t>(2048, 0));
  const LocationRecord file = FileLocation("bank.e3b", kImageTypeEmuIIIBank);
  BankRenameRequest q = Request(file, -1, kSamplerEmulatorIII, "Strings", "Violins");
  const ResultRecord r = RenameBanks(ctx, 1, 1, &q, nullptr, {.progressShare = 1000});
  EXPECT_EQ(r.code, 2586);
  EXPECT_EQ(r.severity, 'F');
}

TEST_F(BankRenameTest, EmulatorIIIBanksGetBothHeaderNameFieldsAndTheirIndexEntry) {
  HardDiskImageBuilder b;
  b.signature = "EMU3";
  b.AddEntry(3, "Strings", {5}, 20000);
  b.AddEntry(4, "Brass", {7, 8}, 1000);
  WriteBytes("e3.img", b.Build());
  const LocationRecord l = FileLocation("e3.img", kImageTypeEmuIIIHardDiskImage);
  const std::vector<std::uint8_t> before = Bytes("e3.img");
  // Both requests are for the same image, so headers and index entries of two banks change in one
  // run.
  std::vector<BankRenameRequest> q{Request(l, 3, kSamplerEmulatorIII, "Strings", "Violins"),
                                   Request(l, 4, kSamplerEmulatorIII, "Brass", "Horns")};
  q[0].bank.bankSize = 20000;
  q[1].bank.bankSize = 66536;
  int applied = 0;
  const ResultRecord r = RenameBanks(ctx, 1, 2, q.data(), &applied, {.progressShare = 1000});
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(applied, 2);
  EXPECT_EQ(Names(l), (std::vector<std::string>{"3:Violins", "4:Horns"}));
  const std::vector<std::uint8_t> after = Bytes("e3.img");
  ASSERT_EQ(after.size(), before.size());
  const std::size_t data = b.DataStart();
  // The pairs hold the first cluster of each bank and its new name, padded with blanks to the 16
  // characters of a header field. Bank 4 occupies clusters 7 and 8, but its header lies in 7
  // alone.
  for (const auto& [cluster, name] : {std::pair<int, std::string>{5, "Violins         "}, {7, "Horns           "}}) {
    // Clusters are numbered from 1, so cluster 5 begins four cluster sizes behind DataStart().
    const std::size_t at = data + static_cast<std::size_t>(cluster - 1) * b.ClusterSize();
    EXPECT_EQ(std::string(after.begin() + at + 16, after.begin() + at + 32), name);
    EXPECT_EQ(std::string(after.begin() + at + 76, after.begin() + at + 92), name);
    for (std::size_t i = 0; i < 512; ++i) {
      // The name stands at bytes 16 to 31 and again at 76 to 91. All other bytes of the header
      // sector must be as before.
      if ((i >= 16 && i < 32) || (i >= 76 && i < 92)) continue;
      ASSERT_EQ(after[at + i], before[at + i]) << "cluster " << cluster << " byte " << i;
    }
  }
  // Clusters 1 to 4 belong to neither bank, so from byte 512 on they must come through unchanged.
  EXPECT_TRUE(std::equal(before.begin() + data + 512, before.begin() + data + 4 * b.ClusterSize(),
                         after.begin() + data + 512));
}

TEST_F(BankRenameTest, AnEmulatorIIIBankNotFoundInTheIndexKeepsItsHeader) {
  HardDiskImageBuilder b;
  b.signature = "EMU3";
  b.AddEntry(3, "Strings", {5}, 20000);
  b.AddEntry(4, "Brass", {7, 8}, 1000);
  WriteBytes("e3.img", b.Build());
  const LocationRecord l = FileLocation("e3.img", kImageTypeEmuIIIHardDiskImage);
  const std::vector<std::uint8_t> before = Bytes("e3.img");
  // Bank 3 is renamed; bank 4 is listed under a name its entry does not have.
  std::vector<BankRenameRequest> q{Request(l, 3, kSamplerEmulatorIII, "Strings", "Violins"),
                                   Request(l, 4, kSamplerEmulatorIII, "Trumpets", "Horns")};
  q[0].bank.bankSize = 20000;
  q[1].bank.bankSize = 66536;
  int applied = -1;
  const ResultRecord r = RenameBanks(ctx, 1, 2, q.data(), &applied, {.progressShare = 1000});
  EXPECT_EQ(r.code, 2591);
  // Unlike the run that changes only the index, this one keeps what was done before the miss: bank
  // 3 has its new name, and the count says 1.
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(Names(l), (std::vector<std::string>{"3:Violins", "4:Brass"}));
  const std::vector<std::uint8_t> after = Bytes("e3.img");
  const std::size_t at = b.DataStart() + 6 * b.ClusterSize(); // cluster 7, bank 4's header
  // A header written in spite of the failed index lookup would show up here as a name the index
  // does not have.
  EXPECT_TRUE(std::equal(before.begin() + at, before.begin() + at + 512, after.begin() + at));
}

TEST_F(BankRenameTest, EmulatorIIIBankFileIsRenamedInItsFirstSector) {
  std::vector<std::uint8_t> file(4096);
  // The pattern repeats every 199 bytes, which does not divide 512, so neighbouring sectors differ
  // and data written to the wrong sector would be noticed. The name field does not hold "Strings"
  // either, yet the rename succeeds: the current name is not compared with the file.
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i % 199);
  WriteBytes("bank.e3b", file);
  const LocationRecord l = FileLocation("bank.e3b", kImageTypeEmuIIIBank);
  BankRenameRequest q = Request(l, -1, kSamplerEmulatorIII, "Strings", "Violins");
  int applied = 0;
  const ResultRecord r = RenameBanks(ctx, 0, 1, &q, &applied, {.progressShare = 1000});
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(applied, 1);
  std::vector<std::uint8_t> expected = file;
  const std::string field = "Violins         ";
  std::copy(field.begin(), field.end(), expected.begin() + 16);
  std::copy(field.begin(), field.end(), expected.begin() + 76);
  EXPECT_EQ(Bytes("bank.e3b"), expected);
}

// A bank file of the family cut short in its samples takes no new name: the
// refusal names the file and what is missing, and the file stays as it was.
// Whole, the same file is renamed.
TEST_F(BankRenameTest, ACutEmulatorIIIFamilyBankFileIsNotRenamed) {
  struct Row {
    int code;
    SamplerType sampler;
    ImageType type;
  };
  for (const Row row : {Row{3, kSamplerEmulatorIII, kImageTypeEmuIIIBank}, Row{4, kSamplerEmulatorIIIX, kImageTypeEmuIIIXBank},
                        Row{9, kSamplerEsi, kImageTypeEsiBank}}) {
    SCOPED_TRACE(row.code);
    EiiiBankBuilder b;
    b.code = row.code;
    b.name = "STRINGS";
    b.samples.push_back({1, EiiiSampleBytes({})});
    std::vector<std::uint8_t> whole = b.Build();
    std::vector<std::uint8_t> cut = whole;
    // One byte less is enough: the message must report exactly 1 missing byte and place it in
    // sample 1.
    cut.pop_back();
    const LocationRecord l = FileLocation("bank.e3b", row.type);
    WriteBytes("bank.e3b", cut);
    BankRenameRequest q = Request(l, -1, row.sampler, "STRINGS", "VIOLINS");
    const ResultRecord r = RenameBanks(ctx, 0, 1, &q, nullptr, {.progressShare = 1000});
    EXPECT_EQ(r.code, 5125) << r.text;
    EXPECT_EQ(r.severity, 'E');
    EXPECT_NE(r.text.find("bank.e3b has an incorrect size. 1 byte of its bank is missing: sample 1 is cut."),
              std::string::npos)
        << r.text;
    EXPECT_EQ(Bytes("bank.e3b"), cut) << "the cut file was written";

    WriteBytes("bank.e3b", whole);
    q = Request(l, -1, row.sampler, "STRINGS", "VIOLINS");
    const ResultRecord done = RenameBanks(ctx, 0, 1, &q, nullptr, {.progressShare = 1000});
    ASSERT_TRUE(done.ok()) << done.text;
    // Byte 16 begins the first name field, so it now holds the first letter of VIOLINS.
    EXPECT_EQ(Bytes("bank.e3b")[16], 'V');
  }
}

// The file is replaced whole: a write, flush or rename of it that fails, or
// a write torn part way, leaves the old file and no other file beside it.
TEST_F(BankRenameTest, AFailedEmulatorIIIBankFileRenameLeavesTheOldFile) {
  std::vector<std::uint8_t> file(4096);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i % 199);
  const LocationRecord l = FileLocation("bank.e3b", kImageTypeEmuIIIBank);
  using plat::testing::FaultCall;
  // A transfer of 100 makes a write stop part way, while 0 makes the call fail outright.
  struct Point {
    FaultCall call;
    plat::DWORD transfer;
  };
  int runs = 0;
  for (const Point p : {Point{FaultCall::WriteFile, 0}, Point{FaultCall::WriteFile, 100}, Point{FaultCall::FlushFileBuffers, 0},
                        Point{FaultCall::MoveFileExA, 0}, Point{FaultCall::CreateFileA, 0}}) {
    // Moves the fault on to the next call of the same kind in each round, until a run finishes
    // without reaching it. That run must succeed, and it ends the loop for this kind of call.
    for (int nth = 1; nth < 20; ++nth) {
      SCOPED_TRACE(std::to_string(static_cast<int>(p.call)) + " nth " + std::to_string(nth));
      // The last round for each kind of call succeeds and renames the file, so the old content has
      // to be put back before the next one.
      WriteBytes("bank.e3b", file);
      plat::testing::InjectFault({p.call, "T:", nth, plat::ERROR_IO_DEVICE, p.transfer});
      BankRenameRequest q = Request(l, -1, kSamplerEmulatorIII, "Strings", "Violins");
      const ResultRecord r = RenameBanks(ctx, 0, 1, &q, nullptr, {.progressShare = 1000});
      const bool fired = plat::testing::PendingFaults() == 0;
      plat::testing::ResetFaults();
      if (!fired) {
        EXPECT_TRUE(r.ok()) << r.text;
        break;
      }
      ++runs;
      EXPECT_FALSE(r.ok());
      EXPECT_EQ(Bytes("bank.e3b"), file) << r.text;
      const std::filesystem::path folder = std::filesystem::path(drive_->Host("bank.e3b")).parent_path();
      // The folder must hold one entry, the bank file itself. A second one would be a temporary
      // file left by the failed run.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator{}), 1)
          << "a temporary file stayed";
    }
  }
  // Without this count the test would also pass if no fault had ever been reached.
  EXPECT_GE(runs, 5);
}

TEST_F(BankRenameTest, SoundFontFilesAreRewrittenWholeOrRefusedWhenTheirSizeChanged) {
  sf2test::BankBuilder b;
  b.bank.header.name = "Organ";
  const int s = b.Sample("S", 300, 10, 290);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Finish(ctx);
  const std::vector<std::uint8_t> image = sf2test::Image(ctx, b.bank);
  ASSERT_FALSE(image.empty());
  WriteBytes("a.sf2", image);
  LocationRecord l = FileLocation("a.sf2", kImageTypeSoundFontBank);
  Sf2InfoHeader h;
  ASSERT_TRUE(LoadSf2File(ctx, l, h).ok());

  BankRenameRequest q = Request(l, -1, kSamplerSoundFont, "Organ", "A much longer organ name");
  // The request carries the header as it was loaded from the file. RenameBanks holds it against
  // the file on the drive, so it has to be loaded before the rename and again after one.
  q.sf2Header = h;
  ASSERT_TRUE(RenameBanks(ctx, 0, 1, &q, nullptr, {.progressShare = 1000}).ok());
  Sf2InfoHeader renamed;
  ASSERT_TRUE(LoadSf2File(ctx, l, renamed).ok());
  EXPECT_EQ(renamed.name, "A much longer organ name");
  EXPECT_GT(Bytes("a.sf2").size(), image.size());
  // The size field of a RIFF file leaves out its own four bytes and the four of the identifier
  // before it, hence the 8.
  EXPECT_EQ(Bytes("a.sf2").size(), renamed.riffSize + 8u);

  // The listed header no longer fits the file: refused, not fatal, and nothing written.
  const std::vector<std::uint8_t> now = Bytes("a.sf2");
  // The same request again still carries the header from before the first rename, while the file
  // has grown. The mismatch gives 2600 with severity E.
  const ResultRecord r = RenameBanks(ctx, 0, 1, &q, nullptr, {.progressShare = 1000});
  EXPECT_EQ(r.code, 2600);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(Bytes("a.sf2"), now);
}

TEST_F(BankRenameTest, AFailedSoundFontWriteLeavesTheOldFile) {
  sf2test::BankBuilder b;
  b.bank.header.name = "Organ";
  const int s = b.Sample("S", 300, 10, 290);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpInstrument, 0}});
  b.Finish(ctx);
  const std::vector<std::uint8_t> image = sf2test::Image(ctx, b.bank);
  WriteBytes("a.sf2", image);
  LocationRecord l = FileLocation("a.sf2", kImageTypeSoundFontBank);
  Sf2InfoHeader h;
  ASSERT_TRUE(LoadSf2File(ctx, l, h).ok());
  // One name is shorter than Organ and one is longer, so the old file must survive in both cases.
  for (const char* name : {"Orgn", "A much longer organ name"}) {
    BankRenameRequest q = Request(l, -1, kSamplerSoundFont, "Organ", name);
    q.sf2Header = h;
    // The path is cut to its drive, so the fault is not tied to the name a.sf2.
    plat::testing::FailNthCall(plat::testing::FaultCall::WriteFile, l.fullPath.substr(0, 2), 1, plat::ERROR_DISK_FULL);
    const ResultRecord r = RenameBanks(ctx, 0, 1, &q, nullptr, {.progressShare = 1000});
    plat::testing::ResetFaults();
    EXPECT_EQ(r.code, 616) << name << ": " << r.text;
    EXPECT_EQ(Bytes("a.sf2"), image) << name;
  }
}

} // namespace
} // namespace qorv::testing
