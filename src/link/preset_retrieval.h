// The current preset of a connected sampler as a key list screen: fetch it
// over the link, replace an older list of the same kind, show one line per key.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"
#include "prefs/link_settings.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/screen_header.h"

namespace qorv {

inline constexpr int kUnloadKeyListType = kScreenUnloadSampleKeyMapOverview;
inline constexpr int kUploadKeyListType = kScreenUploadSampleKeyMapOverview;

struct PresetRetrieval {
  int portIndex = 0;
  const char* destination = " "; // what an upload sends, for the title
  SamplerType samplerType{};             // kSamplerEmulatorII, else the Emax family
  int medium = 0;                // 0 RS422, 1 MIDI
  int mode = 0;                  // 0 unload, 1 upload
  int askPort = 0;
  int progress = 0;
  ScreenHeader* header = nullptr; // receives the key list's header, when given
};

EventObject* RetrieveCurrentPreset(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                   const PresetRetrieval& retrieval);
// Replaces the lines of the key list screen: note name, keyboard bar, and the
// voice and sample size of both layers.
ResultRecord BuildSamplerKeyLines(CallContext& ctx, EventObject* screen, int* depth);

} // namespace qorv
