/*
 * Lays a list of WAV files out over the key areas of a new internal bank and has the result
 * checked against the target sampler. Refusals and counts come first, then a construction record
 * with a fresh bank is filled preset by preset: slots are worked out, their key areas made, and
 * the files assigned last. Except on the Emulator I, the running count of assigned files is also
 * the place in the list where the next preset starts. The caller's bank is replaced only after
 * this succeeds, so an earlier failure leaves it as it was.
 */
#include "internal/emax/wav_bank_builder.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "bank/layout_key_areas.h"
#include "base/format.h"
#include "base/progress_part.h"
#include "base/progress_sink.h"
#include "catalogue/sampler_types.h"
#include "catalogue/sound_assignment.h"
#include "internal/bank_validation.h"
#include "internal/construction_history.h"
#include "internal/construction_key_changes.h"
#include "internal/item_lookup.h"
#include "internal/key_area_rules.h"
#include "internal/layout_wav_keys.h"
#include "internal/wav_key_assignment.h"
#include "records/construction_record.h"

namespace qorv {

namespace {

constexpr int kWavKeysPerPreset = 61;
// A keyboard of more than 61 keys is filled from here, which gives keys 15 to 75.
constexpr int kWavFirstWideKey = 15;
constexpr int kEmuIUpperKeys = 24;

// One key area of the preset being built and the file it takes.
struct WavKeySlot {
  // Both ends belong to the area, so an area of a single key holds the same number twice.
  int lowKey = -1;
  int highKey = -1;
  // With -1 the key area is still made, but no file goes on it.
  std::int32_t wavId = -1;
};

// The preset's key areas, one per slot; with one file for the sampler's
// current preset, its transposition set for the sample rate too.
ResultRecord MakeWavKeyAreas(CallContext& ctx, ConstructionRecord& record, const WavBankRequest& request, int p,
                             const std::vector<WavKeySlot>& slots) {
  ResultRecord r = InitResultRecord();
  for (const WavKeySlot& s : slots) {
    ConstructionKeyChange change;
    change.presetNumber = p;
    change.targetSamplerType = request.targetSamplerType;
    change.lowKey = s.lowKey;
    change.highKey = s.highKey;
    change.applyMode = 2;
    change.slotMode = kKeySlotPri;
    KeyChangeOutcome outcome;
    r = ApplyConstructionKeyChange(ctx, record, change, &outcome);
    if (!r.ok()) break;
    // A file on a key area that could not be made would replace the one
    // already there.
    if (outcome.applied != 1) {
      r = MakeResult(1876, 'F',
                     Format("Inconsistency error. Key area %d - %d can not be made in preset %d. Reasoncode is %d. "
                            "QORV can not continue",
                            s.lowKey, s.highKey, p, outcome.reason));
      break;
    }
    // Only the one-file mode goes on to the transposition; with all files the key area alone is
    // enough at this stage.
    if (request.mode != 1) continue;
    PresetNode* node = FindPreset(ctx, *record.bank, p, -1);
    if (node == nullptr || !node->preset) {
      r = MakeResult(kWavBankPresetMissing,
                     Format(kWavBankPresetMissingText,
                            p));
      break;
    }
    // The voicegroup's number is known only from the outcome of the key change, so the lookup has
    // to follow it.
    InternalVoicegroup* g = FindVoicegroup(ctx, *node->preset, outcome.voicegroup);
    if (g == nullptr) {
      r = MakeResult(kWavBankVoicegroupMissing,
                     Format(kWavBankVoicegroupMissingText,
                            outcome.voicegroup));
      break;
    }
    // Four calls cover both slots with both values, and the first failure ends them. What the call
    // writes to changed is not looked at, so a call that alters nothing is no error.
    for (int slot = 0; slot < 2 && r.ok(); ++slot) {
      for (int value = 0; value < 2 && r.ok(); ++value) {
        int changed = 0;
        r = ChangeKeyAreaTuning(ctx, request.targetSamplerType, *record.bank, *node->preset, *g,
                                {kChangeTransposition, slot, value, request.sampleRate}, &changed);
      }
    }
    if (!r.ok()) break;
  }
  return r;
}

// Each slot's file assigned to its key area; counts the files assigned.
ResultRecord AssignWavsToKeyAreas(CallContext& ctx, ConstructionRecord& record, const WavBankRequest& request, int p,
                                  const std::vector<WavKeySlot>& slots, const WavRecordList& files,
                                  const std::string& wavLabel, const ProgressPart& progress, int& assigned) {
  ResultRecord r = InitResultRecord();
  for (std::size_t k = 0; r.ok() && k < slots.size(); ++k) {
    const WavKeySlot& s = slots[k];
    // Skipped slots are not counted, so assigned counts files placed and not key areas made.
    if (s.wavId == -1) continue;
    // The lookup goes by ID because the Emulator I's slots are filled from a separate copy of the
    // list. The IDs in the list must differ: of two records with the same one, the first would be
    // taken for both.
    const auto wav = std::find_if(files.begin(), files.end(), [&](const WavFileRecord& w) { return w.id == s.wavId; });
    if (wav == files.end()) {
      r = MakeResult(1317, 'F',
                     Format("Inconsistency error. %s file with internal ID %d can not be found. QORV can not continue.",
                            wavLabel.c_str(), s.wavId));
      break;
    }
    WavKeyAssignment how;
    how.samplerType = request.targetSamplerType;
    how.unused = request.unusedWord;
    how.presetNumber = p;
    how.slot = 0;
    how.lowKey = s.lowKey;
    how.highKey = s.highKey;
    how.renumberMode = 2;
    how.passed1 = request.sampleRate;
    how.passed2 = request.stereoHandling;
    how.reuse = 0;
    WavAssignmentCounts counts;
    r = AssignWavToPresetKeys(ctx, *record.bank, how, *wav, &counts);
    if (!r.ok()) break;
    ++assigned;
    // The step passed in is the one before this work, so the 1 added here leads to the same step
    // that AddWavFilesToBank began.
    if (progress.progressOn != 0) AdvanceProgress(ctx, 1, progress.progressLevel, progress.progressStep + 1, assigned);
  }
  return r;
}

} // namespace

ResultRecord AddWavFilesToBank(CallContext& ctx, InternalBank& bank, const WavBankRequest& request,
                               const WavRecordList& files, ResultRecord* report) {
  // A failure before the validation leaves success in the report, so the returned record has to be
  // looked at first.
  if (report != nullptr) *report = InitResultRecord();
  const SamplerType type = request.targetSamplerType;
  std::string wavLabel = "WAV", samplerLabel = "sampler";
  ResultRecord r = GetSamplerTypeName(ctx, kSamplerWav,
                                      {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}}, nullptr,
                                      &wavLabel, nullptr);
  if (r.ok()) r = GetSamplerTypeName(ctx, type, {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}},
                                     nullptr, &samplerLabel, nullptr);
  if (!r.ok()) return r;
  // Only 16-bit PCM files become samples: any other would end the
  // conversion after the bank was built from it.
  for (const WavFileRecord& w : files) {
    r = RefuseUnusableWav(w, wavLabel);
    if (!r.ok()) return r;
  }
  const int n = static_cast<int>(files.size());
  // An empty list is refused here too, as the one slot of this mode reads the first file.
  if (request.mode == 1 && n != 1)
    return MakeResult(1873, 'F',
                      Format("Too many %s files in memory. Reasoncode is %d. QORV can not continue.", wavLabel.c_str(), n));
  int startAtUser = 0, userOnly = 0;
  // For other targets, and for a single file, both flags stay 0 and the keys below follow from the
  // sampler's own range.
  if (type == kSamplerSp12 && request.mode == 0) {
    Sp12ConversionOptions plan;
    r = MapSp12SoundsToKeys(ctx,
                            {.sourceType = kSamplerWav, .emulatorISelector = -1, .filesFlag = 1,
                             .pairingMode = request.memoryVariant, .itemCount = n, .presetCount = -1, .midiFlag = 0},
                            &plan);
    if (!r.ok()) return r;
    startAtUser = plan.startAtUser;
    userOnly = plan.userOnly;
  }
  const bool emuI = type == kSamplerEmulatorI;
  SamplerTypeInfo info;
  r = GetSamplerTypeInfo(ctx, type, emuI ? request.formatCategory : request.memoryVariant, &info);
  if (!r.ok()) return r;
  int keys = info.HighestKey - info.LowestKey + 1;
  int firstKey = info.LowestKey;
  if (keys > kWavKeysPerPreset) {
    keys = kWavKeysPerPreset;
    firstKey = kWavFirstWideKey;
  }
  // The sampler's limit on key areas can lie below 61, and the number of presets is reckoned from
  // the smaller of the two.
  int perPreset = std::min(info.MaxKeyAreasPerPreset, kWavKeysPerPreset);
  if (userOnly == 1) keys = perPreset = 8;
  if (startAtUser == 1) firstKey = info.HighestKey - 7;
  // Rounded up, so that a remainder gets a preset of its own: 130 files at 61 per preset give (130
  // + 60) / 61 = 3. No files give no presets, and the building loops below are then passed over.
  const int presetsNeeded = perPreset > 0 ? (n + perPreset - 1) / perPreset : 0;
  int memory = 0;
  // No names are asked for; the call only supplies the number that goes into the construction
  // header as the variant setting.
  r = GetSamplerTypeName(ctx, type,
                         {.value = request.memoryVariant, .wantNames = kWithoutNames,
                          .wording = {.keepPunctuation = kKeepPunctuation}},
                         &memory, nullptr, nullptr);
  if (!r.ok()) return r;
  if (presetsNeeded > info.MaxPresets)
    return MakeResult(1872, 'E',
                      Format("There would be too many samples in the %s bank. The maximum allowed number of %s-based "
                             "samples per bank is %s, while %s %s files have been selected. Please reduce the number "
                             "of %s files in the selectionlist.",
                             samplerLabel.c_str(), wavLabel.c_str(), Format("%d", info.MaxPresets * perPreset).c_str(),
                             Format("%d", n).c_str(), wavLabel.c_str(), wavLabel.c_str()));
  const int progressStep = request.progressStep + 1;
  if (request.progressDrawn != 0)
    BeginProgressStep(ctx, request.progressLevel, progressStep, n, request.progressShare);
  int lowerCount = 0, upperCount = 0;
  EmuIWavIds lowerIds{}, upperIds{};
  if (emuI) {
    WavRecordList laid = CopyWavRecordList(ctx, files);
    if (request.mode == 1 && request.formatCategory != 1 && !laid.empty()) laid.push_back(laid.front());
    r = AssignWavsToEmulatorIKeys(ctx, laid, request.formatCategory == 1 ? 1 : 0, &lowerCount, &upperCount,
                                  &lowerIds, &upperIds);
    if (!r.ok()) return r;
    if (lowerCount == 5) lowerCount = 6;
    if (upperCount == 5) upperCount = 6;
    // The counts size the slot list below, so a negative one is held at 0.
    lowerCount = std::max(lowerCount, 0);
    upperCount = std::max(upperCount, 0);
  }
  std::unique_ptr<ConstructionRecord> record = NewConstructionRecord(ctx);
  r = InitConstructionFileHeader(ctx, 1, 0, type, &record->header);
  if (!r.ok()) return r;
  auto& settings = record->header.settings;
  settings[kConstructionVariantSetting] = memory;
  settings[kConstructionDataSelectorSetting] = request.sampleRate;
  settings[kConstructionStereoSetting] = request.stereoHandling;
  // The area counts go in after the change from 5 to 6, so the header agrees with the slots made
  // from the same counts.
  if (emuI) {
    settings[kConstructionLowerAreasSetting] = lowerCount;
    settings[kConstructionUpperAreasSetting] = upperCount;
  }
  record->bank = NewInternalBank(ctx);
  InternalBank& built = *record->bank;
  (void)InitBankHeader(ctx, 0, &built); // cannot fail
  built.name = request.bankName;
  built.sourceName = request.bankName;
  built.presetCount = presetsNeeded;
  // The presets are numbered from 0 and all exist before the first key change, which names its
  // preset by number.
  for (int p = 0; p < presetsNeeded; ++p) {
    PresetNode node = NewPresetNode(ctx);
    node.preset = NewInternalPreset(ctx);
    r = InitPreset(ctx, 1, p, &*node.preset);
    if (!r.ok()) return r;
    built.presets.push_back(std::move(node));
  }
  int assigned = 0;
  for (int p = 0; p < presetsNeeded && r.ok(); ++p) {
    const int remaining = n - assigned;
    int slotCount = 0;
    if (emuI) slotCount = request.formatCategory == 1 ? lowerCount : lowerCount + upperCount;
    else slotCount = request.mode == 0 ? std::min(remaining, keys) : 1;
    std::vector<WavKeySlot> slots(static_cast<std::size_t>(std::max(slotCount, 0)));
    for (int k = 0; k < slotCount; ++k) {
      WavKeySlot& s = slots[static_cast<std::size_t>(k)];
      if (emuI) {
        const bool upper = k >= lowerCount;
        const int count = upper ? upperCount : lowerCount;
        // Areas count from 1 within their own sound, while k runs on through both. With 6 lower
        // areas, k = 6 is area 1 of the upper sound and takes entry 0 of its IDs.
        const int area = upper ? k - lowerCount + 1 : k + 1;
        const int offset = upper ? kEmuIUpperKeys : 0;
        s.lowKey = GetEmuIKeyArea(ctx, count, area, kEmuIFieldLowKey) + offset;
        // The last upper area is one key longer than the table gives, so that it takes in the
        // keyboard's top key.
        s.highKey = GetEmuIKeyArea(ctx, count, area, kEmuIFieldHighKey) + offset + (upper && area == count ? 1 : 0);
        s.wavId = (upper ? upperIds : lowerIds)[static_cast<std::size_t>(area - 1)];
      } else {
        s.lowKey = firstKey + k;
        // The first eight files take the top eight keys and the next ones the 24 keys right below
        // them. With a highest key of 60, firstKey is 53: files 0 to 7 go on keys 53 to 60, file 8
        // on key 29 and file 31 on key 52.
        if (type == kSamplerSp12 && startAtUser == 1 && userOnly == 0 && k >= 8) s.lowKey = firstKey - 24 + (k - 8);
        // With all files each one gets a single key; one file alone stretches from the first key
        // to the sampler's highest.
        s.highKey = request.mode == 0 ? s.lowKey : info.HighestKey;
        s.wavId = files[static_cast<std::size_t>(assigned + k)].id;
      }
    }
    // All key areas of the preset are made before any file is assigned, because the assignment
    // names its area by the low and high key.
    r = MakeWavKeyAreas(ctx, *record, request, p, slots);
    if (r.ok())
      r = AssignWavsToKeyAreas(ctx, *record, request, p, slots, files, wavLabel,
                               {.progressOn = request.progressDrawn,
                                .progressLevel = request.progressLevel,
                                .progressStep = request.progressStep},
                               assigned);
    // The Emulator I lays every file out in its one preset.
    if (emuI) assigned = n;
  }
  if (!r.ok()) return r;
  bank = *record->bank;
  int valid = 1;
  ValidationIssue issue;
  r = ValidateBankForTarget(ctx, 1, 0, 1, bank,
                            {.samplerType = type,
                             .subtype = request.memoryVariant,
                             .minRate = request.sampleRate,
                             .contentFlag = request.stereoHandling},
                            &valid, &issue);
  // A bank that does not pass is not a failure of this call: the returned record stays a success,
  // the caller's bank stays filled, and the issue reaches the caller only through the report.
  if (r.ok() && valid != 1 && report != nullptr) *report = MakeResult(issue.code, issue.severity, issue.text);
  return r;
}

} // namespace qorv
