// Copying a preset of the bank under construction with its own voices, and
// the samples that share one WAV file: finding them, splitting them apart
// (one sample per user) or merging them into one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"

namespace qorv {

// Path choice 1 compares the WAV path, any other the second path.
inline constexpr int kSharingSplit = 0;
inline constexpr int kSharingMerge = 1;

// The valid samples whose chosen path equals the path (without regard to
// case), in list order.
ResultRecord FindSamplesByWavPath(CallContext& ctx, int pathChoice, const std::string& path, const InternalBank* bank,
                                  std::vector<SampleInfo>* found, int* count);

// Appends copies of the voices under new numbers from the largest plus 1,
// their source pair -1 and their status raised by the increment.
ResultRecord AppendVoiceCopies(CallContext& ctx, InternalBank* bank, const std::vector<InternalVoice>& voices,
                               int count, int statusIncrement, std::vector<std::int32_t>* numbers);

// Appends a copy of the settings under a free number; *number -1 without a
// bank. A sample of 2147483647 words or more is refused (2562 'F').
ResultRecord AppendSampleCopy(CallContext& ctx, InternalBank* bank, SampleInfo settings, int statusIncrement,
                              std::int32_t reason1, std::int32_t reason2, std::int32_t* number);

// What CopyPreset passes on and reports.
struct PresetCopyRequest {
  int pathChoice = 1;
  int renumberMode = 2; // 2: no renumbering
  std::int32_t reason1 = 0, reason2 = 0;
  int skipSamples = 0;  // 1: the copied voices keep sharing their samples
};

struct PresetCopyOutcome {
  std::int32_t newNumber = -1;
  std::int32_t voicesCopied = 0;
  std::int32_t zero = 0;
  std::string name;
};

// Appends a copy of the preset with copies of the voices it plays; a
// default name ("PRESET 5") follows the new number. A failure leaves what
// was appended.
ResultRecord CopyPreset(CallContext& ctx, InternalBank* bank, std::int32_t presetNumber,
                        const PresetCopyRequest& request, PresetCopyOutcome* outcome);

// Mode 0 gives every user of a shared sample a sample of its own; mode 1
// merges the samples of one WAV file into the first. *count the samples
// added, or minus those merged. Works on a copy: a failure changes nothing.
ResultRecord ApplySampleSharing(CallContext& ctx, int mode, int pathChoice, int renumber, InternalBank& bank,
                                std::int32_t reason1, std::int32_t reason2, std::int32_t* count);

} // namespace qorv
