// The ports of one conversation with a sampler: a COM port (the RS422 link),
// a MIDI IN and MIDI OUT pair with their buffers, and the audio player's wave
// device, with the link family and medium codes that travel with a link.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "catalogue/type_kinds.h"
#include "platform/midi.h"
#include "platform/wave_out.h"
#include "platform/win_types.h"

namespace qorv {

// Link families.
inline constexpr int kLinkFamilyEmuII = 0;
inline constexpr int kLinkFamilyEmax = 1;
inline constexpr int kLinkFamilySp12 = 2;
inline constexpr int kLinkFamilyDpx1 = 4;

// Media of a link (GetLinkPortState also takes 2, the wave device).
inline constexpr int kPortMediumRs422 = 0;
inline constexpr int kPortMediumMidi = 1;
inline constexpr int kPortMediumWave = 2;

// Buffer headers point into the data blocks the record holds, so a record is
// never copied; ClearPortRecord is applied to a record that holds nothing open.
struct PortRecord {
  PortRecord() = default;
  PortRecord(const PortRecord&) = delete;
  PortRecord& operator=(const PortRecord&) = delete;
  PortRecord(PortRecord&&) = default;
  PortRecord& operator=(PortRecord&&) = default;

  plat::HANDLE comHandle = 0;
  plat::HMIDIIN midiInHandle = 0;
  plat::HMIDIOUT midiOutHandle = 0;
  std::vector<plat::MIDIHDR> midiInHeaders;
  std::vector<plat::MIDIHDR> midiOutHeaders;
  int midiInBufferSize = 0;
  int midiOutBufferSize = 0;
  int midiInBufferCount = 0;
  int midiOutBufferCount = 0;
  int comState = 0;           // 0 closed, 1 open and configured, 2 open but not configured
  int midiInOpen = 0;
  int midiOutOpen = 0;
  int midiInStarted = 0;
  std::vector<int> midiInPrepared; // empty: no MIDI IN buffer set
  std::vector<int> midiOutPrepared;
  int externalClock = 0;
  int emaxExternalClock = 0;
  std::vector<int> midiInQueue; // queue position of each MIDI IN buffer, -1 not queued
  // The audio player's wave output: one header, queued flag (1 queued), tag
  // (-1 free) and data copy per slot; the size and count in force.
  plat::HWAVEOUT waveHandle = 0;
  int waveOpen = 0;
  std::vector<plat::WAVEHDR> waveHeaders;
  std::vector<int> waveQueued;
  std::vector<int> waveTags;
  std::vector<std::vector<char>> waveData;
  int waveBufferSize = 0;
  int waveSlotCount = 0;
  // The data blocks behind the MIDI headers.
  std::vector<std::vector<char>> midiInData;
  std::vector<std::vector<char>> midiOutData;
};

void ClearPortRecord(CallContext& ctx, PortRecord& record);
// Medium 0 the COM state; 2 whether the wave device is open; else 1 when
// MIDI IN or MIDI OUT is open.
int GetLinkPortState(CallContext& ctx, int medium, const PortRecord& record);

// "RS422" or "MIDI".
const char* LinkMediumName(int medium);
// The sampler type that names a link family in the messages: 0 for the Emax
// family, 9 for the SP-12, 2 for the others.
SamplerType LinkFamilySamplerType(int linkFamily);
// The short sampler name in capitals of a link family, "sampler" when none.
std::string LinkFamilySamplerName(CallContext& ctx, int linkFamily);

} // namespace qorv
