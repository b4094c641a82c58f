#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogue/image_types.h"
#include "diskops/bank_copy.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/bank_removal.h"
#include "filesys/filesys_fixture.h"
#include "filesys/hard_disk_image.h"
#include "filesys/index_summary.h"
#include "records/bank_record.h"

namespace qorv::testing {
namespace {

// Hard-disk images cut short (a copy that stopped, a truncated download):
// their index still reads, but the clusters at the end are gone. A bank is
// neither deleted from nor copied into such an image; the refusal says why
// and the image keeps every byte it had.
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
};

TEST_F(CutFilesTest, ACutHardDiskImageTakesNoBankInAndLosesNone) {
  struct Disk {
    const char* label;
    ImageType type;
    bool emu3;
  };
  const Disk disks[] = {{"Emax II", kImageTypeEmaxIIHardDiskImage, false},
                        {"Emulator III", kImageTypeEmuIIIHardDiskImage, true}};
  struct Cut {
    const char* label;
    std::function<std::size_t(std::size_t)> size;
  };
  const Cut cuts[] = {{"one byte short", [](std::size_t n) { return n - 1; }},
                      {"to half", [](std::size_t n) { return n / 2; }}};
  struct Writer {
    const char* label;
    std::int32_t code; // a removal names the bank it could not remove
    std::function<ResultRecord(const Disk&, const LocationRecord&)> run;
  };
  const Writer writers[] = {
      {"delete", 116,
       [this](const Disk& d, const LocationRecord& l) {
         BankHeader bank;
         InitBankRecord(ctx, &bank);
         bank.bankNumber = d.emu3 ? 4 : 5;
         bank.name = d.emu3 ? "Brass" : "Piano";
         bank.samplerCode = static_cast<std::int8_t>(d.emu3 ? 3 : 1);
         bank.locations = {l};
         int removed = 0;
         return RemoveBanks(ctx, 0, l, 1, &bank, &removed, {});
       }},
      {"copy-in", 482,
       [this](const Disk& d, const LocationRecord& l) {
         const int code = d.emu3 ? 3 : 1;
         std::vector<std::uint8_t> source(100000);
         for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7);
         WriteBytes("b.eb", source);
         const LocationRecord file = FileLocation("b.eb", d.emu3 ? kImageTypeEmuIIIBank : kImageTypeEmaxIIBank);
         int changed = 0;
         std::string name;
         return CopyBanksToTarget(ctx, Bank(1, "Source", 100000, code), file, l, Bank(7, "Copied", 100000, code),
                                  &changed, &name);
       }},
  };
  for (const Disk& d : disks)
    for (const Cut& cut : cuts)
      for (const Writer& w : writers) {
        SCOPED_TRACE(std::string(d.label) + " cut " + cut.label + ", " + w.label);
        HardDiskImageBuilder b = d.emu3 ? HardDiskImageBuilder{} : HardDiskImageBuilder::Example();
        if (d.emu3) {
          b.signature = "EMU3";
          b.AddEntry(3, "Strings", {5}, 20000);
          b.AddEntry(4, "Brass", {7, 8}, 1000);
        }
        std::vector<std::uint8_t> bytes = b.Build();
        bytes.resize(cut.size(bytes.size()));
        WriteBytes("hd.img", bytes);
        const LocationRecord l = FileLocation("hd.img", d.type);
        const ResultRecord r = w.run(d, l);
        EXPECT_EQ(r.code, w.code) << r.text;
        EXPECT_EQ(r.severity, 'E');
        EXPECT_NE(r.text.find("The physical size of file T:\\hd.img is smaller than the EMU formatted size"),
                  std::string::npos)
            << r.text;
        EXPECT_TRUE(Bytes("hd.img") == bytes) << "the cut image was changed";
      }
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
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i % 251 + 1);
      WriteBytes("bank.bin", bytes);
      const LocationRecord l = FileLocation("bank.bin", f.type);
      DiskIndexData whole;
      ASSERT_TRUE(ReadDiskIndexData(ctx, l, &whole).ok());
      const std::uint32_t last = whole.dataSizeLow - 1;
      std::vector<std::uint8_t> got(static_cast<std::size_t>(last) + 1, 0xEE);
      ASSERT_TRUE(ReadBankClusters(ctx, 0, l, {.first = 0, .last = last, .buffer = got}, nullptr).ok());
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
