#include "process/conversion_step.h"

#include "base/format.h"
#include "catalogue/conversion_source_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "process/copy_dispatch.h"
#include "process/step_family_traits.h"
#include "screen/progress.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

constexpr int kFloppyDisk = 3;
constexpr int kHardDisk = 4;

WrittenBankRecord WrittenBankOf(SamplerType samplerType) { return StepFamilyTraitsOf(samplerType).writtenBank; }

const LocationRecord* SourceLocationOf(const CopyFunctionRequest& job) {
  if (job.sourceName != nullptr) return &job.sourceName->location;
  return job.itemLocation;
}

const LocationRecord* TargetLocationOf(const CopyFunctionRequest& job) {
  return job.targetName != nullptr ? &job.targetName->location : nullptr;
}

const BankHeader* SourceBankOf(const CopyFunctionRequest& job) {
  if (job.sourceBank != nullptr) return job.sourceBank;
  return job.sourceHeader;
}

ResultRecord NoSamplerInformation(int code, ImageType imageType) {
  return MakeResult(code, 'F',
                    Format("Inconsistency error. No sampler information found for image type %d. QORV can not "
                           "continue.",
                           imageType.value()));
}

int SamplerPosition(const ImageTypeInfo& info, SamplerType samplerType) {
  for (int i = 0; i < info.SamplerTypeCount && i < static_cast<int>(info.SamplerTypes.size()); ++i)
    if (info.SamplerTypes[static_cast<std::size_t>(i)] == samplerType) return i;
  return 0;
}

std::string SourceNameOf(CallContext& ctx, const CopyFunctionRequest& job, SamplerType samplerType) {
  std::string name;
  if (ConversionSourceTraitsOf(static_cast<SamplerType>(samplerType)).record == SourceBankRecord::kSf2Bank &&
      job.sourceSf2Data != nullptr) {
    name = job.sourceSf2Data->header.name;
  } else if (StepFamilyTraitsOf(samplerType).twoSounds) {
    switch (job.sourceSelection) {
    case 0: name = "Lower Sound"; break;
    case 1: name = "Upper Sound"; break;
    case -1: name = "Lower and Upper Sound"; break;
    default: name = "Sound"; break;
    }
  } else if (samplerType == kSamplerConstruction && job.sourceInternalBank != nullptr) {
    name = job.sourceInternalBank->name;
  } else if (const BankHeader* bank = SourceBankOf(job); bank != nullptr) {
    name = bank->name;
  } else {
    name = "(unknown)";
  }
  return FitTextToWidth(ctx, StripCharacter(ctx, name, ' ', 1), 50, 1, 0);
}

} // namespace

ResultRecord ComposeConversionHeading(CallContext& ctx, const CopyFunctionRequest& job, int* onDisk,
                                      ConversionHeading* out) {
  *onDisk = 0;
  *out = ConversionHeading{};
  const LocationRecord* source = SourceLocationOf(job);
  const LocationRecord* target = TargetLocationOf(job);
  const ImageType sourceType = source != nullptr ? source->imageType : kImageTypeNone;
  const ImageType targetType = target != nullptr ? target->imageType : kImageTypeNone;
  int sourceKind = 0, targetKind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, sourceType, sourceKind);
  if (!r.ok()) return r;
  r = GetImageTypeObjectKind(ctx, targetType, targetKind);
  if (!r.ok()) return r;
  ImageTypeInfo sourceInfo, targetInfo;
  int present = 0;
  r = GetImageTypeInfo(ctx, sourceType, sourceInfo, present);
  if (!r.ok()) return r;
  if (present == 0) return NoSamplerInformation(1566, sourceType);
  const SamplerType sourceSampler = job.settings.sourceSamplerType;
  const SamplerType targetSampler = job.settings.targetSamplerType;
  const int position = SamplerPosition(sourceInfo, sourceSampler);
  r = GetImageTypeInfo(ctx, targetType, targetInfo, present);
  if (!r.ok()) return r;
  if (present == 0) return NoSamplerInformation(1567, targetType);

  const bool reading = sourceKind == kFloppyDisk || sourceKind == kHardDisk;
  const bool writing = !reading && (targetKind == kFloppyDisk || targetKind == kHardDisk);
  if (!reading && !writing) return r;
  *onDisk = 1;
  const ImageType imageType = reading ? sourceType : targetType;
  const SamplerType samplerType = reading ? sourceSampler : targetSampler;
  const int kind = reading ? sourceKind : targetKind;
  const char* verb = reading ? "reading" : "writing to";
  const bool twoSounds = StepFamilyTraitsOf(samplerType).twoSounds;
  const char* bankWord = twoSounds ? "" : "bank ";
  std::string diskText;
  if (reading) {
    const std::string name = SourceNameOf(ctx, job, sourceSampler);
    const BankHeader* bank = SourceBankOf(job);
    std::string partText;
    if (bank != nullptr && bank->requiredDisks >= 2 &&
        sourceInfo.MultiDiskBanks[static_cast<std::size_t>(position)] == 1)
      partText = Format(" part %d/%d", bank->diskNumber, bank->requiredDisks);
    std::string bNumber;
    if (kind == kHardDisk && bank != nullptr && WrittenBankOf(samplerType) != WrittenBankRecord::kNone)
      bNumber = Format("B%s ", FormatZeroPaddedNumber(ctx, bank->bankNumber, 2).c_str());
    if (kind == kFloppyDisk)
      diskText = Format("disk %d/%d of %s%s%s", job.partIteration + 1, job.partIterations, bankWord, name.c_str(),
                        job.partIterations > 1 ? "" : partText.c_str());
    else
      diskText = Format("%s%s%s%s", bankWord, bNumber.c_str(), name.c_str(), partText.c_str());
  } else {
    const char* noun = twoSounds ? "sound" : "bank";
    const BankHeader* targetBank = nullptr;
    if (WrittenBankOf(samplerType) == WrittenBankRecord::kBank) targetBank = job.targetBank;
    else if (WrittenBankOf(samplerType) == WrittenBankRecord::kHeader) targetBank = job.targetHeader;
    std::string bNumber;
    if (kind == kHardDisk && targetBank != nullptr)
      bNumber = Format("B%s", FormatZeroPaddedNumber(ctx, targetBank->bankNumber, 2).c_str());
    const int generatedCount = job.stagePartCount;
    if (kind == kFloppyDisk)
      diskText = generatedCount < 2 ? Format("disk %d/%d", job.partIteration + 1, job.partIterations)
                                    : Format("disk %d/%d of generated %s %d/%d", job.partIteration + 1,
                                             job.partIterations, noun, job.partIndex + 1, generatedCount);
    else
      diskText = generatedCount < 2 ? Format("%s%s", bankWord, bNumber.c_str())
                                    : Format("%s%s, being %d of %d generated %ss", bankWord, bNumber.c_str(),
                                             job.partIndex + 1, generatedCount, noun);
  }
  std::string label;
  r = GetImageTypeLabel(ctx, imageType, 1, 0, 0, 1, 0, 0, label);
  if (!r.ok()) return r;
  ImageTypeInfo labelInfo;
  r = GetImageTypeInfo(ctx, imageType, labelInfo, present);
  if (!r.ok()) return r;
  if (present == 0) return NoSamplerInformation(1558, imageType);
  const int variant = labelInfo.FamilyNaming == 1 && labelInfo.SamplerTypeCount > 1 ? labelInfo.FamilyVariant : 0;
  std::string samplerName;
  r = GetSamplerTypeName(ctx, samplerType,
                         {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                      .keepPunctuation = kKeepPunctuation, .familyVariant = variant}},
                         nullptr, &samplerName, nullptr);
  if (!r.ok()) return r;
  out->line1 = Format("QORV is %s the %s %s", verb, samplerName.c_str(), label.c_str());
  out->line2 = Format("(%s)", diskText.c_str());
  out->heading = Format("PROCESSING ITEM %d/%d - %s %s %s", job.itemNumber, job.itemCount,
                        UpperCaseCopy(verb).c_str(), samplerName.c_str(), UpperCaseCopy(label).c_str());
  return r;
}

EventObject* RunConversionStep(CallContext& ctx, EventObject* current, int* depth, CopyFunctionRequest& job,
                               OsTransferContext* transfer, TargetOsContext* targetOs, const ProgressPart& progress,
                               const SubStepOutputs& outputs) {
  int progressStart = progress.progressStart, progressSize = progress.progressShare,
      progressLevel = progress.progressLevel;
  const int progressOn = progress.progressOn;
  int progressStep = progress.progressStep;
  int redrawUnread = 0, shownUnread = 0, outcomeUnread = 0;
  int* redraw = outputs.redraw != nullptr ? outputs.redraw : &redrawUnread;
  int* shown = outputs.shown != nullptr ? outputs.shown : &shownUnread;
  int* outcome = outputs.outcome != nullptr ? outputs.outcome : &outcomeUnread;
  ResultRecord* result = outputs.result;
  *redraw = 0;
  *shown = 0;
  *outcome = 1;
  int onDisk = 0;
  ConversionHeading heading;
  ResultRecord r = ComposeConversionHeading(ctx, job, &onDisk, &heading);
  if (r.ok() && onDisk == 1) {
    *redraw = 1;
    BeginProgressLevel(ctx, heading.heading, heading.line1, heading.line2, 1, progressLevel + 1);
    ShowProgressLevel(ctx, progressLevel + 1);
    progressStart = 0;
    progressSize = 1000;
    progressStep = 0;
    progressLevel += 1;
  }
  if (r.ok())
    r = IterateBankParts(ctx, job, transfer, targetOs,
                         {.progressOn = progressOn,
                          .progressLevel = progressLevel,
                          .progressStep = progressStep,
                          .progressShare = progressSize,
                          .progressStart = progressStart});
  if (r.ok() && job.cancelled == 1) *outcome = 0; // the user's ESC: no target was written
  if (!r.ok()) {
    *outcome = 2;
    if (r.severity == 'F') {
      current = ShowResultScreen(ctx, r, current, 0, depth);
      *shown = 1;
    }
  }
  if (result != nullptr) *result = r;
  if (*shown == 1) *redraw = 1;
  return current;
}

} // namespace qorv
