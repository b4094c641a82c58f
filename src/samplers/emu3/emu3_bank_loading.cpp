/*
 * Reads a bank's samples and presets into memory, using the header and layout that the header
 * check produced. LoadEiiiBank opens the medium, decodes the samples first and then the presets,
 * because the voice decoding inside a preset is given the sample list. DecodeEiiiPreset works
 * through one preset's bytes in storage order: fixed block, voicegroup entries, then voice blocks,
 * each part giving the count that sizes the next. Damaged samples, presets and voices stay in the
 * lists with a reason in their status, while other failures end the load.
 */
#include "samplers/emu3/emu3_bank_loading.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/memory_options.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "filesys/bank_clusters.h"
#include "filesys/bank_index.h"
#include "filesys/medium_reading.h"
#include "media/disk_access.h"
#include "media/location_text.h"
#include "samplers/emu3/emu3_ladders.h"
#include "samplers/emu3/emu3_sample_wav.h"
#include "samplers/emu3/emu3_voice_decoding.h"

namespace qorv {

namespace {

// Compared with the result of TranslateSamplerCode, not with the header's own samplerCode.
constexpr int kPresetOfEsi = 10;
constexpr std::int32_t kEiiiMediumFailure = 497;

// Every preset failure has the same result code; the reason is found in the message and in the
// preset's status.
ResultRecord PresetFailure(std::int32_t number, int reason) {
  return MakeResult(kEiiiPresetInvalid, 'E', Format("Preset P%d invalid. Reason %d.", number, reason));
}

void SetPresetReason(EiiiPreset* preset, int reason) { preset->status = reason; }

// The function codes of the stored footswitch values 0..9.
constexpr std::array<std::int32_t, 10> kFootswitchFunctions{0, 6, 10, 3, 4, 5, 1, 2, 8, 9};
// The target codes of the real-time table's positions.
constexpr std::array<std::int32_t, 10> kTargetCodes{1, 2, 3, 4, 5, 6, 8, 7, 9, 10};

// The Emulator III preset's MIDI, arpeggiator and controller bytes (27..48).
void DecodeEiiiPresetMidiBytes(ByteReader& in, EiiiPreset& p, int& reason) {
  const auto b = [&](std::size_t offset) { return static_cast<int>(in.GetU8(offset)); };
  // Read in block order; the first failing field ends the reading.
  auto step = [&](auto&& body) {
    // Once a reason is set, every later step is passed over, so the members after the failing
    // field keep their initial values.
    if (reason == 0) body();
  };
  step([&] {
    // Stored from 0, kept from 1: a byte of 0 is channel 1 and 15 is channel 16.
    if (b(27) > 15) reason = 3;
    else p.midiBasicChannel = b(27) + 1;
  });
  step([&] {
    const int m = b(28);
    p.midiMode = m & 1;
    p.receiveClockOnly = (m >> 1) & 1;
    p.sendClockOnly = (m >> 2) & 1;
    p.receivePresetChange = (m >> 3) & 1;
    p.sendPresetChange = (m >> 4) & 1;
    p.receiveSeqOnOff = (m >> 5) & 1;
    p.sendSeqOnOff = (m >> 6) & 1;
    p.overflow = (m >> 7) & 1;
    // The stored bit has the opposite sense: bit 1 of byte 29 set means local control 0.
    p.localControl = (b(29) & 2) != 0 ? 0 : 1;
  });
  for (std::size_t i = 0; i < 6; ++i)
    step([&] {
      const int v = b(30 + i);
      // 0xFF means no controller and has to be tested before the limit, which would refuse it.
      if (v == 0xFF) p.controllerNumber[i] = -1;
      else if (v > 33) reason = 4;
      else p.controllerNumber[i] = v;
    });
  // A whole tempo outside 40..240 (0 in presets of other tools, which the
  // sampler plays) is kept as stored and shown as such.
  step([&] {
    if (b(37) > 99) reason = 5;
    else p.arpTempo = b(36) * 100 + b(37);
  });
  step([&] {
    if (b(38) > 127) reason = 6;
    else p.arpVelocity = b(38);
  });
  step([&] {
    p.arpInterval = b(39) & 0x0F;
    p.arpExtensions = b(39) >> 4;
    // Each half of the byte is stored one higher, so 0 becomes -1. A byte of 0x30 gives -1 and 2.
    p.arpHarmony = {(b(40) & 0x0F) - 1, (b(40) >> 4) - 1};
    const int a = b(41);
    p.arpMode = a & 7;
    p.arpLatch = (a >> 3) & 3;
    p.arpCruise = (a >> 5) & 1;
    // Glissando counts only while cruise is off, so arpCruise must be set first.
    p.arpGlissando = p.arpCruise == 1 ? 0 : (a >> 6) & 1;
    p.arpOn = (a >> 7) & 1;
  });
  step([&] {
    // The low four bits and the top three are used; bit 4 is ignored. 0x49 gives resolution 9,
    // kept as 10, and clock 2.
    const int resolution = b(42) & 0x0F, clock = b(42) >> 5;
    if (resolution > 9) reason = 8;
    else if (clock > 4) reason = 9;
    else {
      p.arpResolution = resolution == 9 ? 10 : resolution;
      p.arpClock = clock;
    }
  });
  step([&] {
    if (b(43) == 0 || b(43) > 7) reason = 10;
    else p.pitchWheelRange = b(43);
  });
  step([&] {
    if (b(44) > 13) reason = 11;
    else p.velocityCurve = b(44);
  });
  step([&] {
    if (b(45) > 100) reason = 12;
    else p.arpEchoAmount = b(45);
  });
  step([&] {
    if (b(46) > 99) reason = 13;
    else p.arpEchoCount = b(46) + 1;
  });
  for (std::size_t i = 0; i < 2; ++i)
    step([&] {
      const int v = b(47 + i);
      // Either value means that no controller is assigned. Otherwise 0 to 15 becomes controller 64
      // to 79.
      if (v == 0x7F || v == 0xFF) p.footswitchController[i] = -1;
      else if (v > 15) reason = 14;
      else p.footswitchController[i] = 64 + v;
    });
}

// The ESI preset's bytes 28..48.
void DecodeEsiPresetBytes(ByteReader& in, EiiiPreset& p, int& reason) {
  const auto b = [&](std::size_t offset) { return static_cast<int>(in.GetU8(offset)); };
  // The ESI part: bytes 28, 36 and 44 only while nothing failed; the others
  // are checked whatever came before, a later failure taking its place.
  auto bounded = [&](std::size_t offset, int limit, int why, std::int32_t* out, bool always) {
    // With always set, a value within its limit is stored even after a failure, and a value beyond
    // it replaces the earlier reason. If a footswitch byte gave reason 2 and byte 29 holds 95, the
    // preset ends with reason 21.
    if (!always && reason != 0) return;
    if (b(offset) > limit) reason = why;
    else if (reason == 0 || always) *out = b(offset);
  };
  bounded(28, 44, 20, &p.midiBasicChannel, false);
  bounded(29, 90, 21, &p.sendPresetChange, true);
  bounded(30, 127, 22, &p.receivePresetChange, true);
  bounded(31, 127, 23, &p.sendClockOnly, true);
  bounded(32, 100, 24, &p.receiveClockOnly, true);
  bounded(33, 100, 25, &p.sendSeqOnOff, true);
  bounded(34, 100, 26, &p.receiveSeqOnOff, true);
  bounded(35, 100, 27, &p.localControl, true);
  bounded(36, 32, 28, &p.overflow, false);
  bounded(37, 127, 29, &p.fxBFeedback, true);
  bounded(38, 127, 30, &p.midiMode, true);
  bounded(39, 127, 31, &p.fxBDelayTime, true);
  // Bytes 40 to 43 with reasons 32 to 35.
  for (std::size_t i = 0; i < 4; ++i) bounded(40 + i, 100, 32 + static_cast<int>(i), &p.controllerNumber[i], true);
  if (reason == 0) {
    if (b(44) == 0 || b(44) > 12) reason = 10;
    else p.pitchWheelRange = b(44);
  }
  bounded(45, 127, 36, &p.controllerNumber[4], true);
  bounded(46, 127, 37, &p.controllerNumber[5], true);
  bounded(47, 127, 38, &p.secondaryVelocityLow, true);
  bounded(48, 127, 39, &p.footswitchController[0], true);
}

} // namespace

// Decodes into a fresh record and replaces the caller's at the end, carrying over only
// sourceNumber. A failed check still delivers the fields read so far together with the reason; a
// failure to build the ladder returns earlier and leaves the caller's preset as it was.
ResultRecord DecodeEiiiPresetBlock(CallContext& ctx, std::int32_t presetNumber, const BankHeader& header,
                                   std::span<const std::uint8_t> block, EiiiPreset* preset) {
  EiiiPreset p;
  p.number = presetNumber;
  p.sourceNumber = preset->sourceNumber;
  // A preset that fails before its key map is read then has no key assigned.
  p.keyMap.fill(kEiiiNoVoicegroup);
  ByteReader in(block);
  const auto b = [&](std::size_t offset) { return static_cast<int>(in.GetU8(offset)); };
  std::string name = in.GetText(0, 16);
  // The name ends at the first zero byte, and spaces before it are dropped as well. The cut must
  // come first, or the spaces would not be at the end.
  const std::size_t nul = name.find('\0');
  if (nul != std::string::npos) name.resize(nul);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  p.name = name;
  const bool esi = TranslateSamplerCode(ctx, header.samplerCode, 0) == kPresetOfEsi;

  // Byte 25 is the tenth target for an ESI but the first footswitch byte for the others, which is
  // why the footswitch offset below moves to 26.
  const std::size_t targets = esi ? 10 : 9;
  // The block stores a source for every target; this turns it round to one target for every
  // source. If the third byte holds 2, source 2 gets target code 3. When several targets name the
  // same source the first one wins, and a source that no target names keeps 0.
  for (int source = 1; source <= 6; ++source) {
    std::int32_t code = 0;
    for (std::size_t t = 0; t < targets && code == 0; ++t)
      if (b(16 + t) == source) code = kTargetCodes[t];
    p.realtimeTarget[static_cast<std::size_t>(source - 1)] = code;
  }
  int reason = 0;
  const std::size_t foot = esi ? 26 : 25;
  for (std::size_t i = 0; i < 2; ++i) {
    const int v = b(foot + i);
    // Checked before the value is used as an index into the table of ten functions.
    if (v > 9) {
      reason = 2;
      break;
    }
    p.footswitchFunction[i] = kFootswitchFunctions[static_cast<std::size_t>(v)];
  }

  if (!esi)
    DecodeEiiiPresetMidiBytes(in, p, reason);
  else
    DecodeEsiPresetBytes(in, p, reason);

  if (reason == 0) {
    // Stored one higher, so 0 means no linked preset and becomes -1.
    p.linkedPreset = b(49) - 1;
    const int level = b(50);
    // The byte is a signed distance from 64: 0 to 0x3F gives 64 to 127, and 0xC1 to 0xFF gives 1
    // to 63. The values between, 0x40 to 0xC0, would fall outside 1 to 127 and are refused.
    if (level <= 0x3F) p.veloSwitchLevel = level + 64;
    else if (level >= 0xC1) p.veloSwitchLevel = level - 0xC0;
    else reason = 15;
  }
  if (reason == 0) {
    std::array<std::int32_t, 128> ladder{};
    ResultRecord r = BuildPortamentoLadder(ctx, ladder);
    if (!r.ok()) return r;
    for (std::size_t i = 0; i < 2; ++i) {
      // The low seven bits index the 128-step ladder, so they cannot run past it; the top bit is a
      // separate flag.
      p.portamento[i] = ladder[static_cast<std::size_t>(b(51 + i) & 0x7F)];
      p.attackTrajectory[i] = b(51 + i) >> 7;
    }
    p.voicegroupCount = b(53);
    for (std::size_t k = 0; k < kEiiiKeyCount; ++k) p.keyMap[k] = b(54 + k);
  }
  p.status = reason == 0 ? kEiiiValid : reason;
  *preset = std::move(p);
  return reason == 0 ? InitResultRecord() : PresetFailure(presetNumber, reason);
}

// Never refuses an entry. A crossfade type the family does not have is read as 0: type 6 stays 6
// on an ESI and becomes 0 on the others, and 7 becomes 0 on both.
ResultRecord DecodeEiiiVoicegroup(CallContext& ctx, std::int32_t number, const BankHeader& header,
                                  std::span<const std::uint8_t> entry, EiiiVoicegroup* voicegroup) {
  ByteReader in(entry);
  EiiiVoicegroup g;
  g.number = number;
  g.status = kEiiiValid;
  const int type = in.GetU8(0) & 7;
  const int highest = TranslateSamplerCode(ctx, header.samplerCode, 0) == kPresetOfEsi ? 6 : 5;
  g.crossfadeType = type > highest ? 0 : type;
  g.secondaryDirection = (in.GetU8(0) >> 3) & 1;
  const int primary = in.GetU8(2), secondary = in.GetU8(3);
  // 0xFF means no voice and becomes -1, the value that CountEiiiPresetVoices leaves out.
  g.primaryVoice = primary == 0xFF ? -1 : primary;
  g.secondaryVoice = secondary == 0xFF ? -1 : secondary;
  *voicegroup = g;
  return InitResultRecord();
}

// Joins neighbouring keys with the same voicegroup into one range: a map of 0, 0, 0, 1, 1 followed
// by unassigned keys gives ranges 0..2 and 3..4. The voicegroups must be decoded first. Their
// values are copied into the ranges, so a later change to a voicegroup or the key map needs a new
// build.
ResultRecord BuildEiiiKeyRanges(CallContext& ctx, EiiiPreset* preset, std::int32_t* count) {
  preset->keyRanges.clear();
  std::int32_t runs = 0;
  int k = 0;
  while (k < kEiiiKeyCount) {
    const std::int32_t value = preset->keyMap[static_cast<std::size_t>(k)];
    int last = k;
    while (last + 1 < kEiiiKeyCount && preset->keyMap[static_cast<std::size_t>(last + 1)] == value) ++last;
    // Unassigned keys form a gap: they get no range and do not advance the range index.
    if (value != kEiiiNoVoicegroup) {
      const auto g = std::find_if(preset->voicegroups.begin(), preset->voicegroups.end(),
                                  [&](const EiiiVoicegroup& v) { return v.number == value; });
      if (g == preset->voicegroups.end()) {
        // On failure the ranges built so far stay in the preset, and the count agrees with them.
        if (count != nullptr) *count = runs;
        return MakeResult(kEiiiKeyMapInconsistent, 'E',
                          Format("Inconsistency between voicegroups and keymap. Voicegroup %d not found.", value));
      }
      EiiiKeyRange range = NewEiiiKeyRange(ctx);
      range.rangeIndex = runs;
      range.voicegroupNumber = g->number;
      range.voicegroupStatus = g->status;
      range.secondaryDirection = g->secondaryDirection;
      range.crossfadeType = g->crossfadeType;
      range.primaryVoice = g->primaryVoice;
      range.secondaryVoice = g->secondaryVoice;
      range.firstKey = k;
      range.lastKey = last;
      preset->keyRanges.push_back(range);
      ++runs;
    }
    k = last + 1;
  }
  if (count != nullptr) *count = runs;
  return InitResultRecord();
}

// Counts distinct voices, because groups may share one: the pairs (0, 1), (1, -1) and (2, 0) use
// three voices. DecodeEiiiPreset takes this as the number of voice blocks stored after the
// voicegroups.
ResultRecord CountEiiiPresetVoices(CallContext&, const EiiiPreset& preset, std::int32_t* count) {
  std::vector<std::int32_t> seen;
  for (const EiiiVoicegroup& g : preset.voicegroups)
    for (const std::int32_t v : {g.primaryVoice, g.secondaryVoice})
      if (v != -1 && std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
  if (count != nullptr) *count = static_cast<std::int32_t>(seen.size());
  return InitResultRecord();
}

// Adds reasons of its own to those of the fixed block: 16 when the data ends before the
// voicegroups do, 17 when the key map names a voicegroup that is not there, 18 when voice blocks
// are missing, and 19 when a group names a voice beyond the last block. What was decoded before
// the failure stays in the preset.
ResultRecord DecodeEiiiPreset(CallContext& ctx, std::int32_t presetNumber, const BankHeader& header,
                              const std::vector<EiiiSample>& samples, std::span<const std::uint8_t> data,
                              EiiiPreset* preset) {
  // LoadEiiiBank also comes here on purpose with an empty span, for a preset whose place in the
  // bank makes no sense.
  if (data.size() < kEiiiPresetBlockSize) {
    *preset = NewEiiiPreset(ctx);
    preset->number = presetNumber;
    preset->keyMap.fill(kEiiiNoVoicegroup);
    SetPresetReason(preset, 16);
    return PresetFailure(presetNumber, 16);
  }
  ResultRecord r = DecodeEiiiPresetBlock(ctx, presetNumber, header, data.first(kEiiiPresetBlockSize), preset);
  if (!r.ok()) return r;
  const std::size_t groups = static_cast<std::size_t>(preset->voicegroupCount);
  const std::size_t voicesAt = kEiiiPresetBlockSize + kEiiiVoicegroupEntrySize * groups;
  // Must hold before the loop, since subspan does not check that its range lies inside the data.
  if (data.size() < voicesAt) {
    SetPresetReason(preset, 16);
    return PresetFailure(presetNumber, 16);
  }
  for (std::size_t n = 0; n < groups; ++n) {
    EiiiVoicegroup g = NewEiiiVoicegroup(ctx);
    // A voicegroup's number is its position in the table, and the key map refers to it by that
    // number.
    r = DecodeEiiiVoicegroup(ctx, static_cast<std::int32_t>(n), header,
                             data.subspan(kEiiiPresetBlockSize + kEiiiVoicegroupEntrySize * n, kEiiiVoicegroupEntrySize),
                             &g);
    if (!r.ok()) return r;
    preset->voicegroups.push_back(g);
  }
  std::int32_t ranges = 0;
  r = BuildEiiiKeyRanges(ctx, preset, &ranges);
  if (r.code == kEiiiKeyMapInconsistent) {
    SetPresetReason(preset, 17);
    return PresetFailure(presetNumber, 17);
  }
  if (!r.ok()) return r;
  preset->keyRangeCount = ranges;
  std::int32_t voices = 0;
  (void)CountEiiiPresetVoices(ctx, *preset, &voices);
  preset->voiceCount = voices;
  // As with the voicegroups, all blocks must be present before any of them is sliced out.
  if (data.size() < voicesAt + kEiiiVoiceBlockSize * static_cast<std::size_t>(voices)) {
    SetPresetReason(preset, 18);
    return PresetFailure(presetNumber, 18);
  }
  for (std::int32_t i = 0; i < voices; ++i) {
    EiiiVoice v = NewEiiiVoice(ctx);
    r = DecodeEiiiVoice(ctx, i, header, samples,
                        data.subspan(voicesAt + kEiiiVoiceBlockSize * static_cast<std::size_t>(i), kEiiiVoiceBlockSize),
                        &v);
    // An invalid voice does not make the preset invalid; it is added with its status so that the
    // voice numbers still match their positions.
    if (!r.ok() && r.code != kEiiiVoiceInvalid) return r;
    // What failed its checks is kept as stored, to be written back so.
    if (v.status != kEiiiValid) {
      const std::span<const std::uint8_t> stored =
          data.subspan(voicesAt + kEiiiVoiceBlockSize * static_cast<std::size_t>(i), kEiiiVoiceBlockSize);
      v.stored.assign(stored.begin(), stored.end());
    }
    preset->voices.push_back(v);
  }
  bool beyond = false;
  // The count of distinct voices does not prove that their numbers are consecutive. Groups naming
  // voices 0 and 5 give two blocks, numbered 0 and 1, so 5 has no block and the preset gets reason
  // 19.
  for (const EiiiVoicegroup& g : preset->voicegroups)
    beyond = beyond || g.primaryVoice > voices - 1 || g.secondaryVoice > voices - 1;
  if (beyond) {
    SetPresetReason(preset, 19);
    return PresetFailure(presetNumber, 19);
  }
  return InitResultRecord();
}

// The checks run in a fixed order and the first failure is kept: 1 rate, 2 name, 3 channel bounds,
// 4 overlapping channels, 5 loops, then too short. Later checks rely on earlier ones; the loop
// check, for instance, needs an end that is not before its start.
ResultRecord CheckEiiiSample(CallContext& ctx, EiiiSample* sample, const BankHeader& header) {
  EiiiSample& s = *sample;
  const std::uint32_t area = static_cast<std::uint32_t>(header.totalSampleBytes);
  const SamplerType samplerType{TranslateSamplerCode(ctx, header.samplerCode, 0)};
  const bool both = s.channelPresent[0] == 1 && s.channelPresent[1] == 1;
  auto present = [&](int c) { return s.channelPresent[static_cast<std::size_t>(c)] == 1; };
  // Positions are held in signed fields but compared unsigned, so a damaged value with the top bit
  // set counts as huge instead of slipping below the limits.
  auto u = [](std::int32_t v) { return static_cast<std::uint32_t>(v); };
  int status = 0;
  if (s.sampleRate < 7000 || s.sampleRate > 50000) status = 1;
  if (status == 0 && std::any_of(s.name.begin(), s.name.end(), [](char c) {
        return static_cast<std::uint8_t>(c) < 0x20 || static_cast<std::uint8_t>(c) > 0x7F;
      }))
    status = 2;
  for (int c = 0; c < 2 && status == 0; ++c)
    if (present(c) && (u(s.end[c]) < u(s.start[c]) || u(s.start[c]) > area || u(s.end[c]) > area)) status = 3;
  // Both ends are inclusive, so channels that share one address overlap: 92..1000 and 1000..1900
  // fail, while 92..1000 and 1002..1900 pass.
  if (status == 0 && both && u(s.start[0]) <= u(s.end[1]) && u(s.start[1]) <= u(s.end[0])) status = 4;
  for (int c = 0; c < 2 && status == 0; ++c) {
    if (!present(c)) continue;
    // Loop positions are relative to the channel's start, so they are compared with its length and
    // not with its end.
    const std::int64_t length = static_cast<std::int64_t>(u(s.end[c])) - u(s.start[c]);
    if (s.loopStart[c] > length || s.loopEnd[c] > length || s.loopEnd[c] < s.loopStart[c]) status = 5;
  }
  // The minimum is given in sample points; two bytes per point make it comparable with the
  // addresses.
  const std::int64_t shortest = 2 * static_cast<std::int64_t>(GetMinSamplePoints(ctx, samplerType, 3));
  for (int c = 0; c < 2 && status == 0; ++c)
    if (present(c) && static_cast<std::int64_t>(u(s.end[c])) - u(s.start[c]) < shortest) status = kEiiiSampleShort;
  s.status = static_cast<std::uint8_t>(status == 0 ? kEiiiSampleValid : status);
  // Only reasons 1 to 5 return an error. The status is set in every case, so callers must look at
  // it as well as at the result.
  if (status >= 1 && status <= 5)
    return MakeResult(kEiiiSampleCorrupt, 'E',
                      Format("Sample parameters are corrupt. Samplenumber %d. Reason: %d", s.number, status));
  return InitResultRecord();
}

ResultRecord DecodeEiiiSample(CallContext& ctx, const EiiiSampleOffset& node, LocationRecord,
                              const BankHeader& header, std::span<const std::uint8_t> block, EiiiSample* sample) {
  ByteReader in(block);
  EiiiSample s = NewEiiiSample(ctx);
  s.number = node.sampleNumber;
  s.name = in.GetText(0, 16);
  s.sampleRate = in.GetLe16(52);
  const int flags = in.GetU8(58);
  const int code = header.samplerCode;
  s.forwardLoop = flags & 1;
  // The meaning of bits 1 and 2 depends on the family: bit 1 is read only for code 3, and bit 2 is
  // ignored for code 9.
  s.forwardBackwardLoop = code == 3 ? (flags >> 1) & 1 : 0;
  s.backwardPlay = code == 9 ? 0 : (flags >> 2) & 1;
  s.releaseLoop = (flags >> 3) & 1;
  s.loopEndFlag = (flags >> 4) & 1;
  s.channelPresent = {(flags >> 5) & 1, (flags >> 6) & 1};
  for (std::size_t c = 0; c < 2; ++c) {
    // An absent channel keeps its initial values; its stored addresses are not looked at.
    if (s.channelPresent[c] != 1) continue;
    s.start[c] = in.GetLeI32(20 + 4 * c);
    s.end[c] = in.GetLeI32(28 + 4 * c);
    // Loop addresses are stored on the same scale as the start and made relative to it: start 92
    // and loop start 1092 give 1000. The subtraction is unsigned, so damaged values wrap instead
    // of overflowing a signed type.
    s.loopStart[c] = static_cast<std::int32_t>(in.GetLe32(36 + 4 * c) - in.GetLe32(20 + 4 * c));
    // With the flag set the loop end lies one 16-bit word further: 2092 - 92 gives 2000, kept as
    // 2002. loopEndFlag must therefore be decoded before this loop.
    s.loopEnd[c] = static_cast<std::int32_t>(in.GetLe32(44 + 4 * c) - in.GetLe32(20 + 4 * c)) + (s.loopEndFlag == 1 ? 2 : 0);
  }
  ResultRecord r = CheckEiiiSample(ctx, &s, header);
  // A channel that runs past the sample area is read from nowhere else.
  if (r.ok()) {
    // CheckEiiiSample compares the end with the area's size alone; here the block's own place is
    // added. In an area of 10000 bytes, a block at 9000 with an end of 2000 reaches 11000 and gets
    // reason 3. The sum is made in 64 bits so that it cannot wrap.
    const std::uint64_t area = static_cast<std::uint32_t>(header.totalSampleBytes);
    for (std::size_t c = 0; c < 2 && r.ok(); ++c)
      if (s.channelPresent[c] == 1 &&
          static_cast<std::uint64_t>(static_cast<std::uint32_t>(node.offset)) + static_cast<std::uint32_t>(s.end[c]) > area) {
        s.status = 3;
        r = MakeResult(kEiiiSampleCorrupt, 'E',
                       Format("Sample parameters are corrupt. Samplenumber %d. Reason: %d", s.number, 3));
      }
  }
  *sample = s;
  return r;
}

// Appends to the bank's sample and preset lists, and sets its header and layout only once
// everything has been read. After a failure the lists may already hold some records.
ResultRecord LoadEiiiBank(CallContext& ctx, LocationRecord location, BankHeader header, EiiiBank* bank,
                          const EiiiBankLayout& layout, const void* inMemory) {
  DetailTextRecord words;
  DescribeLocation(ctx, location, &words);
  std::string typeName;
  ResultRecord r = GetSamplerTypeName(ctx, SamplerTypeOfCode(ctx, header.samplerCode),
                                      {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}}, nullptr,
                                      &typeName, nullptr);
  if (!r.ok()) return r;
  int kind = 0;
  r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) return r;
  if (inMemory != nullptr)
    return MakeResult(491, 'F', Format("QORV does not support in-memory treatment of %s banks.", typeName.c_str()));

  BankReadingContext reading = NewBankReadingContext(ctx);
  r = ReadDiskIndex(ctx, location, 0, 0, &reading);
  if (!r.ok()) {
    // Until the medium is open, each early return has to free the context itself; later failures
    // leave the loops and reach the common close at the end.
    FreeBankReadingContext(ctx, &reading);
    return r;
  }
  r = OpenMediumForReading(ctx, location, kind, words, kEiiiMediumFailure, &reading.medium, &reading.osHandle);
  if (!r.ok()) {
    FreeBankReadingContext(ctx, &reading);
    return r;
  }
  reading.indexLoaded = 1;

  // Nothing is read beyond the bank: its size bounds every block.
  const std::uint64_t bankSize = header.bankSize > 0 ? static_cast<std::uint64_t>(header.bankSize) : UINT64_MAX;
  const std::uint64_t fixed = GetEiiiDataOffset(location.imageType);
  auto inside = [&](std::uint64_t first, std::uint64_t count) {
    // An empty range is refused because its last byte, first + count - 1, would lie before its
    // first. The 32-bit test is needed because the read calls below cast both positions to 32
    // bits.
    return count > 0 && first + count <= bankSize && first + count - 1 <= 0xFFFFFFFFu;
  };
  std::vector<std::uint8_t> block(kEiiiSampleBlockSize);
  // One record for every entry of the tables: a list grown one at a time
  // copies its records again at every step.
  bank->samples.reserve(bank->samples.size() + layout.samples.size());
  bank->presets.reserve(bank->presets.size() + layout.presets.size());
  for (const EiiiSampleOffset& node : layout.samples) {
    // The sum of where the bank's data begins for this image type, where the sample area begins,
    // and the sample's offset in it. It is added in 64 bits from unsigned parts.
    const std::uint64_t first =
        fixed + static_cast<std::uint32_t>(layout.sampleAreaStart) + static_cast<std::uint32_t>(node.offset);
    EiiiSample s = NewEiiiSample(ctx);
    s.number = node.sampleNumber;
    // The sample is still listed, with reason 3, so that every table entry has its record.
    if (!inside(first, kEiiiSampleBlockSize)) {
      s.status = 3;
      bank->samples.push_back(std::move(s));
      continue;
    }
    r = ReadBankClusters(ctx, header.bankNumber, location,
                         {.first = static_cast<std::uint32_t>(first),
                          .last = static_cast<std::uint32_t>(first + kEiiiSampleBlockSize - 1),
                          .buffer = block},
                         &reading);
    if (!r.ok()) break;
    r = DecodeEiiiSample(ctx, node, location, header, block, &s);
    // A corrupt sample is a finding, not a failure of the load: its status already holds the
    // reason.
    if (r.code == kEiiiSampleCorrupt) r = InitResultRecord();
    if (!r.ok()) break;
    // Channel data past the bank's end: the sample is corrupt, not read. A
    // channel's end is the address of its last word, which must be whole.
    for (std::size_t c = 0; c < 2; ++c)
      if ((s.status == kEiiiSampleValid || s.status == kEiiiSampleShort) && s.channelPresent[c] == 1 &&
          first + static_cast<std::uint32_t>(s.end[c]) + 2 > bankSize)
        s.status = 3;
    bank->samples.push_back(std::move(s));
  }
  // Stops one short, since the last node only marks the end of the preset before it. Writing i + 1
  // < size() also copes with an empty list, where size() - 1 would wrap. After a failed sample
  // read r.ok() is false and no preset is read.
  for (std::size_t i = 0; r.ok() && i + 1 < layout.presets.size(); ++i) {
    const EiiiPresetOffset& node = layout.presets[i];
    // Signed 64-bit arithmetic lets a falling table show as a negative length: offsets 600 then
    // 400 give -200, which is caught below.
    const std::int64_t length = static_cast<std::int64_t>(layout.presets[i + 1].offset) - node.offset;
    const std::int64_t start = static_cast<std::int64_t>(fixed) + layout.presetAreaStart + node.offset;
    EiiiPreset preset = NewEiiiPreset(ctx);
    // A falling table entry or data outside the bank: too short to hold a preset.
    if (length <= 0 || start < 0 || !inside(static_cast<std::uint64_t>(start), static_cast<std::uint64_t>(length))) {
      r = DecodeEiiiPreset(ctx, node.presetNumber, header, bank->samples, {}, &preset);
    } else {
      std::vector<std::uint8_t> data(static_cast<std::size_t>(length));
      r = ReadBankClusters(ctx, header.bankNumber, location,
                           {.first = static_cast<std::uint32_t>(start),
                            .last = static_cast<std::uint32_t>(start + length - 1),
                            .buffer = data},
                           &reading);
      if (!r.ok()) break;
      r = DecodeEiiiPreset(ctx, node.presetNumber, header, bank->samples, data, &preset);
      // The raw bytes of a refused preset are kept beside the decoded part. The move must come
      // after decoding, which reads from data.
      if (preset.status != kEiiiValid) preset.stored = std::move(data);
    }
    // These results concern this preset alone; it is added to the list with its status and the
    // loop goes on.
    if (r.code == kEiiiPresetInvalid || r.code == 692 || r.code == kEiiiVoiceInvalid) r = InitResultRecord();
    if (!r.ok()) break;
    bank->presets.push_back(std::move(preset));
  }

  // Reached by success and by failed reads alike, so the medium is closed before r is looked at.
  // The handle and the index flag are cleared before the context is freed.
  CloseMediumForReading(ctx, reading.osHandle, &reading.medium, words, kEiiiMediumFailure, r);
  reading.osHandle = 0;
  reading.indexLoaded = 0;
  FreeBankReadingContext(ctx, &reading);
  if (!r.ok()) return r;
  BankRecord copy;
  // Assigns only the header part of the record; the rest of copy keeps its default values.
  static_cast<BankHeader&>(copy) = header;
  bank->header.Set(std::move(copy));
  bank->layout = layout;
  return InitResultRecord();
}

} // namespace qorv
