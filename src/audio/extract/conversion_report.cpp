/*
 * Builds the report on a run that converted samples or prepared them for playing, as a screen copy
 * and a wider file copy at once. WriteSampleConversionReport first tallies the outcomes and column
 * widths, then adds header, summary, sections and footer through ReportCopies, whose line counters
 * all the helpers advance. The tally must be complete before the first sample line is formatted,
 * since the columns align across all the sections. The screen copy shortens names to fit, while
 * the file copy keeps them whole and becomes text only at the end.
 */
#include "audio/extract/conversion_report.h"

#include <algorithm>
#include <span>

#include "audio/extract/extract_texts.h"
#include "audio/extract/extraction_traits.h"
#include "base/file_text.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "media/location_text.h"
#include "platform/safe_replace.h"
#include "samplers/akai/akai_sample.h"
#include "screen/event_object.h"
#include "wav/wav_records.h"

namespace qorv {

namespace {

constexpr int kReportScreenWidth = 77;
constexpr int kReportFileWidth = 391;

// One report line in both copies.
struct ReportCopies {
  EventObject* screen = nullptr;
  EventObject* file = nullptr;
  // Number of the last line written in each copy. The helpers raise it before writing, so a start
  // value of 0 makes the first line number 1. The two drift apart, since some texts take two lines
  // on the screen and one in the file.
  int screenLine = 0;
  int fileLine = 0;
};

void AddReportScreenLine(ReportCopies& copies, const std::string& text) {
  SetScreenLineFields(*copies.screen, ++copies.screenLine,
                      {ColumnField{2, "  "}, ColumnField{kReportScreenWidth, text}, {}, {}, {}, {}});
}

void AddReportFileLine(ReportCopies& copies, const std::string& text) {
  SetScreenLineFields(*copies.file, ++copies.fileLine,
                      {ColumnField{2, "  "}, ColumnField{kReportFileWidth, text}, {}, {}, {}, {}});
}

void AddReportBoth(ReportCopies& copies, const std::string& text) {
  AddReportScreenLine(copies, text);
  AddReportFileLine(copies, text);
}

void AddReportBlank(ReportCopies& copies) {
  SetScreenLineFields(*copies.screen, ++copies.screenLine, {ColumnField{2, " "}, ColumnField{0, ""}, {}, {}, {}, {}});
  SetScreenLineFields(*copies.file, ++copies.fileLine, {ColumnField{2, " "}, ColumnField{0, ""}, {}, {}, {}, {}});
}

// Counts the characters of the decimal text: 0 gives 1, 128 gives 3, and a minus sign would count
// as well.
int ReportDigits(std::int64_t value) { return static_cast<int>(Format("%lld", static_cast<long long>(value)).size()); }

} // namespace

// Lays out the label (numbers and names) and then either the WAV name or the reason for a failure.
// The results are built in locals and stored at the end, so each output pointer may be null.
// screenLine2 is set to an empty string when lineCount is 1.
void FormatReportSampleLine(CallContext& ctx, const ReportSampleLine& in, std::string* screenLine1,
                            std::string* screenLine2, std::string* fileLine, int* lineCount) {
  // When another sample of the report has loops, four blanks stand in for the four characters of "
  // (*)", so both kinds of line leave the same room for the file name.
  const std::string loopMark = in.loop == 1 ? " (*)" : in.anyLoops == 1 ? "    " : "";
  const bool partner = in.partnerNumber != -1;
  int labelWidth = 0;
  if (in.stereoPresent == 1) {
    // 5 is the length of " and "; each number takes its digits plus the "S" and a blank. With
    // names of 12 and 12 and numbers of 3 digits this gives 5 + 24 + 2 * 5 = 39. The partner's
    // part is counted for mono samples too once the report has a stereo pair.
    labelWidth = 5 + in.nameWidth + in.partnerNameWidth;
    if (in.withNumbers == 1) labelWidth += 2 * (in.numberWidth + 2);
  } else {
    labelWidth = in.nameWidth;
    if (in.withNumbers == 1) labelWidth += in.numberWidth + 2;
  }
  bool twoLines = false;
  const int room = in.width - TextLength(in.arrow) - TextLength(loopMark);
  // Splits when label and file name do not fit together and the name either fits on a line of its
  // own or would get fewer than 35 columns beside the label. With a room of 69 and a label of 39,
  // a name of 32 splits because it fits alone, and one of 80 because only 30 columns remain. With
  // a label of 20, the name of 80 stays on one line and is shortened to the space left. The widths
  // are the report's maxima, so its converted samples are all split alike.
  if (in.wavNameWidth > 0 && labelWidth + in.wavNameWidth > room)
    twoLines = in.wavNameWidth <= room || room - labelWidth < 35;
  std::string label;
  if (in.withNumbers == 1) label = Format("S%s ", FormatZeroPaddedNumber(ctx, in.sampleNumber, in.numberWidth).c_str());
  if (!in.name.empty()) label += FitTextToWidth(ctx, in.name, in.nameWidth, 0, 1);
  if (partner) {
    label += " and ";
    if (in.withNumbers == 1)
      label += Format("S%s ", FormatZeroPaddedNumber(ctx, in.partnerNumber, in.numberWidth).c_str());
    if (!in.partnerName.empty()) label += FitTextToWidth(ctx, in.partnerName, in.partnerNameWidth, 0, 1);
  }
  // The lower bound of 0 keeps a negative width from turning into a huge unsigned length. Only the
  // screen gets the cut label; the file line uses the full one.
  const std::string screenLabel = CutText(label, static_cast<std::size_t>(std::max(in.width, 0)));
  std::string s1, s2, f;
  int count = 1;
  // A sample that was not converted has no file to name, so its reason takes the rest of the line.
  // The count stays 1 here even if twoLines was set.
  if (in.sectionKind == 1) {
    s1 = screenLabel + CutText(in.reason, static_cast<std::size_t>(std::max(in.width - TextLength(screenLabel), 0)));
    f = label + in.reason;
  } else {
    // On a line of its own the file name has the full width less arrow and mark. Beside the label
    // it gets what the label really left, measured on the cut text and not on labelWidth.
    const int shorten = twoLines ? in.width - TextLength(in.arrow) - TextLength(loopMark)
                                 : in.width - TextLength(screenLabel) - TextLength(in.arrow) - TextLength(loopMark);
    const std::string shortName = ShortenExtractFileName(ctx, in.wavName, shorten);
    if (twoLines) {
      s1 = screenLabel;
      s2 = in.arrow + shortName + loopMark;
      count = 2;
    } else {
      s1 = screenLabel + in.arrow + shortName + loopMark;
    }
    f = label + in.arrow + in.wavName + loopMark;
  }
  if (screenLine1 != nullptr) *screenLine1 = s1;
  if (screenLine2 != nullptr) *screenLine2 = s2;
  if (fileLine != nullptr) *fileLine = f;
  if (lineCount != nullptr) *lineCount = count;
}

namespace {

// The counts of a report's samples by outcome, and the widths of its columns.
struct ReportTally {
  int converted = 0, stereo = 0, additional = 0, invalid = 0, linked = 0, errors = 0, cancelled = 0, rom = 0;
  int numberWidth = 0, nameWidth = 0, partnerWidth = 0, wavWidth = 0;
  bool stereoPresent = false, anyLoops = false, failures = false;
};

// The counts and widths, in one pass.
ReportTally TallyReportItems(CallContext& ctx, const SampleItemList& items) {
  ReportTally t;
  for (const SampleItem& item : items) {
    int found = 0;
    // True only when the partner has an entry of its own in the list; a partner number alone does
    // not prove that.
    const bool partnerListed =
        item.partnerNumber != -1 && FindSampleItem(ctx, 1, item.partnerNumber, items, &found) != nullptr;
    switch (item.status) {
    case kSampleItemConverted:
      ++t.converted;
      if (item.partnerNumber != -1) {
        ++t.stereo;
        t.stereoPresent = true;
        // The pair needed a sample that was not in the list. If only one half of a pair was
        // listed, the summary reports one additional sample retrieved.
        if (!partnerListed) ++t.additional;
      }
      if (item.loopsConverted == 1) t.anyLoops = true;
      t.wavWidth = std::max(t.wavWidth, TextLength(item.wav.name));
      break;
    case kSampleItemInvalid: ++t.invalid; break;
    case kSampleItemPartnerInvalid: case kSampleItemPartnerMissing: ++t.linked; break;
    // Counts samples and not entries: a failed entry whose partner is listed adds 2, one without a
    // listed partner adds 1. The same goes for cancelled entries, so these totals can exceed the
    // number of lines in their sections.
    case kSampleItemFailed: t.errors += partnerListed ? 2 : 1; break;
    case kSampleItemCancelled: case kSampleItemCancelledAuto: t.cancelled += partnerListed ? 2 : 1; break;
    case kSampleItemRom: ++t.rom; break;
    default: break;
    }
    // Statuses 3 to 9 are those for which AddReportSampleLines has a reason text. A playback
    // report is shown only if at least one occurred, so a new failure status must be added to this
    // range as well.
    if (item.status >= 3 && item.status <= 9) t.failures = true;
    // The widths of numbers and names come from every entry, whatever its status, because each
    // section uses the same columns. Only the width of the WAV names is limited to converted
    // samples.
    t.numberWidth = std::max(t.numberWidth, ReportDigits(item.sampleNumber));
    if (item.partnerNumber != -1) {
      t.numberWidth = std::max(t.numberWidth, ReportDigits(item.partnerNumber));
      t.partnerWidth = std::max(t.partnerWidth, TextLength(item.partnerName));
    }
    t.nameWidth = std::max(t.nameWidth, TextLength(item.name));
  }
  return t;
}

// The header: the item's bank by name where it has one.
void AddReportHeader(CallContext& ctx, ReportCopies& copies, const std::string& itemName, bool play, int converted,
                     const char* selected, const char* fam) {
  // A name with nothing left after stripping counts as missing, and the header then uses the
  // wording without a bank name.
  const std::string name = StripCharacter(ctx, itemName, ' ', 1);
  if (!name.empty()) {
    std::string prefix, suffix;
    if (!play) {
      prefix = Format("The %ssamples from %s bank ", selected, fam);
      suffix = " were processed:";
    } else {
      // Playback gets here only after a failure, so any converted sample means "Not all" and none
      // means "None of".
      prefix = Format(converted == 0 ? "None of the %ssamples from %s bank " : "Not all %ssamples from %s bank ",
                      selected, fam);
      suffix = " can be played:";
    }
    // The name gets what the fixed words leave: a prefix of 35 characters and the 16 of " were
    // processed:" leave 77 - 35 - 16 = 26. The file line takes the name at full length.
    const int room = kReportScreenWidth - TextLength(prefix) - TextLength(suffix);
    AddReportScreenLine(copies, prefix + FitTextToWidth(ctx, name, room, 1, 0) + suffix);
    AddReportFileLine(copies, prefix + name + suffix);
  } else if (!play) {
    AddReportBoth(copies, Format("The %s%s samples were processed as follows:", selected, fam));
  } else {
    AddReportBoth(copies, Format(converted == 0 ? "None of the %s%s samples can be played:"
                                                : "Not all %s%s samples can be played:",
                                 selected, fam));
  }
}

// The summary: one line per outcome that samples had.
void AddReportSummary(ReportCopies& copies, const ReportTally& t, bool play, const char* w) {
  // Playback is still to come, so its report speaks in the present tense and the conversion report
  // in the past. Any number but 1 takes the plural, 0 included.
  const auto verb = [play](int n) { return n == 1 ? (play ? "is" : "was") : (play ? "are" : "were"); };
  const auto pronoun = [](int n) { return n == 1 ? "it" : "they"; };
  const auto possessive = [](int n) { return n == 1 ? "its" : "their"; };
  if (!play) {
    // Printed even for 0 converted samples, so a conversion report always states its main result.
    // The outcomes further down appear only when they occurred.
    AddReportBoth(copies, Format("  - %d sample%s %s successfully converted into %s%s file%s", t.converted,
                                 ExtractPlural(t.converted), verb(t.converted), t.converted == 1 ? "a " : "", w,
                                 ExtractPlural(t.converted)));
    if (t.stereoPresent) {
      AddReportBoth(copies, Format("  - %d stereo %s file%s %s created by linking 2 samples", t.stereo, w,
                                   ExtractPlural(t.stereo), verb(t.stereo)));
      if (t.additional > 0)
        AddReportBoth(copies, Format("    (%d additional sample%s %s retrieved to accomplish this)", t.additional,
                                     ExtractPlural(t.additional), verb(t.additional)));
    }
  }
  if (t.invalid > 0)
    AddReportBoth(copies, play ? Format("  - %d sample%s can't be played because %s %s invalid", t.invalid,
                                        ExtractPlural(t.invalid), pronoun(t.invalid), verb(t.invalid))
                               : Format("  - %d sample%s %s not processed because %s %s invalid", t.invalid,
                                        ExtractPlural(t.invalid), verb(t.invalid), pronoun(t.invalid),
                                        verb(t.invalid)));
  if (t.linked > 0)
    AddReportBoth(copies, play ? Format("  - %d sample%s can't be played due to %sinvalid/missing linked sample%s",
                                        t.linked, ExtractPlural(t.linked), t.linked == 1 ? "an " : "",
                                        ExtractPlural(t.linked))
                               : Format("  - %d sample%s %s not processed due to %sinvalid/missing linked sample%s",
                                        t.linked, ExtractPlural(t.linked), verb(t.linked), t.linked == 1 ? "an " : "",
                                        ExtractPlural(t.linked)));
  if (t.errors > 0)
    AddReportBoth(copies, play ? Format("  - %d sample%s can't be played due to an error", t.errors,
                                        ExtractPlural(t.errors))
                               : Format("  - %d sample%s %s not processed due to an error", t.errors,
                                        ExtractPlural(t.errors), verb(t.errors)));
  if (t.cancelled > 0)
    AddReportBoth(copies, play ? Format("  - %d sample%s can't be played because %s preparation was cancelled",
                                        t.cancelled, ExtractPlural(t.cancelled), possessive(t.cancelled))
                               : Format("  - %d sample%s %s not processed because %s processing was cancelled",
                                        t.cancelled, ExtractPlural(t.cancelled), verb(t.cancelled),
                                        possessive(t.cancelled)));
  if (t.rom > 0)
    AddReportBoth(copies, play ? Format("  - %d sample%s can't be played because %s %s %sROM sample%s", t.rom,
                                        ExtractPlural(t.rom), pronoun(t.rom), verb(t.rom), t.rom == 1 ? "a " : "",
                                        ExtractPlural(t.rom))
                               : Format("  - %d sample%s %s not processed because %s %s %sROM sample%s", t.rom,
                                        ExtractPlural(t.rom), verb(t.rom), pronoun(t.rom), verb(t.rom),
                                        t.rom == 1 ? "a " : "", ExtractPlural(t.rom)));
}

// One sample's line (or two on the screen), with why it was not converted.
void AddReportSampleLines(CallContext& ctx, ReportCopies& copies, const ReportTally& t, const SampleItem& item,
                          SamplerType samplerType) {
  ReportSampleLine line;
  switch (item.status) {
  // An AKAI sample from a later model is named in words, since its bare code would tell the user
  // little. The sampler type is tested too, so the same code from another family is printed as a
  // number.
  case 3: case 4:
    line.reason = samplerType == kSamplerAkai && item.reasonCode == kAkaiSampleLaterModel
                      ? std::string("  (AKAI S3000 sample, not read)")
                      : Format("  (invalid code: %d)", item.reasonCode);
    break;
  case 5: line.reason = "  (linked sample missing)"; break;
  case 6: line.reason = "  (cancelled by user)"; break;
  case 7: line.reason = "  (automatically cancelled)"; break;
  case 8: line.reason = Format("  (error code: %d)", item.result.code); break;
  case 9: line.reason = "  (ROM sample)"; break;
  default: break;
  }
  // Only a converted sample has a WAV file whose location can be described. For the others wavName
  // stays as it is, and sectionKind 1 makes the formatter use the reason instead.
  if (item.status == 1) {
    DetailTextRecord text;
    DescribeLocation(ctx, MakeLocationFromWavRecord(ctx, item.wav), &text);
    line.wavName = text.shortName;
  }
  line.sectionKind = item.status == 1 ? 0 : 1;
  // Numbers are shown only for families whose samples have numbers of their own; otherwise the
  // label is made of names alone.
  line.withNumbers = ExtractionTraitsOf(samplerType).ownSampleNumbers ? 1 : 0;
  line.stereoPresent = t.stereoPresent ? 1 : 0;
  line.numberWidth = t.numberWidth;
  line.nameWidth = t.nameWidth;
  line.partnerNameWidth = t.partnerWidth;
  line.sampleNumber = item.sampleNumber;
  line.partnerNumber = item.partnerNumber;
  line.name = item.name;
  line.partnerName = item.partnerName;
  line.wavNameWidth = t.wavWidth;
  line.anyLoops = t.anyLoops ? 1 : 0;
  line.loop = item.loopsConverted;
  std::string s1, s2, f;
  int count = 1;
  FormatReportSampleLine(ctx, line, &s1, &s2, &f, &count);
  // The indent of two blanks is added after formatting, on top of the record's default width,
  // which is not changed here. Raising that default has to leave these two columns free in the 77
  // of the screen field.
  AddReportScreenLine(copies, "  " + s1);
  if (count == 2) AddReportScreenLine(copies, "  " + s2);
  AddReportFileLine(copies, "  " + f);
}

// The sections: one per outcome, with its samples.
void AddReportSections(CallContext& ctx, ReportCopies& copies, const ReportTally& t, const SampleItemList& items,
                       bool play, const char* w, SamplerType samplerType) {
  struct Section {
    // count decides whether the heading appears, and the two statuses decide which entries follow
    // it. They must describe the same outcome, or a heading would stand without lines or lines
    // would be left out. An outcome with one status repeats it in both fields.
    int count;
    const char* first;
    const char* second;
    int statusA, statusB;
  };
  // Kept in named strings because the sections store bare pointers into them; a temporary would be
  // gone before the loop reads the heading.
  const std::string convertedHeading = Format("Samples that have been successfully converted to %s files:", w);
  const std::string linkedSecond = Format("required to create a stereo %s file is missing or invalid:", w);
  // The order here is the order in the report. Playback passes 0 for the converted samples, which
  // drops their section, as it lists only what can't be played.
  const Section sections[] = {
      {play ? 0 : t.converted, convertedHeading.c_str(), nullptr, 1, 1},
      {t.invalid,
       play ? "Samples that can't be played because they are invalid:"
            : "Samples that could not be converted because they are invalid:",
       nullptr, 3, 3},
      {t.linked,
       play ? "Samples that can't be played because the linked sample"
            : "Samples that could not be converted because the linked sample",
       play ? "required to create a stereo sample is missing or invalid:" : linkedSecond.c_str(), 4, 5},
      {t.errors,
       play ? "Samples that can't be played because an error occured:"
            : "Samples that could not be converted because an error occured:",
       nullptr, 8, 8},
      {t.cancelled,
       play ? "Samples that can't be played because their preparation was cancelled:"
            : "Samples that were not converted because the processing was cancelled:",
       nullptr, 6, 7},
      {t.rom,
       play ? "Samples that can't be played because they are ROM samples:"
            : "Samples that could not be converted because they are ROM samples:",
       nullptr, 9, 9},
  };
  for (const Section& section : sections) {
    if (section.count <= 0) continue;
    AddReportBlank(copies);
    if (section.second != nullptr) {
      // A heading in two parts is too long for one screen line; the file gets both joined by a
      // blank.
      AddReportScreenLine(copies, section.first);
      AddReportScreenLine(copies, section.second);
      AddReportFileLine(copies, std::string(section.first) + " " + section.second);
    } else {
      AddReportBoth(copies, section.first);
    }
    // Goes through the whole list again for each section, so within a section the samples keep
    // their order in the list.
    for (const SampleItem& item : items)
      if (item.status == section.statusA || item.status == section.statusB)
        AddReportSampleLines(ctx, copies, t, item, samplerType);
  }
}

} // namespace

// Adds the report to reportScreen, which must not be null, and writes the file if asked. A failed
// lookup of a name or of the sampler's data returns before anything is added.
ResultRecord WriteSampleConversionReport(CallContext& ctx, SamplerType samplerType, int hasSamples,
                                         const std::string& itemName, int writeFile, int mode,
                                         const FileNameRecord& reportFile, const SampleItemList& items,
                                         EventObject* reportScreen, int* written) {
  if (written != nullptr) *written = 0;
  ResultRecord r = InitResultRecord();
  const bool play = mode == 1;
  ReportTally tally = TallyReportItems(ctx, items);
  std::string family, wav;
  r = GetExtractSamplerName(ctx, samplerType, 0, 0, &family);
  if (r.ok()) r = GetExtractSamplerName(ctx, kSamplerWav, 0, 0, &wav);
  SamplerTypeInfo info;
  if (r.ok()) r = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
  if (!r.ok()) return r;
  // When everything can be played there is nothing to report: the call returns success with the
  // screen unchanged and written at 0.
  if (play && !tally.failures) return r;
  // Makes the number column wide enough for the highest number the family can have, with its
  // maximum capped at 999 but never below the number of entries. A maximum of 100 with numbers
  // from 0 ends at 100 + 0 - 1 = 99 and needs 2 digits; counted from 1 it ends at 100 and needs 3.
  // Larger numbers found by the tally still widen it.
  const int most = std::max(std::min(info.MaxSamples, 999), static_cast<int>(items.size()));
  tally.numberWidth = std::max(tally.numberWidth, ReportDigits(most + info.FirstSampleNumber - 1));

  int fileDepth = 0;
  ReportCopies copies;
  copies.screen = reportScreen;
  // Continues after the lines already on the screen instead of overwriting them.
  copies.screenLine = reportScreen->lineCount;
  // The file copy lives in a temporary event object so that the same line helpers serve both
  // copies. It is emptied first and popped at the end; an early return in between would leave it
  // on the stack.
  copies.file = PushEventObject(ctx, nullptr, &fileDepth, kPromptScreenType);
  copies.file->lines.clear();
  copies.file->lineCount = 0;
  const char* w = wav.c_str();
  AddReportHeader(ctx, copies, itemName, play, tally.converted, hasSamples == 1 ? "selected " : "", family.c_str());
  AddReportSummary(copies, tally, play, w);
  AddReportSections(ctx, copies, tally, items, play, w, samplerType);

  // The footer.
  if (!play && tally.anyLoops) {
    // Explains the mark behind sample lines, so it appears only if a converted sample had loops.
    // Playback leaves it out, as it lists no converted samples.
    AddReportBlank(copies);
    AddReportBoth(copies, Format("  (*) Loops have been converted to %s as well", w));
  } else if (play) {
    // The caller's next step depends on the same count: with a playable sample left, ESC starts
    // the playing, otherwise it only leaves the report.
    AddReportBlank(copies);
    AddReportBoth(copies,
                  tally.converted > 0 ? "  Press ESC to start playing the remaining samples." : "  Press ESC to leave.");
  }

  // The report file; one that cannot be written is left out quietly.
  if (writeFile == 1) {
    std::string contents;
    // Each line ends with CR LF, the last one included. The pair is added after PrintableInFile,
    // so that conversion never sees it.
    for (const ScreenLine& line : copies.file->lines) contents += PrintableInFile(StripCharacter(ctx, line.text, ' ', 1)) + "\r\n";
    // The outcome is kept apart from r, so a failed write still returns success and the caller
    // learns of it only through written. The span merely views contents, which must outlive the
    // call.
    const ResultRecord made = plat::SafeReplaceFile(
        ctx, reportFile.location.fullPath,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()));
    if (made.ok() && written != nullptr) *written = 1;
  }
  (void)PopEventObject(ctx, copies.file, &fileDepth);
  return r;
}

} // namespace qorv
