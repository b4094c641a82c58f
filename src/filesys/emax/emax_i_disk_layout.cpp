#include "filesys/emax/emax_i_disk_layout.h"

#include <algorithm>
#include <vector>

#include "base/byte_access.h"
#include "catalogue/medium_models.h"
#include "filesys/medium_reading.h"
#include "filesys/stored_map_layout.h"

namespace qorv {

namespace {

ResultRecord FillEmaxIDisk(IndexSummaryCall& in, DiskIndexData& d) {
  std::vector<std::uint8_t> sector(std::max<std::uint32_t>(in.sectorSize, 512));
  if (ReadMediumAt(in.ctx, in.os, &in.medium, 0, sector) != ReadAt::Done)
    return IndexMediumFailure(355, MediumStep::ReadType, in.words, in.medium);
  ByteReader b(sector);
  d.mediumModel = b.GetText(0, 4) == "EMX2" ? kModelEmaxII : kModelEmaxI;
  d.dataSizeLow = kEmaxIDiskSize;
  d.nameTableStart = 512;
  d.bankIndexStart = 1024;
  d.clusterMapStart = 0;
  d.clusterSize = kEmaxIClusterSize;
  d.clusterCount = kEmaxIClusters;
  d.dataStart = kEmaxIDataStart;
  d.osAreaSize = kEmaxOsArea;
  d.bankSlots = 35;
  return InitResultRecord();
}

// The map of an Emax-I disk is not stored: the operating system and every
// bank slot always lie on the same clusters.
ResultRecord BuildEmaxIMap(IndexChainsCall&, ClusterChain& clusters) {
  clusters.assign(kEmaxIClusters, ClusterChainNode{});
  auto set = [&](std::uint32_t cluster, std::int32_t next) { clusters[cluster - 1].value = next; };
  auto run = [&](std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t c = from; c <= to; ++c) set(c, static_cast<std::int32_t>(c + 1));
  };
  run(1, 45);
  set(46, 54);
  set(54, 55);
  set(55, 184);
  run(184, 199);
  set(200, kChainEnd);
  run(47, 52);
  set(53, 56);
  run(56, 182);
  set(183, kChainEnd);
  for (std::uint32_t k = 2; k <= 35; ++k) {
    const std::uint32_t f = 201 + 137 * (k - 2);
    run(f, f + 5);
    set(f + 6, static_cast<std::int32_t>(f + 9));
    set(f + 7, kChainEnd);
    set(f + 8, kChainEnd);
    run(f + 9, f + 135);
    set(f + 136, kChainEnd);
  }
  return InitResultRecord();
}

// Every mark of the bank map is 0, 1 or 2; the disk is always of one size.
ResultRecord CheckEmaxIMap(FoundLayoutCheck& c) {
  ByteReader in(c.data);
  for (std::size_t i = 512; i <= 548; ++i)
    if (in.GetU8(i) > 2) c.code = kCheckBadEmaxIMap;
  c.declared = c.formatted = kEmaxIDiskSize;
  return InitResultRecord();
}

// Sector 0 tells an Emax II disk read as an Emax-I one.
bool SignatureOnMedium(const IndexLayoutTraits&, int) { return true; }

} // namespace

const IndexLayoutOps kEmaxIDiskLayoutOps{
    .layout = IndexLayout::kEmaxIDisk,
    .readsKnownMedium = SignatureOnMedium,
    .fillSummary = FillEmaxIDisk,
    .readChains = BuildEmaxIMap,
    .readEntries = ReadEmuHardDiskEntries,
};

const FoundLayoutCheckOps kEmaxIMapCheck{.check = HardDiskLayoutCheck::kEmaxIMap, .run = CheckEmaxIMap};

} // namespace qorv
