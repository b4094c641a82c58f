// The two preference screens of extraction and play: whether linked samples
// become one stereo WAV file (only the SoundFont 2 has such pairs), and how
// the names of WAV files made from samples are formed.
#pragma once

#include "base/call_context.h"

namespace qorv {

struct EventObject;

// mode 0 extraction, 1 play, 2 both. answer (may be null) receives the
// type's stored choice; *shown 1 when the screen was put up; *status 1 done,
// 0 back, 2 failed.
EventObject* ChooseStereoLinkHandling(CallContext& ctx, EventObject* current, int* depth, int mode,
                                      int samplerType, int* answer, int show, int* shown, int* status);
// mode 0 from the option dialogue (with `count` sampler types), 1 from the
// preference menu; generated 1 names the "generated" prefix, 0 the
// "assignable" one; the three pointers (may be null) receive the numbered
// and named formats and the bank-name prefix.
EventObject* DefineWavFileNameFormat(CallContext& ctx, EventObject* current, int* depth, int mode, int generated,
                                     int count, const int* samplerTypes, int noNames, int* numberedFormat,
                                     int* namedFormat, int* bankNamePrefix, int show, int* shown, int* status);

} // namespace qorv
