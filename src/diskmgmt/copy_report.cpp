#include "diskmgmt/copy_report.h"

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "screen/choice_list.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

const std::string kReportDashes(77, '-');

std::string SummarySamplerName(const CopyReportTexts& texts, const CopyReportSummary& s) {
  return s.tracking.mixed == 0 && !s.itemSamplerName.empty() ? s.itemSamplerName : texts.sourceSamplerName;
}

} // namespace

void AddCopyReportHeader(CopyReportLists& lists) {
  lists.firstPlaceholder = AddCopyReportLine(lists, "X source items have been copied to target items");
  lists.secondPlaceholder = AddCopyReportLine(lists, "(Y copy attempts have failed)");
  AddCopyReportLine(lists, " ");
  AddCopyReportLine(lists, kReportDashes);
  AddCopyReportLine(lists, "OVERVIEW OF COPY RESULTS:");
  AddCopyReportLine(lists, " ");
}

void AddCopyReportEntry(CallContext& ctx, CopyReportLists& lists, const CopyReportTexts& texts,
                        const CopyReportEntry& e) {
  const char* word = e.status == 1 ? "SUCCESS:" : "FAILED: ";
  const std::string number = FormatZeroPaddedNumber(ctx, e.itemCount, texts.numberWidth);
  const CopyItemIdentity& id = e.identity;
  if (IsDiskKind(texts.sourceKind)) {
    std::string suffix;
    if (id.contentState == 1 && id.nameSuffix.empty())
      suffix = Format(" (%s %s)", id.itemNoun.c_str(), id.itemName.substr(0, 16).c_str());
    else if (id.contentState == 1)
      suffix = Format(" (%s %s, part %s)", id.itemNoun.c_str(), id.itemName.substr(0, 16).c_str(),
                      id.nameSuffix.c_str());
    else if (id.contentState == 0)
      suffix = Format(" (invalid %s)", id.itemNoun.c_str());
    AddCopyReportLine(lists, e.status == 4 ? Format("  %s Disk #%s%s", word, number.c_str(), suffix.c_str())
                                           : Format("  %s Disk #%s in drive %s%s", word, number.c_str(),
                                                    e.sourceFullName.c_str(), suffix.c_str()));
  } else if (e.status == 4) {
    AddCopyReportLine(lists, Format("  %s File #%s: unknown file", word, number.c_str()));
  } else {
    const std::string prefix = Format("  %s File #%s: ", word, number.c_str());
    AddCopyReportLine(lists,
                      prefix + ShortenReportName(ctx, e.sourceFullName, 76 - static_cast<int>(prefix.size()), 0),
                      prefix + e.sourceFullName);
  }
  if (e.writeAttempted == 1) {
    if (IsDiskKind(texts.targetKind)) {
      AddCopyReportLine(lists, Format("       to: Disk in drive %s", e.targetFullName.c_str()));
    } else {
      const std::string folder = ReportFolderOfPath(ctx, e.targetFullName);
      AddCopyReportLine(lists, "       to: " + ShortenReportName(ctx, e.targetFullName, 65, 0),
                        "       to: " + e.targetFullName);
      AddCopyReportLine(lists, "       in: " + ShortenReportName(ctx, folder, 65, 1), "       in: " + folder);
    }
  }
  if (e.status == 0) AddCopyReportLine(lists, "    [Cancelled by user]");
  else if (e.status != 1) AddReportErrorLines(ctx, lists, e.failure);
}

void CompleteCopyReport(CallContext& ctx, CopyReportLists& lists, const CopyReportTexts& texts,
                        const CopyReportSummary& s) {
  const std::string sampler = SummarySamplerName(texts, s);
  if (!IsDiskKind(texts.sourceKind) && s.itemsCounted > 0 && s.sourceFound == 1) {
    const std::string folder = ReportFolderOfPath(ctx, s.lastSourcePath);
    AddCopyReportLine(lists, " ");
    AddCopyReportLine(lists, s.itemsCounted == 1
                                 ? Format("  The source %s can be found in folder:", texts.sourceNoun.c_str())
                                 : Format("  The source %ss can be found in folder:", texts.sourceNoun.c_str()));
    AddCopyReportLine(lists, Format("    %s", ShortenReportName(ctx, folder, 72, 1).c_str()),
                      Format("    %s", folder.c_str()));
  }
  AddCopyReportLine(lists, kReportDashes);
  AddCopyReportLine(lists, " ");

  const std::string article = GetIndefiniteArticle(ctx, sampler, 0);
  std::string first;
  if (s.successes == 1)
    first = Format("%d %s has been copied to %s %s %s", 1, texts.sourceNoun.c_str(), article.c_str(), sampler.c_str(),
                   texts.targetKindName.c_str());
  else if (s.successes == 0)
    first = Format("No %s has been copied to %s %s %s", texts.sourceNoun.c_str(), article.c_str(), sampler.c_str(),
                   texts.targetKindName.c_str());
  else
    first = Format("%d %ss have been copied to %s %ss", s.successes, texts.sourceNoun.c_str(), sampler.c_str(),
                   texts.targetKindName.c_str());
  if (first.size() > 77) {
    const std::string plain = GetIndefiniteArticle(ctx, texts.targetLabelPlain, 0);
    if (s.successes == 1)
      first = Format("%d %s has been copied to %s %s", 1, texts.sourceLabel.c_str(), plain.c_str(),
                     texts.targetLabelPlain.c_str());
    else if (s.successes == 0)
      first = Format("No %s has been copied to %s %s", texts.sourceLabel.c_str(), plain.c_str(),
                     texts.targetLabelPlain.c_str());
    else
      first = Format("%d %ss have been copied to %ss", s.successes, texts.sourceLabel.c_str(),
                     texts.targetLabelPlain.c_str());
    first = FitTextToWidth(ctx, first, 77, 0, 0);
  }

  std::string failed, unprocessed;
  if (s.expected > 0 && s.successes + s.failures < s.expected) {
    const int left = s.expected - s.failures - s.successes;
    unprocessed = left == 1 ? Format("%d item was not processed", left) : Format("%d items were not processed", left);
  }
  if (s.failures == 1) failed = Format("%d copy attempt has failed", 1);
  else if (s.failures > 1) failed = Format("%d copy attempts have failed", s.failures);
  std::string second = failed + (!failed.empty() && !unprocessed.empty() ? ", " : "") + unprocessed;
  if (second.empty()) second = " ";
  ReplaceCopyReportLine(ctx, lists, lists.firstPlaceholder, first);
  ReplaceCopyReportLine(ctx, lists, lists.secondPlaceholder, second);
}

int WriteCopyReportFile(CallContext& ctx, CopyReportLists& lists, const CopyReportTexts& texts) {
  if (Prefs().FullCopyReport != 1) return 0;
  const std::string transfer = Format("%s2%s", IsDiskKind(texts.sourceKind) ? "DISK" : "IMAGE",
                                      IsDiskKind(texts.targetKind) ? "DISK" : "IMAGE");
  const std::string base = Format("QORV%s%sLOG_%s", texts.sourceSamplerFilePart.c_str(), transfer.c_str(),
                                  ReportTimeStamp(ctx).c_str());
  FileNameRecord written;
  if (WriteReportLinesToFile(ctx, lists, base, &written) != 1) return 0;
  AddReportFileNote(ctx, lists, written);
  return 1;
}

std::string ComposeCopyReportTitle(CallContext& ctx, const CopyReportTexts& texts, const CopyReportSummary& s) {
  (void)ctx;
  const std::string sampler = SummarySamplerName(texts, s);
  std::string title = Format("REPORT: COPY %s(S) TO %s %s(S)", texts.sourceNoun.c_str(), sampler.c_str(),
                             texts.targetKindName.c_str());
  if (title.size() > 79)
    title = Format("REPORT: COPY %s(S) TO %s(S)", texts.sourceNoun.c_str(), texts.targetLabelPlain.c_str());
  if (title.size() > 79)
    title = Format("REPORT: COPY %s(S)\nTO %s %s(S)", texts.sourceNoun.c_str(), sampler.c_str(),
                   texts.targetKindName.c_str());
  return UpperCaseCopy(title);
}

void FinishCopyReport(CallContext& ctx, CopyReportLists& lists, const CopyReportTexts& texts,
                      const CopyReportSummary& summary) {
  CompleteCopyReport(ctx, lists, texts, summary);
  (void)WriteCopyReportFile(ctx, lists, texts);
  ChooseFromList(ctx, lists.screen, ComposeCopyReportTitle(ctx, texts, summary));
}

} // namespace qorv
