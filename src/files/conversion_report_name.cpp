/*
 * Builds the file name of a conversion report from the two family names and an optional tag,
 * places it in the log folder and has it made unique. Each step returns its failure at once, so
 * the output is written only at the end.
 */
#include "files/conversion_report_name.h"

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/unique_names.h"
#include "prefs/extension_prefs.h"
#include "prefs/working_folders.h"

namespace qorv {

ResultRecord MakeConversionReportName(CallContext& ctx, SamplerType sourceSamplerType, SamplerType targetSamplerType,
                                      const std::string& tag, FileNameRecord* out) {
  std::string source, target;
  ResultRecord r = GetSamplerTypeName(ctx, sourceSamplerType, {.wording = {.caseMode = kAllCapitals}}, nullptr, &source,
                                      nullptr);
  if (!r.ok()) return r;
  r = GetSamplerTypeName(ctx, targetSamplerType, {.wording = {.caseMode = kAllCapitals}}, nullptr, &target, nullptr);
  if (!r.ok()) return r;
  // Families AAA and BBB with tag X give AAA2BBB_X, and without a tag AAA2BBB.
  const std::string base = tag.empty() ? Format("%s2%s", source.c_str(), target.c_str())
                                       : Format("%s2%s_%s", source.c_str(), target.c_str(), tag.c_str());
  FileNameRecord record;
  InitFileNameRecord(ctx, &record);
  std::string extension;
  r = GetFileExtensions(ctx, kImageTypeNone, 0, 0, extension);
  if (!r.ok()) return r;
  record.folder = GetTypeFolder(ctx, kImageTypeLog);
  record.relativeFolder = IsRelativePath(record.folder);
  record.extension = extension;
  // The base name is made fit for a file name before the full names are composed from the record's
  // parts.
  record.baseName = MakeSafeFileNameTrimmed(ctx, 0, base);
  ComposeFileRecordNames(ctx, &record);
  FileNameRecord unique;
  int found = 0;
  r = MakeUniqueFileName(ctx, record, {.nameMode = 1, .extraText = ""}, &unique, &found);
  if (!r.ok()) return r;
  // The search can succeed as a call and still find no free name, so found is tested apart from
  // the result.
  if (found != 1) return MakeResult(kNoUniqueReportName);
  if (out != nullptr) *out = unique;
  return InitResultRecord();
}

} // namespace qorv
