// The Emax's LFO, envelope and filter values on the Akai S1000's scales: fixed
// curves of tables, thresholds and straight pieces. All always succeed.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"

namespace qorv {

// An LFO as the Akai keeps it.
struct AkaiLfo {
  std::int32_t rate = 0;
  std::int32_t delay = 0;
  std::int32_t depth = 0;
};

// Mode 0 the pan LFO, mode 1 the vibrato LFO. Always sets the whole LFO.
ResultRecord ConvertLfoToAkai(CallContext& ctx, std::int32_t rate, std::int32_t delay, std::int32_t depth,
                              AkaiLfo& out, int mode);

// The five stages of an envelope to convert, each 1..32.
struct EnvelopeStages {
  std::int32_t attack = 0;
  std::int32_t hold = 0;
  std::int32_t decay = 0;
  std::int32_t sustain = 0;
  std::int32_t release = 0;
};

// An envelope as the Akai keeps it, each 0..99.
struct AkaiEnvelope {
  std::int32_t attack = 0;
  std::int32_t decay = 0;
  std::int32_t sustain = 0;
  std::int32_t release = 0;
};

// Kind 'A' the amplitude envelope, any other the filter envelope, which the
// cutoff shortens. Always sets the whole envelope.
ResultRecord ConvertEnvelopeToAkai(CallContext& ctx, const EnvelopeStages& stages, AkaiEnvelope& out, char kind,
                                   std::int32_t cutoff);

ResultRecord ConvertCutoffToAkaiFilter(CallContext& ctx, std::int32_t cutoff, std::int32_t* filter);

// Keys are MIDI notes; tracking is the Emax tracking in eighths / 8. The
// second tracking argument is not used.
ResultRecord ComputeAkaiFilterKeyFollow(CallContext& ctx, std::int32_t lowKey, std::int32_t highKey,
                                        std::int32_t rootKey, std::int32_t cutoff, double tracking,
                                        std::int32_t trackingSteps, std::int32_t* keyFollow, std::int32_t* filter);

} // namespace qorv
