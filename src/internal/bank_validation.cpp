/*
 * Checks a bank in stages, stopping at the first problem: indexing and optional recount, then the
 * WAV files it names, then the limit check of the target's family. ValidateConstructionChange
 * prepares a record for this by reading the target from its settings, merging shared samples if
 * asked and choosing between the bank and a clone. Two outcomes travel separately: the valid flag
 * and issue say whether the bank fits, the result whether the checking itself worked. Since the
 * flag starts at 1 and may stay so after a failure, the result must be read first.
 */
#include "internal/bank_validation.h"

#include <memory>
#include <string>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskops/file_check.h"
#include "internal/bank_snapshot.h"
#include "internal/preset_copy.h"
#include "internal/sample_wav_lists.h"
#include "internal/target_limits.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "records/sampler_family.h"
#include "wav/wav_records.h"

namespace qorv {

namespace {

constexpr int kShortenedWavText = 70;

std::string ShortenedForIssue(CallContext& ctx, const std::string& text, const NameDisplaySettings& shown) {
  return ShortenWithDisplayMode(ctx, shown, text, kShortenedWavText);
}

// Accepts a colon as second character or a leading slash of either kind, so "C:" and "\\server"
// pass while "samples" and an empty path do not.
bool IsAbsoluteWindowsPath(const std::string& path) {
  return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

// The first WAV file of the bank that cannot be used, as a 50016 issue.
ResultRecord CheckBankWavFiles(CallContext& ctx, int wording, SamplerType samplerType, int subtype, InternalBank& bank,
                               int* valid, ValidationIssue* issue) {
  WavRecordList files;
  std::int32_t count = 0;
  ResultRecord r = BuildSampleWavList(ctx, 0, 0, bank, files, &count);
  if (!r.ok()) return r;
  for (const WavFileRecord& file : files) {
    // A record with neither path nor name refers to no file, so there is nothing to test.
    if (file.path.empty() && file.name.empty()) continue;
    const LocationRecord location = MakeLocationFromWavRecord(ctx, file);
    std::int32_t notUsable = 0;
    r = ValidateFileOfType(ctx, 0, 0, location, &notUsable, nullptr);
    if (!r.ok()) return r;
    if (notUsable == 0) continue;
    std::string folder;
    // Cuts off the file name at the last separator of either kind: "samples\kick.wav" gives
    // "samples". A path without a separator leaves the folder empty, which then counts as
    // relative.
    const std::size_t cut = file.path.find_last_of("\\/");
    if (cut != std::string::npos) folder = file.path.substr(0, cut);
    // The user is shown a full location, so a relative folder is first placed under the program
    // folder.
    if (!IsAbsoluteWindowsPath(folder)) folder = MakeProgramFolderPath(ctx, folder);
    *valid = 0;
    issue->code = kIssueMissingWavFile;
    return DescribeValidationIssue(ctx, samplerType, subtype, wording,
                                   ShortenedForIssue(ctx, file.name, PrefTables().FileNameDisplay),
                                   ShortenedForIssue(ctx, folder, PrefTables().FolderNameDisplay), "", "", issue);
  }
  return r;
}

} // namespace

ResultRecord ValidateBankForTarget(CallContext& ctx, int wording, int checkWav, int recount, InternalBank& bank,
                                   const BankTargetCheck& target, int* valid, ValidationIssue* issue) {
  const SamplerType samplerType = target.samplerType;
  const int subtype = target.subtype, contentFlag = target.contentFlag;
  const std::int32_t minRate = target.minRate;
  int ok = 1;
  ValidationIssue found;
  BankIndex index = NewBankIndex(ctx);
  // The index is built once here and shared by the recount and the family's check.
  ResultRecord r = BuildBankIndex(ctx, &bank, &index);
  if (r.ok() && recount == 1)
    r = UpdateBankCounters(ctx, samplerType, subtype, contentFlag, contentFlag, minRate, bank, &index);
  if (r.ok() && checkWav == 1) r = CheckBankWavFiles(ctx, wording, samplerType, subtype, bank, &ok, &found);
  // The family's check is skipped once a WAV file has failed, so its finding cannot replace the
  // one already in the issue.
  if (r.ok() && ok == 1) {
    if (const SamplerFamily* family = FamilyOf(ctx, samplerType)) {
      const FamilyLimitQuery query{.wording = wording,
                                   .samplerType = samplerType,
                                   .subtype = subtype,
                                   .minRate = minRate,
                                   .contentFlag = contentFlag,
                                   .sp12Setting = target.sp12Setting,
                                   .index = &index};
      if (family->validateLimits != nullptr)
        r = family->validateLimits(ctx, query, bank, &ok, &found);
      else
        NotAvailableYet(r, "ValidateBankForTarget");
    }
  }
  // Reached on failures too, as are the two outputs below; no stage returns early.
  FreeBankIndex(ctx, &index);
  if (valid != nullptr) *valid = ok;
  if (issue != nullptr) *issue = found;
  return r;
}

ResultRecord ValidateConstructionChange(CallContext& ctx, int wording, int checkWav, int mode, int merge,
                                        ConstructionRecord& record, int* valid, ValidationIssue* issue) {
  int ok = 1;
  // Every return goes through this, so the valid flag is written on all paths. The issue is filled
  // only by ValidateBankForTarget and keeps its old content on the earlier exits.
  auto finish = [&](ResultRecord result) {
    if (valid != nullptr) *valid = ok;
    return result;
  };
  const ConstructionFileHeader& header = record.header;
  int subtype = -1;
  ResultRecord r = GetSamplerTypeName(ctx, header.targetSamplerType,
                                      {.value = header.settings[0], .valueIsMemory = kValueIsMemory, .wantNames = kWithoutNames,
                                       .wording = {.keepPunctuation = kKeepPunctuation}},
                                      &subtype, nullptr, nullptr);
  if (!r.ok()) return finish(r);
  // A record without a bank has nothing to check and reports valid.
  if (!record.bank) return finish(r);
  const std::int32_t minRate = header.settings[1];
  const int contentFlag = GetConstructionModePart(ctx, 0, header.settings[5]);
  const int mergeNeeded = header.settings[11] == 1 ? 1 : 0;
  // The merge changes the record's own bank and comes before the cloning, so it lasts in mode 2 as
  // well and the clone already contains it.
  if (merge == 1) {
    std::int32_t merged = 0;
    r = ApplySampleSharing(ctx, 1, mergeNeeded, 0, *record.bank, minRate, contentFlag, &merged);
    if (!r.ok()) return finish(r);
  }
  std::unique_ptr<InternalBank> clone;
  InternalBank* checked = record.bank.get();
  int recount = mode;
  // Recounting for the target alters the bank's counts, so mode 2 does it on a clone. The clone is
  // held outside this block because the check below still uses it.
  if (mode == 2) {
    clone = CloneInternalBank(ctx, record.bank.get());
    checked = clone.get();
    recount = 1;
  }
  r = ValidateBankForTarget(ctx, wording, checkWav, recount, *checked,
                            {.samplerType = header.targetSamplerType,
                             .subtype = subtype,
                             .minRate = minRate,
                             .contentFlag = contentFlag,
                             .sp12Setting = header.settings[10]},
                            &ok, issue);
  if (!r.ok()) return finish(r);
  // Runs even when the bank was found not to fit, but not when the check itself failed. The
  // record's own bank is counted as kSamplerWav with subtype -1, not for the target, and without
  // an index, as the one used for the check belonged to the clone.
  if (mode == 2) r = UpdateBankCounters(ctx, kSamplerWav, -1, contentFlag, contentFlag, minRate, *record.bank, nullptr);
  return finish(r);
}

} // namespace qorv
