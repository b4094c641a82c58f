// Opening and closing the ports of a link for a sampler family and medium.
#pragma once

#include "base/call_context.h"
#include "base/result_record.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"

namespace qorv {

// Open modes (RS422): 0 MIDI speed, 1 external clock, 2 computer control;
// any other value opens nothing.
inline constexpr int kOpenMidiSpeed = 0;
inline constexpr int kOpenExternalClock = 1;
inline constexpr int kOpenComputerControl = 2;

ResultRecord OpenLinkPort(CallContext& ctx, int linkFamily, int medium, int openMode, const PortSettings& settings,
                          PortRecord& record);
// keep 1 leaves everything open.
ResultRecord CloseLinkPort(CallContext& ctx, int linkFamily, int medium, int keep, const PortSettings& settings,
                           PortRecord& record);

} // namespace qorv
