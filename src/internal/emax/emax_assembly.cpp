/*
 * Turns the clusters of a multibank split into Emax bank records. AssembleEmaxBanks drives the
 * work: for each cluster it lays the samples end to end in sample memory, translates the presets
 * and adds up their sizes into addresses, fills the header fields and names, and finally hands the
 * bank to RenumberEmaxBankItems. Until that last step samples, voices and voice groups keep the
 * numbers of the internal bank, because the lookups between them go by those numbers. A failing
 * step ends the run through its ResultRecord, and the bank it struck is still put in the list.
 */
#include "internal/emax/emax_assembly.h"

#include <algorithm>
#include <map>
#include <span>
#include <unordered_map>

#include "bank/sample_limits.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_type_names.h"
#include "catalogue/text_utils.h"
#include "internal/bank_fields.h"
#include "internal/emax/emax_sample_words.h"
#include "internal/emax/emax_voice_out.h"
#include "internal/family_tuning_ranges.h"
#include "internal/item_lookup.h"
#include "internal/key_area_rules.h"
#include "internal/preset_controls.h"
#include "internal/sample_settings.h"
#include "internal/target_names.h"
#include "prefs/name_chars.h"
#include "samplers/emax/bank_parameters.h"
#include "wav/rate_fitting.h"

namespace qorv {

namespace {

// The address of a bank's first preset. ComputeEmaxParameterSize starts its total from the same
// 428, so the two have to agree.
constexpr std::int32_t kFirstPresetOffset = 428;

// The first valid sample of the number, or null. Both paths pass over entries that are not valid,
// so an invalid duplicate does not hide a valid one. The pointer leads into bank.samples and the
// caller does not own it.
const InternalSample* ValidSampleOf(const InternalBank& bank, std::int32_t number, const ItemsByNumber* items = nullptr) {
  if (items != nullptr) {
    for (const std::size_t at : items->Samples(number))
      if (bank.samples[at].status == kItemValid) return &bank.samples[at];
    return nullptr;
  }
  for (const InternalSample& s : bank.samples)
    if (s.status == kItemValid && s.number == number) return &s;
  return nullptr;
}

// The valid voices the preset's valid groups hold, in the bank's order:
// through the index where there is one, each held number's voices.
std::vector<const InternalVoice*> HeldVoices(const InternalBank& bank, const InternalPreset& preset,
                                             const ItemsByNumber* items) {
  std::vector<std::int32_t> heldNumbers;
  for (const InternalVoicegroup& g : preset.voicegroups)
    if (g.status == kItemValid) heldNumbers.insert(heldNumbers.end(), {g.priVoice, g.secVoice});
  // Both std::unique and std::binary_search below need the numbers sorted.
  std::sort(heldNumbers.begin(), heldNumbers.end());
  std::vector<const InternalVoice*> voices;
  if (items != nullptr) {
    // A voice shared by two groups would otherwise be listed twice. The walk without an index
    // needs no such step, since it visits each voice once.
    heldNumbers.erase(std::unique(heldNumbers.begin(), heldNumbers.end()), heldNumbers.end());
    std::vector<std::size_t> places;
    for (const std::int32_t number : heldNumbers)
      for (const std::size_t at : items->Voices(number))
        if (bank.voices[at].status == kItemValid) places.push_back(at);
    // Going by number has lost the bank's order. Sorting the places restores it, so both paths
    // return the same list; the voices are later numbered in this order.
    std::sort(places.begin(), places.end());
    for (const std::size_t at : places) voices.push_back(&bank.voices[at]);
    return voices;
  }
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid && std::binary_search(heldNumbers.begin(), heldNumbers.end(), v.number))
      voices.push_back(&v);
  return voices;
}

// Gives exactly 12 characters: a longer name is cut, a shorter one filled with spaces, so "Bass"
// gets eight of them. Each byte above 0x7F becomes one space, so a character of two such bytes
// leaves two.
std::string EmaxName(const std::string& name) {
  std::string out = name.substr(0, 12);
  // The cast matters where char is signed: such a byte would be negative there and would not
  // compare above 0x7F.
  for (char& c : out)
    if (static_cast<unsigned char>(c) > 0x7F) c = ' ';
  out.resize(12, ' ');
  return out;
}

using EmaxPresetParams = decltype(BankPreset{}.params);

bool HeldBy(const InternalVoicegroup& g, std::int32_t voice) { return g.priVoice == voice || g.secVoice == voice; }

// The rate at which the cluster stores the sample (its own rate without one).
std::int32_t BankRate(const BankCluster* cluster, const InternalSample& s) {
  // Looks at the same entries AssembleEmaxBanks stores, those whose member number ends in 01: 1
  // and 101 count, 2 and 102 do not.
  if (cluster != nullptr)
    for (const ClusterSample& cs : cluster->samples)
      if (cs.number == s.number && cs.member % 100 == 1) return cs.rate;
  return s.sampleRate;
}

// The Emax preset parameters that follow from the internal ones alone.
EmaxPresetParams MapPresetParameters(const std::array<std::int32_t, kPresetParameterCount>& q) {
  // Starts with every value at 0. The slots not set here, p[34], p[35] and p[41] to p[43], depend
  // on the key map and the voices and are filled by TranslatePresetToEmax.
  EmaxPresetParams p{};
  for (int i = 0; i < 6; ++i) {
    std::int32_t v = q[static_cast<std::size_t>(i)];
    if (v > 9 || v < 0) v = 0; // a destination the Emax lacks is none
    // A destination may stand only once, and the earlier entry keeps it: 3, 12, 3 becomes 3, 0, 0.
    // Zeros may repeat, as the loop does not run for them.
    for (int j = 0; j < i && v != 0; ++j)
      if (p[static_cast<std::size_t>(j)] == v) v = 0;
    p[static_cast<std::size_t>(i)] = v;
  }
  // The two codings run in different orders, so this has to be a table: 8, 10 and 11 become 6, 5
  // and 4. A code with no counterpart becomes 0.
  const auto assignment = [](std::int32_t v) {
    switch (v) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    case 6: return 3;
    case 8: return 6;
    case 10: return 5;
    case 11: return 4;
    default: return 0;
    }
  };
  p[6] = assignment(q[7]);
  p[7] = assignment(q[8]);
  // Compared after the mapping, so it is the Emax codes that must differ; the first assignment
  // keeps the code and the second falls back to 0.
  if (p[7] != 0 && p[7] == p[6]) p[7] = 0;
  // A value above 16 goes to 1, not to the nearest limit: 16 stays 16, but 17 gives 1, as do 0 and
  // negative values.
  p[8] = q[9] > 16 ? 1 : std::max<std::int32_t>(q[9], 1);
  p[9] = std::clamp<std::int32_t>(q[10], 0, 1);
  p[10] = 0;
  p[11] = q[20] == -1 ? 1 : q[20];
  // Two internal settings share one Emax switch, which is on when either of them is 1.
  p[12] = q[14] == 1 || q[15] == 1 ? 1 : 0;
  p[13] = q[16];
  p[14] = q[11];
  p[15] = q[18] == -1 ? 1 : q[18];
  // Shifts the value down by one but stops 0 from turning into -1: 5 becomes 4, while 1 and 0 both
  // become 0.
  p[16] = q[19] - 1 == -1 ? 0 : q[19] - 1;
  for (int i = 0; i < 6; ++i) p[static_cast<std::size_t>(17 + i)] = q[static_cast<std::size_t>(21 + i)];
  // Fills p[23] to p[27] from q[30] to q[34]; the last of these is then held to 1..8.
  for (int i = 0; i < 5; ++i) p[static_cast<std::size_t>(23 + i)] = q[static_cast<std::size_t>(30 + i)];
  p[27] = std::clamp<std::int32_t>(p[27], 1, 8);
  // Everything above 8 shares the value 9: 8 stays 8, while 9 and 20 both give 9.
  p[28] = q[36] > 8 ? 9 : q[36];
  p[29] = q[37];
  p[30] = q[38];
  p[31] = q[39] + 1;
  p[32] = std::min<std::int32_t>(q[40], 15);
  p[33] = q[41];
  p[36] = q[42] + 1;
  p[37] = q[43] + 1;
  p[38] = std::min<std::int32_t>(q[45], 4);
  p[39] = 0;
  p[40] = EmaxVelocityCurveHeld(q[46]);
  return p;
}

// What the Emax reads back as a valid preset: a value it would refuse (one
// that another family's coding allows) takes the Emax value of the default.
void KeepReadableParameters(CallContext& ctx, std::int32_t presetNumber, EmaxPresetParams& p) {
  // Made on the first call and kept for the later ones. Slots that MapPresetParameters leaves
  // unset are 0 here, so a refused key limit or count would become 0 as well.
  static const EmaxPresetParams defaults = MapPresetParameters(DefaultPresetParameters());
  for (std::size_t i = 0; i < p.size(); ++i)
    if (!ReportPresetParameter(ctx, presetNumber, static_cast<int>(i), p[i]).ok()) p[i] = defaults[i];
}

} // namespace

ResultRecord TranslateSampleToEmax(CallContext& ctx, const ClusterSample& clusterSample, const ClusterWavLookup& wav,
                                   const InternalBank& bank, std::int64_t wordPosition, int emaxII, BankSample* out,
                                   std::int64_t* wordsUsed) {
  const InternalSample* s = ValidSampleOf(bank, clusterSample.number, wav.items);
  if (s == nullptr)
    return MakeResult(684, 'F', Format("Inconsistency error. Could not find sample %d during transation to Emax.",
                                       clusterSample.number));
  std::string path;
  // Without a cluster number, a position or a file list no file is looked for, and sourceText
  // stays empty. Once all three are given, a missing file is a failure.
  if (wav.clusterNumber != -1 && wav.position != -1 && wav.wavs != nullptr) {
    // The identifier is composed from the sample's place in the cluster, so position must be its
    // index among all the cluster's samples, including those that are not stored.
    const std::int32_t id = ComposeNumber(ctx, wav.clusterNumber, wav.numberBase, wav.position);
    const WavFileRecord* found = nullptr;
    if (wav.wavsById != nullptr) {
      if (const auto at = wav.wavsById->find(id); at != wav.wavsById->end()) found = at->second;
    } else {
      for (const WavFileRecord& w : *wav.wavs)
        if (w.id == id) {
          found = &w;
          break;
        }
    }
    if (found == nullptr) {
      std::string type;
      int ok = 0;
      // The type name is wanted only for the message; if the lookup gives none, "WAV" stands in so
      // that the real failure is still reported.
      GetSamplerTypeNameUpper(ctx, kSamplerWav, 0, &type, &ok);
      if (ok != 1 || type.empty()) type = "WAV";
      return MakeResult(1877, 'F',
                        Format("Inconsistency error. Could not find %s file corresponding to sample %d during "
                               "transation to Emax.",
                               type.c_str(), clusterSample.number));
    }
    path = found->path;
  }
  SampleInfo r;
  // Brings start, length and loops to the rate the cluster stores the sample at. This has to come
  // first, as the extra words and all positions below are worked out from r.
  RescaleSampleInfo(ctx, clusterSample.rate, *s, &r);
  std::int32_t a = 0, b = 0;
  GetEmaxSampleExtraWords(ctx, r, 1, emaxII, &a, &b);
  BankSample e;
  (void)InitSampleRecord(ctx, s->number, &e); // never fails
  e.number = s->number;
  e.auxNumber = s->sourceNumber;
  // The extra words a go before the sample and b after it. With word position 1000, a = 2, b = 3
  // and length 500, a play start of 0 gives start 1000 and end 1505. A play start of 10 gives
  // start 1012 and end 1515, the skipped points staying in memory ahead of the start.
  const std::int64_t playStart = r.start;
  const std::int64_t start = wordPosition + (playStart != 0 ? a + playStart : 0);
  const std::int64_t end = start + r.length + b + (playStart == 0 ? a : 0);
  e.start = static_cast<std::int32_t>(start);
  e.end = static_cast<std::int32_t>(end);
  // Counted from the word position, not from e.start and not from the beginning of the memory: a =
  // 2, play start 10 and loop start 100 give 112. The release loop is counted in the same way.
  e.loopStart = static_cast<std::int32_t>(a + playStart + r.loopStart);
  e.loopLength = r.loopLength;
  // The release loop keeps its own place; the extra words already size it.
  e.loop2Start = static_cast<std::int32_t>(a + playStart + r.releaseLoopStart);
  e.loop2Length = r.releaseLoopLength;
  e.leadPoints = a;
  e.tailPoints = b;
  e.rate = clusterSample.rate;
  e.sustainLoop = s->loopOn;
  e.releaseLoop = s->releaseLoopOn;
  e.forwardBackward = s->forwardBackwardLoop;
  e.status = kStatusValid;
  e.sourceText = path;
  *out = e;
  // The next sample starts past this one's whole extent.
  if (wordsUsed != nullptr) *wordsUsed = end - wordPosition;
  return InitResultRecord();
}

ResultRecord TranslatePresetToEmax(CallContext& ctx, const ClusterPreset& clusterPreset, const InternalBank& bank,
                                   const BankIndex* index, const BankCluster* cluster, int emaxII, BankPreset* out,
                                   EmaxPresetTranslation& translation, const ItemsByNumber* items) {
  const InternalPreset* preset = nullptr;
  for (const PresetNode& node : bank.presets)
    if (node.preset && node.preset->status == kItemValid && node.preset->number == clusterPreset.number) {
      preset = &*node.preset;
      break;
    }
  if (preset == nullptr)
    return MakeResult(685, 'F', Format("Inconsistency error. Could not find preset %d during transation to Emax.",
                                       clusterPreset.number));
  // Built aside and moved to *out at the end, so a failure leaves *out as it came. The clamp flag
  // in translation may have changed by then.
  BankPreset e = NewPresetRecord(ctx);
  e.number = preset->number;
  e.auxNumber = preset->sourceNumber;
  e.name = EmaxName(preset->name);
  e.status = kStatusValid;
  const auto& q = preset->parameters;
  // A reference into e, so whatever is written through p down to KeepReadableParameters lands in
  // the finished record.
  auto& p = e.params;
  p = MapPresetParameters(q);
  // Keys played through the arpeggiator, the key areas and the voices.
  std::int32_t arpLow = -1, arpHigh = -1;
  std::vector<std::int32_t> usedGroups;
  for (int k = 0; k < kPresetKeyCount; ++k) {
    const std::int32_t entry = preset->keyMap[static_cast<std::size_t>(k)];
    const InternalVoicegroup* g = FindVoicegroup(ctx, *preset, entry);
    if (g == nullptr) continue;
    // One flagged slot is enough to count the key. Only the lowest and highest such keys are kept:
    // flags at keys 10 and 20 give the range 10 to 20, whatever lies between.
    if (g->priSlot[4] == 1 || g->secSlot[4] == 1) {
      if (arpLow == -1) arpLow = k;
      arpHigh = k;
    }
    // Lists each valid group once, in the order the keys first reach it. A group that no key uses
    // is left out, and so is not counted in p[41].
    if (g->status == kItemValid && std::find(usedGroups.begin(), usedGroups.end(), entry) == usedGroups.end())
      usedGroups.push_back(entry);
  }
  // With no arpeggiated key the range opens to the whole of 0 to 87.
  p[34] = arpHigh == -1 ? 87 : arpHigh;
  p[35] = arpLow == -1 ? 0 : arpLow;
  p[41] = static_cast<std::int32_t>(usedGroups.size());
  // Goes by the preset's valid groups, whether or not a key uses them, so p[42] can count voices
  // that belong to none of the groups in p[41].
  const std::vector<const InternalVoice*> voices = HeldVoices(bank, *preset, items);
  p[42] = static_cast<std::int32_t>(voices.size());

  // IsVoiceTuningHeld, through the index where there is one: the first voice
  // of the number, against the family's range, taken once.
  const SamplerType family = emaxII == 0 ? kSamplerEmaxI : kSamplerEmaxII;
  // The range is fetched when the first voice needs it and then kept for the rest of this preset;
  // it depends on the family alone, not on the voice.
  bool rangeTaken = false;
  FamilyTuningRange range;
  const auto tuningHeld = [&](std::int32_t voice, int* held) {
    if (items == nullptr) return IsVoiceTuningHeld(ctx, bank, family, voice, held);
    *held = 0;
    // An empty slot (-1) is turned into an empty list without a lookup and reports 0, as does a
    // number no voice carries.
    const std::span<const std::size_t> places = voice == -1 ? std::span<const std::size_t>() : items->Voices(voice);
    if (places.empty()) return InitResultRecord();
    if (!rangeTaken) {
      const ResultRecord r = GetTuningRangeForFamily(ctx, family, -1, 0, kPresetKeyCount - 1, 0, 1, range);
      if (!r.ok()) return r;
      rangeTaken = true;
    }
    *held = PlaysOffItsKeys(bank.voices[places.front()], range);
    return InitResultRecord();
  };

  // One voice group per run of equal key map entries.
  std::int32_t runs = 0;
  // The step is at the end of the body, where k jumps past the run. Entries 7, 7, 9, 7 on four
  // keys give groups for keys 0 to 1, 2 and 3; the two runs of 7 stay separate groups but share
  // one key area number.
  for (int k = 0; k < kPresetKeyCount;) {
    const std::int32_t entry = preset->keyMap[static_cast<std::size_t>(k)];
    int last = k;
    while (last + 1 < kPresetKeyCount && preset->keyMap[static_cast<std::size_t>(last) + 1] == entry) ++last;
    // Each run needs a valid group. An entry without one fails the whole preset here, whereas the
    // walk over the keys above merely passes over it.
    const InternalVoicegroup* found = nullptr;
    for (const InternalVoicegroup& g : preset->voicegroups)
      if (g.status == kItemValid && g.number == entry) {
        found = &g;
        break;
      }
    if (found == nullptr)
      return MakeResult(686, 'F', Format("Inconsistency error. Voicegroup %d not found during translation of preset %d "
                                         "to Emax.",
                                         entry, preset->number));
    // A working copy: the voice mode and crossfade values used below are read from g, and the
    // internal preset is not touched.
    InternalVoicegroup g;
    DeriveCrossfadeMode(ctx, 1, *preset, found, nullptr, &g);
    BankVoiceGroup group;
    (void)InitVoiceGroup(ctx, ++runs, g.number, &group); // never fails
    group.status = kStatusValid;
    group.values[0] = k;
    group.values[1] = last;
    int pair = 0;
    const bool both = g.priVoice != -1 && g.secVoice != -1;
    if (emaxII == 0) {
      // The dual flag makes an Emax-I key area sound its secondary voice.
      pair = both && g.voiceMode == 1 ? 1 : 0;
    } else if (both && g.voiceMode == 1) {
      // On an Emax II two voices are paired only if every keyed group that holds either of them
      // holds both. Groups (1, 2) and (2, 1) allow the pair, (1, 2) and (1, 3) do not. The group
      // itself is among those compared and passes as its own match.
      bool together = true;
      for (const std::int32_t used : usedGroups) {
        const InternalVoicegroup* other = FindVoicegroup(ctx, *preset, used);
        if (other == nullptr || other->status != kItemValid) continue;
        const bool holdsOne = HeldBy(*other, g.priVoice) || HeldBy(*other, g.secVoice);
        const bool same = (other->priVoice == g.priVoice && other->secVoice == g.secVoice) ||
                          (other->priVoice == g.secVoice && other->secVoice == g.priVoice);
        if (holdsOne && !same) together = false;
      }
      const InternalVoice* pv = FindVoice(ctx, bank, g.priVoice, -1, -1);
      const InternalVoice* sv = FindVoice(ctx, bank, g.secVoice, -1, -1);
      const InternalSample* ps = pv != nullptr ? ValidSampleOf(bank, VoiceSample(*pv), items) : nullptr;
      const InternalSample* ss = sv != nullptr ? ValidSampleOf(bank, VoiceSample(*sv), items) : nullptr;
      // Compares the rates as stored in this cluster, not those of the source: samples of 44100
      // and 22050 can be paired if both are stored at 22050. If either sample is missing there is
      // no pair.
      const bool rates = ps != nullptr && ss != nullptr && BankRate(cluster, *ps) == BankRate(cluster, *ss);
      pair = together && rates && g.priSlot[1] == g.secSlot[1] ? 1 : 0;
    }
    group.values[2] = pair;
    group.values[3] = g.crossfadeDirection != 0 ? 1 : 0;
    // Only the types 0 to 3 are carried over; any other becomes 0.
    group.values[4] = g.crossfadeType > 3 || g.crossfadeType < 0 ? 0 : g.crossfadeType;
    group.values[5] = g.priVoice;
    group.values[6] = g.secVoice;
    for (int i = 7; i < kGroupValueCount; ++i) group.values[static_cast<std::size_t>(i)] = -1;
    // Off (1) above near the line (2): only an area off notes its bank.
    for (const std::int32_t voice : {g.priVoice, g.secVoice}) {
      int held = 0;
      ResultRecord r = tuningHeld(voice, &held);
      if (!r.ok()) return r;
      std::int32_t& mark = group.values[kEmaxGroupTuningHeld];
      if (held == kTuningHeldOff || (held == kTuningHeldNear && mark != kTuningHeldOff)) mark = held;
    }
    e.voiceGroups.push_back(group);
    k = last + 1;
  }
  p[43] = runs;
  // Has to follow the last write to p, so that the key range and the counts are checked along with
  // the mapped values.
  KeepReadableParameters(ctx, preset->number, p);
  // Still holds the internal group numbers, the same ones the voice groups carry as key areas.
  // RenumberEmaxBankItems turns both into area numbers together.
  e.keyMap = preset->keyMap;

  for (const InternalVoice* v : voices) {
    BankVoice bv;
    ResultRecord r = TranslatePresetVoicesToEmax(ctx, *v, *preset, preset->voicegroups, emaxII, q[71], &bv,
                                                 &translation.clampFlag);
    if (!r.ok()) return r;
    e.voices.push_back(bv);
  }
  // Set only after each voice has been translated; a failure in the loop above leaves the caller's
  // earlier count.
  translation.voiceCount = static_cast<std::int32_t>(voices.size());
  // The size is worked out from the internal bank by the internal preset number, not from e. The
  // number index is used where there is one, otherwise the bank index.
  ResultRecord r = items != nullptr
                       ? ComputeEmaxPresetSize(ctx, 0, bank, *items, preset->number, 0, 0, 0, 0, &translation.size)
                       : ComputeEmaxPresetSize(ctx, 0, bank, index, preset->number, 0, 0, 0, 0, &translation.size);
  if (!r.ok()) return r;
  *out = std::move(e);
  return InitResultRecord();
}

// Works from the referenced to the referring: samples before the voices that play them, voices
// before the groups that hold them, key areas before the key map. Each map must be complete before
// it is read.
ResultRecord RenumberEmaxBankItems(CallContext&, BankRecord* bank) {
  std::map<std::int32_t, std::int32_t> sampleNumbers;
  std::int32_t nextSample = 1;
  for (BankSample& s : bank->samples) {
    // Samples 40 and 12 become 1 and 2, in list order. If a number occurs twice, emplace keeps the
    // first, so references go to the first sample while the second still gets a number of its own.
    sampleNumbers.emplace(s.number, nextSample);
    s.number = nextSample++;
  }
  std::int32_t presetNumber = 0;
  for (BankPreset& p : bank->presets) {
    p.number = presetNumber++;
    // Made anew for each preset: the same internal voice in two presets is two records, each
    // numbered within its own preset.
    std::map<std::int32_t, std::int32_t> voiceNumbers;
    std::int32_t nextVoice = 0;
    for (BankVoice& v : p.voices) {
      voiceNumbers.emplace(v.number, nextVoice);
      v.number = nextVoice++;
      // params[45] holds the voice's sample number. One that matches no sample of this bank is
      // left as it is.
      const auto found = sampleNumbers.find(v.params[45]);
      if (found != sampleNumbers.end()) v.params[45] = found->second;
    }
    std::map<std::int32_t, std::int32_t> areas;
    for (BankVoiceGroup& g : p.voiceGroups) {
      // The slots TranslatePresetToEmax filled with the primary and secondary voice numbers.
      for (int slot : {5, 6}) {
        std::int32_t& v = g.values[static_cast<std::size_t>(slot)];
        const auto found = voiceNumbers.find(v);
        v = v == -1 || found == voiceNumbers.end() ? kNoKeyArea : found->second;
      }
      // Areas are numbered as they first appear, and groups made from runs of the same entry share
      // a number: 7, 9, 7 become 0, 1, 0. The size is read before the new area is added, which is
      // what makes it the next free number.
      const auto known = areas.find(g.keyArea);
      const std::int32_t area = known != areas.end() ? known->second : static_cast<std::int32_t>(areas.size());
      areas.emplace(g.keyArea, area);
      g.keyArea = area;
    }
    for (std::int32_t& k : p.keyMap) {
      const auto found = areas.find(k);
      k = found != areas.end() ? found->second : kNoKeyArea;
    }
  }
  return InitResultRecord();
}

ResultRecord AssembleEmaxBanks(CallContext& ctx, const BankClusterList& clusters, const InternalBank& bank,
                               const WavRecordList* clusterWavs, const TargetNamingRecord& target,
                               BankPointerList* banks, int memoryOption, int* clampFlag) {
  const std::string& baseName = target.baseName;
  const std::string& extension = target.extension;
  // One flag for all the banks: it starts at 1, passes through every preset, and is handed back
  // even when the run fails.
  int clamp = 1;
  const int emaxII = memoryOption != 0 ? 1 : 0;
  const SamplerType samplerType = emaxII != 0 ? kSamplerEmaxII : kSamplerEmaxI;
  const std::int32_t base = GetClusterNumberBase(ctx, clusters);
  // Option 0, the Emax I, still counts as one memory unit; otherwise the option is the number of
  // units.
  const std::int64_t memoryWords = static_cast<std::int64_t>(memoryOption == 0 ? 1 : memoryOption) * kEmaxMemoryUnit;
  ResultRecord r = InitResultRecord();
  // The bank does not change while its banks are assembled: its items are
  // looked up by number once for every preset's size, not walked for each.
  const ItemsByNumber items(bank);
  // The first file of each identifier, as a walk of the list finds it.
  std::unordered_map<std::int32_t, const WavFileRecord*> wavsById;
  if (clusterWavs != nullptr)
    for (const WavFileRecord& w : *clusterWavs) wavsById.emplace(w.id, &w);
  for (std::size_t i = 0; i < clusters.size() && r.ok(); ++i) {
    const BankCluster& cluster = clusters[i];
    BankRecord out = NewBankRecord(ctx);
    // The first sample starts after the reserved words. They stay part of position, so the data
    // size below includes them.
    std::int64_t position = GetReservedSampleWords(ctx, samplerType);
    for (std::size_t j = 0; j < cluster.samples.size(); ++j) {
      const ClusterSample& cs = cluster.samples[j];
      if (cs.member % 100 != 1) continue;
      BankSample s;
      std::int64_t used = 0;
      const ClusterWavLookup wav{.wavs = clusterWavs,
                                 .numberBase = base,
                                 .clusterNumber = cluster.number,
                                 .position = static_cast<std::int32_t>(j),
                                 .wavsById = clusterWavs != nullptr ? &wavsById : nullptr,
                                 .items = &items};
      r = TranslateSampleToEmax(ctx, cs, wav, bank, position, emaxII, &s, &used);
      if (!r.ok()) break;
      out.samples.push_back(s);
      position += used;
    }
    // The record goes to the caller with the samples finished so far, but without its header
    // fields, name or location.
    if (!r.ok()) {
      banks->push_back(std::move(out));
      break;
    }
    out.presetAddress.fill(-1);
    std::int32_t offset = kFirstPresetOffset;
    std::int32_t lastVoices = 0;
    std::size_t slot = 0;
    for (const ClusterPreset& cp : cluster.presets) {
      if (cp.member % 100 != 1) continue;
      BankPreset p;
      // The flag and the voice count travel in and out, so a clamp in an earlier preset is not
      // lost when a later one needs none.
      EmaxPresetTranslation translated{.clampFlag = clamp, .voiceCount = lastVoices};
      r = TranslatePresetToEmax(ctx, cp, bank, nullptr, &cluster, emaxII, &p, translated, &items);
      clamp = translated.clampFlag;
      lastVoices = translated.voiceCount;
      if (!r.ok()) break;
      // Presets follow one another without gaps: sizes 300 and 250 put the first at 428, the
      // second at 728 and the next at 978. Table entries that are not used keep their -1.
      if (slot < 100) out.presetAddress[slot++] = offset;
      out.presets.push_back(std::move(p));
      offset += translated.size;
    }
    // A word is two bytes on the Emax II and one on the Emax I, so 1000 words are 2000 or 1000
    // bytes.
    const std::int64_t dataBytes = position * (emaxII != 0 ? 2 : 1);
    out.bankNumber = cluster.number;
    out.samplerCode = static_cast<std::int8_t>(samplerType);
    out.status = kStatusValid;
    // The bank file holds the whole bank: it is the first disk of its set.
    out.diskNumber = 1;
    out.sequenceAddress.fill(-1);
    // Entry 50 holds the memory size in words, so it must be set after the fill with -1.
    out.sequenceAddress[50] = static_cast<std::int32_t>(memoryWords);
    out.voiceAddress.fill(0);
    out.sampleCount = static_cast<std::int32_t>(out.samples.size());
    out.presetCount = static_cast<std::int32_t>(out.presets.size());
    out.voiceCount = lastVoices;
    // Each sample has a 32-byte entry, and the entries end where the parameter area ends: three
    // samples start 96 bytes before it.
    out.sampleParameterAddress = kEmaxParameterArea - 32 * out.sampleCount;
    out.totalSampleBytes = static_cast<std::int32_t>(dataBytes);
    out.bankSize = static_cast<std::int32_t>(kEmaxParameterArea + dataBytes);
    out.sampleDataEnd = out.bankSize;
    // Rounds up, so a single byte over a full unit needs one more disk.
    out.requiredDisks = static_cast<std::int32_t>((dataBytes + kEmaxMemoryUnit - 1) / kEmaxMemoryUnit);
    out.startupPreset = 0;
    out.startupSequence = 0;
    out.sequenceDataSize = 0;
    out.sequenceCount = 0;
    std::string shortName = out.presets.empty() ? "EMPTY BANK" : out.presets.front().name;
    shortName = StripCharacter(ctx, shortName, ' ', 1).substr(0, 16);
    out.presetName = MakeSamplerSafeName(ctx, shortName, samplerType);
    // A failure among the presets is acted on only here, so the record returned has its header
    // filled for the presets that succeeded.
    if (!r.ok()) {
      banks->push_back(std::move(out));
      break;
    }
    // Goes by auxNumber, the preset's number in the source, and not by its number in the new bank.
    const BankNamingPreset first = FirstPresetForBankName(out.presets, &BankPreset::auxNumber);
    std::string name;
    r = MakeTargetPresetName(ctx,
                             {.targetSamplerType = samplerType,
                              .targetImageType = target.targetImageType,
                              .sourceBankName = &bank.name,
                              .sourcePresetName = &first.name,
                              .sourcePresetNumber = first.number,
                              .bankSequence = cluster.number,
                              .bankCount = static_cast<std::int32_t>(clusters.size()),
                              .ruleCode = target.ruleCode,
                              .useCurrentPreset = target.useCurrentPreset,
                              .bankSuffixStyle = target.bankSuffixStyle,
                              .sourceKind = target.sourceKind},
                             {.name = &name});
    if (!r.ok()) {
      banks->push_back(std::move(out));
      break;
    }
    out.name = name;
    // A first number of -1 keeps the cluster's own number. Otherwise the banks count up from it: 5
    // gives 5, 6, 7.
    const std::int32_t number =
        target.firstNumber == -1 ? cluster.number : target.firstNumber + static_cast<std::int32_t>(i);
    const std::string fileName = clusters.size() > 1 || target.alwaysNumber == 1
                                     ? Format("%s_%d.%s", baseName.c_str(), number, extension.c_str())
                                     : Format("%s.%s", baseName.c_str(), extension.c_str());
    LocationRecord location = NewLocation(ctx);
    location.slot = cluster.number;
    location.name = fileName;
    // Folder and file name are joined as they are, so the folder must bring its own closing
    // separator.
    location.fullPath = Format("%s%s", target.folder.c_str(), fileName.c_str());
    location.imageType = emaxII != 0 ? kImageTypeEmaxIIBank : kImageTypeEmaxIBank;
    location.sizeLow = static_cast<std::uint32_t>(out.bankSize);
    location.device.sectorSize = 512;
    out.locations = {location};
    r = RenumberEmaxBankItems(ctx, &out);
    banks->push_back(std::move(out));
  }
  if (clampFlag != nullptr) *clampFlag = clamp;
  return r;
}

} // namespace qorv
