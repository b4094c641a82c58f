/*
 * Lists on screen lines, and on request in a report file, which banks and presets were generated
 * from WAV files. The request's banks, whichever of three kinds it carries, are first brought into
 * one common form. Each bank then gets a heading, a listing per preset and the loop notes that
 * apply to it; a last note on loops that were not converted covers the source samples as a whole.
 * A failing name lookup, loop scan or preset listing ends the work with its result before the file
 * is written.
 */
#include "reports/construction_translation_report.h"

#include <set>
#include <string>
#include <vector>

#include "bank/sample_loop_marks.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/code_maps.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "construct/construction_loop_notes.h"
#include "reports/generated_bank_listing.h"
#include "reports/translation_report_frame.h"
#include "samplers/sf2/sf2_sample_refs.h"
#include "wav/wav_file.h"
#include "wav/wav_loops.h"
#include "wav/wav_records.h"

namespace qorv {

namespace {

constexpr int kConstructionSp12Code = 8;
constexpr int kConstructionSf2Code = 7;

// One generated bank as the report walks it.
struct ConstructedBank {
  // Exactly one of these three is set. They point into the request's own banks, so those must stay
  // in place until the report is done.
  const BankRecord* disk = nullptr;
  const EiiiBank* eiii = nullptr;
  const Sf2Bank* sf2 = nullptr;
  std::vector<std::int32_t> presets;
  int code = 0;
  std::string name;
};

std::string ConstructionSamplerName(CallContext& ctx, SamplerType type, ResultRecord* r) {
  std::string name;
  *r = GetSamplerTypeName(ctx, type, {.wording = {.caseMode = kAllCapitals}}, nullptr, &name, nullptr);
  return name;
}

// The first source that isn't null wins, in the order tested, even if its list is empty. With none
// given the result is empty and no bank is reported.
std::vector<ConstructedBank> ChooseConstructedBanks(const ConstructionReportRequest& request) {
  std::vector<ConstructedBank> out;
  if (request.diskBanks != nullptr) {
    for (const BankRecord& b : *request.diskBanks) {
      ConstructedBank c;
      c.disk = &b;
      c.code = b.samplerCode;
      c.name = b.name;
      for (const BankPreset& p : b.presets) c.presets.push_back(p.number);
      out.push_back(std::move(c));
    }
  } else if (request.eiiiBanks != nullptr) {
    for (const EiiiBank& b : *request.eiiiBanks) {
      ConstructedBank c;
      c.eiii = &b;
      // A bank without a header keeps code 0 and an empty name, and is later headed "(no name)".
      if (const BankRecord* h = b.header.get()) c.code = h->samplerCode, c.name = h->name;
      for (const EiiiPreset& p : b.presets) c.presets.push_back(p.number);
      out.push_back(std::move(c));
    }
  } else if (request.sf2Bank != nullptr) {
    ConstructedBank c;
    c.sf2 = request.sf2Bank;
    c.code = kConstructionSf2Code;
    c.name = request.sf2Bank->header.name;
    for (const Sf2Preset& p : request.sf2Bank->presets) c.presets.push_back(p.number);
    out.push_back(std::move(c));
  }
  return out;
}

// Which loop notes the bank needs: any mark, any that plays through once
// first (plus), any plain one (star).
ResultRecord ConstructedLoopNotes(CallContext& ctx, const ConstructedBank& b, int* plus, int* star) {
  // Only the SP-12 branch tells the two kinds of loop apart. The others find just whether there is
  // a mark, so *star starts at 1 and is taken back at the end if there is none: mark 1 gives the
  // (*) note alone, mark 0 gives no note.
  int mark = 0;
  *plus = 0;
  *star = 1;
  ResultRecord r = InitResultRecord();
  if (b.eiii != nullptr) HasFlaggedReportItem(ctx, b.eiii->samples, &mark);
  else if (b.sf2 != nullptr) r = Sf2BankHasLoopedZones(ctx, b.sf2, &mark);
  else if (b.code == kConstructionSp12Code) {
    BankLoopNotes notes{.any = mark, .playThrough = *plus, .plain = *star};
    // The disk pointer is set here, because the two tests above have ruled out the other kinds of
    // bank.
    r = ScanBankLoopNotes(ctx, b.disk->voices, notes);
    mark = notes.any;
    *plus = notes.playThrough;
    *star = notes.plain;
  } else r = ListBankSamplesForReport(ctx, b.disk->samples, &mark);
  if (!r.ok()) return r;
  if (mark == 0) *star = 0;
  return r;
}

// The WAV files of the bank's samples whose "smpl" chunk holds loops of a
// type the reader takes as absent: their samples play without those loops,
// on every target. A file that can not be read is not named.
void AddOtherLoopTypesNote(CallContext& ctx, ReportFrame& frame, const InternalBank& bank, const std::string& source) {
  std::vector<std::string> files;
  std::set<std::string> seen;
  for (const InternalSample& s : bank.samples) {
    // The user's file, of which the sample's own may be a working copy.
    const std::string& path = s.secondPath.empty() ? s.wavPath : s.secondPath;
    // Several samples may share a file; the set makes sure it is read and named once. A sample
    // with neither path is passed over.
    if (path.empty() || !seen.insert(path).second) continue;
    WavFileRecord w = NewWavRecord(ctx);
    w.path = path;
    const std::size_t cut = path.find_last_of('\\');
    w.name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (!ReadWavFile(ctx, 0, w).ok()) continue;
    const std::int32_t n = CountWavLoopsOfOtherTypes(w);
    if (n > 0) files.push_back(Format("    %s (%d loop%s)", w.name.c_str(), n, n == 1 ? "" : "s"));
  }
  // The names are gathered first, so that the heading appears only when there is something to list
  // below it.
  if (files.empty()) return;
  AddReportLine(frame, kReportLevelHeading, " ");
  AddReportLine(frame, kReportLevelHeading,
                Format("(!) Loops of other types than forward, backward and alternating in these %s", source.c_str()));
  AddReportLine(frame, kReportLevelHeading, "    files have not been converted; their samples play without them:");
  for (const std::string& file : files) AddReportLine(frame, kReportLevelHeading, file);
}

} // namespace

ResultRecord WriteFileTranslationReport(CallContext& ctx, EventObject& lines, const InternalBank& bank,
                                        const ConstructionReportRequest& request) {
  ResultRecord r;
  const std::string source = ConstructionSamplerName(ctx, kSamplerWav, &r);
  if (!r.ok()) return r;
  const std::vector<ConstructedBank> banks = ChooseConstructedBanks(request);
  std::size_t total = 0;
  for (const ConstructedBank& b : banks) total += b.presets.size();
  const int step = request.progressStep + 1;
  if (request.progressFlag != 0)
    BeginProgressStep(ctx, request.progressLevel, step, static_cast<double>(total), request.progressShare);
  ReportFrame frame;
  frame.lines = &lines;
  // The count starts from the lines the object already holds, so the report continues after them.
  frame.count = lines.lineCount;
  std::size_t done = 0;
  bool first = true;
  for (const ConstructedBank& b : banks) {
    int plus = 0, star = 0;
    if (!(r = ConstructedLoopNotes(ctx, b, &plus, &star)).ok()) return r;
    const std::string target = ConstructionSamplerName(ctx, SamplerTypeOfCode(ctx, b.code), &r);
    if (!r.ok()) return r;
    const std::string name = b.name.empty() ? "(no name)" : FitTextToWidth(ctx, b.name, 55, 1, 0);
    if (!first) AddReportLine(frame, kReportLevelHeading, " ");
    first = false;
    AddReportLine(frame, kReportLevelHeading, Format("%s BANK: %s", target.c_str(), name.c_str()));
    for (std::size_t i = 0; i < b.presets.size(); ++i) {
      r = AddGeneratedPresetListing(ctx, frame,
                                    {.sourceKind = kListingSourceWav,
                                     .headerFlag = b.code == kConstructionSp12Code ? 0 : 1,
                                     .presetNumber = b.presets[i],
                                     .presetIndex = static_cast<std::int32_t>(i),
                                     .bank = &bank,
                                     .diskBank = b.disk,
                                     .eiiiBank = b.eiii,
                                     .sf2Bank = b.sf2});
      if (!r.ok()) return r;
      // Progress counts presets over all banks: with banks of 3 and 5 presets, the first preset of
      // the second is 3 + 0 + 1 = 4 of 8.
      if (request.progressFlag != 0)
        AdvanceProgress(ctx, 0, request.progressLevel, step, static_cast<double>(done + i + 1));
    }
    done += b.presets.size();
    if (star == 1) {
      AddReportLine(frame, kReportLevelHeading, " ");
      AddReportLine(frame, kReportLevelHeading, Format("(*) Loop from %s file has been converted as well", source.c_str()));
    }
    if (plus == 1) {
      // The (*) note has already put a blank line before the notes, so one is added here only if
      // that note was left out.
      if (star != 1) AddReportLine(frame, kReportLevelHeading, " ");
      AddReportLine(frame, kReportLevelHeading,
                    Format("(+) Loop from %s file has been converted as well but the sample will", source.c_str()));
      AddReportLine(frame, kReportLevelHeading, "    play till the end once before the loop will start !");
    }
  }
  // Comes once after all banks, since it depends on the source samples and not on a target bank.
  AddOtherLoopTypesNote(ctx, frame, bank, source);
  // Written like every other report file: whole, with CR LF line ends.
  if (request.writeFile == 1) WriteReportFile(ctx, frame, request.reportFile);
  // Brings the step to its end also when no bank had a preset and the loop never advanced it.
  if (request.progressFlag != 0) AdvanceProgress(ctx, 0, request.progressLevel, step, static_cast<double>(total));
  return InitResultRecord();
}

} // namespace qorv
