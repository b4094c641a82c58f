/*
 * Composes the text of the player's two screen pages: the playing page and the list of problems
 * found while preparing. Both builders take the state by value and hand body, heading and bottom
 * line to WriteOut, which fills the caller's non-null pointers. Nothing is drawn here. The playing
 * page first works out how many screen lines are free and then adds rows from top to bottom,
 * merging or dropping some when space is short. The loaded position goes into the heading, and the
 * wanted one decides which move keys are listed.
 */
#include "audio/player/player_pages.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/sample_list_traits.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefs/preference_tables.h"
#include "screen/column_line.h"
#include "screen/event_object.h"
#include "screen/screen_header.h"

namespace qorv {

namespace {

// The fields of a full row add up to this width, as in 10 + 69, 6 + 73, 16 + 63 or 25 + 24 + 30. A
// change here needs those numbers changed too.
constexpr int kPageWidth = 79;

// Takes at most six fields, the size of the array. Fields not given stay default-built.
std::string PageColumns(std::initializer_list<ColumnField> fields) {
  std::array<ColumnField, 6> columns{};
  int i = 0;
  for (const ColumnField& f : fields) columns[i++] = f;
  return ComposeColumns(columns, 0);
}

// Values above 1048576 are shortened to whole units of 1024, rounded down: 2000000 becomes 1953K,
// while 1048576 itself is still written in full.
std::string PointsText(std::int64_t v) {
  return v > 1048576 ? Format("%lldK", static_cast<long long>(v / 1024)) : Format("%lld", static_cast<long long>(v));
}

// Types other than 1 and 2 read as forward.
const char* LoopTypeText(int type) { return type == 1 ? "(backw): " : (type == 2 ? "(fw/bw): " : "(forw): "); }

// The end is the last point, inclusive. An empty loop at 500 would end at 499, so it is raised to
// the start and shows 500->500.
std::string LoopText(const char* label, int type, std::int64_t start, std::int64_t end) {
  return Format("%s%s%s->%s", label, LoopTypeText(type), PointsText(start).c_str(),
                PointsText(std::max(end, start)).c_str());
}

const char* ItemNoun(const PlayerState& s) { return s.samplerType == kSamplerWav ? "file" : "sample"; }

// Built from the Shown positions, so the heading keeps naming the loaded sample while keys already
// point at another. At file level the item itself is what gets counted, and the part about groups
// is left out.
std::string PositionHeading(const PlayerState& s, const char* groupNoun) {
  const bool fileLevel = s.navigationMode == 1;
  std::string text = Format("playing %s %s %d/%d", s.familyName.c_str(), ItemNoun(s),
                            fileLevel ? s.itemPositionShown : s.samplePositionShown,
                            fileLevel ? s.itemCount : s.sampleCount);
  if (!fileLevel && s.itemCount > 1) {
    // Object kind 3 has one item that does not count as a group: 9 items give "of 8".
    const int groups = s.itemCount - (s.objectKind == 3 ? 1 : 0);
    text = Format("%s (of %s %d/%d)", text.c_str(), groupNoun, s.itemPositionShown, groups);
  }
  return text;
}

// Full volume is 65536, so 32768 gives 10 bars and 50 percent. The clamp keeps both repeat counts
// from going negative, and bars plus blanks come to 20, which holds the percentage in its column.
std::string VolumeColumn(char side, std::int32_t v) {
  const int bars = std::clamp(RoundToNearest(v * 20.0 / 65536.0), 0, 20);
  const int percent = RoundToNearest(v * 100.0 / 65536.0);
  return Format("%c: %s%s  (%3d)", side, std::string(bars, '|').c_str(), std::string(20 - bars, ' ').c_str(),
                percent);
}

// Cuts or fills the body to the fixed number of page lines, so an error page passed as {} becomes
// blank lines.
void WriteOut(const PlayerPageText& out, TextBlock body, const std::string& heading, const std::string& bottom) {
  body.resize(kPlayerPageLines);
  if (out.body) *out.body = std::move(body);
  if (out.heading) *out.heading = heading;
  if (out.bottom) *out.bottom = bottom;
}

// The play state, the loop state, the play-all switches and the volumes.
void AddPlayerStatusRows(TextBlock& body, const PlayerState& s, int label, bool fileLevel, const char* itemNoun,
                         const char* groupNoun) {
  // 54 is the width of the last two columns, 24 + 30. A label of 10 leaves 15 here, and a longer
  // label takes its room from this column.
  const int second = kPageWidth - label - 54;
  // Paused is tested first, so it is shown even if the started flag is still set.
  std::string state = s.paused ? "Paused" : (s.started ? "Started" : (s.stopKind == 2 ? "Not started" : "Stopped"));
  std::string loopState = "Loop OFF";
  if (s.loopEnabled)
    loopState = s.loopMode == 1 ? Format("Loop ON, %d cycles", s.loopCycles)
                                : (s.loopMode == 2 ? std::string("Loop ON, infinite") : std::string("Loop ON"));
  const char* arrows = s.backward == 1 ? "<<<" : ">>>";
  std::string activity = s.paused ? Format("Paused %s", arrows) : (s.playing ? Format("Playing %s", arrows) : "");
  // The switches are shown where there is more than one thing to play. At file level the items are
  // the files, which is why the first switch then shows playAllBanks and the second stays blank.
  std::string itemAll = " ", groupAll = " ";
  if (!fileLevel && s.sampleCount > 1)
    itemAll = Format("Play all %ss %s", itemNoun, s.playAllSamples ? "ON" : "OFF");
  else if (fileLevel && s.itemCount > 1)
    itemAll = Format("Play all %ss %s", itemNoun, s.playAllBanks ? "ON" : "OFF");
  if (!fileLevel && s.itemCount > 1) groupAll = Format("Play all %ss %s", groupNoun, s.playAllBanks ? "ON" : "OFF");
  body.push_back(PageColumns({{label, "Status: "}, {second, state}, {24, loopState}, {30, "VOLUME"}}));
  body.push_back(PageColumns({{label, ""}, {second, activity}, {24, itemAll}, {30, VolumeColumn('L', s.leftVolume)}}));
  body.push_back(PageColumns(
      {{label, ""}, {second, s.inLoop == 1 ? "In loop" : ""}, {24, groupAll}, {30, VolumeColumn('R', s.rightVolume)}}));
}

// The keys: the fixed ones, the moves the position allows, and the switches that apply.
void AddPlayerLegendRows(TextBlock& body, const PlayerState& s, bool fileLevel, const char* itemNoun,
                         const char* groupNoun, int hasReport, int legendLines) {
  // The wanted positions decide here, so the list follows keys pressed before the next sample is
  // loaded. At 5 of 5 the key for the next one disappears.
  std::vector<std::string> nav;
  if (!fileLevel) {
    if (s.samplePosition < s.sampleCount) nav.push_back(Format("RIGHT:    Next %s", itemNoun));
    if (s.samplePosition > 1) {
      nav.push_back(Format("LEFT :    Prev %s", itemNoun));
      nav.push_back(Format("HOME/DEL: 1st  %s", itemNoun));
    }
    if (s.itemPosition < s.itemCount) nav.push_back(Format("N/ENTER:  Next %s", groupNoun));
    if (s.itemPosition > 1) {
      nav.push_back(Format("P/BACKSP: Prev %s", groupNoun));
      nav.push_back(Format("F:        1st  %s", groupNoun));
    }
  } else {
    if (s.itemPosition < s.itemCount) nav.push_back(Format("RIGHT:    Next %s", itemNoun));
    if (s.itemPosition > 1) {
      nav.push_back(Format("LEFT :    Prev %s", itemNoun));
      nav.push_back(Format("HOME/DEL: 1st  %s", itemNoun));
    }
  }
  std::string itemPlural = std::string(itemNoun) + "s", groupPlural = std::string(groupNoun) + "s";
  // Both plurals are padded to one length so that ON/OFF lines up: "banks" gets two blanks to
  // match "samples".
  const std::size_t longer = std::max(itemPlural.size(), groupPlural.size());
  itemPlural.resize(longer, ' ');
  groupPlural.resize(longer, ' ');
  std::vector<std::string> options;
  if ((!fileLevel && s.sampleCount > 1) || (fileLevel && s.itemCount > 1))
    options.push_back(Format("A: Play all %s ON/OFF", itemPlural.c_str()));
  if (!fileLevel && s.itemCount > 1) options.push_back(Format("B: Play all %s ON/OFF", groupPlural.c_str()));
  if (hasReport == 1) options.push_back("I: Show Error Information");
  const char* first[6] = {"SPACE:   Start/Pause", "R:       Restart", "S:       Stop",
                          "UP/PGUP: Volume Up",   "DN/PGDN: Volume Down", " "};
  for (int i = 0; i < legendLines; ++i) {
    std::string third;
    if (i == 0) third = "L: Short loop ON/Any loop OFF";
    else if (i == 1) third = "E: Long  loop ON/Any loop OFF";
    else if (i - 2 < static_cast<int>(options.size()) && i < 5) third = options[i - 2];
    body.push_back(PageColumns(
        {{25, first[i]}, {24, i < static_cast<int>(nav.size()) ? nav[i] : ""}, {30, third}}));
  }
}

} // namespace

// A width of 0 or less arises when the text in front already fills the row, and gives an empty
// string.
std::string ShortenPlayLocation(CallContext& ctx, const std::string& text, int width) {
  if (width <= 0) return "";
  const NameDisplaySettings& d = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, d, text, width);
}

// Turns the first feedback flag found set into a sentence, so the order of the tests is a ranking:
// starting and stopping come before moves, and moves before switches and volume. Without a set
// flag the text is "None".
void FormatLatestRequestText(CallContext&, PlayerState s, const char* itemNoun, const char* groupNoun,
                             std::string* out) {
  if (out == nullptr) return;
  const std::string item = itemNoun ? itemNoun : "sample";
  // At file level there is no group above the item, so group moves are worded with the item's
  // noun.
  const std::string group = s.navigationMode == 1 ? item : (groupNoun ? groupNoun : "bank");
  std::string itemPos, samplePos;
  // Positions are added to the move texts in this case, as in "Go to next sample (4/12)".
  // Otherwise both strings stay empty.
  if (s.noKeyFeedback == 1) {
    itemPos = Format(" (%d/%d)", s.itemPosition, s.itemCount);
    samplePos = Format(" (%d/%d)", s.samplePosition, s.sampleCount);
  }
  const auto& f = s.feedback;
  auto on = [&](int flag) { return f[flag] == 1; };
  std::string t = "None";
  if (on(kFeedbackStart)) t = Format("Start playing %s", item.c_str());
  else if (on(kFeedbackStop)) t = Format("Stop playing %s", item.c_str());
  else if (on(kFeedbackPause)) t = Format("Pause playing %s", item.c_str());
  else if (on(kFeedbackContinue)) t = Format("Continue playing %s", item.c_str());
  else if (on(kFeedbackPreviousSample)) t = Format("Go to previous %s%s", item.c_str(), samplePos.c_str());
  else if (on(kFeedbackNextSample)) t = Format("Go to next %s%s", item.c_str(), samplePos.c_str());
  else if (on(kFeedbackFirstSample)) t = Format("Go to first %s%s", item.c_str(), samplePos.c_str());
  else if (on(kFeedbackPreviousItem)) t = Format("Go to previous %s%s", group.c_str(), itemPos.c_str());
  else if (on(kFeedbackNextItem)) t = Format("Go to next %s%s", group.c_str(), itemPos.c_str());
  else if (on(kFeedbackFirstItem)) t = Format("Go to first %s%s", group.c_str(), itemPos.c_str());
  else if (on(kFeedbackLoopOn))
    t = s.loopMode == 1   ? Format("Enable loop (%d cycles)", s.loopCycles)
        : s.loopMode == 2 ? std::string("Enable loop (infinite number of cycles)")
                          : std::string("Enable loop");
  else if (on(kFeedbackLoopOff)) t = "Disable loop";
  else if (on(kFeedbackAllSamplesOn)) t = Format("Enable playing all %ss", item.c_str());
  else if (on(kFeedbackAllSamplesOff)) t = Format("Disable playing all %ss", item.c_str());
  else if (on(kFeedbackAllBanksOn)) t = Format("Enable playing all %ss", group.c_str());
  else if (on(kFeedbackAllBanksOff)) t = Format("Disable playing all %ss", group.c_str());
  else if (on(kFeedbackVolumeUpLarge)) t = "Increase volume with 10 pct";
  else if (on(kFeedbackVolumeUpSmall)) t = "Increase volume with 5 pct";
  else if (on(kFeedbackVolumeDownLarge)) t = "Decrease volume with 10 pct";
  else if (on(kFeedbackVolumeDownSmall)) t = "Decrease volume with 5 pct";
  *out = t;
}

// Builds the page in one go from the state. If the sampler type cannot be looked up, the outputs
// are blanked and the error is returned, so the caller does not keep an old page.
ResultRecord BuildPlayerPage(CallContext& ctx, PlayerState s, int hasReport, const PlayerPageText& out) {
  ResultRecord r = InitResultRecord();
  const bool wav = s.samplerType == kSamplerWav;
  // The samples come as sample files of their own.
  const bool sampleFiles =
      SampleListTraitsOf(static_cast<SamplerType>(s.samplerType)).list == SampleListRecord::kAkaiSamples;
  const bool fileLevel = s.navigationMode == 1;
  const char* itemNoun = ItemNoun(s);
  const char* groupNoun = (sampleFiles && s.objectKind == 3) ? "disk" : ((wav || sampleFiles) ? "file" : "bank");
  SamplerTypeInfo info;
  if (!wav) {
    r = GetSamplerTypeInfo(ctx, s.samplerType, -1, &info);
    if (r.code != 0) {
      WriteOut(out, {}, "", "");
      return r;
    }
  }
  // Needed this early because the number of heading lines determines how many are left for the
  // body.
  const std::string heading = UpperCaseCopy(PositionHeading(s, groupNoun));
  const std::string bottom = "[ESC] Leave audio player         [other] See above for other actions";

  TextBlock body;
  int label = 10;
  std::string bankText = s.bankLabel + s.bankName;
  const bool bankLine = !wav && !bankText.empty();
  const int freeLines = CountFreeScreenLines(CountTextLines(ctx, heading.c_str()) + 1);
  // In the middle of more than two items, six moves can apply at once: next, previous and first
  // for both sample and group. With two items it is five at most, since next and previous group
  // exclude each other.
  const int legendLines = (!fileLevel && s.itemCount > 2) ? 6 : 5;
  // 13 counts the rows of the fullest layout without the legend. A WAV file has one location row
  // where others have three, which gives back 2, and a missing bank row gives back 1. With 20 free
  // lines and 5 legend lines, a WAV page has 20 - 13 - 5 + 2 = 4 to spare.
  int spare = freeLines - 13 - legendLines + (wav ? 2 : 0) + ((!wav && !bankLine) ? 1 : 0);

  if (wav) {
    const std::string prefix = Format("%s %s: ", s.familyName.c_str(), s.itemKindLabel.c_str());
    // The later rows use the same label width, so their text starts right under the file's
    // location.
    label = static_cast<int>(prefix.size());
    body.push_back(PageColumns(
        {{kPageWidth, prefix + ShortenPlayLocation(ctx, s.locationText, kPageWidth - static_cast<int>(prefix.size()))}}));
  } else {
    // Width of the highest sample number: 128 samples counted from 1 are taken as 129, so three
    // digits.
    const int digits = static_cast<int>(std::to_string(info.MaxSamples + info.FirstSampleNumber).size());
    // -1 stands for no partner, which makes this a single sample.
    const bool second = s.partnerSampleNumber != -1;
    std::string n1, n2, joiner;
    if (info.SampleNumbers != 0) {
      n1 = "S" + FormatZeroPaddedNumber(ctx, s.sampleNumber, digits);
      if (second) {
        n2 = "S" + FormatZeroPaddedNumber(ctx, s.partnerSampleNumber, digits);
        joiner = " and ";
      }
    } else if (second) {
      // Without numbers the two names still need a joiner between them.
      joiner = " and ";
    }
    std::string name1, name2;
    if (info.SampleNames != 0) {
      // The names share what the numbers and joiner leave. With "S001", " and " and "S002" that is
      // 69 - 13 = 56, so 28 for each name.
      int width = 69 - static_cast<int>(n1.size() + n2.size() + joiner.size());
      if (second) width /= 2;
      name1 = FitTextToWidth(ctx, s.sampleName, width, 1, 0);
      if (second) name2 = FitTextToWidth(ctx, s.partnerSampleName, width, 1, 0);
    }
    const bool both = info.SampleNumbers != 0 && info.SampleNames != 0;
    std::string text = n1 + (both ? " " : "") + name1;
    if (second) text += joiner + n2 + (both ? " " : "") + name2;
    body.push_back(PageColumns({{10, "Sample:   "}, {69, text}}));
    if (bankLine) body.push_back(PageColumns({{6, "Bank: "}, {73, bankText}}));
    if (s.objectKind == 3 || s.objectKind == 4) {
      body.push_back(PageColumns({{6, "Disk: "}, {73, ShortenPlayLocation(ctx, s.locationText, 69)}}));
    } else {
      // The suffix is appended after shortening, so a long path loses characters but the suffix
      // stays whole.
      const int width = 69 - static_cast<int>(s.locationSuffix.size());
      body.push_back(PageColumns({{6, "File: "}, {73, ShortenPlayLocation(ctx, s.locationText, width) + s.locationSuffix}}));
    }
  }
  const int textWidth = kPageWidth - label;

  // Settings.
  const std::string points =
      s.sourcePoints > 1048576 ? Format("%dK sample points %s offsets", s.sourcePoints / 1024,
                                        s.settingsSource == 0 ? "without" : "w/o")
                               : Format("%d sample points %s offsets", s.sourcePoints,
                                        s.settingsSource == 0 ? "without" : "w/o");
  const char* source = s.settingsSource == 1 ? " (voice settings)" : (s.settingsSource == 2 ? " (derived)" : "");
  body.push_back(PageColumns({{label, "Settings: "},
                              {textWidth, Format("%s %s %s%s", s.sourceChannels == 2 ? "STEREO," : "MONO,",
                                                 Format("%d Hz,", s.sourceRate).c_str(), points.c_str(), source)}}));

  // Item loops.
  std::string loops = "No loop defined or loops are OFF";
  // Looks for a loop of role 0 among the entries in use. The count guards against reading a role
  // that was not filled in, and an item with just a release loop falls through to the default
  // text.
  const bool sustain = (s.loopRole[0] == 0 && s.loopCount >= 1) || (s.loopRole[1] == 0 && s.loopCount >= 2);
  if (sustain) {
    // The sustain loop is named first, even when it is stored second.
    const int first = s.loopRole[0] != 0 ? 1 : 0;
    const int other = 1 - first;
    auto text = [&](int i, const char* l) {
      // Start 1000 and length 500 end at 1499. The start is widened to 64 bits before adding, so
      // large values cannot overflow.
      return LoopText(l, s.loopType[i], s.loopStart[i], static_cast<std::int64_t>(s.loopStart[i]) + s.loopLength[i] - 1);
    };
    // Both roles cover the same points, so one entry without a role name is enough.
    if (s.loopCount >= 2 && s.loopStart[0] == s.loopStart[1] && s.loopLength[0] == s.loopLength[1]) {
      loops = text(first, "Loop ");
    } else if (s.loopCount >= 2) {
      auto roleLabel = [&](int i) { return s.loopRole[i] == 0 ? "Sustain loop " : "Release loop "; };
      loops = text(first, roleLabel(first)) + ", " + text(other, roleLabel(other));
    } else {
      loops = text(0, "Loop ");
    }
  }
  body.push_back(PageColumns({{label, ""}, {textWidth, FitTextToWidth(ctx, loops, 69, 0, 0)}}));
  // The blank row has first claim on the spare lines. With exactly one to spare it uses that one
  // up, and the output format and derived loop then share a row below.
  if (spare >= 1) {
    body.push_back(std::string(label, ' '));
    --spare;
  }

  // Output.
  const std::string suffix = Format(" (%d buffers of %d bytes)", s.bufferCount, s.bufferBytes);
  const std::string device = s.deviceName.empty() ? "audio player (no name)" : s.deviceName;
  body.push_back(PageColumns(
      {{label, "Playing:"},
       {textWidth, "on " + FitTextToWidth(ctx, device, 69 - 3 - static_cast<int>(suffix.size()), 1, 0) + suffix}}));
  // Two bytes per channel in a frame, counting at least one channel so the divisions below stay
  // valid. In stereo, loop bytes 2000 to 3999 become points 500 to 999.
  const int frameBytes = 2 * std::max(s.outputChannels, 1);
  std::string derived = "No loop derived";
  if (s.derivedLoopPresent != 0)
    derived = FitTextToWidth(ctx,
                             LoopText("Loop ", s.derivedLoopType, s.derivedLoopStart / frameBytes,
                                      (static_cast<std::int64_t>(s.derivedLoopLast) + 1) / frameBytes - 1),
                             69, 0, 0);
  auto formatText = [&](const char* unit) {
    return Format("%s %s %s %s", s.outputChannels == 2 ? "STEREO," : "MONO,", Format("%d Hz,", s.outputRate).c_str(),
                  PointsText(s.dataBytes / frameBytes).c_str(), unit);
  };
  // At exactly zero, format and loop are joined in one row. Below zero the format stands alone and
  // the derived loop is left out.
  if (spare == 0) {
    std::string shared;
    // Tries ever shorter unit names until the row fits into 69 characters. If the last is still
    // too long, FitTextToWidth deals with the rest.
    for (const char* unit : {"sample points", "samples", "smp"}) {
      shared = formatText(unit) + ", " + derived;
      if (shared.size() <= 69) break;
    }
    body.push_back(PageColumns({{label, ""}, {textWidth, FitTextToWidth(ctx, shared, 69, 0, 0)}}));
  } else {
    body.push_back(PageColumns({{label, ""}, {textWidth, formatText("sample points")}}));
    if (spare >= 1) {
      body.push_back(PageColumns({{label, ""}, {textWidth, derived}}));
      --spare;
    }
  }
  body.push_back(std::string(kPageWidth, '-'));

  AddPlayerStatusRows(body, s, label, fileLevel, itemNoun, groupNoun);
  std::string latest;
  FormatLatestRequestText(ctx, s, itemNoun, groupNoun, &latest);
  body.push_back(PageColumns({{16, "Latest request: "}, {63, latest}}));
  while (static_cast<int>(body.size()) < freeLines - legendLines - 1) body.push_back(std::string(kPageWidth, ' '));
  // The blank rows before it push the legend down to the bottom. With 30 free lines and 5 for the
  // legend, padding stops at 24 rows, this rule is the 25th and the keys fill 26 to 30.
  body.push_back(std::string(kPageWidth, '-'));

  AddPlayerLegendRows(body, s, fileLevel, itemNoun, groupNoun, hasReport, legendLines);
  WriteOut(out, std::move(body), heading, bottom);
  return r;
}

// Shows a window of the report that starts at firstLine, counted from 1. Scrolling is left to the
// caller, which passes a new first line.
ResultRecord BuildPlayProblemsPage(CallContext& ctx, PlayerState s, const EventObject* report, int firstLine,
                                   const PlayerPageText& out) {
  ResultRecord r = InitResultRecord();
  // An empty report is an error like a missing one. The test also ensures that count is at least
  // 1, which the clamp below relies on.
  if (report == nullptr || report->lines.empty()) {
    SetResult(r, 1926, 'F', "Internal error. Missing data in audio play preparation report. QORV can not continue");
    WriteOut(out, {}, "", "");
    return r;
  }
  const bool wav = s.samplerType == kSamplerWav;
  const bool sampleFiles =
      SampleListTraitsOf(static_cast<SamplerType>(s.samplerType)).list == SampleListRecord::kAkaiSamples;
  const char* groupNoun = (wav || sampleFiles) ? "file" : "bank";
  const std::string heading = UpperCaseCopy(Format("%s\nProblems detected while preparing %s %ss for audio play",
                                                   PositionHeading(s, groupNoun).c_str(), s.familyName.c_str(),
                                                   ItemNoun(s)));
  // The heading has a second line on this page, so the count is taken from the finished text.
  const int freeLines = CountFreeScreenLines(CountTextLines(ctx, heading.c_str()) + 1);
  const int count = static_cast<int>(report->lines.size());
  // Holds a scroll position inside the report: with 12 lines, 0 becomes 1 and 50 becomes 12, so at
  // least one line is shown.
  const int first = std::clamp(firstLine, 1, count);
  TextBlock body;
  for (int i = first; i <= count && static_cast<int>(body.size()) < freeLines; ++i)
    body.push_back(FitTextToWidth(ctx, report->lines[i - 1].text, kPageWidth, 0, 0));
  WriteOut(out, std::move(body), heading, "[UP/DOWN]                   [PGUP/PGDN]                      [ESC]");
  return r;
}

} // namespace qorv
