// The one record that carries an extraction of samples to WAV files, or a
// play preparation, from the entry through the driver and back: the
// selection, the automation answers, the per-sampler-type options, the
// target, and what the driver reports for the run's report.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/call_context.h"
#include "prefs/link_settings.h"
#include "process/item_names.h"
#include "process/process_records.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

inline constexpr int kExtractSamplerTypes = 30;

// One row per sampler type 0..29.
struct ExtractSamplerOptions {
  std::int32_t selected = 0;
  std::int32_t stereoLinkChoice = 0;
  std::int32_t amplificationChoice = 101; // 101 keeps the samples' level
  std::int32_t relatedFiles = 0;
};

using ExtractSamplerOptionTable = std::array<ExtractSamplerOptions, kExtractSamplerTypes>;

struct ExtractionRequest {
  EventObject* itemScreen = nullptr;   // borrowed
  EventObject* sampleScreen = nullptr; // borrowed; null when whole items are taken
  std::int32_t itemCount = 0;
  std::int32_t sampleCount = 0;
  std::int32_t autoAcceptPartialFiles = 0;
  std::int32_t autoTargetNames = 0;
  std::int32_t autoSolveProblems = 0;
  std::int32_t sameImageType = 0;
  ImageType commonImageType{};
  ExtractSamplerOptionTable samplerOptions{};
  LocationList sourceLocations;
  ItemNameList itemNames;
  LocationRecord targetLocation;
  std::int32_t play = 0;
  PortSettings* portSettings = nullptr; // borrowed
  std::string audioDeviceText;
  // Outputs of the driver.
  std::int32_t sourcesProcessed = 0;
  std::int32_t selectedItemsProcessed = 0;
  std::int32_t samplesProcessed = 0;
  std::int32_t selectedSamplesProcessed = 0;
  std::int32_t selectedItems = 0;
  std::int32_t itemsToProcess = 0;
  std::int32_t samplesSelected = 0;
  std::int32_t selectedSamples = 0;
  RequestList processRequests;
};

std::unique_ptr<ExtractionRequest> NewExtractionRequest(CallContext& ctx);
void InitExtractionRequest(CallContext& ctx, ExtractionRequest* request);
// Null does nothing.
void FreeExtractionRequest(CallContext& ctx, std::unique_ptr<ExtractionRequest>& request);

} // namespace qorv
