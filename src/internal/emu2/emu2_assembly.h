// The Emulator II bank records of a translation: one bank per cluster, its
// parameter memory laid out (voices at 256 bytes from 1280, then the
// presets), its samples back to back after it, named, given its target file
// and renumbered from 1 as the encoder expects.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "internal/multibank_clusters.h"
#include "internal/target_names.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

// One bank record per cluster, in cluster order, appended to *banks. *tuningsKept
// 1 unless a voice's tuning had to be held. The records made before a
// failure stay for the caller.
ResultRecord AssembleEiiBanks(CallContext& ctx, const BankClusterList& clusters, const InternalBank& bank,
                              const WavRecordList* clusterWavs, const TargetNamingRecord& naming,
                              BankPointerList* banks, int* tuningsKept);

// Presets, voices, samples and each preset's voice-group owners numbered
// 1, 2, ... in list order (owners by first appearance), every reference
// following; empty keys and voice slots 255. Never fails.
ResultRecord RenumberEiiBank(CallContext& ctx, BankRecord* bank);

} // namespace qorv
