// Computer control of the Emulator II families over RS422, and the texts and
// checks of the E-mu System Exclusive messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"

namespace qorv {

// Opens the COM port and puts the sampler under computer control; the port
// ends open for the external clock.
ResultRecord StartComputerControl(CallContext& ctx, const PortSettings& settings, PortRecord& record);
// Releases the sampler and closes the port.
ResultRecord StopComputerControl(CallContext& ctx, const PortSettings& settings, PortRecord& record);
// Manufacturer, model and command -1 match anything; status 1 good, 0 wrong
// start, 2 missing end byte. Only the first `length` bytes are read.
ResultRecord CheckSysexResponse(CallContext& ctx, const std::uint8_t* response, int length, int manufacturer, int model,
                                int command, int requireEnd, int* status);
// "%X" with a leading "0" when that gives one character.
void FormatHexByte(CallContext& ctx, int value, std::string* text);
// ceil(bits / 7) bytes of 7-bit groups, least significant first.
void EncodeSevenBitValue(CallContext& ctx, std::uint32_t value, std::uint8_t* bytes, int bits);
std::uint32_t DecodeSevenBitValue(CallContext& ctx, const std::uint8_t* bytes, int bits);
ResultRecord HexTextToBytes(CallContext& ctx, const std::string& text, std::vector<std::uint8_t>* bytes);

// The repetition limit x / d of the release handshake (1 or 2 when that is below 2).
int ReleaseRepeatLimit(int value, int divisor);

} // namespace qorv
