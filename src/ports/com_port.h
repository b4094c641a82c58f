// The COM port of the RS422 link: opening and configuring it for each purpose
// of the link, closing and resetting it, naming and listing the ports, and the
// map of the port settings entries to sampler families and media.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/sampler_types.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"

namespace qorv {

// Open purposes.
inline constexpr int kComPurposeMidiSpeed = 0;
inline constexpr int kComPurposeExternalClock = 1;
inline constexpr int kComPurposeReset = 3;
inline constexpr int kComPurposeTest = 4;

ResultRecord OpenComPort(CallContext& ctx, int linkFamily, int purpose, const PortSettings& settings, PortRecord& record);
ResultRecord CloseComPort(CallContext& ctx, const PortSettings& settings, PortRecord& record);
// "COM%d", its name code and, when `exists` is given, whether the system lists it.
ResultRecord GetComPortName(CallContext& ctx, int portNumber, std::string* name, int* nameCode, int* exists);
// The COM port numbers the system knows; count -1 when the list cannot be read. Always succeeds.
ResultRecord ListComPorts(CallContext& ctx, int* count, std::vector<int>* numbers);
ResultRecord GetLinkPortIndex(CallContext& ctx, int medium, SamplerType samplerType, int variant, int* index);
// The medium, sampler type and variant of a link port index; always set (-1,
// none, -1 for an index outside 0..7, which fails).
struct LinkPortKind {
  int medium = -1;
  SamplerType samplerType = kSamplerNone;
  int variant = -1;
};
ResultRecord GetLinkPortKind(CallContext& ctx, int index, LinkPortKind& kind);
// midiOutGetNumDevs for direction 1, midiInGetNumDevs otherwise.
int GetMidiDeviceCount(CallContext& ctx, int direction);
// Whether the device at *deviceNumber still carries the name code, else the
// first device that does (its number replaces *deviceNumber).
ResultRecord FindDeviceByNameCode(CallContext& ctx, int index, int direction, int* deviceNumber, int nameCode, int* found);

} // namespace qorv
