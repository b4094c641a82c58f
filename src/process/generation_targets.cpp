/*
 * Settles, for each target sampler type of a generation run, the image type, object kind,
 * operating system, disk configuration and location, asking the user where the preferences allow
 * it. SelectTargetFileDiskType hands copies of the caller's table and specs to a step machine,
 * which goes through numbered steps and returns the copies only when the last step is passed.
 * Steps build on each other: the type list is found first, the image types chosen next, and the
 * naming, system and location steps read them. A step that shows nothing is passed silently, and
 * backing out returns to the last step that did show something.
 */
#include "process/generation_targets.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "prefs/folder_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "prefscreens/automation_preferences.h"
#include "prefscreens/naming_rules.h"
#include "prefscreens/os_preferences.h"
#include "prefscreens/wav_loop_screens.h"
#include "prefscreens/sample_amplification.h"
#include "prefscreens/sp12/sp12_conversion_screens.h"
#include "process/target_format.h"
#include "process/target_os.h"
#include "process/target_location.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "process/target_image_type.h"
#include "process/target_menus.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Highest case in RunStep; Run counts from 1 up to it, so adding a step means changing both.
constexpr int kLastTargetStep = 15;

// Trailing separators go first, otherwise the part after the last one would be empty:
// "D:\BANKS\EMU\" gives "EMU". Text without a separator comes back whole, and text of separators
// only gives an empty name.
std::string LastFolderName(const std::string& folder) {
  std::string f = folder;
  while (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
  const std::size_t cut = f.find_last_of("\\/");
  return cut == std::string::npos ? f : f.substr(cut + 1);
}

// Kinds 2 and 4 are counted as hard disks and 3 as a floppy in SummariseKinds; any other kind is
// handled as a file that lives in a folder.
bool IsDiskOrDiskImageKind(int kind) { return kind == 2 || kind == 3 || kind == 4; }

// One pass of SelectTargetFileDiskType over its steps, on working copies
// that are written back when the last step is passed.
class GenerationTargetSteps {
public:
  // The table and specs are copied, but the request is held by reference and must outlive the
  // object. loopSummary unfolds into three flags: 1 loops only, 2 several kinds of loop, 3 several
  // loops of one kind, 4 both. ReviewCopyConversion is read once here, so the set of reviewed
  // steps stays the same while the user goes back and forth.
  GenerationTargetSteps(CallContext& ctx, EventObject* current, int* depth, const GenerationTargetRequest& request,
                        GenerationCountTable& counts, RunTargetSpecs& specs)
      : ctx_(ctx), current_(current), depth_(depth), request_(request), table_(counts), work_(specs),
        preparing_(request.preparation == 1), reviewed_(Prefs().ReviewCopyConversion == 1),
        locationSet_(kRunSamplerTypes, 0), loops_(request.loopSummary >= 1),
        severalKinds_(request.loopSummary == 2 || request.loopSummary == 4),
        severalOfKind_(request.loopSummary == 3 || request.loopSummary == 4) {}

  // *state 1 done, 0 backed out of the first step, 2 failed.
  EventObject* Run(int* flags, int* state);
  // The accessors give results worth keeping only after Run has ended with state 1; after 0 or 2
  // the copies may be half changed.
  const GenerationCountTable& table() const { return table_; }
  const RunTargetSpecs& work() const { return work_; }
  int typeCount() const { return static_cast<int>(types_.size()); }

private:
  ResultRecord FindTypes();
  void RunStep(int step, int* st, int* shown);
  void ChooseTypes(int* st, int* shown);
  void SummariseKinds();
  void ReviewAutomation(int* st, int* shown);
  void ChooseHalfBankKind(int* st, int* shown);
  void ChooseAmplification(int* st, int* shown);
  void EditNaming(int* st, int* shown);
  void ChooseOsModes(int* st, int* shown);
  void ChooseOs(int* st, int* shown);
  void ChooseConfigurations(int* st, int* shown);
  void ChooseLocations(int* st, int* shown);

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  const GenerationTargetRequest& request_;
  // One row per sampler type: column 0 decides whether the type takes part, columns 1 to 3 hold
  // its counts by source kind.
  GenerationCountTable table_;
  RunTargetSpecs work_;
  int* flags_ = nullptr; // the three automation flags
  const bool preparing_, reviewed_;
  std::vector<SamplerType> types_;
  // Indexed by sampler type value. 1 means a file target already has its location, which
  // ChooseTypes then leaves alone when the user comes back.
  std::vector<int> locationSet_;
  bool hardDisk_ = false, loopTypeFlag_ = false, sp12_ = false;
  // Columns 1 to 3 of the table summed over all types. An entry above 0 at index 2 makes the
  // naming steps treat the source as WAV files.
  int subtypeCount_[3] = {0, 0, 0};
  const bool loops_, severalKinds_, severalOfKind_;
  // The object kind shared by all targets, or -2, -3 or -4 for a mixture; see SummariseKinds.
  int commonKind_ = -2;
  ImageType commonImageType_ = kImageTypeNone;
  // Set when a menu choice changes an object kind; it stays set even if the user later changes
  // back.
  bool kindChanged_ = false;
  // Rebuilt by ChooseOsModes and read by ChooseOs, so step 12 must run before step 13.
  std::vector<SamplerType> osTypes_;
  // True while a step is re-entered after backing out. Steps that loop over several types may then
  // start from the last one, so the user meets the questions in reverse.
  bool backwards_ = false;
  // A step that fails with a record of its own leaves it here for Run to show; while it is still
  // ok, Run returns without a result screen.
  ResultRecord failure_ = InitResultRecord();
};

// Each step answers through st: 1 goes on, 0 goes back, 2 ends the run. The screen's key is
// cleared on the way out after a cancel or a step failure, so that the caller does not act on the
// key that ended the step.
EventObject* GenerationTargetSteps::Run(int* flags, int* state) {
  flags_ = flags;
  ResultRecord r = FindTypes();
  if (!r.ok()) {
    *state = 2;
    return ShowResultScreen(ctx_, r, current_, 0, depth_);
  }
  // Stack of the steps that showed a screen. With 1, 4 and 12 on it, backing out of 13 pops 12 and
  // runs it again; backing out of 12 then leads to 4.
  std::vector<int> shownSteps;
  int step = 1;
  while (step >= 1 && step <= kLastTargetStep) {
    // Starting at 1 with nothing shown lets a step that does not apply simply return and count as
    // passed.
    int st = 1;
    int shown = 0;
    RunStep(step, &st, &shown);
    if (st == 2) {
      *state = 2;
      if (!failure_.ok()) current_ = ShowResultScreen(ctx_, failure_, current_, 0, depth_);
      if (current_ != nullptr) current_->key = 0;
      return current_;
    }
    if (st == 0) {
      // Back to the last step that showed something.
      while (!shownSteps.empty() && shownSteps.back() >= step) shownSteps.pop_back();
      // With no earlier screen to return to, backing out leaves the whole selection.
      if (shownSteps.empty()) {
        *state = 0;
        if (current_ != nullptr) current_->key = 0;
        return current_;
      }
      step = shownSteps.back();
      shownSteps.pop_back();
      backwards_ = true;
      continue;
    }
    // Only steps that showed something are recorded; returning to a silent one would pass it at
    // once and bring the user forward again.
    if (shown) shownSteps.push_back(step);
    backwards_ = false;
    ++step;
  }
  return current_;
}

// The target sampler types of the items and their preferred target types.
ResultRecord GenerationTargetSteps::FindTypes() {
  for (int t = 0; t < kRunSamplerTypes; ++t) {
    // Types without items are left out of the list, and so out of every later question.
    if (table_[static_cast<std::size_t>(t)][0] <= 0) continue;
    types_.push_back(SamplerType{t});
    SamplerFormat& f = work_[static_cast<std::size_t>(t)].format;
    f.samplerType = SamplerType{t};
    // A fixed target applies to all types alike, and its object kind is taken as given without a
    // catalogue lookup.
    if (request_.fixedTarget == 1) {
      f.imageType = request_.fixedImageType;
      f.objectKind = request_.fixedObjectKind;
    } else {
      // The preference table is addressed by catalogue index, not by sampler type value. An index
      // outside the table gives no image type instead of reading past its end.
      const int index = GetIndexOfSamplerType(ctx_, SamplerType{t});
      f.imageType = index >= 0 && index < kTargetTableSize
                        ? ImageType{PrefTables().TargetFileType[static_cast<std::size_t>(index)]}
                        : kImageTypeNone;
      int kind = 0;
      ResultRecord r = GetImageTypeObjectKind(ctx_, f.imageType, kind);
      if (!r.ok()) return r;
      f.objectKind = kind;
    }
    if (f.objectKind == 2 || f.objectKind == 4) hardDisk_ = true;
    if (t == kSamplerSp12) sp12_ = true;
    // One type with loop support is enough, so the lookup stops after the first. A failed lookup
    // only means that this type does not count.
    if (!loopTypeFlag_) {
      SamplerTypeInfo info;
      if (GetSamplerTypeInfo(ctx_, SamplerType{t}, -1, &info).ok() && info.LoopSupport == 1) loopTypeFlag_ = true;
    }
  }
  // Column 0 is the total and is skipped: rows 5,2,0,3 and 4,1,1,2 give the sums 3, 1 and 5.
  for (int k = 0; k < 3; ++k)
    for (SamplerType t : types_) subtypeCount_[k] += table_[static_cast<std::size_t>(t)][static_cast<std::size_t>(k + 1)];
  return InitResultRecord();
}

// The conditions are tested each time a step is reached, so an answer changed on the way back can
// bring in or drop later steps.
void GenerationTargetSteps::RunStep(int step, int* st, int* shown) {
  switch (step) {
  case 1: ChooseTypes(st, shown); break;
  case 2: ReviewAutomation(st, shown); break;
  case 3: ChooseHalfBankKind(st, shown); break;
  // The preference screens below count as shown, so that ESC on a later
  // step comes back to them.
  case 4: ChooseAmplification(st, shown); break;
  // Unlike the WAV question in the next step, this one is also asked in preparation mode.
  case 5:
    if (reviewed_ && sp12_ && (subtypeCount_[0] > 0 || subtypeCount_[1] > 0)) {
      current_ = ChooseSoundTuneDecay(ctx_, current_, depth_, 1, NumberAsOutcome(st).get());
      *shown = 1;
    }
    break;
  case 6:
    if (reviewed_ && sp12_ && subtypeCount_[2] > 0 && !preparing_) {
      current_ = ChooseWavSoundTuneDecay(ctx_, current_, depth_, 0, NumberAsOutcome(st).get());
      *shown = 1;
    }
    break;
  case 7:
    if (reviewed_ && loops_ && !preparing_) {
      current_ = EditLoopConversionPreferences(ctx_, current_, depth_, 1, 1, kSamplerNone, NumberAsOutcome(st).get());
      *shown = 1;
    }
    break;
  // ConvertLoopsTo is read live here and in the next two steps, so a value changed during the run
  // takes effect; at 0 all three are skipped.
  case 8:
    if (reviewed_ && loops_ && !preparing_ && severalKinds_ && Prefs().ConvertLoopsTo != 0) {
      current_ = ChooseLoopTypePriority(ctx_, current_, depth_, 1, NumberAsOutcome(st).get());
      *shown = 1;
    }
    break;
  case 9:
    if (reviewed_ && loops_ && !preparing_ && severalOfKind_ && Prefs().ConvertLoopsTo != 0) {
      current_ = ChooseLoopSelection(ctx_, current_, depth_, 0, 0, NumberAsOutcome(st).get());
      *shown = 1;
    }
    break;
  case 10:
    if (reviewed_ && loops_ && !preparing_ && loopTypeFlag_ && Prefs().ConvertLoopsTo != 0) {
      current_ = ChooseLoopTypeConversion(ctx_, current_, depth_, 1, NumberAsOutcome(st).get());
      *shown = 1;
    }
    break;
  case 11: EditNaming(st, shown); break;
  case 12: ChooseOsModes(st, shown); break;
  case 13: ChooseOs(st, shown); break;
  case 14: ChooseConfigurations(st, shown); break;
  case 15: ChooseLocations(st, shown); break;
  default: break;
  }
}

// The target file or disk type per sampler type, and a first location.
void GenerationTargetSteps::ChooseTypes(int* st, int* shown) {
  const int n = static_cast<int>(types_.size());
  for (int i = 0; i < n && *st == 1; ++i) {
    // With three types the order is 0, 1, 2 going forward and 2, 1, 0 coming back.
    const SamplerType t = types_[static_cast<std::size_t>(backwards_ ? n - 1 - i : i)];
    SamplerFormat& f = work_[static_cast<std::size_t>(t)].format;
    // Kept to notice a change of kind made by the menu, which ReviewAutomation looks at.
    const int before = f.objectKind;
    if (request_.fixedTarget != 1 && !preparing_) {
      std::string name;
      int ok = 0;
      GetSamplerTypeNameUpper(ctx_, t, 0, &name, &ok);
      const TargetTypeMenuRequest menu{.targetSamplerType = t,
                                       .useRemembered = 1,
                                       .remember = 1,
                                       .bankTypeDefault = 1,
                                       .title = Format("PLEASE SELECT THE TARGET %s FILE/DISK TYPE", name.c_str()),
                                       .processKind = 3};
      TargetTypeMenuChoice choice;
      current_ = BuildTargetTypeMenu(ctx_, current_, depth_, menu, choice, st);
      if (choice.screenShown) *shown = 1;
      // A choice without an image type leaves the preferred or fixed target from FindTypes in
      // place.
      if (*st == 1 && choice.target.imageType != kImageTypeNone) {
        f.imageType = choice.target.imageType;
        f.objectKind = choice.objectKind;
      }
    }
    if (*st != 1) break;
    if (before != f.objectKind) kindChanged_ = true;
    // A disk location is set up afresh on each visit, since a new image type may need a different
    // one; a folder already chosen in step 15 is kept.
    if (locationSet_[static_cast<std::size_t>(t)] == 0) {
      LocationRecord& l = work_[static_cast<std::size_t>(t)].location;
      InitLocationForImageType(ctx_, f.imageType, &l);
      // Only file targets get a folder. Preparation mode uses the folder for temporary files, so
      // its output stays out of the user's normal target folder.
      if (!IsDiskOrDiskImageKind(f.objectKind)) {
        l.fullPath = GetTypeFolder(ctx_, preparing_ ? kImageTypeTemporary : f.imageType);
        l.name = LastFolderName(l.fullPath);
      }
      l.slot = -2;
      l.status = 1;
    }
  }
  // Must wait until every type has its final choice, because the summary compares all of them.
  if (*st == 1) SummariseKinds();
}

// The kind and type common to all targets, or the mix of them.
void GenerationTargetSteps::SummariseKinds() {
  int files = 0, disksHard = 0, floppies = 0;
  // -99 means no type has been looked at yet and -100 that two differ. Once -100 is set it stays,
  // as no later kind can equal it.
  commonKind_ = -99;
  for (SamplerType t : types_) {
    const SamplerFormat& f = work_[static_cast<std::size_t>(t)].format;
    if (f.objectKind == 2 || f.objectKind == 4) ++disksHard;
    else if (f.objectKind == 3) ++floppies;
    else ++files;
    if (commonKind_ == -99) {
      commonKind_ = f.objectKind;
      commonImageType_ = f.imageType;
    } else if (commonKind_ != f.objectKind || commonImageType_ != f.imageType) {
      commonKind_ = -100;
    }
  }
  // Differing targets are reduced to a group code: -4 for files without hard disks, -3 for hard
  // disks without files, otherwise -2. Kinds 2 and 4 together give -3; a file and a kind 2 target
  // give -2.
  if (commonKind_ == -100 || commonKind_ == -99) {
    commonKind_ = files > 0 && disksHard == 0 ? -4 : (disksHard > 0 && files == 0 ? -3 : -2);
    // The group code replaces the image type as well, so the automation screen does not receive
    // the type of the first target as if it stood for all.
    commonImageType_ = ImageType{commonKind_};
  }
  (void)floppies;
}

void GenerationTargetSteps::ReviewAutomation(int* st, int* shown) {
  if ((hardDisk_ || kindChanged_ || !preparing_) && Prefs().ReviewAutomation == 1 && !preparing_) {
    AutomationAnswers answers{.targets = flags_[0], .partialFiles = flags_[1], .conflicts = flags_[2]};
    current_ = DefineAutomationPreferences(ctx_, current_, depth_,
                                           {.imageType = commonImageType_,
                                            .targetCode = commonKind_,
                                            .codeGiven = 1,
                                            .askTargets = 1,
                                            .askPartialFiles = 1,
                                            .askConflicts = 1},
                                           &answers, shown, NumberAsOutcome(st).get());
    // The flags change only when the screen is confirmed. The first one is passed on to the
    // location screens in step 15.
    if (*st == 1) {
      flags_[0] = answers.targets;
      flags_[1] = answers.partialFiles;
      flags_[2] = answers.conflicts;
    }
  }
}

// Only the object kind is taken over; the half bank image type stays. The system and location
// steps read that kind later, so this has to come before them.
void GenerationTargetSteps::ChooseHalfBankKind(int* st, int* shown) {
  SamplerFormat& f = work_[static_cast<std::size_t>(kSamplerEmulatorI)].format;
  if (preparing_ || table_[kSamplerEmulatorI][0] <= 0 || !IsHalfBankType(f.imageType)) return;
  if (!reviewed_) {
    // The format is worked out on a fresh spec, so that nothing but its object kind reaches the
    // working copy.
    TargetImageSpec fresh;
    InitTargetImageSpec(ctx_, kSamplerEmulatorI, &fresh);
    current_ = PrepareTargetSamplerFormat(ctx_, current_, depth_, 1, kSamplerEmulatorI, kImageTypeEmuIHalfBank,
                                          nullptr, &fresh.format, st);
    if (*st == 1) f.objectKind = fresh.format.objectKind;
  } else {
    TargetImageTypeChoice choice;
    const int sourceKind = subtypeCount_[2] > 0 ? 2 : 0;
    current_ = SelectTargetImageType(ctx_, current_, depth_, kSamplerEmulatorI, sourceKind, 1, choice, st);
    *shown = choice.shown;
    if (*st == 1) f.objectKind = choice.modeCode;
  }
}

// The call is made for every type even when no question is allowed; ask is then 0. One screen
// shown for any type makes the step one to return to.
void GenerationTargetSteps::ChooseAmplification(int* st, int* shown) {
  for (SamplerType t : types_) {
    if (*st != 1) break;
    int amplificationShown = 0;
    current_ = ChooseSampleAmplification(ctx_, current_, depth_,
                                         {.samplerType = t, .ask = reviewed_ && !preparing_ ? 1 : 0}, nullptr,
                                         &amplificationShown, NumberAsOutcome(st).get());
    if (amplificationShown == 1) *shown = 1;
  }
}

// Works in two passes: the first lets each type's rules be edited and notes the types whose first
// section is set, the second asks those types for the rules to use. Only the second pass reverses
// its order on the way back.
void GenerationTargetSteps::EditNaming(int* st, int* shown) {
  if (!reviewed_ || preparing_) return;
  std::vector<int> changed;
  for (SamplerType t : types_) {
    NamingRulesRequest rules;
    rules.callerMode = 2;
    rules.sourceType = t;
    rules.sourceImageType = subtypeCount_[2] > 0 ? kImageTypeWav : kImageTypeConstruction;
    rules.targets = {t};
    rules.targetImageType = work_[static_cast<std::size_t>(t)].format.imageType;
    NamingRulesOutcome outcome;
    current_ = EditNamingRules(ctx_, current_, depth_, rules, &outcome);
    if (outcome.status == 2) {
      // Kept for Run, which shows the record after the step has ended.
      failure_ = outcome.result;
      *st = 2;
      break;
    }
    if (outcome.sections[0] != 0) changed.push_back(t);
  }
  const int n = static_cast<int>(changed.size());
  for (int i = 0; i < n && *st == 1; ++i) {
    const int t = changed[static_cast<std::size_t>(backwards_ ? n - 1 - i : i)];
    NamingRulesChoice choice;
    choice.operation = 2;
    choice.sourceType = t;
    choice.sourceImageType = subtypeCount_[2] > 0 ? kImageTypeWav : kImageTypeConstruction;
    choice.targetType = t;
    choice.targetImageType = work_[static_cast<std::size_t>(t)].format.imageType;
    int choiceShown = 0;
    ResultRecord chosen;
    current_ = ChooseNamingRules(ctx_, current_, depth_, choice, &choiceShown, &chosen, NumberAsOutcome(st).get());
    if (choiceShown) *shown = 1;
    if (*st == 2 && !chosen.ok()) failure_ = chosen;
  }
}

// Which targets hold an operating system, and whether they get one.
void GenerationTargetSteps::ChooseOsModes(int* st, int* shown) {
  // The step can run again after a change of target type, so types from the earlier visit must go.
  osTypes_.clear();
  for (SamplerType t : types_) {
    const ImageType imageType = work_[static_cast<std::size_t>(t)].format.imageType;
    ImageTypeInfo info;
    int present = 0;
    // A lookup can succeed without finding the type; that is turned into a fatal result here, as
    // HoldsOs would otherwise be read from an unfilled record.
    ResultRecord r = GetImageTypeInfo(ctx_, imageType, info, present);
    if (r.ok() && !present)
      r = MakeResult(1537, 'F', Format("Target image type %d not supported. QORV can not continue.", imageType.value()));
    if (!r.ok()) {
      failure_ = r;
      *st = 2;
      break;
    }
    if (info.HoldsOs != 0) osTypes_.push_back(t);
  }
  if (*st != 1) return;
  OsPreferenceAnswers os{.file = Prefs().OsOnTargetFiles, .disk = Prefs().OsOnTargetDisks};
  // Mode 1 for both is outside the modes 0, 2 and 3 that ChooseConfigurations acts on, so a
  // preparation run asks nothing about systems or configurations.
  if (preparing_) {
    os.file = os.disk = 1;
  } else if (osTypes_.size() == 1 && Prefs().ReviewOs == 1) {
    // Asked only when exactly one type holds a system, since the question is put for one object
    // kind. With several, the preferences apply unasked.
    const SamplerFormat& f = work_[static_cast<std::size_t>(osTypes_.front())].format;
    current_ = DefineOsPreferences(ctx_, current_, depth_,
                                   {.objectKind = f.objectKind,
                                    .form = 1,
                                    .fileFlag = f.objectKind != 3 ? 1 : 0,
                                    .diskFlag = f.objectKind == 3 ? 1 : 0},
                                   &os, NumberAsOutcome(st).get());
    *shown = 1;
  }
  for (SamplerType t : osTypes_) {
    SamplerFormat& f = work_[static_cast<std::size_t>(t)].format;
    // Only kind 3 follows the disk answer; hard disk kinds 2 and 4 follow the file answer.
    f.osMode = f.objectKind == 3 ? os.disk : os.file;
  }
}

void GenerationTargetSteps::ChooseOs(int* st, int* shown) {
  if (preparing_) return;
  for (SamplerType t : osTypes_) {
    SamplerFormat& f = work_[static_cast<std::size_t>(t)].format;
    if (f.osMode != 0 && f.osMode != 2 && f.osMode != 3) continue;
    TargetOsChoiceRequest choice;
    choice.targetImageType = f.imageType;
    choice.targetSamplerType = t;
    choice.nameVariant = 1;
    choice.titleMode = f.osMode;
    choice.preselect = f.osStored;
    choice.blankEntry = 1;
    int blank = 0;
    // Starts from the system already held, so a repeated visit can offer the earlier pick.
    OsInfo picked = work_[static_cast<std::size_t>(t)].os;
    current_ = SelectTargetOs(ctx_, current_, depth_, choice, &picked, &blank, st);
    if (*st == 1) {
      // The blank entry means no system is stored. The old pick stays in the spec but is not used
      // by the configuration step, which requires osStored 1.
      f.osStored = blank == 1 ? 0 : 1;
      if (blank != 1) work_[static_cast<std::size_t>(t)].os = picked;
    }
    *shown = 1;
    if (*st != 1) break;
  }
}

void GenerationTargetSteps::ChooseConfigurations(int* st, int* shown) {
  for (SamplerType t : types_) {
    TargetImageSpec& s = work_[static_cast<std::size_t>(t)];
    // Cleared on every visit, so a configuration chosen for an earlier system does not survive a
    // change of system.
    s.physicalConfig = -1;
    if ((s.format.osMode == 0 || s.format.osMode == 2 || s.format.osMode == 3) && s.format.osStored == 1) {
      PhysicalConfigurationChoice choice;
      choice.targetImageType = s.format.imageType;
      choice.source = s.os;
      choice.sourceImageType = s.os.location.imageType;
      // The list is told that the chosen system is the one stored on the target.
      ConfigChoiceOptions told{.targetFlag = 1, .detectionFlag = 0, .sourceValue = 1};
      PackConfigChoiceOptions(ctx_, 0, told, &choice.packedOptions);
      // The list says when the system is added; it is asked only where the OS settings are.
      choice.subMode = s.format.osMode;
      choice.askAllowed = Prefs().ReviewOs;
      // Taken unasked, the step is passed over on the way back.
      int asked = 0;
      current_ = ChoosePhysicalConfiguration(ctx_, current_, depth_, choice, &s.physicalConfig, nullptr,
                                             NumberAsOutcome(st).get(), &asked);
      // A configuration settled without a question does not make this a step to return to.
      if (asked == 1) *shown = 1;
      if (*st != 1) break;
    }
  }
}

// The target location per sampler type; a disk kind takes an earlier
// target's disk when that one can hold its type.
void GenerationTargetSteps::ChooseLocations(int* st, int* shown) {
  // An earlier disk target can serve a later type, so the order matters and this loop runs forward
  // even after backing out.
  for (std::size_t i = 0; i < types_.size() && *st == 1; ++i) {
    const SamplerType t = types_[i];
    TargetImageSpec& s = work_[static_cast<std::size_t>(t)];
    bool reused = false;
    if (IsDiskOrDiskImageKind(s.format.objectKind)) {
      for (std::size_t j = 0; j < i; ++j) {
        const TargetImageSpec& earlier = work_[static_cast<std::size_t>(types_[j])];
        // A disk is shared only between targets of the same object kind.
        if (earlier.format.objectKind != s.format.objectKind) continue;
        ImageTypeInfo info;
        int present = 0;
        ResultRecord r = GetImageTypeInfo(ctx_, earlier.format.imageType, info, present);
        if (r.ok() && !present)
          r = MakeResult(1558, 'F', Format("Target image type %d not supported. QORV can not continue.",
                                           earlier.format.imageType.value()));
        if (!r.ok()) {
          failure_ = r;
          *st = 2;
          break;
        }
        // The earlier disk fits if it has the same image type or lists this one among its exchange
        // types. If a second kind 3 target appears in the first one's list, it takes over that
        // location and no question is put for it.
        bool listed = earlier.format.imageType == s.format.imageType;
        // Bounded by both the stated count and the real size, so a count that is too high cannot
        // read past the list.
        for (int k = 0; k < info.ExchangeCount && k < static_cast<int>(info.ExchangeTypes.size()); ++k)
          if (info.ExchangeTypes[static_cast<std::size_t>(k)] == s.format.imageType) listed = true;
        if (listed) {
          s.location = earlier.location;
          reused = true;
          break;
        }
      }
    }
    if (*st != 1 || reused) continue;
    if (!preparing_) {
      // The location screens name the target family in their own titles.
      int shownFlag = 0;
      ResultRecord result;
      current_ = SelectTargetLocation(
          ctx_, current_, depth_,
          {.imageType = s.format.imageType, .samplerType = t, .userChoosesFolders = flags_[0]}, &s.location,
          &result, &shownFlag, st);
      if (flags_[0] == 0) *shown = 1;
    }
    // Matters when a later type is cancelled in this same step: going back through ChooseTypes
    // then keeps the folder chosen here.
    if (*st == 1 && !IsDiskOrDiskImageKind(s.format.objectKind)) locationSet_[static_cast<std::size_t>(t)] = 1;
  }
}

} // namespace

EventObject* SelectTargetFileDiskType(CallContext& ctx, EventObject* current, int* depth,
                                      const GenerationTargetRequest& request, GenerationCountTable& counts,
                                      RunTargetSpecs& specs, int* typeCount, AutomationFlags* automation,
                                      int* state) {
  *state = 1;
  // A short vector is grown and all its entries are set up anew, including those already there.
  // This happens on the caller's own vector and stays even if the user backs out.
  if (specs.size() < static_cast<std::size_t>(kRunSamplerTypes)) {
    specs.resize(kRunSamplerTypes);
    for (int t = 0; t < kRunSamplerTypes; ++t) InitTargetImageSpec(ctx, SamplerType{t}, &specs[static_cast<std::size_t>(t)]);
  }
  int flags[3] = {automation->targetLocations, automation->partialFiles, automation->problems};
  GenerationTargetSteps steps(ctx, current, depth, request, counts, specs);
  current = steps.Run(flags, state);
  // After a cancel or failure the caller's counts, flags and type count are left as they were.
  if (*state != 1) return current;
  counts = steps.table();
  specs = steps.work();
  automation->targetLocations = flags[0];
  automation->partialFiles = flags[1];
  automation->problems = flags[2];
  // Packs the three flags into bits 0 to 2, so 1, 0, 1 is kept as 5. This relies on each flag
  // being 0 or 1. A preparation run leaves the preference alone.
  if (request.preparation != 1) Prefs().AutomaticProcessingFlags = flags[0] | (flags[1] << 1) | (flags[2] << 2);
  *typeCount = steps.typeCount();
  return current;
}

} // namespace qorv
