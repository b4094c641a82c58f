// The split of an internal bank's valid presets over as many Emulator II
// banks as they need: at most 99 presets, voices and samples a bank, 25856
// bytes of parameter memory and 485887 bytes of parameters and samples.
// Presets that share samples are tried together; a sample in a bank is one
// channel at 27778 Hz with its loop pads.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "internal/multibank_clusters.h"
#include "records/internal_bank.h"

namespace qorv {

inline constexpr std::int32_t kEiiBankMemoryTop = 485887;
inline constexpr std::int32_t kEiiClusterPresetLimit = 99;

// Fills `clusters` (one entry per bank) and *count. A bank of status 500 or
// more, or one of which no preset fits an empty bank, is 634 'E'. A preset
// that fits no empty bank keeps 504 (its parameters) or 505 (its total).
ResultRecord ClusterBankForEii(CallContext& ctx, InternalBank& bank, BankClusterList* clusters, std::int32_t rate,
                               std::int32_t* count, const ProgressPart& progress);
ResultRecord BuildEiiCluster(CallContext& ctx, InternalBank& bank, const PresetDemand& demand, BankCluster* cluster,
                             std::int32_t rate, std::int32_t clusterNumber);
ResultRecord TryAddPresetToEiiCluster(CallContext& ctx, const ClusterPreset& preset, const InternalBank& bank,
                                      std::int32_t rate, BankCluster* cluster, int* added);
ResultRecord FitEiiClusterParameters(CallContext& ctx, const ClusterPreset& preset, const InternalBank& bank,
                                     BankCluster* trial, std::int32_t* bytesAdded, int* fits);
ResultRecord FitEiiClusterSamples(CallContext& ctx, const ClusterPreset& preset, const InternalBank& bank,
                                  BankCluster* trial, std::int32_t rate, int* fits);
// Rate request 0 normalises, 1 or -1 one rate step, 9999 none; channel
// request 0, 1 or -1, 9999 none.
ResultRecord DowngradeEiiClusterSample(CallContext& ctx, std::int32_t sampleNumber, const InternalBank& bank,
                                       BankCluster* cluster, std::int32_t rate, int rateRequest, int channelRequest,
                                       int* rateChanged, int* channelsChanged);

// The closing walk of a marking pass: items below 500 that no preset below
// 500 reaches take `reason`; with groupsTakePreset a voicegroup takes its
// preset's status instead.
void RemarkEiiUnreachedItems(CallContext& ctx, InternalBank& bank, std::int32_t reason, bool groupsTakePreset);

} // namespace qorv
