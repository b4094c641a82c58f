// The sample of one key of a connected sampler's current preset, from its
// primary layer, its secondary layer or both as a stereo pair, written as a
// 16-bit WAV file with the sample's loops.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "prefs/link_settings.h"
#include "records/location.h"
#include "records/sampler_link.h"

namespace qorv {

struct KeySampleUnload {
  int layerSelection = 0;  // 0 primary, 1 secondary, 2 both (primary left)
  SamplerType linkSamplerType{};   // kSamplerEmulatorII, else the Emax family
  int medium = 0;          // 0 RS422, 1 MIDI
  FileNameRecord file;     // names the file that is written
  int truncatedPart = 0;   // Emulator II: only the part the voice plays
  int writeLoops = 0;
  int* loopsWritten = nullptr; // 1 when the file got at least one loop
  int progressOn = 0;
  int share = 0;
  int level = 0;
  int step = 0;
};

ResultRecord DownloadKeySampleToWav(CallContext& ctx, const PortSettings& settings, const SamplerStatus& status,
                                    const SamplerKeyRecord& key, const KeySampleUnload& unload);

// The 19 words of a layer's sample in the order of a link transfer's sample
// table: length, rate, the five flags, cut start and length, sample start,
// sharing voices, then the four loop pairs.
std::array<std::int32_t, 19> KeySampleWords(const SamplerKeySample& sample);

// The 16-bit samples of packed 12-bit Emax data: three bytes to two samples, a
// last group of two bytes to one.
ResultRecord UnpackEmaxPacked12(CallContext& ctx, std::span<const std::uint8_t> packed, std::span<std::uint8_t> out);

} // namespace qorv
