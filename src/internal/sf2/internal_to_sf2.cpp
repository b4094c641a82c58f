#include "internal/sf2/internal_to_sf2.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/item_lookup.h"
#include "internal/item_status.h"
#include "internal/layer_passes.h"
#include "internal/level_scale.h"
#include "internal/marking_passes.h"
#include "internal/sample_wav_lists.h"
#include "internal/sf2/sf2_global_zones.h"
#include "internal/sf2/sf2_instrument_zones.h"
#include "internal/sf2/sf2_sample_sounds.h"
#include "internal/target_names.h"
#include "internal/voice_layers.h"
#include "platform/time.h"
#include "samplers/sf2/sf2_arrange.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_minimums.h"
#include "samplers/sf2/sf2_writer.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr std::uint32_t kSf2SampleGap = 46; // zero points after every sample

// Whether a voice plays the sample's last point alone (its own range of one
// point at the sample's end), which a player sounds nothing of without a
// silent point after it.
bool AVoicePlaysTheLastPointAlone(const InternalBank& bank, const SampleInfo& info) {
  return std::any_of(bank.voices.begin(), bank.voices.end(), [&](const InternalVoice& v) {
    return v.status == kItemValid && v.parameters[kVoiceOwnSampleUsed] == 1 &&
           v.parameters[kVoiceSampleNumber] == info.number && v.ownSample.length == 1 &&
           static_cast<std::int64_t>(v.ownSample.start) + 1 == static_cast<std::int64_t>(info.start) + info.length;
  });
}

// The points of a mono sample that a voice plays alone before its last
// (counted from the sample's first), each once: a player sounds nothing of
// a zone of one point, so each gets a record of its own, the point and a
// silent one after it.
std::vector<std::int32_t> PointsVoicesPlayAlone(const InternalBank& bank, const SampleInfo& info) {
  std::vector<std::int32_t> points;
  if (info.channels == 2) return points;
  for (const InternalVoice& v : bank.voices) {
    if (v.status != kItemValid || v.parameters[kVoiceOwnSampleUsed] != 1 || v.parameters[kVoiceSampleNumber] != info.number ||
        v.ownSample.length != 1)
      continue;
    const std::int64_t at = static_cast<std::int64_t>(v.ownSample.start) - info.start;
    if (at < 0 || at + 1 >= info.length) continue;
    if (std::find(points.begin(), points.end(), at) == points.end()) points.push_back(static_cast<std::int32_t>(at));
  }
  std::sort(points.begin(), points.end());
  return points;
}

// A voice by number as FindVoice finds it, through the places when given.
const InternalVoice* Sf2VoiceByNumber(CallContext& ctx, const InternalBank& bank, std::int32_t number,
                                      const ItemsByNumber* places) {
  if (places == nullptr) return FindVoice(ctx, bank, number, -1, -1);
  const std::span<const std::size_t> at = places->Voices(number);
  return number == -1 || at.empty() ? nullptr : &bank.voices[at.front()];
}

// Whether the voicegroup's two voices form a matched stereo pair.
ResultRecord IsMatchedPair(CallContext& ctx, const InternalBank& bank, const InternalVoicegroup& vg, bool* pair) {
  *pair = false;
  if (vg.priVoice == -1 || vg.secVoice == -1 || vg.voiceMode != 1) return InitResultRecord();
  int possible = 0;
  ResultRecord r = CheckVoicegroupVoices(ctx, bank, vg, &possible);
  *pair = r.ok() && possible == 1;
  return r;
}

// The two mono records that the zones of a key area's matched pair play on
// the same keys, panned to opposite sides, become that pair's left and right
// sides, linked: the family plays them as one stereo voice. A record that
// plays in more than one such pair, or of another length or rate than its
// partner, or of one point, stays mono.
void LinkMatchedPairSamples(Sf2Bank& sf2) {
  const auto amount = [&](const Sf2Zone& z, int op, std::int32_t fallback) {
    for (std::int32_t g = 0; g < z.generatorCount; ++g) {
      const Sf2Generator& gen = sf2.instrumentGenerators[static_cast<std::size_t>(z.firstGenerator + g)];
      if (gen.op == op) return gen.amount;
    }
    return fallback;
  };
  std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, std::vector<const Sf2Zone*>> areas;
  for (const Sf2Zone& z : sf2.instrumentZones)
    if (z.zoneKind == 1 && z.isGlobal == 0) areas[{z.internalPreset, z.voicegroupNumber, z.keyRun}].push_back(&z);
  const auto record = [&](std::int32_t n) -> Sf2Sample* {
    return n >= 0 && n < static_cast<std::int32_t>(sf2.samples.size()) ? &sf2.samples[static_cast<std::size_t>(n)] : nullptr;
  };
  std::set<std::pair<std::int32_t, std::int32_t>> pairs; // left, right
  for (const auto& [area, zones] : areas) {
    if (zones.size() != 2) continue;
    const std::int32_t a = amount(*zones[0], kSf2OpSampleId, -1), b = amount(*zones[1], kSf2OpSampleId, -1);
    const std::int32_t panA = amount(*zones[0], kSf2OpPan, 0), panB = amount(*zones[1], kSf2OpPan, 0);
    if (a == b || record(a) == nullptr || record(b) == nullptr || panA == 0 || panB == 0 || (panA < 0) == (panB < 0)) continue;
    pairs.insert(panA < 0 ? std::pair{a, b} : std::pair{b, a});
  }
  std::map<std::int32_t, int> uses;
  for (const auto& [left, right] : pairs) ++uses[left], ++uses[right];
  for (const auto& [left, right] : pairs) {
    Sf2Sample& l = *record(left);
    Sf2Sample& r = *record(right);
    if (uses[left] != 1 || uses[right] != 1 || l.sampleType != 1 || r.sampleType != 1 || l.pointOf != -1 || r.pointOf != -1 ||
        l.end - l.start != r.end - r.start || l.rate != r.rate)
      continue;
    l.sampleType = 3, l.link = right;
    r.sampleType = 2, r.link = left;
  }
}

std::vector<int> RunsOf(const InternalPreset& preset, std::int32_t voicegroup) {
  std::vector<int> runs;
  int run = 0;
  for (int k = 0; k < kPresetKeyCount; ++k) {
    if (preset.keyMap[static_cast<std::size_t>(k)] != voicegroup) continue;
    if (k == 0 || preset.keyMap[static_cast<std::size_t>(k - 1)] != voicegroup) runs.push_back(run++);
  }
  return runs;
}

// The format's own measure of a sample too small for its loop: fewer than
// 48 points, or fewer than 8 before the loop, 8 after it or 32 in it.
int TooSmallForLoop(std::int64_t length, std::int64_t loopStart, std::int64_t loopEnd) {
  return length < 48 || loopStart < 8 || loopEnd - loopStart < 32 || length - loopEnd < 8 ? 1 : 0;
}

// A sample that every zone looping it loops alike gets that loop in its
// header, so the header keeps the format's loop rules and the zones need no
// loop offsets. The offsets of the zones that play the sample without the
// loop move with the header: each zone keeps the loop it had.
void MoveSharedLoopsIntoSampleHeaders(Sf2Bank& sf2) {
  const auto amount = [&](const Sf2Zone& z, int op) -> Sf2Generator* {
    for (std::int32_t g = 0; g < z.generatorCount; ++g) {
      Sf2Generator& gen = sf2.instrumentGenerators[static_cast<std::size_t>(z.firstGenerator + g)];
      if (gen.op == op) return &gen;
    }
    return nullptr;
  };
  const auto offset = [&](const Sf2Zone& z, int coarseOp, int fineOp) -> std::int64_t {
    const Sf2Generator* coarse = amount(z, coarseOp);
    const Sf2Generator* fine = amount(z, fineOp);
    return 32768LL * (coarse != nullptr ? coarse->amount : 0) + (fine != nullptr ? fine->amount : 0);
  };
  const auto setOffset = [&](const Sf2Zone& z, int coarseOp, int fineOp, std::int64_t value) {
    if (Sf2Generator* coarse = amount(z, coarseOp)) coarse->amount = static_cast<std::int32_t>(value / 32768);
    if (Sf2Generator* fine = amount(z, fineOp)) fine->amount = static_cast<std::int32_t>(value % 32768);
  };
  std::unordered_map<std::int32_t, std::vector<const Sf2Zone*>> zonesOfSample;
  for (const Sf2Zone& z : sf2.instrumentZones)
    if (const Sf2Generator* id = amount(z, kSf2OpSampleId)) zonesOfSample[id->amount].push_back(&z);
  for (Sf2Sample& s : sf2.samples) {
    const auto found = zonesOfSample.find(s.number);
    if (found == zonesOfSample.end()) continue;
    const std::vector<const Sf2Zone*>& users = found->second;
    bool shared = true, looped = false;
    std::int64_t loopStart = 0, loopEnd = 0;
    for (const Sf2Zone* zone : users) {
      const Sf2Zone& z = *zone;
      const Sf2Generator* modes = amount(z, kSf2OpSampleModes);
      if (modes == nullptr || (modes->amount != 1 && modes->amount != 3)) continue;
      const std::int64_t start = s.loopStart + offset(z, kSf2OpStartLoopCoarseOffset, kSf2OpStartLoopOffset);
      const std::int64_t end = s.loopEnd + offset(z, kSf2OpEndLoopCoarseOffset, kSf2OpEndLoopOffset);
      if (looped && (start != loopStart || end != loopEnd)) shared = false;
      looped = true;
      loopStart = start;
      loopEnd = end;
    }
    const std::int64_t length = static_cast<std::int64_t>(s.end) - s.start;
    if (!looped || !shared || loopStart < 0 || loopEnd <= loopStart || loopEnd > length) continue;
    const std::int64_t startShift = loopStart - s.loopStart, endShift = loopEnd - s.loopEnd;
    if (startShift == 0 && endShift == 0) continue;
    for (const Sf2Zone* z : users) {
      setOffset(*z, kSf2OpStartLoopCoarseOffset, kSf2OpStartLoopOffset,
                offset(*z, kSf2OpStartLoopCoarseOffset, kSf2OpStartLoopOffset) - startShift);
      setOffset(*z, kSf2OpEndLoopCoarseOffset, kSf2OpEndLoopOffset,
                offset(*z, kSf2OpEndLoopCoarseOffset, kSf2OpEndLoopOffset) - endShift);
    }
    s.loopStart = static_cast<std::int32_t>(loopStart);
    s.loopEnd = static_cast<std::int32_t>(loopEnd);
    s.small = TooSmallForLoop(length, loopStart, loopEnd);
  }
}

} // namespace

std::string FormatSf2CreationDate(int year, int month, int day) {
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  const char* name = month >= 1 && month <= 12 ? kMonths[month - 1] : kMonths[0];
  return Format("%s %d, %d", name, day, year);
}

ResultRecord BuildSf2SampleRecord(CallContext& ctx, int ownSampleNames, const InternalBank& bank,
                                  const SampleInfo& info, Sf2Sample& rec, std::int32_t number,
                                  std::uint32_t position, int part, int* more) {
  const bool stereo = info.channels == 2;
  const std::size_t n = stereo ? 16 : 20;
  const int rule = ownSampleNames == 1 ? 0 : Prefs().SampleNameRule;
  std::string name;
  if (rule == 0) {
    name = info.name;
  } else {
    const std::string bankName = StripCharacter(ctx, FitTextToWidth(ctx, bank.name, 32, 0, 0), ' ', 2);
    const std::string sampleName = StripCharacter(ctx, info.name, ' ', 2);
    std::string first, second;
    bool cutFirst = true; // which part gives way when too long
    switch (rule) {
    case 1: first = bankName; second = sampleName; cutFirst = true; break;
    case 2: first = bankName; second = sampleName; cutFirst = false; break;
    case 3: first = sampleName; second = bankName; cutFirst = false; break;
    case 4: first = sampleName; second = bankName; cutFirst = true; break;
    case 5: first = bankName; second = Format("%d", info.sourceNumber); break;
    default: first = bankName; second = Format("%d", info.number); break;
    }
    if (first.size() + 1 + second.size() > n) {
      std::string& cut = cutFirst ? first : second;
      const std::string& other = cutFirst ? second : first;
      const long keep = static_cast<long>(n) - static_cast<long>(other.size()) - 1;
      if (keep < 1) {
        name = other;
      } else {
        cut = cut.substr(0, static_cast<std::size_t>(keep));
        name = Format("%s_%s", first.c_str(), second.c_str());
      }
    } else {
      name = Format("%s_%s", first.c_str(), second.c_str());
    }
  }
  name = name.substr(0, n);
  if (stereo) name = Format(part == 1 ? "%s-(L)" : "%s-(R)", name.c_str());
  rec = NewSf2SampleRecord(ctx);
  rec.number = number;
  rec.status = kSf2Valid;
  rec.name = name;
  rec.sourceRefs = {info.number, info.sourceNumber, stereo ? part : 0};
  rec.start = position;
  rec.end = position + static_cast<std::uint32_t>(std::max(0, info.length));
  // A player counts a sample's end as its last point and so sounds nothing
  // of a sample of one point, or of a zone that plays its last point alone:
  // a silent point after it lets its point be heard (zones ending before it
  // keep their ends, see SetSampleOffsets).
  if (info.length == 1 || (info.length > 1 && AVoicePlaysTheLastPointAlone(bank, info)))
    ++rec.end, rec.trailingZeros = 1;
  // Only a loop that lies inside the sample is written; an empty loop, or
  // one beyond the sample's end, leaves the whole sample as its loop points.
  const std::int64_t loopEnd = static_cast<std::int64_t>(info.loopStart) + info.loopLength;
  const bool inside = info.loopStart >= 0 && info.loopLength > 0 && loopEnd <= info.length;
  rec.loopStart = inside ? info.loopStart : 0;
  rec.loopEnd = inside ? static_cast<std::int32_t>(loopEnd) : std::max(0, info.length);
  rec.rate = static_cast<std::uint32_t>(std::max(0, info.sampleRate));
  rec.rootKey = 60;
  rec.correction = 0;
  rec.romFlag = 0;
  rec.sampleType = !stereo ? 1 : part == 1 ? 3 : 2;
  rec.link = !stereo ? 0 : part == 1 ? number + 1 : number - 1;
  // The points after the loop are counted as length - loop end, as the
  // padding measures them.
  rec.small = info.length < 48 || info.loopStart < 8 || info.loopLength < 32 ||
                      info.length - (info.loopStart + info.loopLength) < 8
                  ? 1
                  : 0;
  *more = stereo && part == 1 ? 1 : 0;
  return InitResultRecord();
}

ResultRecord BuildSf2PresetRecords(CallContext& ctx, const InternalBank& bank, const InternalPreset& preset,
                                   Sf2Bank& sf2, std::int32_t presetIndex, Sf2PresetRecordCounts& counts,
                                   const ItemsByNumber* places) {
  counts = {};
  ResultRecord r = InitResultRecord();
  // 1. Which instruments the key areas need.
  bool needPri = false, needSec = false;
  for (const InternalVoicegroup& vg : preset.voicegroups) {
    if (vg.status != kItemValid) continue;
    if (vg.priVoice != -1 && vg.secVoice == -1) needPri = true;
    if (vg.priVoice == -1 && vg.secVoice != -1) needSec = true;
    if (vg.priVoice != -1 && vg.secVoice != -1) {
      bool pair = false;
      if (!(r = IsMatchedPair(ctx, bank, vg, &pair)).ok()) return r;
      needPri = true;
      if (!pair) {
        needSec = true;
        break;
      }
    }
  }
  const int count = (needPri ? 1 : 0) + (needSec ? 1 : 0);
  const std::int32_t firstInstrument = static_cast<std::int32_t>(sf2.instruments.size());
  const std::int32_t firstPresetZone = static_cast<std::int32_t>(sf2.presetZones.size());
  const std::int32_t firstPresetGen = static_cast<std::int32_t>(sf2.presetGenerators.size());
  std::int32_t zoneNumber = static_cast<std::int32_t>(sf2.instrumentZones.size());
  // 2. Instruments.
  int priAt = -1, secAt = -1;
  for (int i = 0; i < count; ++i) {
    Sf2Instrument ins = NewSf2Instrument(ctx);
    ins.number = firstInstrument + i;
    ins.status = kSf2Valid;
    ins.internalPreset = preset.number;
    ins.internalAlternate = preset.sourceNumber;
    ins.firstZone = zoneNumber;
    ins.zoneCount = 0;
    ins.hasGlobalZone = 0;
    const bool pri = i == 0 && needPri;
    ins.layer = pri ? 0 : 1;
    ins.name = Format(pri ? "%s-PRI" : "%s-SEC", preset.name.c_str());
    (pri ? priAt : secAt) = static_cast<int>(sf2.instruments.size());
    sf2.instruments.push_back(ins);
  }
  // 3. The preset; its MIDI bank and program from its index.
  Sf2Preset p = NewSf2Preset(ctx);
  p.number = presetIndex;
  p.status = kSf2Valid;
  p.internalPreset = preset.number;
  p.internalAlternate = preset.sourceNumber;
  p.name = Format("%s", preset.name.c_str());
  p.presetNumber = presetIndex % 128;
  p.bankNumber = presetIndex / 128;
  p.firstZone = firstPresetZone;
  p.zoneCount = count;
  p.hasGlobalZone = 0;
  sf2.presets.push_back(p);
  // 4., 5. One preset zone and generator per instrument.
  for (int i = 0; i < count; ++i) {
    Sf2Zone z = NewSf2Zone(ctx);
    z.number = firstPresetZone + i;
    z.status = kSf2Valid;
    z.firstGenerator = firstPresetGen + i;
    z.generatorCount = 1;
    z.firstModulator = -1;
    z.modulatorCount = 0;
    z.isGlobal = 0;
    sf2.presetZones.push_back(z);
    Sf2Generator g = NewSf2Generator(ctx);
    g.number = firstPresetGen + i;
    g.status = kSf2Valid;
    g.op = kSf2OpInstrument;
    g.amount = firstInstrument + i;
    sf2.presetGenerators.push_back(g);
  }
  // 6. Zone frames: PRI voices, SEC voices of matched pairs, other SEC voices;
  // one zone (two for a stereo sample) per run of keys.
  auto frames = [&](const InternalVoicegroup& vg, std::int32_t voiceNumber, int kindIfPair, bool pair,
                    int instrumentAt) -> ResultRecord {
    const InternalVoice* voice = Sf2VoiceByNumber(ctx, bank, voiceNumber, places);
    if (voice == nullptr)
      return MakeResult(923, 'F', Format("Inconsistency error. Voice %d not found in Emu voice list.", voiceNumber));
    std::vector<int> kinds;
    if (pair) {
      kinds = {kindIfPair};
    } else {
      int channels = 0;
      // A valid voice of a valid sample is answered here; any other gets
      // its refusal from the full check.
      const InternalSample* sample =
          places != nullptr && voice->status == kItemValid ? places->Sample(bank, VoiceSample(*voice)) : nullptr;
      if (sample != nullptr && sample->status == kItemValid) {
        channels = sample->channels == 2 ? 2 : 0;
      } else {
        ResultRecord c = GetVoiceSampleChannels(ctx, bank, voiceNumber, &channels);
        if (!c.ok()) return c;
      }
      kinds = channels == 2 ? std::vector<int>{2, 3} : std::vector<int>{0};
    }
    for (const int run : RunsOf(preset, vg.number))
      for (const int kind : kinds) {
        Sf2Zone z = NewSf2Zone(ctx);
        z.number = zoneNumber++;
        z.status = kSf2Valid;
        z.firstGenerator = z.firstModulator = -1;
        z.generatorCount = z.modulatorCount = -1;
        z.isGlobal = 0;
        z.internalPreset = preset.number;
        z.internalAlternate = preset.sourceNumber;
        z.voiceSource = voice->sourceVoiceNumber;
        z.voiceNumber = voiceNumber;
        z.voicegroupNumber = vg.number;
        z.zoneKind = kind;
        z.keyRun = run;
        sf2.instrumentZones.push_back(z);
        Sf2Instrument& ins = sf2.instruments[static_cast<std::size_t>(instrumentAt)];
        ++ins.zoneCount;
      }
    return InitResultRecord();
  };
  for (int pass = 1; pass <= 3; ++pass) {
    if (pass == 3 && secAt != -1) sf2.instruments[static_cast<std::size_t>(secAt)].firstZone = zoneNumber;
    for (const InternalVoicegroup& vg : preset.voicegroups) {
      if (vg.status != kItemValid) continue;
      bool pair = false;
      if (!(r = IsMatchedPair(ctx, bank, vg, &pair)).ok()) return r;
      if (pass == 1 && vg.priVoice != -1 && priAt != -1) r = frames(vg, vg.priVoice, 1, pair, priAt);
      if (pass == 2 && pair && priAt != -1) r = frames(vg, vg.secVoice, 1, true, priAt);
      if (pass == 3 && !pair && vg.secVoice != -1 && secAt != -1) r = frames(vg, vg.secVoice, 1, false, secAt);
      if (!r.ok()) return r;
    }
  }
  counts.instrumentCount = count;
  counts.presetZoneCount = count;
  counts.presetGeneratorCount = count;
  counts.instrumentZoneCount = 0;
  for (int at : {priAt, secAt})
    if (at != -1) counts.instrumentZoneCount += sf2.instruments[static_cast<std::size_t>(at)].zoneCount;
  return r;
}

ResultRecord BuildSf2Header(CallContext& ctx, const InternalBank& bank, Sf2Bank& sf2,
                            const TargetNamingRecord& naming) {
  Sf2InfoHeader h;
  h.bankNumber = bank.number;
  h.versionMajor = 2;
  h.versionMinor = 1;
  h.engine = "EMU8000";
  h.copyright = "Unknown";
  h.engineers = "Unknown";
  plat::SystemTime now;
  plat::GetSystemTime(&now);
  h.creationDate = FormatSf2CreationDate(now.wYear, now.wMonth, now.wDay);
  h.status = kSf2Valid;
  h.imodForm = h.pmodForm = 1;
  InitLocation(ctx, &h.location);
  const std::int32_t number = naming.firstNumber == -1 ? bank.number : naming.firstNumber;
  h.location.name = naming.alwaysNumber == 1
                        ? Format("%s_%d.%s", naming.baseName.c_str(), number, naming.extension.c_str())
                        : Format("%s.%s", naming.baseName.c_str(), naming.extension.c_str());
  h.location.fullPath = Format("%s%s", naming.folder.c_str(), h.location.name.c_str());
  h.location.status = 0;
  h.location.imageType = kImageTypeSoundFontBank;
  h.location.device = DeviceRecord{};
  h.location.device.sectorSize = 512;
  h.location.device.path = "PC HD";
  h.location.device.unusable = 0;
  const BankNamingPreset first = FirstPresetForBankName(sf2.presets, &Sf2Preset::internalAlternate);
  std::string name;
  sf2.header = h;
  ResultRecord r = MakeTargetPresetName(ctx,
                                        {.targetSamplerType = kSamplerSoundFont,
                                         .targetImageType = naming.targetImageType,
                                         .sourceBankName = &bank.name,
                                         .sourcePresetName = &first.name,
                                         .sourcePresetNumber = first.number,
                                         .bankSequence = h.bankNumber,
                                         .bankCount = 1,
                                         .ruleCode = naming.ruleCode,
                                         .useCurrentPreset = naming.useCurrentPreset,
                                         .bankSuffixStyle = naming.bankSuffixStyle,
                                         .sourceKind = naming.sourceKind},
                                        {.name = &name});
  if (!r.ok()) return r;
  sf2.header.name = name;
  // Counts, sizes, offsets and the count checks of the writer's own plan.
  LayOutSf2Header(ctx, sf2);
  return r;
}

ResultRecord TranslateInternalBankToSf2(CallContext& ctx, int ownSampleNames, const InternalBank& bank, Sf2Bank& sf2,
                                        const TargetNamingRecord& naming, const ProgressPart& progress, bool stereoPairs) {
  const int progressStart = progress.progressStart, progressAmount = progress.progressShare;
  const int progressFlag = progress.progressOn, level = progress.progressLevel, step = progress.progressStep;
  const std::string family = SamplerLongName(ctx, kSamplerSoundFont);
  if (bank.status >= kItemUnused)
    return MakeResult(1824, 'E',
                      Format("Bank %s can not be translated because none of its presets or samples are valid, or "
                             "because all presets contain at least one invalid object, or because none of its presets "
                             "and samples can be compressed into one or more %s banks. Sorry...",
                             bank.name.c_str(), family.c_str()));
  ResultRecord r = InitResultRecord();
  // 3. Presets; the instrument zone range of each.
  struct Range {
    std::int32_t first = -1;
    std::int32_t last = -1;
  };
  std::vector<Range> ranges;
  const ItemsByNumber places(bank);
  std::int32_t presetIndex = 0;
  for (const PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status != kItemValid) continue;
    const std::int32_t firstZone = static_cast<std::int32_t>(sf2.instrumentZones.size());
    Sf2PresetRecordCounts counts;
    if (!(r = BuildSf2PresetRecords(ctx, bank, *node.preset, sf2, presetIndex, counts, &places)).ok()) return r;
    Range range;
    const std::int32_t made = static_cast<std::int32_t>(sf2.instrumentZones.size()) - firstZone;
    if (made > 0) range = {firstZone, firstZone + made - 1};
    ranges.push_back(range);
    ++presetIndex;
  }
  // 4. Samples, each followed by 46 zero points in the sample data.
  std::uint32_t offset = 0;
  for (const InternalSample& sample : bank.samples) {
    if (sample.status != kItemValid) continue;
    int more = 1;
    for (int part = 1; more == 1; ++part) {
      Sf2Sample rec;
      if (!(r = BuildSf2SampleRecord(ctx, ownSampleNames, bank, sample, rec,
                                     static_cast<std::int32_t>(sf2.samples.size()), offset, part, &more))
               .ok())
        return r;
      offset = rec.end + kSf2SampleGap;
      sf2.samples.push_back(rec);
    }
    for (const std::int32_t point : PointsVoicesPlayAlone(bank, sample)) {
      SampleInfo alone = sample;
      alone.start += point;
      alone.length = 1;
      alone.loopStart = 0;
      alone.loopLength = 0;
      Sf2Sample rec;
      if (!(r = BuildSf2SampleRecord(ctx, ownSampleNames, bank, alone, rec,
                                     static_cast<std::int32_t>(sf2.samples.size()), offset, 1, &more))
               .ok())
        return r;
      rec.pointOf = point;
      offset = rec.end + kSf2SampleGap;
      sf2.samples.push_back(rec);
    }
  }
  // 5. Instrument zones.
  Sf2InstrumentZoneTotals totals;
  if (!(r = TranslateSf2InstrumentZones(ctx, bank, sf2, totals)).ok()) return r;
  // 6. Placeholder classes of mono voices become free classes of their preset.
  if (totals.exclusiveClass == 1) {
    std::array<bool, 128> used{};
    auto classesOf = [&](const Range& range, auto visit) {
      for (std::int32_t z = range.first; z >= 0 && z <= range.last; ++z) {
        const Sf2Zone& zone = sf2.instrumentZones[static_cast<std::size_t>(z)];
        for (std::int32_t g = 0; g < zone.generatorCount; ++g) {
          Sf2Generator& gen = sf2.instrumentGenerators[static_cast<std::size_t>(zone.firstGenerator + g)];
          if (gen.op == kSf2OpExclusiveClass) visit(gen);
        }
      }
    };
    for (const Range& range : ranges) {
      if (range.first == -1) continue;
      int placeholders = 0;
      classesOf(range, [&](Sf2Generator& g) {
        if (g.amount >= 0 && g.amount <= 127) used[static_cast<std::size_t>(g.amount)] = true;
        if (g.amount < 0) ++placeholders;
      });
      if (placeholders == 0) continue;
      // Class 0 is no exclusive class at all: a mono voice needs 1..127.
      int position = 1;
      bool wrapped = false;
      classesOf(range, [&](Sf2Generator& g) {
        if (g.amount >= 0) return;
        while (!wrapped && position <= 127 && used[static_cast<std::size_t>(position)]) ++position;
        if (position > 127) {
          position = 1;
          wrapped = true;
        }
        g.amount = position;
        used[static_cast<std::size_t>(position)] = true;
        ++position;
        if (position > 127) {
          position = 1;
          wrapped = true;
        }
      });
    }
  }
  // A loop that all zones of a sample share belongs in the sample's header.
  MoveSharedLoopsIntoSampleHeaders(sf2);
  if (stereoPairs) LinkMatchedPairSamples(sf2);
  // 7. Zero points where zones loop too close to a sample's ends.
  if (!(r = FitSf2SampleMinimums(ctx, sf2, 1)).ok()) return r;
  const int share = static_cast<int>(progressAmount * 0.25 + 0.5);
  if (progressFlag != 0) {
    BeginProgressStep(ctx, level, step + 1, 1, share);
    AdvanceProgress(ctx, 0, level, step + 1, 1);
  }
  // 9., 10. Global zones and the order of the zone items.
  Sf2InstrumentItemCounts recounted;
  if (!(r = BuildSf2GlobalInstrumentZones(ctx, sf2, recounted,
                                          {.progressOn = progressFlag,
                                           .progressLevel = level,
                                           .progressStep = step,
                                           .progressShare = progressAmount - share,
                                           .progressStart = progressStart + share}))
           .ok())
    return r;
  if (!(r = ArrangeSf2ZoneGenerators(ctx, sf2)).ok()) return r;
  // 11., 12. Header and status words.
  if (!(r = BuildSf2Header(ctx, bank, sf2, naming)).ok()) return r;
  const std::int32_t headerStatus = sf2.header.status;
  sf2.outcomes.fill(kSf2Valid);
  if (headerStatus != kSf2Valid) {
    sf2.outcomes[kSf2OutBank] = kSf2OutcomeUnusable;
    sf2.outcomes[kSf2OutHeader] = kSf2OutcomeUnusable;
  }
  return r;
}

ResultRecord TranslateEmuBankToSf2(CallContext& ctx, SamplerType sourceType, InternalBank& bank,
                                   const TargetNamingRecord& naming, Sf2Bank& sf2, const WavRecordList& bankWavs,
                                   const ProgressPart& progress) {
  const int progressStart = progress.progressStart, progressAmount = progress.progressShare;
  const int progressFlag = progress.progressOn, level = progress.progressLevel, step = progress.progressStep;
  int ownNames = 0;
  if (sourceType == kSamplerConstruction) {
    ownNames = 1;
  } else if (Prefs().SampleNameRuleScope == 1) {
    SamplerTypeInfo info;
    if (GetSamplerTypeInfo(ctx, sourceType, -1, &info).ok() && info.SampleNames == 1) ownNames = 1;
  }
  ResultRecord r = MarkVoicesWithoutSamples(ctx, bank);
  if (r.ok()) r = MarkMissingSamples(ctx, bank);
  if (r.ok()) r = MarkPresetsWithoutVoices(ctx, bank);
  if (r.ok()) r = MarkUsedItems(ctx, bank);
  if (r.ok()) r = MarkMissingReferences(ctx, bank);
  if (!r.ok()) return r;
  const int first = static_cast<int>(progressAmount * 0.75 + 0.5);
  // The Emax II plays a key area's matched pair of mono samples as one
  // stereo voice (the Emax-I's dual key area plays them as two).
  if (!(r = TranslateInternalBankToSf2(ctx, ownNames, bank, sf2, naming,
                                       {.progressOn = progressFlag,
                                        .progressLevel = level,
                                        .progressStep = step,
                                        .progressShare = first,
                                        .progressStart = progressStart},
                                       sourceType == kSamplerEmaxII))
           .ok())
    return r;
  // Every sample's sound is found in the bank's WAV files now, so that what
  // can not be written is refused with the translation; the writing reads
  // the points from there.
  std::vector<Sf2SampleSound> sounds;
  return FindSf2SampleSounds(ctx, bank, sf2, bankWavs, sounds,
                             {.progressOn = progressFlag,
                              .progressLevel = level,
                              .progressStep = step + 1,
                              .progressShare = progressAmount - first});
}

} // namespace qorv
