// The four records through which the extract-or-play driver hands one item
// to its steps (sample collection, target naming, source preparation,
// conversion), and the collection of an item's samples by sampler family.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/player/audio_items.h"
#include "audio/player/sample_items.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/link_settings.h"
#include "process/item_names.h"
#include "process/process_records.h"
#include "records/bank_record.h"
#include "records/disk_index.h"
#include "records/emu3/emu3_records.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "records/sf2/sf2_records.h"
#include "samplers/akai/akai_sample.h"
#include "samplers/sf2/sf2_sample_refs.h"
#include "screen/event_object.h"

namespace qorv {

// The samples of one item, collected by its family's collector.
struct SampleListRequest {
  EventObject* sampleScreen = nullptr; // borrowed; null: all samples of the item
  std::int32_t selectedSampleCount = 0;
  SamplerType samplerType{};
  ImageType imageType{};
  std::int32_t objectKind = 0;
  LocationRecord source;
  const BankRecord* bankRecord = nullptr;           // borrowed
  const Sf2FileInfo* sf2Info = nullptr;             // borrowed
  const EiiiBankLayout* eiiiBankAddress = nullptr;  // borrowed
  const DiskIndexRecord* akaiIndex = nullptr;       // borrowed
  std::int32_t akaiFileCounter = -1;
  const ScreenBuffer* workBuffer = nullptr;         // borrowed
  // Outputs.
  std::vector<BankSample> bankSamples;
  Sf2SampleList sf2Samples;
  Sf2SampleZoneUsageList sf2SampleTable;
  std::int32_t sf2SampleTableSize = 0;
  Sf2SampleRefList sf2SampleRefs;
  std::int32_t sf2SampleRefCount = 0;
  std::vector<EiiiSample> eiiiSamples;
  AkaiSampleList akaiSamples;
  std::optional<DiskIndexRecord> akaiVolumeIndex;
  std::int32_t totalSamples = 0;
  std::int32_t convertibleSamples = 0;
  std::int32_t invalidSamples = 0;
  std::int32_t selectMarkA = 0;
  std::int32_t selectMarkB = 0;
};

// The target names of one item. The lists are the collection's (not owned).
struct NamingRequest {
  SamplerType samplerType{};
  ImageType imageType{};
  std::int32_t objectKind = 0;
  std::int32_t autoTargetNames = 0;
  std::int32_t autoSolveProblems = 0;
  std::int32_t itemIndex = 0;
  std::int32_t itemCount = 0;
  std::int32_t hasSamples = 0;
  LocationRecord source;
  const BankRecord* bankRecord = nullptr;
  const Sf2FileInfo* sf2Info = nullptr;
  const std::vector<BankSample>* bankSamples = nullptr;
  const Sf2SampleList* sf2Samples = nullptr;
  const std::vector<EiiiSample>* eiiiSamples = nullptr;
  const AkaiSampleList* akaiSamples = nullptr;
  const DiskIndexRecord* akaiVolumeIndex = nullptr;
  std::int32_t totalSamples = 0;
  std::int32_t convertibleSamples = -1;
  std::int32_t invalidSamples = -1;
  std::int32_t selectMarkA = 0;
  std::int32_t selectMarkB = 0;
  LocationRecord target;
  // Outputs.
  FileNameRecord targetName;
  std::int32_t namePartCount = 0;
  std::vector<std::string> nameParts;
  std::vector<std::int32_t> namePartNumbers;
  std::int32_t prefixMode = 1;
};

// Where the samples of one item are read from, and the models loaded from a
// temporary copy. The inputs are the collection's (not owned).
struct SourcePreparationRequest {
  SamplerType samplerType{};
  ImageType imageType{};
  std::int32_t objectKind = 0;
  std::int32_t autoAcceptPartialFiles = 0;
  std::int32_t autoSolveProblems = 0;
  std::int32_t itemIndex = 0;
  std::int32_t itemCount = 0;
  std::int32_t hasSamples = 0;
  LocationRecord source;
  const BankRecord* bankRecord = nullptr;
  const Sf2FileInfo* sf2Info = nullptr;
  const EiiiBankLayout* eiiiBankAddress = nullptr;
  const DiskIndexRecord* akaiVolumeIndex = nullptr;
  const DiskIndexRecord* akaiIndex = nullptr;
  const ScreenBuffer* workBuffer = nullptr;
  const std::vector<BankSample>* bankSamples = nullptr;
  const Sf2SampleList* sf2Samples = nullptr;
  const std::vector<EiiiSample>* eiiiSamples = nullptr;
  const AkaiSampleList* akaiSamples = nullptr;
  std::int32_t totalSamples = 0;
  std::int32_t convertibleSamples = 0;
  std::int32_t invalidSamples = 0;
  std::int32_t selectMarkA = 0;
  std::int32_t selectMarkB = 0;
  const LocationList* itemLocations = nullptr;
  const ItemNameList* itemNames = nullptr;
  std::int32_t copyShareBase = 0; // the amount of which a copy takes its share of the bar
  // Outputs.
  LocationList coveredLocations;
  std::int32_t coveredCount = 0;
  LocationList temporaryFiles;
  std::int32_t temporaryCount = 0;
  std::int32_t deleteTemporaryFiles = 0;
  AkaiSampleList preparedAkaiSamples;
  std::optional<BankRecord> loadedBank;
  std::optional<EiiiBank> loadedEiiiBank;
  std::optional<Sf2Bank> loadedSf2Bank;
  std::int32_t preparedSampleCount = 0;
  std::int32_t preparedConvertibleCount = 0;
  std::int32_t preparedOtherCount = 0;
};

// The conversion of one item's samples; everything it refers to belongs to
// the other three records and to the driver.
struct SampleConversionRequest {
  SamplerType samplerType{};
  ImageType imageType{};
  std::int32_t objectKind = 0;
  std::int32_t autoAcceptPartialFiles = 0;
  std::int32_t autoTargetNames = 0;
  std::int32_t autoSolveProblems = 0;
  std::int32_t itemIndex = 0;
  std::int32_t itemCount = 0;
  std::int32_t hasSamples = 0;
  LocationRecord source;
  const LocationList* coveredLocations = nullptr;
  std::int32_t coveredCount = 0;
  const LocationList* temporaryFiles = nullptr;
  std::int32_t temporaryCount = 0;
  std::int32_t deleteTemporaryFiles = 0;
  std::string itemName;
  std::string volumeName;
  std::int32_t bankNumber = -1;
  const BankRecord* loadedBank = nullptr;
  const EiiiBank* loadedEiiiBank = nullptr;
  const Sf2Bank* loadedSf2Bank = nullptr;
  const std::vector<BankSample>* bankSamples = nullptr;
  const Sf2SampleList* sf2Samples = nullptr;
  const Sf2SampleZoneUsageList* sf2SampleTable = nullptr;
  std::int32_t sf2SampleTableSize = 0;
  const Sf2SampleRefList* sf2SampleRefs = nullptr;
  std::int32_t sf2SampleRefCount = 0;
  const std::vector<EiiiSample>* eiiiSamples = nullptr;
  const AkaiSampleList* preparedAkaiSamples = nullptr;
  std::int32_t preparedSampleCount = 0;
  std::int32_t preparedConvertibleCount = 0;
  std::int32_t preparedOtherCount = 0;
  std::int32_t selectMarkA = 0;
  std::int32_t selectMarkB = 0;
  std::int32_t stereoLinkMode = 0; // the family option: 1 linked pairs as stereo files
  std::int32_t amplification = 101;
  FileNameRecord targetName;
  std::int32_t namePartCount = 0;
  const std::vector<std::string>* nameParts = nullptr;
  const std::vector<std::int32_t>* namePartNumbers = nullptr;
  std::int32_t prefixMode = 1;
  std::int32_t individualReport = 0;
  std::int32_t mode = 0; // 0 extract, 1 play
  const PortSettings* audioDevice = nullptr;
  ProcessFlow* flow = nullptr;
  // Outputs (the audio index in and out).
  SampleItemList sampleItems;
  std::vector<InternalSample> internalSamples;
  AudioIndexList* audioIndex = nullptr;
  std::int32_t convertedCount = 0;
  std::int32_t fileCount = 0;
  std::int32_t stereoFileCount = 0;
  std::int32_t retrievedCount = 0;
};

std::unique_ptr<SampleListRequest> NewSampleListRequest(CallContext& ctx);
std::unique_ptr<NamingRequest> NewNamingRequest(CallContext& ctx);
void InitNamingRequest(CallContext& ctx, NamingRequest* request);
std::unique_ptr<SourcePreparationRequest> NewSourcePreparationRequest(CallContext& ctx);
void InitSourcePreparationRequest(CallContext& ctx, SourcePreparationRequest* request);
std::unique_ptr<SampleConversionRequest> NewSampleConversionRequest(CallContext& ctx);
// Each frees the record with what it owns; an empty pointer is allowed.
void FreeSampleListRequest(CallContext& ctx, std::unique_ptr<SampleListRequest>& request);
void FreeNamingRequest(CallContext& ctx, std::unique_ptr<NamingRequest>& request);
void FreeSourcePreparationRequest(CallContext& ctx, std::unique_ptr<SourcePreparationRequest>& request);

// Fills the outputs of the request by the family's collector; a family
// without one (the Mirage) leaves them empty. A count of 0 is no failure.
ResultRecord CollectItemSamples(CallContext& ctx, SampleListRequest& request);

} // namespace qorv
