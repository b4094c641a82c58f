/*
 * Builds the text of a translation report, line by line, in a screen object and can write it to a
 * file. WriteFramedTranslationReport sets the order: it opens a ReportFrame, finds the items left
 * untranslated, adds their counts and the notes on envelopes, layers, levels and velocities, then
 * a section per target bank, and last the lists of the items counted at the start. The frame is
 * the shared state: line container, running count, sampler names and reason texts, so
 * OpenReportFrame has to succeed before the helpers use it. The notes work from voices to key
 * areas to keys through a preset's key map.
 */
#include "reports/translation_report_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "bank/parameter_encodings.h"
#include "bank/sustain_levels.h"
#include "base/file_text.h"
#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/emu1/emu1_fitting.h"
#include "internal/level_scale.h"
#include "platform/safe_replace.h"
#include "samplers/emu1/emu1_layout.h"
#include "records/item_origin_refs.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

// Size of the string that MakeReportNameMarker fills; its first three bytes carry data and the
// rest stay zero.
constexpr std::size_t kMarkerSize = 81;

// Translated, set aside, or neither: only the last is listed.
bool IsTranslatedItem(std::int32_t status) { return status == kItemValid; }
// The order of the status values matters here: whatever lies at or above kItemKept counts as set
// aside and is not listed, so a status that stands for a reason has to lie below it.
bool IsSetAsideItem(std::int32_t status) { return status >= kItemKept; }
bool IsUntranslatedItem(std::int32_t status) { return !IsTranslatedItem(status) && !IsSetAsideItem(status); }

// The frame's source items that several internal items may stand for.
struct SourceItemState {
  // True once some internal item made from this source item is valid; that one success keeps the
  // source item off the list, whatever became of its other members.
  bool translated = false;
  // True once the source item has a place in the output, so that a later member can replace the
  // entry but not add a second one.
  bool listed = false;
};

// Packs both numbers into one map key: the preset in the upper 32 bits, the voice in the lower.
// Preset 2 with voice 5 gives 0x200000005. The voice goes through uint32_t because a negative
// number, such as -1, would otherwise fill the upper half with ones and wipe out the preset.
std::int64_t VoiceSourceKey(const InternalVoice& v) {
  return (static_cast<std::int64_t>(v.sourcePresetNumber) << 32) |
         static_cast<std::uint32_t>(v.sourceVoiceNumber);
}

// One pass to learn which source items were translated, one to pick the
// first untranslated member of each of the others. A member that gives only
// the general reason yields its place to a later one that tells why: the
// samples a translation replaced by working copies stay before the copies,
// and the passes give their reasons to the copies.
template <typename Item, typename KeyOf>
std::vector<const Item*> FirstUntranslatedPerSource(const std::vector<Item>& list, KeyOf keyOf) {
  // The first pass has to run over the whole list before anything is picked, since the valid
  // member of a source item may come after its untranslated ones. The pointers returned point into
  // `list`, so the bank must outlive them and its vectors must not grow meanwhile.
  std::unordered_map<std::int64_t, SourceItemState> states;
  states.reserve(list.size());
  for (const Item& item : list)
    if (IsTranslatedItem(item.status)) states[keyOf(item)].translated = true;
  std::unordered_map<std::int64_t, std::size_t> placeOf;
  std::vector<const Item*> out;
  for (const Item& item : list) {
    if (!IsUntranslatedItem(item.status)) continue;
    SourceItemState& state = states[keyOf(item)];
    if (state.translated) continue;
    if (state.listed) {
      // The replacement goes into the slot of the first member, so the list keeps the order in
      // which the source items were met. For members A (general reason), B (specific) and C
      // (specific) of one source, B takes A's place and C changes nothing.
      const Item*& listed = out[placeOf[keyOf(item)]];
      if (HasGeneralReason(listed->status) && !HasGeneralReason(item.status)) listed = &item;
      continue;
    }
    state.listed = true;
    placeOf[keyOf(item)] = out.size();
    out.push_back(&item);
  }
  return out;
}

// The name comes back by value and the outcome through `r`, so a caller has to test `r` before it
// uses the name.
std::string ReportSamplerName(CallContext& ctx, SamplerType samplerType, ResultRecord* r) {
  std::string name;
  *r = GetSamplerTypeName(ctx, samplerType,
                          {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}}, nullptr, &name,
                          nullptr);
  return name;
}

// The source-number prefix of a line of the sample list.
std::string UntranslatedSamplePrefix(CallContext& ctx, const ReportFrame& frame, const InternalSample& s,
                                     const UntranslatedListForms& forms) {
  // Sources other than SoundFont 2, and callers that ask for plain numbers, have a reference that
  // is the number itself. The text here ends in a blank, while the SoundFont 2 forms below do not:
  // the list puts a blank after those in its own format.
  if (forms.plainSampleNumbers == 1 || frame.sourceCode != kReportSourceSf2)
    return Format("S%s ", FormatReportNumber(ctx, s.sourceNumber, 3).c_str());
  std::int32_t first = -1, second = -1;
  (void)DecodeItemRef(ctx, &first, &second, s.sourceNumber); // never fails
  // A SoundFont 2 reference unpacks to one or two sample numbers, with -1 for one that is absent.
  // With no first number there is nothing to name, so the second is not looked at.
  if (first == -1) return "Unknown";
  std::string prefix = Format("S%s", FormatReportNumber(ctx, first, 3).c_str());
  if (second != -1) prefix = Format("%s+S%s", prefix.c_str(), FormatReportNumber(ctx, second, 3).c_str());
  return prefix;
}

// The source sample a reference names, as two references are compared for
// one: for a SoundFont 2 source its first number (-1, unknown, names none).
std::int32_t SourceSampleKey(CallContext& ctx, const ReportFrame& frame, std::int32_t ref) {
  if (frame.sourceCode != kReportSourceSf2) return ref;
  std::int32_t first = -1, second = -1;
  (void)DecodeItemRef(ctx, &first, &second, ref); // never fails
  return first;
}

// The left-out layers of the valid presets by the key of their source
// sample, each sample's in preset order with each preset's keys: found once
// for all the samples not translated, which each look up their own.
struct LeftOutLayers {
  // One preset that left the sample out, and the keys on which it did. The pointer is into the
  // bank, so the index must not outlive it. Keys may repeat where several layers of a key were
  // left out; KeyRuns drops the repeats.
  struct Preset {
    const InternalPreset* preset;
    std::vector<std::int32_t> keys;
  };
  // The key is what SourceSampleKey gives, not the raw reference: two SoundFont 2 references with
  // the same first number meet in one entry, and the lookup has to reduce its own reference in the
  // same way.
  std::unordered_map<std::int32_t, std::vector<Preset>> bySample;

  // None without a bank.
  LeftOutLayers(CallContext& ctx, const ReportFrame& frame, const InternalBank* bank) {
    if (bank == nullptr) return;
    for (const PresetNode& node : bank->presets) {
      if (!node.preset || node.preset->status != kItemValid || node.preset->leftOutLayers.empty()) continue;
      for (const LeftOutLayer& l : node.preset->leftOutLayers) {
        std::vector<Preset>& presets = bySample[SourceSampleKey(ctx, frame, l.sampleSource)];
        // Looking at the last entry is enough to tell whether the preset is already there, because
        // the presets are visited one at a time and their layers are not mixed. With another
        // visiting order a preset could get several entries.
        if (presets.empty() || presets.back().preset != &*node.preset) presets.push_back({&*node.preset, {}});
        presets.back().keys.push_back(l.key);
      }
    }
  }
};

// Under a sample not translated: the presets and keys that left it out.
void AddLeftOutSampleLines(CallContext& ctx, ReportFrame& frame, const LeftOutLayers& leftOut, const InternalSample& s) {
  // Reduced by the same function that built the index, or the lookup would miss.
  const std::int32_t sample = SourceSampleKey(ctx, frame, s.sourceNumber);
  // A SoundFont 2 sample of no known number is the source of none.
  if (frame.sourceCode == kReportSourceSf2 && sample == -1) return;
  const auto found = leftOut.bySample.find(sample);
  if (found == leftOut.bySample.end()) return;
  for (const LeftOutLayers::Preset& lp : found->second) {
    const InternalPreset& p = *lp.preset;
    // The words and the preset form the lead, which RunLines repeats on each further line, so a
    // line read alone still tells which preset it speaks of.
    AddRunLines(frame, Format("left out of P%03d %s on", p.sourceNumber, FitTextToWidth(ctx, p.name, 16, 1, 0).c_str()),
                KeyRuns(ctx, lp.keys));
  }
}

std::string UntranslatedVoicePrefix(CallContext& ctx, const ReportFrame& frame, const InternalVoice& v,
                                    const UntranslatedListForms& forms) {
  // A sound of an SP-12 source is named by the caller's own form, or has no prefix where the
  // caller gave none.
  if (frame.sourceCode == kReportSourceSp12) return forms.sp12VoicePrefix ? forms.sp12VoicePrefix(v) : "";
  std::string presetPart;
  // A voice of no known preset, -1, shows its voice number alone.
  if (v.sourcePresetNumber != -1)
    presetPart = frame.sourceCode == kReportSourceEmuI
                     ? ReportEmuISoundName(ctx, frame, v.sourcePresetNumber) + "-"
                     : Format("P%s-", FormatReportNumber(ctx, v.sourcePresetNumber, 3).c_str());
  return Format("%sV%s ", presetPart.c_str(), FormatReportNumber(ctx, v.sourceVoiceNumber, 4).c_str());
}

} // namespace

// The keys as runs "low-->high", joined by ", ".
std::vector<std::string> KeyRuns(CallContext& ctx, std::vector<std::int32_t> keys) {
  // The keys come by value, so sorting and dropping repeats here does not touch the caller's list.
  // Both must come before the run search, which compares neighbours: 62, 60, 61, 61, 65 becomes
  // 60, 61, 62, 65 and gives two runs, 60 to 62 and 65 to 65. A single key is thus written with
  // its name on both sides, and no keys give no runs.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<std::string> runs;
  for (std::size_t at = 0; at < keys.size();) {
    std::size_t last = at;
    while (last + 1 < keys.size() && keys[last + 1] == keys[last] + 1) ++last;
    runs.push_back(Format("%s-->%s", NoteName(ctx, keys[at]).c_str(), NoteName(ctx, keys[last]).c_str()));
    at = last + 1;
  }
  return runs;
}

// The separator goes before a run once there is text, so an empty list gives an empty string and
// nothing trails at the end.
std::string JoinedRuns(const std::vector<std::string>& runs) {
  std::string text;
  for (const std::string& run : runs) text += (text.empty() ? "" : ", ") + run;
  return text;
}

// Lines of the lead and as many runs as the item column holds, the lead
// again on each further line.
std::vector<std::string> RunLines(const std::string& lead, const std::vector<std::string>& runs) {
  // The six columns taken off are the indent that AddReportLine gives an item line; the two have
  // to change together, or lines that fit here would be broken again there.
  constexpr std::size_t kItemWidth = kReportLineWidth - 6;
  std::vector<std::string> lines;
  std::string line = lead;
  bool first = true;
  for (const std::string& run : runs) {
    const std::string next = first ? line + " " + run : line + ", " + run;
    // The first run stays with the lead even when the two are too long together, since a lead
    // alone would say nothing; AddReportLine then breaks the line at a blank. Later runs that do
    // not fit open a new line. Without any runs the result is the lead alone, as one line.
    if (!first && next.size() > kItemWidth) {
      lines.push_back(line);
      line = lead + " " + run;
    } else {
      line = next;
    }
    first = false;
  }
  lines.push_back(line);
  return lines;
}

void AddRunLines(ReportFrame& frame, const std::string& lead, const std::vector<std::string>& runs) {
  for (const std::string& line : RunLines(lead, runs)) AddReportLine(frame, kReportLevelItem, line);
}

// How long an envelope sounds while the key is held, in ms: for ever where
// its decay is endless or its sustain lies less than 60 dB below its peak;
// else its attack, hold and the part of its decay (which falls 100 dB) that
// takes it 60 dB down.
double HeldNoteMs(CallContext&, std::int32_t delay, std::int32_t attack, std::int32_t hold, std::int32_t decay,
                  std::int32_t sustain) {
  // A negative decay or sustain counts as endless too. The infinity is meant to be compared, as
  // EndsBeforeTwoThirds does, and not to be printed.
  if (decay < 0 || sustain < 0 || SustainSoundsOn(sustain)) return std::numeric_limits<double>::infinity();
  // The delay is counted as well, and a negative delay, attack or hold counts as 0. A decay that
  // falls 100 dB in its whole time reaches 60 dB after 0.6 of it: attack 10, hold 100 and decay
  // 1000 give 10 + 100 + 600 = 710 ms.
  return static_cast<double>(std::max(delay, 0)) + std::max(attack, 0) + std::max(hold, 0) + 0.6 * decay;
}

// The allowance comes to 1.8 ms and is added to the source, so a source of 300 ms gives a limit of
// 201.2 ms: 201 ends before it, 202 does not. An endless source makes a note of finite length
// shorter, while two endless notes compare as not shorter, since infinity is not less than itself.
bool EndsBeforeTwoThirds(double ms, double sourceMs) {
  // Half a ms of each of the delay, attack and hold, and of the decay's 0.6.
  constexpr double kRoundedMs = 3 * 0.5 + 0.6 * 0.5;
  return ms < (sourceMs + kRoundedMs) * 2 / 3;
}

std::string FormatReportNumber(CallContext& ctx, std::int64_t value, int width) {
  // A packed SoundFont 2 reference may pass 32 bits; it is longer than any
  // width and shown whole.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return Format("%lld", static_cast<long long>(value));
  return FormatZeroPaddedNumber(ctx, static_cast<int>(value), width);
}

ResultRecord OpenReportFrame(CallContext& ctx, EventObject& lines, SamplerType targetType, int sourceCode,
                             int halvesSwapped, ReportFrame* frame) {
  // The frame keeps a pointer to the container, which must outlive it. The count starts from the
  // lines already there, so the report is appended after them.
  frame->lines = &lines;
  frame->count = lines.lineCount;
  frame->sourceCode = sourceCode;
  frame->halvesSwapped = halvesSwapped;
  frame->items = sourceCode == kReportSourceEmuI ? "Sounds" : "Presets";
  ResultRecord r;
  // The names are fetched one after the other and the first failure ends the opening, which leaves
  // the frame partly filled: a caller that gets a failure must not go on to add lines that need
  // the target's name or the reasons.
  frame->sourceName = ReportSamplerName(ctx, SamplerTypeOfCode(ctx, sourceCode), &r);
  if (!r.ok()) return r;
  frame->targetName = ReportSamplerName(ctx, targetType, &r);
  if (!r.ok()) return r;
  return GetItemStatusText(ctx, targetType, &frame->reasons);
}

// Each pass of the loop sets one line, raising the frame's count first because screen lines are
// numbered from 1. The test for the end comes after the line is set, so an empty text still yields
// one blank line, which the callers use as a spacer.
void AddReportLine(ReportFrame& frame, int level, const std::string& text) {
  const int indent = level == kReportLevelItem ? 6 : level == kReportLevelNote ? 4 : 2;
  // A text longer than its column goes on at a blank, two columns further
  // in: cut at the column it lost its last words ("sample rat").
  std::string_view rest = text;
  int at = indent;
  for (;;) {
    const std::size_t width = static_cast<std::size_t>(kReportLineWidth - at);
    std::size_t cut = rest.size();
    if (cut > width) {
      // The search takes in one character past the column, so a word that ends right at the edge
      // stays whole. With a width of 10, "0123456789 ab" has its blank at index 10, and the cut
      // falls there and not inside a word.
      const std::size_t blank = rest.substr(0, width + 1).rfind(' ');
      // With no blank, or one at the very start, the text is cut hard at the column. Taking a
      // blank at 0 would cut nothing off, and the loop would not get any further.
      cut = blank == std::string_view::npos || blank == 0 ? width : blank;
    }
    SetScreenLineFields(*frame.lines, ++frame.count,
                        {{{at, " "}, {kReportLineWidth - at, std::string(rest.substr(0, cut))}, {}, {}, {}, {}}});
    // The blanks at the break go too, or the next line would start further in than its indent. A
    // text of which just blanks are left ends here without an extra line.
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty()) return;
    at = indent + 2;
  }
}

// A string of fixed size, filled with zeros, with 1, the tag and the name's column in its first
// three bytes. Tag and column are cut to their low eight bits.
std::string MakeReportNameMarker(int tag, int nameColumn) {
  std::string marker(kMarkerSize, '\0');
  marker[0] = 1;
  marker[1] = static_cast<char>(tag & 0xFF);
  marker[2] = static_cast<char>(nameColumn & 0xFF);
  return marker;
}

// Unlike AddReportLine this does not break a long text: the name has to stay on the one line that
// carries the marker. The caller therefore fits the name to its room beforehand.
void AddMarkedReportLine(ReportFrame& frame, const std::string& text, int tag, int nameColumn) {
  const std::string marker = MakeReportNameMarker(tag, nameColumn);
  SetScreenLineColumns(*frame.lines, ++frame.count, {{{2, " "}, {kReportLineWidth - 2, text}, {}, {}, {}, {}}},
                       &marker);
  // The conversion process finds the line by these fields when it puts the
  // bank's final name in place.
  ScreenLine* line = GetScreenLine(*frame.lines, frame.count);
  if (line == nullptr) return;
  // These fields repeat what the marker string holds, with one difference: nameWidth takes the
  // column uncut, where the marker keeps its low byte.
  line->nameMarker = 1;
  line->tag = tag & 0xFF;
  line->nameWidth = nameColumn;
}

// The fields go in as given, without the breaking at blanks that AddReportLine does, so the caller
// has to keep each within its column.
void AddReportColumns(ReportFrame& frame, const std::array<ColumnField, 6>& fields) {
  SetScreenLineFields(*frame.lines, ++frame.count, fields);
}

std::string ComposeReportSourceLine(CallContext& ctx, const ReportFrame& frame, const std::string& name,
                                    const char* tail) {
  const char* src = frame.sourceName.c_str();
  if (name.empty()) return Format("%s bank (no name)%s", src, tail);
  // The room for the name is what the fixed parts leave of 75 characters. A sampler name of 5
  // characters and an empty tail make 13 with the word, the blanks and the quotes, which leaves
  // 62.
  const int room = 75 - static_cast<int>(Format("%s bank \"\"%s", src, tail).size());
  const std::string fitted = FitTextToWidth(ctx, name, room, 1, 0);
  return Format("%s bank \"%s\"%s", src, fitted.c_str(), tail);
}

// The result holds pointers into the bank, which has to stay unchanged while they are used.
// Presets are taken one by one, while samples and voices are first gathered by their source item,
// since several internal ones can come from the same one.
UntranslatedItems FindUntranslatedItems(const InternalBank& bank, int sourceCode) {
  UntranslatedItems items;
  for (const PresetNode& node : bank.presets)
    if (node.preset.has_value() && IsUntranslatedItem(node.preset->status)) items.presets.push_back(&*node.preset);
  items.samples = FirstUntranslatedPerSource(bank.samples, [](const InternalSample& s) {
    return static_cast<std::int64_t>(s.sourceNumber);
  });
  // For a SoundFont 2 source the voices stay empty, in step with the counts and the lists, which
  // both leave voices out for it.
  if (sourceCode != kReportSourceSf2) items.voices = FirstUntranslatedPerSource(bank.voices, VoiceSourceKey);
  return items;
}

// The order of the values decides: a status up to kItemUnused tells no more than the general
// reason. kItemInvalid is taken out by name, so it counts as a reason of its own wherever its
// value lies.
bool HasGeneralReason(std::int32_t status) { return status != kItemInvalid && status <= kItemUnused; }

const std::string& ReportReasonText(const ReportFrame& frame, std::int32_t status) {
  // Picks the index into the twenty reason texts. Codes 500 to 518 map straight to 0 to 18, so 503
  // takes text 3; higher codes share text 19, and lower ones fall back to text 0. kItemInvalid is
  // tested first because it takes text 18, whatever its own number is.
  std::size_t k = 0;
  if (status == kItemInvalid) k = 18;
  else if (status >= 500 && status <= 518) k = static_cast<std::size_t>(status - 500);
  else if (status > 518) k = 19;
  return frame.reasons[k];
}

void AddUntranslatedCounts(ReportFrame& frame, const UntranslatedItems& items) {
  // An SP-12 source has no line for presets; its voices are counted below under the word "sounds"
  // instead. The choices of what to count have to match those in AddUntranslatedLists, since each
  // of these lines points the reader to a list at the end.
  if (frame.sourceCode != kReportSourceSp12) {
    const std::string lower = frame.sourceCode == kReportSourceEmuI ? "sounds" : "presets";
    AddReportLine(frame, kReportLevelHeading,
                  Format("- %d %s have NOT been translated (see end of report).",
                         static_cast<int>(items.presets.size()), lower.c_str()));
  }
  AddReportLine(frame, kReportLevelHeading,
                Format("- %d samples have NOT been translated (see end of report).",
                       static_cast<int>(items.samples.size())));
  if (frame.sourceCode != kReportSourceSf2)
    AddReportLine(frame, kReportLevelHeading,
                  Format("- %d %s have NOT been translated (see end of report).",
                         static_cast<int>(items.voices.size()),
                         frame.sourceCode == kReportSourceSp12 ? "sounds" : "voices"));
  AddReportLine(frame, kReportLevelHeading, " ");
}

void AddUntranslatedLists(CallContext& ctx, ReportFrame& frame, const UntranslatedItems& items,
                          const UntranslatedListForms& forms, const InternalBank* bank) {
  if (frame.sourceCode != kReportSourceSp12) {
    AddReportLine(frame, kReportLevelHeading, Format("%s that have NOT been translated:", frame.items.c_str()));
    for (const InternalPreset* p : items.presets) {
      const std::string prefix = frame.sourceCode == kReportSourceEmuI
                                     ? ReportEmuISoundName(ctx, frame, p->sourceNumber) + " "
                                     : Format("P%s ", FormatReportNumber(ctx, p->sourceNumber, 3).c_str());
      AddReportLine(frame, kReportLevelNote,
                    Format("%s%s %s", prefix.c_str(), FitTextToWidth(ctx, p->name, 18, 1, 1).c_str(),
                           ReportReasonText(frame, p->status).c_str()));
    }
    AddReportLine(frame, kReportLevelHeading, "");
  }
  AddReportLine(frame, kReportLevelHeading, "Samples that have NOT been translated:");
  // The index of left-out layers is built once, before the loop, as it walks every preset. With no
  // samples to list it gets a null bank and stays empty, which spares that walk.
  const LeftOutLayers leftOut(ctx, frame, items.samples.empty() ? nullptr : bank);
  for (const InternalSample* s : items.samples) {
    const std::string prefix = UntranslatedSamplePrefix(ctx, frame, *s, forms);
    const std::string name = FitTextToWidth(ctx, s->name, 18, 1, 1);
    // The pointer stays good through the loop body because ReportReasonText gives a reference into
    // the frame's own table, not a temporary string.
    const char* reason = ReportReasonText(frame, s->status).c_str();
    AddReportLine(frame, kReportLevelNote,
                  forms.plainSampleNumbers == 1 ? Format("%s%s %s", prefix.c_str(), name.c_str(), reason)
                                                : Format("%s %s %s", prefix.c_str(), name.c_str(), reason));
    if (bank != nullptr) AddLeftOutSampleLines(ctx, frame, leftOut, *s);
  }
  AddReportLine(frame, kReportLevelHeading, "");
  if (frame.sourceCode == kReportSourceSf2) return;
  AddReportLine(frame, kReportLevelHeading,
                frame.sourceCode == kReportSourceSp12 ? "Sounds that have NOT been translated:"
                                                      : "Voices that have NOT been translated:");
  for (const InternalVoice* v : items.voices)
    AddReportLine(frame, kReportLevelNote,
                  Format("%s%s %s", UntranslatedVoicePrefix(ctx, frame, *v, forms).c_str(),
                         FitTextToWidth(ctx, v->name, 15, 1, 1).c_str(), ReportReasonText(frame, v->status).c_str()));
  AddReportLine(frame, kReportLevelHeading, "");
}

std::string AppendSampleOrigin(CallContext& ctx, const ReportFrame& frame, const std::string& line,
                               std::int32_t sourceRef, const SecondSourceForm& secondForm) {
  if (frame.sourceCode != kReportSourceSf2)
    return Format("%s (original: S%s)", line.c_str(), FormatReportNumber(ctx, sourceRef, 3).c_str());
  std::int32_t first = -1, second = -1;
  (void)DecodeItemRef(ctx, &first, &second, sourceRef); // never fails
  if (first == -1) return Format("%s (original: unknown)", line.c_str());
  // The parenthesis is left open on purpose. It is closed in the next line when there is no second
  // number; otherwise the caller's form gets the open text and the second number, and what it
  // returns is the whole line, so it has to close the parenthesis itself.
  const std::string opened = Format("%s (original: S%s", line.c_str(), FormatReportNumber(ctx, first, 3).c_str());
  if (second == -1) return Format("%s)", opened.c_str());
  return secondForm(opened, FormatReportNumber(ctx, second, 3));
}

// Gives the first match in list order whatever its status, or null. A source voice can stand
// behind several internal ones, so a caller that needs a valid one has to check.
const InternalVoice* FindVoiceBySourceVoice(const InternalBank& bank, std::int32_t sourceVoice) {
  for (const InternalVoice& v : bank.voices)
    if (v.sourceVoiceNumber == sourceVoice) return &v;
  return nullptr;
}

std::string ReportEmuISoundName(CallContext& ctx, const ReportFrame& frame, std::int32_t number) {
  std::string name;
  FormatEmuISoundName(ctx, number, 0, frame.halvesSwapped, &name);
  return name;
}

ResultRecord AddGeneratedPresetListing(CallContext& ctx, ReportFrame& frame, const GeneratedBankListing& listing) {
  int depth = 0;
  // The listing goes to a screen of its own first, as ListGeneratedBank fills a whole screen
  // object. Its lines are copied over once it has succeeded, so a failure leaves none of them in
  // the report.
  TemporaryScreen listed(ctx, &depth, kPromptScreenType);
  ResultRecord r = ListGeneratedBank(ctx, listing, *listed);
  if (!r.ok()) return r;
  for (int n = 1; n <= listed->lineCount; ++n)
    if (const ScreenLine* line = GetScreenLine(*listed, n)) SetScreenLine(*frame.lines, ++frame.count, line->text);
  return r;
}

void WriteReportFile(CallContext& ctx, const ReportFrame& frame, const FileNameRecord& reportFile) {
  std::string text;
  for (int n = 1; n <= frame.count; ++n) {
    const ScreenLine* line = GetScreenLine(*frame.lines, n);
    if (line == nullptr) break;
    // Whole, with the blanks of its columns: every line is 79 characters.
    text += PrintableInFile(line->text);
    text += "\r\n";
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  // A report that can not be written is no failure of the conversion; the
  // safe replacement leaves no partial file behind.
  (void)plat::SafeReplaceFile(ctx, reportFile.location.fullPath, std::span<const std::uint8_t>(bytes, text.size()));
}

void AddKeyScaledEnvelopeNote(CallContext& ctx, ReportFrame& frame, const InternalBank& bank) {
  // Numbers of the voices whose envelope followed the key. The key areas name voices by number, so
  // a set of numbers is all that the search through the presets needs.
  std::unordered_set<std::int32_t> scaled;
  for (const InternalVoice& v : bank.voices)
    if (v.keyScaledEnvelope == 1) scaled.insert(v.number);
  if (scaled.empty()) return;
  // The names are gathered before any line is added, so the heading appears just when a valid
  // preset has a valid key area that uses such a voice.
  std::vector<std::string> names;
  for (const PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status != kItemValid) continue;
    const InternalPreset& p = *node.preset;
    const bool any = std::any_of(p.voicegroups.begin(), p.voicegroups.end(), [&](const InternalVoicegroup& g) {
      return g.status == kItemValid && (scaled.count(g.priVoice) != 0 || scaled.count(g.secVoice) != 0);
    });
    if (any) names.push_back(Format("P%03d %s", p.sourceNumber, FitTextToWidth(ctx, p.name, 40, 1, 0).c_str()));
  }
  if (names.empty()) return;
  AddReportLine(frame, kReportLevelHeading, "  Hold and decay times that follow the key were kept at its longest note:");
  AddReportLine(frame, kReportLevelHeading, "  the other keys of these presets play longer notes than in the source.");
  for (const std::string& name : names) AddReportLine(frame, kReportLevelItem, name);
  AddReportLine(frame, kReportLevelHeading, " ");
}

namespace {

// The runs of the keys that left layers out, with the velocities they left
// them out at where those are not all.
std::vector<std::string> LeftOutKeyRuns(CallContext& ctx, const std::vector<LeftOutLayer>& layers) {
  std::map<std::int32_t, std::vector<std::pair<std::int32_t, std::int32_t>>> spans; // by key; empty: all
  std::set<std::int32_t> whole;
  for (const LeftOutLayer& l : layers) {
    // A key that lost a layer over the full range is written without velocities, even if other
    // layers of it were left out over part of the range: the full range covers those.
    if (l.velocityLow <= 0 && l.velocityHigh >= 127) whole.insert(l.key);
    spans[l.key].push_back({l.velocityLow, l.velocityHigh});
  }
  std::map<std::int32_t, std::string> textOf;
  for (auto& [key, list] : spans) {
    std::string& text = textOf[key];
    if (whole.contains(key)) continue;
    // Sorting by the low end lets one pass merge spans that overlap or touch. 41-80, 1-40 and
    // 100-127 become 1-80 and 100-127, as 41 is no more than 40 + 1; the larger high end is kept
    // because a span may lie inside the one before it.
    std::sort(list.begin(), list.end());
    std::vector<std::pair<std::int32_t, std::int32_t>> merged;
    for (const auto& span : list)
      if (!merged.empty() && span.first <= merged.back().second + 1) merged.back().second = std::max(merged.back().second, span.second);
      else
        merged.push_back(span);
    for (const auto& [low, high] : merged) text += Format("%s%d-%d", text.empty() ? " at velocities " : ", ", low, high);
  }
  // Up to three runs of the same velocities one after another name them
  // once, on one line: "B0-->C1, D1-->D1, E1-->E1 at velocities 81-127".
  std::vector<std::string> runs, texts;
  // The map is ordered by key, so neighbours in it are the next keys up. A run goes on while the
  // key is one higher and the velocity text is the same; another text starts a new run even on the
  // next key.
  for (auto at = textOf.begin(); at != textOf.end();) {
    auto last = at;
    for (auto next = std::next(at); next != textOf.end() && next->first == last->first + 1 && next->second == at->second; ++next)
      last = next;
    runs.push_back(Format("%s-->%s", NoteName(ctx, at->first).c_str(), NoteName(ctx, last->first).c_str()));
    texts.push_back(at->second);
    at = std::next(last);
  }
  std::vector<std::string> units;
  for (std::size_t i = 0; i < runs.size();) {
    // A unit is one string to RunLines, which breaks lines between units; the limit of three runs
    // keeps a unit short enough for that. Runs without a velocity text are left as units of their
    // own, since they have nothing to share and can be broken anywhere.
    std::size_t end = i + 1;
    while (!texts[i].empty() && end < runs.size() && end - i < 3 && texts[end] == texts[i]) ++end;
    std::string unit = runs[i];
    for (std::size_t j = i + 1; j < end; ++j) unit += ", " + runs[j];
    units.push_back(unit + texts[i]);
    i = end;
  }
  return units;
}

} // namespace

void AddLeftOutLayerNote(CallContext& ctx, ReportFrame& frame, const InternalBank& bank) {
  bool any = false;
  for (const PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status != kItemValid || node.preset->leftOutLayers.empty()) continue;
    const InternalPreset& p = *node.preset;
    // The heading waits for the first preset that has something to tell, so a bank without
    // left-out layers gets neither the heading nor the closing blank line.
    if (!any) {
      AddReportLine(frame, kReportLevelHeading, "  These presets play fewer samples than in the source on the keys named:");
      AddReportLine(frame, kReportLevelHeading, "  a key holds fewer layers here than the source plays on it.");
      any = true;
    }
    AddRunLines(frame, Format("P%03d %s", p.sourceNumber, FitTextToWidth(ctx, p.name, 16, 1, 1).c_str()),
                LeftOutKeyRuns(ctx, p.leftOutLayers));
  }
  if (any) AddReportLine(frame, kReportLevelHeading, " ");
}

// `room` is what the caller will add after the closing parenthesis, kept free on every line as it
// may be added to each. Without keys no line comes back, not even the lead, and the callers rely
// on that to pass over presets that are not concerned.
std::vector<std::string> PresetKeysLines(CallContext& ctx, const InternalPreset& p, const std::vector<std::int32_t>& keys,
                                         std::size_t room) {
  constexpr std::size_t kItemWidth = kReportLineWidth - 6;
  const std::string lead = Format("P%03d %s (", p.sourceNumber, FitTextToWidth(ctx, p.name, 40, 1, 0).c_str());
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& run : KeyRuns(ctx, keys)) {
    // Counts what the line would become: 2 for the comma and blank, the run, 1 for the closing
    // parenthesis, and the caller's room. A line emptied here takes the lead again below, so each
    // line names its preset. The first run after the lead is not measured.
    if (!line.empty() && line.size() + 2 + run.size() + 1 + room > kItemWidth) {
      lines.push_back(line + ")");
      line.clear();
    }
    line += (line.empty() ? lead : std::string(", ")) + run;
  }
  if (!line.empty()) lines.push_back(line + ")");
  return lines;
}

std::vector<std::string> ShortNoteLines(CallContext& ctx, const InternalBank& bank,
                                        const std::unordered_set<std::int32_t>& shorter, const std::string& target,
                                        const std::string& why) {
  std::vector<std::string> lines;
  if (shorter.empty()) return lines;
  for (const PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status != kItemValid) continue;
    const InternalPreset& p = *node.preset;
    // From voices to keys in two steps: first the valid key areas that use one of the shorter
    // voices in either slot, then the keys that the map gives to those areas.
    std::unordered_set<std::int32_t> groups;
    for (const InternalVoicegroup& g : p.voicegroups)
      if (g.status == kItemValid && (shorter.count(g.priVoice) != 0 || shorter.count(g.secVoice) != 0)) groups.insert(g.number);
    std::vector<std::int32_t> keys;
    for (int key = 0; key < static_cast<int>(p.keyMap.size()); ++key)
      if (groups.count(p.keyMap[static_cast<std::size_t>(key)]) != 0) keys.push_back(key);
    for (std::string& line : PresetKeysLines(ctx, p, keys, 0)) lines.push_back(std::move(line));
  }
  if (lines.empty()) return lines;
  // The two opening lines go in front at the end, once it is known that some key is concerned. The
  // result is thus either empty or has its heading, and a caller can test for empty alone.
  lines.insert(lines.begin(), {"These keys play shorter notes than in the source, where the " + target, why});
  return lines;
}

namespace {

// A linear search instead of a set, because the order of the reasons is kept and counts:
// LevelOffKeys compares whole lists. Empty reasons are dropped here, so a list that is not empty
// has a first reason with text.
void AddOnce(std::vector<std::string>& parts, const std::string& part) {
  if (!part.empty() && std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
}

// The keys of the preset that play at another level, by their reasons, in
// the order met: a key area's own and its voices', then the key's own.
std::vector<std::pair<std::vector<std::string>, std::vector<std::int32_t>>> LevelOffKeys(
    const InternalPreset& p, const std::unordered_map<std::int32_t, std::vector<std::string>>& reasons,
    const PresetKeyLevelReasons& keyReasons, const KeyAreaLevelReason& areaReason) {
  std::unordered_map<std::int32_t, std::vector<std::string>> ofGroup;
  for (const InternalVoicegroup& g : p.voicegroups) {
    if (g.status != kItemValid) continue;
    // Taken by number, so key areas that share a number add to one list. The entry is made even
    // when no reason follows; an empty list is passed over later, key by key.
    std::vector<std::string>& why = ofGroup[g.number];
    if (areaReason) AddOnce(why, areaReason(g, p));
    for (const std::int32_t voice : {g.priVoice, g.secVoice}) {
      const auto found = reasons.find(voice);
      if (found == reasons.end()) continue;
      for (const std::string& part : found->second) AddOnce(why, part);
    }
  }
  const std::map<int, std::vector<std::string>> byKey = keyReasons ? keyReasons(p) : std::map<int, std::vector<std::string>>{};
  std::vector<std::pair<std::vector<std::string>, std::vector<std::int32_t>>> sets;
  for (int key = 0; key < static_cast<int>(p.keyMap.size()); ++key) {
    const auto group = ofGroup.find(p.keyMap[static_cast<std::size_t>(key)]);
    // A copy, because the key's own reasons are added to it next. Added to the area's list itself,
    // they would show up on the other keys of that area.
    std::vector<std::string> why = group == ofGroup.end() ? std::vector<std::string>{} : group->second;
    if (const auto own = byKey.find(key); own != byKey.end())
      for (const std::string& part : own->second) AddOnce(why, part);
    if (why.empty()) continue;
    // Keys go together when their reasons are equal and in the same order, so "a, b" and "b, a"
    // make two sets. A new set is added at the end, which lists the sets by their lowest key.
    auto at = std::find_if(sets.begin(), sets.end(), [&](const auto& set) { return set.first == why; });
    if (at == sets.end()) at = sets.insert(sets.end(), {why, {}});
    at->second.push_back(key);
  }
  return sets;
}

} // namespace

void AddLevelNote(CallContext& ctx, ReportFrame& frame, const InternalBank& bank, const VoiceLevelReason& reason,
                  const PresetKeyLevelReasons& keyReasons, const KeyAreaLevelReason& areaReason) {
  if (!reason && !keyReasons && !areaReason) return;
  std::unordered_map<std::int32_t, std::vector<std::string>> reasons;
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid && reason) {
      std::vector<std::string> why = reason(v);
      // emplace keeps the entry already there, so where several valid voices share a number the
      // first one with a reason counts.
      if (!why.empty()) reasons.emplace(v.number, std::move(why));
    }
  if (reasons.empty() && !keyReasons && !areaReason) return;
  std::vector<std::string> names;
  for (const PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status != kItemValid) continue;
    const InternalPreset& p = *node.preset;
    // Each run of keys off for the same reasons, the first of them on the
    // line of the keys.
    for (const auto& [why, keys] : LevelOffKeys(p, reasons, keyReasons, areaReason))
      for (std::string line : PresetKeysLines(ctx, p, keys, 2 + why.front().size())) {
        // The room asked of PresetKeysLines was 2 + the first reason's length, for the colon, the
        // blank and that reason. Further reasons are not counted in it; where they run past the
        // column, AddReportLine breaks the line at a blank.
        line += ':';
        for (std::size_t i = 0; i < why.size(); ++i) line += (i == 0 ? " " : ", ") + why[i];
        names.push_back(std::move(line));
      }
  }
  if (names.empty()) return;
  AddReportLine(frame, kReportLevelHeading, "  These keys play at another level than in the source, by 1.5 dB or more,");
  AddReportLine(frame, kReportLevelHeading,
                Format("  where the %s holds no setting nearer to theirs:", frame.targetName.c_str()));
  for (const std::string& name : names) AddReportLine(frame, kReportLevelItem, name);
  AddReportLine(frame, kReportLevelHeading, " ");
}

namespace {

// How many dB below its top level a velocity to level of the percent plays
// at a velocity, through a curve: the percent's whole amount, worked out once
// for every velocity, times the curve's share of it at the velocity.
struct VelocityToLevelDb {
  double percent = 0;
  std::int32_t curve = 0;
  // How far the level falls at the far end of the range, in dB. At multiplies it by a share from 0
  // to 1.
  double amount = 0;

  VelocityToLevelDb(CallContext& ctx, double percent, std::int32_t curve) : percent(percent), curve(curve) {
    // A percent of 0 or a curve of -1 means no effect: the amount stays 0, and At gives 0 at every
    // velocity.
    if (percent == 0 || curve == -1) return;
    // The attenuation of the percent's level, between the whole percents.
    const double level = std::clamp(100 - std::abs(percent), 0.0, 100.0);
    // LevelToAttenuation takes whole levels, so a fraction is worked out between its two
    // neighbours. A percent of 37.5 means level 62.5, halfway between the attenuations of 62 and
    // 63. At level 100 the upper neighbour is held at 100, which makes the difference 0.
    const auto low = static_cast<std::int32_t>(std::floor(level));
    const double below = LevelToAttenuation(ctx, low, 96), above = LevelToAttenuation(ctx, std::min(low + 1, 100), 96);
    amount = below + (above - below) * (level - low);
  }

  double At(int velocity) const {
    if (percent == 0 || curve == -1) return 0;
    // The sign picks the end from which the level falls. A positive percent takes nothing off at
    // velocity 127 and the whole amount at 0; a negative one takes the whole amount off at 127.
    const double x = Share(percent > 0, velocity);
    double shape = x;
    // Curve 13 switches at the middle of the range: with a positive percent, velocity 64 lies at
    // 0.496 and plays at full level, while 63 lies at 0.504 and loses the whole amount. Curve 0
    // keeps the straight share, and other curves take the concave one, from the table where the
    // velocity is 0 to 127.
    if (curve == 13) shape = x >= 0.5 ? 1 : 0;
    else if (curve != 0) shape = velocity >= 0 && velocity < 128 ? ConcaveShapes(percent > 0)[static_cast<std::size_t>(velocity)] : Concave(x);
    return amount * shape;
  }

  // How far into the percent's range the velocity lies: from the top down
  // where `fromTop`, else from the bottom up.
  static double Share(bool fromTop, int velocity) { return fromTop ? 1 - velocity / 127.0 : velocity / 127.0; }
  // Rises slowly and then steeply: halfway through the range the share is about 0.125. The test
  // for 1 comes first because the logarithm of 0 is minus infinity; the clamp holds the steep end
  // at 1.
  static double Concave(double x) { return x >= 1 ? 1 : std::clamp(-20.0 / 96 * std::log10((1 - x) * (1 - x)), 0.0, 1.0); }
  // The concave curve's share at every velocity, worked out once: a report
  // asks it of thousands of voices, 128 velocities each.
  static const std::array<double, 128>& ConcaveShapes(bool fromTop) {
    // A static local is set up once, at the first call, and safely so when several threads arrive
    // together. Row 0 counts from the bottom velocity, row 1 from the top, as the index at the end
    // expects.
    static const auto kShapes = [] {
      std::array<std::array<double, 128>, 2> shapes{};
      for (int v = 0; v < 128; ++v) {
        shapes[0][static_cast<std::size_t>(v)] = Concave(Share(false, v));
        shapes[1][static_cast<std::size_t>(v)] = Concave(Share(true, v));
      }
      return shapes;
    }();
    return kShapes[fromTop ? 1 : 0];
  }
};

// "at velocity 1 to 111, 120 to 127": the runs of the set.
std::string VelocityRunsText(const VelocitySet& velocities) {
  std::string text;
  // Starts at 1, as velocity 0 is no note played. A single velocity is written as a run, "5 to 5",
  // and an empty set gives an empty text.
  for (int v = 1; v < 128;) {
    if (!velocities.test(static_cast<std::size_t>(v))) {
      ++v;
      continue;
    }
    int last = v;
    while (last + 1 < 128 && velocities.test(static_cast<std::size_t>(last) + 1)) ++last;
    text += Format("%s%d to %d", text.empty() ? "at velocity " : ", ", v, last);
    v = last + 1;
  }
  return text;
}

} // namespace

VelocitySet VelocitiesApart(CallContext& ctx, double source, std::int32_t sourceCurve, double held,
                            std::int32_t heldCurve) {
  // Each side is measured against its own level at velocity 127, so a constant difference in level
  // does not count: that belongs to the level note. With the source 6 dB below its top at some
  // velocity and the target 4 dB below its own, the 2 dB between them are held against
  // kLevelNamedDb. Bit 0 of the set is never set.
  const VelocityToLevelDb from(ctx, source, sourceCurve), to(ctx, held, heldCurve);
  const double fromTop = from.At(127), toTop = to.At(127);
  VelocitySet apart;
  for (int v = 1; v < 128; ++v)
    if (std::abs((from.At(v) - fromTop) - (to.At(v) - toTop)) >= kLevelNamedDb) apart.set(static_cast<std::size_t>(v));
  return apart;
}

// Gives the whole table, velocity 0 included, unlike the sets here that start at 1; the index is
// the velocity itself. The amount is worked out once for all 128 entries.
std::array<double, 128> VelocityLevelDbs(CallContext& ctx, double percent, std::int32_t curve) {
  const VelocityToLevelDb to(ctx, percent, curve);
  std::array<double, 128> db{};
  for (int v = 0; v < 128; ++v) db[static_cast<std::size_t>(v)] = to.At(v);
  return db;
}

double TopVelocityLevelDb(CallContext& ctx, double percent) {
  // Every curve reaches its far end there.
  return VelocityToLevelDb(ctx, percent, 0).At(127);
}

void AddVelocityNote(CallContext& ctx, ReportFrame& frame, const InternalBank& bank, const VoiceVelocityReason& reason,
                     const KeyAreaVelocityReason& areaReason,
                     const std::function<bool(const InternalVoicegroup&, const InternalPreset&)>& weighsVoices) {
  if (!reason && !areaReason) return;
  // The first valid voice of a number is the one a slot names. A key area
  // the Emulator I's fitting left out still sounds its keys, through the
  // area beside it: they follow the velocity as their own voice does in the
  // source, which a target of one level does not.
  const auto sounds = [](std::int32_t status) { return status == kItemValid || status == kItemNotChosenByFitting; };
  std::unordered_map<std::int32_t, const InternalVoice*> voices;
  // Two passes, because emplace keeps the first entry: a valid voice wins over one the fitting did
  // not choose even if it comes later in the bank. One pass would let the order in the list
  // decide.
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemValid) voices.emplace(v.number, &v);
  for (const InternalVoice& v : bank.voices)
    if (v.status == kItemNotChosenByFitting) voices.emplace(v.number, &v);
  bool any = false;
  for (const PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status != kItemValid) continue;
    const InternalPreset& p = *node.preset;
    // Remembers each voice's answer, since many keys ask for the same voices. It is made afresh
    // for each preset, as the reason is also given the preset and may answer differently for the
    // next one.
    std::unordered_map<std::int32_t, VelocitySet> ofVoice;
    const auto voiceOff = [&](std::int32_t number) {
      if (number == -1) return VelocitySet{};
      const auto known = ofVoice.find(number);
      if (known != ofVoice.end()) return known->second;
      const auto v = voices.find(number);
      const VelocitySet off = v != voices.end() && reason ? reason(*v->second, p) : VelocitySet{};
      ofVoice.emplace(number, off);
      return off;
    };
    // Where the source plays a layer that the key here lacks (named in the
    // fewer-samples note), the key's level there is not its voices': which
    // of them it plays, through which curve, tells nothing of how it
    // follows the velocity where that layer sounds, nor at all where it
    // sounds at the top velocity.
    std::unordered_map<std::int32_t, VelocitySet> leftOutAt;
    for (const LeftOutLayer& l : p.leftOutLayers) {
      VelocitySet& at = leftOutAt[l.key];
      // Held to 1 to 127, the velocities the report speaks of, which also keeps the index within
      // the set. Several layers left out on one key add up in one set.
      for (std::int32_t v = std::max(1, l.velocityLow); v <= std::min(127, l.velocityHigh); ++v) at.set(static_cast<std::size_t>(v));
    }
    const auto areaOff = [&](const InternalVoicegroup& g, int key) {
      return areaReason ? areaReason(g, p, key) : VelocitySet{};
    };
    const auto heard = [&](int key, const VelocitySet& off) {
      const auto lost = leftOutAt.find(key);
      if (lost == leftOutAt.end()) return off;
      // With a layer lost at 1 to 40 and the key off at 20 to 60, 41 to 60 remain. When the lost
      // layer sounds at 127, the level that the others are measured from is itself unknown, and
      // nothing is reported for the key.
      return lost->second.test(127) ? VelocitySet{} : off & ~lost->second;
    };
    // The keys by the velocities they play off at, in the order met.
    std::vector<std::pair<VelocitySet, std::vector<std::int32_t>>> runs;
    for (int key = 0; key < static_cast<int>(p.keyMap.size()); ++key) {
      const std::int32_t number = p.keyMap[static_cast<std::size_t>(key)];
      // The first key area of that number that still sounds is taken, so a left-out area of the
      // same number does not hide a good one. A key with no such area is passed over.
      const auto g = std::find_if(p.voicegroups.begin(), p.voicegroups.end(),
                                  [&](const InternalVoicegroup& x) { return x.number == number && sounds(x.status); });
      if (g == p.voicegroups.end()) continue;
      const bool weighed = weighsVoices && weighsVoices(*g, p);
      // Where the caller says that it weighs the voices of the area itself, their own answers are
      // left out and the area's answer stands alone. Otherwise the velocities of both slots and of
      // the area are joined, and the lost layers are taken out last, from the whole.
      const VelocitySet off =
          heard(key, (weighed ? VelocitySet{} : voiceOff(g->priVoice) | voiceOff(g->secVoice)) | areaOff(*g, key));
      if (off.none()) continue;
      auto at = std::find_if(runs.begin(), runs.end(), [&](const auto& r) { return r.first == off; });
      if (at == runs.end()) at = runs.insert(runs.end(), {off, {}});
      at->second.push_back(key);
    }
    for (const auto& [off, keys] : runs) {
      // Written once, before the first line of any preset, so the text appears just when some key
      // is concerned; the same flag decides on the blank line at the end.
      if (!any) {
        AddReportLine(frame, kReportLevelHeading, "  These keys follow the velocity otherwise than in the source: at the");
        AddReportLine(frame, kReportLevelHeading, "  velocities named they play 1.5 dB or more further from their level at");
        AddReportLine(frame, kReportLevelHeading,
                      Format("  the top velocity, where the %s holds no velocity to level", frame.targetName.c_str()));
        AddReportLine(frame, kReportLevelHeading, "  nearer to theirs:");
        any = true;
      }
      AddRunLines(frame,
                  Format("P%03d %s %s:", p.sourceNumber, FitTextToWidth(ctx, p.name, 16, 1, 1).c_str(),
                         VelocityRunsText(off).c_str()),
                  KeyRuns(ctx, keys));
    }
  }
  if (any) AddReportLine(frame, kReportLevelHeading, " ");
}

ResultRecord WriteFramedTranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                          const TranslationReportRequest& request,
                                          const std::vector<TargetBankView>& banks, const std::string& verdict,
                                          const UntranslatedListForms& forms,
                                          const VoiceLevelReason& levelReason,
                                          const VoiceVelocityReason& velocityReason,
                                          const KeyAreaReasons& areaReasons) {
  ReportFrame frame;
  ResultRecord r =
      OpenReportFrame(ctx, lines, SamplerType{request.targetType}, request.sourceCode, request.halvesSwapped, &frame);
  if (!r.ok()) return r;
  // Points into the frame's own string, which has to stay unchanged while the report is built.
  const char* tgt = frame.targetName.c_str();
  AddReportLine(frame, kReportLevelHeading, ComposeReportSourceLine(ctx, frame, bank.sourceName, ""));
  AddReportLine(frame, kReportLevelHeading,
                Format("  has been translated to %d %s banks.", static_cast<int>(banks.size()), tgt));
  AddReportLine(frame, kReportLevelHeading, " ");
  // The items are found once and used twice, for the counts here and for the lists at the end, so
  // the two agree. A caller's own collector takes the place of the usual search when it is given.
  const UntranslatedItems items =
      forms.collectItems ? forms.collectItems(bank) : FindUntranslatedItems(bank, request.sourceCode);
  AddUntranslatedCounts(frame, items);
  if (!verdict.empty()) {
    AddReportLine(frame, kReportLevelHeading, verdict);
    AddReportLine(frame, kReportLevelHeading, " ");
  }
  AddKeyScaledEnvelopeNote(ctx, frame, bank);
  AddLeftOutLayerNote(ctx, frame, bank);
  AddLevelNote(ctx, frame, bank, levelReason, areaReasons.keyLevel, areaReasons.level);
  AddVelocityNote(ctx, frame, bank, velocityReason, areaReasons.velocity, areaReasons.weighsVoices);
  AddReportLine(frame, kReportLevelHeading, Format("%s bank overview:", tgt));
  AddReportLine(frame, kReportLevelHeading, " ");
  for (const TargetBankView& target : banks) {
    const std::string heading = Format("Bank %d: ", target.number);
    const std::string name = target.name.empty() ? "(no name)" : FitTextToWidth(ctx, target.name, 65, 1, 0);
    // The column is counted on the screen: two blanks of indent plus the heading. "Bank 1: " has 8
    // characters, so its name starts at column 10, counted from 0. The name is fitted to 65
    // characters first, as this line is not broken.
    AddMarkedReportLine(frame, heading + name, target.number, 2 + static_cast<int>(heading.size()));
    for (const std::string& note : target.leadNotes) AddReportLine(frame, kReportLevelNote, note);
    if (request.tuningsCompatible == 0 && target.tuningOff) AddReportLine(frame, kReportLevelNote, target.tuningNote);
    AddReportLine(frame, kReportLevelNote, target.presetsHeading);
    for (std::size_t i = 0; i < target.presetCount; ++i) {
      std::string text;
      std::int32_t presetNumber = 0;
      // A failure of a line ends the report at once: the lines added so far stay in the container,
      // and the file is not written, since that comes last.
      if (!(r = target.presetLine(frame, i, &text, &presetNumber)).ok()) return r;
      AddReportLine(frame, kReportLevelItem, text);
      // Just an SP-12 source goes on to the generated listing, which is put under the preset's
      // line and uses the number that presetLine gave back.
      if (request.sourceCode != kReportSourceSp12) continue;
      r = AddGeneratedPresetListing(ctx, frame,
                                    {.sourceKind = 9,
                                     .headerFlag = 0,
                                     .presetNumber = presetNumber,
                                     .presetIndex = static_cast<std::int32_t>(i),
                                     .bank = &bank,
                                     .diskBank = target.diskBank,
                                     .eiiiBank = target.eiiiBank});
      if (!r.ok()) return r;
    }
    AddReportLine(frame, kReportLevelNote, "Samples:");
    for (std::size_t i = 0; i < target.sampleCount; ++i) {
      std::string text;
      if (!(r = target.sampleLine(frame, i, &text)).ok()) return r;
      AddReportLine(frame, kReportLevelItem, text);
    }
    // A target without a voice form has no voices section, not even the heading.
    if (!target.voiceLine) continue;
    AddReportLine(frame, kReportLevelNote, "Voices:");
    for (std::size_t i = 0; i < target.voiceCount; ++i) {
      std::string text;
      if (!(r = target.voiceLine(frame, i, &text)).ok()) return r;
      AddReportLine(frame, kReportLevelItem, text);
    }
  }
  AddReportLine(frame, kReportLevelHeading, "");
  AddUntranslatedLists(ctx, frame, items, forms, &bank);
  // Comes after the last line is added, because the file is made from the container as it stands.
  // Its outcome is not passed up, so the report still returns success.
  if (request.writeFile == 1) WriteReportFile(ctx, frame, request.reportFile);
  return InitResultRecord();
}

} // namespace qorv
