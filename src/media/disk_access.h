// A sampler medium held open with its index: the summary widened to 64 bits
// for address arithmetic, and the context that carries an open medium with
// its summary, bank index and cluster map between the bank readers and
// writers, so that they need not read the index again.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"
#include "media/medium.h"
#include "platform/base.h"
#include "records/disk_index.h"
#include "records/location.h"

namespace qorv {

// The summary with every size and offset as a 64-bit value; built, passed by
// value and dropped, it owns nothing.
struct DiskAccessContext {
  std::uint8_t family = 0; // the medium model
  LocationRecord location;
  std::uint64_t dataSize = 0;
  std::uint64_t area1Offset = 0; // the name table (Emax-I: the bank map)
  std::uint64_t area2Offset = 0; // the bank index (Emax-I: the names)
  std::uint64_t clusterMapOffset = 0;
  std::uint64_t clusterSize = 0;
  std::uint64_t clusterCount = 0;
  std::uint64_t dataStart = 0;
  std::uint64_t osAreaSize = 0;
  std::array<std::uint8_t, kEiiSystemBlockSize> block{};
  std::uint64_t mediumSize = 0;
  std::array<std::uint8_t, kDriveGeometrySize> geometry{};
  std::uint32_t bankSlots = 0;
  std::uint32_t bankSlots2 = 0;
};

DiskAccessContext MakeDiskAccessContext(CallContext& ctx, const DiskIndexData& indexData);

// Where the last read through a context left the walk of a bank's chain, so
// that a read further on walks on from there instead of from the chain's
// first cluster: bank cluster `bankCluster` (0: none kept) of the chain that
// starts at `firstCluster` is cluster `cluster`, which `previous` leads to
// (0 when it is the first). The reader takes it only while that step is
// still in the clusters; whoever replaces or edits them drops it.
struct BankChainCursor {
  std::uint64_t firstCluster = 0;
  std::uint64_t bankCluster = 0;
  std::uint64_t cluster = 0;
  std::uint64_t previous = 0;
};

// One medium with its whole index. Whoever sets indexLoaded to 1 hands the
// open medium to the context; FreeBankReadingContext closes it.
struct BankReadingContext {
  plat::HANDLE osHandle = 0; // 0 or INVALID_HANDLE_VALUE: none open
  DiskIndexData indexData;
  DiskIndexEntryList entries; // sorted; empty when the medium has no index
  ClusterChain clusters;
  std::uint8_t indexLoaded = 0; // 1: the index was read and the medium is open
  MediumHandle medium;
  BankChainCursor chainCursor; // of clusters
};

BankReadingContext NewBankReadingContext(CallContext& ctx);
// Forgets where the last read left the chains: for every change of the
// context's clusters.
void DropChainCursor(BankReadingContext& context);
// Closes a medium left open in the context (a failure to close is not
// reported: the context is being dropped) and empties it. Null does nothing.
void FreeBankReadingContext(CallContext& ctx, BankReadingContext* context);
// 1 when the context holds an open medium.
int IsContextMediumOpen(const BankReadingContext& context);

} // namespace qorv
