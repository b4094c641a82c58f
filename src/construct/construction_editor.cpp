/*
 * Turns the construction record's bank into the lines of the preset list and the key selection
 * screen, and runs both as list screens. A draw turn first makes the header, then walks the event
 * stack from its screen towards the parents, rebuilding lines and restoring marks, and finally
 * runs the list. The record reached through each screen is the shared state: it holds the bank,
 * the settings, the current preset and the selected keys. Key lines depend on the line marked on
 * the preset list, so that list must have its lines and mark before a key screen is built.
 */
#include "construct/construction_editor.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "construct/construction_holder.h"
#include "construct/construction_target_model.h"
#include "internal/bank_snapshot.h"
#include "internal/construction_settings.h"
#include "internal/item_lookup.h"
#include "internal/preset_operations.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "samplers/emu1/emu1_layout.h"
#include "catalogue/sp12/sp12_key_mapping.h"
#include "samplers/sp12/sp12_names.h"
#include "screen/construction_screen_flags.h"
#include "screen/display_name_lists.h"
#include "screen/item_selection.h"
#include "screen/list_screen.h"
#include "screen/list_view.h"
#include "screen/result_screen.h"
#include "screen/screen_descriptors.h"
#include "screen/screen_header.h"
#include "screen/screen_print.h"

namespace qorv {
namespace {

// The span of sounds shown for a preset is cut to this many keys from the family's lowest key.
// With a lowest key of 36 the last key considered is 36 + 32 - 1 = 67.
constexpr int kSp12Keys = 32;

// The menus count as editor screens so that the refresh walk also resets the keys of their
// records, although it rebuilds lines for the two list screens only.
bool IsEditorScreen(int type) {
  return type == kPresetListScreen || type == kKeySelectionScreen || type == kPresetListMenu ||
         type == kKeySelectionMenu;
}

// The reason is the code GetScreenConstruction reported, 4 for a record that has no bank, or 1
// when the check for a marked preset line gave no failure of its own.
ResultRecord NoConstructionBank(int reason) {
  return MakeResult(1211, 'F', Format("No bank for construction found. Reason code %d.", reason));
}

std::string KeyNoteText(CallContext& ctx, int key) {
  std::string name;
  FormatNoteName(ctx, key, &name);
  return name;
}

// The family's record for the memory size the construction is set to.
ResultRecord GetConstructionFamily(CallContext& ctx, const ConstructionRecord& record, SamplerTypeInfo* info,
                                   std::string* name) {
  // The variant is found from the memory size in settings[0] and then selects the family's limits.
  // When the name lookup fails, neither info nor name is touched.
  int variant = -1;
  std::string found;
  ResultRecord r = GetSamplerTypeName(ctx, record.header.targetSamplerType,
                                      {.value = record.header.settings[0], .valueIsMemory = kValueIsMemory,
                                       .wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}},
                                      &variant, &found, nullptr);
  if (!r.ok()) return r;
  if (name != nullptr) *name = found;
  return GetSamplerTypeInfo(ctx, record.header.targetSamplerType, variant, info);
}

// Positions count from 1, and both number fields carry the same one. The line starts unmarked;
// callers that mark it must also raise the screen's selectedCount.
ScreenLine NewListLine(const EventObject& screen, int position, const std::string& text) {
  ScreenLine line = NewScreenLine();
  line.number = position;
  line.lineNumber = position;
  line.ownerType = screen.type;
  line.selected = 0;
  line.text = text;
  return line;
}

// Column texts of a preset without keys (and of the new-preset line).
void SetEmptyPresetColumns(ScreenLine& line, SamplerType target) {
  // The first text is right-aligned to 10 characters, the width of a 9-character sound name plus
  // its dash, so that it reads on into the second column as one phrase.
  if (ConstructionTargetModelOf(target).keysNameSounds) {
    line.columns[0] = Format("%10s", "(no");
    line.columns[1] = "sounds)";
    line.columns[2] = "#Zones: 0";
    line.columns[3] = "#Sample:0";
  } else {
    line.columns[0] = "(no keys)";
    line.columns[1] = "#Zones: 0";
    line.columns[2] = "#Sample:0";
    line.columns[3] = "";
  }
}

// A preset with the empty status is shown as corrupt with its status number and still counts as
// success, so one such preset does not stop the list from being built. Failures of the span or of
// the counts are returned and do end it.
ResultRecord FillPresetColumns(CallContext& ctx, const ConstructionRecord& record, const InternalPreset& preset,
                               ScreenLine& line) {
  const SamplerType target = record.header.targetSamplerType;
  if (preset.status == kItemEmpty) {
    line.columns[0] = "-CORRUPT-";
    line.columns[1] = Format("Error: %d", preset.status);
    return InitResultRecord();
  }
  PresetKeySpan span;
  ResultRecord r = GetPresetKeySpan(ctx, preset, &span);
  if (!r.ok()) return r;
  int zones = 0, samples = 0;
  r = CountKeyRangeVoicegroups(ctx, preset, target, &zones);
  if (!r.ok()) return r;
  r = CountKeyRangeSamples(ctx, preset, *record.bank, target, &samples);
  if (!r.ok()) return r;
  const std::string zoneText = Format("#Zones: %d", zones);
  const std::string sampleText = Format("#Sample:%d", samples);
  // Both tests are needed before span.first and span.last are turned into names: a preset may have
  // no keys at all, or no valid first key.
  const bool covered = span.count > 0 && span.first >= 0;
  if (ConstructionTargetModelOf(target).keysNameSounds) {
    if (!covered) {
      SetEmptyPresetColumns(line, target);
    } else {
      SamplerTypeInfo info;
      r = GetSamplerTypeInfo(ctx, target, -1, &info);
      if (!r.ok()) return r;
      const std::int32_t layout = record.header.settings[10];
      const int last = std::min(span.last, info.LowestKey + kSp12Keys - 1);
      // The two ends are the first and last keys in the order of the sounds under the layout in
      // settings[10], which need not be the lowest and highest key numbers.
      const int low = FindSp12KeyBySoundOrder(ctx, 0, layout, span.first, last);
      const int high = FindSp12KeyBySoundOrder(ctx, 1, layout, span.first, last);
      std::string lowName, highName;
      GetSp12KeySoundName(ctx, low, layout, 0, &lowName, 0);
      GetSp12KeySoundName(ctx, high, layout, 0, &highName, 0);
      if (!r.ok()) return r;
      // The dash ending this column and the angle bracket starting the next join into an arrow
      // between the two sound names.
      line.columns[0] = FitTextToWidth(ctx, lowName, 9, 0, 1) + "-";
      line.columns[1] = ">" + FitTextToWidth(ctx, highName, 9, 0, 0);
    }
    line.columns[2] = zoneText;
    line.columns[3] = sampleText;
    return r;
  }
  // Without sound names the key span needs one column, so the counts move one column to the left
  // and the last column is free for the layers the preset uses.
  line.columns[0] = covered ? Format("%s->%s", KeyNoteText(ctx, span.first).c_str(), KeyNoteText(ctx, span.last).c_str())
                            : "(no keys)";
  line.columns[1] = zoneText;
  line.columns[2] = sampleText;
  line.columns[3] = span.hasPri && span.hasSec ? " PRI, SEC" : span.hasPri ? " PRI" : span.hasSec ? " SEC" : "";
  return r;
}

// The display name of a WAV path among the preset's names.
std::string WavDisplayName(CallContext& ctx, const DisplayNameList& names, const std::string& wavPath) {
  // A path without a backslash is taken as the file name itself. The comparison ignores case, and
  // a file that is not in the list is shown under its plain file name.
  const std::size_t slash = wavPath.find_last_of('\\');
  const std::string file = slash == std::string::npos ? wavPath : wavPath.substr(slash + 1);
  for (const DisplayNameNode& n : names)
    if (CompareNamesNoCase(ctx, n.name, file) == 0) return n.displayName;
  return file;
}

std::string LayerText(CallContext& ctx, char letter, const InternalVoicegroup& group, int layer,
                      const InternalSample& sample, const DisplayNameList& names) {
  // Slot entry 1 is the original key of the layer. The layer index must match the group and sample
  // passed in, since it picks the primary or the secondary slot.
  const std::int32_t original = layer == 0 ? group.priSlot[1] : group.secSlot[1];
  return Format("%c:%s %s", letter, FitTextToWidth(ctx, KeyNoteText(ctx, original), 5, 0, 1).c_str(),
                WavDisplayName(ctx, names, sample.wavPath).c_str());
}

// Whether a layer's stereo sample is used once only in the preset, so the
// empty other layer shows it as its partner.
bool IsLoneStereoPartner(CallContext& ctx, const ConstructionRecord& record, std::int32_t preset,
                         const InternalSample& sample) {
  // Only stereo samples under handling 1 or 3 qualify. Single and double uses are added: one
  // single use passes, while one single and one double make 2 and do not.
  const std::int32_t handling = record.header.settings[5];
  if (sample.channels != 2 || (handling != 1 && handling != 3)) return false;
  ItemUsageCounts uses;
  const ResultRecord r =
      CollectItemUsage(ctx, kScopeOnly, 0, 0, record.bank.get(), nullptr, sample.number, preset, -1, uses);
  // A failed count is treated as not alone, so the empty layer is then shown as empty and the list
  // goes on.
  return r.ok() && uses.singleUses + uses.doubleUses <= 1;
}

// Looks up both layers before writing either text, because an empty layer may have to borrow from
// the other one. The caller makes sure that the key is mapped to a voicegroup.
ResultRecord FillKeyLayers(CallContext& ctx, const ConstructionRecord& record, std::int32_t preset, int key,
                           const DisplayNameList& names, ScreenLine& line) {
  const InternalBank& bank = *record.bank;
  KeyLayerItems pri, sec;
  ResultRecord r = GetKeyLayerItems(ctx, bank, preset, 0, key, &pri);
  if (r.ok()) r = GetKeyLayerItems(ctx, bank, preset, 1, key, &sec);
  if (!r.ok()) return r;
  line.columns[0] = FormatZeroPaddedNumber(ctx, pri.voicegroup.number, 2);
  const KeyLayerItems* layers[2] = {&pri, &sec};
  const char upper[2] = {'P', 'S'};
  const char lower[2] = {'p', 's'};
  // A capital letter marks a layer with its own sample, a small one the stereo partner borrowed
  // from the other layer. With a lone stereo sample in the primary layer, column 1 begins with P
  // and column 2 with s, both naming the same WAV. The borrowed text passes 1 - l, so the original
  // key comes from the slot that really holds the sample.
  for (int l = 0; l < 2; ++l) {
    const KeyLayerItems& own = *layers[l];
    const KeyLayerItems& other = *layers[1 - l];
    std::string& column = line.columns[static_cast<std::size_t>(1 + l)];
    if (own.voiceFound == 1 && own.sampleFound == 1)
      column = LayerText(ctx, upper[l], own.voicegroup, l, own.sample, names);
    else if (own.voiceFound != 1 && other.voiceFound == 1 && other.sampleFound == 1 &&
             IsLoneStereoPartner(ctx, record, preset, other.sample))
      column = LayerText(ctx, lower[l], other.voicegroup, 1 - l, other.sample, names);
    else
      column = Format("%c:----- ---------------", upper[l]);
  }
  return r;
}

// Natural keys get a bar of level 1 and the others level 0, which makes the keyboard pattern
// visible down the list. The width is 9 in both cases, so the lines stay aligned.
std::string KeyBar(CallContext& ctx, int key) {
  int natural = 0;
  IsNaturalKey(ctx, key, &natural);
  return FormatLevelBar(ctx, natural == 1 ? 1 : 0, 9, 0);
}

// The preset list's marks from the current preset; none left marks the
// new-preset line with markLast.
void MarkPresetLine(EventObject& screen, ConstructionRecord& record, bool markLast) {
  int position = 0;
  bool found = false;
  if (record.selectedPreset != -1 && record.bank) {
    for (const PresetNode& node : record.bank->presets) {
      ++position;
      if (node.preset && node.preset->sourceNumber == record.selectedPreset) {
        found = true;
        break;
      }
    }
  }
  // The bounds are checked because the position comes from the bank while the mark goes into the
  // screen's lines.
  if (found && position >= 1 && position <= static_cast<int>(screen.lines.size())) {
    screen.lines[static_cast<std::size_t>(position - 1)].selected = 1;
    screen.selectedCount = 1;
    return;
  }
  if (markLast && !screen.lines.empty()) {
    screen.lines.back().selected = 1;
    screen.selectedCount = 1;
  }
  // No line stands for the current preset, so the record forgets it, whether or not the new-preset
  // line was marked instead.
  record.selectedPreset = -1;
}

// Puts the marks of the record's selected keys back on freshly built lines. It expects the caller
// to have cleared the old marks, since it only sets them.
ResultRecord MarkKeyLines(CallContext& ctx, EventObject& screen, ConstructionRecord& record) {
  SamplerTypeInfo info;
  ResultRecord r = GetConstructionFamily(ctx, record, &info, nullptr);
  if (!r.ok()) return r;
  PresetKeyMapScan scan;
  r = ScanPresetKeyMap(ctx, record, 0, scan);
  if (!r.ok()) return r;
  // A selection that no longer fits the preset's key map is dropped as a whole from the record.
  // That is not a failure, and the screen is left without marks.
  if (scan.fits != 1) {
    record.selectedKeys.fill(0);
    return r;
  }
  int marked = 0;
  for (std::size_t i = 0; i < screen.lines.size(); ++i) {
    const int key = info.LowestKey + static_cast<int>(i);
    if (key < 0 || key >= kConstructionKeyCount || record.selectedKeys[static_cast<std::size_t>(key)] != 1) continue;
    screen.lines[i].selected = 1;
    ++marked;
  }
  screen.selectedCount = marked;
  return r;
}

// Describes the key areas of the two sounds line by line: column 0 holds the area number, and the
// selected field holds the key's place in it, 1 for the first key, 2 for the last and 0 between
// them. An area of one key gets 1.
void FillEmuIAttributes(CallContext& ctx, const ConstructionRecord& record, std::size_t lineCount,
                        std::vector<ScreenLine>* attributes) {
  if (attributes->size() < lineCount) attributes->resize(lineCount, NewScreenLine());
  int lineCounter = 1, area = 0;
  for (int sound = 0; sound < 2; ++sound) {
    // The area counts come from settings[3] and settings[4]. Area numbers run on across the
    // sounds: with counts 2 and 3 the first sound has areas 0 and 1, the second 2 to 4.
    const int count = record.header.settings[sound == 0 ? 3 : 4];
    const int offset = sound == 0 ? 0 : 24;
    for (int k = 1; k <= count; ++k) {
      const int low = GetEmuIKeyArea(ctx, count, k, kEmuIFieldLowKey) + offset;
      // The second sound's keys lie 24 above the positions the layout gives, and its last area
      // takes in one key more.
      const int high = GetEmuIKeyArea(ctx, count, k, kEmuIFieldHighKey) + offset + (sound == 1 && k == count ? 1 : 0);
      for (int key = low; key <= high; ++key) {
        // More area keys than attribute lines end the filling here, before the index could pass
        // the end.
        if (lineCounter > static_cast<int>(attributes->size())) return;
        ScreenLine& a = (*attributes)[static_cast<std::size_t>(lineCounter - 1)];
        a.number = lineCounter;
        a.lineNumber = lineCounter;
        a.columns[0] = Format("%d", area);
        a.selected = static_cast<char>(key == low ? 1 : key == high ? 2 : 0);
        ++lineCounter;
      }
      ++area;
    }
  }
}

} // namespace

// Clears the screen's lines and makes one for each preset present in the bank, in bank order. The
// new-preset line comes last and is the one marked; a refresh that restores marks clears this
// default again.
ResultRecord BuildConstructionPresetLines(CallContext& ctx, EventObject* screen, int*, int withoutNewPreset) {
  int reason = 0;
  ConstructionRecord* record = GetScreenConstruction(screen, &reason);
  if (record == nullptr) return NoConstructionBank(reason);
  if (!record->bank) return NoConstructionBank(4);
  screen->lines.clear();
  int position = 0;
  for (const PresetNode& node : record->bank->presets) {
    // Nodes without a preset get no line and no position. BuildConstructionKeyScreen skips them in
    // the same way to get from a line back to its preset.
    if (!node.preset) continue;
    const InternalPreset& preset = *node.preset;
    ++position;
    const std::string text =
        Format("P%s %s", FormatZeroPaddedNumber(ctx, preset.number, 3).c_str(), preset.name.c_str());
    ScreenLine line = NewListLine(*screen, position, FitTextToWidth(ctx, text, 20, 1, 0));
    ResultRecord r = FillPresetColumns(ctx, *record, preset, line);
    if (!r.ok()) {
      // On a failure the lines built so far stay, and lineCount is brought in step with them
      // before returning.
      screen->lineCount = static_cast<std::int32_t>(screen->lines.size());
      return r;
    }
    screen->lines.push_back(line);
  }
  screen->selectedCount = 0;
  if (withoutNewPreset != 1) {
    ScreenLine line = NewListLine(*screen, position + 1, "(NEW PRESET)");
    SetEmptyPresetColumns(line, record->header.targetSamplerType);
    line.selected = 1;
    screen->lines.push_back(line);
    screen->selectedCount = 1;
  }
  screen->lineCount = static_cast<std::int32_t>(screen->lines.size());
  screen->columnCount = 4;
  return InitResultRecord();
}

// Makes one line per key of the chosen range, with the voicegroup number and the two layer texts
// as columns. Everything that can fail for the preset as a whole is done before the old lines are
// cleared; a failure at a single key leaves the new lines incomplete.
ResultRecord BuildConstructionKeyLines(CallContext& ctx, EventObject* screen, int*, int secondRange,
                                       const ConstructionRecord& record, std::int32_t presetNumber) {
  if (!record.bank) return NoConstructionBank(4);
  const InternalBank& bank = *record.bank;
  const PresetNode* node = FindPreset(ctx, bank, presetNumber, -1);
  if (presetNumber < 0 || node == nullptr || !node->preset)
    return MakeResult(1275, 'F', "No selected preset for key area construction found.");
  SamplerTypeInfo info;
  ResultRecord r = GetConstructionFamily(ctx, record, &info, nullptr);
  if (!r.ok()) return r;
  DisplayNameList names;
  int count = 0;
  r = CollectPresetWavNames(ctx, bank, presetNumber, &names, &count);
  if (!r.ok()) return r;
  // Display names are made once for all WAV files of the preset, before the key loop, so that a
  // file has the same name on every key. A preset without WAV files skips the step.
  if (!names.empty()) {
    const NameDisplaySettings& p = PrefTables().FileNameDisplay;
    const NameDisplaySettings shown{15, p.LeadPercent, 2, 1, p.PlaceholderCharacter, 1, 0, 1, 1, 0, p.UniqueNames};
    r = MakeUniqueDisplayNames(ctx, 1, shown, &names, nullptr, {});
    if (!r.ok()) return r;
  }
  const int lowest = secondRange == 1 ? info.LowestOriginalKey : info.LowestKey;
  const int highest = secondRange == 1 ? info.HighestOriginalKey : info.HighestKey;
  const bool sp12 = ConstructionTargetModelOf(record.header.targetSamplerType).keysNameSounds;
  screen->lines.clear();
  for (int key = lowest; key <= highest; ++key) {
    const int position = key - lowest + 1;
    std::string text;
    if (sp12) {
      std::string sound;
      GetSp12KeySoundName(ctx, key, record.header.settings[10], 0, &sound, 0);
      if (!r.ok()) return r;
      text = FitTextToWidth(ctx, KeyNoteText(ctx, key), 6, 0, 1) + sound;
    } else {
      text = FitTextToWidth(ctx, KeyNoteText(ctx, key), 5, 0, 1) + KeyBar(ctx, key);
    }
    ScreenLine line = NewListLine(*screen, position, text);
    // The original-key range may reach beyond the family's key range, and the key also indexes
    // keyMap. Keys that fail this test, or are mapped to -1, are shown as empty.
    const bool inRange = key >= info.LowestKey && key <= info.HighestKey && key >= 0 && key < kPresetKeyCount;
    if (inRange && node->preset->keyMap[static_cast<std::size_t>(key)] != -1) {
      r = FillKeyLayers(ctx, record, presetNumber, key, names, line);
      if (!r.ok()) return r;
    } else {
      line.columns[0] = "--";
      line.columns[1] = "P:----- ---------------";
      line.columns[2] = "S:----- ---------------";
    }
    screen->lines.push_back(line);
  }
  screen->lineCount = static_cast<std::int32_t>(screen->lines.size());
  screen->selectedCount = 0;
  screen->columnCount = 3;
  return InitResultRecord();
}

ResultRecord BuildConstructionKeyScreen(CallContext& ctx, EventObject* screen, int* depth,
                                        std::vector<ScreenLine>* attributes) {
  static constexpr std::int32_t kWanted[] = {kPresetListScreen};
  ItemSelectionCheck check;
  check.subcode = 1215;
  check.wantedTypes = kWanted;
  check.noListMode = kReportFatal;
  check.noneSelectedMode = kReportFatal;
  check.tooManyMode = kReportNone;
  int marked = 0, status = 0;
  ResultRecord outcome = InitResultRecord();
  EventObject* list = CheckItemSelection(ctx, screen, check, &marked, &status, &outcome);
  // A missing list or another status ends the build. The check's own failure is passed on when
  // there is one, otherwise reason 1 stands in for it.
  if (list == nullptr || status != 1) return outcome.ok() ? NoConstructionBank(1) : outcome;
  int reason = 0;
  ConstructionRecord* record = GetScreenConstruction(list, &reason);
  if (record == nullptr) return NoConstructionBank(reason);
  if (!record->bank) return NoConstructionBank(4);
  int position = 0;
  // Finds the position of the first marked line, counted from 1.
  for (const ScreenLine& line : list->lines) {
    ++position;
    if (line.selected == 1) break;
  }
  std::int32_t presetNumber = -1;
  int at = 0;
  for (const PresetNode& node : record->bank->presets) {
    if (!node.preset) continue;
    // With 3 presets, position 2 gives the number of the second one. Position 4, the new-preset
    // line, matches none and leaves -1, which BuildConstructionKeyLines turns into failure 1275.
    if (++at == position) {
      presetNumber = node.preset->number;
      break;
    }
  }
  ResultRecord r = BuildConstructionKeyLines(ctx, screen, depth, 0, *record, presetNumber);
  if (!r.ok()) return r;
  // The attributes are filled last, because their number follows from the key lines just built.
  if (attributes != nullptr && ConstructionTargetModelOf(record->header.targetSamplerType).twoSoundPresets)
    FillEmuIAttributes(ctx, *record, screen->lines.size(), attributes);
  return r;
}

ResultRecord RefreshConstructionScreens(CallContext& ctx, EventObject* start, int* depth, int mode, int* levels,
                                        std::vector<ScreenLine>* attributes) {
  if (levels != nullptr) *levels = 0;
  // Mode 2 differs from mode 0 only in marking the new-preset line, so it is split into that flag
  // and mode 0 for the rest of the walk.
  const bool markLast = mode == 2;
  if (mode == 2) mode = 0;
  bool stale = false;
  int deepest = 0, counter = 0;
  ResultRecord r = InitResultRecord();
  // Goes from start through the parents, so a screen is handled before the ones below it. The
  // counter advances for every object, including those that are not editor screens.
  for (EventObject* object = start; object != nullptr; object = object->parent, ++counter) {
    if (!IsEditorScreen(object->type)) continue;
    ConstructionRecord* record = GetScreenConstruction(object, nullptr);
    if (record == nullptr) continue;
    // Holds the largest type number met so far, so a screen further down is reset with the level
    // of the highest-numbered editor screen above it. The reset comes before the marking, which
    // reads the selected keys.
    deepest = std::max(deepest, std::abs(object->type));
    ResetConstructionKeys(ctx, deepest, record);
    // Reached at the first editor screen with a record below a stale key screen. If the stale
    // screen is start and its parent is the preset list, *levels becomes 1.
    if (stale) {
      if (levels != nullptr) *levels = counter;
      stale = false;
    }
    // After a step in either direction whose action did not come from the key selection screen or
    // its menu, a key screen is taken as stale. It is not rebuilt, and the walk goes on to what
    // lies below it.
    if (object->type == kKeySelectionScreen && record->lastStepDirection != 0 &&
        record->lastStepAction.eventType != kKeySelectionScreen &&
        record->lastStepAction.eventType != kKeySelectionMenu) {
      stale = true;
      continue;
    }
    if (object->type != kPresetListScreen && object->type != kKeySelectionScreen) continue;
    r = object->type == kKeySelectionScreen ? BuildConstructionKeyScreen(ctx, object, depth, attributes)
                                            : BuildConstructionPresetLines(ctx, object, depth, 0);
    if (!r.ok()) return r;
    // Mode 1 keeps the marks the builders set, which on a preset list means the new-preset line.
    if (mode == 1) continue;
    // The builders' default marks are cleared first, so that only marks taken from the record
    // remain and selectedCount agrees with them.
    for (ScreenLine& line : object->lines) line.selected = 0;
    object->selectedCount = 0;
    if (object->type == kPresetListScreen) {
      MarkPresetLine(*object, *record, markLast);
    } else {
      r = MarkKeyLines(ctx, *object, *record);
      if (!r.ok()) return r;
    }
  }
  return r;
}

namespace {

// The header of an editor screen with its two titles.
ResultRecord DescribeEditorScreen(CallContext& ctx, EventObject* screen, int type, ScreenHeader* header) {
  // The description fills the header first and the title is set afterwards, so the two title
  // lines, joined by a line break, are the ones that remain. A failure before that leaves the
  // header without them.
  InitScreenHeader(ctx, *header);
  EventTypeDescriptionOptions options;
  options.form = 1;
  EventTypeDescriptionOutputs outputs;
  outputs.header = header;
  ResultRecord r = DescribeEventType(ctx, screen, type, options, outputs);
  if (!r.ok()) return r;
  int reason = 0;
  const ConstructionRecord* record = GetScreenConstruction(screen, &reason);
  if (record == nullptr) return NoConstructionBank(reason);
  std::string name;
  // The title is in capitals, the name in it too.
  r = GetSamplerTypeName(ctx, record->header.targetSamplerType, {.wording = kLongCapitalsWording}, nullptr, &name,
                         nullptr);
  if (!r.ok()) return r;
  const char* first = type == kPresetListScreen ? "PRESET SELECTION FOR BANK CONSTRUCTION"
                                                : "KEY SELECTION FOR KEY AREA CONSTRUCTION";
  const std::string second = type == kPresetListScreen
                                 ? Format("SELECT PRESET FOR %s BANK CONSTRUCTION", name.c_str())
                                 : Format("SELECT KEY(S) FOR %s KEY AREA CONSTRUCTION", name.c_str());
  header->title = std::string(first) + "\n" + second;
  header->hasTitle = 1;
  return r;
}

} // namespace

EventObject* DrawConstructionPresetList(CallContext& ctx, EventObject* screen, int* depth, int* running) {
  ScreenHeader header;
  ResultRecord r = DescribeEditorScreen(ctx, screen, kPresetListScreen, &header);
  if (!r.ok()) {
    if (running != nullptr) *running = 0;
    return ShowResultScreen(ctx, r, screen, 0, depth);
  }
  // An option value of 1 asks for the new-preset line to be marked when there is no current
  // preset. It must be read before the next call sets the option anew.
  const int mode = GetListViewOption(ctx, screen) == 1 ? 2 : 0;
  SetListViewOption(ctx, screen, 0, 0);
  int levels = 0;
  r = RefreshConstructionScreens(ctx, screen, depth, mode, &levels, nullptr);
  if (!r.ok()) return ShowResultScreen(ctx, r, screen, 0, depth);
  r = RunDefaultListScreen(ctx, screen, header);
  if (!r.ok()) return ShowResultScreen(ctx, r, screen, 0, depth);
  return screen;
}

// Clears *running only when the header cannot be made; failures of the refresh or of the list are
// shown and leave it as it was. *layers is set before the refresh, so it is valid even if that
// fails.
EventObject* DrawConstructionKeySelection(CallContext& ctx, EventObject* screen, int* depth, int* running,
                                          int* layers) {
  ScreenHeader header;
  ResultRecord r = DescribeEditorScreen(ctx, screen, kKeySelectionScreen, &header);
  if (!r.ok()) {
    if (running != nullptr) *running = 0;
    return ShowResultScreen(ctx, r, screen, 0, depth);
  }
  int shared = 1;
  const int layerCount = GetEventBankSamplerFlags(ctx, screen, &shared);
  if (layers != nullptr) *layers = layerCount;
  std::vector<ScreenLine> attributes;
  // The single starting line is a placeholder. The refresh grows the vector to one entry per key
  // line for families with two-sound presets; otherwise its size does not match a longer key list
  // and the attributes are not used.
  if (layerCount == 1) attributes.push_back(NewScreenLine());
  ListScreenOptions options;
  options.layout = 1;
  // When shared comes back as 0, keys are selected in groups, otherwise exclusively. It starts at
  // 1, so exclusive selection applies if the call leaves it alone.
  options.selectionMode = shared == 0 ? kSelectGroups : kSelectExclusive;
  options.lineStyle = 1;
  options.acceptEmpty = 0;
  options.keepCursorHome = 0;
  SetListViewMode(ctx, screen, 0, layerCount == 1 ? 1 : 0);
  int levels = 0;
  r = RefreshConstructionScreens(ctx, screen, depth, 0, &levels, layerCount == 1 ? &attributes : nullptr);
  if (!r.ok()) return ShowResultScreen(ctx, r, screen, 0, depth);
  // The attributes describe the lines only when there is one per line.
  std::vector<ScreenLine>* kinds = attributes.size() == screen->lines.size() ? &attributes : nullptr;
  r = RunListScreen(ctx, screen, header, nullptr, options, kinds);
  if (!r.ok()) return ShowResultScreen(ctx, r, screen, 0, depth);
  return screen;
}

} // namespace qorv
