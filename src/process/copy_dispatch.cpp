/*
 * Carries out one step of a copy or conversion by switching on the job's copyFunction and handing
 * the work to the matching routine. IterateBankParts is the entry: it presets the step's outputs,
 * copies the optional locations and headers out of the job, then runs one branch. The job is input
 * and output at once: branches write numbering, bank results, kindChange and produced locations
 * into it, while success or failure travels back in the ResultRecord. The Emax copy and the
 * internal-bank conversions go through CopyDispatchCallsOf, so a context service can replace them;
 * the other branches call their routines directly.
 */
#include "process/copy_dispatch.h"

#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "process/os_bank_floppy_copy.h"

#include "base/format.h"
#include "base/progress_sink.h"
#include "base/service_registry.h"
#include "diskops/bank_copy.h"
#include "diskops/emu2/emu2_bank_writing.h"
#include "diskops/emu1/emu1_part_copy.h"
#include "diskops/image_copy.h"
#include "prefs/naming_prefs.h"

namespace qorv {

namespace {

// The part kind of an Emulator I location: its half file, else the selection.
int EmuIPartKind(const LocationRecord& location, int selection) {
  // A half file gives 2 whatever the selection says. Otherwise selections 0 and 1 give 2 and 3, so
  // a source with 0 and a target with 1 count as a kind change in IterateBankParts.
  if (IsHalfBankType(location.imageType)) return 2;
  return selection == 0 ? 2 : selection == 1 ? 3 : 1;
}

// A null name yields the location as InitLocation leaves it, so callers pass on a value without
// checking a pointer.
LocationRecord LocationOf(CallContext& ctx, const FileNameRecord* name) {
  LocationRecord l;
  InitLocation(ctx, &l);
  if (name != nullptr) l = name->location;
  return l;
}

// The whole share as one unit, for a copy that does not report its own.
void FrameProgress(CallContext& ctx, const ProgressPart& progress, bool begin) {
  if (progress.progressOn == 0) return;
  // Both calls must use the same level, step and amount: a share of 40 is opened as 40 and closed
  // by one advance of 40.
  const int amount = progress.progressShare;
  if (begin)
    BeginProgressStep(ctx, progress.progressLevel, progress.progressStep + 1, amount, amount);
  else
    AdvanceProgress(ctx, 0, progress.progressLevel, progress.progressStep + 1, amount);
}

// A merge reads a numbered source part into target 1; without a merge, source 1 goes to a numbered
// target. In a merge of three parts with no sourcePartNumber, partIteration 1 gives first 2,
// current 2, last 3 and targetPart 1.
ResultRecord CopyEmaxFamilyBank(CallContext& ctx, CopyFunctionRequest& job, const ProgressPart& progress) {
  const bool merge = job.mergePoint == 1;
  const bool split = job.splitPoint == 1;
  std::int32_t first = merge ? (job.sourcePartNumber != 0 ? job.sourcePartNumber : job.partIteration + 1) : 1;
  const int current = merge ? job.partIteration + 1 : 1;
  const int last = merge ? job.partIterations : 1;
  // An explicit target number counts only for a split without merge: partIteration 2 gives 3 when
  // targetPartNumber is 0, but 5 when it is 5.
  std::int32_t targetPart = split && !merge && job.targetPartNumber != 0 ? job.targetPartNumber
                            : !merge                                     ? job.partIteration + 1
                                                                         : 1;
  std::int32_t more = 0;
  // The copy works on this local, so numberingOut keeps the incoming value unless the step
  // succeeds.
  std::int32_t numbering = job.numberingIn;
  LocationRecord produced;
  InitLocation(ctx, &produced);
  std::int32_t producedFlag = 0;

  BankCopyConversionRequest req;
  req.partNumber = current;
  req.partCount = last;
  req.givenParameterData = job.sourceData != nullptr && !job.sourceData->empty() ? job.sourceData->data() : nullptr;
  req.pairVoices = job.familyCopy == 2 ? 1 : 0;
  req.progress = progress;
  BankCopyConversionRun run;
  // The run holds pointers to locals of this function, so they must stay alive until the call
  // returns and are read back afterwards.
  run.sourceImageNumber = &first;
  run.targetImageNumber = &targetPart;
  run.morePending = &more;
  run.state = &numbering;
  run.temporaryLocation = &produced;
  run.temporaryExists = &producedFlag;

  BankRecord source, target;
  if (job.sourceBank != nullptr) source = *job.sourceBank;
  if (job.targetBank != nullptr) target = *job.targetBank;
  ResultRecord r = CopyDispatchCallsOf(ctx).CopyEmaxBank(ctx, source, target, req, run);
  if (r.ok()) {
    // The copy asks for a further part until the last one: only a copy that
    // still wants one after the executor's last part went wrong.
    const bool lastPart = job.partIterations - job.partIteration < 2;
    // With partIterations 3, partIteration 2 leaves 1 and is the last part; partIteration 1 leaves
    // 2, and a further part is then still expected.
    if (lastPart && more == 1 && (merge || split)) {
      r = MakeResult(1500, 'F',
                     "Inconsistency error. Iteration of multiple parts of a bank has not completed yet. QORV can not "
                     "continue.");
    } else {
      // State 4 is not carried into the next step, which gets 0 instead; other values pass
      // unchanged.
      job.numberingOut = numbering == 4 ? 0 : numbering;
      // Here the target bank itself is reported as the one produced bank, replacing any earlier
      // lists in the job.
      if (job.familyCopy != 0 && job.conversionKind == 2 && job.targetBank != nullptr) {
        job.bankCount = 1;
        job.bankNumbers = {job.targetBank->bankNumber};
        job.bankNames = {job.targetBank->name};
        job.bankLocations = job.targetBank->locations;
      }
    }
  }
  // The executor deletes what the copy made, also after a failure.
  if (producedFlag == 1) job.producedLocations.push_back(produced);
  return r;
}

// The job itself goes down and takes the results where they are made.
ResultRecord ConvertThroughInternalBank(CallContext& ctx, CopyFunctionRequest& job, const ProgressPart& progress) {
  const ResultRecord r = CopyDispatchCallsOf(ctx).GenerateAndConvert(ctx, job, progress);
  // An ok result is not enough: the run may have been cancelled or have made no bank, and
  // nameProduced then keeps its earlier value.
  if (r.ok() && job.cancelled == 0 && job.bankCount != 0) job.nameProduced = 1;
  return r;
}

ResultRecord CopyWholeImage(CallContext& ctx, CopyFunctionRequest& job, const ProgressPart& progress) {
  int haveName = 0;
  std::string name;
  // The naming rule is consulted only when lastKind is 1; otherwise the image is copied with
  // haveName 0 and a null name.
  if (job.lastKind == 1) {
    const SamplerType targetType = job.settings.targetSamplerType;
    const ImageType imageType = job.targetName != nullptr ? job.targetName->location.imageType : ImageType{-1};
    NamingRuleState state;
    const ResultRecord r = GetNamingRuleState(ctx, targetType, imageType,
                                              job.multiBankTarget == 0 || job.multiBankMode != 0 ? 1 : 0,
                                              job.stagePartCount, state);
    if (!r.ok()) return r;
    if (state.namingMode == 1) {
      // The first source present wins: for a SoundFont target the extra text, then the header
      // name, then the bank name.
      if (targetType == kSamplerSoundFont && job.targetExtra != nullptr)
        name = job.targetExtra->text;
      else if (job.targetHeader != nullptr)
        name = job.targetHeader->name;
      else if (job.targetBank != nullptr)
        name = job.targetBank->name;
      haveName = 1;
    }
  }
  return CopyImageBasic(ctx, LocationOf(ctx, job.sourceName), LocationOf(ctx, job.targetName), 1,
                        job.lastKind == 1 ? 1 : 0, haveName, haveName ? name.c_str() : nullptr, progress);
}

} // namespace

const CopyDispatchCalls& CopyDispatchCallsOf(const CallContext& ctx) {
  // Static, so the returned reference stays valid after the call when no service is registered.
  static const CopyDispatchCalls real{};
  const CopyDispatchCalls* calls = FindService<CopyDispatchCalls>(ctx);
  return calls != nullptr ? *calls : real;
}

ResultRecord IterateBankParts(CallContext& ctx, CopyFunctionRequest& job, OsTransferContext* transfer,
                              TargetOsContext* targetOs, const ProgressPart& progress) {
  ResultRecord r = InitResultRecord();
  // Preset before the switch, so branches that do not touch the numbering pass it through
  // unchanged.
  job.numberingOut = job.numberingIn;
  job.kindChange = -1;
  const LocationRecord source = LocationOf(ctx, job.sourceName);
  const LocationRecord target = LocationOf(ctx, job.targetName);
  // A missing header becomes a default-constructed one for the calls that take it by value or
  // reference.
  BankHeader sourceHeader, targetHeader;
  if (job.sourceHeader != nullptr) sourceHeader = *job.sourceHeader;
  if (job.targetHeader != nullptr) targetHeader = *job.targetHeader;

  using F = CopyFunction;
  switch (job.copyFunction) {
  case F::kEmaxFamilyCopy:
    r = CopyEmaxFamilyBank(ctx, job, progress);
    break;
  case F::kEmuICopy: {
    const int sourceKind = EmuIPartKind(source, job.sourceSelection);
    const int targetKind = EmuIPartKind(target, job.targetSelection);
    FrameProgress(ctx, progress, true);
    r = CopyEmuIImagePart(ctx, source, sourceKind, target, targetKind, job.lastKind != 1 ? 1 : 0);
    FrameProgress(ctx, progress, false);
    job.kindChange = sourceKind != targetKind ? 1 : 0;
    break;
  }
  case F::kEmuIIBankCopy:
    FrameProgress(ctx, progress, true);
    r = CopyEiiBankFile(ctx, source, 1, target, 1, job.lastKind != 1 ? 1 : 0);
    FrameProgress(ctx, progress, false);
    break;
  case F::kFromHardDisk:
    // The target header goes in as the job's own pointer, so a missing one arrives as null and not
    // as a blank header.
    r = CopyBankToBankFile(ctx, sourceHeader, source, target, job.targetHeader, 0, progress);
    break;
  case F::kOntoHardDisk: {
    int nameChanged = 0;
    std::string name;
    r = CopyBanksToTarget(ctx, sourceHeader, source, target, targetHeader, &nameChanged, &name, progress);
    break;
  }
  case F::kEmaxConversion:
  case F::kEmuIConversion:
  case F::kEmuIIConversion:
  case F::kEmuIIIConversion:
  case F::kSoundFontConversion:
  case F::kConstructionGeneration:
  case F::kSp12Conversion:
    r = ConvertThroughInternalBank(ctx, job, progress);
    break;
  case F::kWholeImageCopy: r = CopyWholeImage(ctx, job, progress); break;
  case F::kFloppyMediumCopy:
    // Only this branch uses transfer and targetOs.
    r = CopyOperatingSystem(ctx, &job, transfer, targetOs, progress);
    break;
  default:
    r = MakeResult(1829, 'F',
                   Format("Undefined internal routine. Reasoncode is %d. QORV can not continue.",
                          static_cast<int>(job.copyFunction)));
    break;
  }
  return r;
}

} // namespace qorv
