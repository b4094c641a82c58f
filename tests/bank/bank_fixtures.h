// Synthetic Emax banks built in the tests: records made in code and encoded,
// with a few bytes patched where a fault is wanted.
#pragma once

#include <cstdint>
#include <vector>

#include "app/program_wiring.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "records/bank_record.h"
#include "base/byte_access.h"
#include "records/location.h"

namespace qorv::testing {

inline BankVoice MakeVoice(int number, int sample, const char* name) {
  CallContext ctx{.services = &ProgramServices()};
  BankVoice v;
  (void)InitVoiceRecord(ctx, number, &v);
  v.name = name;
  v.params[33] = 10;
  v.params[45] = sample;
  return v;
}

inline BankVoiceGroup MakeGroup(int number, int keyArea, int low, int high, int primary, int secondary, int fade) {
  BankVoiceGroup g;
  g.number = number;
  g.keyArea = keyArea;
  g.values = {low, high, 0, 0, fade, primary, secondary};
  return g;
}

// An Emax II bank, disk 2 of 3, with two presets (key bytes 0,0,1,1,255,1; a
// key area that no key plays; voices 0 and 3 only), four samples (a sustain
// loop, a loop that is off and out of place, a corrupt sample, an SE area)
// and two sequences.
inline BankRecord MakeSyntheticEmaxIIBank() {
  CallContext ctx{.services = &ProgramServices()};
  BankRecord bank;
  (void)ResetToEmptyBank(ctx, 1, &bank);
  bank.name = "SYNTH";
  bank.diskNumber = 2;
  bank.requiredDisks = 3;
  bank.presetAddress.fill(-1);
  bank.presetAddress[0] = 428;
  bank.presetAddress[1] = 429; // too small: the writer lays the presets out anew
  bank.presetAddress[100] = 430;
  bank.presetCount = 2;
  bank.sequenceAddress.fill(0);
  for (int i = 0; i < 50; ++i) bank.sequenceAddress[static_cast<std::size_t>(i)] = -1;
  bank.sequenceAddress[2] = 0x7000 + 0x120000;
  bank.sequenceAddress[5] = 0x7000 + 0x120100;
  bank.sequenceAddress[50] = 0x120200;
  bank.sampleCount = 4;
  bank.sampleParameterAddress = 28672 - 4 * 32;
  bank.totalSampleBytes = 0x120000;
  bank.sampleDataEnd = 0x120000 + 28672;

  BankPreset p0 = bank.presets[0];
  p0.name = "PIANO";
  p0.params[41] = 3;
  p0.voiceGroups = {MakeGroup(0, 0, 0, 1, 0, 255, 0), MakeGroup(1, 1, 2, 3, 3, 255, 1), MakeGroup(2, 1, 5, 5, 3, 255, 1)};
  BankKeyArea unplayed;
  unplayed.number = 2;
  unplayed.values = {255, 255, 1, 1, 0, 0, 3};
  p0.keyAreas = {unplayed};
  BankVoice v0 = MakeVoice(0, 1, "BASS1 ");
  v0.params[43] = 1;
  v0.params[17] = -48;
  v0.params[37] = -50;
  v0.params[41] = -7;
  BankVoice v3 = MakeVoice(3, 2, "LEAD  ");
  v3.params[43] = 46;
  v3.params[24] = -16;
  p0.voices = {v0, v3};

  BankPreset p1 = bank.presets[0];
  p1.number = 1;
  p1.name = "STRINGS";
  p1.params[41] = 1;
  p1.voiceGroups = {MakeGroup(0, 0, 10, 40, 0, 255, 3)};
  p1.voices = {MakeVoice(0, 4, "PAD   ")};
  bank.presets = {p0, p1};

  BankSample s1;
  s1.number = 1, s1.start = 0, s1.end = 1000, s1.sustainLoop = 1, s1.loopStart = 100, s1.loopLength = 500;
  s1.rate = 39063;
  BankSample s2;
  s2.number = 2, s2.start = 1000, s2.end = 3000, s2.loopStart = 5000, s2.loopLength = 10;
  s2.releaseLoop = 1, s2.loop2Start = 10, s2.loop2Length = 190, s2.backward = 1, s2.flagBit5 = 1, s2.rate = 31250;
  BankSample s3;
  s3.number = 3, s3.start = 5000, s3.end = 4000, s3.rate = 10000;
  BankSample s4;
  s4.number = 4, s4.start = 4000, s4.end = 4100, s4.romFlag = 1;
  bank.samples = {s1, s2, s3, s4};
  return bank;
}

// Offset of voice v of the preset at `address` with K key areas.
inline std::size_t VoiceOffset(int address, int keyAreas, int v) {
  return static_cast<std::size_t>(address + 124 + 4 * keyAreas + 32 * v);
}

// The parameter block of the synthetic bank; the voice of the second preset
// is made corrupt (parameter 33 out of range).
inline std::vector<std::uint8_t> MakeSyntheticEmaxIIBlock() {
  CallContext ctx{.services = &ProgramServices()};
  std::vector<std::uint8_t> block(28672, 0);
  (void)EncodeBankParameters(ctx, MakeSyntheticEmaxIIBank(), block);
  ByteReader in(block);
  const int second = in.GetLe16(2) & 0x7FFF;
  block[VoiceOffset(second, 1, 0) + 11] = 249;
  return block;
}

inline LocationRecord MakeBankFileLocation(ImageType imageType, const char* path = "C:\\BANKS\\SYNTH.EII") {
  CallContext ctx{.services = &ProgramServices()};
  LocationRecord loc = NewLocation(ctx);
  loc.imageType = imageType;
  loc.fullPath = path;
  return loc;
}

// Header and parameters of a block given in memory.
inline ResultRecord LoadBankFromBytes(const std::vector<std::uint8_t>& data, ImageType imageType, BankRecord* out,
                                      int lenient = 0) {
  CallContext ctx{.services = &ProgramServices()};
  BankHeader header;
  const LocationRecord loc = MakeBankFileLocation(imageType);
  ResultRecord r = ValidateBankHeader(ctx, lenient, loc, &header, 1, data, 0, nullptr);
  if (!r.ok()) return r;
  return ValidateBankParameters(ctx, loc, header, out, 1, data);
}

} // namespace qorv::testing
