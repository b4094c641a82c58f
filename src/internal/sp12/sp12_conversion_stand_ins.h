// The SP-12 translations still to come; each answers 4991: not available yet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "wav/wav_records.h"

namespace qorv {

// The inputs of a conversion of an internal bank into SP-12 sound banks.
struct Sp12ConversionRequest {
  std::string baseName, folder, extension;
  std::int32_t startNumber = -1;
  int alwaysNumber = 0;
  int layerSelection = 0;
  int stereoLayerMode = 0;
  int memoryVariant = -1;
  int sourceSamplerType = 0;
  int sourceImageType = 0;
  int eiKindChange = 0;
  int intermediateNumber = -1;
  int constructionSubtype = 0;
  int constructionOption = 0;
  int progressShare = 0, progressLevel = 0, progressStep = 0;
};

// An internal bank into SP-12 sound banks and their mono WAV files.
ResultRecord ConvertBankToSp12(CallContext& ctx, InternalBank& bank, const Sp12ConversionRequest& request,
                               std::vector<BankRecord>* banks, std::int32_t* bankCount, WavRecordList* wavs,
                               std::int32_t* wavCount, std::int32_t* exactTuning, std::int32_t* samplesOnly);

} // namespace qorv
