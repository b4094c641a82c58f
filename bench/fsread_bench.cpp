// Timings of reading a bank's bytes from a hard-disk image through a held
// context: a bank on adjacent clusters (one run) and the same amount on
// clusters that never follow each other (one run per cluster).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "base/call_context.h"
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
  qorv::InitLocation(in.ctx, &in.location);
  in.location.imageType = 4;
  in.location.name = "hd.img";
  in.location.fullPath = in.drive->Win("hd.img");
  in.context = qorv::NewBankReadingContext(in.ctx);
  if (!qorv::ReadDiskIndex(in.ctx, in.location, 1, 0, &in.context).ok()) return false;
  in.context.medium.imageType = 4;
  in.context.osHandle = qorv::OpenMedium(in.ctx, in.location.fullPath, qorv::plat::GENERIC_READ, 7, nullptr,
                                         qorv::plat::OPEN_EXISTING, 0, 0, &in.context.medium);
  in.context.indexLoaded = 1;
  return in.context.osHandle != qorv::plat::INVALID_HANDLE_VALUE;
}

void ReadBenchBank(FsreadInputs& in, std::int32_t bank) {
  const qorv::ResultRecord r = qorv::ReadBankClusters(in.ctx, bank, in.location, 0, kBenchClusters * kBenchClusterSize - 1,
                                                      in.out, 0, 0, 0, 0, 0, &in.context);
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

} // namespace
