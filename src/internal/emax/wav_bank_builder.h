// WAV files become an internal bank laid out for a target family: one key
// area per file from the bottom of the target's keyboard, one preset per
// keyboard-full (on the Emulator I the key areas of its two sounds), built
// with the construction services and checked against the target.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

struct WavBankRequest {
  SamplerType targetSamplerType{};
  int memoryVariant = -1;  // the target's subtype
  int formatCategory = 0;  // Emulator I: the variant; 1 a single sound
  std::int32_t sampleRate = 0;
  int stereoHandling = 0;  // 0 always mono, 1 PRI and SEC voices
  std::string bankName;
  int mode = 0;            // 0 all files; 1 one file for the current preset of a sampler
  int unusedWord = 0;
  int progressShare = 0;
  int progressDrawn = 0;
  int progressLevel = 0;
  int progressStep = 0;    // the step before this one
};

// A file that is not 16-bit PCM, or that a read refused, is refused with the
// reason the WAV lists give and the file's name, before anything is built.
// Fills the caller's new, empty bank (only after every preset was built)
// and writes the validation's verdict into *report: success, or the first
// issue as the failure. Neither the list nor its records change.
ResultRecord AddWavFilesToBank(CallContext& ctx, InternalBank& bank, const WavBankRequest& request,
                               const WavRecordList& files, ResultRecord* report);

} // namespace qorv
