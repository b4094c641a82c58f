/*
 * Builds the report as a run of lines added to one ReportFrame, which every step shares: it
 * carries the source code and target name the helpers read to word their text.
 * ShowSf2TranslationReport opens the frame, adds the heading and what was not translated, then
 * calls the preset, sample and instrument overviews in turn. Each overview walks its own list of
 * the bank, asks a loop check about each item it lists and hands name, origin and mark to one
 * shared column layout. Only the preset overview can stop the report, since it alone calls a
 * listing service whose failure it passes up.
 */
#include "reports/sf2/sf2_translation_report.h"

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "reports/translation_report_frame.h"
#include "samplers/sf2/sf2_queries.h"

namespace qorv {

namespace {

// An overview line: indent, item, origin and mark columns, 77 characters.
void AddSf2OverviewLine(ReportFrame& frame, const std::string& item, const std::string& origin, bool loopProblem) {
  // The widths 6, 29, 29 and 13 add up to the 77 characters; "Loop problem!" is exactly 13 long,
  // so a longer mark would need a wider column.
  AddReportColumns(frame, {{{6, " "}, {29, item}, {29, origin}, {13, loopProblem ? "Loop problem!" : ""}, {}, {}}});
}

// A loop check that fails marks nothing.
bool Sf2Marked(const ResultRecord& r, int flag) { return r.ok() && flag == 1; }

std::string Sf2PresetOrigin(CallContext& ctx, const ReportFrame& frame, std::int32_t sourcePreset) {
  if (frame.sourceCode == kReportSourceSp12) return "";
  if (frame.sourceCode == kReportSourceEmuI)
    return Format("(original: %s)", ReportEmuISoundName(ctx, frame, sourcePreset).c_str());
  return Format("(original: P%s)", FormatReportNumber(ctx, sourcePreset, 3).c_str());
}

// internalAlternate holds the source preset's number, as it does for a preset, so the instruments
// of one source preset differ here only by their layer.
std::string Sf2InstrumentOrigin(CallContext& ctx, const ReportFrame& frame, const Sf2Instrument& instrument) {
  if (frame.sourceCode == kReportSourceSp12) return "";
  if (frame.sourceCode == kReportSourceEmuI)
    return Format("(original: %s)", ReportEmuISoundName(ctx, frame, instrument.internalAlternate).c_str());
  const std::string opened =
      Format("(original: P%s", FormatReportNumber(ctx, instrument.internalAlternate, 3).c_str());
  // Closes the bracket opened above: layer 0 gives "PRI)", any other value "SEC)".
  return Format(instrument.layer == 0 ? "%s PRI)" : "%s SEC)", opened.c_str());
}

// sourceRefs[1] is the source sample's number and sourceRefs[2] its side: 0 for no side, 1 for
// left, any other value for right. No frame is taken, so the text is the same for every kind of
// source.
std::string Sf2SampleOrigin(CallContext& ctx, const Sf2Sample& sample) {
  const std::string opened = Format("(original: S%s", FormatReportNumber(ctx, sample.sourceRefs[1], 3).c_str());
  switch (sample.sourceRefs[2]) {
  case 0: return Format("%s)", opened.c_str());
  case 1: return Format("%s Left)", opened.c_str());
  default: return Format("%s Right)", opened.c_str());
  }
}

// The overview headings count in the singular for one.
const char* Sf2PluralMark(int count) { return count == 1 ? "" : "s"; }

// The heading's count comes from the header while the lines come from walking the list, so the two
// agree only where the header counts just the valid presets. The sample and instrument overviews
// work the same way.
ResultRecord AddSf2PresetOverview(CallContext& ctx, ReportFrame& frame, const InternalBank& bank, const Sf2Bank& sf2) {
  AddReportLine(frame, kReportLevelHeading,
                Format("%s Preset overview (%d preset%s):", frame.targetName.c_str(), sf2.header.presetCount,
                       Sf2PluralMark(sf2.header.presetCount)));
  for (std::size_t i = 0; i < sf2.presets.size(); ++i) {
    const Sf2Preset& p = sf2.presets[i];
    if (p.status != kSf2Valid) continue;
    // Set anew for each preset, so that a check that leaves it untouched gives no mark.
    int flag = 0;
    const ResultRecord checked = Sf2PresetHasShortLoop(ctx, sf2, p.number, &flag);
    AddSf2OverviewLine(frame, Format("P%s %s", FormatReportNumber(ctx, p.number, 3).c_str(), p.name.c_str()),
                       Sf2PresetOrigin(ctx, frame, p.internalAlternate), Sf2Marked(checked, flag));
    if (frame.sourceCode != kReportSourceSp12) continue;
    // The position counts every preset of the list, set or not.
    ResultRecord r = AddGeneratedPresetListing(ctx, frame,
                                               {.sourceKind = 9,
                                                .headerFlag = 0,
                                                .presetNumber = p.number,
                                                .presetIndex = static_cast<std::int32_t>(i),
                                                .bank = &bank,
                                                .sf2Bank = &sf2});
    // Ends the overview at once; the presets after this one get no line.
    if (!r.ok()) return r;
  }
  return InitResultRecord();
}

void AddSf2SampleOverview(CallContext& ctx, ReportFrame& frame, const Sf2Bank& sf2) {
  AddReportLine(frame, kReportLevelHeading, " ");
  AddReportLine(frame, kReportLevelHeading,
                Format("%s Sample overview (%d sample%s):", frame.targetName.c_str(), sf2.header.sampleCount,
                       Sf2PluralMark(sf2.header.sampleCount)));
  for (const Sf2Sample& s : sf2.samples) {
    // Empty samples are listed too, whereas presets and instruments must be valid.
    if (s.status != kSf2Valid && s.status != kSf2SampleEmpty) continue;
    int flag = 0;
    const ResultRecord checked = Sf2SampleHasShortLoop(ctx, sf2, s, &flag);
    AddSf2OverviewLine(frame, Format("S%s %s", FormatReportNumber(ctx, s.number, 3).c_str(), s.name.c_str()),
                       Sf2SampleOrigin(ctx, s), Sf2Marked(checked, flag));
  }
}

void AddSf2InstrumentOverview(CallContext& ctx, ReportFrame& frame, const Sf2Bank& sf2) {
  AddReportLine(frame, kReportLevelHeading, " ");
  AddReportLine(frame, kReportLevelHeading,
                Format("%s Instrument overview (%d instrument%s):", frame.targetName.c_str(),
                       sf2.header.instrumentCount, Sf2PluralMark(sf2.header.instrumentCount)));
  for (const Sf2Instrument& in : sf2.instruments) {
    if (in.status != kSf2Valid) continue;
    int flag = 0;
    const ResultRecord checked = Sf2InstrumentHasShortLoop(ctx, sf2, in.number, &flag);
    AddSf2OverviewLine(frame, Format("I%s %s", FormatReportNumber(ctx, in.number, 3).c_str(), in.name.c_str()),
                       Sf2InstrumentOrigin(ctx, frame, in), Sf2Marked(checked, flag));
  }
}

// Source voice numbers from 100 up stand for samples, those below for sounds: 99 gets no prefix,
// 100 gets "(sample) ".
std::string Sf2SoundPrefix(const InternalVoice& v) { return v.sourceVoiceNumber >= 100 ? "(sample) " : ""; }

} // namespace

ResultRecord ShowSf2TranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                      const Sf2Bank& sf2, const Sf2TranslationReportRequest& request) {
  ReportFrame frame;
  // Must come first: it fills the frame, whose target name and source code the lines below read.
  ResultRecord r = OpenReportFrame(ctx, lines, kSamplerSoundFont, request.sourceCode, request.halvesSwapped, &frame);
  if (!r.ok()) return r;
  AddReportLine(frame, kReportLevelHeading,
                ComposeReportSourceLine(ctx, frame, bank.sourceName, " has been translated to"));
  const std::string opening = Format("  %s bank ", frame.targetName.c_str());
  const std::string& name = sf2.header.name;
  // The last argument follows the length of the opening, and so the target's name: a name of 9
  // characters makes an opening of 17 and an argument of 19.
  AddMarkedReportLine(frame, opening + (name.empty() ? "(no name)" : name), 1, 2 + static_cast<int>(opening.size()));
  AddReportLine(frame, kReportLevelHeading, " ");
  // Gathered once and used twice, so the counts here and the lists at the report's end speak of
  // the same items.
  const UntranslatedItems items = FindUntranslatedItems(bank, request.sourceCode);
  AddUntranslatedCounts(frame, items);
  AddLeftOutLayerNote(ctx, frame, bank);
  // A failure here returns before the report file is written.
  if (!(r = AddSf2PresetOverview(ctx, frame, bank, sf2)).ok()) return r;
  AddSf2SampleOverview(ctx, frame, sf2);
  AddSf2InstrumentOverview(ctx, frame, sf2);
  AddReportLine(frame, kReportLevelHeading, " ");
  AddUntranslatedLists(ctx, frame, items, {.plainSampleNumbers = 1, .sp12VoicePrefix = Sf2SoundPrefix, .collectItems = nullptr},
                       &bank);
  // Comes last so that the file gets the lines of every step above; any value but 1 writes none.
  if (request.writeFile == 1) WriteReportFile(ctx, frame, request.reportFile);
  return InitResultRecord();
}

} // namespace qorv
