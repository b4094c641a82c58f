// The editor of the link settings of one port entry: a page of settings,
// the selected ones asked in turn, written back together.
#pragma once

#include <string>

#include "base/call_context.h"
#include "catalogue/type_kinds.h"
#include "prefs/link_settings.h"
#include "screen/event_object.h"

namespace qorv {

// medium 0 RS422, 1 MIDI, 2 the audio device; variant -1 counts as 0.
// Returns the current screen with its key cleared.
EventObject* EditCommunicationSettings(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                       SamplerType samplerType, int medium, int variant);

struct PortSettingEdit {
  SamplerType samplerType{};
  int medium = 0;
  int variant = 0;
  int setting = 0; // 9999 the port number
  std::string label;
};
// One setting of the working copy. *handled 1 handled, 0 cancelled, 2 a
// failure that was shown.
EventObject* EditPortSetting(CallContext& ctx, EventObject* current, int* depth, const PortSettingEdit& edit,
                             PortSettings* working, int* handled);

} // namespace qorv
