// SoundFonts converted through the screens to every floppy and floppy-image
// target the conversion menus offer for them: each run ends without an
// error code, and every bank it writes reads back whole, by QORV's readers
// and from the bytes of the disks: a bank over several disks is on as many
// disks as its size needs, each marked with its number and holding its part
// of the sample data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/app_test_support.h"
#include "app/screen_walker.h"
#include "app/sf2/sf2_target_walker.h"
#include "base/format.h"
#include "catalogue/emax/emax_floppy_layout.h"
#include "catalogue/emu1/emu1_file_sizes.h"
#include "catalogue/image_types.h"
#include "files/host_files.h"
#include "platform/config.h"
#include "platform/raw_device.h"
#include "records/bank_record.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu2/emu2_bank.h"
#include "support/host_file_bytes.h"

namespace qorv {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kEmaxBlock = 28672;
constexpr std::size_t kEmaxPart = 524288; // the sample bytes one Emax disk holds
constexpr std::size_t kEmuIIImageSize = 573440;

enum class Family { kEmaxI, kEmaxII, kEmuI, kEmuII };
enum class Medium { kImage, kHxc, kDisks };

struct FloppyTarget {
  std::string source; // the SoundFont: a crafted one of the fixtures, or a GM bank
  std::string label;  // its name in the test's name
  std::string target; // the line of the target sampler format
  std::string type;   // the line of the target disk type
  Family family;
  Medium medium;
};

void PrintTo(const FloppyTarget& t, std::ostream* os) { *os << t.label << " to " << t.target << t.type; }

const std::string kCrafted = std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/disk_sets.sf2";
const std::string kTimGm = "/usr/share/sounds/sf2/TimGM6mb.sf2";
const std::string kFluidGm = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// The crafted SoundFont to every floppy and floppy-image target; the GM
// banks to each medium kind of the Emax II, whose banks span disks (a GM
// bank whole to the other targets takes too long here).
std::vector<FloppyTarget> FloppyTargets() {
  const std::string crafted = "Crafted sets";
  return {
      {kCrafted, crafted, "EMAX-I ", "on Floppy Disk Image", Family::kEmaxI, Medium::kImage},
      {kCrafted, crafted, "EMAX-I ", "in HxC Floppy Image", Family::kEmaxI, Medium::kHxc},
      {kCrafted, crafted, "EMAX-I ", "on Floppy Disk(s)", Family::kEmaxI, Medium::kDisks},
      {kCrafted, crafted, "EMAX-II", "on Floppy Disk Image", Family::kEmaxII, Medium::kImage},
      {kCrafted, crafted, "EMAX-II", "in HxC Floppy Image", Family::kEmaxII, Medium::kHxc},
      {kCrafted, crafted, "EMAX-II", "on Floppy Disk(s)", Family::kEmaxII, Medium::kDisks},
      {kCrafted, crafted, "EMULATOR-I ", "on Floppy Disk Image", Family::kEmuI, Medium::kImage},
      {kCrafted, crafted, "EMULATOR-I ", "in HxC Floppy Image", Family::kEmuI, Medium::kHxc},
      {kCrafted, crafted, "EMULATOR-II ", "on Floppy Disk Image", Family::kEmuII, Medium::kImage},
      {kCrafted, crafted, "EMULATOR-II ", "in HxC Floppy Image", Family::kEmuII, Medium::kHxc},
      {kTimGm, "TimGM6mb", "EMAX-II", "on Floppy Disk Image", Family::kEmaxII, Medium::kImage},
      {kFluidGm, "Fluid R3 GM", "EMAX-II", "on Floppy Disk Image", Family::kEmaxII, Medium::kImage},
      {kTimGm, "TimGM6mb", "EMAX-II", "in HxC Floppy Image", Family::kEmaxII, Medium::kHxc},
      {kTimGm, "TimGM6mb", "EMAX-II", "on Floppy Disk(s)", Family::kEmaxII, Medium::kDisks},
  };
}

class Sf2FloppyTargetsTest : public apptest::AppTest, public ::testing::WithParamInterface<FloppyTarget> {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
    plat::InstallRawDeviceHooks();
    plat::DriveMapping m;
    std::vector<std::string> unused;
    ASSERT_TRUE(plat::ParseDriveValue('B', "floppy:" + drive.Host("b.img") + ",driver", "/", m, unused));
    plat::testing::MapDrive(m);
  }
  void TearDown() override {
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  LocationRecord Location(const std::string& relative, ImageType type) {
    LocationRecord l;
    InitLocation(app.ctx, &l);
    l.imageType = type;
    l.name = relative.substr(relative.rfind('/') + 1);
    l.fullPath = drive.Win(relative);
    std::replace(l.fullPath.begin(), l.fullPath.end(), '/', '\\');
    l.status = 1;
    return l;
  }
  // The plain disk an image file holds: its bytes, or an HxC image decoded.
  Bytes PlainDisk(const LocationRecord& image, std::size_t size, bool hxc) {
    if (!hxc) {
      const std::string text = drive.ReadHostFile("Images/" + image.name);
      return Bytes(text.begin(), text.end());
    }
    Bytes plain(size, 0);
    std::uint64_t got = 0;
    const ResultRecord r =
        ReadFileRange(app.ctx, image.imageType, image.fullPath, &image.addressScheme, 0, size - 1, plain, &got);
    EXPECT_TRUE(r.ok()) << image.name << ": " << r.text;
    EXPECT_EQ(got, size) << image.name;
    return plain;
  }
  ApplicationState app;
};

ImageType ImageTypeOf(Family family, Medium medium) {
  const bool hxc = medium == Medium::kHxc;
  switch (family) {
  case Family::kEmaxI: return hxc ? kImageTypeEmaxIHxcImage : kImageTypeEmaxIFloppyImage;
  case Family::kEmaxII: return hxc ? kImageTypeEmaxIIHxcImage : kImageTypeEmaxIIFloppyImage;
  case Family::kEmuI: return hxc ? kImageTypeEmuIHxcImage : kImageTypeEmuIFloppyImage;
  default: return hxc ? kImageTypeEmuIIHxcImage : kImageTypeEmuIIFloppyImage;
  }
}

std::size_t DiskSize(Family family) {
  switch (family) {
  case Family::kEmuI: return static_cast<std::size_t>(kEmuIImageSize);
  case Family::kEmuII: return kEmuIIImageSize;
  default: return kEmaxFloppyLayout.totalSize();
  }
}

std::uint32_t Le(const Bytes& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v * 256 + (at + static_cast<std::size_t>(i) < b.size() ? b[at + static_cast<std::size_t>(i)] : 0);
  return v;
}

bool AnyNonZero(const Bytes& b, std::size_t from, std::size_t to) {
  to = std::min(to, b.size());
  return from < to && std::any_of(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to),
                                  [](std::uint8_t x) { return x != 0; });
}

// The banks of Emax disks from their bytes: each disk's parameter block,
// the part its first header word gives (0 on an Emax-I disk) and the
// sample bytes the header's total gives. The disks of a bank follow each
// other, numbered 1 to the number its size needs, with one parameter block;
// every sample's points lie within the bank's data and are not silent.
// The number of presets of each bank, which the preset address table gives:
// a preset is there where the next address lies more than a byte behind
// its own.
std::vector<int> CheckEmaxDisks(const std::vector<Bytes>& disks, bool emaxII, const std::string& where) {
  const std::size_t p = kEmaxFloppyLayout.bankParameters.first;
  const std::size_t s = kEmaxFloppyLayout.bankSamples.first;
  std::vector<int> banks;
  for (std::size_t d = 0; d < disks.size();) {
    const Bytes& first = disks[d];
    const std::string at = Format("%s disk %d", where.c_str(), static_cast<int>(d + 1));
    if (first.size() != kEmaxFloppyLayout.totalSize()) {
      ADD_FAILURE() << at << " is " << first.size() << " bytes";
      return banks;
    }
    int presets = 0;
    for (std::size_t i = 0; i < 100; ++i) {
      const std::uint32_t from = i == 0 ? 428 : Le(first, p + 2 * i, 2) & 0x7FFF;
      if ((Le(first, p + 2 * i + 2, 2) & 0x7FFF) > from + 1) ++presets;
    }
    banks.push_back(presets);
    const int part = static_cast<int>(Le(first, p, 2) & 0x7FFF) - 428;
    const std::size_t points = Le(first, p + 424, 4);
    const std::size_t bytes = points * (emaxII ? 2 : 1);
    const std::size_t needed = std::max<std::size_t>(1, (bytes + kEmaxPart - 1) / kEmaxPart);
    // An Emax II bank counts its disks from 1, an Emax-I bank has one.
    EXPECT_EQ(part, emaxII ? 1 : 0) << at << " is not the first disk of its bank";
    if (!emaxII) {
      EXPECT_EQ(needed, 1u) << at;
    }
    if (d + needed > disks.size()) {
      ADD_FAILURE() << at << ": its bank needs " << needed << " disks, " << disks.size() - d << " are left";
      return banks;
    }
    Bytes data;
    for (std::size_t k = 0; k < needed; ++k) {
      const Bytes& disk = disks[d + k];
      if (emaxII) {
        EXPECT_EQ(static_cast<int>(Le(disk, p, 2) & 0x7FFF) - 428, static_cast<int>(k + 1)) << at << " + " << k;
      }
      EXPECT_TRUE(std::equal(first.begin() + static_cast<std::ptrdiff_t>(p + 2), first.begin() + static_cast<std::ptrdiff_t>(p + kEmaxBlock),
                             disk.begin() + static_cast<std::ptrdiff_t>(p + 2)))
          << at << " + " << k << " holds the parameters of another bank";
      const std::size_t length = std::min(kEmaxPart, bytes - std::min(bytes, k * kEmaxPart));
      data.insert(data.end(), disk.begin() + static_cast<std::ptrdiff_t>(s), disk.begin() + static_cast<std::ptrdiff_t>(s + length));
    }
    // The sample table at the end of the parameter block, 32 bytes a sample.
    const std::size_t table = Le(first, p + 416, 2) & 0x7FFF;
    EXPECT_LE(table, kEmaxBlock) << at;
    const std::size_t samples = table <= kEmaxBlock ? (kEmaxBlock - table) / 32 : 0;
    EXPECT_GT(samples, 0u) << at;
    for (std::size_t n = 1; n <= samples; ++n) {
      const std::size_t entry = p + kEmaxBlock - 32 * n;
      const std::size_t start = Le(first, entry + 4, 4), end = Le(first, entry + 8, 4);
      const std::size_t width = emaxII ? 2 : 1;
      EXPECT_LE(start, end) << at << " sample " << n;
      EXPECT_LE(end * width, bytes) << at << " sample " << n << " ends behind the bank's data";
      EXPECT_TRUE(AnyNonZero(data, start * width, (end + 1) * width)) << at << " sample " << n << " is silent";
    }
    d += needed;
  }
  return banks;
}

// An Emulator I disk from its bytes: the operating system, then the lower
// and the upper sound, of which at least one has a header of a valid sound
// and sample data.
void CheckEmuIDisk(const Bytes& disk, const std::string& where) {
  ASSERT_EQ(disk.size(), static_cast<std::size_t>(kEmuIImageSize)) << where;
  bool sound = false;
  for (std::size_t half = 0; half < 2; ++half) {
    const std::size_t at = static_cast<std::size_t>(kEmuIOsSize) + half * static_cast<std::size_t>(kEmuISoundSize);
    const int flags = disk[at];
    const bool multi = (flags & 16) != 0;
    if ((flags & 3) == 3 || (flags & 0xE8) != 0) continue;
    if (AnyNonZero(disk, at + (multi ? 256 : 16), at + static_cast<std::size_t>(kEmuISoundSize))) sound = true;
  }
  EXPECT_TRUE(sound) << where << " holds no sound";
}

// An Emulator II disk from its bytes: the bank behind the operating system,
// whose keys name voice records whose samples lie in the sample memory and
// are not silent; at least one key plays.
void CheckEmuIIDisk(const Bytes& disk, const std::string& where) {
  ASSERT_EQ(disk.size(), kEmuIIImageSize) << where;
  const std::size_t bank = static_cast<std::size_t>(kEiiFloppyBankStart);
  const auto byte = [&](std::size_t at) -> int { return bank + at < disk.size() ? disk[bank + at] : 0; };
  int keys = 0;
  for (std::size_t k = 0; k < 61; ++k) {
    const int page = byte(73 + k);
    if (byte(12 + k) == 0 || page < 155) continue;
    ++keys;
    const std::size_t voice = static_cast<std::size_t>(256 * page - kEiiAddressBase);
    const std::size_t start = static_cast<std::size_t>(byte(voice + 199) + 256 * byte(voice + 200) + 65536 * byte(voice + 201) - kEiiAddressBase);
    const std::size_t length = static_cast<std::size_t>(byte(voice + 202) + 256 * byte(voice + 203) + 65536 * byte(voice + 204));
    EXPECT_LE(start + length, static_cast<std::size_t>(kEiiMemorySize)) << where << " key " << k;
    EXPECT_TRUE(AnyNonZero(disk, bank + start, bank + start + length)) << where << " key " << k << " is silent";
  }
  EXPECT_GT(keys, 0) << where << " plays no key";
}

// What the report file of the run says was made: the number of preset
// lines of each bank of its overview ("Bank 2: name", then "Presets:" and
// a line "Pnn name" for each).
std::vector<int> ReportedBanks(const std::string& text) {
  std::vector<int> banks;
  bool presets = false;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    from = end + 1;
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    line = line.substr(start);
    if (line.rfind("Bank ", 0) == 0 && line.find(':') != std::string::npos &&
        std::isdigit(static_cast<unsigned char>(line[5]))) {
      banks.push_back(0);
      presets = false;
    } else if (!banks.empty() && line.rfind("Presets:", 0) == 0) {
      presets = true;
    } else if (presets && line.size() > 3 && line[0] == 'P' && std::isdigit(static_cast<unsigned char>(line[1])) &&
               std::isdigit(static_cast<unsigned char>(line[2]))) {
      ++banks.back();
    } else if (presets && line.rfind("Samples:", 0) == 0) {
      presets = false;
    }
  }
  return banks;
}

// The reasons of the report's note on keys that play at another level, one
// list per preset line ("P044 name (A-1-->C7): reason, reason"), a line
// carried on onto further lines read with them.
std::vector<std::vector<std::string>> LevelNoteReasons(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
    from = end + 1;
  }
  std::vector<std::vector<std::string>> notes;
  bool inNote = false;
  std::size_t indent = 0;
  std::string joined;
  const auto finish = [&] {
    if (joined.empty()) return;
    std::vector<std::string> reasons;
    std::string rest = joined.substr(joined.find("): ") + 3);
    for (std::size_t at; (at = rest.find(", ")) != std::string::npos; rest = rest.substr(at + 2))
      reasons.push_back(rest.substr(0, at));
    reasons.push_back(rest);
    notes.push_back(reasons);
    joined.clear();
  };
  for (const std::string& line : lines) {
    if (line.find("These keys play at another level than in the source") != std::string::npos) {
      inNote = true;
      continue;
    }
    if (!inNote) continue;
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) {
      finish();
      inNote = false;
    } else if (line.compare(start, 1, "P") == 0 && line.find("): ") != std::string::npos) {
      finish();
      indent = start;
      joined = line.substr(start);
    } else if (!joined.empty() && start > indent) {
      joined += " " + line.substr(start);
    }
  }
  finish();
  return notes;
}

TEST_P(Sf2FloppyTargetsTest, EveryBankWrittenReadsBackWhole) {
  const FloppyTarget& c = GetParam();
  {
    const std::string font = ReadHostFileBytes(c.source);
    ASSERT_FALSE(font.empty()) << c.source << " is missing";
    ASSERT_TRUE(drive.WriteHostFile("Images/SOURCE.SF2", font));
  }
  apptest::Sf2TargetWalker walk(console, c.target, c.type, drive);
  walk.PutBlankDisk();
  try {
    RunMainLoop(app);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  ASSERT_TRUE(walk.done) << console.Dump();
  const std::string report = apptest::ShowRows(walk.report);
  EXPECT_EQ(report.find("errorcode"), std::string::npos) << report;
  EXPECT_NE(report.find("HAS BEEN CONVERTED TO"), std::string::npos) << report;
  for (const std::string& problem : walk.problems) ADD_FAILURE() << problem;

  // The disks: the images written in the order of their names' numbers, or
  // the floppies as they came out of the drive.
  const ImageType type = ImageTypeOf(c.family, c.medium);
  std::vector<Bytes> disks;
  std::vector<std::string> names;
  if (c.medium == Medium::kDisks) {
    disks = walk.disks;
    const std::string last = drive.ReadHostFile("b.img");
    disks.emplace_back(last.begin(), last.end());
    for (std::size_t i = 0; i < disks.size(); ++i) names.push_back(Format("floppy %d", static_cast<int>(i + 1)));
  } else {
    std::map<std::vector<int>, std::string> ordered;
    for (const std::string& f : apptest::FilesUnder(drive.hostRoot())) {
      if (f.rfind("Images/", 0) != 0 || f == "Images/SOURCE.SF2") continue;
      std::vector<int> numbers;
      for (std::size_t i = 0; i < f.size();)
        if (std::isdigit(static_cast<unsigned char>(f[i]))) {
          std::size_t j = i;
          while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j]))) ++j;
          numbers.push_back(std::stoi(f.substr(i, j - i)));
          i = j;
        } else {
          ++i;
        }
      ordered[numbers] = f;
    }
    for (const auto& [numbers, f] : ordered) {
      const LocationRecord image = Location(f, type);
      disks.push_back(PlainDisk(image, DiskSize(c.family), c.medium == Medium::kHxc));
      names.push_back(image.name);
    }
  }
  ASSERT_FALSE(disks.empty()) << report;
  const std::string reportFile = apptest::ReportFileText(drive);
  const std::vector<int> reported = ReportedBanks(reportFile);
  ASSERT_FALSE(reported.empty()) << reportFile;
  // The report's words are whole: a line too long for its column goes on
  // on the next, it is not cut ("sample rat").
  const std::set<std::string> kReasons{"velocity to level", "sustain level", "sample rate", "8-bit points",
                                       "attenuation",       "resampled copy", "chorus layer", "amplification",
                                       "velocity layers"};
  for (const std::vector<std::string>& note : LevelNoteReasons(reportFile))
    for (const std::string& reason : note) EXPECT_EQ(kReasons.count(reason), 1u) << "\"" << reason << "\"";

  // QORV's own readers on each disk, as a plain floppy image of its family.
  const ImageType plainType = ImageTypeOf(c.family, Medium::kImage);
  int readBack = 0;
  for (std::size_t i = 0; i < disks.size(); ++i) {
    const std::string file = Format("ReadBack/DISK%d.IMG", static_cast<int>(i + 1));
    ASSERT_TRUE(drive.WriteHostFile(file, std::string(disks[i].begin(), disks[i].end())));
    const LocationRecord l = Location(file, plainType);
    CallContext& ctx = app.ctx;
    if (c.family == Family::kEmaxI || c.family == Family::kEmaxII) {
      BankHeader header;
      ResultRecord r = ValidateBankHeader(ctx, 0, l, &header, 0, {}, 0, nullptr);
      BankRecord bank = NewBankRecord(ctx);
      if (r.ok()) r = ValidateBankParameters(ctx, l, header, &bank, 0, {});
      EXPECT_TRUE(r.ok()) << names[i] << ": " << r.text;
      EXPECT_GT(bank.presets.size(), 0u) << names[i];
      if (r.ok()) ++readBack;
    } else if (c.family == Family::kEmuI) {
      BankRecord bank = NewBankRecord(ctx);
      const ResultRecord r = ParseEmuIImage(ctx, l, 0, {}, &bank);
      EXPECT_TRUE(r.ok()) << names[i] << ": " << r.text;
      EXPECT_GT(bank.presets.size(), 0u) << names[i];
      if (r.ok()) ++readBack;
      CheckEmuIDisk(disks[i], names[i]);
    } else {
      BankRecord bank;
      InitBankRecord(ctx, &bank);
      const ResultRecord r = CheckEiiBank(ctx, l, 0, 2, 0, {}, &bank, nullptr, nullptr);
      EXPECT_TRUE(r.ok()) << names[i] << ": " << r.text;
      EXPECT_EQ(bank.status, kStatusValid) << names[i];
      if (r.ok()) ++readBack;
      CheckEmuIIDisk(disks[i], names[i]);
    }
  }
  EXPECT_EQ(readBack, static_cast<int>(disks.size()));
  // Every bank of the report is on the disks, with its presets.
  if (c.family == Family::kEmaxI || c.family == Family::kEmaxII) {
    EXPECT_EQ(CheckEmaxDisks(disks, c.family == Family::kEmaxII, c.type), reported) << reportFile;
  } else {
    EXPECT_EQ(disks.size(), reported.size()) << reportFile;
  }
  // The crafted SoundFont takes three Emax II banks: one of a disk, then
  // two of two disks each.
  if (c.source == kCrafted && c.family == Family::kEmaxII) {
    EXPECT_EQ(reported.size(), 3u);
    EXPECT_EQ(disks.size(), 5u);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFloppyTarget, Sf2FloppyTargetsTest, ::testing::ValuesIn(FloppyTargets()),
                         [](const ::testing::TestParamInfo<FloppyTarget>& info) {
                           std::string name;
                           for (const char ch : info.param.label + info.param.target + info.param.type)
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

} // namespace
} // namespace qorv
