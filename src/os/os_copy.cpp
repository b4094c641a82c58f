#include "os/os_copy.h"

#include <algorithm>
#include <span>

#include "base/format.h"
#include "base/service_registry.h"
#include "catalogue/image_types.h"
#include "catalogue/image_os_traits.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_type_traits.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskops/image_file_writing.h"
#include "media/location_text.h"
#include "os/os_image_info.h"
#include "os/os_list.h"
#include "os/os_transfer.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "prefs/preference_tables.h"
#include "records/sampler_family.h"

namespace qorv {

namespace {

// The screens the context hands down; none when it hands down none.
const OsCopyScreenCalls& ScreenCalls(const CallContext& ctx) {
  static const OsCopyScreenCalls none;
  const OsCopyScreenCalls* calls = FindService<OsCopyScreenCalls>(ctx);
  return calls != nullptr ? *calls : none;
}

bool IsPhysicalKind(int kind) { return kind == kKindFloppyDisk || kind == kKindHardDisk; }

std::string ShortenCopyName(CallContext& ctx, const std::string& text, int width) {
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, text, width);
}

// A free name beside the target for the image that is built first.
std::string BesideTargetName(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t dot = path.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::size_t leaf = slash == std::string::npos ? 0 : slash + 1;
  const std::string folder = path.substr(0, leaf);
  const std::string stem = hasExtension ? path.substr(leaf, dot - leaf) : path.substr(leaf);
  const std::string extension = hasExtension ? path.substr(dot) : "";
  for (int n = 1;; ++n) {
    std::string candidate = plat::FitDerivedName(folder, stem, Format("_t%d_%s", n, extension.c_str()));
    if (plat::GetFileAttributesA(candidate) == plat::INVALID_FILE_ATTRIBUTES) return candidate;
  }
}

struct OsCopyTexts {
  std::string prefix;
  std::string family;
  std::string sourceText;
  std::string sourceName, targetName;
  std::string sourceName77, targetName77;
  std::string targetLabel, creationLabel;
  int sourceKind = 0, targetKind = 0;
  int targetHoldsBanks = 0;
};

ResultRecord PrepareOsCopyTexts(CallContext& ctx, const OsInfo& source, const OsInfo& target,
                                const std::string& prefix, OsCopyTexts* t) {
  t->prefix = MakeOsCopyTitlePrefix(prefix);
  DetailTextRecord from, to;
  DescribeLocation(ctx, source.location, &from);
  DescribeLocation(ctx, target.location, &to);
  // The names with their partition tags ("E[#1]"), as the questions give them.
  t->sourceName = ShortenCopyName(ctx, from.taggedName, 35);
  t->targetName = ShortenCopyName(ctx, to.taggedName, 35);
  t->sourceName77 = ShortenCopyName(ctx, from.taggedName, 77);
  t->targetName77 = ShortenCopyName(ctx, to.taggedName, 77);
  ResultRecord r = GetOsTypeName(ctx, source.modelIndex, source.osType, nullptr, 0, &t->family, nullptr);
  if (!r.ok()) return r;
  std::string sourceLabel;
  r = GetImageTypeLabel(ctx, source.location.imageType, 1, 0, 0, 0, 0, 0, sourceLabel);
  if (!r.ok()) return r;
  ImageTypeInfo info;
  int present = 0;
  r = GetImageTypeInfo(ctx, target.location.imageType, info, present);
  if (!r.ok()) return r;
  if (present == 0) {
    r = GetImageTypeOsInfo(ctx, target.location.imageType, info, present);
    if (!r.ok()) return r;
  }
  if (present == 0)
    return MakeResult(1976, 'F',
                      Format("Internal error. No operating system related meta information found for target image "
                             "type. Reasoncode is %d. QORV can not continue",
                             target.location.imageType.value()));
  const int variant = info.SamplerTypeCount >= 2 ? info.FamilyVariant : 0;
  t->targetHoldsBanks = info.HoldsBanks;
  r = GetImageTypeLabel(ctx, target.location.imageType, 1, 0, 1, 1, 1, variant, t->targetLabel);
  if (!r.ok()) return r;
  r = GetImageTypeLabel(ctx, target.location.imageType, 1, 0, 1, 1, 0, variant, t->creationLabel);
  if (!r.ok()) return r;
  r = GetImageTypeObjectKind(ctx, source.location.imageType, t->sourceKind);
  if (!r.ok()) return r;
  r = GetImageTypeObjectKind(ctx, target.location.imageType, t->targetKind);
  if (!r.ok()) return r;
  t->sourceText = Format("%s %s", t->family.c_str(), sourceLabel.c_str());
  return r;
}

std::vector<std::string> CompletionLines(CallContext& ctx, const OsCopyTexts& t, const OsInfo& source, int generate) {
  std::vector<std::string> lines;
  const bool fromDisk = IsPhysicalKind(t.sourceKind);
  if (generate == 0) {
    lines.push_back(Format("%s operating system %s has been copied", t.family.c_str(), source.name.c_str()));
    lines.push_back(fromDisk ? Format("from the %s in drive %s", t.sourceText.c_str(), t.sourceName.c_str())
                             : Format("from %s file %s", t.sourceText.c_str(), t.sourceName.c_str()));
    lines.push_back(IsPhysicalKind(t.targetKind)
                        ? Format("to the %s in drive %s.", t.targetLabel.c_str(), t.targetName.c_str())
                        : Format("to %s file %s.", t.targetLabel.c_str(), t.targetName.c_str()));
    lines.push_back("Press any key to continue.");
    return lines;
  }
  lines.push_back(t.targetHoldsBanks == 1
                      ? Format("An empty %s file", t.targetLabel.c_str())
                      : Format("%s %s file", GetIndefiniteArticle(ctx, t.targetLabel, 1).c_str(),
                               t.targetLabel.c_str()));
  lines.push_back(t.targetName77);
  lines.push_back(Format("has been generated with operating system %s", source.name.c_str()));
  if (fromDisk) {
    lines.push_back(Format("from the %s in drive %s", t.sourceText.c_str(), t.sourceName.c_str()));
  } else {
    lines.push_back(Format("from %s file", t.sourceText.c_str()));
    lines.push_back(t.sourceName77);
  }
  lines.push_back("Press any key to continue.");
  return lines;
}

// Reads the whole system and writes it; a generated image is made beside
// the target and takes its place only when complete.
ResultRecord RunOsCopy(CallContext& ctx, const OsInfo& source, const OsInfo& target, const OsCopyRequest& how,
                       const OsCopyTexts& t, int writeTarget) {
  std::int32_t size = 0;
  ResultRecord r = GetOsDataSize(ctx, source, &size);
  if (!r.ok()) return r;
  std::vector<std::uint8_t> data(static_cast<std::size_t>(std::max(size, 0)), 0);
  const std::uint32_t last = size > 0 ? static_cast<std::uint32_t>(size - 1) : 0;

  const bool levelOwn = how.show == 1 && how.progress.progressOn != 0;
  const bool physical = IsPhysicalKind(t.sourceKind) || IsPhysicalKind(t.targetKind);
  if (levelOwn) {
    const std::string heading =
        how.generate == 1 ? UpperCaseCopy(Format("%sGENERATING %s", t.prefix.c_str(), t.targetLabel.c_str()))
                          : UpperCaseCopy(Format("%sCOPYING %s OPERATING SYSTEM", t.prefix.c_str(), t.family.c_str()));
    const std::string line1 =
        how.generate == 1 ? Format("QORV is creating the %s with OS %s", t.creationLabel.c_str(), source.name.c_str())
                          : Format("QORV is copying the %s operating system", t.family.c_str());
    const OsCopyScreenCalls& calls = ScreenCalls(ctx);
    if (calls.beginProgress != nullptr)
      calls.beginProgress(ctx, heading, line1, "This can take a while", physical ? 1 : 0,
                          how.progress.progressLevel + 1);
  }
  ProgressPart readProgress, writeProgress;
  if (physical) {
    const OsCopyProgressSplit split =
        SplitOsCopyProgress(t.sourceKind, t.targetKind, how.progress.progressStart, how.progress.progressShare);
    const int level = levelOwn ? how.progress.progressLevel + 1 : how.progress.progressLevel;
    const int step = levelOwn ? 0 : how.progress.progressStep;
    readProgress = {.progressOn = how.progress.progressOn != 0 ? 1 : 0,
                    .progressLevel = level,
                    .progressStep = step,
                    .progressShare = split.readAmount,
                    .progressStart = split.readStart};
    writeProgress = {.progressOn = how.progress.progressOn != 0 ? 1 : 0,
                     .progressLevel = level,
                     .progressStep = step,
                     .progressShare = split.writeAmount,
                     .progressStart = split.writeStart};
  } else {
    readProgress = {.progressLevel = how.progress.progressLevel, .progressStep = how.progress.progressStep};
    writeProgress = readProgress;
  }

  r = ReadOsData(ctx, source, 0, last, data, readProgress, kOsFloppyOsArea, nullptr);
  if (!r.ok() || writeTarget != 1) return r;

  if (how.generate != 1)
    return WriteOsData(ctx, target, 0, last, data, writeProgress, OsWrite{0, how.configIndex, &source, nullptr});
  OsInfo fresh = target;
  fresh.location.fullPath = BesideTargetName(target.location.fullPath);
  r = InitImageFile(ctx, fresh.location);
  if (r.ok())
    r = WriteOsData(ctx, fresh, 0, last, data, writeProgress, OsWrite{0, how.configIndex, &source, nullptr});
  if (r.ok() && plat::MoveFileExA(fresh.location.fullPath, target.location.fullPath,
                                  plat::MOVEFILE_REPLACE_EXISTING | plat::MOVEFILE_WRITE_THROUGH) == plat::FALSE)
    r = MakeResult(kPartFileWriteFailed,
                   Format(kPartFileWriteFailedText, "file", target.location.fullPath.c_str(),
                          static_cast<unsigned>(SplitAppErrorValue(plat::GetLastError())), ""));
  // What is left of the new image goes; the failure is the result.
  if (!r.ok()) (void)plat::DeleteFileA(fresh.location.fullPath);
  return r;
}

bool CountsForCopy(const OsInfo& os, int identifiedOnly) {
  return os.status != 0 && os.status != 9 && (os.status == 1 || identifiedOnly == 0);
}

} // namespace

std::string MakeOsCopyTitlePrefix(const std::string& prefix) {
  return UpperCaseCopy(std::string_view(prefix).substr(0, std::min<std::size_t>(prefix.size(), 35)));
}

OsCopyProgressSplit SplitOsCopyProgress(int sourceKind, int targetKind, int start, int share) {
  auto weight = [](int kind) { return kind == kKindFloppyDisk ? 5 : kind == kKindHardDisk ? 1 : 0; };
  const int from = weight(sourceKind), to = weight(targetKind);
  OsCopyProgressSplit s;
  if (from + to == 0) return s;
  s.readAmount = from == 0 ? 0 : share * from / (from + to);
  s.readStart = start;
  s.writeAmount = to == 0 ? 0 : share - s.readAmount;
  s.writeStart = start + s.readAmount;
  return s;
}

EventObject* CopyOrGenerateOs(CallContext& ctx, EventObject* screen, int* depth, OsInfo source, OsInfo target,
                              const OsCopyRequest& how, ResultRecord* result, int* state) {
  const OsCopyScreenCalls& calls = ScreenCalls(ctx);
  if (screen != nullptr && calls.clearKey != nullptr) calls.clearKey(screen);
  const int writeTarget = state != nullptr ? *state : 0;
  OsCopyTexts t;
  ResultRecord r = PrepareOsCopyTexts(ctx, source, target, how.titlePrefix, &t);
  if (r.ok()) r = RunOsCopy(ctx, source, target, how, t, writeTarget);
  if (r.ok() && how.show == 1 && how.progress.progressOn != 0) {
    const std::string title =
        how.generate == 1
            ? UpperCaseCopy(Format("%sGENERATION OF %s COMPLETED", t.prefix.c_str(), t.targetLabel.c_str()))
            : Format("%sCOPY OF OS COMPLETED", t.prefix.c_str());
    if (calls.showCompletion != nullptr)
      screen = calls.showCompletion(ctx, screen, depth, title, CompletionLines(ctx, t, source, how.generate));
  }
  if (state != nullptr) *state = r.ok() ? 1 : 2;
  if (!r.ok()) {
    if (result != nullptr) *result = r;
    if (how.resultScreen == 1) {
      if (calls.showResult != nullptr) screen = calls.showResult(ctx, r, screen, depth);
    }
  }
  return screen;
}

ResultRecord GetOsDataForCopy(CallContext& ctx, LocationRecord location, int identifiedOnly, int dataGiven,
                              const std::vector<std::uint8_t>* data, std::vector<OsInfo>* found, int* count,
                              int itemNumber) {
  if (count != nullptr) *count = 0;
  OsInfo os;
  os.location = location;
  if (dataGiven == 1 && data == nullptr)
    return MakeResult(1962, 'F',
                      Format("Internal error. No operating system data found in memory. Reasoncode is %d. QORV can "
                             "not continue.",
                             location.imageType.value()));
  const std::span<const std::uint8_t> memory =
      data != nullptr ? std::span<const std::uint8_t>(*data) : std::span<const std::uint8_t>();
  auto readImageOs = [&](int inMemory) {
    OsDetailsRequest req;
    req.inMemory = inMemory;
    req.memory = memory;
    req.knownRevisionsOnly = identifiedOnly;
    ResultRecord rr = ReadImageOsInfo(ctx, &os, req, nullptr);
    return rr.code == 198 ? InitResultRecord() : rr;
  };
  bool single = false;
  ResultRecord r;
  if (dataGiven == 1) {
    single = true;
    SamplerType samplerType = kSamplerNone;
    r = GetImageTypeSamplerType(ctx, location.imageType, samplerType);
    if (!r.ok()) return r;
    const SamplerFamily* family = FamilyOf(ctx, samplerType);
    if (family != nullptr && family->readOs != nullptr) r = family->readOs(ctx, &os, 1, memory);
    else if (GetSamplerTypeTraits(samplerType).readsOsAsImage) r = readImageOs(1);
    else os.status = 0;
  } else {
    // A file of one operating system: its family's reader, else the images'.
    if (ImageOsTraitsOf(location.imageType).osFile) {
      single = true;
      const SamplerFamily* family = FamilyOfImageType(ctx, location.imageType);
      r = family != nullptr && family->readOs != nullptr ? family->readOs(ctx, &os, 0, {}) : readImageOs(0);
    }
  }
  if (single) {
    if (!r.ok()) return r;
    if (CountsForCopy(os, identifiedOnly)) {
      if (count != nullptr) *count = 1;
      if (found != nullptr) found->push_back(os);
    }
    return r;
  }
  // A disk, partition or image: the systems as its overview list finds them.
  const OsCopyScreenCalls& calls = ScreenCalls(ctx);
  if (calls.listMediumOs == nullptr) {
    NotAvailableYet(r, "BuildOsOverviewList");
    return r;
  }
  std::vector<OsInfo> listed;
  r = calls.listMediumOs(ctx, location, identifiedOnly, itemNumber, &listed);
  if (r.code == 204 || r.code == 206) return InitResultRecord();
  if (!r.ok()) return r;
  if (count != nullptr) *count = static_cast<int>(listed.size());
  if (found != nullptr) found->insert(found->end(), listed.begin(), listed.end());
  return r;
}

} // namespace qorv
