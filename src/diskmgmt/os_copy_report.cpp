#include "diskmgmt/os_copy_report.h"

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "screen/choice_list.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

const std::string kOsReportDashes(77, '-');

} // namespace

void AddOsCopyReportHeader(CallContext& ctx, CopyReportLists& lists, const OsCopyReportTexts& texts) {
  const std::string folder = ReportFolderOfPath(ctx, texts.osFullPath);
  AddCopyReportLine(lists, Format("Operating system %s from file:", texts.osName.c_str()));
  AddCopyReportLine(lists, Format("    %s", ShortenReportName(ctx, texts.osFileName, 72, 0).c_str()),
                    Format("    %s", texts.osFileName.c_str()));
  AddCopyReportLine(lists, "  in folder:");
  AddCopyReportLine(lists, Format("    %s", ShortenReportName(ctx, folder, 72, 1).c_str()),
                    Format("    %s", folder.c_str()));
  AddCopyReportLine(lists, " ");
  lists.firstPlaceholder = AddCopyReportLine(lists, "has been copied to X images");
  lists.secondPlaceholder = AddCopyReportLine(lists, "(X copy attempts have failed)");
  AddCopyReportLine(lists, " ");
  AddCopyReportLine(lists, kOsReportDashes);
  AddCopyReportLine(lists, "OVERVIEW OF COPY RESULTS:");
  AddCopyReportLine(lists, " ");
}

void AddOsCopyReportEntry(CallContext& ctx, CopyReportLists& lists, const OsCopyReportTexts& texts, int status,
                          int number, const std::string& targetName, const ResultRecord& failure) {
  const char* word = status == 1 ? "SUCCESS:" : "FAILED: ";
  const std::string n = FormatZeroPaddedNumber(ctx, number, texts.numberWidth);
  if (IsDiskKind(texts.targetKind)) {
    AddCopyReportLine(lists, status == 4 ? Format("  %s Disk #%s", word, n.c_str())
                                         : Format("  %s Disk #%s in drive %s", word, n.c_str(), targetName.c_str()));
  } else if (status == 4) {
    AddCopyReportLine(lists, Format("  %s File #%s: unknown file", word, n.c_str()));
  } else {
    const std::string prefix = Format("  %s File #%s: ", word, n.c_str());
    AddCopyReportLine(lists, prefix + ShortenReportName(ctx, targetName, 76 - static_cast<int>(prefix.size()), 0),
                      prefix + targetName);
  }
  if (status != 1) AddReportErrorLines(ctx, lists, failure);
}

void CompleteOsCopyReport(CallContext& ctx, CopyReportLists& lists, const OsCopyReportTexts& texts,
                          const OsCopyReportCounts& c) {
  const int done = c.succeeded + c.failed;
  if (!IsDiskKind(texts.targetKind) && c.targetReached == 1 && done > 0) {
    const std::string folder = ReportFolderOfPath(ctx, c.lastTargetPath);
    AddCopyReportLine(lists, " ");
    AddCopyReportLine(lists, done == 1 ? Format("  The %s can be found in folder:", texts.noun.c_str())
                                       : Format("  The %ss can be found in folder:", texts.noun.c_str()));
    AddCopyReportLine(lists, Format("    %s", ShortenReportName(ctx, folder, 72, 1).c_str()),
                      Format("    %s", folder.c_str()));
  }
  AddCopyReportLine(lists, kOsReportDashes);
  AddCopyReportLine(lists, " ");

  const std::string first = c.succeeded == 1 ? Format("has been copied to %d %s", c.succeeded, texts.noun.c_str())
                                             : Format("has been copied to %d %ss", c.succeeded, texts.noun.c_str());
  std::string failed, unprocessed;
  if (c.failed == 1) failed = Format("%d copy attempt has failed", 1);
  else if (c.failed > 1) failed = Format("%d copy attempts have failed", c.failed);
  if (c.expected > 0 && done < c.expected) {
    const int left = c.expected - done;
    unprocessed = left == 1 ? Format("%d item was not processed", left) : Format("%d items were not processed", left);
  }
  std::string second = failed + (!failed.empty() && !unprocessed.empty() ? ", " : "") + unprocessed;
  if (second.empty()) second = " ";
  ReplaceCopyReportLine(ctx, lists, lists.firstPlaceholder, first);
  ReplaceCopyReportLine(ctx, lists, lists.secondPlaceholder, second);
}

std::string ComposeOsCopyReportBaseName(CallContext& ctx, const OsCopyReportTexts& texts, const std::string& stamp) {
  const char* kind = IsDiskKind(texts.targetKind) ? "DISK" : "IMAGE";
  const std::string part = MakeSafeFileNameTrimmed(ctx, 1, StripCharacter(ctx, texts.osName, ' ', 2));
  if (part.empty()) return Format("QORVOSCOPY2%sLOG_%s", kind, stamp.c_str());
  return Format("QORVOSCOPY2%sLOG_%s_%s", kind, part.c_str(), stamp.c_str());
}

int WriteOsCopyReportFile(CallContext& ctx, CopyReportLists& lists, const OsCopyReportTexts& texts) {
  if (Prefs().FullCopyReport != 1) return 0;
  FileNameRecord written;
  if (WriteReportLinesToFile(ctx, lists, ComposeOsCopyReportBaseName(ctx, texts, ReportTimeStamp(ctx)), &written) != 1)
    return 0;
  AddReportFileNote(ctx, lists, written);
  return 1;
}

void FinishOsCopyReport(CallContext& ctx, CopyReportLists& lists, const OsCopyReportTexts& texts,
                        const OsCopyReportCounts& counts) {
  CompleteOsCopyReport(ctx, lists, texts, counts);
  (void)WriteOsCopyReportFile(ctx, lists, texts);
  ChooseFromList(ctx, lists.screen, Format("REPORT: COPY OS TO %s(S)", UpperCaseCopy(texts.noun).c_str()));
}

} // namespace qorv
