// The split of an internal bank's usable presets over as many Emulator III,
// IIIX or ESI banks as they need: presets that share samples stay together,
// and a cluster that is over its sample memory has its samples lowered rung
// by rung on the family's rate ladder, never below the minimum rate.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "internal/emu3/emu3_size_rules.h"
#include "internal/multibank_clusters.h"
#include "records/internal_bank.h"

namespace qorv {

// Where a pass of the translation reports its work: with the flag set, it
// begins step `step + 1` one level below `level` with `share` per mille of
// the bar. The engine keeps its own position, so `start` only tells where
// the slice begins.
// *clusters gets one cluster per target bank, numbered from 1. A bank of
// status 500 or more is 739 'E'.
ResultRecord BuildEiiiBankClusters(CallContext& ctx, InternalBank& bank, BankClusterList* clusters,
                                   std::int32_t minRate, std::int32_t maxRate, int modelCode,
                                   std::int32_t* clusterCount, const ProgressPart& progress);
ResultRecord FillEiiiBankCluster(CallContext& ctx, InternalBank& bank, const PresetDemand& seed, BankCluster* cluster,
                                 std::int32_t minRate, std::int32_t maxRate, int modelCode,
                                 std::int32_t clusterNumber);
// The cluster changes only when *added is 1.
ResultRecord TryAddPresetToEiiiCluster(CallContext& ctx, const ClusterPreset& entry, const InternalBank& bank,
                                       std::int32_t minRate, std::int32_t maxRate, int modelCode,
                                       BankCluster* cluster, int* added);
// The candidate's preset and voices become members of the trial cluster and
// its parameter bytes (*size) are added to those taken; *fits is 1 when the
// sum is within the model's parameter memory. A preset not of status 1 is
// 740 'F'. The Emax twin of the same name takes a bank index instead.
// With an index of the bank, made while no status changes, the sizes are
// found without walking its lists.
ResultRecord AddPresetParametersToCluster(CallContext& ctx, const ClusterPreset& entry, const InternalBank& bank,
                                          BankCluster* cluster, SamplerType samplerType, std::int32_t* size, int* fits,
                                          const EiiiPresetSizeIndex* index = nullptr);
// The candidate's samples join the trial cluster at rates on the ladder, at
// most the maximum; *fits is 1 when the members are within the model's
// sample count and, lowered rung by rung longest first but not below the
// minimum rate, within sampleMemory words.
ResultRecord FitPresetSamplesInCluster(CallContext& ctx, const ClusterPreset& entry, const InternalBank& bank,
                                       BankCluster* cluster, std::int32_t minRate, std::int32_t maxRate,
                                       std::int64_t sampleMemory, SamplerType samplerType, int* fits);
// Mode 0 puts the sample's rate on the ladder, mode 1 lowers it one rung,
// not below the floor.
ResultRecord StepClusterSampleRate(CallContext& ctx, std::int32_t sampleNumber, const InternalBank& bank,
                                   BankCluster* cluster, std::int32_t floorRate, SamplerType samplerType, int mode,
                                   int* changed);

} // namespace qorv
