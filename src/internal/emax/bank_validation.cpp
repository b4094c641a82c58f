/*
 * Decides whether a bank fits its target and words the first problem found as an issue. A
 * construction change takes the subtype from the header, may merge samples, and hands the bank or
 * a clone to the dispatcher. The dispatcher builds one index for the steps that need it, recounts
 * if asked, tests the WAV files and then calls the family's check. The result record tells of
 * failures of the checking itself, while valid and issue tell of the bank, so callers have to look
 * at the result first.
 */
#include "internal/emax/bank_validation.h"

#include <array>
#include <memory>
#include <string>

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskops/file_check.h"
#include "internal/eiii_limit_validation.h"
#include "internal/emu1/emu1_limits.h"
#include "internal/emu2/eii_limits.h"
#include "internal/key_area_checks.h"
#include "internal/sp12_validation.h"
#include "internal/multibank_clusters.h"
#include "internal/preset_copy.h"
#include "internal/sample_wav_lists.h"
#include "internal/sf2_validation.h"
#include "internal/target_limits.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "wav/wav_records.h"

namespace qorv {

namespace {

constexpr int kShortenedWavText = 70;

std::string ShortenedForIssue(CallContext& ctx, const std::string& text, const NameDisplaySettings& shown) {
  // The length of the leading part is multiplied before it is divided, as integer division would
  // otherwise lose it: 33 percent gives 70 * 33 / 100 = 23, whereas 33 / 100 alone is 0.
  return ShortenTextMiddle(ctx, shown.PlaceholderAtEnd == 1 ? 0 : 1, text, kShortenedWavText,
                           kShortenedWavText * shown.LeadPercent / 100, shown.PlaceholderLength,
                           shown.PlaceholderCharacter);
}

bool IsAbsoluteWindowsPath(const std::string& path) {
  // A colon in second place is enough, so "C:samples" counts as absolute too. An empty path does
  // not.
  return (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '/'));
}

// The first WAV file of the bank that cannot be used, as a 50016 issue.
ResultRecord CheckBankWavFiles(CallContext& ctx, int wording, int samplerType, int subtype, InternalBank& bank,
                               int* valid, ValidationIssue* issue) {
  WavRecordList files;
  std::int32_t count = 0;
  ResultRecord r = BuildSampleWavList(ctx, 0, 0, bank, files, &count);
  if (!r.ok()) return r;
  for (const WavFileRecord& file : files) {
    // A record with neither path nor name gives no file to test.
    if (file.path.empty() && file.name.empty()) continue;
    const LocationRecord location = MakeLocationFromWavRecord(ctx, file);
    std::int32_t notUsable = 0;
    r = ValidateFileOfType(ctx, 0, 0, location, &notUsable, nullptr);
    if (!r.ok()) return r;
    if (notUsable == 0) continue;
    std::string folder;
    // The folder is what stands before the last separator. For "drums\kick.wav" that is "drums",
    // which is then placed under the program folder; a path without a separator leaves it empty
    // and goes the same way.
    const std::size_t cut = file.path.find_last_of("\\/");
    if (cut != std::string::npos) folder = file.path.substr(0, cut);
    if (!IsAbsoluteWindowsPath(folder)) folder = MakeProgramFolderPath(ctx, folder);
    *valid = 0;
    // The code is set before the call because none of the other arguments says which issue is to
    // be worded.
    issue->code = kIssueMissingWavFile;
    return DescribeValidationIssue(ctx, samplerType, subtype, wording,
                                   ShortenedForIssue(ctx, file.name, PrefTables().FileNameDisplay),
                                   ShortenedForIssue(ctx, folder, PrefTables().FolderNameDisplay), "", "", issue);
  }
  return r;
}

} // namespace

ResultRecord ComputeEmaxParameterSize(CallContext& ctx, int samplerType, int subtype, int contentFlag,
                                      const InternalBank& bank, const BankIndex* index, std::int32_t* size,
                                      int* fits, int* reason) {
  // These are starting values: after a failure they still read as fitting.
  if (fits != nullptr) *fits = 1;
  if (reason != nullptr) *reason = 0;
  // The sum is 428 bytes, the parameters of each valid preset, one byte for each free preset place
  // and 32 bytes for each sample entry. With 100 places, two presets of 300 bytes and 5 entries it
  // is 428 + 600 + 98 + 160 = 1286.
  std::int64_t total = 428;
  if (size != nullptr) *size = static_cast<std::int32_t>(total);
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, subtype, &info);
  if (!r.ok()) return r;
  std::int32_t validPresets = 0;
  for (const PresetNode& node : bank.presets) {
    if (!node.preset || node.preset->status != kItemValid) continue;
    ++validPresets;
    // Only the preset's own parameters: the samples, the bank header and the
    // preset table are counted below, once for the bank.
    std::int32_t presetSize = 0;
    r = ComputeEmaxPresetSize(ctx, 1, bank, index, node.preset->number, 0, 0, contentFlag, 0, &presetSize);
    if (!r.ok()) return r;
    total += presetSize;
  }
  if (validPresets <= info.MaxPresets) total += info.MaxPresets - validPresets;
  std::int32_t entries = 0;
  for (const InternalSample& s : bank.samples)
    if (s.status == kItemValid) ++entries;
  std::int32_t extraSamples = 0, extraVoices = 0;
  // Stereo samples that are split take further entries, which must be added before the 32 bytes
  // per entry are charged.
  r = CountStereoSplitExtras(ctx, 0, 1, contentFlag, &bank, index, -1, &extraSamples, &extraVoices);
  if (!r.ok()) return r;
  entries += extraSamples;
  total += 32LL * entries;
  int why = 0;
  // The counts go before the bytes: a bank with too many presets gives reason 2 even when its size
  // is over the limit as well.
  if (validPresets > info.MaxPresets)
    why = 2;
  else if (entries > info.MaxSamples)
    why = 3;
  else if (total > info.MaxParameterBytes)
    why = 1;
  if (size != nullptr) *size = static_cast<std::int32_t>(total);
  if (fits != nullptr) *fits = why == 0 ? 1 : 0;
  if (reason != nullptr) *reason = why;
  return r;
}

ResultRecord ValidateEmaxLimits(CallContext& ctx, int wording, int samplerType, int subtype, std::int32_t minRate,
                                int contentFlag, const InternalBank& bank, const BankIndex* index, int* valid,
                                ValidationIssue* issue) {
  ValidationIssue found;
  std::array<std::string, 4> t;
  BankIndex own;
  // Without an index from the caller one is built here and has to be freed here; an index passed
  // in stays the caller's.
  if (index == nullptr) {
    own = NewBankIndex(ctx);
    ResultRecord built = BuildBankIndex(ctx, &bank, &own);
    if (!built.ok()) {
      FreeBankIndex(ctx, &own);
      return built;
    }
    index = &own;
  }
  // Every exit below goes through this, which frees the index only when it is the one built above.
  auto finish = [&](ResultRecord result) {
    if (index == &own) FreeBankIndex(ctx, &own);
    return result;
  };
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, samplerType, subtype, &info);
  if (!r.ok()) return finish(r);
  int code = 0;
  r = CheckBankCountLimits(ctx, samplerType, subtype, contentFlag, bank, index, &code, &t[0], &t[1], &t[2], &t[3]);
  if (!r.ok()) return finish(r);
  // Each stage runs only while code is 0, so the first problem found is the one reported. The
  // strings in t are the values for its text.
  if (code == 0) {
    std::int32_t bytes = 0;
    int fits = 1, reason = 0;
    r = ComputeEmaxParameterSize(ctx, samplerType, subtype, contentFlag, bank, index, &bytes, &fits, &reason);
    if (!r.ok()) return finish(r);
    if (reason == 1) {
      code = kIssueParameterSize;
      t[0] = Format("%d", info.MaxParameterBytes);
      t[1] = Format("%d", bytes);
    } else if (reason == 2) {
      code = kIssueTooManyPresetsInBank;
      t[0] = Format("%d", info.MaxPresets);
    } else if (reason == 3) {
      code = kIssueTooManySamples;
      t[0] = Format("%d", info.MaxSamples);
    }
  }
  if (code == 0) {
    std::int64_t capped = 0, ownRate = 0;
    std::int32_t count = 0;
    int fits = 1, reason = 0;
    r = CheckSampleCapacity(ctx, samplerType, subtype, contentFlag, minRate, bank, index, &capped, &ownRate, &count,
                            &fits, &reason);
    if (!r.ok()) return finish(r);
    if (fits == 0) {
      code = reason == 1 ? kIssueSampleMemory : kIssueTooManySamples;
      t[0] = reason == 1 ? Format("%d", info.MaxSamplePoints) : Format("%d", info.MaxSamples);
    }
  }
  if (code == 0) {
    std::int32_t presets = 0;
    for (const PresetNode& node : bank.presets) {
      // Counts every node, including empty and invalid ones, whereas the size computation counts
      // valid presets only. With 100 places, 101 nodes of which one is invalid pass there and stop
      // here.
      if (++presets > info.MaxPresets) {
        code = kIssueTooManyPresetsInBank;
        t[0] = Format("%d", info.MaxPresets);
        break;
      }
      if (!node.preset) continue;
      r = CheckVoicegroupLimits(ctx, samplerType, subtype, minRate, bank, *node.preset, 0, &code, &t[0], &t[1], &t[2],
                                &t[3]);
      if (!r.ok()) return finish(r);
      if (code != 0) break;
    }
  }
  if (code == 0) {
    std::int32_t entries = 0;
    for (const InternalSample& s : bank.samples) {
      std::int32_t extra = 0;
      SampleStereoUseQuery query;
      query.statusFilter = 1;
      query.splitFlag = contentFlag;
      query.bank = &bank;
      query.index = index;
      query.sample = s;
      r = CountSampleStereoUses(ctx, query, {.extraSamples = &extra});
      if (!r.ok()) return finish(r);
      // A sample takes one entry plus its stereo extras, whatever its status: three samples, one
      // of them with an extra, make 4.
      entries += 1 + extra;
      if (entries > info.MaxSamples) {
        code = kIssueTooManySamples;
        t[0] = Format("%d", info.MaxSamples);
        break;
      }
      r = CheckSampleSizes(ctx, samplerType, subtype, minRate, contentFlag, 0, bank, index, s, &code, &t[0],
                           &t[1], &t[2]);
      if (!r.ok()) return finish(r);
      if (code != 0) break;
    }
  }
  found.code = code;
  // Runs with code 0 as well. The caller's valid and issue are written only after it succeeds, so
  // any earlier failure leaves them as they were.
  r = DescribeValidationIssue(ctx, samplerType, subtype, wording, t[0], t[1], t[2], t[3], &found);
  if (!r.ok()) return finish(r);
  if (valid != nullptr) *valid = code == 0 ? 1 : 0;
  if (issue != nullptr) *issue = found;
  return finish(r);
}

ResultRecord ValidateBankForTarget(CallContext& ctx, int wording, int checkWav, int recount, InternalBank& bank,
                                   int samplerType, int subtype, std::int32_t minRate, int contentFlag,
                                   std::int32_t sp12Setting, int* valid, ValidationIssue* issue) {
  int ok = 1;
  ValidationIssue found;
  BankIndex index = NewBankIndex(ctx);
  ResultRecord r = BuildBankIndex(ctx, &bank, &index);
  // Each step runs only while r is ok, with no early return, so that the index is freed once at
  // the end. The recount comes before the family check, which may read the counts.
  if (r.ok() && recount == 1)
    r = UpdateBankCounters(ctx, samplerType, subtype, contentFlag, contentFlag, minRate, bank, &index);
  if (r.ok() && checkWav == 1) r = CheckBankWavFiles(ctx, wording, samplerType, subtype, bank, &ok, &found);
  // An unusable WAV file has already filled the issue, so the family check is skipped.
  if (r.ok() && ok == 1) {
    switch (samplerType) {
    case kSamplerEmaxI:
    case kSamplerEmaxII:
      // The family checks get wording 0 whatever the caller asked for; only the WAV check above
      // uses the caller's wording.
      r = ValidateEmaxLimits(ctx, 0, samplerType, subtype, minRate, contentFlag, bank, &index, &ok, &found);
      break;
    case kSamplerEmulatorII: r = ValidateEmuIILimits(ctx, 0, bank, &ok, &found); break;
    case kSamplerEmulatorIII:
    case kSamplerEmulatorIIIX:
    case kSamplerEsi: {
      // This check reports its issue in a result record. It is kept apart from r, so that an
      // exceeded limit is not taken for a failure of the checking, and then copied into the issue.
      ResultRecord worded = MakeResult(0, 'E', "");
      r = ValidateEmuIIILimits(ctx, 0, samplerType, subtype, minRate, contentFlag, bank, &ok, &worded);
      found.code = worded.code;
      found.severity = worded.severity;
      found.text = worded.text;
      break;
    }
    case kSamplerSoundFont: r = ValidateSf2Limits(ctx, 0, bank, &ok, &found); break;
    // A bank to generate (wording 1) may keep silent runs that are no key area.
    case kSamplerEmulatorI: r = ValidateEmuILimits(ctx, 0, wording, bank, &ok, &found); break;
    case kSamplerSp12: r = ValidateBankForSp12(ctx, 0, subtype, bank, sp12Setting, &ok, &found); break;
    // A type without a case here has no limits to break, and ok stays 1.
    default: break;
    }
  }
  FreeBankIndex(ctx, &index);
  if (valid != nullptr) *valid = ok;
  if (issue != nullptr) *issue = found;
  return r;
}

ResultRecord ValidateConstructionChange(CallContext& ctx, int wording, int checkWav, int mode, int merge,
                                        ConstructionRecord& record, int* valid, ValidationIssue* issue) {
  // Every exit writes this value, so an early failure or a record without a bank reports valid 1
  // and leaves the issue untouched.
  int ok = 1;
  auto finish = [&](ResultRecord result) {
    if (valid != nullptr) *valid = ok;
    return result;
  };
  const ConstructionFileHeader& header = record.header;
  int subtype = -1;
  // The subtype follows from the target type and the memory size in setting 0.
  ResultRecord r = GetSamplerTypeName(ctx, header.targetSamplerType, header.settings[0], 1, 0, 0, 0, 1, 0, &subtype,
                                      nullptr, nullptr);
  if (!r.ok()) return finish(r);
  if (!record.bank) return finish(r);
  const std::int32_t minRate = header.settings[1];
  const int contentFlag = GetConstructionModePart(ctx, 0, header.settings[5]);
  const int mergeNeeded = header.settings[11] == 1 ? 1 : 0;
  if (merge == 1) {
    std::int32_t merged = 0;
    // Merging changes the record's own bank in mode 2 too, and comes before the cloning so that
    // the clone shows the merged samples.
    r = ApplySampleSharing(ctx, 1, mergeNeeded, 0, *record.bank, minRate, contentFlag, &merged);
    if (!r.ok()) return finish(r);
  }
  // Declared outside the branch because checked points into it until the validation is over.
  std::unique_ptr<InternalBank> clone;
  InternalBank* checked = record.bank.get();
  // Only the value 1 makes the validation recount, so modes other than 1 and 2 leave the counts
  // alone.
  int recount = mode;
  if (mode == 2) {
    clone = CloneInternalBank(ctx, record.bank.get());
    checked = clone.get();
    recount = 1;
  }
  r = ValidateBankForTarget(ctx, wording, checkWav, recount, *checked, header.targetSamplerType, subtype, minRate,
                            contentFlag, header.settings[10], &ok, issue);
  if (!r.ok()) return finish(r);
  // The clone was recounted for the target; the record's bank is recounted with type and subtype
  // -1 instead, even when the check found an issue.
  if (mode == 2) r = UpdateBankCounters(ctx, -1, -1, contentFlag, contentFlag, minRate, *record.bank, nullptr);
  return finish(r);
}

} // namespace qorv
