/*
 * Leads the user through the questions that come before a run, forward and back, and records the
 * decisions for each source sampler type and each target. Prepare copies the caller's records into
 * members, Walk runs the numbered steps and lists the targets anew after the first step and after
 * each step back, and Complete writes the members back once the last step is passed. The steps
 * share dir_: 1 forward, 0 back, 2 stop; a step finds in it the way the walk came and leaves in it
 * the way to go on. Some steps write preferences as soon as they are answered, and backing out
 * later does not undo those.
 */
#include "process/target_walk.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "filesys/emu2/emu2_os_area.h"
#include "os/os_files.h"
#include "prefs/folder_prefs.h"
#include "prefs/working_folders.h"
#include "prefscreens/automation_preferences.h"
#include "prefscreens/copy_preferences.h"
#include "prefscreens/fx_conversion.h"
#include "prefscreens/keyboard_half.h"
#include "prefscreens/layer_conversion.h"
#include "prefscreens/method_and_report_preferences.h"
#include "prefscreens/modulator_and_suffix.h"
#include "prefscreens/naming_rules.h"
#include "prefscreens/os_preferences.h"
#include "prefscreens/sample_amplification.h"
#include "prefscreens/sf2/sf2_preferences.h"
#include "prefscreens/sp12/sp12_conversion_screens.h"
#include "process/os_transfer_run.h"
#include "process/step_family_traits.h"
#include "process/target_format.h"
#include "process/target_location.h"
#include "process/target_os.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "records/target_choice.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Both the size of the per-type arrays and the limit for a sampler type used as an index, so a
// type that may be none has to be range-checked before it indexes one of them.
constexpr int kTypes = kRunSamplerTypes;
constexpr int kLastStep = 24;

// The modes under which a system may go onto the target. Mode 1 is not among them, and Step20 sets
// it when no target can hold a system, which makes Step21 and Step22 pass over.
bool AddsOs(int mode) { return mode == 0 || mode == 2 || mode == 3; }
// Kinds without a default folder. RebuildTargets sets up only a device for them, and Step24 may
// give several sampler types one common location.
bool IsDiskTargetKind(int kind) { return kind == 2 || kind == 3 || kind == 4; }

ResultRecord MissingMember(int code, ImageType imageType, SamplerType samplerType) {
  return MakeResult(code, 'F',
                    Format("Internal error. Affiliated image type of image type %d for sampler type %d has not been "
                           "found. QORV can not continue.",
                           imageType.value(), samplerType.value()));
}

class TargetWalk {
public:
  // The request, its target and the records are kept as references, so they have to outlive the
  // walk. The target pointer is followed here and must not be null.
  TargetWalk(CallContext& ctx, EventObject* current, int* depth, const TargetWalkRequest& q, TargetWalkRecords& out)
      : ctx_(ctx), current_(current), depth_(depth), q_(q), target_(*q.target), out_(out) {}

  EventObject* Run() {
    Prepare();
    if (dir_ == 1) Walk();
    // Runs after a failure or a way back too, because it also deletes temporary systems, reports
    // the direction and shows the error.
    Complete();
    return current_;
  }

private:
  // Preparation.
  void Fail(const ResultRecord& r) {
    // Only kept here; Complete shows it once. Steps whose screen has already shown its failure set
    // dir_ to 2 themselves and clear showError_ instead.
    result_ = r;
    dir_ = 2;
  }

  void Prepare() {
    // Every record of the caller is optional: a null one starts from the defaults and gets nothing
    // back.
    if (out_.table != nullptr) table_ = *out_.table;
    else table_.fill(kUnsetSourceSamplerRow);
    // Sized for all sampler types whatever the caller's vector holds, so later code can index it
    // by sampler type. Surplus entries of the caller are ignored.
    specs_.assign(kTypes, TargetImageSpec{});
    if (out_.specs != nullptr)
      for (std::size_t t = 0; t < out_.specs->size() && t < specs_.size(); ++t) specs_[t] = (*out_.specs)[t];
    locations_ = out_.locations != nullptr ? *out_.locations : 0;
    partial_ = out_.partialFiles != nullptr ? *out_.partialFiles : 0;
    conflicts_ = out_.conflicts != nullptr ? *out_.conflicts : 0;
    for (OsInfo& os : foundOs_) InitOsInfo(ctx_, &os);
    InitOsInfo(ctx_, &chosenOs_);

    sourceImageType_ = q_.sourceLocation.imageType;
    int kind = 0;
    ResultRecord r = GetImageTypeObjectKind(ctx_, sourceImageType_, kind);
    if (r.ok()) r = GetImageTypeObjectKind(ctx_, target_.imageType, targetKind_);
    if (!r.ok()) return Fail(r);
    ImageTypeInfo info;
    int present = 0;
    r = GetImageTypeInfo(ctx_, target_.imageType, info, present);
    if (!r.ok()) return Fail(r);
    if (!present)
      return Fail(MakeResult(kTargetTypeUnsupported,
                             Format(kTargetTypeUnsupportedText, 1,
                                    target_.imageType.value())));
    requestedInfo_ = info;
    if (target_.affiliated == 1) {
      if (!target_.affiliationFound)
        return Fail(MakeResult(2532, 'F',
                               Format("Internal error. No affiliations found for image type %d. QORV can not continue.",
                                      target_.imageType.value())));
      // All members are looked up here, so an unsupported one ends the walk before the first
      // question and not halfway through.
      for (const ImageType member : target_.otherMembers) {
        ImageTypeInfo m;
        int there = 0;
        r = GetImageTypeInfo(ctx_, member, m, there);
        if (!r.ok()) return Fail(r);
        if (!there)
          return Fail(MakeResult(kTargetTypeUnsupported,
                                 Format(kTargetTypeUnsupportedText, 2,
                                        member.value())));
      }
    }
    targetType_ = target_.samplerType;
    if (target_.samplerType == kSamplerNone) {
      r = GetImageTypeSamplerType(ctx_, target_.imageType, targetType_);
      if (!r.ok()) return Fail(r);
    }
    // kSamplerNone means that the target leaves the sampler type open. The rows then start as
    // plain copies, and the copy choices of Step1 decide which of them convert.
    const SamplerType r0 = target_.samplerType;
    for (int t = 0; t < kTypes; ++t) {
      auto& row = table_[static_cast<std::size_t>(t)];
      if (row.itemCount <= 0) continue;
      if (r0 != kSamplerNone) {
        if (target_.affiliated == 0) {
          if (t == r0) someKept_ = true;
          else someChanged_ = true;
        } else {
          // In an affiliated target each row goes to its own sampler type, as the next loop sets,
          // so it counts as kept and not as changed.
          someKept_ = true;
          someChanged_ = false;
        }
        const bool same = t == r0 && StepFamilyTraitsOf(SamplerType{t}).keptOnSameType;
        // The "or" binds before the question mark. With r0 5, row 3 gives 1. Row 5 gives 0 while
        // convertSameType is 0, and with convertSameType 1 it gives 1 unless its family is
        // keptOnSameType.
        row.convert = same || (t == r0 && q_.convertSameType == 0) ? 0 : 1;
        if (row.convert == 1) {
          anyConversion_ = true;
          // Set when a row goes to a different sampler type and both families ask for a conversion
          // method; Step3 runs only with this flag.
          if (t != r0 && StepFamilyTraitsOf(SamplerType{t}).asksConversionMethod &&
              StepFamilyTraitsOf(r0).asksConversionMethod)
            emaxCross_ = true;
        }
      } else {
        row.convert = 0;
      }
    }
    for (int t = 0; t < kTypes; ++t) {
      auto& row = table_[static_cast<std::size_t>(t)];
      if (row.itemCount <= 0) {
        row.targetSamplerType = kSamplerNone;
      } else if (target_.affiliated == 1) {
        row.targetSamplerType = SamplerType{t};
      } else if (r0 == kSamplerNone) {
        // With an open target, a row whose comparison is not 0 keeps its own type; the others take
        // the sampler type found for the target's image type.
        row.targetSamplerType =
            CompareSiblingSamplerTypes(ctx_, SamplerType{t}, targetType_, nullptr) != 0 ? SamplerType{t} : targetType_;
      } else {
        row.targetSamplerType = r0;
      }
    }
    // With all rows kept in their type there is no method to choose, so Step3 stays shut unless
    // the copy choices find otherwise.
    if (someKept_ && !someChanged_) methodOpen_ = false;
    for (int t = 0; t < kTypes; ++t) {
      const auto& row = table_[static_cast<std::size_t>(t)];
      if (row.itemCount <= 0 || row.convert != 1) continue;
      SamplerTypeInfo s;
      // A failed lookup counts as neither layered nor stereo. The two flags are used only by step
      // 14, which needs at least one of them.
      if (GetSamplerTypeInfo(ctx_, SamplerType{t}, -1, &s).ok()) {
        if (s.VoiceLayers > 1) multiLayer_ = true;
        if (s.StereoMode > 1) stereo_ = true;
      }
    }
    osMode_ = Prefs().OsOnTargetFiles;
    osSecond_ = Prefs().OsOnTargetFilesManual;
    osReuse_ = Prefs().OsReuseSource;
    // Taken last, when rows and flags are settled. ForgetCopyAnswers returns to this snapshot each
    // time Step1 is answered again.
    decided_ = {table_, anyConversion_, emaxCross_, methodOpen_};
  }

  // The image type written for a target sampler type, as the target holds
  // it; taken once per target, when RebuildTargets first lists it. An
  // affiliation without a member for it stops the walk.
  bool TargetImageTypeOf(SamplerType samplerType, int code, ImageType* imageType) {
    const ImageType written = target_.ImageTypeFor(samplerType);
    if (target_.affiliated == 1 && written < 0) {
      Fail(MissingMember(code, target_.imageType, samplerType));
      return false;
    }
    *imageType = written;
    return true;
  }

  // Listed anew on every pass, as going back to the copy choices may change a
  // row's target; a target listed before keeps what was set up or chosen for it.
  void RebuildTargets() {
    const std::vector<SamplerType> before = std::move(targets_);
    // The move leaves the vector in an unspecified state, so it is cleared before targets are
    // added.
    targets_.clear();
    for (int t = 0; t < kTypes && dir_ != 2; ++t) {
      const auto& row = table_[static_cast<std::size_t>(t)];
      SamplerType target = kSamplerNotChosen;
      // A row copied as it is targets its own type even if targetSamplerType names another one;
      // only a converted row follows targetSamplerType.
      if (row.itemCount > 0) target = row.convert == 0 ? SamplerType{t} : row.targetSamplerType;
      // From here on the target is an index into the per-type arrays, so anything outside 0 to
      // kTypes - 1 is left out.
      if (target < 0 || target >= kTypes) continue;
      // A row copied in its own type keeps its target sampler type for the
      // item plan, which takes that type's member too.
      if (target_.affiliated == 1 && row.targetSamplerType != target &&
          target_.ImageTypeFor(row.targetSamplerType) == kImageTypeNone)
        return Fail(MissingMember(1710, target_.imageType, row.targetSamplerType));
      // Keeps the list free of duplicates, in the order of the rows that first ask for a target.
      // If rows 2 and 5 both convert to 7, there is one entry 7, and later steps ask about it
      // once.
      if (std::find(targets_.begin(), targets_.end(), target) != targets_.end()) continue;
      targets_.push_back(target);
      // A folder already chosen in Step24 survives even if its target dropped off the list for a
      // pass. The next test covers a target that was listed on the pass just before.
      if (locationDone_[static_cast<std::size_t>(target)]) continue;
      if (std::find(before.begin(), before.end(), target) != before.end()) continue;
      ImageType imageType{};
      if (!TargetImageTypeOf(target, 1710, &imageType)) return;
      imageTypes_[static_cast<std::size_t>(target)] = imageType;
      LocationRecord& l = specs_[static_cast<std::size_t>(target)].location;
      InitLocation(ctx_, &l);
      l.device = GetDefaultDeviceRecord(imageType);
      l.status = 1;
      l.imageType = kImageTypeNone;
      // Other kinds start from the folder set for the image type, which Step24 then passes on as
      // the location to begin with.
      if (!IsDiskTargetKind(targetKind_)) {
        l.fullPath = GetTypeFolder(ctx_, imageType);
        l.name = GetLastFolderName(ctx_, l.fullPath);
      }
    }
    // With items present this stays true only if a single source type goes to a target of that
    // same type; one differing pair of source and target clears it.
    everyKept_ = true;
    for (int t = 0; t < kTypes; ++t)
      if (table_[static_cast<std::size_t>(t)].itemCount != 0 && table_[static_cast<std::size_t>(t)].itemCount > 0)
        for (int target : targets_)
          if (target != t) everyKept_ = false;
    sp12Target_ = std::find(targets_.begin(), targets_.end(), kSamplerSp12) != targets_.end();
  }

  std::vector<std::int32_t> Mask() const {
    std::vector<std::int32_t> mask(kTypes, 0);
    for (int t = 0; t < kTypes; ++t) mask[static_cast<std::size_t>(t)] = table_[static_cast<std::size_t>(t)].itemCount > 0;
    return mask;
  }
  bool RowHasItems(int t) const { return table_[static_cast<std::size_t>(t)].itemCount > 0; }
  // Read anew on each call, so a preference changed during the walk counts from the next test on.
  bool Asking() const { return Prefs().ReviewCopyConversion == 1; }

  // The screen protocol: shown screens move by their answer; a screen that
  // showed nothing keeps the walk's way.
  void AfterScreen(int saved, int shown, int answer) {
    // Without this, a screen that showed nothing but answered 1 would turn a walk going back
    // forward again, and the user could never get past it. Going forward, such an answer is taken
    // as it comes.
    if (!shown && saved != 1) {
      dir_ = saved;
      return;
    }
    if (answer == 1 || answer == 0) {
      dir_ = answer;
      return;
    }
    // Any other answer is a failure that the screen has already shown, so Complete must not show a
    // second one.
    dir_ = 2;
    showError_ = false;
  }

  // Runs a screen per entry, forward from the first or backward from the
  // last; leaving at the start moves the walk back.
  template <class Entry, class Screen> void ForEach(const std::vector<Entry>& entries, Screen screen) {
    const int n = static_cast<int>(entries.size());
    const int entry = dir_;
    // Entered backward, three entries start at index 2. A forward answer there moves to index 3,
    // which ends the loop with dir_ 1, and the walk turns forward; going back from index 0 ends it
    // with dir_ 0.
    int i = entry == 1 ? 0 : n - 1;
    while (i >= 0 && i < n && dir_ != 2) {
      const int saved = dir_;
      // The answer starts as the current way, so a callback that writes nothing keeps the walk
      // going as it was.
      int shown = 0, answer = saved;
      screen(entries[static_cast<std::size_t>(i)], saved, &shown, &answer);
      // The callback may stop the walk itself; its answer must not overwrite that.
      if (dir_ == 2) return;
      AfterScreen(saved, shown, answer);
      if (dir_ == 2) return;
      i += dir_ == 1 ? 1 : -1;
    }
    if (n == 0) dir_ = entry;
  }

  // The copy choices apply to the rows as the run decided them: answers of an
  // earlier visit of the screen must not outlive the ones given now.
  void ForgetCopyAnswers(const std::array<int, kTypes>& mask) {
    anyConversion_ = decided_.anyConversion;
    emaxCross_ = decided_.emaxCross;
    methodOpen_ = decided_.methodOpen;
    methodAnswer_ = 0; // asked again after these answers where it still applies
    // Only the fields that the copy choices write are put back, and only for rows with items.
    // Other fields, such as the keyboard half of Step6, keep what later steps stored.
    for (int t = 0; t < kTypes; ++t) {
      if (!mask[static_cast<std::size_t>(t)]) continue;
      auto& row = table_[static_cast<std::size_t>(t)];
      const auto& decided = decided_.table[static_cast<std::size_t>(t)];
      row.convert = decided.convert;
      row.conversionMethod = decided.conversionMethod;
      row.copyChoice = decided.copyChoice;
      row.resizeSameSampler = decided.resizeSameSampler;
      row.targetSamplerType = decided.targetSamplerType;
    }
  }

  // Steps.
  void Step1() {
    // Needed when the target leaves the sampler type open, or when rows keep their type and the
    // request has not already settled their conversion. Otherwise dir_ stays as it is, so a walk
    // coming back leaves through the start.
    const bool runs = target_.samplerType == kSamplerNone || (someKept_ && q_.convertSameType == 0);
    if (!runs) return;
    const std::vector<std::int32_t> mask32 = Mask();
    std::array<int, kTypes> mask{}, same{}, other{}, targets{};
    for (int t = 0; t < kTypes; ++t) mask[static_cast<std::size_t>(t)] = mask32[static_cast<std::size_t>(t)];
    const int entry = dir_;
    CopyPreferencesAsked asked;
    int st = 1;
    current_ = DefineCopyPreferences(
        ctx_, current_, depth_,
        {.show = Asking() ? 1 : 0,
         .sourceTypes = mask.data(),
         .targetType = targetType_,
         .target = &target_,
         .sameTypeQuestion = target_.samplerType == kSamplerNone && target_.affiliated == 0 ? 0 : 1,
         .sameTypeAnswers = same.data(),
         .methods = other.data(),
         .targetTypes = targets.data()},
        &asked, NumberAsOutcome(&st).get());
    // Coming back with nothing put up, the walk goes on backward and the rows stay as answered.
    // Going forward, answers are applied below even if they were taken without a screen. A status
    // other than 1 also leaves the rows alone.
    if (((asked.asked == 0 || !Asking()) && entry != 1) || st != 1) {
      if (asked.asked == 0 || !Asking()) st = st == 1 ? entry : st;
      if (st == 0 || st == 1) dir_ = st;
      else {
        dir_ = 2;
        showError_ = false;
      }
      return;
    }
    if (asked.asked == 1) {
      // Old answers are dropped before the new ones are laid over the decided rows; a conversion
      // the user has taken back would otherwise stay set.
      ForgetCopyAnswers(mask);
      bool answeredOther = false;
      for (int t = 0; t < kTypes; ++t) {
        if (!mask[static_cast<std::size_t>(t)]) continue;
        auto& row = table_[static_cast<std::size_t>(t)];
        if (asked.sameType) {
          // Converting within the same sampler type marks the row for resizing as well. For a
          // family that asks for a method it also opens the way to Step3.
          if (same[static_cast<std::size_t>(t)] == 1) {
            anyConversion_ = true;
            row.resizeSameSampler = 1;
            row.convert = 1;
            if (StepFamilyTraitsOf(SamplerType{t}).asksConversionMethod) emaxCross_ = true;
          } else {
            row.resizeSameSampler = 0;
          }
        }
        if (asked.crossType) {
          // 0 clears the method and leaves the convert flag as decided, 1 converts with method 0,
          // and 2 converts and leaves the method to Step3.
          const int a = other[static_cast<std::size_t>(t)];
          row.copyChoice = a;
          if (a == 0) row.conversionMethod = 0;
          if (a == 1 || a == 2) {
            row.convert = 1;
            anyConversion_ = true;
            if (StepFamilyTraitsOf(SamplerType{t}).asksConversionMethod) emaxCross_ = true;
          }
          if (a == 1) row.conversionMethod = 0;
          if (a == 2) answeredOther = true;
          row.targetSamplerType = SamplerType{targets[static_cast<std::size_t>(t)]};
        }
      }
      // Only an answer of 2 leaves a method to be chosen; without one, Step3 would ask a question
      // that concerns no row.
      if (asked.crossType && !answeredOther) methodOpen_ = false;
    }
    dir_ = 1;
  }

  void Step2() {
    // The question about banks in parts makes sense only if a row with partial files is converted,
    // or is copied to a type that can hold such a part.
    bool askPartial = false;
    for (int t = 0; t < kTypes; ++t) {
      const auto& row = table_[static_cast<std::size_t>(t)];
      if (row.itemCount <= 0 || row.partialFiles != 1) continue;
      if (row.convert == 1) {
        askPartial = true;
        continue;
      }
      // A copy is asked about when its target type can hold a bank in parts.
      ImageType imageType = target_.imageType;
      if (std::find(targets_.begin(), targets_.end(), t) != targets_.end())
        imageType = imageTypes_[static_cast<std::size_t>(t)];
      ImageTypeInfo info;
      int present = 0;
      if (GetImageTypeInfo(ctx_, imageType, info, present).ok() && present == 1 && info.MultiDiskPart != 0)
        askPartial = true;
    }
    // The preferences are laid over these values before the screen runs, so the earlier ones are
    // needed again after ESC, after a failure, or on a way back that showed nothing.
    const int savedL = locations_, savedP = partial_, savedC = conflicts_;
    locations_ = Prefs().TargetTypeChoiceA;
    // Left alone when the question is not asked, for the same reason that the preference is then
    // not written below.
    if (askPartial) partial_ = Prefs().TargetTypeChoiceB;
    conflicts_ = Prefs().TargetTypeChoiceC;
    const int entry = dir_;
    int shown = 0, st = 1;
    AutomationAnswers answers{.targets = locations_, .partialFiles = partial_, .conflicts = conflicts_};
    current_ = DefineAutomationPreferences(ctx_, current_, depth_,
                                           {.imageType = target_.imageType,
                                            .targetCode = kTargetDiskOrFile,
                                            .askTargets = 1,
                                            .askPartialFiles = askPartial ? 1 : 0,
                                            .askConflicts = 1},
                                           &answers, &shown, NumberAsOutcome(&st).get());
    locations_ = answers.targets;
    partial_ = answers.partialFiles;
    conflicts_ = answers.conflicts;
    // The screen may settle everything without appearing. On the way back that must not count as a
    // forward answer, so the walk goes on to the step before.
    if (!shown && entry != 1) {
      locations_ = savedL;
      partial_ = savedP;
      conflicts_ = savedC;
      dir_ = 0;
      return;
    }
    if (st == 1) {
      // The three answers packed as bits: locations 1, partial files 0 and conflicts 1 give 5.
      // Complete forms the same sum for a walk that skipped this step.
      Prefs().AutomaticProcessingFlags = locations_ + 2 * partial_ + 4 * conflicts_;
      Prefs().TargetTypeChoiceA = locations_;
      if (askPartial) Prefs().TargetTypeChoiceB = partial_;
      Prefs().TargetTypeChoiceC = conflicts_;
      dir_ = 1;
      return;
    }
    locations_ = savedL;
    partial_ = savedP;
    conflicts_ = savedC;
    if (st == 0) dir_ = 0;
    else {
      dir_ = 2;
      showError_ = false;
    }
  }

  void Step3() {
    const auto& row1 = table_[kSamplerEmaxII];
    const int direction =
        row1.itemCount > 0 && row1.convert == 1 && row1.targetSamplerType == kSamplerEmaxI ? 0 : 1;
    const int entry = dir_;
    int stereoAnswer = 0, methodAnswer = 0, st = 1;
    current_ = DefineConversionMethodPreferences(ctx_, current_, depth_, Asking() ? 1 : 0, direction, 0,
                                                 &stereoAnswer, &methodAnswer, NumberAsOutcome(&st).get());
    // Without a screen, a way back goes on backward and the stored methods stay. A forward pass
    // takes the answers below even when nothing was asked.
    if ((!Asking() && entry != 1) || st != 1) {
      if (!Asking() && st == 1) st = entry;
      if (st == 0 || st == 1) dir_ = st;
      else {
        dir_ = 2;
        showError_ = false;
      }
      return;
    }
    table_[kSamplerEmaxI].conversionMethod = methodAnswer != 0 ? 1 : 0;
    table_[kSamplerEmaxII].conversionMethod = methodAnswer != 0 ? stereoAnswer + 1 : 0;
    // Remembered because a value of 1 makes Step4 prepare the formats without asking.
    methodAnswer_ = methodAnswer;
    dir_ = 1;
  }

  void Step4() {
    // On the way back there is no screen to return to, and the formats were prepared on the way
    // forward, so the step is passed over.
    if (dir_ != 1 && (!Asking() || methodAnswer_ == 1)) return;
    const std::vector<std::int32_t> mask = Mask();
    ForEach(targets_, [&](SamplerType t, int saved, int* shown, int* answer) {
      const ImageType imageType = imageTypes_[static_cast<std::size_t>(t)];
      TargetImageSpec& s = specs_[static_cast<std::size_t>(t)];
      int st = 1;
      if (!Asking() || methodAnswer_ == 1) {
        // Fills in the format without a question. It is marked as not shown, so that a later way
        // back does not stop at this target.
        current_ = PrepareTargetSamplerFormat(ctx_, current_, depth_, locations_, t, imageType, &mask, &s.format, &st);
        *shown = 0;
      } else {
        SamplerFormatQuestion question;
        // Tells the screen which way the walk came: 0 forward, 1 back.
        question.askMode = saved == 1 ? 0 : 1;
        question.secondValue = 1;
        question.halfBankA = 0;
        question.valueBSwitch = 1;
        question.thirdValue = 0;
        question.halfBankC = table_[kSamplerEmulatorI].partSelection;
        current_ = AskTargetSamplerFormat(ctx_, current_, depth_, question, &mask, t, imageType, &s.format, shown, &st);
      }
      // Taken as already shown, like the other failures of a screen; the walk stops before the
      // answer is set.
      if (st == 2) {
        dir_ = 2;
        showError_ = false;
        return;
      }
      *answer = st == 1 ? (*shown ? 1 : saved) : st;
    });
  }

  // Goes by source types and not by targets. As soon as anything is converted, each type with
  // items gets its turn, also one whose own row is only copied.
  void Step5() {
    std::vector<SamplerType> rows;
    for (int t = 0; t < kTypes; ++t)
      if (RowHasItems(t)) rows.push_back(SamplerType{t});
    ForEach(rows, [&](SamplerType t, int, int* shown, int* answer) {
      int st = 1;
      current_ = ChooseSampleAmplification(ctx_, current_, depth_, {.samplerType = t, .ask = Asking() ? 1 : 0},
                                           nullptr, shown, NumberAsOutcome(&st).get());
      *answer = st;
    });
  }

  void Step6() {
    const auto& row6 = table_[kSamplerEmulatorI];
    const bool twoSoundTarget = StepFamilyTraitsOf(targetType_).twoSounds;
    // A two-sound target is asked about whatever the review preference says, but only for a type
    // that is not a half bank and with locations_ 1. Any other target is asked about only under
    // review. An affiliated or SP-12 target never is.
    const bool runs =
        ((Asking() && !twoSoundTarget) ||
         (twoSoundTarget && !IsHalfBankType(target_.imageType) && locations_ == 1)) &&
        target_.affiliated == 0 && !sp12Target_ && (row6.partSelection != 0 || row6.halfScreenItems != 0);
    const bool fromSounds = row6.halfScreenItems != 0;
    if (!runs) {
      // Without a question the half comes from the preferences, from a different one for sounds
      // than for files, or is 0 for an SP-12 target. On the way back the stored half stays.
      if (dir_ == 1)
        table_[kSamplerEmulatorI].keyboardHalf = sp12Target_  ? 0
                                                      : fromSounds ? Prefs().KeyboardHalfChoice
                                                                   : Prefs().KeyboardHalfChoiceFiles;
      return;
    }
    int value = row6.keyboardHalf, proceed = 1;
    current_ = ChooseKeyboardHalf(ctx_, current_, depth_, 0, fromSounds ? 0 : 1, 1, targetType_, 1, &value,
                                  NumberAsOutcome(&proceed).get());
    if (proceed == 1) {
      table_[kSamplerEmulatorI].keyboardHalf = value;
      dir_ = 1;
    } else if (proceed == 0) {
      dir_ = 0;
    } else {
      dir_ = 2;
      showError_ = false;
    }
  }

  // For screens that appear whenever their step applies, so the answer alone gives the way.
  // Screens that may stay hidden go through ShownScreen, which looks at the shown flag too.
  void Simple(int st) {
    if (st == 0 || st == 1) dir_ = st;
    else {
      dir_ = 2;
      showError_ = false;
    }
  }

  void ShownScreen(int saved, int shown, int st) { AfterScreen(saved, shown, st); }

  void Step7to18(int step) {
    const bool any = anyConversion_;
    const bool asking = Asking();
    const int saved = dir_;
    std::array<int, kTypes> mask{};
    for (int t = 0; t < kTypes; ++t) mask[static_cast<std::size_t>(t)] = RowHasItems(t) ? 1 : 0;
    // The status starts as the current way. A step whose condition fails returns with dir_
    // unchanged, and the walk passes over it in the direction it was going.
    int st = saved, shown = 0;
    switch (step) {
    case 7:
      if (!(any && RowHasItems(kSamplerSoundFont) && asking)) return;
      current_ = ChooseModulatorConversion(ctx_, current_, depth_, 0, NumberAsOutcome(&st).get());
      return Simple(st);
    case 8:
      if (!(any && StepFamilyTraitsOf(targetType_).asksClassesAndSampleNames && asking)) return;
      current_ = ChooseExclusiveClassConversion(ctx_, current_, depth_, 1, 0, mask.data(), 1, &shown,
                                                NumberAsOutcome(&st).get());
      return ShownScreen(saved, shown, st);
    case 9: {
      if (!(any && RowHasItems(kSamplerSoundFont) && asking)) return;
      std::array<int, kTypes> only{};
      // The target may still be without a usable sampler type; the screen then gets no mask, and
      // the array is not indexed.
      const bool inside = targetType_ >= 0 && targetType_ < kTypes;
      if (inside) only[static_cast<std::size_t>(targetType_)] = 1;
      current_ = ChooseExclusiveClassConversion(ctx_, current_, depth_, 1, 1, inside ? only.data() : nullptr, 1, &shown,
                                                NumberAsOutcome(&st).get());
      return ShownScreen(saved, shown, st);
    }
    case 10:
      if (!(any && StepFamilyTraitsOf(targetType_).asksClassesAndSampleNames && asking)) return;
      current_ = ChooseSampleNameFormat(ctx_, current_, depth_, 1, mask.data(), 1, &shown, NumberAsOutcome(&st).get());
      return ShownScreen(saved, shown, st);
    case 11:
      if (!(any && RowHasItems(kSamplerSp12) && !everyKept_ && asking)) return;
      current_ = ChooseKeyAssignment(ctx_, current_, depth_, targetType_, NumberAsOutcome(&st).get());
      return Simple(st);
    case 12:
      if (!(any && RowHasItems(kSamplerSp12) && !everyKept_ && asking)) return;
      current_ = ChooseFilterVelocitySettings(ctx_, current_, depth_, NumberAsOutcome(&st).get());
      return Simple(st);
    case 13: {
      if (!(sp12Target_ && any && asking)) return;
      // One row stands for all families whose sounds are not assigned, and the SP-12 gets a
      // question of its own. With items in rows 4 and 7 of such families and in the SP-12, the
      // screen runs for 4 and the SP-12. Sorting makes the order follow the type numbers.
      int first = -1;
      for (int t = 0; t < kTypes && first < 0; ++t)
        if (!StepFamilyTraitsOf(SamplerType{t}).soundsAssigned && RowHasItems(t)) first = t;
      std::vector<int> rows;
      if (first >= 0) rows.push_back(first);
      if (RowHasItems(kSamplerSp12)) rows.push_back(kSamplerSp12);
      std::sort(rows.begin(), rows.end());
      ForEach(rows, [&](int t, int, int* s, int* answer) {
        int r = 1;
        current_ = ChooseSoundAssignment(ctx_, current_, depth_, t, table_[kSamplerEmulatorI].partSelection,
                                         NumberAsOutcome(&r).get());
        *s = 1; // it is always put up
        *answer = r;
      });
      return;
    }
    case 14: {
      if (!(sp12Target_ && any && asking && Prefs().SoundAssignmentB > 2 && (multiLayer_ || stereo_))) return;
      bool other = false;
      for (int t = 0; t < kTypes; ++t)
        if (!StepFamilyTraitsOf(SamplerType{t}).twoSounds && !StepFamilyTraitsOf(SamplerType{t}).soundsAssigned &&
            RowHasItems(t))
          other = true;
      if (other) {
        LayerConversionChoice layers;
        current_ = ChooseLayerConversion(ctx_, current_, depth_, kSamplerSp12, &layers, 0, NumberAsOutcome(&st).get());
        Simple(st);
      }
      // Taken from the preferences on each forward pass that gets this far, also when no row
      // called for the screen.
      if (dir_ == 1) {
        specs_[kSamplerSp12].format.layerSelection = Prefs().LayerSelectionA;
        specs_[kSamplerSp12].format.stereoLayerMode = Prefs().StereoLayerToMonoA;
      }
      return;
    }
    case 15:
    case 16: {
      if (!(sp12Target_ && any && asking)) return;
      bool other = false;
      for (int t = 0; t < kTypes; ++t)
        if (!StepFamilyTraitsOf(SamplerType{t}).soundsAssigned && RowHasItems(t)) other = true;
      // Both steps depend on the same rows and the same preference, so they share the test and
      // differ only in the screen.
      if (!other || Prefs().SoundAssignmentB <= 2) return;
      if (step == 15) current_ = ChooseConversionPriority(ctx_, current_, depth_, NumberAsOutcome(&st).get());
      else current_ = ChooseOutputChannelAssignment(ctx_, current_, depth_, NumberAsOutcome(&st).get());
      return Simple(st);
    }
    case 17:
      if (!(sp12Target_ && any && asking && !everyKept_)) return;
      current_ = ChooseSoundTuneDecay(ctx_, current_, depth_, 0, NumberAsOutcome(&st).get());
      return Simple(st);
    case 18:
      if (!(any && asking)) return;
      // The argument before the table is 1 when the walk comes back to this step and 0 when it
      // arrives going forward.
      current_ = AskFxConversionSettings(ctx_, current_, depth_, saved == 0 ? 1 : 0, &table_, &shown,
                                         NumberAsOutcome(&st).get());
      return ShownScreen(saved, shown, st);
    default: return;
    }
  }

  void Step19() {
    if (!Asking()) return;
    const int entry = dir_;
    // The rules are analysed again also when the walk comes back to them.
    dir_ = 1;
    std::vector<int> retained;
    for (int t = 0; t < kTypes && dir_ == 1; ++t) {
      if (!RowHasItems(t)) continue;
      const auto& row = table_[static_cast<std::size_t>(t)];
      NamingRulesRequest rules;
      rules.callerMode = 2;
      // A plain copy is 1, a conversion by method 1 is 3, and a conversion by any other method is
      // 0. The choice below must use the same values, or it would ask about other rules than those
      // analysed.
      rules.operation = row.convert == 0 ? 1 : row.conversionMethod == 1 ? 3 : 0;
      rules.sourceType = t;
      rules.sourceImageType = sourceImageType_;
      rules.soundFlag = row.partSelection == 1 || row.halfScreenItems == 1 ? 1 : 0;
      rules.targets = {row.targetSamplerType};
      const int target = row.targetSamplerType;
      // A row without a usable target index falls back to the requested image type.
      rules.targetImageType = target >= 0 && target < kTypes ? ImageType{imageTypes_[static_cast<std::size_t>(target)]} : target_.imageType;
      rules.target = &target_;
      NamingRulesOutcome outcome;
      current_ = EditNamingRules(ctx_, current_, depth_, rules, &outcome);
      // This call hands back its record unshown, so showError_ stays set and Complete shows it.
      if (outcome.status == 2) {
        result_ = outcome.result;
        dir_ = 2;
        return;
      }
      if (outcome.sections[0] == 1) retained.push_back(t);
    }
    if (dir_ == 2) return;
    // Nothing to ask, so the way the walk came is restored; dir_ was forced to 1 for the analysis
    // and would otherwise turn a way back around.
    if (retained.empty()) {
      dir_ = entry;
      return;
    }
    dir_ = 1; // the entries are shown again from the first
    ForEach(retained, [&](int t, int saved, int* shown, int* answer) {
      const auto& row = table_[static_cast<std::size_t>(t)];
      NamingRulesChoice choice;
      choice.operation = row.convert == 0 ? 1 : row.conversionMethod == 1 ? 3 : 0;
      choice.sourceType = t;
      choice.sourceImageType = sourceImageType_;
      choice.soundFlag = row.partSelection == 1 || row.halfScreenItems == 1 ? 1 : 0;
      choice.targetType = row.targetSamplerType;
      const int target = row.targetSamplerType;
      choice.targetImageType =
          target >= 0 && target < kTypes ? ImageType{imageTypes_[static_cast<std::size_t>(target)]} : target_.imageType;
      choice.target = &target_;
      int st = 1;
      ResultRecord chosen;
      current_ = ChooseNamingRules(ctx_, current_, depth_, choice, shown, &chosen, NumberAsOutcome(&st).get());
      *answer = st;
      (void)saved;
    });
  }

  // Meant for listed targets, since the image type is filled in only when RebuildTargets lists
  // one. A failed lookup counts as no.
  bool HoldsOs(int t) {
    ImageTypeInfo info;
    int present = 0;
    return GetImageTypeInfo(ctx_, imageTypes_[static_cast<std::size_t>(t)], info, present).ok() && present &&
           info.OsInImage == 1;
  }

  void Step20() {
    bool any = false;
    for (int t : targets_)
      if (HoldsOs(t)) any = true;
    if (!any) {
      // With no target able to hold a system, mode 1 and no reuse are set for all of them. This
      // replaces settings from an earlier pass that had other targets.
      if (dir_ == 1) {
        osMode_ = 1;
        osSecond_ = 1;
        osReuse_ = 0;
        for (int t : targets_) {
          specs_[static_cast<std::size_t>(t)].format.reuseSourceOs = 0;
          specs_[static_cast<std::size_t>(t)].format.osMode = 1;
        }
      }
      return;
    }
    const int floppy = targetKind_ == 3 ? 1 : 0;
    const int carry = q_.osCarryMode != 0 ? 1 : 0;
    int st = 1;
    const bool asking = Prefs().ReviewOs == 1;
    // The disk preference counts for floppies and while locations_ is 0, the folder preference for
    // the rest. Kind 3 with locations_ 1 thus takes the disk one, and kind 2 with locations_ 1 the
    // folder one.
    const int computed = locations_ == 0 || floppy ? Prefs().OsOnTargetDisks : Prefs().OsFromFolder;
    if (asking) {
      OsPreferenceAnswers os{.file = computed, .disk = Prefs().OsOnTargetDisks, .source = osReuse_};
      current_ = DefineOsPreferences(ctx_, current_, depth_,
                                     {.objectKind = targetKind_,
                                      .form = 1,
                                      .split = locations_,
                                      .sourceQuestion = carry,
                                      .usePassed = 1,
                                      .fileFlag = floppy ? 0 : 1,
                                      .diskFlag = floppy},
                                     &os, NumberAsOutcome(&st).get());
      osMode_ = os.file;
      osSecond_ = os.disk;
      osReuse_ = os.source;
    }
    // Accepted answers go into the preferences at once, so they stay even if the user later backs
    // out of the walk. After ESC the preferences and the specs keep their former values.
    if (st == 1) {
      if (asking) {
        Prefs().OsOnTargetFiles = osMode_;
        Prefs().OsOnTargetFilesManual = osSecond_;
        Prefs().OsReuseSource = osReuse_;
      } else {
        // Unasked, the settings come from the preferences and are mirrored into the pair for
        // target files, just as an answer would be.
        osMode_ = computed;
        Prefs().OsOnTargetFiles = osMode_;
        osReuse_ = Prefs().OsReuseSource;
        osSecond_ = Prefs().OsOnTargetDisks;
        Prefs().OsOnTargetFilesManual = osSecond_;
      }
      // Makes the title of the list in Step22 speak of an alternative system, for a source that
      // holds none.
      if (carry) osCarryPref_ = osReuse_;
      for (int t : targets_) {
        specs_[static_cast<std::size_t>(t)].format.reuseSourceOs = osReuse_;
        specs_[static_cast<std::size_t>(t)].format.osMode = osMode_;
      }
    }
    Simple(st);
  }

  void Step21() {
    // Reads the source, so it runs only on the way forward and only for a request that carries the
    // system over in mode 2.
    if (dir_ != 1 || !AddsOs(osMode_) || q_.osCarryMode != 2) return;
    for (int t : targets_) {
      auto& flags = osFlags_[static_cast<std::size_t>(t)];
      // The source is read once per target. Later passes only decide again whether the result is
      // used, so switching reuse off and on costs no second extraction and adds no temporary
      // files.
      if (flags[0] == 1) {
        flags[3] = osReuse_ == 1 && flags[1] == 1 ? 1 : 0;
        continue;
      }
      if (osReuse_ != 1) {
        // Not extracted: a later pass that answers "reuse" extracts it.
        flags = {0, 0, 0, 0};
        continue;
      }
      // The transfer gets a copy of the specs. Only the system found for this target is taken from
      // it, and the specs of the walk change no sooner than in Complete.
      TargetImageSpecTable copy{};
      for (int i = 0; i < kTypes; ++i) copy[static_cast<std::size_t>(i)] = specs_[static_cast<std::size_t>(i)];
      OsRunTransferRequest transfer;
      transfer.source = q_.sourceLocation;
      transfer.targetImageType = target_.imageType;
      transfer.compatibleImageType = target_.imageType;
      transfer.target = &target_;
      transfer.noun = "DOS";
      transfer.targetSamplerTypes = targets_;
      transfer.targetSpecs = &copy;
      // Read from the source and extracted into temporary files, on a
      // progress level of its own; a source without a fitting system leaves
      // the choice to the next step, a failure is shown where it happens.
      transfer.dataKind = 0;
      transfer.skipIsSuccess = 1;
      transfer.displayMode = 2;
      transfer.progress = {.progressOn = 1, .progressShare = 1000};
      transfer.showFailures = 1;
      OsTransferResult got;
      current_ = TransferOperatingSystem(ctx_, current_, depth_, transfer, &got);
      if (got.outcome != 1) {
        dir_ = 2;
        showError_ = false;
        return;
      }
      const int found = got.handled;
      if (got.count > 0) {
        // Collected over all targets, because Complete has to hand on or delete each of these
        // files and not just those of the last transfer.
        for (const OsInfo& os : got.list) extracted_.push_back(os);
        extractedCount_ += got.count;
        if (found == 1) temporaryOs_ = 1;
        foundOs_[static_cast<std::size_t>(t)] = copy[static_cast<std::size_t>(t)].os;
      }
      // Marked as read even if nothing fitting was found, so the source is not searched again on
      // each pass.
      flags[0] = 1;
      flags[1] = found;
      if (got.count > 0 && found == 1) {
        flags[2] = IsEiiHardDiskOsRecord(ctx_, foundOs_[static_cast<std::size_t>(t)]);
        flags[3] = 1;
      } else {
        flags[2] = 0;
        flags[3] = 0;
      }
    }
  }

  void Step22() {
    if (!AddsOs(osMode_)) return;
    ForEach(targets_, [&](SamplerType t, int saved, int* shown, int* answer) {
      TargetImageSpec& s = specs_[static_cast<std::size_t>(t)];
      // The system from the source will be used, so there is nothing to choose. The stored flag is
      // cleared for now, and Complete sets it together with the extracted system.
      if (osFlags_[static_cast<std::size_t>(t)][3] == 1) {
        s.format.osStored = 0;
        *shown = 0;
        *answer = saved;
        return;
      }
      const ImageType imageType = imageTypes_[static_cast<std::size_t>(t)];
      if (!HoldsOs(t)) {
        *shown = 0;
        *answer = saved;
        return;
      }
      TargetOsChoiceRequest choice;
      choice.targetImageType = imageType;
      choice.targetSamplerType = t;
      choice.nameVariant = 1;
      choice.titleMode = osMode_;
      choice.alternative = osCarryPref_;
      // Coming back here, the list opens on the system chosen before, which is why chosenOs_ is
      // loaded from the spec before the call.
      choice.preselect = s.format.osStored;
      choice.blankEntry = 1;
      chosenOs_ = s.os;
      int blank = 0, st = 1;
      current_ = SelectTargetOs(ctx_, current_, depth_, choice, &chosenOs_, &blank, &st);
      *shown = 1;
      *answer = st;
      if (st == 2) {
        dir_ = 2;
        showError_ = false;
        return;
      }
      if (st == 1) {
        // The spec keeps its old system after the blank entry; only the stored flag says that it
        // does not count. ESC changes neither.
        if (blank == 1) s.format.osStored = 0;
        else {
          s.format.osStored = 1;
          s.os = chosenOs_;
        }
      }
    });
  }

  void Step23() {
    ForEach(targets_, [&](SamplerType t, int saved, int* shown, int* answer) {
      TargetImageSpec& s = specs_[static_cast<std::size_t>(t)];
      *shown = 0;
      *answer = saved;
      // The requested type serves if it holds a system in the image or stands alone. An affiliated
      // type without one gives way to the member for this sampler type.
      const ImageType imageType = requestedInfo_.OsInImage == 1 || target_.affiliated == 0
                                ? target_.imageType
                                : imageTypes_[static_cast<std::size_t>(t)];
      const int reuse = q_.osCarryMode != 0 ? s.format.reuseSourceOs : 0;
      const int mode = s.format.osMode;
      const int stored = s.format.osStored;
      // Stays -1 when no configuration applies, and going forward that replaces one chosen on an
      // earlier pass.
      int config = -1;
      // Comes down to an adding mode with either reuse, or a chosen system and no reuse. Mode 2
      // with stored 0 and reuse 0 asks nothing, while stored 0 with reuse 1 does.
      if (AddsOs(mode) && !(mode == 0 && stored == 0 && reuse == 0) && ((stored == 1 && reuse == 0) || reuse == 1)) {
        PhysicalConfigurationChoice choice;
        choice.targetImageType = imageType;
        // The extracted system comes first, then the chosen one. When the source's system is to be
        // reused but has not been extracted, a built EII hard disk record stands in for it.
        if (osFlags_[static_cast<std::size_t>(t)][3] == 1) choice.source = foundOs_[static_cast<std::size_t>(t)];
        else if (stored == 1 && reuse == 0) choice.source = s.os;
        else BuildEiiHardDiskOsRecord(ctx_, &choice.source);
        choice.sourceImageType = choice.source.location.imageType;
        // What the configuration list is told of the system the target gets.
        ConfigChoiceOptions told{.targetFlag = 1, .detectionFlag = 1, .sourceValue = 0};
        // A chosen system without reuse gives detection 0 and source 1. With reuse, detection
        // stays 1, and source is 2 if the chosen alternative is an EII hard disk system, otherwise
        // 0.
        if (stored == 1 && reuse == 0) {
          told.detectionFlag = 0;
          told.sourceValue = 1;
        } else if (stored == 1) {
          told.sourceValue = IsEiiHardDiskOsRecord(ctx_, s.os) == 1 ? 2 : 0;
        }
        PackConfigChoiceOptions(ctx_, 0, told, &choice.packedOptions);
        // The list says when the system is added; it is asked only where the OS settings are.
        choice.subMode = mode;
        choice.askAllowed = Prefs().ReviewOs;
        ResultRecord unshown;
        int st = 1, asked = 0;
        current_ = ChoosePhysicalConfiguration(ctx_, current_, depth_, choice, &config, &unshown,
                                               NumberAsOutcome(&st).get(), &asked);
        // A record handed back is left for Complete to show; without one the failure counts as
        // shown already.
        if (st == 2) {
          if (!unshown.ok()) result_ = unshown;
          else showError_ = false;
          dir_ = 2;
          return;
        }
        // ESC on the list goes back; a configuration taken unasked keeps the way.
        *shown = asked;
        *answer = st;
      }
      // Stored on the answer given here, also when the walk came back to it.
      const int after = !*shown && saved != 1 ? saved : *answer; // as AfterScreen decides
      if (after == 1) s.physicalConfig = config;
    });
  }

  void Step24() {
    const int n = static_cast<int>(targets_.size());
    int p = dir_ == 1 ? 1 : n;
    while (p >= 1 && p <= n && dir_ != 2) {
      const SamplerType t = targets_[static_cast<std::size_t>(p - 1)];
      TargetImageSpec& s = specs_[static_cast<std::size_t>(t)];
      // Worked on as a copy, so backing out of the location screen leaves the target's earlier
      // location untouched.
      LocationRecord location = s.location;
      bool shared = false;
      // Targets on a medium can share it. If the type at the location of target 2 also lists
      // sampler type 5, target 5 gets that location without a question. Only targets earlier in
      // the list are compared, as theirs are already settled.
      if (IsDiskTargetKind(targetKind_)) {
        for (int j = 0; j < p - 1 && !shared; ++j) {
          const TargetImageSpec& earlier = specs_[static_cast<std::size_t>(targets_[static_cast<std::size_t>(j)])];
          ImageTypeInfo info;
          int present = 0;
          ResultRecord r = GetImageTypeInfo(ctx_, earlier.location.imageType, info, present);
          if (r.ok() && !present)
            r = MakeResult(1557, 'F', Format("Target image type %d not supported. QORV can not continue.",
                                             earlier.location.imageType.value()));
          if (!r.ok()) return Fail(r);
          for (int k = 0; k < info.SamplerTypeCount; ++k)
            if (info.SamplerTypes[static_cast<std::size_t>(k)] == t) shared = true;
          if (shared) location = earlier.location;
        }
      }
      const int saved = dir_;
      int shown = 0, st = saved;
      // Asked only on the way forward. After ESC at the third target, the loop runs down past the
      // first two without a question and leaves the step with dir_ 0.
      if (saved == 1 && !shared) {
        const ImageType imageType = imageTypes_[static_cast<std::size_t>(t)];
        ResultRecord chosen;
        current_ = SelectTargetLocation(
            ctx_, current_, depth_, {.imageType = imageType, .samplerType = t, .userChoosesFolders = locations_},
            &location, &chosen, &shown, &st);
        if (st == 2) {
          dir_ = 2;
          showError_ = false;
          return;
        }
        dir_ = st;
      }
      if (dir_ == 1) {
        if (!shown && saved != 1) {
          p -= 1;
          continue;
        }
        s.location = location;
        // Protects the chosen folder from the defaults of RebuildTargets. A medium is not marked,
        // so its location may be set up anew if its target leaves the list and returns.
        if (!IsDiskTargetKind(targetKind_)) locationDone_[static_cast<std::size_t>(t)] = 1;
        p += 1;
      } else {
        p -= 1;
      }
    }
  }

  // The conditions stand here or inside the step. In either place a step that does not apply
  // leaves dir_ alone, so it is skipped in both directions.
  void RunStep(int step) {
    if (step == 1) return Step1();
    if (step == 2) {
      if (Prefs().ReviewAutomation == 1) Step2();
      return;
    }
    if (step == 3) {
      // Both flags can change with the copy choices, so they are tested on each visit and not
      // settled once in Prepare.
      if (emaxCross_ && methodOpen_ && target_.affiliated == 0) Step3();
      return;
    }
    if (step == 4) {
      if (anyConversion_) Step4();
      return;
    }
    if (step == 5) {
      if (anyConversion_) Step5();
      return;
    }
    if (step == 6) return Step6();
    if (step >= 7 && step <= 18) return Step7to18(step);
    if (step == 19) return Step19();
    if (step == 20) return Step20();
    if (step == 21) return Step21();
    if (step == 22) return Step22();
    if (step == 23) return Step23();
    if (step == 24) return Step24();
  }

  void Walk() {
    int step = 1;
    while (step >= 1 && step <= kLastStep && dir_ != 2) {
      if (step == 1) {
        RunStep(1);
        if (dir_ == 2) break;
        // Step 1 comes before the targets are listed, because its answers decide them. Going back
        // from it leaves the walk.
        step = dir_ == 1 ? 2 : 0;
        if (step == 0) break;
      }
      // Has to come before any later step, since those go through targets_ and read the image
      // types that are filled in here.
      RebuildTargets();
      if (dir_ == 2) break;
      while (step >= 2 && step <= kLastStep) {
        RunStep(step);
        if (dir_ == 2) {
          step = 0;
          break;
        }
        step += dir_ == 1 ? 1 : -1;
        // Each step back returns to the outer loop, so the targets are listed again before the
        // step reached runs. ESC in step 5 leads to step 4, and from there to step 1 if nothing on
        // the way stops it.
        if (dir_ == 0) break;
      }
    }
    if (step < 1 && dir_ != 2) dir_ = 0;
  }

  void Complete() {
    if (dir_ == 1) {
      for (int t : targets_) {
        TargetImageSpec& s = specs_[static_cast<std::size_t>(t)];
        s.format.imageType = imageTypes_[static_cast<std::size_t>(t)];
        s.format.objectKind = targetKind_;
        const auto& flags = osFlags_[static_cast<std::size_t>(t)];
        // The extracted system is entered like a chosen one and reuse is switched off, so the spec
        // now names the file itself and no longer asks for the source's system.
        if (flags[0] == 1 && flags[1] == 1 && flags[3] == 1) {
          s.format.osStored = 1;
          s.format.reuseSourceOs = 0;
          s.os = foundOs_[static_cast<std::size_t>(t)];
        }
      }
    }
    if (dir_ != 1) {
      // Starts as true, so with no temporary systems the list is simply emptied and nothing goes
      // to the caller.
      bool allDeleted = true;
      if (temporaryOs_ == 1)
        for (const OsInfo& os : extracted_)
          if (!DeleteProcessFile(ctx_, os.location.fullPath).ok()) allDeleted = false;
      if (allDeleted) {
        temporaryOs_ = 0;
        extractedCount_ = 0;
        // Reached only if each file is gone. After a single failure the whole list goes out,
        // including entries whose file has been deleted by now.
        extracted_.clear();
      } else if (out_.osList != nullptr) {
        // Files that could not be deleted go to the driver, which tries again.
        *out_.osList = extracted_;
        if (out_.osCount != nullptr) *out_.osCount = extractedCount_;
        if (out_.temporaryOs != nullptr) *out_.temporaryOs = temporaryOs_;
      }
    }
    // The caller's records change only when the walk is completed, so after ESC or a failure they
    // still hold what was handed in.
    if (dir_ == 1) {
      if (out_.table != nullptr) *out_.table = table_;
      if (out_.specs != nullptr) *out_.specs = specs_;
      if (out_.locations != nullptr) *out_.locations = locations_;
      if (out_.partialFiles != nullptr) *out_.partialFiles = partial_;
      if (out_.conflicts != nullptr) *out_.conflicts = conflicts_;
      Prefs().AutomaticProcessingFlags = locations_ + 2 * partial_ + 4 * conflicts_;
      // The list is written only if something was extracted, the count on each completed walk; a
      // count of 0 therefore leaves the caller's list as it was.
      if (out_.osList != nullptr && extractedCount_ > 0) *out_.osList = extracted_;
      if (out_.osCount != nullptr) *out_.osCount = extractedCount_;
      if (out_.temporaryOs != nullptr) *out_.temporaryOs = temporaryOs_;
    }
    // Written on every outcome; for the caller this tells completed (1), backed out (0) and failed
    // (2) apart.
    if (out_.direction != nullptr) *out_.direction = dir_;
    if (dir_ == 2 && showError_ && !result_.ok()) current_ = ShowResultScreen(ctx_, result_, current_, 0, depth_);
  }

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  const TargetWalkRequest& q_;
  const TargetChoice& target_;
  TargetWalkRecords& out_;

  int dir_ = 1;
  // Cleared when a screen has already shown its own failure; otherwise result_ is shown at the
  // end.
  bool showError_ = true;
  ResultRecord result_ = InitResultRecord();
  SourceSamplerTable table_{};
  RunTargetSpecs specs_;
  int locations_ = 0, partial_ = 0, conflicts_ = 0;
  ImageType sourceImageType_ = kImageTypeNotChosen;
  int targetKind_ = 0;
  SamplerType targetType_ = kSamplerNone;
  ImageTypeInfo requestedInfo_;
  std::vector<SamplerType> targets_;
  std::array<ImageType, kTypes> imageTypes_{}; // of each listed target, found when it is first listed
  std::array<int, kTypes> locationDone_{};
  std::array<OsInfo, kTypes> foundOs_{};
  // Per target: [0] the source has been read, [1] the outcome of that transfer, [2] whether the
  // system found is an EII hard disk one, [3] whether it is used. Steps 22 and 23 go by [3] alone.
  std::array<std::array<int, 4>, kTypes> osFlags_{};
  OsInfo chosenOs_;
  bool anyConversion_ = false, emaxCross_ = false, someKept_ = false, someChanged_ = false, methodOpen_ = true,
       everyKept_ = false, sp12Target_ = false, multiLayer_ = false, stereo_ = false;
  int methodAnswer_ = 0;
  // The rows and flags as decided before the copy choices.
  struct Decision {
    // Filled by position from a braced list in Prepare, so the order of these fields must match
    // that list.
    SourceSamplerTable table{};
    bool anyConversion = false, emaxCross = false, methodOpen = true;
  } decided_;
  int osMode_ = 1, osSecond_ = 1, osReuse_ = 0, osCarryPref_ = 0;
  std::vector<OsInfo> extracted_;
  int extractedCount_ = 0;
  int temporaryOs_ = 0;
};

} // namespace

EventObject* DetermineTargetImageType(CallContext& ctx, EventObject* current, int* depth,
                                      const TargetWalkRequest& request, TargetWalkRecords& records) {
  // Made anew for each call, so only the records and the preferences carry anything over to the
  // next walk.
  TargetWalk walk(ctx, current, depth, request, records);
  return walk.Run();
}

} // namespace qorv
