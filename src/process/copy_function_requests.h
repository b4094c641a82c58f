// What one image's copy or conversion step receives and hands back: one job,
// made by the executor and handed by reference to the copy-function
// dispatch, the generate-and-convert step, the conversion into the target
// family and the family's phases; the generation into the internal bank
// model has a request of its own. Borrowed references point into records the
// executor owns and are never freed here; the results are owned by the job.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/bank_record.h"
#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "process/process_records.h"
#include "records/emu3/emu3_records.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "records/sf2/sf2_records.h"
#include "records/target_choice.h"
#include "wav/wav_records.h"

namespace qorv {

// The seventeen settings that travel unchanged to the deeper requests.
struct ConversionSettings {
  SamplerType sourceSamplerType{};       // kSamplerConstruction for a bank under construction
  std::int32_t constructionSubtype = 999; // 0 construction file, 1 plain, 2 file set; 999 none
  SamplerType targetSamplerType{};
  ImageType targetImageType = kImageTypeNotChosen;
  std::int32_t memoryVariant = 0;
  std::int32_t imageSubtype = 0;
  std::int32_t lowerRate = 0;
  std::int32_t upperRate = 0;
  std::int32_t chorusMode = 0;
  std::int32_t layerSelection = 0;
  std::int32_t stereoLayerMode = 0;
  std::int32_t stereoMode = 0;
  std::int32_t sf2Option = 0;
  std::int32_t constructionOption = 0;
  std::int32_t reportOption = 1;
  std::int32_t writeReportFile = 0;
  std::int32_t eiKindChange = -1; // -1 undetermined, 0 no, 1 yes
};

// What a conversion is given and hands back: the part of a copy function's
// job that the generate-and-convert step, the conversion into the target
// family and the family's phases read and fill, all on the one record the
// executor made.
struct ConversionRequest {
  // The run's target, resolved at the target menu (borrowed; null: none).
  const TargetChoice* target = nullptr;
  // What the source check read (borrowed).
  const FileNameRecord* sourceName = nullptr;
  const BankRecord* sourceBank = nullptr;
  const EiiiBank* sourceEiiiBank = nullptr;
  const Sf2Bank* sourceSf2Bank = nullptr;
  const InternalBank* sourceInternalBank = nullptr;
  const LocationRecord* itemLocation = nullptr;
  std::int32_t conversionKind = 0; // 0 none, 1 a translation between families, 2 the family's own copy
  std::int32_t lastKind = 0;
  std::int32_t intermediateNumber = -1;
  // The stage's target as the item step named it (borrowed; null: none).
  const FileNameRecord* targetName = nullptr;
  // The image type this stage writes: its target's, which may differ from
  // the run's (settings.targetImageType) on a stage before the last.
  ImageType WrittenImageType() const { return targetName != nullptr ? targetName->location.imageType : ImageType{}; }
  // Results.
  ScreenCopy reportScreen;
  FileNameRecord reportName;
  std::int32_t reportNamed = 0;
  std::int32_t bankCount = 0;
  LocationList bankLocations;
  std::vector<std::int32_t> bankNumbers;
  std::vector<std::string> bankNames; // 261 characters each
  // Per produced bank the parts (disks or files) it takes; a bank without an
  // entry takes one.
  std::vector<std::int32_t> bankPartCounts;
  ConversionSettings settings;
  std::int32_t cancelled = 0; // 1: ESC stopped the conversion before it wrote its target
};

// One run of a copy function: the job of one image's step, which the
// dispatch hands on as it is (a conversion sees its ConversionRequest).
struct CopyFunctionRequest : ConversionRequest {
  // What the source check read (borrowed).
  const BankHeader* sourceHeader = nullptr;
  const EiiiBankLayout* sourceEiiiLayout = nullptr;
  const Sf2FileInfo* sourceSf2Data = nullptr;
  const std::vector<std::uint8_t>* sourceData = nullptr;
  std::int32_t sourceDataLength = 0;
  std::int32_t sourceSelection = -1;
  // What the item step prepared (borrowed).
  const BankRecord* targetBank = nullptr;
  const BankHeader* targetHeader = nullptr;
  const TargetNameBuffer* targetExtra = nullptr;
  const std::vector<std::uint8_t>* targetExtra2 = nullptr;
  std::int32_t targetSelection = -1;
  // Where the step lies in the flow.
  std::int32_t stageIndex = 0;
  std::int32_t partIndex = 0;
  std::int32_t partIteration = 0;
  std::int32_t stageCount = 0;
  std::int32_t stagePartCount = 0;
  std::int32_t partIterations = 0;
  std::int32_t sourcePartNumber = 0;
  std::int32_t targetPartNumber = 0;
  std::int32_t isFirst = 0;
  std::int32_t numberingIn = 0;
  std::int32_t mergePoint = 0;
  std::int32_t splitPoint = 0;
  std::int32_t multiBankTarget = 0;
  std::int32_t multiBankMode = 0;
  std::int32_t familyCopy = 0;
  CopyFunction copyFunction = CopyFunction::kEmaxFamilyCopy;
  std::int32_t itemNumber = 0;
  std::int32_t itemCount = 0;
  // Results.
  std::int32_t numberingOut = 0;
  std::int32_t kindChange = -1;
  LocationList producedLocations; // files made by the Emax-family copy
  std::int32_t nameProduced = 0;
};

// The input and output of the translation of the source into the internal
// bank model.
struct GenerationRequest {
  const BankRecord* sourceBank = nullptr;
  const EiiiBank* sourceEiiiBank = nullptr;
  const Sf2Bank* sourceSf2Bank = nullptr;
  const InternalBank* sourceInternalBank = nullptr;
  const LocationRecord* itemLocation = nullptr;
  std::unique_ptr<InternalBank> internalBank; // result
  WavRecordList wavFiles;                     // result
  std::int32_t wavCount = 0;
  SamplerType sourceSamplerType{};
  std::int32_t constructionSubtype = 999;
  std::int32_t sf2Option = 0;
  SamplerType targetSamplerType{};
  std::int32_t memoryVariant = 0;
  std::int32_t lowerRate = 0;
  std::int32_t stereoMode = 0;
  std::int32_t constructionOption = 0;
  std::int32_t eiKindChange = -1;
};

std::unique_ptr<CopyFunctionRequest> NewCopyFunctionRequest(CallContext& ctx);
void InitCopyFunctionRequest(CallContext& ctx, CopyFunctionRequest* request);
// Frees the results and the request; the borrowed records stay. Null does
// nothing.
void FreeCopyFunctionRequest(CallContext& ctx, std::unique_ptr<CopyFunctionRequest>& request);

std::unique_ptr<ConversionRequest> NewConversionRequest(CallContext& ctx);
void InitConversionRequest(CallContext& ctx, ConversionRequest* request);
void FreeConversionRequest(CallContext& ctx, std::unique_ptr<ConversionRequest>& request);

std::unique_ptr<GenerationRequest> NewGenerationRequest(CallContext& ctx);
void InitGenerationRequest(CallContext& ctx, GenerationRequest* request);
void FreeGenerationRequest(CallContext& ctx, std::unique_ptr<GenerationRequest>& request);

} // namespace qorv
