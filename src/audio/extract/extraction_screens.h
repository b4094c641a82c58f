// The two preference screens of extraction and play: whether linked samples
// become one stereo WAV file (only the SoundFont 2 has such pairs), and how
// the names of WAV files made from samples are formed.
#pragma once

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

// mode 0 extraction, 1 play, 2 both. answer (may be null) receives the
// type's stored choice; *shown 1 when the screen was put up; *status Done,
// Cancelled (back) or Failed.
EventObject* ChooseStereoLinkHandling(CallContext& ctx, EventObject* current, int* depth, int mode,
                                      SamplerType samplerType, int* answer, int show, int* shown, FlowOutcome* status);
// How the WAV file-name formats are asked: mode 0 from the option dialogue
// (with `count` sampler types), 1 from the preference menu; generated 1
// names the "generated" prefix, 0 the "assignable" one.
struct WavNameFormatRequest {
  int mode = 0;
  int generated = 0;
  int count = 0;
  const SamplerType* samplerTypes = nullptr;
  int noNames = 0;
  int show = 0;
};

// The WAV file-name formats: for samplers with sample numbers, for those
// without, and the bank-name prefix rule.
struct WavNameFormats {
  int numbered = 0;
  int named = 0;
  int bankNamePrefix = 0;
};

// formats (may be null) receives the stored formats on every return.
EventObject* DefineWavFileNameFormat(CallContext& ctx, EventObject* current, int* depth,
                                     const WavNameFormatRequest& request, WavNameFormats* formats, int* shown,
                                     FlowOutcome* status);

} // namespace qorv
