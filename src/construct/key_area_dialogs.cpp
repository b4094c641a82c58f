#include "construct/key_area_dialogs.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "base/format.h"
#include "browse/overview_screen.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "construct/construction_dialogs.h"
#include "construct/construction_editor.h"
#include "construct/construction_target_model.h"
#include "files/host_files.h"
#include "internal/bank_fields.h"
#include "internal/bank_validation.h"
#include "internal/construction_key_changes.h"
#include "internal/construction_settings.h"
#include "internal/family_tuning_ranges.h"
#include "internal/item_lookup.h"
#include "internal/key_area_rules.h"
#include "internal/key_area_runs.h"
#include "internal/target_validation.h"
#include "internal/wav_key_assignment.h"
#include "prefs/working_folders.h"
#include "screen/choice_menu.h"
#include "screen/list_screen.h"
#include "screen/overview_request.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/value_entry.h"
#include "wav/rate_fitting.h"

namespace qorv {
namespace {

constexpr ImageType kVoiceWavFolder = kImageTypeWav;

bool NamesNoLayer(SamplerType samplerType) { return ConstructionTargetModelOf(samplerType).oneVoiceList; }

struct KeyAreaTexts {
  std::string low, high;                  // note names with the SP-12 sound
  std::string title, message, multiple;   // layer texts
};

KeyAreaTexts MakeKeyAreaTexts(CallContext& ctx, const ConstructionRecord& record, int layer, int lowKey,
                              int highKey) {
  KeyAreaTexts t;
  t.low = FormatConstructionKey(ctx, record, lowKey, 1, 1);
  t.high = FormatConstructionKey(ctx, record, highKey, 1, 1);
  if (!NamesNoLayer(record.header.targetSamplerType)) {
    t.title = layer == 0 ? "PRI VOICE OF " : "SEC VOICE OF ";
    t.message = layer == 0 ? "the PRI voice of " : "the SEC voice of ";
    t.multiple = layer == 0 ? "PRI layer of the " : "SEC layer of the ";
  }
  return t;
}

// "the PRI voice of " only for a family with two voices per key area.
std::string DialogLayerText(const SamplerTypeInfo& info, int layer) {
  if (info.VoiceLayers != 2) return "";
  return layer == 0 ? "the PRI voice of " : "the SEC voice of ";
}

// The rate the limits of the range are read at; a sample of its own lowers
// the highest allowed rate to what the family can play for it.
int RangeSampleRate(CallContext& ctx, const ConstructionRecord& record, const SamplerTypeInfo& info,
                    std::int32_t ownRate) {
  const ConstructionFileHeader& h = record.header;
  const bool byRate = info.OriginalKeyRangeByRate == 1;
  if (byRate && h.settings[8] == 0) return h.settings[1];
  int rate = h.settings[7];
  if (byRate && ownRate > 0) {
    std::uint32_t fitted = static_cast<std::uint32_t>(ownRate);
    const int code = TranslateSamplerCode(ctx, h.targetSamplerType, 1);
    (void)FitSampleRate(ctx, &fitted, static_cast<std::uint32_t>(ownRate), static_cast<std::int8_t>(code), 0, 1);
    if (rate == 0 || rate == -1 || static_cast<std::int64_t>(fitted) < rate) rate = static_cast<int>(fitted);
  }
  return rate;
}

std::string SignedValue(int value) { return value >= 0 ? Format("+%d", value) : Format("%d", value); }

int DigitCount(int value) {
  int digits = 1;
  for (int v = std::abs(value); v >= 10; v /= 10) ++digits;
  return digits;
}

void ShowKeyAreaWarning(CallContext& ctx, EventObject* current, int* depth, const std::vector<std::string>& lines) {
  EventObject* warning = PushEventObject(ctx, current, depth, kPromptScreenType);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*warning, static_cast<int>(i) + 1, lines[i]);
  ShowWarningPrompt(ctx, warning);
  PopEventObject(ctx, warning, depth);
}

const char* EmptyVoiceText(int code) {
  switch (code) {
  case 6: return "It's not possible to set an original key for empty voices.";
  case 5: return "It's not possible to set the transposition for empty voices.";
  default: return "It's not possible to set the tuning of empty voices.";
  }
}

const char* MultipleGroupsText(int code) {
  switch (code) {
  case 6: return "It's not possible to set an original key for multiple voice groups at once.";
  case 5: return "It's not possible to set the transposition for multiple voice groups at once.";
  default: return "It's not possible to set the tuning for multiple voice groups at once.";
  }
}

// A key area without a sample cannot be tuned.
void WarnNoKeyAreaWav(CallContext& ctx, EventObject* current, int* depth, SamplerType target,
                      const std::string& wavName, const KeyAreaTexts& t, int code) {
  std::vector<std::string> lines;
  if (ConstructionTargetModelOf(target).keysNameSounds) {
    lines.push_back(Format("No %s file has been assigned yet", wavName.c_str()));
    lines.push_back(Format("to %skey area %s --> %s", t.message.c_str(), t.low.c_str(), t.high.c_str()));
  } else {
    lines.push_back(Format("No %s file has been assigned yet to %skey area %s --> %s", wavName.c_str(),
                           t.message.c_str(), t.low.c_str(), t.high.c_str()));
  }
  lines.push_back(EmptyVoiceText(code));
  lines.push_back(Format("Please assign a %s file first.", wavName.c_str()));
  lines.push_back("Press any key...");
  ShowKeyAreaWarning(ctx, current, depth, lines);
}

// The key range of the edit, tried (not applied) on the record.
ConstructionKeyChange KeyAreaKeyChange(const KeyAreaEdit& edit) {
  ConstructionKeyChange keyChange;
  keyChange.presetNumber = edit.presetNumber;
  keyChange.targetSamplerType = edit.targetSamplerType;
  keyChange.lowKey = edit.lowKey;
  keyChange.highKey = edit.highKey;
  keyChange.applyMode = 2;
  keyChange.slotMode = edit.layer == 0 ? kKeySlotPri : kKeySlotSec;
  return keyChange;
}

WavKeyAssignment KeyAreaWavAssignment(const KeyAreaEdit& edit, const ConstructionFileHeader& header, int reuse) {
  WavKeyAssignment how;
  how.samplerType = edit.targetSamplerType;
  how.presetNumber = edit.presetNumber;
  how.slot = edit.layer;
  how.lowKey = edit.lowKey;
  how.highKey = edit.highKey;
  how.renumberMode = 2;
  how.passed1 = header.settings[1];
  how.passed2 = header.settings[5];
  how.reuse = reuse;
  return how;
}

// A new sample gives the range the original key of the file's own pitch, or
// one original key where its keys differ, and a transposition where the
// family's key area rules are not met.
ResultRecord RetuneKeyAreaAfterWav(CallContext& ctx, ConstructionRecord& record, const SamplerTypeInfo& info,
                                   const KeyAreaEdit& edit, const WavFileRecord& wav, int reuse,
                                   int* parameterChanged) {
  InternalBank& bank = *record.bank;
  const SamplerType target = edit.targetSamplerType;
  const int low = edit.lowKey, high = edit.highKey, layer = edit.layer;
  const int rate = RangeSampleRate(ctx, record, info, wav.sampleRate);
  std::int32_t originalKey = -1;
  int same = 1, one = 0;
  ResultRecord r = SetRangeOriginalKeyFromWav(ctx, bank, KeyAreaWavAssignment(edit, record.header, reuse), rate, wav,
                                              &one);
  if (one == 1) *parameterChanged = 1;
  one = 0;
  if (r.ok())
    r = GetCommonOriginalKey(ctx, target, rate, bank, edit.presetNumber, layer, low, high, &originalKey, &same);
  if (r.ok() && same == 0) {
    r = ChangePresetRangeTuning(ctx, target, bank, edit.presetNumber, low, high,
                                {kChangeOriginalKey, layer, originalKey, rate}, &one);
    if (one == 1) *parameterChanged = 1;
  }
  PresetNode* node = FindPreset(ctx, bank, edit.presetNumber, -1);
  KeyAreaRulesOutcome rules;
  if (r.ok() && node != nullptr && node->preset)
    r = ApplyKeyAreaRules(ctx, bank, *node->preset, target, rate, 0, rules);
  if (r.ok() && rules.overall != 1) {
    one = 0;
    r = ChangePresetRangeTuning(ctx, target, bank, edit.presetNumber, low, high, {kChangeTransposition, layer, 1, rate},
                                &one);
    if (one == 1) *parameterChanged = 1;
  }
  return r;
}

} // namespace

ResultRecord ChooseVoiceWavFile(CallContext& ctx, const std::string* currentPath, const std::string& title,
                                WavFileRecord* chosenFile, PortSettings* history, int* chosen) {
  *chosen = 0;
  int depth = 0;
  EventObject* own = PushEventObject(ctx, nullptr, &depth, kPromptScreenType);
  std::unique_ptr<OverviewRequest> request = NewOverviewRequest(ctx);
  SetupFileChoiceRequest(ctx, kWavImageType, request.get());
  request->title = title;
  request->newFileText = "--Make Voice Empty--";
  if (currentPath != nullptr && !currentPath->empty()) {
    const std::size_t slash = currentPath->find_last_of('\\');
    request->folder = CompleteHostPath(ctx, slash == std::string::npos ? std::string() : currentPath->substr(0, slash + 1));
    WavFileRecord current;
    current.path = *currentPath;
    current.name = slash == std::string::npos ? *currentPath : currentPath->substr(slash + 1);
    request->preselectWav.Set(current);
    request->preselect = 0;
  } else {
    request->folder = GetTypeFolder(ctx, kVoiceWavFolder);
    request->preselect = 2;
  }
  int st = 1;
  ResultRecord outcome = InitResultRecord();
  EventObject* after = RunOverviewScreen(ctx, own, &depth, request.get(), history, 0, {}, &outcome, &st);
  if (st == 1 && request->newFileChosen == 1) {
    *chosen = 1;
    *chosenFile = WavFileRecord{};
    chosenFile->id = -1;
    chosenFile->name = "--Make voice empty--";
  } else if (st == 1 && request->chosenWav) {
    *chosen = 1;
    *chosenFile = *request->chosenWav;
  }
  DeleteOverviewRequest(ctx, request.get());
  while (after != nullptr) after = PopEventObject(ctx, after, &depth);
  return st == 2 ? outcome : InitResultRecord();
}

ResultRecord ChooseKeyAreaTransposition(CallContext& ctx, const KeyAreaDialog& dialog, int currentFlag, int* flag,
                                        int* changed) {
  *changed = 0;
  *flag = currentFlag;
  SamplerTypeInfo info;
  ResultRecord r = GetConstructionTarget(ctx, *dialog.record, nullptr, nullptr, &info);
  if (!r.ok()) return r;
  const std::string layer = DialogLayerText(info, dialog.layer);
  const std::string low = FormatConstructionKey(ctx, *dialog.record, dialog.lowKey, 1, 1);
  const std::string high = FormatConstructionKey(ctx, *dialog.record, dialog.highKey, 1, 1);
  int depth = 0;
  EventObject* screen = PushEventObject(ctx, nullptr, &depth, kPromptScreenType);
  SetScreenLine(*screen, 1,
                Format("Transposition is ON  for %skey area %s --> %s", layer.c_str(), low.c_str(), high.c_str()));
  SetScreenLine(*screen, 2,
                Format("Transposition is OFF for %skey area %s --> %s", layer.c_str(), low.c_str(), high.c_str()));
  screen->lines[currentFlag == 1 ? 1 : 0].selected = 1;
  screen->selectedCount = 1;
  r = ShowChoiceMenu(ctx, screen, {.title = &dialog.title, .singleChoice = 1}, nullptr);
  if (r.ok() && screen->key == 'D') {
    *changed = 1;
    *flag = screen->lines[1].selected == 1 ? 1 : 0;
  }
  PopEventObject(ctx, screen, &depth);
  return r;
}

ResultRecord SelectOriginalKey(CallContext& ctx, const KeyAreaDialog& dialog, int currentKey, int* key, int* changed) {
  *changed = 0;
  *key = currentKey;
  const ConstructionRecord& record = *dialog.record;
  SamplerTypeInfo info;
  ResultRecord r = GetConstructionTarget(ctx, record, nullptr, nullptr, &info);
  if (!r.ok()) return r;
  const int rate = dialog.sampleRate == -1 || dialog.sampleRate == 0 ? record.header.settings[1] : dialog.sampleRate;
  const int k0 = info.LowestOriginalKey, k1 = info.HighestOriginalKey;
  int depth = 0;
  EventObject* screen = PushEventObject(ctx, nullptr, &depth, kPromptScreenType);
  r = BuildConstructionKeyLines(ctx, screen, &depth, 1, record, dialog.presetNumber);
  FamilyKeyAreaRoots allowedKeys{.lowestRoot = k0, .highestRoot = k1, .middleRoot = k0};
  if (r.ok())
    r = CheckKeyAreaForTarget(ctx, record.header.targetSamplerType, rate, dialog.lowKey, dialog.highKey, allowedKeys);
  if (!r.ok()) {
    PopEventObject(ctx, screen, &depth);
    return r;
  }
  const int a0 = allowedKeys.lowestRoot, a1 = allowedKeys.highestRoot, preferred = allowedKeys.middleRoot;
  std::vector<ScreenLine> attributes;
  for (std::size_t i = 0; i < screen->lines.size(); ++i) {
    const int k = k0 + static_cast<int>(i);
    ScreenLine a = NewScreenLine();
    a.number = static_cast<int>(i) + 1;
    a.lineNumber = a.number;
    a.ownerType = screen->type;
    const bool allowed = k >= a0 && k <= a1;
    a.columns[0] = Format("%d", k < a0 ? 1 : allowed ? 2 : 3);
    a.columns[1] = allowed ? "1" : "0";
    a.selected = static_cast<char>(!allowed ? 3 : a0 == a1 ? 4 : k == a0 ? 1 : k == a1 ? 2 : 0);
    attributes.push_back(a);
    screen->lines[i].selected = 0;
  }
  const int shownKey = currentKey >= a0 && currentKey <= a1 ? currentKey : preferred;
  const int shownLine = shownKey - k0;
  if (shownLine >= 0 && shownLine < static_cast<int>(screen->lines.size()))
    screen->lines[static_cast<std::size_t>(shownLine)].selected = 1;
  screen->selectedCount = 1;
  // The key lines keep the columns of the key selection screen: the area
  // number and the two layers with their original keys and files.
  r = ShowChoiceMenu(ctx, screen,
                     {.title = &dialog.title, .singleChoice = 1, .layout = 1, .selectionMode = kSelectByKinds},
                     &attributes);
  if (r.ok() && screen->key == 'D') {
    *changed = 1;
    for (std::size_t i = 0; i < screen->lines.size(); ++i) {
      if (screen->lines[i].selected != 1) continue;
      *key = k0 + static_cast<int>(i);
      break;
    }
  }
  PopEventObject(ctx, screen, &depth);
  return r;
}

ResultRecord EnterKeyAreaTuning(CallContext& ctx, const KeyAreaDialog& dialog, int originalKey, int transpositionOff,
                                int currentTuning, int* tuning, int* changed) {
  *changed = 0;
  *tuning = currentTuning;
  const ConstructionRecord& record = *dialog.record;
  const SamplerType target = record.header.targetSamplerType;
  SamplerTypeInfo info;
  ResultRecord r = GetConstructionTarget(ctx, record, nullptr, nullptr, &info);
  if (!r.ok()) return r;
  const std::string layer = DialogLayerText(info, dialog.layer);
  const std::string low = FormatConstructionKey(ctx, record, dialog.lowKey, 1, 1);
  const std::string high = FormatConstructionKey(ctx, record, dialog.highKey, 1, 1);
  const int rate = dialog.sampleRate == -1 || dialog.sampleRate == 0 ? record.header.settings[1] : dialog.sampleRate;
  if (transpositionOff == -1) transpositionOff = 0;
  if (originalKey == -1) {
    FamilyKeyAreaRoots allowedKeys;
    r = CheckKeyAreaForTarget(ctx, target, rate, dialog.lowKey, dialog.highKey, allowedKeys);
    if (!r.ok()) return r;
    originalKey = allowedKeys.middleRoot;
  }
  FamilyTuningRange range;
  r = GetTuningRangeForFamily(ctx, target, rate, dialog.lowKey, dialog.highKey, originalKey, transpositionOff, range);
  if (!r.ok()) return r;
  const int lowest = range.lowest, highest = range.highest, preset = range.defaultTuning, step = range.step;
  const int divisor = step != 0 && step % 100 == 0 ? 100 : 1;
  const char* unit = divisor == 100 ? "semitones" : "cents";
  const int shownLow = lowest / divisor, shownHigh = highest / divisor, shownDefault = preset / divisor;
  const int current = (currentTuning == -1 ? preset : currentTuning) / divisor;
  // Room for the digits and a sign.
  const int width = std::max(DigitCount(shownLow), DigitCount(shownHigh)) + 1;
  bool refused = false;
  for (;;) {
    int depth = 0;
    EventObject* screen = PushEventObject(ctx, nullptr, &depth, kPromptScreenType);
    int n = 1;
    SetScreenLine(*screen, n++, "Please provide a new tuning value");
    SetScreenLine(*screen, n++, Format("for %skey area %s --> %s", layer.c_str(), low.c_str(), high.c_str()));
    SetScreenLine(*screen, n++,
                  Format("Value should be in the range %s --> %s %s.", SignedValue(shownLow).c_str(),
                         SignedValue(shownHigh).c_str(), unit));
    SetScreenLine(*screen, n++,
                  Format("Current tuning value is %s %s (default: %s %s)", SignedValue(current).c_str(), unit,
                         SignedValue(shownDefault).c_str(), unit));
    if (refused) {
      SetScreenLine(*screen, n++, " ");
      SetScreenLine(*screen, n++, "Wrong value ! Value should be within specified range.");
    }
    const std::int32_t value = EnterNumber(ctx, screen, dialog.title, current, width, 1, 0, nullptr, nullptr);
    const bool escaped = screen->key == 'Z';
    PopEventObject(ctx, screen, &depth);
    if (escaped) return r;
    if (value < shownLow || value > shownHigh) {
      refused = true;
      continue;
    }
    *tuning = value * divisor;
    *changed = 1;
    return r;
  }
}

EventObject* EditKeyAreaParameter(CallContext& ctx, EventObject* current, int* depth, ConstructionRecord* record,
                                  const KeyAreaEdit& edit, PortSettings* history, int* changed, int* goOn) {
  *changed = 0;
  *goOn = 1;
  std::string typeName, wavName;
  ResultRecord r = GetConstructionTypeNames(ctx, &typeName, &wavName);
  if (!r.ok()) {
    *goOn = 2;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  const SamplerType target = edit.targetSamplerType;
  const int low = edit.lowKey, high = edit.highKey, layer = edit.layer, code = edit.baseCode;
  bool repeat = true;
  while (repeat) {
    repeat = false;
    std::unique_ptr<ConstructionRecord> temporary = DuplicateConstructionRecord(ctx, record);
    const auto fail = [&](const ResultRecord& failure) {
      *goOn = 2;
      DeleteConstructionRecord(ctx, temporary);
      return ShowResultScreen(ctx, failure, current, 0, depth);
    };
    if (!temporary || !temporary->bank || FindPreset(ctx, *temporary->bank, edit.presetNumber, -1) == nullptr)
      return fail(MakeResult(1259, 'F', Format("Preset %d not found in internal %s bank", edit.presetNumber,
                                               typeName.c_str())));
    InternalBank& bank = *temporary->bank;
    SamplerTypeInfo info;
    r = GetConstructionTarget(ctx, *temporary, nullptr, nullptr, &info);
    if (!r.ok()) return fail(r);
    const KeyAreaTexts t = MakeKeyAreaTexts(ctx, *temporary, layer, low, high);
    KeyRangeSummary summary;
    r = CollectKeyRangeVoicegroups(ctx, bank, edit.presetNumber, layer, low, high, 1, &summary);
    if (!r.ok()) return fail(r);
    KeyLayerItems items;
    if (summary.firstWithVoice >= 0 && summary.allEmpty == 0) {
      int count = 0;
      r = FindKeyRangeItems(ctx, bank, edit.presetNumber, layer, low, high, 1, summary.firstWithVoice, &count, &items);
      if (!r.ok()) return fail(r);
    }
    int rate = RangeSampleRate(ctx, *temporary, info, items.sampleFound == 1 ? items.sample.sampleRate : 0);

    KeyChangeOutcome outcome;
    r = ApplyConstructionKeyChange(ctx, *temporary, KeyAreaKeyChange(edit), &outcome);
    if (!r.ok()) return fail(r);
    if (outcome.verdict == 0) {
      ValidationIssue issue;
      issue.code = 50006;
      r = DescribeValidationIssue(ctx, target, edit.modelVariant, 0, Format("%d", outcome.reason), t.low, t.high, "",
                                  &issue);
      if (!r.ok()) return fail(r);
      DeleteConstructionRecord(ctx, temporary);
      return ShowValidationResult(ctx, MakeResult(issue.code, issue.severity, issue.text), current, 0, 0, depth);
    }

    int parameterChanged = 0;
    const int reuse = IsStatusValid(ctx, temporary->header);
    if (code == 1000) {
      const std::string title = Format("SELECT %s FILE FOR %sKEY AREA %s --> %s", wavName.c_str(), t.title.c_str(),
                                       t.low.c_str(), t.high.c_str());
      WavFileRecord wav;
      int chosen = 0;
      const std::string* path = items.sampleFound == 1 ? &items.sample.wavPath : nullptr;
      r = ChooseVoiceWavFile(ctx, path, title, &wav, history, &chosen);
      if (!r.ok()) return fail(r);
      if (chosen != 1) {
        *goOn = 0;
        DeleteConstructionRecord(ctx, temporary);
        return current;
      }
      WavAssignmentCounts counts;
      r = AssignWavToPresetKeys(ctx, bank, KeyAreaWavAssignment(edit, temporary->header, reuse), wav, &counts);
      if (!r.ok()) return fail(r);
      parameterChanged = counts.changed;
      if (wav.id != -1) {
        r = RetuneKeyAreaAfterWav(ctx, *temporary, info, edit, wav, reuse, &parameterChanged);
        if (!r.ok()) return fail(r);
      }
    } else {
      if (summary.allEmpty == 1 || items.sampleFound != 1) {
        WarnNoKeyAreaWav(ctx, current, depth, target, wavName, t, code);
        DeleteConstructionRecord(ctx, temporary);
        return current;
      }
      if (summary.itemCount > 1 && summary.severalVoices == 1) {
        ShowKeyAreaWarning(ctx, current, depth,
                           {Format("The %sselected key range %s --> %s", t.multiple.c_str(), t.low.c_str(),
                                   t.high.c_str()),
                            "contains multiple voice groups.", MultipleGroupsText(code),
                            "Please refine the selected key board range.", "Press any key..."});
        DeleteConstructionRecord(ctx, temporary);
        return current;
      }
      KeyAreaDialog dialog;
      dialog.record = temporary.get();
      dialog.presetNumber = edit.presetNumber;
      dialog.lowKey = low;
      dialog.highKey = high;
      dialog.layer = layer;
      dialog.sampleRate = rate;
      const std::array<std::int32_t, kVoiceSlotWords>& slot = layer == 0 ? items.voicegroup.priSlot
                                                                         : items.voicegroup.secSlot;
      const bool voice = items.voiceFound == 1;
      int value = 0, chosen = 0, what = kChangeFineTuning;
      if (code == 5) {
        dialog.title = Format("SET TRANSPOSITION FOR %sKEY AREA %s --> %s", t.title.c_str(), t.low.c_str(),
                              t.high.c_str());
        r = ChooseKeyAreaTransposition(ctx, dialog, voice ? slot[0] : -1, &value, &chosen);
        what = kChangeTransposition;
      } else if (code == 6) {
        dialog.title = Format("SELECT ORIGINAL KEY FOR %sKEY AREA %s --> %s", t.title.c_str(), t.low.c_str(),
                              t.high.c_str());
        r = SelectOriginalKey(ctx, dialog, voice ? slot[1] : -1, &value, &chosen);
        what = kChangeOriginalKey;
      } else {
        dialog.title = Format("SELECT FINE TUNING FOR %sKEY AREA %s --> %s", t.title.c_str(), t.low.c_str(),
                              t.high.c_str());
        r = EnterKeyAreaTuning(ctx, dialog, voice ? slot[1] : -1, voice ? slot[0] : -1,
                               voice ? VoiceTuning(items.voice) : -1, &value, &chosen);
      }
      if (!r.ok()) return fail(r);
      if (chosen != 1) {
        *goOn = 0;
        DeleteConstructionRecord(ctx, temporary);
        return current;
      }
      r = ChangePresetRangeTuning(ctx, target, bank, edit.presetNumber, low, high, {what, layer, value, rate},
                                  &parameterChanged);
      if (!r.ok()) return fail(r);
    }

    if (parameterChanged == 1) {
      r = RenumberBank(ctx, bank, 1);
      int valid = 1;
      ValidationIssue issue;
      if (r.ok()) r = ValidateConstructionChange(ctx, 0, 1, 2, 0, *temporary, &valid, &issue);
      if (!r.ok()) return fail(r);
      if (valid != 1 && !(code == 1000 && issue.code == kIssueMissingWavFile)) {
        current = ShowValidationResult(ctx, MakeResult(issue.code, issue.severity, issue.text), current, 0, 0, depth);
        repeat = true;
      } else {
        CopyConstructionRecord(ctx, temporary.get(), record);
        *changed = 1;
      }
    }
    DeleteConstructionRecord(ctx, temporary);
  }
  return current;
}

} // namespace qorv
