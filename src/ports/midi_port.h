// The MIDI IN and MIDI OUT devices of a link and their buffer sets: opening
// and closing, spreading a request over the MIDI OUT buffers, queueing the
// MIDI IN buffers and joining what arrived into the receive buffer.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"

namespace qorv {

inline constexpr int kMidiIn = 0;
inline constexpr int kMidiOut = 1;

ResultRecord OpenMidiPort(CallContext& ctx, int direction, const PortSettings& settings, PortRecord& record);
ResultRecord CloseMidiPort(CallContext& ctx, int direction, const PortSettings& settings, PortRecord& record);
ResultRecord PrepareMidiBuffers(CallContext& ctx, int linkFamily, int direction, const PortSettings& settings,
                                PortRecord& record);
ResultRecord ReleaseMidiBuffers(CallContext& ctx, int linkFamily, int direction, int reset, const PortSettings& settings,
                                PortRecord& record);
// Places the request in the MIDI OUT buffers, its last `tailLength` bytes in
// buffers of their own.
ResultRecord FillMidiOutBuffers(CallContext& ctx, int linkFamily, PortRecord& record, const std::uint8_t* data, int length,
                                int tailLength);
int CountMidiOutBuffers(CallContext& ctx, const PortRecord& record);
ResultRecord SendMidiOutBuffer(CallContext& ctx, int linkFamily, int index, const PortSettings& settings, PortRecord& record,
                               int* bytesSent);
ResultRecord RequeueMidiInBuffers(CallContext& ctx, int linkFamily, const PortSettings& settings, PortRecord& record,
                                  int keepDone);

// What CollectMidiInData looks for.
struct MidiCollectRequest {
  int dataFlag = 0;  // 1: a buffer ending in F7 completes a message
  int countMode = 0; // 1 or 2: embedded message starts are counted (2: the prefix mode)
  int mainSize = 0;
  int secondSize = 0;
  int totalSize = 0;
  int prefixLength = 0;
  const std::uint8_t* firstPrefix = nullptr;
  const std::uint8_t* secondPrefix = nullptr;
};
// Joins the done MIDI IN buffers, in queue order, into `receive` (totalSize
// bytes): the main region first, a second message into the last secondSize
// bytes.
ResultRecord CollectMidiInData(CallContext& ctx, int linkFamily, PortRecord& record, const MidiCollectRequest& request,
                               int* mainCount, int* secondCount, std::uint8_t* receive);

// The sum over the name's characters of 1 plus the character's signed value.
int GetNameCode(CallContext& ctx, const std::string& name);
// The product name of a device, its name code and 1; "Not available", 0 and
// 0 when the query fails.
ResultRecord GetMidiDeviceName(CallContext& ctx, int device, int direction, std::string* name, int* nameCode,
                               int* available);

} // namespace qorv
