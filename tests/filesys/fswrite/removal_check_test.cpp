#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "records/bank_record.h"
#include "base/byte_access.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/bank_removal.h"
#include "diskops/file_check.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "media/disk_access.h"
#include "platform/files.h"
#include "base/progress_sink.h"

namespace qorv::testing {
namespace {

class RemovalTest : public FilesysTest {
protected:
  BankHeader Bank(int number, const std::string& name, const LocationRecord& l, int code = 1) {
    BankHeader b;
    b.bankNumber = number;
    b.name = name;
    b.samplerCode = static_cast<std::int8_t>(code);
    b.locations = {l};
    return b;
  }
  std::vector<std::uint8_t> ReadAll(const std::string& name) {
    const std::string s = drive_->ReadHostFile(name);
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
};

TEST_F(RemovalTest, RemoveBanksTable) {
  WriteBytes("hd.img", HardDiskImageBuilder::Example().Build());
  const LocationRecord l = FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  int removed = -1;
  EXPECT_TRUE(RemoveBanks(ctx, 0, l, 0, nullptr, &removed).ok());
  EXPECT_EQ(removed, 0);
  ResultRecord r = RemoveBanks(ctx, 0, l, 2, nullptr, &removed);
  EXPECT_EQ(r.code, 2412);
  EXPECT_EQ(r.severity, 'F');
  WriteBytes("f.img", std::vector<std::uint8_t>(100, 0));
  const BankHeader one = Bank(1, "x", l);
  EXPECT_EQ(RemoveBanks(ctx, 0, FileLocation("f.img", kImageTypeEmaxIFloppyImage), 1, &one, &removed).code, 2414);

  const std::vector<BankHeader> three = {Bank(2, "Strings", l), Bank(3, "Missing", l), Bank(5, "Piano", l)};
  r = RemoveBanks(ctx, 0, l, 3, three.data(), &removed);
  EXPECT_EQ(r.code, 116);
  EXPECT_NE(r.text.find("Bank Missing (number 3) could not be removed. Reasoncode is 26 ("), std::string::npos)
      << r.text;
  EXPECT_EQ(removed, 1);
  BankReadingContext c = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
  DiskIndexEntry e;
  ASSERT_TRUE(FindDiskIndexEntry(ctx, 2, c.entries, &e).ok());
  EXPECT_EQ(e.state, 0);
  ASSERT_TRUE(FindDiskIndexEntry(ctx, 5, c.entries, &e).ok());
  EXPECT_EQ(e.state, 0x80);
}

// A bank whose sampler code names no known sampler type is not removed: the
// disk stays as it was and the failure names the catalogue's answer.
TEST_F(RemovalTest, ABankOfAnUnknownSamplerTypeIsLeftInPlace) {
  WriteBytes("hd.img", HardDiskImageBuilder::Example().Build());
  const LocationRecord l = FileLocation("hd.img", kImageTypeEmaxIIHardDiskImage);
  const std::vector<std::uint8_t> before = ReadAll("hd.img");
  const ResultRecord r = RemoveBankFromHdImage(ctx, 0, 0, Bank(2, "Strings", l, 99), nullptr, {});
  EXPECT_EQ(r.code, 116);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_NE(r.text.find("Bank Strings (number 2) could not be removed. Reasoncode is 2601 ("), std::string::npos)
      << r.text;
  EXPECT_EQ(ReadAll("hd.img"), before);
}

TEST_F(RemovalTest, OperatingSystemPartsOfTheEmulatorIII) {
  HardDiskImageBuilder b;
  b.signature = "EMU3";
  b.AddEntry(108, "Overlay Bank", {3}, 65536);
  b.AddEntry(107, "E3X Main Code", {4, 5}, 65536);
  WriteBytes("hd.img", b.Build());
  const LocationRecord l = FileLocation("hd.img", kImageTypeEmuIIIHardDiskImage);
  const std::vector<std::uint8_t> before = ReadAll("hd.img");
  ResultRecord r = RemoveBankFromHdImage(ctx, 0, 0, Bank(108, "Overlay Bank", l, 3), nullptr, {});
  EXPECT_EQ(r.code, 116);
  EXPECT_NE(r.text.find("Reasoncode is 2313 ("), std::string::npos) << r.text;
  EXPECT_EQ(ReadAll("hd.img"), before);

  // A system of known size is blanked in place and keeps its slot.
  BankHeader known = Bank(107, "E3X Main Code", l, 4);
  known.osPartSize = 131072;
  r = RemoveBankFromHdImage(ctx, 0, 0, known, nullptr, {});
  ASSERT_TRUE(r.ok()) << r.text;
  BankReadingContext c = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
  DiskIndexEntry e;
  ASSERT_TRUE(FindDiskIndexEntry(ctx, 107, c.entries, &e).ok());
  EXPECT_NE(e.state, 0);
  std::vector<std::uint8_t> data(131072, 0xEE);
  ASSERT_TRUE(ReadBankClusters(ctx, 107, l, {.first = 0, .last = 131071, .buffer = data}, nullptr).ok());
  EXPECT_EQ(data, std::vector<std::uint8_t>(131072, 0));
  FreeBankReadingContext(ctx, &c);

  // Without a size it cannot be blanked: it is taken out of the index, and
  // the result says that its blanking failed.
  r = RemoveBankFromHdImage(ctx, 0, 0, Bank(107, "E3X Main Code", l, 4), nullptr, {});
  EXPECT_EQ(r.code, 2317);
  EXPECT_EQ(r.text,
            "The operating system (E3X Main Code) could be removed but the re-initialization for this OS failed. "
            "Reasoncode is 107/2321 (Initial size of operating system is wrong.)");
  c = NewBankReadingContext(ctx);
  ASSERT_TRUE(ReadDiskIndex(ctx, l, 1, 0, &c).ok());
  const ResultRecord gone = FindDiskIndexEntry(ctx, 107, c.entries, &e);
  EXPECT_TRUE(gone.code == 26 || e.state == 0);
  FreeBankReadingContext(ctx, &c);
}

struct RemovalSteps : ProgressSink {
  struct Step {
    int level, step;
    double total;
    int share;
    double reached = -1;
  };
  std::vector<Step> steps;
  void BeginStep(CallContext&, int level, int step, double total, int share) override {
    steps.push_back({level, step, total, share});
  }
  void Advance(CallContext&, int, int level, int step, double amount) override {
    for (Step& s : steps)
      if (s.level == level && s.step == step) s.reached = amount;
  }
  int CountCells(CallContext&, int, int, double) override { return 0; }
};

// The removal counts its parts as its own progress step, but only when
// nothing was written first: a blanked system's write reports its progress.
TEST_F(RemovalTest, ProgressStepCountsThePartsRemoved) {
  HardDiskImageBuilder b;
  b.signature = "EMU3";
  b.AddEntry(107, "E3X Main Code", {4, 5}, 65536);
  b.AddEntry(2, "Strings", {6}, 65536);
  WriteBytes("hd.img", b.Build());
  const LocationRecord l = FileLocation("hd.img", kImageTypeEmuIIIHardDiskImage);
  RemovalSteps sink;
  ctx.progress = &sink;

  ASSERT_TRUE(RemoveBankFromHdImage(ctx, 0, 0, Bank(2, "Strings", l, 3), nullptr,
                                    {.progressOn = 1, .progressLevel = 2, .progressStep = 4, .progressShare = 500})
                  .ok());
  ASSERT_EQ(sink.steps.size(), 1U);
  EXPECT_EQ(sink.steps[0].level, 2);
  EXPECT_EQ(sink.steps[0].step, 5);
  EXPECT_EQ(sink.steps[0].total, 1);
  EXPECT_EQ(sink.steps[0].share, 500);
  EXPECT_EQ(sink.steps[0].reached, 1);

  sink.steps.clear();
  BankHeader known = Bank(107, "E3X Main Code", l, 4);
  known.osPartSize = 131072;
  ASSERT_TRUE(RemoveBankFromHdImage(ctx, 0, 0, known, nullptr,
                                    {.progressOn = 1, .progressLevel = 2, .progressStep = 4, .progressShare = 500})
                  .ok());
  // The blanking write reports on the removal's step, with the removal's
  // share as the write divides it over its runs.
  ASSERT_FALSE(sink.steps.empty());
  for (const RemovalSteps::Step& s : sink.steps) {
    EXPECT_EQ(s.level, 2);
    EXPECT_EQ(s.step, 5);
    EXPECT_GT(s.share, 0);
  }
  EXPECT_GE(sink.steps.back().reached, sink.steps.back().total);

  sink.steps.clear();
  EXPECT_EQ(RemoveBankFromHdImage(ctx, 0, 0, Bank(107, "E3X Main Code", l, 4), nullptr,
                                  {.progressOn = 1, .progressLevel = 2, .progressStep = 4, .progressShare = 500})
                .code,
            2317);
  ASSERT_EQ(sink.steps.size(), 1U);
  EXPECT_GE(sink.steps[0].total, 1);
  EXPECT_EQ(sink.steps[0].reached, sink.steps[0].total);
  ctx.progress = nullptr;
}

TEST_F(RemovalTest, FileOfTypeChecks) {
  struct Case {
    const char* what;
    std::string name;
    ImageType type;
    std::size_t size; // 0: no file
    int level;
    int readOnlyCheck;
    std::int32_t notUsable;
    std::int32_t readOnly;
  };
  const std::vector<Case> cases = {
      {"missing, level 0", "none.img", kImageTypeEmaxIFloppyImage, 0, 0, 1, 1, 0},
      {"missing, level 2", "none.img", kImageTypeEmaxIFloppyImage, 0, 2, 0, 1, 0},
      {"floppy image of a wrong size, level 1", "odd.img", kImageTypeEmaxIFloppyImage, 819201, 1, 0, 1, 0},
      {"floppy image of a wrong size, level 2", "odd.img", kImageTypeEmaxIFloppyImage, 819201, 2, 0, 1, 0},
      {"floppy image of a wrong size, level 0", "odd.img", kImageTypeEmaxIFloppyImage, 819201, 0, 0, 0, 0},
      {"a type without a reader", "bank.e3", kImageTypeEsiBank, 1000, 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    if (c.size != 0) WriteSparse(c.name, c.size);
    LocationRecord l = FileLocation(c.name, c.type);
    std::int32_t notUsable = -1, readOnly = -1;
    const ResultRecord r = ValidateFileOfType(ctx, c.readOnlyCheck, c.level, l, &notUsable, &readOnly);
    EXPECT_TRUE(r.ok()) << c.what << ": " << r.text;
    EXPECT_EQ(notUsable, c.notUsable) << c.what;
    EXPECT_EQ(readOnly, c.readOnly) << c.what;
  }
}

TEST_F(RemovalTest, ReadOnlyWavFileThatIsNoWav) {
  WriteBytes("s.wav", std::vector<std::uint8_t>(100, 0));
  const LocationRecord l = FileLocation("s.wav", kImageTypeWav);
  ASSERT_TRUE(plat::SetFileAttributesA(l.fullPath, plat::FILE_ATTRIBUTE_READONLY));
  std::int32_t notUsable = -1, readOnly = -1;
  EXPECT_TRUE(ValidateFileOfType(ctx, 1, 2, l, &notUsable, &readOnly).ok());
  EXPECT_EQ(notUsable, 1) << "its header is read and refused";
  EXPECT_EQ(readOnly, 1);
  ASSERT_TRUE(plat::SetFileAttributesA(l.fullPath, plat::FILE_ATTRIBUTE_NORMAL));
}

} // namespace
} // namespace qorv::testing
