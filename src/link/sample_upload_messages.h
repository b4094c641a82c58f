// The E-mu messages around the sample data of an upload to a key of an Emax
// or Emax II: the sample memory change before the data, the sample
// parameters, and the messages that make a key of two new layers a stereo key.
#pragma once

#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"
#include "records/sampler_link.h"

namespace qorv {

// The link of the messages: the sampler type of the status (0 Emax, 1 Emax
// II), the medium and whether waiting input is dropped first.
struct UploadMessageLink {
  SamplerType samplerType{};
  int medium = kPortMediumRs422;
  int drain = 0;
};

struct SampleMemoryChange {
  int keyNumber = 0;
  int layer = 0;
  int lengthChange = 0; // new length minus current length, in sample points
  int progressOn = 0;
  int progressShare = 0;
  int progressLevel = 0;
  int progressStep = 0;
};

ResultRecord ChangeSampleMemory(CallContext& ctx, const UploadMessageLink& link, const PortSettings& settings,
                                PortRecord& record, const SampleMemoryChange& change);
ResultRecord SendSampleParameters(CallContext& ctx, const UploadMessageLink& link, const PortSettings& settings,
                                  PortRecord& record, int layer, const SamplerKeyRecord& key);
// Upload modes per layer: 0 replaced, 1 new, 2 not used (both are used here).
ResultRecord CompleteStereoKeyUpload(CallContext& ctx, const UploadMessageLink& link, const PortSettings& settings,
                                     PortRecord& record, const SamplerStatus& status,
                                     const std::vector<SamplerKeyRecord>& keys, const SamplerKeyRecord& key,
                                     int primaryMode, int secondaryMode);

} // namespace qorv
