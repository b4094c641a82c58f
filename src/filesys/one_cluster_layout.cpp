#include "filesys/one_cluster_layout.h"

#include <array>

#include "base/byte_access.h"
#include "catalogue/medium_models.h"
#include "filesys/medium_reading.h"

namespace qorv {

namespace {

// The whole medium behind an optional header is one cluster.
void SetSingleCluster(DiskIndexData& d, std::uint64_t size, std::uint32_t header, std::uint32_t osArea,
                      std::int32_t slots) {
  // A file shorter than its header holds no data (rather than a wrapped size).
  const std::uint64_t data = size > header ? size - header : 0;
  d.dataSizeLow = static_cast<std::uint32_t>(data);
  d.dataSizeHigh = static_cast<std::uint32_t>(data >> 32);
  d.dataStart = header;
  d.clusterSize = static_cast<std::uint32_t>(data);
  d.clusterCount = 1;
  d.osAreaSize = osArea;
  d.bankSlots = slots;
}

// The model byte of an Emax bank at `position` + `offset`: 0xAC Emax-I, else
// Emax II.
ResultRecord ReadEmaxModel(IndexSummaryCall& in, std::uint64_t position, std::uint32_t offset,
                           std::int32_t seekCode, std::int32_t readCode, std::uint8_t& model) {
  std::array<std::uint8_t, 512> block{};
  const ReadAt got = ReadMediumAt(in.ctx, in.os, &in.medium, position, block);
  if (got == ReadAt::SeekFailed)
    return IndexMediumFailure(seekCode, MediumStep::Initialize, in.words, in.medium);
  if (got == ReadAt::ReadFailed)
    return IndexMediumFailure(readCode, MediumStep::ReadType, in.words, in.medium);
  ByteReader bytes(block.data(), block.size());
  model = bytes.GetU8(offset) == kEmaxIMark ? kModelEmaxI : kModelEmaxII;
  return InitResultRecord();
}

// The values of a medium that is one cluster, from its row; reads the model
// of an Emax medium.
ResultRecord FillOneCluster(IndexSummaryCall& in, DiskIndexData& d) {
  const IndexLayoutTraits& row = in.row;
  const std::uint64_t size = d.mediumSize;
  SetSingleCluster(d, size, row.header, row.osAreaWhole ? static_cast<std::uint32_t>(size) : row.osArea, row.slots);
  if (row.clusterStart != 0) d.dataStart = row.clusterStart;
  if (!row.modelOnMedium) {
    d.mediumModel = row.model;
    return InitResultRecord();
  }
  // A medium that ends before the model's block holds an Emax-I bank.
  if (size < row.modelBlock) {
    d.mediumModel = kModelEmaxI;
    return InitResultRecord();
  }
  return ReadEmaxModel(in, row.modelBlock, row.header, row.modelSeekCode, row.modelReadCode, d.mediumModel);
}

// Only the model byte of an Emax medium lies on it.
bool ModelOnMedium(const IndexLayoutTraits& row, int) { return row.modelOnMedium; }

} // namespace

const IndexLayoutOps kOneClusterLayoutOps{
    .layout = IndexLayout::kOneCluster,
    .readsKnownMedium = ModelOnMedium,
    .fillSummary = FillOneCluster,
};

} // namespace qorv
