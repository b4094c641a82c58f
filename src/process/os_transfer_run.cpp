#include "process/os_transfer_run.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_os_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "media/location_text.h"
#include "os/os_files.h"
#include "prefs/extension_prefs.h"
#include "prefs/folder_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "screen/event_types.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kCandidateSlots = 70;
constexpr int kJoinedNamesWidth = 79;

bool HoldsSamplerType(const ImageTypeInfo& info, SamplerType samplerType) {
  for (int i = 0; i < info.SamplerTypeCount && i < static_cast<int>(info.SamplerTypes.size()); ++i)
    if (info.SamplerTypes[static_cast<std::size_t>(i)] == samplerType) return true;
  return false;
}

std::string TransferPlaceText(CallContext& ctx, const LocationRecord& location, int objectKind, int width) {
  if (objectKind == kKindFloppyDisk || objectKind == kKindHardDisk) {
    DetailTextRecord text;
    DescribeLocationWithArticle(ctx, 1, 0, location, &text);
    return Format("in drive %s", text.name.c_str());
  }
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, location.fullPath, width);
}

// The label of an image type, " file" (or " FILE") added unless it is a disk.
ResultRecord TransferLabel(CallContext& ctx, ImageType imageType, int caseMode, int variant, int objectKind,
                           std::string* out) {
  std::string label;
  ResultRecord r = GetImageTypeLabel(ctx, imageType, 1, caseMode, 0, 1, 0, variant, label);
  if (!r.ok()) return r;
  if (objectKind != kKindFloppyDisk && objectKind != kKindHardDisk)
    label = Format(caseMode == 1 ? "%s FILE" : "%s file", label.c_str());
  *out = label;
  return r;
}

bool SourceClassFits(int sourceClass, int kind) {
  switch (sourceClass) {
  case 0: return kind == 2 || kind == 4;
  case 1: return kind == 1 || kind == 3 || kind == 19;
  case 2: return kind == 5;
  default: return true;
  }
}

struct Candidate {
  ImageType imageType = kImageTypeNone;
  ImageTypeInfo info;
};

// One run of TransferOperatingSystem. outcome_: 1 going on, 2 failed, 3
// nothing to transfer.
class OsTransferRun {
public:
  OsTransferRun(CallContext& ctx, EventObject* current, int* depth, const OsRunTransferRequest& req,
                OsTransferResult* out)
      : ctx_(ctx), current_(current), depth_(depth), req_(req), o_(out != nullptr ? *out : local_),
        services_(req.services != nullptr ? *req.services : defaults_),
        noun_(req.noun.empty() ? std::string("OS") : req.noun),
        showFailures_(req.dataKind != 0 ? 0 : req.showFailures), displayMode_(req.dataKind != 0 ? 0 : req.displayMode),
        includeAffiliated_(req.targetLocation != nullptr || req.target == nullptr ? 0 : req.target->affiliated),
        warnInvalid_((req.sourceClass == 2 || req.sourceClass == 3) && Prefs().InvalidFileWarnings == 1 ? 1 : 0),
        ownLevel_(req.progress.progressOn == 1 && displayMode_ != 0), level_(req.progress.progressLevel + 1),
        copyProgress_(req.progress) {}

  EventObject* Run();

private:
  void Stop(ResultRecord reason, int how);
  void CheckRequest();
  ResultRecord AddCandidate(ImageType imageType);
  void FindCandidates();
  void AddAffiliatedCandidates();
  void ComposeTexts();
  void CheckSource();
  void ReadSource();
  SamplerType SamplerOf(const OsInfo& os);
  void ChooseSystems();
  void PlaceChosen();
  ResultRecord TemporaryLocation(OsInfo& os, std::size_t k, int number);
  void BeginTransferProgress();
  void Transfer();
  void ShowCompletion();
  void Finish();

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  const OsRunTransferRequest& req_;
  OsTransferResult local_;
  OsTransferResult& o_;
  const OsCopyServices defaults_;
  const OsCopyServices& services_;
  const std::string noun_;
  std::string prefix_;
  const int showFailures_, displayMode_, includeAffiliated_, warnInvalid_;
  const bool ownLevel_;
  const int level_;
  int outcome_ = 1;
  ResultRecord r_ = InitResultRecord();
  std::vector<OsInfo> found_;
  std::vector<OsInfo> chosen_;
  std::string joined_;
  int sourceKind_ = 0;
  ImageTypeInfo sourceOs_;
  std::string sourceLabel_, sourceCapLabel_, targetLabel_, targetCapLabel_, sourcePlace_, targetPlace_;
  ImageTypeInfo compatible_;
  int compatiblePresent_ = 0;
  std::vector<Candidate> candidates_;
  std::vector<SamplerType> targets_;
  std::vector<int> choice_;
  std::vector<int> chosenIndex_;
  std::vector<std::string> made_;
  ProgressPart copyProgress_;
  bool counted_ = false;
};

EventObject* OsTransferRun::Run() {
  o_ = OsTransferResult{};
  if (!req_.title.empty()) {
    std::string upper = FitTextToWidth(ctx_, req_.title, 32, 0, 0) + " - ";
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    prefix_ = upper;
  }
  CheckRequest();
  FindCandidates();
  ComposeTexts();
  CheckSource();
  ReadSource();
  ChooseSystems();
  PlaceChosen();
  Transfer();
  ShowCompletion();
  Finish();
  return current_;
}

void OsTransferRun::Stop(ResultRecord reason, int how) {
  r_ = std::move(reason);
  outcome_ = how;
}

// Preservation asked for, and the data to read from.
void OsTransferRun::CheckRequest() {
  bool requested = req_.targetSpecs == nullptr;
  if (req_.targetSpecs != nullptr)
    for (int t : req_.targetSamplerTypes)
      if (t >= 0 && t < 30) {
        const SamplerFormat& f = (*req_.targetSpecs)[static_cast<std::size_t>(t)].format;
        if (f.osMode != 1 && f.reuseSourceOs == 1) requested = true;
      }
  if (!requested)
    Stop(MakeResult(1513, 'F', "There's no request to preserve the source operating system. QORV can not continue."),
         3);
  if (outcome_ == 1 && req_.dataKind != 0 && req_.data == nullptr)
    Stop(MakeResult(1964, 'F', "Internal error. No operating system data found in memory. QORV can not continue."), 2);
}

ResultRecord OsTransferRun::AddCandidate(ImageType imageType) {
  Candidate c;
  int present = 0;
  ResultRecord cr = GetImageTypeOsInfo(ctx_, imageType, c.info, present);
  if (!cr.ok()) return cr;
  if (present == 1 && static_cast<int>(candidates_.size()) < kCandidateSlots) {
    c.imageType = imageType;
    candidates_.push_back(c);
  }
  return cr;
}

// The sampler types the compatible image type's operating systems add, and
// the candidate target image types.
void OsTransferRun::FindCandidates() {
  if (outcome_ == 1 && req_.compatibleImageType != kImageTypeNone) {
    ResultRecord c = GetImageTypeOsInfo(ctx_, req_.compatibleImageType, compatible_, compatiblePresent_);
    if (!c.ok()) Stop(c, 2);
  }
  if (outcome_ == 1) {
    ResultRecord cr = AddCandidate(req_.targetImageType);
    if (!cr.ok()) Stop(cr, 2);
  }
  if (outcome_ == 1 && includeAffiliated_ == 1) AddAffiliatedCandidates();
  if (outcome_ == 1 && std::none_of(candidates_.begin(), candidates_.end(),
                                    [](const Candidate& c) { return c.info.HoldsOs == 1; }))
    Stop(MakeResult(1533, 'F',
                    Format("The target disk or file type can not hold an operating system (%d/%d). QORV can not "
                           "continue.",
                           req_.targetImageType.value(), includeAffiliated_)),
         3);
}

void OsTransferRun::AddAffiliatedCandidates() {
  const TargetChoice& target = *req_.target;
  if (!target.affiliationFound) {
    Stop(MakeResult(kNoAffiliatedImageTypeFound,
                    Format(kNoAffiliatedImageTypeFoundText,
                           req_.targetImageType.value())),
         2);
    return;
  }
  // The other members in order, or each target sampler type's member; a
  // failure names the index or the sampler type.
  std::vector<std::pair<ImageType, int>> members;
  if (req_.targetSamplerTypes.empty()) {
    for (std::size_t i = 0; i < target.otherMembers.size(); ++i)
      members.emplace_back(target.otherMembers[i], static_cast<int>(i));
  } else {
    for (const SamplerType t : req_.targetSamplerTypes) members.emplace_back(target.ImageTypeFor(t), t.value());
  }
  for (const auto& [type, key] : members) {
    if (type == kImageTypeNone) {
      Stop(MakeResult(kNoAffiliatedMemberType,
                      Format(kNoAffiliatedMemberTypeText,
                             req_.targetImageType.value(), key)),
           2);
      break;
    }
    if (type != req_.targetImageType) {
      ResultRecord cr = AddCandidate(type);
      if (!cr.ok()) {
        Stop(cr, 2);
        break;
      }
    }
  }
}

void OsTransferRun::ComposeTexts() {
  if (outcome_ != 1) return;
  ImageTypeInfo targetInfo;
  int present = 0;
  ResultRecord tr = GetImageTypeInfo(ctx_, req_.targetImageType, targetInfo, present);
  if (tr.ok() && present == 0 && !candidates_.empty() && candidates_.front().imageType == req_.targetImageType)
    targetInfo = candidates_.front().info;
  int sourcePresent = 0;
  if (tr.ok()) tr = GetImageTypeOsInfo(ctx_, req_.source.imageType, sourceOs_, sourcePresent);
  if (!tr.ok()) {
    Stop(tr, 2);
    return;
  }
  if (sourcePresent == 0) {
    Stop(MakeResult(1510, 'F',
                    Format("Inconsistency error. No operating system related sampler settings can be found for "
                           "the image type (%d). QORV can not continue.",
                           req_.source.imageType.value())),
         3);
    return;
  }
  sourceKind_ = sourceOs_.ObjectKind;
  int variant = 0;
  if (includeAffiliated_ == 1 && targetInfo.SamplerTypeCount == 1) variant = 1;
  else if (includeAffiliated_ == 1 || targetInfo.SamplerTypeCount > 1) variant = targetInfo.FamilyVariant;
  tr = TransferLabel(ctx_, req_.source.imageType, 0, 0, sourceKind_, &sourceLabel_);
  if (tr.ok()) tr = TransferLabel(ctx_, req_.source.imageType, 1, 0, sourceKind_, &sourceCapLabel_);
  if (tr.ok()) tr = TransferLabel(ctx_, req_.targetImageType, 0, variant, targetInfo.ObjectKind, &targetLabel_);
  if (tr.ok()) tr = TransferLabel(ctx_, req_.targetImageType, 1, variant, targetInfo.ObjectKind, &targetCapLabel_);
  if (!tr.ok()) Stop(tr, 2);
  sourcePlace_ = TransferPlaceText(ctx_, req_.source, sourceKind_, 75);
  targetPlace_ = req_.targetLocation == nullptr ? std::string("in a temporary folder")
                                                : TransferPlaceText(ctx_, *req_.targetLocation, targetInfo.ObjectKind, 75);
}

// Compatibility and the class of the source.
void OsTransferRun::CheckSource() {
  if (outcome_ == 1) {
    bool fits = false;
    for (int i = 0; i < sourceOs_.SamplerTypeCount && !fits; ++i)
      for (const Candidate& c : candidates_)
        if (c.info.HoldsOs == 1 && HoldsSamplerType(c.info, sourceOs_.SamplerTypes[static_cast<std::size_t>(i)]))
          fits = true;
    if (!fits)
      Stop(MakeResult(1514, 'E', "The source operating system is not compatible with the target file type."), 3);
  }
  if (outcome_ == 1 && (!SourceClassFits(req_.sourceClass, sourceKind_) || sourceOs_.HoldsOs != 1))
    Stop(MakeResult(1515, 'F',
                    Format("The source file can not contain an OS or is not of the requested type (%d). QORV can "
                           "not continue.",
                           req_.sourceClass)),
         3);
}

void OsTransferRun::ReadSource() {
  // A disk is slow to read and write: the transfer says what it is doing on a
  // level of its own.
  if (outcome_ == 1 && ownLevel_) {
    BeginProgressLevel(ctx_, Format("%sCHECKING OS ON %s", prefix_.c_str(), sourceCapLabel_.c_str()),
                       "QORV is checking the operating system on", Format("the source %s.", sourceLabel_.c_str()), 1,
                       level_);
    ShowProgressLevel(ctx_, level_);
  }
  if (outcome_ == 1) {
    int count = 0;
    ResultRecord rr = services_.GetOsDataForCopy(ctx_, req_.source, 0, req_.dataKind != 0 ? 1 : 0, req_.data,
                                                 &found_, &count, warnInvalid_);
    if (!rr.ok()) Stop(rr, 2);
    else if (count <= 0 || found_.empty())
      Stop(MakeResult(1516, 'E', "No valid operating systems have been found."), 3);
  }
}

SamplerType OsTransferRun::SamplerOf(const OsInfo& os) {
  int ok = 0;
  const SamplerType t{ConvertSamplerMenuIndex(ctx_, os.modelIndex, 0, &ok)};
  return ok == 1 ? t : SamplerType{-3};
}

// The choice per target sampler type.
void OsTransferRun::ChooseSystems() {
  if (outcome_ != 1) return;
  if (!req_.targetSamplerTypes.empty()) targets_ = req_.targetSamplerTypes;
  else
    for (int t = 0; t < 30; ++t)
      if (std::any_of(candidates_.begin(), candidates_.end(),
                      [t](const Candidate& c) { return c.info.HoldsOs == 1 && HoldsSamplerType(c.info, SamplerType{t}); }))
        targets_.push_back(SamplerType{t});
  bool any = false;
  for (int t : targets_) {
    int pick = -1;
    for (std::size_t k = 0; k < found_.size(); ++k)
      if (SamplerOf(found_[k]) == t) pick = static_cast<int>(k);
    if (pick == -1 && compatiblePresent_ == 1)
      for (std::size_t k = 0; k < found_.size(); ++k)
        if (HoldsSamplerType(compatible_, SamplerOf(found_[k]))) pick = static_cast<int>(k);
    if (pick != -1) any = true;
    choice_.push_back(pick);
  }
  if (found_.front().status == 2 || !any) {
    Stop(MakeResult(1518, 'E', "No compatible operating systems have been found."), 3);
  } else {
    for (int& c : choice_)
      if (c == -1) c = 0;
  }
}

// Where each chosen operating system goes.
void OsTransferRun::PlaceChosen() {
  if (outcome_ != 1) return;
  int number = 0;
  for (std::size_t k = 0; k < found_.size() && outcome_ == 1; ++k) {
    if (std::find(choice_.begin(), choice_.end(), static_cast<int>(k)) == choice_.end()) continue;
    if (req_.targetLocation != nullptr && !chosen_.empty()) break;
    ++number;
    OsInfo os = found_[k];
    if (req_.targetLocation != nullptr) {
      os.location = *req_.targetLocation;
      os.location.slot = static_cast<int>(k);
    } else {
      ResultRecord t = TemporaryLocation(os, k, number);
      if (!t.ok()) {
        Stop(t, 2);
        break;
      }
    }
    chosen_.push_back(os);
    chosenIndex_.push_back(static_cast<int>(k));
  }
  if (outcome_ == 1 && chosen_.empty())
    Stop(MakeResult(1519, 'E', "No compatible operating systems have been found."), 3);
}

// A temporary operating-system file of the sampler's own type.
ResultRecord OsTransferRun::TemporaryLocation(OsInfo& os, std::size_t k, int number) {
  int ok = 0;
  SamplerType samplerType{ConvertSamplerMenuIndex(ctx_, os.modelIndex, 0, &ok)};
  if (ok != 1 && sourceOs_.SamplerTypeCount > 0) samplerType = sourceOs_.SamplerTypes[0];
  int typeFound = 0;
  const ImageType osImageType = GetSamplerOsImageType(ctx_, samplerType, &typeFound);
  if (typeFound == 0)
    return MakeResult(1512, 'F',
                      Format("Internal problem. No OS file type found for sampler type %d. QORV can not "
                             "continue.",
                             samplerType.value()));
  std::string extension;
  ResultRecord er = GetFileExtensions(ctx_, osImageType, samplerType, -1, extension);
  if (!er.ok()) return er;
  FileNameRecord name;
  InitFileNameRecord(ctx_, &name);
  name.folder = GetTypeFolder(ctx_, kImageTypeTemporary);
  name.baseName = Format("%s_%d", noun_.c_str(), number);
  name.extension = extension;
  name.location.imageType = osImageType;
  name.location.device = GetDefaultDeviceRecord(osImageType);
  ComposeFileRecordNames(ctx_, &name);
  os.location = name.location;
  os.location.slot = static_cast<int>(k);
  return er;
}

void OsTransferRun::BeginTransferProgress() {
  if (outcome_ == 1 && ownLevel_) {
    const bool several = chosen_.size() > 1;
    if (req_.direction == 1)
      BeginProgressLevel(ctx_, Format("%sCOPYING OS TO %s", prefix_.c_str(), targetCapLabel_.c_str()),
                         several ? "QORV is copying the operating systems to" : "QORV is copying the operating system to",
                         Format("the target %s.", targetLabel_.c_str()), 1, level_);
    else
      BeginProgressLevel(ctx_, Format("%sEXTRACTING OS FROM %s", prefix_.c_str(), sourceCapLabel_.c_str()),
                         several ? "QORV is extracting the operating systems from"
                                 : "QORV is extracting the operating system from",
                         Format("the source %s.", sourceLabel_.c_str()), 1, level_);
    ShowProgressLevel(ctx_, level_);
    copyProgress_ = {.progressOn = req_.progress.progressOn, .progressLevel = level_, .progressShare = 1000};
  }
  if (outcome_ == 1 && ownLevel_ && !HoldsSamplerType(sourceOs_, kSamplerEmaxI) &&
      !HoldsSamplerType(sourceOs_, kSamplerEmaxII)) {
    // An Emax system's copy draws its own progress.
    BeginProgressStep(ctx_, copyProgress_.progressLevel, copyProgress_.progressStep,
                      static_cast<double>(chosen_.size()), copyProgress_.progressShare);
    counted_ = true;
  }
}

void OsTransferRun::Transfer() {
  BeginTransferProgress();
  if (outcome_ != 1) return;
  for (std::size_t k = 0; k < chosen_.size() && outcome_ == 1; ++k) {
    std::string name;
    ResultRecord nr = MakeOsDisplayName(ctx_, chosen_[k], &name);
    if (!nr.ok()) {
      Stop(nr, 2);
      break;
    }
    JoinOsName(&joined_, name);
    if (req_.dataKind == 0) {
      if (!ImageOsTraitsOf(chosen_[k].location.imageType).takesOsCopy) {
        Stop(MakeResult(kOsCopyTargetUnsupported,
                        Format(kOsCopyTargetUnsupportedText,
                               chosen_[k].location.imageType.value())),
             2);
        break;
      }
      int copied = 1;
      ResultRecord cr = InitResultRecord();
      if (req_.targetLocation == nullptr) made_.push_back(chosen_[k].location.fullPath);
      OsCopyRequest how;
      how.titlePrefix = prefix_;
      how.configIndex = req_.writeSelector;
      how.progress = copyProgress_;
      current_ = services_.CopyOrGenerateOs(ctx_, current_, depth_, found_[static_cast<std::size_t>(chosenIndex_[k])],
                                            chosen_[k], how, &cr, &copied);
      if (copied != 1) {
        Stop(cr.ok() ? MakeResult(kOsNotCopied) : cr, 2);
        break;
      }
    }
    o_.handled = 1;
    if (counted_)
      AdvanceProgress(ctx_, 0, copyProgress_.progressLevel, copyProgress_.progressStep, static_cast<double>(k + 1));
  }
}

void OsTransferRun::ShowCompletion() {
  if (outcome_ != 1 || displayMode_ != 1 || o_.handled != 1) return;
  const bool one = chosen_.size() == 1;
  std::vector<std::string> lines;
  if (one) lines.push_back(Format("The operating system %s", joined_.c_str()));
  else if (joined_.size() < 56) lines.push_back(Format("The operating systems %s", joined_.c_str()));
  else {
    lines.push_back("The operating systems");
    lines.push_back(joined_);
  }
  if (req_.direction == 0 || req_.direction == 2) {
    lines.push_back(Format(one ? "has been copied from %s" : "have been copied from %s", sourceLabel_.c_str()));
    lines.push_back(sourcePlace_);
    if (req_.direction == 2) lines.push_back(Format("to %s", targetLabel_.c_str()));
  } else {
    lines.push_back(Format(one ? "has been copied to %s" : "have been copied to %s", targetLabel_.c_str()));
  }
  if (req_.direction == 1 || req_.direction == 2) lines.push_back(targetPlace_);
  lines.push_back("Press any key to continue.");
  TemporaryScreen done(ctx_, depth_, kScreenPage);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*done, static_cast<int>(i) + 1, lines[i]);
  ShowContinuePrompt(ctx_, done.get(), Format("%sCOPY OF OS COMPLETED", prefix_.c_str()));
}

void OsTransferRun::Finish() {
  if (o_.handled == 1 && outcome_ == 1) {
    o_.list = chosen_;
    o_.count = static_cast<int>(chosen_.size());
    o_.names = joined_;
    if (req_.targetSpecs != nullptr)
      for (std::size_t t = 0; t < targets_.size(); ++t) {
        const int type = targets_[t];
        if (type < 0 || type >= 30) continue;
        auto at = std::find(chosenIndex_.begin(), chosenIndex_.end(), choice_[t]);
        if (at == chosenIndex_.end()) continue;
        TargetImageSpec& entry = (*req_.targetSpecs)[static_cast<std::size_t>(type)];
        if (entry.format.osMode != 1 && entry.format.reuseSourceOs == 1) {
          entry.format.osStored = 1;
          entry.format.reuseSourceOs = 0;
          entry.os = chosen_[static_cast<std::size_t>(at - chosenIndex_.begin())];
        }
      }
  } else {
    o_.handled = 0;
    // Every temporary file begun is removed, a partial one too.
    if (req_.targetLocation == nullptr && req_.dataKind == 0)
      for (const std::string& path : made_)
        (void)DeleteProcessFile(ctx_, path);
  }

  if (outcome_ == 3) outcome_ = req_.skipIsSuccess == 1 ? 1 : 2;
  o_.outcome = outcome_;
  if (outcome_ == 2) {
    o_.result = r_;
    if (showFailures_ == 1) current_ = ShowResultScreen(ctx_, r_, current_, 0, depth_);
  } else {
    o_.result = InitResultRecord();
    if (current_ != nullptr) current_->key = 0;
  }
}

} // namespace

ResultRecord MakeOsDisplayName(CallContext& ctx, const OsInfo& os, std::string* out) {
  std::string model;
  ResultRecord r = GetOsTypeName(ctx, 0, os.osType, &model, 0, nullptr, nullptr);
  if (!r.ok()) return r;
  *out = os.version.empty() ? Format("%s", model.c_str()) : Format("%s V%s", model.c_str(), os.version.c_str());
  return r;
}

void JoinOsName(std::string* joined, const std::string& name) {
  if (joined->empty()) *joined = name;
  else if (static_cast<int>(joined->size() + name.size()) <= kJoinedNamesWidth)
    *joined = Format("%s, %s", joined->c_str(), name.c_str());
}

EventObject* TransferOperatingSystem(CallContext& ctx, EventObject* current, int* depth,
                                     const OsRunTransferRequest& req, OsTransferResult* out) {
  OsTransferRun run(ctx, current, depth, req, out);
  return run.Run();
}

} // namespace qorv
