/*
 * Builds the number suffixes of target file names, fills names into waiting report lines and
 * answers the operating-system questions of a copy. The two Decide functions first test whether
 * the image type counts as a floppy medium copy and only then hand on to the matching Check
 * function, so any other type leaves the state, can-hold and usable fields as the caller set them.
 * Catalogue failures are returned as they come, while a type without the information a check
 * depends on becomes an 'F' result. Nothing is kept between calls.
 */
#include "process/target_naming.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "files/name_availability.h"
#include "files/unique_names.h"
#include "prefs/naming_prefs.h"
#include "process/step_family_traits.h"

namespace qorv {

namespace {

// A floppy image, floppy disk or HxC image of a type whose floppies the
// floppy medium copy takes whole with their operating system.
ResultRecord IsFloppyMediumCopy(CallContext& ctx, ImageType imageType, bool* floppy) {
  *floppy = false;
  int kind = -2;
  ResultRecord r = GetImageTypeObjectKind(ctx, imageType, kind);
  if (!r.ok()) return r;
  // Any other kind ends with an ok record and false, before a sampler type is looked up. A failed
  // lookup leaves false as well, so callers test the record before they trust the flag.
  if (kind != kKindFloppyImage && kind != kKindFloppyDisk && kind != kKindHxcImage) return r;
  SamplerType samplerType = kSamplerNone;
  r = GetImageTypeSamplerType(ctx, imageType, 0, 0, 0, 0, samplerType);
  if (!r.ok()) return r;
  *floppy = !StepFamilyTraitsOf(samplerType).skipsFloppyMediumCopy;
  return r;
}

// Compares each pair of listed sampler types. The slot bound keeps a count larger than the arrays
// from reading past their end, and an empty list on either side gives false.
bool SharesOsSampler(const ImageTypeInfo& a, const ImageTypeInfo& b) {
  for (int i = 0; i < a.SamplerTypeCount && i < kImageTypeInfoSlots; ++i)
    for (int j = 0; j < b.SamplerTypeCount && j < kImageTypeInfoSlots; ++j)
      if (a.SamplerTypes[static_cast<std::size_t>(i)] == b.SamplerTypes[static_cast<std::size_t>(j)]) return true;
  return false;
}

} // namespace

ResultRecord AppendNameSuffixes(CallContext& ctx, FileNameRecord* record, const NameSuffixPlan& plan, int* changed) {
  std::string separators[3] = {"_", "_", "_"};
  GetNameSuffixSeparators(ctx, 0, plan.separatorStyle, nullptr, separators);
  std::string suffix = record != nullptr ? record->suffix : std::string();
  bool appended = false;
  // With underscores as separators, firstNumber 2, secondNumber 0, multi 1, partTotal 3 and the
  // flags 0 and 1, two slots add "_3_1".
  for (int slot = 0; slot < plan.slotCount; ++slot) {
    const bool flagged = plan.slotFlags != nullptr && static_cast<std::size_t>(slot) < plan.slotFlags->size() &&
                         (*plan.slotFlags)[static_cast<std::size_t>(slot)] != 0;
    if (flagged) {
      // A flagged slot that fails this test adds nothing; it does not fall back to the number of
      // an unflagged slot.
      if (plan.multi == 1 && plan.partTotal >= 2) {
        suffix += Format("%s%d", separators[1].c_str(), plan.secondNumber + 1);
        appended = true;
      }
    } else if (plan.plain == 0) {
      suffix += Format("%s%d", separators[0].c_str(), plan.firstNumber + 1);
      appended = true;
    }
  }
  if (changed != nullptr) *changed = appended ? 1 : 0;
  if (record == nullptr || !appended) return InitResultRecord();
  FileNameRecord updated = *record;
  // The numbers a prefix waited for are the ones appended here.
  updated.numberPending = 0;
  updated.numberLength = 0;
  ResultRecord r = SetFileNamePart(ctx, suffix, kNamePartSuffix, &updated, nullptr);
  if (!r.ok()) {
    // Set to 1 above, before the outcome was known; it goes back to 0 to match the record that was
    // left alone.
    if (changed != nullptr) *changed = 0;
    return r;
  }
  *record = std::move(updated);
  return r;
}

void RenameReportLine(CallContext&, EventObject* screen, int tag, const std::string& name) {
  if (screen == nullptr) return;
  for (ScreenLine& line : screen->lines) {
    // The marker stays set, so a second call with the same tag meets the same line again. Cutting
    // the text to the name width then drops the earlier name if the text had reached that width.
    if (line.nameMarker != 1 || line.tag != tag) continue;
    // A negative width counts as 0 and then the whole text is replaced; a width beyond the text
    // keeps all of it, without padding.
    const auto width = static_cast<std::size_t>(std::max(line.nameWidth, 0));
    const std::string kept = line.text.substr(0, std::min(width, line.text.size()));
    line.text = name.empty() ? Format("%s(no name)", kept.c_str()) : kept + name;
    if (line.text.size() > kScreenLineTextMax) line.text.resize(kScreenLineTextMax);
    return;
  }
}

ResultRecord DecideTargetOsInConversion(CallContext& ctx, int mode, const TargetOsContext& context,
                                        TargetOsInConversion& found) {
  // Cleared before the early returns, so that a record used again does not carry the yes of an
  // earlier image.
  found.inConversion = 0;
  found.copyFunction.reset();
  if (context.targetName == nullptr) return InitResultRecord();
  bool floppy = false;
  ResultRecord r = IsFloppyMediumCopy(ctx, context.targetName->location.imageType, &floppy);
  if (!r.ok() || !floppy) return r;
  found.inConversion = 1;
  found.copyFunction = CopyFunction::kFloppyMediumCopy;
  return CheckTargetOsState(ctx, mode, context, &found.state, &found.canHold);
}

ResultRecord DecideOsTransferInConversion(CallContext& ctx, const OsTransferContext& context,
                                          OsTransferInConversion& found) {
  found.inConversion = 0;
  found.copyFunction.reset();
  if (context.sourceName == nullptr) return InitResultRecord();
  bool floppy = false;
  ResultRecord r = IsFloppyMediumCopy(ctx, context.sourceName->location.imageType, &floppy);
  if (!r.ok() || !floppy) return r;
  found.inConversion = 1;
  found.copyFunction = CopyFunction::kFloppyMediumCopy;
  return CheckSourceOsTransfer(ctx, context, &found.usable);
}

ResultRecord CheckSourceOsTransfer(CallContext& ctx, const OsTransferContext& context, int* usable) {
  if (usable != nullptr) *usable = 0;
  const bool asked = context.reuseSourceOs == 1 &&
                     (context.osMode == 0 || context.osMode == 2 || context.osMode == 3);
  const bool firstImage = context.stageIndex == 0 && context.partIndex == 0 && context.imageIndex == 0 &&
                          context.isFirst == 1;
  // Ends with usable 0 and an ok record. Standing before the catalogue lookups, it also keeps
  // later images from raising 1521 or 2001.
  if (!asked || !firstImage || context.stage == nullptr || context.lastStage == nullptr) return InitResultRecord();
  const ImageType sourceType = context.stage->sourceImageType;
  ImageTypeInfo source;
  int present = 0;
  ResultRecord r = GetImageTypeInfo(ctx, sourceType, source, present);
  if (!r.ok()) return r;
  if (present == 0)
    return MakeResult(1521, 'F',
                      Format("Inconsistency error. No sampler information available for requested source sampler "
                             "type (%d). QORV can not continue.",
                             sourceType.value()));
  if (source.HoldsOs != 1 || source.ObjectKind == kKindHardDiskImage || source.ObjectKind == kKindHardDisk) return r;
  ImageTypeInfo sourceOs;
  r = GetImageTypeOsInfo(ctx, sourceType, sourceOs, present);
  if (!r.ok()) return r;
  if (present == 0)
    return MakeResult(2001, 'F',
                      Format("Inconsistency error. No sampler information available for operaring systems on the "
                             "requested source sampler type (%d). QORV can not continue.",
                             sourceType.value()));
  ImageTypeInfo targetOs;
  r = GetImageTypeOsInfo(ctx, context.lastStage->targetImageType, targetOs, present);
  if (!r.ok()) return r;
  // Unlike the source, a target type without operating-system information is no failure; usable
  // just stays 0.
  if (present == 1 && SharesOsSampler(sourceOs, targetOs) && usable != nullptr) *usable = 1;
  return r;
}

ResultRecord CheckTargetOsState(CallContext& ctx, int mode, const TargetOsContext& context, int* state,
                                int* canHold) {
  if (state != nullptr) *state = 0;
  if (context.stage == nullptr) return InitResultRecord();
  const ImageType targetType = context.stage->targetImageType;
  ImageTypeInfo target;
  int present = 0;
  ResultRecord r = GetImageTypeInfo(ctx, targetType, target, present);
  if (!r.ok()) return r;
  if (present == 0)
    return MakeResult(1957, 'F',
                      Format("Inconsistency error. No sampler information available for requested target sampler "
                             "type (%d). QORV can not continue.",
                             targetType.value()));
  // On this return and the earlier ones *canHold keeps the caller's value, whereas *state has
  // already been cleared.
  if (context.targetName == nullptr) return r;
  const bool holds = target.HoldsOs == 1 && target.OsInImage == 1;
  if (canHold != nullptr) *canHold = holds ? 1 : 0;
  if (!holds || context.lastKind == 0 || context.osMode == 1) return r;
  if (context.part != nullptr && context.part->mergePoint == 1 && context.imageIndex > 0) return r;
  // A target file is looked at only when it is there already: a new file
  // gets the operating system with the copy itself.
  if (mode == 1 && target.ObjectKind != kKindFloppyDisk && target.ObjectKind != kKindHardDisk) {
    const FileNameRecord& name = *context.targetName;
    int free = 1;
    r = IsFileNameFree(ctx, 0, name.folder.c_str(), name.workingName, name.extension, 0, &free);
    if (!r.ok() || free == 1) return r;
  }
  if (state != nullptr) *state = context.transferUsed == 1 ? 1 : 2;
  return r;
}

} // namespace qorv
