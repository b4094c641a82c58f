// An internal bank as SP-12 sound banks: the preparation passes in their
// order, the reshaping for 32 sounds, one sound bank per valid preset and
// the mono WAV files at the SP-12 rate that the writer packs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/sound_assignment.h"
#include "internal/target_names.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "wav/wav_records.h"

namespace qorv {

// The inputs of a conversion of an internal bank into SP-12 sound banks.
struct Sp12ConversionRequest {
  TargetNamingRecord naming{.targetImageType = kImageTypeSp12SoundBank, .useCurrentPreset = 0};
  int layerSelection = 0;
  int stereoLayerMode = 0;
  int memoryVariant = -1;      // the SP-12 model
  SamplerType sourceSamplerType{};     // kSamplerWav or kSamplerConstruction: WAV files or a construction file
  ImageType sourceImageType{};
  int eiKindChange = 0;        // Emulator I sources: lower and upper halves swapped
  int intermediateNumber = -1; // Emulator I sources: 0 or more keeps the whole keyboard
  int constructionSubtype = 0; // 2: WAV files
  int constructionOption = 0;  // WAV sources: the MIDI key order
  // The conversion's WAV files; the passes that make files append them.
  WavRecordList* wavFiles = nullptr;
  int progressShare = 0, progressFlag = 0, progressLevel = 0, progressStep = 0;
};

// What a conversion into SP-12 sound banks made: banks and WAV files,
// exactTuning 0 when a tuning was rounded so that its key plays off,
// samplesOnly 1 when only the samples were converted.
struct Sp12ConversionCounts {
  std::int32_t bankCount = 0;
  std::int32_t wavCount = 0;
  std::int32_t exactTuning = 1;
  std::int32_t samplesOnly = 0;
};

// banks takes the banks made (also those finished before a failure); wavs
// one mono 16-bit WAV file at the SP-12 rate per converted sample, which
// are deleted again after a failure. Banks and wavs may be null. `counts`
// is reset first; samplesOnly is set on success only.
ResultRecord ConvertBankToSp12(CallContext& ctx, InternalBank& bank, const Sp12ConversionRequest& request,
                               std::vector<BankRecord>* banks, WavRecordList* wavs, Sp12ConversionCounts& counts);

// The translation of the prepared bank. Sets the counts and exactTuning,
// also after a failure; samplesOnly stays as it came.
ResultRecord TranslateBankToSp12Banks(CallContext& ctx, InternalBank& bank, const Sp12ConversionOptions& options,
                                      const Sp12ConversionRequest& request, std::vector<BankRecord>* banks,
                                      WavRecordList* wavs, Sp12ConversionCounts& counts);

} // namespace qorv
