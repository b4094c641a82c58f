// Timings of reading a bank's bytes from a hard-disk image through a held
// context: a bank on adjacent clusters (one run) and the same amount on
// clusters that never follow each other (one run per cluster). A bank of
// 100 MB read whole, against a plain read of the same bytes of the image;
// banks of 100, 250 and 500 MB read in pieces of 1 MB through one held
// context, each against the whole read of the same bank; and the sort of a disk index of 16,000 entries (as Akai volumes hold), by
// name and by number, against a copy of the list.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <span>
#include <random>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "base/call_context.h"
#include "base/format.h"
#include "files/host_files.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "media/disk_access.h"
#include "platform/files.h"
#include "platform/testing/temp_drive.h"
#include "tests/filesys/hard_disk_image.h"

namespace {

using qorv::bench::BenchCase;

constexpr std::uint32_t kBenchClusters = 40;
constexpr std::uint32_t kBenchClusterSize = 65536;

struct FsreadInputs {
  qorv::CallContext ctx;
  std::unique_ptr<qorv::plat::testing::TempDrive> drive;
  qorv::LocationRecord location;
  qorv::BankReadingContext context;
  std::vector<std::uint8_t> out = std::vector<std::uint8_t>(kBenchClusters * kBenchClusterSize);
};

// Reads the index of the image `name` on the drive and holds it open, as a
// reader of several banks does.
bool HoldImage(FsreadInputs& in, const char* name) {
  qorv::InitLocation(in.ctx, &in.location);
  in.location.imageType = qorv::kImageTypeEmaxIIHardDiskImage;
  in.location.name = name;
  in.location.fullPath = in.drive->Win(name);
  in.context = qorv::NewBankReadingContext(in.ctx);
  if (!qorv::ReadDiskIndex(in.ctx, in.location, 1, 0, &in.context).ok()) return false;
  in.context.medium.imageType = qorv::kImageTypeEmaxIIHardDiskImage;
  in.context.osHandle = qorv::OpenMedium(in.ctx, in.location.fullPath, qorv::plat::GENERIC_READ, 7, nullptr,
                                         qorv::plat::OPEN_EXISTING, 0, 0, &in.context.medium);
  in.context.indexLoaded = 1;
  return in.context.osHandle != qorv::plat::INVALID_HANDLE_VALUE;
}

bool PrepareFsread(FsreadInputs& in) {
  qorv::testing::HardDiskImageBuilder b;
  b.clusters = 2 * kBenchClusters + 1;
  b.totalSectors = 6 + b.clusters * 128;
  qorv::testing::IndexRecordSpec whole, split;
  b.map.assign(b.clusters, 0);
  for (std::uint16_t c = 1; c <= kBenchClusters; ++c) b.map[c - 1] = c < kBenchClusters ? c + 1 : 0x7FFF;
  // Clusters 41, 43, ... 79 then 42, 44, ... 80: no two in a row.
  std::vector<std::uint16_t> order;
  for (std::uint16_t c = kBenchClusters + 1; c <= 2 * kBenchClusters; c += 2) order.push_back(c);
  for (std::uint16_t c = kBenchClusters + 2; c <= 2 * kBenchClusters; c += 2) order.push_back(c);
  for (std::size_t i = 0; i < order.size(); ++i)
    b.map[order[i] - 1u] = i + 1 < order.size() ? order[i + 1] : std::uint16_t{0x7FFF};
  whole = {"Whole", 1, 1, kBenchClusters, 128, 512, 0x80, false};
  split = {"Split", 2, order.front(), kBenchClusters, 128, 512, 0x80, false};
  b.records = {whole, split};
  const std::vector<std::uint8_t> image = b.Build();
  in.drive = std::make_unique<qorv::plat::testing::TempDrive>('B');
  if (!in.drive->WriteHostFile("hd.img", std::string(image.begin(), image.end()))) return false;
  return HoldImage(in, "hd.img");
}

void ReadBenchBank(FsreadInputs& in, std::int32_t bank) {
  const qorv::ResultRecord r = qorv::ReadBankClusters(
      in.ctx, bank, in.location, qorv::BankDataRead{.last = kBenchClusters * kBenchClusterSize - 1, .buffer = in.out},
      &in.context);
  if (!r.ok()) std::abort();
  qorv::bench::Touch(in.out.data());
}

void AddFsreadCases(std::vector<BenchCase>& cases) {
  static FsreadInputs in;
  if (!PrepareFsread(in)) std::abort();
  const std::size_t bytes = in.out.size();
  cases.push_back({"fsread bank of adjacent clusters (held context)", bytes, [] { ReadBenchBank(in, 1); },
                   [] { return in.out[0] == 1 && in.out.back() == kBenchClusters; }, ""});
  cases.push_back({"fsread bank of scattered clusters (held context)", bytes, [] { ReadBenchBank(in, 2); },
                   [] { return in.out[0] == kBenchClusters + 1 && in.out.back() == 2 * kBenchClusters; },
                   "fsread bank of adjacent clusters (held context)"});
}

const qorv::bench::Registrar kFsreadRegistrar(AddFsreadCases);

// A bank of 1,600 adjacent clusters of 64 KB: 100 MiB.
constexpr std::uint32_t kLargeClusters = 1600;
constexpr const char* kLargePlainRead = "fsread plain read of a 100 MB bank's bytes";

struct LargeBankInputs {
  qorv::CallContext ctx;
  std::unique_ptr<qorv::plat::testing::TempDrive> drive;
  qorv::LocationRecord location;
  std::uint64_t dataStart = 0;
  std::vector<std::uint8_t> out = std::vector<std::uint8_t>(static_cast<std::size_t>(kLargeClusters) * 65536);
};

LargeBankInputs& LargeIn() {
  static LargeBankInputs in;
  return in;
}

// A disk of `clusters` clusters of 128 sectors, its map, name table and bank
// index placed before the data.
void LayOutClusters(qorv::testing::HardDiskImageBuilder& b, std::uint32_t clusters) {
  b.clusters = clusters;
  b.mapSectors = ((clusters + 2) * 2 + 511) / 512;
  b.nameTableSector = b.mapSector + b.mapSectors;
  b.bankIndexSector = b.nameTableSector + 1;
  b.dataSector = b.bankIndexSector + b.bankIndexSectors;
  b.totalSectors = b.dataSector + clusters * 128;
}

bool PrepareLargeBank(LargeBankInputs& in) {
  qorv::testing::HardDiskImageBuilder b;
  LayOutClusters(b, kLargeClusters);
  b.map.assign(kLargeClusters, 0);
  for (std::uint16_t c = 1; c <= kLargeClusters; ++c) b.map[c - 1u] = c < kLargeClusters ? c + 1 : 0x7FFF;
  b.records = {{"Large", 1, 1, kLargeClusters, 128, 512, 0x80, false}};
  in.dataStart = b.DataStart();
  in.drive = std::make_unique<qorv::plat::testing::TempDrive>('H');
  {
    const std::vector<std::uint8_t> image = b.Build();
    if (!in.drive->WriteHostFile("large.img", std::string(image.begin(), image.end()))) return false;
  }
  qorv::InitLocation(in.ctx, &in.location);
  in.location.imageType = qorv::kImageTypeEmaxIIHardDiskImage;
  in.location.name = "large.img";
  in.location.fullPath = in.drive->Win("large.img");
  return true;
}

// 16,000 index entries of a few hundred names and numbers, shuffled.
constexpr std::size_t kIndexEntries = 16000;
constexpr const char* kIndexCopy = "index copy of 16,000 entries";

struct IndexInputs {
  qorv::CallContext ctx;
  qorv::DiskIndexEntryList shuffled, sorted;
};

IndexInputs& IndexIn() {
  static IndexInputs in;
  return in;
}

void SortIndex(int byName) {
  IndexInputs& in = IndexIn();
  in.sorted = in.shuffled;
  if (byName >= 0) (void)qorv::SortDiskIndexEntries(in.ctx, in.sorted, byName, 2); // always succeeds
  qorv::bench::Touch(in.sorted.data());
}

bool SortedBy(bool byName) {
  const qorv::DiskIndexEntryList& list = IndexIn().sorted;
  return std::is_sorted(list.begin(), list.end(), [&](const qorv::DiskIndexEntry& a, const qorv::DiskIndexEntry& b) {
    return byName ? a.name < b.name : a.number < b.number;
  });
}

void AddLargeBankCases(std::vector<BenchCase>& cases) {
  LargeBankInputs& in = LargeIn();
  if (!PrepareLargeBank(in)) std::abort();
  const std::size_t bytes = in.out.size();
  cases.push_back({kLargePlainRead, bytes,
                   [] {
                     LargeBankInputs& i = LargeIn();
                     if (!qorv::ReadFileRange(i.ctx, qorv::kImageTypeEmaxIIHardDiskImage, i.location.fullPath, nullptr, i.dataStart,
                                              i.dataStart + i.out.size() - 1, i.out)
                              .ok())
                       std::abort();
                     qorv::bench::Touch(i.out.data());
                   },
                   [] { return LargeIn().out[0] == 1 && LargeIn().out.back() == (kLargeClusters & 0xFF); }, ""});
  cases.push_back({"fsread bank of 100 MB read whole", bytes,
                   [] {
                     LargeBankInputs& i = LargeIn();
                     std::fill_n(i.out.begin(), 65536, std::uint8_t{0}); // the check sees this read's bytes
                     const qorv::ResultRecord r =
                         qorv::ReadBankClusters(i.ctx, 1, i.location,
                                                qorv::BankDataRead{.last = static_cast<std::uint32_t>(i.out.size() - 1),
                                                                   .buffer = i.out},
                                                nullptr);
                     if (!r.ok()) std::abort();
                     qorv::bench::Touch(i.out.data());
                   },
                   [] { return LargeIn().out[0] == 1 && LargeIn().out.back() == (kLargeClusters & 0xFF); },
                   kLargePlainRead});

  IndexInputs& index = IndexIn();
  std::mt19937 random(16000);
  for (std::size_t i = 0; i < kIndexEntries; ++i) {
    qorv::DiskIndexEntry e;
    e.number = static_cast<std::int32_t>(200 + random() % 2000); // no operating-system numbers
    e.state = 0x80;
    e.name = qorv::Format("SAMPLE %03u", static_cast<unsigned>(random() % 500));
    index.shuffled.push_back(e);
  }
  const std::size_t indexBytes = kIndexEntries * 32; // as the records stand on the disk
  cases.push_back({kIndexCopy, indexBytes, [] { SortIndex(-1); }, [] { return true; }, ""});
  cases.push_back({"index sort of 16,000 entries by name", indexBytes, [] { SortIndex(1); },
                   [] { return SortedBy(true); }, kIndexCopy});
  cases.push_back({"index sort of 16,000 entries by number", indexBytes, [] { SortIndex(0); },
                   [] { return SortedBy(false); }, kIndexCopy});
}

const qorv::bench::Registrar kLargeBankRegistrar(AddLargeBankCases);

// Banks of 1,600, 4,000 and 8,000 adjacent clusters of 64 KB (100, 250 and
// 500 MiB) on one disk, read through one held context whole and in pieces of
// 1 MiB, as the sample readers take them. Made at their first run: the disk
// is 850 MiB.
constexpr std::uint32_t kPieceBytes = 1u << 20;
constexpr std::uint32_t kPieceBankClusters[] = {1600, 4000, 8000};
constexpr std::uint32_t kPieceBankMiB[] = {100, 250, 500};

using PieceBankInputs = FsreadInputs;

bool PreparePieceBanks(PieceBankInputs& in) {
  std::uint32_t total = 0;
  for (std::uint32_t n : kPieceBankClusters) total += n;
  qorv::testing::HardDiskImageBuilder b;
  LayOutClusters(b, total);
  b.imageSectors = b.dataSector; // the data clusters are written below, one at a time
  b.map.assign(total, 0);
  std::uint32_t first = 1;
  for (std::size_t i = 0; i < std::size(kPieceBankClusters); ++i) {
    const std::uint32_t n = kPieceBankClusters[i];
    for (std::uint32_t c = first; c < first + n; ++c)
      b.map[c - 1] = static_cast<std::uint16_t>(c + 1 < first + n ? c + 1 : 0x7FFF);
    b.records.push_back({qorv::Format("Bank%u", static_cast<unsigned>(i + 1)), static_cast<std::uint8_t>(i + 1),
                         static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(n), 128, 512, 0x80, false});
    first += n;
  }
  in.drive = std::make_unique<qorv::plat::testing::TempDrive>('Q');
  {
    const std::vector<std::uint8_t> head = b.Build();
    std::ofstream file(in.drive->Host("pieces.img"), std::ios::binary);
    file.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    std::vector<char> cluster(b.ClusterSize());
    for (std::uint32_t k = 1; k <= total; ++k) {
      std::fill(cluster.begin(), cluster.end(), static_cast<char>(k & 0xFF));
      file.write(cluster.data(), static_cast<std::streamsize>(cluster.size()));
    }
    if (!file) return false;
  }
  if (!HoldImage(in, "pieces.img")) return false;
  in.out.assign(static_cast<std::size_t>(kPieceBankClusters[2]) * 65536, 0);
  return true;
}

PieceBankInputs& PieceIn() {
  static PieceBankInputs in;
  static const bool ready = PreparePieceBanks(in);
  if (!ready) std::abort();
  return in;
}

// Bank `bank` (1-3) in pieces of `piece` bytes, the last one what is left.
void ReadPieceBank(std::int32_t bank, std::uint32_t piece) {
  PieceBankInputs& in = PieceIn();
  const std::uint32_t size = kPieceBankClusters[bank - 1] * 65536;
  for (std::uint32_t at = 0; at < size; at += kPieceBytes) in.out[at] = 0; // the check sees this run's bytes
  for (std::uint64_t at = 0; at < size; at += piece) {
    const auto from = static_cast<std::uint32_t>(at);
    const std::uint32_t n = std::min(piece, size - from);
    const qorv::ResultRecord r = qorv::ReadBankClusters(
        in.ctx, bank, in.location,
        qorv::BankDataRead{.first = from, .last = from + n - 1, .buffer = std::span(in.out).subspan(from, n)},
        &in.context);
    if (!r.ok()) std::abort();
  }
  qorv::bench::Touch(in.out.data());
}

// Every MiB of the bank holds the number of its cluster on the disk.
bool PieceBankRead(std::int32_t bank) {
  PieceBankInputs& in = PieceIn();
  std::uint32_t first = 1;
  for (std::int32_t i = 1; i < bank; ++i) first += kPieceBankClusters[i - 1];
  const std::uint32_t size = kPieceBankClusters[bank - 1] * 65536;
  for (std::uint32_t at = 0; at < size; at += kPieceBytes)
    if (in.out[at] != static_cast<std::uint8_t>((first + at / 65536) & 0xFF)) return false;
  return in.out[size - 1] == static_cast<std::uint8_t>((first + kPieceBankClusters[bank - 1] - 1) & 0xFF);
}

void AddPieceCases(std::vector<BenchCase>& cases) {
  for (std::int32_t bank = 1; bank <= 3; ++bank) {
    const std::size_t bytes = static_cast<std::size_t>(kPieceBankClusters[bank - 1]) * 65536;
    const std::string whole = qorv::Format("fsread bank of %u MB read whole (held context)", kPieceBankMiB[bank - 1]);
    cases.push_back({whole, bytes, [bank] { ReadPieceBank(bank, 0xFFFFFFFFu); }, [bank] { return PieceBankRead(bank); },
                     ""});
    cases.push_back({qorv::Format("fsread bank of %u MB read in 1 MB pieces (held context)", kPieceBankMiB[bank - 1]),
                     bytes, [bank] { ReadPieceBank(bank, kPieceBytes); }, [bank] { return PieceBankRead(bank); },
                     whole});
  }
}

const qorv::bench::Registrar kPieceRegistrar(AddPieceCases);

} // namespace
