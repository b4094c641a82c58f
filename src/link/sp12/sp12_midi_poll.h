// Listening once on the SP-12 MIDI link, without sending, for the ready
// message with which the drum machine announces a transfer.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "ports/port_record.h"
#include "prefs/link_settings.h"

namespace qorv {

// closeFlag 1 only closes the port. *status 0 nothing arrived (the port stays
// open for the next poll), 1 the ready message F0 18 01 00 F7, 2 anything
// else; *text the bytes that arrived as hexadecimal text.
ResultRecord PollSp12MidiRequest(CallContext& ctx, PortSettings settings, PortRecord& record, int closeFlag,
                                 int* status, std::string* text);

// The SP-12 messages of both dialogues.
inline constexpr std::uint8_t kSp12OpeningMessage[] = {0xF0, 0x18, 0x01, 0x41, 0xF7};
inline constexpr std::uint8_t kSp12AcknowledgeMessage[] = {0xF0, 0x18, 0x01, 0x20, 0xF7};
inline constexpr std::uint8_t kSp12AbortMessage[] = {0xF0, 0x18, 0x01, 0x21, 0xF7};
inline constexpr std::uint8_t kSp12ReadyMessage[] = {0xF0, 0x18, 0x01, 0x00, 0xF7};
inline constexpr std::uint8_t kSp12EndPattern[] = {0xF0, 0x18, 0x01, 0x01};
inline constexpr std::uint8_t kSp12BlockAckPattern[] = {0xF0, 0x18, 0x01, 0x05};
inline constexpr std::uint8_t kSp12DataPattern[] = {0xF0, 0x18, 0x01, 0x06};

// The device's name in the messages: "SP-12", or the catalogue's name.
std::string Sp12DeviceName(CallContext& ctx);

// Sends the abort message once without waiting; its outcome is not reported.
void SendSp12AbortMessage(CallContext& ctx, const PortSettings& settings, PortRecord& record);

} // namespace qorv
