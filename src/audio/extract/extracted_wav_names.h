// The target names of the samples of one item extracted to WAV files: a
// prefix for the item and one suffix per sample, or one whole name per
// sample, by the source sampler's kind and the name-format preferences;
// made unique in the target folder, and put to the user on the file-name
// screen when he names the targets himself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/extract/item_requests.h"
#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "prefs/link_settings.h"

namespace qorv {

struct EventObject;

// The working record of FormatExtractItemName.
struct SampleNamingRecord {
  SamplerType samplerType{};
  ImageType imageType{};
  std::int32_t stereoJoined = 0;
  std::vector<BankSample> bankSamples;
  Sf2SampleList sf2Samples;
  std::vector<EiiiSample> eiiiSamples;
  AkaiSampleList akaiSamples;
  const DiskIndexRecord* akaiVolumeIndex = nullptr;
  LocationRecord source;
  const BankRecord* bankRecord = nullptr;
  const Sf2FileInfo* sf2Info = nullptr;
  std::int32_t totalSamples = 0;
  std::int32_t convertibleSamples = 0;
  std::int32_t invalidSamples = 0;
  std::int32_t selectMarkA = 0;
  std::int32_t selectMarkB = 0;
  // Outputs.
  std::int32_t namePartCount = 0;
  std::vector<std::string> nameParts;
  std::vector<std::int32_t> namePartNumbers;
  std::string longestPart;
  std::string shortestPart;
  std::int32_t prefixMode = 1;
  std::int32_t namesFromFormat = 0;
};

SampleNamingRecord NewSampleNamingRecord(CallContext& ctx);
void InitSampleNamingRecord(CallContext& ctx, SampleNamingRecord* record);

// Composes the name parts of the record's samples.
ResultRecord FormatExtractItemName(CallContext& ctx, SampleNamingRecord& record);

// The naming step of one item. *status Done, or Failed after a failure or a
// cancel; *askedUser 1 when the file-name screen was shown; *problemShown 1
// when a result screen was shown or the user cancelled. result may be null.
EventObject* DeriveSampleTargetNames(CallContext& ctx, EventObject* current, int* depth, NamingRequest& request,
                                     PortSettings* playerContext, const ProgressPart& progress, int* askedUser,
                                     ResultRecord* result, int* problemShown, FlowOutcome* status);

} // namespace qorv
