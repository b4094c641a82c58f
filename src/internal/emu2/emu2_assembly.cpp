/*
 * Turns each cluster of a split bank into one Emulator II bank record. A running offset lays out
 * memory: member voices first, then presets, then sample data, and the same offset gives the
 * stored addresses and sizes. Samples are translated before voices and voices before presets,
 * because the preset translation is handed the finished voice list. Once a record has its name and
 * target file it is renumbered, and it joins the output list even after a failure.
 */
#include "internal/emu2/emu2_assembly.h"

#include <map>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/emu2/emu2_preset_out.h"
#include "internal/emu2/emu2_voice_out.h"
#include "internal/item_lookup.h"
#include "internal/target_names.h"
#include "prefs/name_chars.h"

namespace qorv {

namespace {

constexpr std::int32_t kEiiAssemblyHeader = 1280;
constexpr std::int32_t kEiiAssemblyVoiceBytes = 256;
// Marks empty keys and voice slots while numbers are being mapped. Their final value, kNoKeyArea,
// could also be an old number and would then be mapped like one.
constexpr std::int32_t kEiiPlaceholder = 99999;

// A number without an entry comes back unchanged, so a reference to an item outside the bank's
// lists keeps its old value.
std::int32_t Renumbered(const std::map<std::int32_t, std::int32_t>& numbers, std::int32_t value) {
  const auto found = numbers.find(value);
  return found != numbers.end() ? found->second : value;
}

} // namespace

ResultRecord RenumberEiiBank(CallContext&, BankRecord* bank) {
  for (BankPreset& p : bank->presets) {
    for (std::int32_t& k : p.keyMap)
      if (k == -1) k = kEiiPlaceholder;
    for (BankVoiceGroup& g : p.voiceGroups)
      for (const std::size_t slot : {std::size_t{5}, std::size_t{6}})
        if (g.values[slot] == -1) g.values[slot] = kEiiPlaceholder;
  }
  std::int32_t next = 0;
  for (BankPreset& p : bank->presets) p.number = ++next;

  // Old number to new number. With voices 7, 3 and 12 the map holds 7 to 1, 3 to 2 and 12 to 3, so
  // a slot holding 12 becomes 3. emplace keeps the first entry, so references to a duplicated
  // number lead to its first voice.
  std::map<std::int32_t, std::int32_t> voices;
  next = 0;
  for (BankVoice& v : bank->voices) {
    voices.emplace(v.number, ++next);
    v.number = next;
  }
  for (BankPreset& p : bank->presets) {
    // The presets hold voice records of their own, which must get the same numbers as the bank's
    // list.
    for (BankVoice& v : p.voices) v.number = Renumbered(voices, v.number);
    for (BankVoiceGroup& g : p.voiceGroups)
      for (const std::size_t slot : {std::size_t{5}, std::size_t{6}})
        if (g.values[slot] != kEiiPlaceholder) g.values[slot] = Renumbered(voices, g.values[slot]);
  }

  std::map<std::int32_t, std::int32_t> samples;
  next = 0;
  for (BankSample& s : bank->samples) {
    samples.emplace(s.number, ++next);
    s.number = next;
  }
  // A voice names its sample twice, in parameter 45 and in its sample record; both go through the
  // same map so that they stay equal if they were equal before.
  const auto follow = [&](BankVoice& v) {
    v.params[45] = Renumbered(samples, v.params[45]);
    v.sample.number = Renumbered(samples, v.sample.number);
  };
  for (BankVoice& v : bank->voices) follow(v);
  for (BankPreset& p : bank->presets)
    for (BankVoice& v : p.voices) follow(v);

  for (BankPreset& p : bank->presets) {
    // Owners are numbered afresh for each preset, so the map must not outlive one pass of this
    // loop.
    std::map<std::int32_t, std::int32_t> owners;
    for (BankVoiceGroup& g : p.voiceGroups) {
      if (g.keyArea < 0) continue;
      // The size is read before the insertion, so a new owner gets the next free number and a
      // known one keeps its own: key areas 4, 9, 4 become 1, 2, 1.
      const auto known = owners.try_emplace(g.keyArea, static_cast<std::int32_t>(owners.size()) + 1);
      g.keyArea = known.first->second;
    }
    // Keys still hold the old owners: map them once, all at the same time.
    for (std::int32_t& k : p.keyMap)
      if (k != kEiiPlaceholder) k = Renumbered(owners, k);
    // Only now can the empty keys take their final value; before the mapping above it could have
    // been taken for an owner's old number.
    for (std::int32_t& k : p.keyMap)
      if (k == kEiiPlaceholder) k = kNoKeyArea;
    for (BankVoiceGroup& g : p.voiceGroups)
      for (const std::size_t slot : {std::size_t{5}, std::size_t{6}})
        if (g.values[slot] == kEiiPlaceholder) g.values[slot] = kNoKeyArea;
  }
  return InitResultRecord();
}

ResultRecord AssembleEiiBanks(CallContext& ctx, const BankClusterList& clusters, const InternalBank& bank,
                              const WavRecordList* clusterWavs, const TargetNamingRecord& naming,
                              BankPointerList* banks, int* tuningsKept) {
  int kept = 1;
  const std::int32_t base = GetClusterNumberBase(ctx, clusters);
  // Every cluster's samples and voices are looked up by number in the whole bank.
  const ItemsByNumber places(bank);
  ResultRecord r = InitResultRecord();
  for (std::size_t i = 0; i < clusters.size() && r.ok(); ++i) {
    const BankCluster& cluster = clusters[i];
    BankRecord out = NewBankRecord(ctx);
    out.presetAddress.fill(0);
    out.sequenceAddress.fill(0);
    out.voiceAddress.fill(0);
    std::int32_t offset = kEiiAssemblyHeader;
    std::size_t slot = 0;
    for (const ClusterVoice& v : cluster.voices) {
      if (v.member != 1) continue;
      // A voice beyond the address table gets no entry but still takes its 256 bytes. Three member
      // voices lie at 1280, 1536 and 1792, and the first preset then starts at 2048.
      if (slot < out.voiceAddress.size()) out.voiceAddress[slot++] = offset;
      offset += kEiiAssemblyVoiceBytes;
    }
    slot = 0;
    for (const ClusterPreset& p : cluster.presets) {
      if (p.member != 1) continue;
      bool known = false;
      for (const PresetNode& node : bank.presets)
        known = known || (node.preset && node.preset->status == kItemValid && node.preset->number == p.number);
      if (!known) {
        r = MakeResult(648, 'F',
                       Format("Inconsistency error. Preset %d not found during size calculations in translation "
                              "process to EmuII.",
                              p.number));
        break;
      }
      std::int32_t size = 0;
      r = ComputeEiiPresetParameterSize(ctx, 0, &p, p.number, bank, &size, &places);
      if (!r.ok()) break;
      if (slot < out.presetAddress.size()) out.presetAddress[slot++] = offset;
      offset += size;
    }
    // End of the parameters and start of the sample data. The voices' sample walk below starts
    // from the same address as the sample loop, and the size fields are derived from it.
    const std::int32_t parameterEnd = offset;
    for (std::size_t j = 0; j < cluster.samples.size() && r.ok(); ++j) {
      const ClusterSample& cs = cluster.samples[j];
      if (cs.member != 1) continue;
      BankSample s;
      std::int64_t size = 0;
      // The position counts every entry of the cluster's sample list, members or not, so it must
      // stay the list index and not the number of samples translated so far.
      const ClusterWavLookup wav{.wavs = clusterWavs,
                                 .numberBase = base,
                                 .clusterNumber = cluster.number,
                                 .position = static_cast<std::int32_t>(j)};
      r = TranslateSampleToEii(ctx, cs, wav, bank, nullptr, 0, offset, &s, &size, &places);
      if (!r.ok()) break;
      s.voiceSample = 0;
      out.samples.push_back(std::move(s));
      offset += static_cast<std::int32_t>(size);
    }
    EiiSampleWalk walk(cluster.samples, parameterEnd, &places);
    for (const ClusterVoice& cv : cluster.voices) {
      if (!r.ok()) break;
      if (cv.member != 1) continue;
      BankVoice v;
      r = TranslateVoiceToEii(ctx, cv.number, bank, walk, &v, &kept);
      if (r.ok()) out.voices.push_back(std::move(v));
    }
    for (const ClusterPreset& cp : cluster.presets) {
      if (!r.ok()) break;
      if (cp.member != 1) continue;
      BankPreset p;
      r = TranslatePresetToEii(ctx, cp, bank, &p, &out.voices, &places);
      if (r.ok()) out.presets.push_back(std::move(p));
    }
    // The partly filled record is still handed over, so the list ends with the bank that failed.
    if (!r.ok()) {
      banks->push_back(std::move(out));
      break;
    }
    out.bankNumber = cluster.number;
    const std::string first = out.presets.empty() ? "EMPTY BANK" : out.presets.front().name;
    out.presetName = MakeSamplerSafeName(ctx, FitTextToWidth(ctx, first, 16, 0, 1), kSamplerEmulatorII);
    out.diskNumber = 99;
    const BankNamingPreset source = FirstPresetForBankName(out.presets, &BankPreset::auxNumber);
    std::string name;
    r = MakeTargetPresetName(ctx,
                             {.targetSamplerType = kSamplerEmulatorII,
                              .targetImageType = naming.targetImageType,
                              .sourceBankName = &bank.name,
                              .sourcePresetName = &source.name,
                              .sourcePresetNumber = source.number,
                              .bankSequence = out.bankNumber,
                              .bankCount = static_cast<std::int32_t>(clusters.size()),
                              .ruleCode = naming.ruleCode,
                              .useCurrentPreset = naming.useCurrentPreset,
                              .bankSuffixStyle = naming.bankSuffixStyle,
                              .sourceKind = naming.sourceKind},
                             {.name = &name});
    if (!r.ok()) {
      banks->push_back(std::move(out));
      break;
    }
    out.name = name;
    out.samplerCode = 5;
    out.status = kStatusValid;
    out.sampleParameterAddress = parameterEnd;
    out.sampleDataEnd = offset;
    out.sequenceDataSize = 0;
    out.totalSampleBytes = offset - parameterEnd;
    out.bankSize = offset;
    out.startupPreset = 1; // the presets are numbered from 1 below
    out.startupSequence = 0;
    out.sampleCount = static_cast<std::int32_t>(out.samples.size());
    out.presetCount = static_cast<std::int32_t>(out.presets.size());
    out.voiceCount = static_cast<std::int32_t>(out.voices.size());
    out.sequenceCount = 0;
    // Without a first number (-1) the file takes the cluster's number; otherwise numbers count up
    // from it, so a first number of 5 gives 5, 6, 7. The number appears in the file name only with
    // several clusters or when alwaysNumber is 1.
    const std::int32_t number = naming.firstNumber == -1 ? cluster.number
                                                         : naming.firstNumber + static_cast<std::int32_t>(i);
    const std::string fileName =
        clusters.size() > 1 || naming.alwaysNumber == 1
            ? Format("%s_%d.%s", naming.baseName.c_str(), number, naming.extension.c_str())
            : Format("%s.%s", naming.baseName.c_str(), naming.extension.c_str());
    LocationRecord location = NewLocation(ctx);
    location.slot = out.bankNumber;
    location.status = 99;
    location.name = fileName;
    location.fullPath = Format("%s%s", naming.folder.c_str(), fileName.c_str());
    location.imageType = kImageTypeEmuIIBank;
    location.sizeHigh = 0;
    // 485887 bytes: 948 sectors of 512 bytes plus 511, which still divides down to 948 whole
    // sectors.
    location.sizeLow = 948u * 512u + 511u;
    location.device.kind = 0;
    location.device.sectorSize = 512;
    location.device.path = "HD_PC";
    location.device.driveClass = location.device.mediaVariant = location.device.unusable = 0;
    out.locations = {location};
    out.locationCount = 1;
    // Comes after all translation, when the record's lists and the references between them are
    // complete.
    r = RenumberEiiBank(ctx, &out);
    banks->push_back(std::move(out));
  }
  if (tuningsKept != nullptr) *tuningsKept = kept;
  return r;
}

} // namespace qorv
