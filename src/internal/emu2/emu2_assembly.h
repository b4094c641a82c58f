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
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

// The inputs of the preset naming rule for the banks' names.
struct EiiNamingInputs {
  int targetImageType = kImageTypeEmuIIBank;
  int ruleCode = 0;
  int useCurrentPreset = 1;
  int bankSuffixStyle = 0;
  int sourceKind = 0; // 1 construction file, 2 WAV files, else a sampler bank
};

// Where and under which names the target banks go; firstNumber -1 numbers
// the files by their clusters, numberingFlag 1 numbers a single file too.
struct EiiTargetNaming {
  std::string baseName;
  std::string folder;
  std::string extension;
  std::int32_t firstNumber = -1;
  int numberingFlag = 0;
  EiiNamingInputs rule;
};

// One bank record per cluster, in cluster order, appended to *banks. *tuningsKept
// 1 unless a voice's tuning had to be held. The records made before a
// failure stay for the caller.
ResultRecord AssembleEiiBanks(CallContext& ctx, const BankClusterList& clusters, const InternalBank& bank,
                              const WavRecordList* clusterWavs, const EiiTargetNaming& naming,
                              BankPointerList* banks, int* tuningsKept);

// Presets, voices, samples and each preset's voice-group owners numbered
// 1, 2, ... in list order (owners by first appearance), every reference
// following; empty keys and voice slots 255. Never fails.
ResultRecord RenumberEiiBank(CallContext& ctx, BankRecord* bank);

} // namespace qorv
