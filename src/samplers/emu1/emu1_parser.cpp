#include "samplers/emu1/emu1_parser.h"

#include <algorithm>
#include <vector>

#include "base/byte_access.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/memory_options.h"
#include "catalogue/text_utils.h"
#include "files/host_files.h"
#include "samplers/emu1/emu1_layout.h"
#include "samplers/emu1/emu1_tuning.h"

namespace qorv {

namespace {

// The bank's byte 0 in the file of an image type.
std::int32_t EmuIBankBase(ImageType imageType) {
  // In disk images the bank follows the operating system area; other files begin with the bank.
  return imageType == kImageTypeEmuIFloppyImage || imageType == kImageTypeEmuIHxcImage ? kEmuIOsSize : 0;
}

// Reads 256 bytes of a part from the file or the buffer.
ResultRecord ReadEmuIPart(CallContext& ctx, const LocationRecord& location, bool memory,
                      std::span<const std::uint8_t> buffer, std::int32_t at, std::span<std::uint8_t> out) {
  // ParseEmuIImage has compared the buffer with the full file size before, which this copy relies
  // on.
  if (memory) {
    std::copy_n(buffer.begin() + at, out.size(), out.begin());
    return InitResultRecord();
  }
  return ReadFileRange(ctx, location.imageType, location.fullPath, &location.addressScheme,
                       static_cast<std::uint64_t>(at), static_cast<std::uint64_t>(at) + out.size() - 1, out);
}

} // namespace

std::int32_t GetEmuIFileSize(ImageType imageType) { return EmuIFileSizeOf(imageType); }

// Either output may be null. Areas are appended to the list, not put in place of what it holds,
// while the map is reset first; keys that no area covers keep kNoKeyArea.
ResultRecord BuildEmuIKeyAreas(CallContext& ctx, int count, std::vector<BankVoiceGroup>* areas,
                               std::array<std::int32_t, kKeyCount>* keyMap) {
  if (keyMap != nullptr) keyMap->fill(kNoKeyArea);
  for (int a = 1; a <= count; ++a) {
    BankVoiceGroup g;
    g.number = a;
    g.keyArea = a;
    g.status = kStatusValid;
    g.values.fill(0);
    g.values[kEmuIAreaLowKey] = GetEmuIKeyArea(ctx, count, a, kEmuIFieldLowKey);
    g.values[kEmuIAreaHighKey] = GetEmuIKeyArea(ctx, count, a, kEmuIFieldHighKey);
    g.values[kEmuIAreaOriginalKey] = GetEmuIKeyArea(ctx, count, a, kEmuIFieldOriginalKey);
    // ParseEmuISound enters the voice later; an area whose sample slot is empty keeps this value.
    g.values[kEmuIAreaVoice] = kEmuINone;
    if (keyMap != nullptr)
      for (int k = g.values[kEmuIAreaLowKey]; k <= g.values[kEmuIAreaHighKey]; ++k)
        if (k >= 0 && k < kKeyCount) (*keyMap)[static_cast<std::size_t>(k)] = a;
    if (areas != nullptr) areas->push_back(g);
  }
  return InitResultRecord();
}

// The six words hold addresses and lengths, from which start, loop and end are derived. In a
// multi-sample sound the base is 8448, so words 8448, 99, 8548, 49, 8598, 9 give start 0, loop
// start 100, loop length 50 and end 160. Words 2 and 4 repeat what the others imply and serve as a
// cross-check. A bad header sets the status, not the result.
ResultRecord ParseEmuISampleHeader(CallContext& ctx, int sampleNumber, int multiSample,
                                   std::span<const std::uint8_t> header, BankSample* sample, int* slotState) {
  const std::int32_t base = multiSample == 1 ? kEmuIAddressBase + kEmuIMultiDataStart
                                             : kEmuIAddressBase + kEmuISingleDataStart;
  const std::int32_t max = multiSample == 1 ? kEmuIMultiMaxPoints : kEmuISingleMaxPoints;
  BankSample s;
  s.number = sampleNumber;
  s.auxNumber = sampleNumber;
  s.rate = kEmuISampleRate;
  ByteReader in(header);
  std::int32_t w[6];
  bool zero = true;
  for (int i = 0; i < 6; ++i) {
    w[i] = in.GetLe16(static_cast<std::size_t>(2 * i));
    zero = zero && w[i] == 0;
  }
  std::uint8_t status = kStatusValid;
  if (zero) {
    // A header of zeros becomes 5 points with the loop at 1, which the tests below take for an
    // empty slot with its loop off.
    s.start = 0, s.end = 5, s.loopStart = 1, s.loopLength = 2;
  } else {
    s.start = w[0] - base;
    s.loopStart = w[1] + 1;
    s.loopLength = w[3] + 1;
    s.end = s.start + s.loopStart + s.loopLength + w[5] + 1;
    if (s.start < 0 || s.start > max) status = 1;
    else if (s.end < 0 || s.end > max) status = 2;
    else if (s.loopStart > max) status = 3;
    else if (s.loopLength < 2 || s.loopStart + s.loopLength > max) status = 4;
    else if (w[4] - w[2] - 1 != w[3]) status = 5;
    else if (w[0] + w[1] + 1 != w[2]) status = 6;
  }
  // Stays invalid for a bad header. ParseEmuISound skips empty slots alone, so a bad sample still
  // gets a number and a voice.
  int state = kEmuISlotInvalid;
  if (status == kStatusValid) {
    // A loop of 2 points that starts 4 before the end means no loop: with start 0 and end 100 that
    // is loop start 96.
    s.sustainLoop = s.loopLength == 2 && s.loopStart == s.end - s.start - 4 ? 0 : 1;
    if (multiSample != 1) s.truncated = s.end - s.start < max ? 1 : 0;
    const std::int32_t body = s.end - s.start - 4;
    state = body == 0 || body == 1 ? kEmuISlotEmpty : kEmuISlotInUse;
    // The state was set before, so a short sample stays in use, and BuildEmuIVoice accepts it.
    if (state == kEmuISlotInUse && s.end - s.start < GetMinSamplePoints(ctx, kEmuISamplerType, 3))
      status = kStatusShort;
  }
  s.status = status;
  if (sample != nullptr) *sample = s;
  if (slotState != nullptr) *slotState = state;
  return InitResultRecord();
}

ResultRecord BuildEmuIVoice(CallContext& ctx, int multiSample, int voiceNumber, int sampleNumber, int area,
                            int count, int sampleStatus, std::uint8_t filterByte,
                            std::span<const std::uint8_t> table, BankVoice* voice) {
  BankVoice v;
  v.number = voiceNumber;
  v.auxNumber1 = voiceNumber;
  v.name = Format("VOICE %d", voiceNumber);
  v.params.fill(0);
  v.status = kStatusValid;
  if ((filterByte & 0x1F) != 0) {
    v.status = 1;
  } else {
    // The upper three bits hold the filter setting, reversed: 0x60 is 3 and becomes 4.
    v.params[kEmuIVoiceCutoff] = 7 - filterByte / 32;
    v.params[kEmuIVoiceOriginalKey] = GetEmuIKeyArea(ctx, count, area, kEmuIFieldOriginalKey);
    v.params[kEmuIVoiceSample] = sampleNumber;
  }
  if (v.status == kStatusValid && multiSample == 1) {
    // A tuning address that puts the table outside the sound's header is
    // not followed.
    if (table.size() < static_cast<std::size_t>(kEmuITuningTableBytes)) {
      v.status = 2;
    } else {
      EmuIKeyTuning tuning;
      const int key = GetEmuIKeyArea(ctx, count, area, kEmuIFieldOriginalKey);
      ResultRecord r = GetEmuIKeyTuning(ctx, 1, key, count, table.first(kEmuITuningTableBytes), tuning);
      if (!r.ok()) return r;
      if (tuning.cents < tuning.lowest || tuning.cents > tuning.highest) v.status = 2;
      else v.params[kEmuIVoiceTuning] = tuning.cents;
    }
  }
  if (v.status == kStatusValid && sampleStatus != kStatusValid && sampleStatus != kStatusShort) v.status = 3;
  if (voice != nullptr) *voice = v;
  return InitResultRecord();
}

// Judges and builds one sound from its header bytes. The status records the first fault found, and
// the later stages run just while it is still valid, since they rely on the area count and the
// flags being right.
ResultRecord ParseEmuISound(CallContext& ctx, int soundIndex, int namingMode, int firstSample,
                            std::span<const std::uint8_t> bytes, BankPreset* sound) {
  BankPreset& p = *sound;
  p = BankPreset{};
  p.number = soundIndex;
  p.auxNumber = soundIndex;
  p.name = namingMode == 0 ? "" : soundIndex == 0 ? "LOWER" : "UPPER";
  p.params.fill(0);
  p.keyMap.fill(0);
  p.status = kStatusValid;
  ByteReader in(bytes);
  // Bits 0 and 1 are the mode, bit 2 natural release and bit 4 multi-sample; 0x15 sets mode 1 and
  // both others. The mask 0xE8 below covers the bits that must be 0.
  const std::uint8_t flags = in.GetU8(0);
  const int multi = (flags >> 4) & 1;
  const int mode = flags & 3;
  p.params[kEmuISoundMultiSample] = multi;
  p.params[kEmuISoundMode] = mode;
  p.params[kEmuISoundNaturalRelease] = (flags >> 2) & 1;
  if (mode == 3) p.status = 1;
  else if ((flags & 0xE8) != 0) p.status = 2;

  const int n = multi == 1 ? in.GetU8(16) : 1;
  p.params[kEmuISoundAreaCount] = n;
  p.params[kEmuISoundAreaCountAgain] = n;
  if (p.status == kStatusValid) {
    if (!IsEmuIAreaCount(n)) {
      p.status = 3;
    } else if (multi == 1) {
      if (in.GetU8(32) != GetEmuIKeysPerArea(n)) p.status = 4;
      for (int j = 0; p.status == kStatusValid && j <= n - 3; ++j)
        if (in.GetU8(static_cast<std::size_t>(48 + 16 * j)) != 0) p.status = 5;
    } else if (in.GetU8(2) != 0 || in.GetU8(3) != 0) {
      p.status = 7;
    }
  }
  if (p.status == kStatusValid) {
    ResultRecord r = BuildEmuIKeyAreas(ctx, n, &p.voiceGroups, &p.keyMap);
    if (!r.ok()) return r;
  }

  std::vector<BankSample> used;
  if (p.status == kStatusValid) {
    for (int index = 0; index < n; ++index) {
      // A multi-sample sound keeps a block of 16 bytes per area from byte 16: filter byte at 1,
      // tuning address at 2, sample header at 4. A single-sample sound has its filter byte and
      // header at the same places from byte 0, which is why the steps below count back from o.
      const int o = multi == 1 ? 20 + 16 * index : 4;
      // Numbers come from the voices built so far, so an empty slot uses none up: if slot 1 of
      // three is empty, slots 0 and 2 become firstSample and firstSample + 1.
      const int sampleNumber = firstSample + static_cast<int>(p.voices.size());
      BankSample s;
      int state = 0;
      ResultRecord r = ParseEmuISampleHeader(ctx, sampleNumber, multi, bytes.subspan(static_cast<std::size_t>(o), 12), &s, &state);
      if (!r.ok()) return r;
      if (state == kEmuISlotEmpty) continue;
      used.push_back(s);
      std::span<const std::uint8_t> table;
      if (multi == 1) {
        const int at = in.GetLe16(static_cast<std::size_t>(o - 2)) - kEmuIAddressBase;
        // Address 0x20C0 gives byte 192, whose 50 bytes end at 242 and fit; 206 is the last
        // position that does. Otherwise the table stays empty and BuildEmuIVoice rejects the
        // voice.
        if (at >= 0 && at + kEmuITuningTableBytes <= kEmuIHeaderAreaSize) table = bytes.subspan(static_cast<std::size_t>(at));
      }
      BankVoice v;
      const int voiceNumber = static_cast<int>(p.voices.size());
      r = BuildEmuIVoice(ctx, multi, voiceNumber, sampleNumber, index + 1, n, s.status, in.GetU8(static_cast<std::size_t>(o - 3)),
                         table, &v);
      if (!r.ok()) return r;
      p.voices.push_back(v);
      auto area = std::find_if(p.voiceGroups.begin(), p.voiceGroups.end(),
                               [&](const BankVoiceGroup& g) { return g.number == index + 1; });
      if (area == p.voiceGroups.end()) return MakeResult(1137, 'F', Format("No key area found for voice %d", voiceNumber));
      area->values[kEmuIAreaVoice] = voiceNumber;
    }
    p.params[kEmuISoundVoiceCount] = static_cast<std::int32_t>(p.voices.size());
    const bool anyValid = std::any_of(p.voices.begin(), p.voices.end(),
                                      [](const BankVoice& v) { return v.status == kStatusValid; });
    // 10 tells a sound without samples from one whose voices are all faulty, and ParseEmuIImage
    // uses the difference.
    if (!anyValid) p.status = p.voices.empty() ? 10 : 8;
  }
  // Only slots in use can overlap: an empty one marks no bytes.
  for (std::size_t i = 0; p.status == kStatusValid && i < used.size(); ++i)
    for (std::size_t j = 0; j < used.size(); ++j) {
      if (i == j || used[i].number == used[j].number) continue;
      // The loops test a pair in both directions, so looking for one start inside the other range
      // is enough. Samples from 0 to 100 and from 100 to 200 do not overlap, as the end is
      // exclusive.
      if (used[i].start >= used[j].start && used[i].start < used[j].end) {
        p.status = 9;
        break;
      }
    }
  return InitResultRecord();
}

ResultRecord ParseEmuISequenceArea(CallContext&, std::span<const std::uint8_t> bytes, EmuISequenceArea& out) {
  ByteReader in(bytes);
  const int s1 = in.GetLe16(0), l1 = in.GetLe16(2), s2 = in.GetLe16(4), l2 = in.GetLe16(6);
  int code = 0;
  // Codes from 3 upwards share a field with the count of 0 to 2, so a value below 3 means a good
  // area.
  if (s1 < 1032 || s1 > 4606) code = 3;
  else if (l1 < 2 || s1 + l1 > 4608) code = 4;
  else if (s2 < 1032 || s2 > 4606) code = 5;
  else if (l2 < 2 || s2 + l2 > 4608) code = 6;
  else if (l1 + l2 > 3576) code = 7;
  else if ((s2 >= s1 && s2 < s1 + l1) || (s1 >= s2 && s1 < s2 + l2)) code = 8;
  int a = 0, b = 0, la = 0, lb = 0, count = code;
  if (code == 0) {
    // Addresses count from 1024: starts 1032 and 1132 with lengths 100 and 2 give offsets 8 and
    // 108, lengths 100 and 0 and a count of 1, because a length of 2 stands for an empty sequence.
    a = s1 - 1024;
    b = s2 - 1024;
    la = l1 > 2 ? l1 : 0;
    lb = l2 > 2 ? l2 : 0;
    count = (l1 > 2 ? 1 : 0) + (l2 > 2 ? 1 : 0);
  }
  out = {.length1 = la, .offset1 = a, .length2 = lb, .offset2 = b, .countOrCode = count};
  return InitResultRecord();
}

ResultRecord ParseEmuIImage(CallContext& ctx, LocationRecord location, int fromMemory,
                            std::span<const std::uint8_t> memory, BankRecord* bank) {
  // Asked to read from memory, it reads only there: no bytes are too few bytes.
  const bool useMemory = fromMemory == 1;
  const ImageType type = location.imageType;
  const std::int32_t fileSize = type == kImageTypeEmuIHalfBank                                 ? kEmuISoundSize
                                : type == kImageTypeEmuIFloppyImage || type == kImageTypeEmuIHxcImage ? kEmuIImageSize
                                                                                                     : kEmuIBankSize;
  if (useMemory && memory.size() < static_cast<std::size_t>(fileSize))
    return MakeResult(1138, 'F',
                      Format("Internal error. The EMULATOR-I data in memory hold %zu of %d bytes. QORV can not continue.",
                             memory.size(), fileSize));
  const int parts = type == kImageTypeEmuIHalfBank ? 1 : 3;
  const std::int32_t base = EmuIBankBase(type);

  BankRecord& b = *bank;
  b.presets.clear();
  b.samples.clear();
  b.voices.clear();
  InitBankRecord(ctx, &b);
  b.bankNumber = 0;
  FileNameRecord names;
  BuildFileNameRecord(ctx, location, &names);
  b.name = FitTextToWidth(ctx, names.baseName, 16, 0, 0);
  b.presetName = b.name;
  b.diskNumber = 99;
  b.samplerCode = kEmuISamplerCode;
  b.presetAddress.fill(0);
  b.sequenceAddress.fill(0);
  b.voiceAddress.fill(0);
  b.sampleParameterAddress = b.sampleDataEnd = 0;
  b.sequenceDataSize = b.totalSampleBytes = 0;
  b.bankSize = fileSize;
  b.osPartSize = b.startupPreset = b.startupSequence = b.familyValue = 0;
  b.requiredDisks = 1;
  b.sampleCount = b.presetCount = b.voiceCount = b.sequenceCount = 0;
  b.locationCount = 1;
  b.indexState = 0;
  b.locations = {location};

  std::vector<std::uint8_t> bytes(kEmuIHeaderAreaSize);
  int firstSample = 0;
  ResultRecord r;
  for (int i = 0; i < parts && r.ok(); ++i) {
    r = ReadEmuIPart(ctx, location, useMemory, memory, base + kEmuISoundSize * i, bytes);
    if (!r.ok()) break;
    if (i < 2) {
      b.presets.emplace_back();
      BankPreset& sound = b.presets.back();
      r = ParseEmuISound(ctx, i, i == 0 ? 1 : 2, firstSample, bytes, &sound);
      if (!r.ok()) break;
      ++b.presetCount;
      b.presetAddress[static_cast<std::size_t>(i)] = kEmuISoundSize * i;
      // A faulty sound still counts as a preset, but adds no samples and leaves firstSample as it
      // is for the next sound.
      if (sound.status != kStatusValid) continue;
      const int voices = sound.params[kEmuISoundVoiceCount];
      if (i == 0) b.voiceCount = voices;
      b.sampleCount += voices;
      const int multi = sound.params[kEmuISoundMultiSample];
      const int areas = sound.params[kEmuISoundAreaCount];
      int listed = 0;
      // Goes through the slots in the order ParseEmuISound did and skips the same empty ones, so
      // the sample numbers match those stored in the voices.
      for (int k = 0; k < areas && listed < voices; ++k) {
        const int o = multi == 1 ? 20 + 16 * k : 4;
        BankSample s;
        int state = 0;
        r = ParseEmuISampleHeader(ctx, firstSample + listed, multi, std::span<const std::uint8_t>(bytes).subspan(static_cast<std::size_t>(o), 12),
                                  &s, &state);
        if (!r.ok()) break;
        if (state == kEmuISlotEmpty) continue;
        b.voiceAddress[static_cast<std::size_t>(s.number)] = kEmuISoundSize * i + o;
        if (IsUsableSample(s)) b.totalSampleBytes += s.end - s.start;
        b.samples.push_back(s);
        ++listed;
      }
      firstSample += voices;
    } else {
      EmuISequenceArea area;
      r = ParseEmuISequenceArea(ctx, bytes, area);
      // A rejected sequence area leaves the zeros set above and does not fail the bank.
      if (r.ok() && area.countOrCode < 3) {
        b.sequenceAddress[0] = area.offset1;
        b.sequenceAddress[1] = area.offset2;
        b.sequenceCount = area.countOrCode;
        b.sequenceDataSize = area.length1 + area.length2;
      }
    }
  }
  const bool anyValid = std::any_of(b.presets.begin(), b.presets.end(),
                                    [](const BankPreset& p) { return p.status == kStatusValid; });
  const bool anyEmpty = std::any_of(b.presets.begin(), b.presets.end(), [](const BankPreset& p) { return p.status == 10; });
  // One valid sound makes the bank valid; without one, an empty sound gives 2 and faulty ones 1.
  b.status = anyValid ? kStatusValid : anyEmpty ? 2 : 1;
  return r;
}

ResultRecord ReadEmuIBankRecord(CallContext& ctx, LocationRecord location, int fromMemory,
                                std::span<const std::uint8_t> memory, BankRecord* bank) {
  // Parsing goes into a separate full record, of which the base part is assigned through a
  // BankHeader reference. That assignment leaves the caller's presets, samples and voices alone,
  // so they are cleared afterwards. This happens on failure too, with the header as far as it was
  // filled.
  BankRecord full = NewBankRecord(ctx);
  ResultRecord r = ParseEmuIImage(ctx, location, fromMemory, memory, &full);
  BankHeader& header = *bank;
  header = static_cast<const BankHeader&>(full);
  header.locations = CopyLocationList(ctx, full.locations);
  bank->presets.clear();
  bank->samples.clear();
  bank->voices.clear();
  return r;
}

} // namespace qorv
