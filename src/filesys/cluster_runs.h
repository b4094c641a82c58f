// The runs of a range of a bank's address space: the clusters of its chain
// that hold the range, cut where the chain leaves the next cluster on the
// medium, with their medium offsets widened to whole sectors and split into
// chunks for progress. Shared by the bank data reader and writer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "media/location_range.h"
#include "media/location_text.h"
#include "platform/base.h"

namespace qorv::cluster_runs {

// The values of one run, in the order of its LocationRangeRecord; "read"
// stands for "written" in the writer.
enum RunValue {
  kFirstBankCluster,
  kLastBankCluster,
  kRunClusters,
  kFirstDiskCluster,
  kReadStart,
  kReadEnd,
  kAlignedStart,
  kAlignedEnd,
  kAlignedLength,
  kBufferOffset,
  kHeadSkip,
  kWantedEnd,
  kUnused,
  kProgressUnits,
  kChunkCount,
  kChunkSize
};

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b);

// What the texts about the medium share: the location's words and the hint
// that tells the user to free the medium.
struct Words {
  DetailTextRecord text;
  bool physical = false;
  std::string Hint(plat::DWORD error) const;
};

// 2401 'E': the chain of the bank does not reach the range.
ResultRecord BrokenChain(const Words& w, std::int32_t bank, int broken, std::uint64_t visited, std::uint64_t wanted);

// 1 for the object kinds written and read in whole sectors.
bool IsSectorAligned(int kind);

struct Plan {
  std::vector<LocationRangeRecord> runs;
};

// The range to plan: bank clusters k..m from the chain that starts at firstCluster,
// bytes first..last, cluster size C, data start D and sector size S of the medium.
struct RunPlanRequest {
  std::uint64_t firstCluster = 0;
  std::uint64_t k = 0;
  std::uint64_t m = 0;
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  std::uint64_t C = 0;
  std::uint64_t D = 0;
  int kind = 0;
  std::uint64_t S = 0;
  int progressTotal = 0;
  bool progress = false;
  std::int32_t bank = 0;
  // Where an earlier plan on the same map left this chain: the walk starts
  // there when it lies at or before k; left at cluster m afterwards.
  BankChainCursor* cursor = nullptr;
};

// Cuts the bank clusters k..m into runs, walking the chain once from its
// first cluster (or the cursor); every step must stay on a cluster of the
// map, cluster c being map[c - 1].
ResultRecord PlanRuns(CallContext& ctx, std::span<const ClusterChainNode> map, const RunPlanRequest& req,
                      const Words& w, Plan& plan);

} // namespace qorv::cluster_runs
