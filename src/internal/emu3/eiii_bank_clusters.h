// The split of an internal bank's usable presets over as many Emulator III,
// IIIX or ESI banks as they need: presets that share samples stay together,
// and a cluster that is over its sample memory has its samples lowered rung
// by rung on the family's rate ladder, never below the minimum rate.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/multibank_clusters.h"
#include "records/internal_bank.h"

namespace qorv {

// *clusters gets one cluster per target bank, numbered from 1. A bank of
// status 500 or more is 739 'E'.
ResultRecord BuildEiiiBankClusters(CallContext& ctx, InternalBank& bank, BankClusterList* clusters,
                                   std::int32_t minRate, std::int32_t maxRate, int modelCode,
                                   std::int32_t* clusterCount, int progressFlag, int progressLevel,
                                   int progressStep);
ResultRecord FillEiiiBankCluster(CallContext& ctx, InternalBank& bank, const PresetDemand& seed, BankCluster* cluster,
                                 std::int32_t minRate, std::int32_t maxRate, int modelCode,
                                 std::int32_t clusterNumber);
// The cluster changes only when *added is 1.
ResultRecord TryAddPresetToEiiiCluster(CallContext& ctx, const ClusterPreset& entry, const InternalBank& bank,
                                       std::int32_t minRate, std::int32_t maxRate, int modelCode,
                                       BankCluster* cluster, int* added);
// Mode 0 puts the sample's rate on the ladder, mode 1 lowers it one rung,
// not below the floor.
ResultRecord StepClusterSampleRate(CallContext& ctx, std::int32_t sampleNumber, const InternalBank& bank,
                                   BankCluster* cluster, std::int32_t floorRate, int samplerType, int mode,
                                   int* changed);

} // namespace qorv
