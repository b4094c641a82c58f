// What the executor writes while it works through the images of an item:
// the name of the item's intermediate files, the flow's main step (the
// source read) and target steps (the targets produced, with their locations
// and operating-system actions), the data handed from one image to the
// next, and the contents of the five records it gives the sub-steps of an
// image. The executor decides when each of these happens.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/default_folders.h"
#include "process/copy_function_requests.h"
#include "process/flow_execution.h"
#include "process/process_records.h"
#include "process/progress_plan.h"

namespace qorv {

// What the sub-steps of one image made, for the next image of its part.
struct CarriedImageData {
  bool present = false;
  std::vector<std::uint8_t> data;
  std::optional<BankRecord> bank;
  std::optional<LocationRecord> location;
  std::optional<BankHeader> header;
  std::optional<EiiiBankLayout> layout;
  std::optional<EiiiBank> eiiiBank;
  std::optional<Sf2FileInfo> sf2Data;
  std::optional<Sf2Bank> sf2Bank;
  std::unique_ptr<InternalBank> internalBank;
  std::optional<BankRecord> targetBank;
  std::optional<FileNameRecord> targetName;
  std::optional<BankHeader> targetHeader;
  std::optional<LocationRecord> targetLocation;
  TargetNameBuffer targetExtra;
  std::int32_t numbering = 0;
};

// The executor's working state of one call.
struct FlowWork {
  // From the stages.
  int hasConversion = 0;
  int conversionFamilyCopy = 0;
  int conversionStageIndex = -1;
  int bankLevelTarget = 0;
  ImageType firstSourceImageType{};
  SamplerType firstSourceSamplerType{};
  SamplerType finalTargetSamplerType{};
  int constructionTarget = -1;
  int constructionCount = 0;
  std::string targetSamplerUpper; // the final target sampler's long name in capitals
  // The item's names.
  FileNameRecord intermediateName;
  int intermediateSelection = -1;
  std::string sourceNameText, sourceShortName;
  std::string itemStepName; // the name text the item steps receive
  std::string laterImagesName;
  int hasLaterImagesName = 0;
  // One name per target part or produced bank.
  bool hasPartNameTable = false;
  std::vector<std::string> partNameTable;
  // The banks of the first conversion that reported some.
  bool banksKnown = false;
  int bankCount = 0;
  std::vector<std::int32_t> bankNumbers;
  LocationList bankLocations;
  std::vector<std::int32_t> bankPartCounts;
  // Handed from conversion to conversion.
  std::int32_t numbering = 0;
  std::int32_t kindChange = -1;
  // Handed from image to image.
  CarriedImageData carried;
  std::optional<BankRecord> workingBank; // the item's bank, then the last image's
  // The operating system the transfers used last.
  OsInfo lastOs;
  std::string lastOsText;
  int osFileToDelete = 0; // it lies in a file a transfer extracted
  int osKeep = 0;         // that file stays
  std::string osNoun = "OS";
};

// The name of the item's intermediate files, made on the first stage.
ResultRecord PrepareIntermediateName(CallContext& ctx, const FlowExecution& run, const FlowStage& stage,
                                     FlowWork& work);

// The flow's main step from the source check of an image of the first stage.
void RecordMainStep(CallContext& ctx, const FlowExecution& run, const FlowStage& stage, int partIndex,
                    int imageIndex, const SourceBankContext& source, FlowWork& work);

// A conversion's settings as the target's sampler format gives them.
void TakeFormatSettings(const SamplerFormat& format, ConversionSettings& settings);

// Remembers the target name of a part, making the table on demand.
void StorePartName(FlowWork& work, const FlowStage& stage, int partIndex, const std::string& name);

// The target steps that an image of a last stage fills.
ResultRecord RecordTargetSteps(CallContext& ctx, const FlowExecution& run, const FlowStage& stage, int partIndex,
                               int imageIndex, const ItemStepContext& item, FlowWork& work);

// Forgets, in the flow's target steps, every location of a file among
// `paths` (full paths, any case): a target that was never written, or
// whose writing was undone, is nothing the report may name.
void ForgetTargetFiles(CallContext& ctx, ProcessFlow& flow, const std::vector<std::string>& paths);

// The operating-system action of an image of the last stage: 0 the
// transfer dealt with the target's operating system or the target kept its
// own, 1 one was written; 3 and 2 instead under the second and third answer
// of the operating-system preference.
void RecordOsAction(CallContext& ctx, const FlowExecution& run, const FlowStage& stage, int partIndex,
                    int imageIndex, int osHandled, const TargetOsContext& targetOs, FlowWork& work);

// Keeps what the image read and prepared for the next image of its part.
void CarryImageData(CallContext& ctx, SourceBankContext& source, ItemStepContext& item, FlowWork& work);

// Where an image stands in its item's flow.
struct FlowImagePosition {
  int stageIndex = 0;
  int partIndex = 0;
  int imageIndex = 0;
};

// The records of the sub-steps of an image.
void FillSourceBankContext(CallContext& ctx, const FlowExecution& run, FlowStage& stage, const FlowImagePosition& at,
                           int splitFollows, int mergeKind, const std::string* partName, const FlowWork& work,
                           SourceBankContext& context);
void FillItemStepContext(CallContext& ctx, const FlowExecution& run, FlowStage& stage, const FlowImagePosition& at,
                         int splitFollows, int mergeKind, const std::string* partName,
                         const SourceBankContext& source, FlowWork& work, ItemStepContext& context);
void FillOsTransferContext(CallContext& ctx, const FlowExecution& run, const FlowStage& stage,
                           const FlowImagePosition& at, const SourceBankContext& source, const ItemStepContext& item,
                           const FlowWork& work, OsTransferContext& context);
void FillTargetOsContext(CallContext& ctx, const FlowExecution& run, const FlowStage& stage,
                         const FlowImagePosition& at, const OsTransferContext& transfer, const ItemStepContext& item,
                         TargetOsContext& context);
void FillCopyFunctionRequest(CallContext& ctx, const FlowExecution& run, const FlowStage& stage,
                             const FlowImagePosition& at, int imageCount, const SourceBankContext& source,
                             const ItemStepContext& item, const FlowWork& work, CopyFunctionRequest& request);

} // namespace qorv
