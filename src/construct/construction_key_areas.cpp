#include "construct/construction_key_areas.h"

#include <memory>
#include <vector>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "construct/construction_dialogs.h"
#include "construct/construction_editor.h"
#include "construct/construction_holder.h"
#include "construct/construction_target_model.h"
#include "construct/construction_undo.h"
#include "construct/key_area_dialogs.h"
#include "internal/bank_fields.h"
#include "internal/bank_snapshot.h"
#include "internal/bank_validation.h"
#include "internal/construction_key_changes.h"
#include "internal/construction_settings.h"
#include "internal/family_tuning_ranges.h"
#include "internal/item_lookup.h"
#include "internal/key_area_runs.h"
#include "internal/target_validation.h"
#include "internal/wav_key_assignment.h"
#include "prefs/preference_tables.h"
#include "samplers/sp12/sp12_names.h"
#include "screen/choice_menu.h"
#include "screen/item_selection.h"
#include "screen/list_view.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"

namespace qorv {
namespace {

constexpr int kKeyAreaValueWidth = 25;

struct KeyAreaLine {
  int code;
  const char* twoVoiceLabel;
  const char* oneVoiceLabel; // null: not on the one-voice list
};

constexpr KeyAreaLine kKeyAreaLines[] = {
    {kKeyAreaPriWav, "PRI Voice:  Assigned %s File", "Assigned %s File"},
    {kKeyAreaPriTransposition, "PRI Voice:  Transposition", "Transposition"},
    {kKeyAreaPriOriginalKey, "PRI Voice:  Original Note", "Original Note"},
    {kKeyAreaPriTuning, "PRI Voice:  Additional Tuning", "Additional Tuning"},
    {kKeyAreaSecWav, "SEC Voice:  Assigned %s File", nullptr},
    {kKeyAreaSecTransposition, "SEC Voice:  Transposition", nullptr},
    {kKeyAreaSecOriginalKey, "SEC Voice:  Original Note", nullptr},
    {kKeyAreaSecTuning, "SEC Voice:  Additional Tuning", nullptr},
};

bool HasOneVoiceList(SamplerType samplerType) { return ConstructionTargetModelOf(samplerType).oneVoiceList; }
bool IsWavCode(int code) { return code == kKeyAreaPriWav || code == kKeyAreaSecWav; }

// The first run of marked keys; false when no key is marked.
bool FindFirstMarkedRun(const ConstructionRecord& record, int* low, int* high) {
  int key = 0;
  while (key < kConstructionKeyCount && record.selectedKeys[static_cast<std::size_t>(key)] != 1) ++key;
  if (key >= kConstructionKeyCount) return false;
  *low = key;
  while (key + 1 < kConstructionKeyCount && record.selectedKeys[static_cast<std::size_t>(key + 1)] == 1) ++key;
  *high = key;
  return true;
}

ConstructionRecord* FindKeyScreenRecord(EventObject* keys, int code, const std::string& typeName,
                                        ResultRecord* failure) {
  int reason = 0;
  ConstructionRecord* record = GetScreenConstruction(keys, &reason);
  if (record == nullptr)
    *failure = MakeResult(code, 'F', Format("No %s file found in memory. Reason code %d.", typeName.c_str(), reason));
  return record;
}

struct LayerFacts {
  KeyRangeSummary summary;
  KeyLayerItems items;
};

ResultRecord CollectLayerFacts(CallContext& ctx, const InternalBank& bank, std::int32_t preset, int layer, int low,
                               int high, LayerFacts* facts) {
  ResultRecord r = CollectKeyRangeVoicegroups(ctx, bank, preset, layer, low, high, 1, &facts->summary);
  if (r.ok() && facts->summary.firstWithVoice >= 0) {
    int count = 0;
    r = FindKeyRangeItems(ctx, bank, preset, layer, low, high, 1, facts->summary.firstWithVoice, &count,
                          &facts->items);
  }
  return r;
}

std::string WavBaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

ResultRecord DescribeKeyAreaParameter(CallContext& ctx, const ConstructionRecord* record,
                                      const KeyAreaParameterQuery& query, std::string* text) {
  text->clear();
  std::string typeName;
  ResultRecord r = GetConstructionTypeNames(ctx, &typeName, nullptr);
  if (!r.ok()) return r;
  const PresetNode* node = nullptr;
  const int reason = record == nullptr ? 1 : !record->bank ? 2 : 0;
  if (reason == 0) node = FindPreset(ctx, *record->bank, -1, query.presetReference);
  if (reason != 0 || node == nullptr || !node->preset)
    return MakeResult(1261, 'F', Format("No %s file, bank or preset found in memory. Reason code %d.",
                                        typeName.c_str(), reason != 0 ? reason : 3));
  const InternalBank& bank = *record->bank;
  const std::int32_t preset = node->preset->number;
  const int own = query.layer, other = 1 - query.layer;
  LayerFacts facts[2];
  for (int l = 0; l < 2; ++l) {
    r = CollectLayerFacts(ctx, bank, preset, l, query.lowKey, query.highKey, &facts[l]);
    if (!r.ok()) return r;
  }
  int shown = own;
  bool otherMark = false;
  const std::int32_t handling = record->header.settings[5];
  if ((handling == 1 || handling == 3) && facts[own].items.sampleFound != 1 && facts[other].items.sampleFound == 1 &&
      facts[other].items.sample.channels == 2) {
    ItemUsageCounts uses;
    r = CollectItemUsage(ctx, kScopeOnly, 0, 0, &bank, nullptr, facts[other].items.sample.number, preset, -1, uses);
    if (!r.ok()) return r;
    if (uses.doubleUses == 0) {
      shown = other;
      otherMark = true;
    }
  }
  const LayerFacts& d = facts[shown];
  const char* mark = shown == 0 ? "[=PRI]" : "[=SEC]";
  std::string prefix;
  if (d.summary.mixed == 1) prefix = otherMark ? Format("%s(partly:) ", mark) : "(partly:) ";
  else if (otherMark) prefix = Format("%s ", mark);
  *text = facts[own].summary.severalVoices == 1 ? "(multiple)" : "(not assigned yet)";
  const KeyLayerItems& items = d.items;
  if (facts[own].summary.severalVoices == 1 || d.summary.allEmpty == 1 || items.voicegroupFound != 1 ||
      SlotVoice(items.voicegroup, shown) == -1)
    return r;
  const std::array<std::int32_t, kVoiceSlotWords>& slot = SlotWords(items.voicegroup, shown);
  switch (query.baseCode) {
  case kKeyAreaPriTransposition: *text = slot[kVoiceSlotTransposition] == 1 ? "OFF" : "ON"; break;
  case kKeyAreaPriOriginalKey: {
    std::string note;
    FormatNoteName(ctx, slot[kVoiceSlotOriginalKey], &note);
    if (ConstructionTargetModelOf(query.targetSamplerType).keysNameSounds) {
      std::string sound;
      GetSp12KeySoundName(ctx, slot[kVoiceSlotOriginalKey], record->header.settings[10], 1, &sound, 0);
      *text = Format("%s%s (%s)", prefix.c_str(), note.c_str(), sound.c_str());
    } else {
      *text = Format("%s%s", prefix.c_str(), note.c_str());
    }
    break;
  }
  case kKeyAreaPriWav:
    if (items.sampleFound != 1)
      return MakeResult(1263, 'F', Format("Sample not found in internal %s bank - this is impossible.",
                                          typeName.c_str()));
    if (items.sample.wavPath.empty()) *text = "(not assigned yet)";
    else
      *text = Format("%s%s", prefix.c_str(),
                     WavBaseName(items.sample.wavPath).substr(0, 260 - prefix.size()).c_str());
    break;
  case kKeyAreaPriTuning: {
    if (items.voiceFound != 1)
      return MakeResult(1264, 'F', Format("Voice not found in internal %s bank - this is impossible.",
                                          typeName.c_str()));
    const std::int32_t tuning = VoiceTuning(items.voice);
    if (tuning == -1) {
      *text = "(not assigned yet)";
      break;
    }
    FamilyTuningRange range;
    r = GetTuningRangeForFamily(ctx, query.targetSamplerType, -1, query.lowKey, query.highKey, query.lowKey, 1,
                                range);
    if (!r.ok()) return r;
    const int step = range.step;
    *text = step != 0 && step % 100 == 0 ? Format("%s%d Semitones", prefix.c_str(), tuning / 100)
                                         : Format("%s%d Cents", prefix.c_str(), tuning);
    break;
  }
  default: break;
  }
  return r;
}

EventObject* CheckSelectedKeyAreas(CallContext& ctx, EventObject* current, int* depth, int* ok) {
  *ok = 1;
  static constexpr std::int32_t kWanted[] = {kKeySelectionScreen};
  ItemSelectionCheck check;
  check.subcode = 1251;
  check.wantedTypes = kWanted;
  check.noListMode = kReportFatal;
  check.noneSelectedMode = kReportNone;
  check.tooManyMode = kReportNone;
  check.showFlag = 1;
  int marked = 0, checked = 0;
  EventObject* keys = CheckItemSelection(ctx, current, check, &marked, &checked, nullptr);
  if (keys == nullptr || checked != 1) {
    current->key = 0;
    return current;
  }
  std::string typeName;
  ResultRecord r = GetConstructionTypeNames(ctx, &typeName, nullptr);
  ConstructionRecord* record = r.ok() ? FindKeyScreenRecord(keys, 1250, typeName, &r) : nullptr;
  if (record == nullptr) {
    *ok = 0;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  PresetKeyMapScan scan;
  r = ScanPresetKeyMap(ctx, *record, 0, scan);
  if (!r.ok()) {
    *ok = 0;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  if (scan.fits == 1) return current;
  *ok = 0;
  std::string family;
  r = GetConstructionTarget(ctx, *record, &family, nullptr, nullptr);
  if (!r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  EventObject* warning = PushEventObject(ctx, current, depth, kPromptScreenType);
  if (ConstructionTargetModelOf(record->header.targetSamplerType).keysNameSounds) {
    std::string n1, n2, s1, s2;
    FormatNoteName(ctx, scan.lowestKey, &n1);
    FormatNoteName(ctx, scan.highestKey, &n2);
    GetSp12KeySoundName(ctx, scan.lowestKey, record->header.settings[10], 0, &s1, 0);
    GetSp12KeySoundName(ctx, scan.highestKey, record->header.settings[10], 0, &s2, 0);
    SetScreenLine(*warning, 1,
                  Format("Key area %s (%s) --> %s (%s) is not an allowed key area in %s samplers.", n1.c_str(),
                         s1.c_str(), n2.c_str(), s2.c_str(), family.c_str()));
  } else {
    std::string n1, n2;
    FormatNoteName(ctx, scan.lowestKey, &n1);
    FormatNoteName(ctx, scan.highestKey, &n2);
    SetScreenLine(*warning, 1,
                  Format("Key area %s --> %s is not an allowed key area in %s samplers.", n1.c_str(), n2.c_str(),
                         family.c_str()));
  }
  SetScreenLine(*warning, 2, "Please change your selection or choose another target sampler type.");
  SetScreenLine(*warning, 3, "Press any key...");
  ShowWarningPrompt(ctx, warning);
  return PopEventObject(ctx, warning, depth);
}

namespace {

std::vector<KeyAreaLine> KeyAreaLinesFor(SamplerType target) {
  std::vector<KeyAreaLine> lines;
  for (const KeyAreaLine& line : kKeyAreaLines)
    if (!HasOneVoiceList(target) || line.oneVoiceLabel != nullptr) lines.push_back(line);
  return lines;
}

// The line of the parameter; lines.size() when it has none.
std::size_t KeyAreaLineIndex(const std::vector<KeyAreaLine>& lines, int code) {
  std::size_t at = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].code == code) at = i;
  return at;
}

// One line per parameter of the key area, with its value.
ResultRecord FillKeyAreaParameterLines(CallContext& ctx, EventObject& list, const ConstructionRecord& working,
                                       const std::vector<KeyAreaLine>& lines, const KeyAreaParameterQuery& range,
                                       const std::string& wavName) {
  const SamplerType target = range.targetSamplerType;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int code = lines[i].code;
    KeyAreaParameterQuery query = range;
    query.layer = code >= kKeyAreaSecLayerCodes ? 1 : 0;
    query.baseCode = code >= kKeyAreaSecLayerCodes ? code - kKeyAreaSecLayerCodes : code;
    std::string value;
    const ResultRecord r = DescribeKeyAreaParameter(ctx, &working, query, &value);
    if (!r.ok()) return r;
    const char* label = HasOneVoiceList(target) ? lines[i].oneVoiceLabel : lines[i].twoVoiceLabel;
    const int n = static_cast<int>(i) + 1;
    std::string text = label;
    const std::size_t slot = text.find("%s");
    if (slot != std::string::npos) text.replace(slot, 2, wavName);
    SetScreenLine(list, n, text);
    ScreenLine& line = list.lines.back();
    line.number = n;
    line.lineNumber = n;
    line.ownerType = list.type;
    if (IsWavCode(code)) {
      const NameDisplaySettings& look = PrefTables().FileNameDisplay;
      const int head = std::max(18, kKeyAreaValueWidth * look.LeadPercent / 100);
      line.columns[0] = FitTextToWidth(
          ctx, ShortenTextMiddle(ctx, look.UniqueNames, value, kKeyAreaValueWidth, head,
                                 look.PlaceholderLength, look.PlaceholderCharacter),
          kKeyAreaValueWidth, 0, 1);
    } else {
      line.columns[0] = FitTextToWidth(ctx, value, kKeyAreaValueWidth, 1, 1);
    }
  }
  list.columnCount = 1;
  list.selectedCount = 0;
  return InitResultRecord();
}

// A WAV line first aligns the key areas of the range with the voices; the
// preset's number may change with it.
ResultRecord AlignKeyAreasForWav(CallContext& ctx, ConstructionRecord& temporary, const KeyAreaParameterQuery& range,
                                 int layer, const std::string& typeName, std::int32_t* presetNumber,
                                 bool* restructured) {
  ConstructionKeyChange change;
  change.presetNumber = *presetNumber;
  change.targetSamplerType = range.targetSamplerType;
  change.lowKey = range.lowKey;
  change.highKey = range.highKey;
  change.applyMode = 2;
  change.slotMode = layer == 0 ? kKeySlotPri : kKeySlotSec;
  KeyChangeOutcome outcome;
  const ResultRecord r = ApplyConstructionKeyChange(ctx, temporary, change, &outcome);
  if (!r.ok()) return r;
  *restructured = outcome.applied == 1 && outcome.aligned != 1;
  const PresetNode* own = FindPreset(ctx, *temporary.bank, -1, range.presetReference);
  if (own == nullptr || !own->preset)
    return MakeResult(1366, 'F', Format("Preset with internal reference %d not found in temporary %s bank",
                                        range.presetReference, typeName.c_str()));
  *presetNumber = own->preset->number;
  return r;
}

KeyAreaEdit KeyAreaEditOf(const KeyAreaParameterQuery& range, std::int32_t presetNumber, int layer, int code) {
  KeyAreaEdit edit;
  edit.targetSamplerType = range.targetSamplerType;
  edit.modelVariant = range.modelVariant;
  edit.presetNumber = presetNumber;
  edit.layer = layer;
  edit.lowKey = range.lowKey;
  edit.highKey = range.highKey;
  edit.baseCode = layer == 1 ? code - kKeyAreaSecLayerCodes : code;
  return edit;
}

// A changed parameter is kept when the bank stays valid (a missing WAV file
// only defers the check); a WAV line first splits and merges its voices.
ResultRecord SettleKeyAreaChange(CallContext& ctx, EventObject* list, int* depth, ConstructionRecord& temporary,
                                 ConstructionRecord* working, int code, bool wavLine, int* applied,
                                 int* skipValidation) {
  if (wavLine) {
    int split = 0, merged = 0;
    ResultRecord r = SplitDiscontiguousVoices(ctx, 1, temporary.header, *temporary.bank, 0, &split);
    if (r.ok()) r = MergeKeyAreas(ctx, *temporary.bank, &merged);
    if (!r.ok()) return r;
  }
  int valid = 1;
  ValidationIssue issue;
  const ResultRecord r = ValidateConstructionChange(ctx, 0, 1, 2, 0, temporary, &valid, &issue);
  if (!r.ok()) return r;
  const bool missingWav = valid != 1 && IsWavCode(code) && issue.code == kIssueMissingWavFile;
  if (missingWav) *skipValidation = 1;
  if (valid != 1 && !missingWav) {
    // Only this parameter stays unapplied; the pass keeps the others.
    ShowValidationResult(ctx, MakeResult(issue.code, issue.severity, issue.text), list, 0, 0, depth);
  } else {
    CopyConstructionRecord(ctx, &temporary, working);
    ++*applied;
  }
  return InitResultRecord();
}

} // namespace

EventObject* EditConstructionKeyArea(CallContext& ctx, EventObject* current, int* depth, int parameterCode,
                                     PortSettings* audio, FlowOutcome* status) {
  *status = FlowOutcome::Done;
  std::string typeName, wavName;
  ResultRecord r = GetConstructionTypeNames(ctx, &typeName, &wavName);
  if (!r.ok()) {
    *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  int allowed = 1;
  current = CheckSelectedKeyAreas(ctx, current, depth, &allowed);
  if (allowed != 1) return current;
  static constexpr std::int32_t kWanted[] = {kKeySelectionScreen};
  const ItemSelectionCheck check{.subcode = 1255, .wantedTypes = kWanted, .noListMode = kReportFatal,
                                 .noneSelectedMode = kReportNone, .tooManyMode = kReportNone, .showFlag = 1};
  int marked = 0, checked = 0;
  EventObject* keys = CheckItemSelection(ctx, current, check, &marked, &checked, nullptr);
  if (keys == nullptr || checked != 1) {
    current->key = 0;
    return current;
  }
  ConstructionRecord* record = FindKeyScreenRecord(keys, 1256, typeName, &r);
  const auto failed = [&](const ResultRecord& failure) {
    *status = FlowOutcome::Failed;
    return ShowResultScreen(ctx, failure, current, 0, depth);
  };
  if (record == nullptr) return failed(r);
  const std::int32_t reference = record->selectedPreset;
  const PresetNode* node = record->bank ? FindPreset(ctx, *record->bank, -1, reference) : nullptr;
  if (reference == -1 || node == nullptr || !node->preset)
    return failed(MakeResult(1258, 'F', Format("Preset with internal reference %d not found in temporary %s bank",
                                               reference, typeName.c_str())));
  int low = 0, high = 0;
  if (!FindFirstMarkedRun(*record, &low, &high))
    return failed(MakeResult(1257, 'E',
                             "No key area has been selected yet. Please return to the key area overview and make a "
                             "selection."));
  std::string family;
  int variant = -1;
  SamplerTypeInfo info;
  r = GetConstructionTarget(ctx, *record, &family, &variant, &info);
  if (!r.ok()) return failed(r);
  const SamplerType target = record->header.targetSamplerType;
  const std::string title = Format(
      "%s SETTINGS FOR %s %s: KEY AREA %s --> %s", family.c_str(),
      FormatPresetTag(ctx, node->preset->number, info.MaxPresets, 2).c_str(), node->preset->name.c_str(),
      FormatConstructionKey(ctx, *record, low, 1, 1).c_str(), FormatConstructionKey(ctx, *record, high, 1, 1).c_str());
  std::unique_ptr<ConstructionRecord> snapshot =
      TakeConstructionSnapshot(ctx, current->type, current->key, current->item, GetListViewMode(ctx, current), record);

  const std::vector<KeyAreaLine> lines = KeyAreaLinesFor(target);
  KeyAreaParameterQuery range;
  range.targetSamplerType = target;
  range.modelVariant = variant;
  range.presetReference = reference;
  range.lowKey = low;
  range.highKey = high;

  int total = 0, skipValidation = 0;
  bool repeat = true;
  while (repeat) {
    std::unique_ptr<ConstructionRecord> working = DuplicateConstructionRecord(ctx, snapshot.get());
    EventObject* list = PushEventObject(ctx, current, depth, kPromptScreenType, &current->source, &current->target);
    const auto fail = [&](const ResultRecord& failure) {
      *status = FlowOutcome::Failed;
      DeleteConstructionRecord(ctx, working);
      DropConstructionSnapshot(ctx, snapshot);
      return ShowResultScreen(ctx, failure, list, 1, depth);
    };
    r = FillKeyAreaParameterLines(ctx, *list, *working, lines, range, wavName);
    if (!r.ok()) return fail(r);
    bool entered = false;
    if (parameterCode == kKeyAreaAllParameters) {
      r = ShowChoiceMenu(ctx, list, {.title = &title, .singleChoice = 0}, nullptr);
      if (!r.ok()) return fail(r);
      entered = list->key == 'D';
      if (list->key == 'Z') repeat = false;
    } else {
      const std::size_t at = KeyAreaLineIndex(lines, parameterCode);
      if (at == lines.size())
        return fail(MakeResult(1290, 'F', Format("Parameter %d not known. QORV can not continue.", parameterCode)));
      list->lines[at].selected = 1;
      list->selectedCount = 1;
      entered = true;
      repeat = false;
    }
    if (entered) {
      const int markedCount = list->selectedCount;
      int processed = 0, applied = 0, goOn = 1;
      for (std::size_t i = 0; i < list->lines.size() && i < lines.size(); ++i) {
        if (list->lines[i].selected != 1) continue;
        ++processed;
        const int code = lines[i].code;
        const int layer = code >= kKeyAreaSecLayerCodes ? 1 : 0;
        std::unique_ptr<ConstructionRecord> temporary = DuplicateConstructionRecord(ctx, working.get());
        const PresetNode* own = FindPreset(ctx, *temporary->bank, -1, reference);
        if (own == nullptr || !own->preset) {
          DeleteConstructionRecord(ctx, temporary);
          return fail(MakeResult(1266, 'F', Format("Preset with internal reference %d not found in temporary %s bank",
                                                   reference, typeName.c_str())));
        }
        std::int32_t presetNumber = own->preset->number;
        bool restructured = false;
        const bool wavLine = IsWavCode(code) && !ConstructionTargetModelOf(target).twoSoundPresets;
        if (wavLine) {
          r = AlignKeyAreasForWav(ctx, *temporary, range, layer, typeName, &presetNumber, &restructured);
          if (!r.ok()) {
            DeleteConstructionRecord(ctx, temporary);
            return fail(r);
          }
        }
        int changed = 0;
        EditKeyAreaParameter(ctx, list, depth, temporary.get(), KeyAreaEditOf(range, presetNumber, layer, code), audio,
                             &changed, &goOn);
        if (goOn == 0 && markedCount > 1) goOn = DecideEscapedParameter(ctx, list, depth, processed, markedCount);
        if (goOn == 2) {
          *status = FlowOutcome::Failed;
          DeleteConstructionRecord(ctx, temporary);
          DeleteConstructionRecord(ctx, working);
          DropConstructionSnapshot(ctx, snapshot);
          return PopEventObject(ctx, list, depth);
        }
        if (goOn == 0) {
          *status = FlowOutcome::Cancelled;
          applied = 0;
          DeleteConstructionRecord(ctx, temporary);
          break;
        }
        if (changed == 1 || restructured) {
          r = SettleKeyAreaChange(ctx, list, depth, *temporary, working.get(), code, wavLine, &applied,
                                  &skipValidation);
          if (!r.ok()) {
            DeleteConstructionRecord(ctx, temporary);
            return fail(r);
          }
        }
        DeleteConstructionRecord(ctx, temporary);
      }
      if (goOn == 1) {
        total += applied;
        CopyConstructionRecord(ctx, working.get(), snapshot.get());
      }
    }
    DeleteConstructionRecord(ctx, working);
    current = PopEventObject(ctx, list, depth);
  }
  return FinishConstructionEdits(ctx, current, depth, keys, snapshot, total, {1, skipValidation}, status);
}

} // namespace qorv
