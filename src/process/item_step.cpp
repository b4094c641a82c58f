/*
 * Settles, for one part and one image of an item, where the result goes and what its file and bank
 * are called, then hands the target name, header and writer's bank back through the step context.
 * One StepWork value carries the state: a phase runs while its status is 1, so a failure or
 * cancellation stops the phases after it. Names are proposed first, the prompt texts are composed
 * from them, and the target is then chosen and named. Header and bank data come last, because they
 * need the settled name and place.
 */
#include "process/item_step.h"

#include <algorithm>

#include "base/format.h"
#include "browse/drive_check.h"
#include "browse/file_name_screen.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/code_maps.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/conversion_source_traits.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "catalogue/sound_assignment.h"
#include "catalogue/text_utils.h"
#include "diskmgmt/source_recheck.h"
#include "files/file_name_proposal.h"
#include "files/unique_names.h"
#include "internal/numbered_names.h"
#include "internal/target_names.h"
#include "media/location_text.h"
#include "prefs/default_folders.h"
#include "prefs/naming_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/store_utils.h"
#include "prefs/working_folders.h"
#include "process/flow_plan.h"
#include "process/progress_plan.h"
#include "process/source_check.h"
#include "process/step_family_traits.h"
#include "process/target_disk_mark.h"
#include "process/target_naming.h"
#include "platform/keyboard.h"
#include "records/sampler_family.h"
#include "records/file_name_request.h"
#include "samplers/emax/emax_conversion.h"
#include "screen/event_types.h"
#include "screen/line_editor.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

// Columns a step title may take. The source name that closes a title gets what the title's head
// leaves of them.
constexpr int kTitleWidth = 78;
// Goes into indexState when the target is a file and no chosen bank location supplies a state
// byte; see PlaceBank.
constexpr std::uint8_t kFileBankState = 0x81;
constexpr int kDetailScreen = kScreenPage;

// The context's own screen table where it brings one, else a default table built on the first call
// and shared by later calls. RunFileNameScreen and CheckDriveAndDisk are called directly, so a
// table in the context does not replace them.
const ItemStepScreens& Screens(const ItemStepContext& c) {
  static const ItemStepScreens real;
  return c.screens != nullptr ? *c.screens : real;
}

// The type's banks are Emulator III family banks, which keep their header
// apart from a bank record.
bool IsEiiiTarget(SamplerType samplerType) {
  return ConversionSourceTraitsOf(static_cast<SamplerType>(samplerType)).record == SourceBankRecord::kEiiiBank;
}
// The type's banks are SoundFonts.
bool IsSoundFont(SamplerType samplerType) {
  return ConversionSourceTraitsOf(static_cast<SamplerType>(samplerType)).record == SourceBankRecord::kSf2Bank;
}
// Medium classes as the code below treats them: 0 and 1 are target files, 2 is a bank inside a
// hard-disk image file, 3 a whole floppy disk and 4 a bank on a hard disk. For 2 and 4 a bank line
// must be picked as well, so they need a target header before anything can be written.
bool IsBankLocation(int kind) { return kind == 2 || kind == 4; }

// Shortens by the user's display preference for file names. A width of zero or less gives an empty
// text instead of reaching the shortening call.
std::string FitMiddle(CallContext& ctx, const std::string& text, int width) {
  if (width <= 0) return std::string();
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, text, width);
}

// The location list, bank number and state byte of a target: the chosen
// bank location's, or the target file's alone.
void PlaceBank(BankHeader* header, const BankHeader* chosen, const FileNameRecord* file, int objectKind) {
  // The chosen location counts only for a bank medium and only when one is given; otherwise the
  // target is treated as a file with bank number 0. Without a file either, the location list ends
  // up empty and its count 0.
  if (IsBankLocation(objectKind) && chosen != nullptr) {
    header->bankNumber = chosen->bankNumber;
    header->indexState = chosen->indexState;
    header->locations = chosen->locations;
  } else {
    header->bankNumber = 0;
    header->indexState = kFileBankState;
    header->locations.clear();
    if (file != nullptr) header->locations.push_back(file->location);
  }
  // The count is kept beside the list and must be set again after every change of the list, in
  // either branch.
  header->locationCount = static_cast<std::int32_t>(header->locations.size());
}

// The working state of one call.
struct StepWork {
  int status = 1;      // 1 running, 2 failed, 0 cancelled, 3 done by reuse
  int showMark = 1;    // 1 failures are shown, 2 a called screen showed it, 0 not
  ResultRecord r = InitResultRecord();
  // The stage's number of parts, or the estimated number of target units for a translating last
  // stage; above 1 the names carry a part number level.
  int targetCount = 1;
  int perPreset = 0;   // one target bank per source preset
  // 0 when the parts share one prefix. 1 and 2 both give every part a name of its own: 1 builds
  // the file name from the bank name, 2 from the preset name rule with the part's sequence number.
  int namesPerPart = 0;
  int ownPrefix = 0;   // a set whose prefix is this part's own, not the one the first part settled
  // 1 when the name the user is asked for is a prefix and not a whole bank name; it also switches
  // the wording of the prompts.
  int prefixMark = 0;
  // The naming state of the target type, the longest bank name it takes, and whether the name step
  // may ask at all; ProposeNames sets the three together.
  int nameRequirement = 0, maxNameLength = 0, nameRequired = 0;
  // 0 unless several targets are numbered under style mark 1; then the preference's option plus 1,
  // so option 0 becomes style 1.
  int separatorStyle = 0;
  std::vector<std::int32_t> levels; // per numbering level: 0 parts, 1 sub-parts of a split target
  std::string bankName, prefix, baseName;
  // Set only when a bank name was split into number, head and name. The number stays -1 otherwise,
  // which tells ComposeSettledBankName to return the name unchanged.
  int numbered = 0, number = -1;
  std::string head, numberText; // numberText: "P" and the preset number
  int singleFile = 1, totalTargetFiles = 1, totalParts = 1;
  // Room the name rule leaves for a prefix; while it is 0 the limit of the bank name is used
  // instead.
  int maxPrefixLength = 0;
  int sourcePartTexts = 0, sourcePartNumber = 1;
  // 1 when the user takes part in choosing the target. It starts from the part's chooseTarget and
  // is raised later when no free file name was found.
  int askMark = 0;
  int nameStep = 0;
  int redraw = 0;
  // Both stay empty until a target is chosen, and ChooseTarget empties them again before each new
  // choice, so that a header from an abandoned choice can not be paired with a new file.
  std::optional<FileNameRecord> targetName;
  std::optional<BankHeader> targetHeader;
  // The bank a family copy will write. It stays empty for other copy functions, and the header
  // alone then describes the target.
  std::optional<BankRecord> writerBank;
  // Working copy of the target location. The screens change this copy, and the context receives it
  // at the end only if locationChanged was raised.
  LocationRecord stepLocation;
  int locationChanged = 0;
  // The sound of a two-sound target image that receives the item; it starts as the stage's
  // selectionOption and is replaced by the user's choice.
  int targetSound = -1;
  ItemStepTexts texts;
};

// Stores the result and ends the step, because later phases test for status 1. A second call would
// replace the first result, so callers check the status before they go on to another check.
// showMark is not touched: a caller whose screen has already shown the failure sets it to 2.
void Fail(StepWork& w, ResultRecord r) {
  w.status = 2;
  w.r = std::move(r);
}

// The target files of the stage's parts and whether the source's own part
// of a bank over several files is worth naming.
void CountTargetFiles(const ItemStepContext& c, StepWork& w) {
  const FlowStage& stage = *c.stage;
  const bool splitFlag = c.splitFollows == 1;
  bool multiTarget = false, multiSource = false;
  // Files are counted by targetPartCount and only while a split follows, parts by targetPartTotal
  // regardless of it. Two parts of three files each give 6 target files when a split follows, but
  // 2 when none does. A count of 0 in a part is taken as 1.
  if (w.perPreset == 0) {
    w.totalTargetFiles = 0;
    w.totalParts = 0;
    for (const FlowPart& part : stage.parts) {
      w.totalTargetFiles += part.targetMulti == 1 && splitFlag ? std::max(part.targetPartCount, 1) : 1;
      w.totalParts += part.targetMulti == 1 ? std::max(part.targetPartTotal, 1) : 1;
    }
    w.totalTargetFiles = std::max(w.totalTargetFiles, 1);
    w.totalParts = std::max(w.totalParts, 1);
    if (w.totalTargetFiles > 1) w.singleFile = 0;
  } else {
    // One bank per preset means that the number of files is not known from the parts, so the
    // totals keep their initial 1 and only the single-file mark is dropped.
    w.singleFile = 0;
  }
  for (const FlowPart& part : stage.parts) {
    if (part.targetMulti == 1) multiTarget = true;
    if (part.sourceMulti == 1 && part.sourcePartCount > 1) multiSource = true;
  }
  w.sourcePartNumber = c.itemBank != nullptr ? std::max(c.itemBank->diskNumber, 1) : 1;
  // The source's part is named only when target and source both span several files, the part is
  // not merged and more than one file results. In any other case the text would number something
  // the user does not see.
  w.sourcePartTexts = multiTarget && c.part->merged == 0 && multiSource && w.singleFile == 0 ? 1 : 0;
}

// The source's name for the names of the target.
std::string SourceBankName(CallContext& ctx, const ItemStepContext& c, SamplerType sourceSampler) {
  // Each kind of source keeps its name in a different record. A SoundFont or construction whose
  // own record is missing falls through to the item's bank, and with no record at all the name is
  // empty.
  std::string name;
  if (IsSoundFont(sourceSampler) && c.itemSoundFont != nullptr) name = c.itemSoundFont->header.name;
  else if (sourceSampler == kSamplerConstruction && c.itemConstruction != nullptr &&
           c.itemConstruction->bank != nullptr)
    name = c.itemConstruction->bank->name;
  else if (c.itemBank != nullptr) name = c.itemBank->name;
  return StripCharacter(ctx, name, ' ', 1);
}

// What every name proposal of one step starts from.
struct NameInputs {
  std::string sourceName;
  bool keepsSource = false;
  int contentMode = 0;
  SamplerType namingSampler{};
  int currentPresetRule = 0;
  int styleMark = 1;
  int namingState = 0, suffix = 0;
  bool afterPreset = false;
  LocationRecord source;
  std::string fileName, derived;
  TargetPresetNameRequest named; // the preset-name rule's inputs that every call shares
  std::string internalName;
  int usedCommon = 0;
};

// The rules, the source's names and the shared inputs of the name rule.
ResultRecord GatherNameInputs(CallContext& ctx, const ItemStepContext& c, SamplerType sourceSampler,
                              SamplerType namingSampler, StepWork& w, NameInputs& in) {
  const FlowStage& stage = *c.stage;
  in.sourceName = SourceBankName(ctx, c, sourceSampler);
  // True for a plain copy and for a conversion done by the family's copy. It decides between
  // ProposeKeptNames and ProposeConvertedNames.
  in.keepsSource = c.hasConversion == 0 || c.conversionFamilyCopy != 0;
  // 0 for a source that is no construction, 2 for construction subtype 2 and 1 for every other
  // subtype. The text composer derives its own mode differently: there subtype 0 stays 0.
  in.contentMode = sourceSampler == kSamplerConstruction ? (stage.constructionSubtype == 2 ? 2 : 1) : 0;
  in.namingSampler = namingSampler;
  in.currentPresetRule = AccessNamingRuleFlagA(ctx, 2, 1, namingSampler, 0, &in.usedCommon);
  const int fileRule = AccessNamingRuleFlagC(ctx, 2, 1, namingSampler, 0, &in.usedCommon);
  // The medium of the first stage, not of this one: an item that passes through intermediate files
  // is still named by the medium it came from.
  const int sourceKind = c.stages != nullptr && !c.stages->empty() ? c.stages->front().sourceMediumClass : 0;
  // Style 1 follows from a zero file rule or from a source on a bank medium or floppy, that is,
  // classes 2 to 4. Only a source that is a file of its own can get style 2.
  in.styleMark = fileRule == 0 || sourceKind == 2 || sourceKind == 3 || sourceKind == 4 ? 1 : 2;
  w.separatorStyle = w.targetCount >= 2 && in.styleMark == 1
                         ? AccessNamingRuleOption(ctx, 2, 1, 3, namingSampler, 0, &in.usedCommon) + 1
                         : 0;
  NamingRuleState state;
  ResultRecord r = GetNamingRuleState(ctx, stage.targetSamplerType, stage.targetImageType, in.keepsSource ? 1 : 0,
                                      static_cast<int>(stage.parts.size()), state);
  // The state fields are taken over before the result is tested, but on a failure ProposeNames
  // ends the step without using them.
  in.namingState = state.namingMode;
  in.suffix = state.suffixFlag;
  if (!r.ok()) return r;
  in.afterPreset = in.namingState == 2;
  // The name handed down by the context is the starting proposal; it remains for later parts and
  // images, for which no file rule is applied.
  w.baseName = c.nameText;
  in.source = c.itemLocation != nullptr ? *c.itemLocation : LocationRecord{};
  if (!MakeTargetFileName(ctx, 0, in.contentMode, 0, namingSampler, in.source, {}, &in.sourceName, &in.derived,
                          &in.fileName)
           .ok()) {
    // Without the rules' names the source's own name stands.
    in.derived.clear();
    in.fileName.clear();
  }
  const int separatorRule = AccessNamingRuleOption(ctx, 2, 1, 3, namingSampler, 0, &in.usedCommon);
  TargetPresetNameRequest& named = in.named;
  // These fields are the same for each use of the preset name rule. The callers copy the request
  // and set only the names, the sequence and the kind, so a change made in a copy does not reach
  // the next call.
  named.targetSamplerType = stage.targetSamplerType;
  named.targetImageType = stage.targetImageType;
  named.sourcePresetNumber = -1;
  named.bankSequence = 1;
  named.bankCount = 1;
  named.position16Rule = GetEiiiTargetModelPref(ctx, stage.targetImageType);
  named.useCurrentPreset = in.currentPresetRule;
  named.bankSuffixStyle = separatorRule;
  named.sourceKind = in.contentMode;
  // A status of 99 marks a bank whose presetName is to be used as its internal name; with any
  // other status the source's name stands in.
  in.internalName = c.itemBank != nullptr && c.itemBank->presetNameStatus == 99
                        ? StripCharacter(ctx, c.itemBank->presetName, ' ', 1)
                        : in.sourceName;
  return r;
}

// A copy, or a conversion the family's copy carries: the source's names go on.
ResultRecord ProposeKeptNames(CallContext& ctx, const ItemStepContext& c, StepWork& w, NameInputs& in) {
  // The base name of the file is worked out once, for the first image of the first part. Later
  // calls leave after the bank name is set.
  const bool firstImage = c.partIndex == 0 && c.imageIndex == 0;
  // Every part of a copy keeps its own bank name, so ProposeNames will clear the shared prefix and
  // its numbering level.
  w.namesPerPart = 1;
  NamingRuleState sourceState;
  if (in.currentPresetRule == 1 &&
      GetNamingRuleState(ctx, in.namingSampler, in.source.imageType, 0, 0, sourceState).ok() &&
      sourceState.namingMode == 2)
    in.named.useCurrentPreset = 0;
  if (firstImage && !in.fileName.empty()) w.baseName = in.fileName;
  const std::string given = in.derived.empty() ? in.sourceName : in.derived;
  // A name already given for this part takes precedence over the rules, and the rule's limit for
  // the prefix is then not asked for either.
  if (c.hasPartTargetName == 1) {
    w.bankName = c.partTargetName;
  } else {
    TargetPresetNameRequest bankRule = in.named;
    bankRule.sourceBankName = &given;
    bankRule.sourcePresetName = &in.internalName;
    std::int32_t room = 0;
    std::string head;
    ResultRecord r = MakeTargetPresetName(ctx, bankRule, {.name = &w.bankName, .head = &head, .headRoom = &room});
    if (!r.ok()) return r;
    // A room of 0 means that the rule set no limit; maxPrefixLength then stays 0 and falls back to
    // the bank name's limit in ProposeNames.
    if (room > 0) w.maxPrefixLength = room;
  }
  if (!firstImage) return InitResultRecord();
  TargetPresetNameRequest fileRule = in.named;
  fileRule.nameKind = in.styleMark;
  // The input name is copied first, because the rule writes its result into w.baseName, the same
  // string it would otherwise be reading.
  const std::string base = w.baseName;
  fileRule.sourceBankName = &base;
  fileRule.sourcePresetName = &in.internalName;
  // The sequence is the source's own part number, so part 2 of a bank over several files keeps a 2
  // in its target name. A value of -1 asks for no number.
  fileRule.fileSequence = w.sourcePartTexts == 1 && w.totalParts > 1 ? w.sourcePartNumber : -1;
  return MakeTargetPresetName(ctx, fileRule, {.name = &w.baseName});
}

// The converted bank's name, split into number, head and name when the
// rules number it.
void ChooseConvertedBankName(CallContext& ctx, const ItemStepContext& c, StepWork& w, const NameInputs& in,
                             int namingMode) {
  const FlowStage& stage = *c.stage;
  // The name given for this part comes first, then the name in the checked input, which is what
  // will be converted, and last the selected item's own name.
  if (c.hasPartTargetName == 1) w.bankName = c.partTargetName;
  else if (IsSoundFont(stage.sourceSamplerType) && c.checkedSf2Data != nullptr)
    w.bankName = c.checkedSf2Data->header.name;
  else if (stage.sourceSamplerType == kSamplerConstruction) w.bankName = in.sourceName;
  else if (c.checkedHeader != nullptr) w.bankName = c.checkedHeader->name;
  else w.bankName = in.sourceName;
  // Only a target of one preset per bank splits the name; in the other modes the bank name stays
  // whole.
  if (namingMode != 1) return;
  std::string numberText;
  const int number =
      MakeNumberedTargetName(ctx, 1, in.namingSampler, stage.targetSamplerType, &w.bankName, &numberText);
  // -1 means that the rules do not number this bank, so the name stays whole and w.numbered stays
  // 0.
  if (number == -1) return;
  std::string head, bank;
  // The first argument picks the piece: 1 the number, 2 the head, 0 the remaining name. All three
  // calls read the unsplit w.bankName, so it may be overwritten only after the last of them.
  MakeNumberedTargetName(ctx, 2, in.namingSampler, stage.targetSamplerType, &w.bankName, &head);
  MakeNumberedTargetName(ctx, 0, in.namingSampler, stage.targetSamplerType, &w.bankName, &bank);
  w.numbered = 1;
  w.number = number;
  w.numberText = "P" + numberText;
  w.head = head;
  w.bankName = bank;
}

// A translating conversion: a bank per part or preset, with a prefix and
// file names of the rules.
ResultRecord ProposeConvertedNames(CallContext& ctx, const ItemStepContext& c, const SamplerTypeInfo& targetInfo,
                                   StepWork& w, NameInputs& in) {
  const FlowStage& stage = *c.stage;
  // An SP-12 that takes the samples only gets one bank, not one per preset.
  const int singlePreset = targetInfo.MaxPresets == 1 && in.contentMode != 2 &&
                           IsSp12KeyMappingUsed(ctx, in.contentMode, stage.targetSamplerType) == 0 &&
                           AccessNamingRuleFlagB(ctx, 2, 1, in.namingSampler, 0, &in.usedCommon) == 0;
  // Mode 2 takes names from the current preset and wins over mode 1, which is for targets of one
  // preset per bank. With neither, mode 0 gives the parts one common prefix.
  const int namingMode = in.currentPresetRule == 1 && in.afterPreset ? 2 : singlePreset ? 1 : 0;
  // Only style 1 turns the mode into a name for every part. Mode 1 under style 2 therefore has
  // namesPerPart 0 but a prefix of its own, which ownPrefix records below.
  w.namesPerPart = in.styleMark == 1 ? namingMode : 0;
  ChooseConvertedBankName(ctx, c, w, in, namingMode);
  // The name shown for the source: a bank's internal name where it has one.
  std::string displayName = in.sourceName;
  if (IsSoundFont(stage.sourceSamplerType) && c.checkedSf2Data != nullptr)
    displayName = c.checkedSf2Data->header.name;
  else if (c.checkedHeader != nullptr)
    displayName = c.checkedHeader->presetNameStatus == 99 ? c.checkedHeader->presetName : c.checkedHeader->name;
  displayName = StripCharacter(ctx, displayName, ' ', 1);
  const int partCount = std::max(static_cast<int>(stage.parts.size()), 1);
  // Taken after ChooseConvertedBankName, so for a numbered bank this is the split name without its
  // number, unless the rules derived another one.
  const std::string given = in.derived.empty() ? w.bankName : in.derived;
  // The parts of a set that share a prefix are named by the one the first
  // part settled, which made every name of the set free.
  if (c.hasLaterImagesName == 1 && namingMode != 1 && w.namesPerPart == 0) {
    // Reusing the settled prefix matters: a prefix worked out again could be one that is already
    // taken in the folder, since the search for free names runs only where the prefix is settled.
    w.prefix = c.laterImagesName;
  } else if (namingMode == 1) {
    w.prefix = w.bankName;
    // Tells ChooseTargetFile that this part must search for a free name itself, although it is not
    // the first part and its name is a prefix.
    w.ownPrefix = w.namesPerPart == 0 ? 1 : 0;
  } else {
    TargetPresetNameRequest prefixRule = in.named;
    prefixRule.nameKind = in.styleMark;
    prefixRule.sourceBankName = &given;
    prefixRule.sourcePresetName = &displayName;
    // Sequence numbers start at 1 while partIndex starts at 0: partIndex 1 in a set of 3 is bank 2
    // of 3.
    prefixRule.bankSequence = c.partIndex + 1;
    prefixRule.bankCount = partCount;
    std::string name;
    std::int32_t room = 0;
    ResultRecord r = MakeTargetPresetName(ctx, prefixRule, {.name = &name, .head = &w.prefix, .headRoom = &room});
    if (!r.ok()) return r;
    // When the rule returns no head, its whole name serves as the prefix. An empty prefix would
    // make ChooseTargetFile treat a set as a single file.
    if (w.prefix.empty()) w.prefix = name;
    if (room > 0) w.maxPrefixLength = room;
  }
  // A part that shares the prefix needs no base name, and a later image belongs to a file whose
  // name is already settled. Parts with their own names go on for their first image.
  if ((c.partIndex != 0 && w.namesPerPart == 0) || c.imageIndex != 0) return InitResultRecord();
  if (w.namesPerPart == 1) {
    // The file name is made from the source name and this part's bank name under the naming code,
    // so parts whose banks are named differently can be told apart in the folder.
    const int code = GetNamingRuleCode(ctx, 2, 1, 1, in.namingSampler, 0, &in.usedCommon, &in.usedCommon);
    MakeTargetBankName(ctx, 0, code, &in.sourceName, &w.bankName, &w.baseName);
    return InitResultRecord();
  }
  TargetPresetNameRequest fileRule = in.named;
  fileRule.nameKind = in.styleMark;
  const std::string base = in.fileName.empty() ? given : in.fileName;
  fileRule.sourceBankName = &base;
  fileRule.sourcePresetName = &displayName;
  // Only parts with names of their own are numbered here. A shared name gets its part number
  // later, from the suffix plan, and would otherwise carry the number twice.
  if (w.namesPerPart != 0) {
    fileRule.bankSequence = c.partIndex + 1;
    fileRule.bankCount = partCount;
  }
  return MakeTargetPresetName(ctx, fileRule, {.name = &w.baseName});
}

// Proposes the bank name, the prefix and the base name of a final target.
void ProposeNames(CallContext& ctx, const ItemStepContext& c, SamplerType sourceSampler, SamplerType namingSampler,
                  const SamplerTypeInfo& targetInfo, StepWork& w) {
  NameInputs in;
  ResultRecord r = GatherNameInputs(ctx, c, sourceSampler, namingSampler, w, in);
  if (r.ok()) r = in.keepsSource ? ProposeKeptNames(ctx, c, w, in) : ProposeConvertedNames(ctx, c, targetInfo, w, in);
  if (!r.ok()) {
    Fail(w, r);
    return;
  }
  // Whatever the rules left empty is replaced by the source's name, so that a missing rule result
  // does not by itself lead to an empty file name.
  w.baseName = StripCharacter(ctx, w.baseName.empty() ? in.sourceName : w.baseName, ' ', 1);
  w.nameRequirement = in.namingState;
  w.maxNameLength = targetInfo.MaxNameLength;
  if (w.maxPrefixLength <= 0) w.maxPrefixLength = w.maxNameLength;
  // Only naming state 1 lets the name step ask for a name. In the other states the proposed name
  // is used without a question.
  w.nameRequired = in.namingState == 1 ? 1 : 0;
  w.prefixMark = in.suffix;
  if (w.namesPerPart != 0) {
    // Every part has a name of its own, asked for each part, so there is no
    // shared prefix and the parts are not numbered; only the files a part is
    // split into are.
    w.prefix.clear();
    w.prefixMark = 0;
    w.levels.clear();
    // Example: a part that goes onto 3 files keeps level 1, so its files are numbered by image. A
    // part that fits in one file has no level left and is named as a single file.
    if (c.splitFollows == 1 && c.part->targetMulti == 1 && c.part->targetPartCount > 1) {
      w.levels.push_back(1);
      w.singleFile = 0;
    } else {
      w.singleFile = 1;
    }
  }
}

// The name step: the proposals settled, asked when the name is this part's.
EventObject* RunNameStep(CallContext& ctx, EventObject* current, int* depth, ItemStepContext& c, StepWork& w) {
  w.nameStep = 1;
  // The name belongs to this call for the first image of the first part, or of any part without a
  // shared prefix. Other calls take over a name settled before and must neither report nor ask for
  // one.
  const bool ownName = c.imageIndex == 0 && (w.prefix.empty() || c.partIndex == 0);
  c.hasReportedPartName = ownName ? 1 : 0;
  // Every condition must hold before the user sees a screen; otherwise the proposals stand and the
  // step counts as done, because the status is left at 1.
  if (!(ownName && w.askMark == 1 && w.nameRequirement == 1 && w.nameRequired == 1)) return current;
  const int kind = c.stage->targetMediumClass;
  std::string title = w.texts.nameTitle, prompt = w.texts.namePrompt, where = w.texts.nameLocation;
  // A chosen bank location is named by its number: bank 7 is shown as B07. The wording is "in" for
  // an image file and "on" for a hard disk.
  if (IsBankLocation(kind) && w.targetHeader) {
    const std::string number = Format("%02d", w.targetHeader->bankNumber);
    title = Format("%sB%s%s", w.texts.bankNameTitle.c_str(), number.c_str(),
                   (kind == 2 ? w.texts.bankInTitle : w.texts.bankOnTitle).c_str());
    prompt = Format("%sB%s", w.texts.bankNamePrompt.c_str(), number.c_str());
    where = kind == 2 ? w.texts.bankInLine : w.texts.bankOnLine;
  }
  const bool prefix = w.prefixMark == 1;
  const std::string label = prefix ? "Suggested prefix is" : "Suggested bank name is";
  const std::string& proposal = prefix ? w.prefix : w.bankName;
  w.redraw = 1;
  TemporaryScreen screen(ctx, depth, kDetailScreen);
  SetScreenLine(*screen, 1, prompt);
  SetScreenLine(*screen, 2, where);
  // The label and the name together keep within 76 columns: "Suggested prefix is" has 19
  // characters, which leaves 54 for the name and 3 for the blank and the brackets.
  SetScreenLine(*screen, 3,
                Format("%s [%s]", label.c_str(),
                       FitMiddle(ctx, proposal, 73 - static_cast<int>(label.size())).c_str()));
  const std::string entered = EnterText(ctx, screen.get(), title, proposal, prefix ? "prefix" : "name",
                                        prefix ? w.maxPrefixLength : w.maxNameLength,
                                        GetNameCharsetId(ctx, c.stage->targetSamplerType), 0);
  // A closing key of 'Z' counts as cancelling and leaves the proposal unchanged, so a return to
  // the target choice starts from the same name. Any other key takes the entered text.
  if (screen->key == 'Z') w.status = 0;
  else if (prefix) w.prefix = entered;
  else w.bankName = entered;
  return current;
}

// Whether the step asks which sound of an Emulator I target image receives
// the item: whole images only, once per item.
bool ChoosesEmuISound(const ItemStepContext& c, const StepWork& w) {
  const FlowStage& stage = *c.stage;
  // A half-bank image has no second sound to choose from. The question needs either a
  // selectionValue of the part, or a user who takes part and a stage with a selectionOption of 0
  // or more. Asking at the first image of the first part alone keeps it to one question for each
  // item.
  return StepFamilyTraitsOf(stage.targetSamplerType).twoSounds && !IsHalfBankType(stage.targetImageType) &&
         (c.part->selectionValue != 0 || (w.askMark == 1 && stage.selectionOption >= 0)) && c.partIndex == 0 &&
         c.imageIndex == 0;
}

// The suffixes of the step's target names: the part and the image numbers
// on the numbering levels.
NameSuffixPlan StepSuffixPlan(const ItemStepContext& c, const StepWork& w) {
  // The plan holds the address of w.levels and not a copy. It must be used while w exists, and the
  // levels must not be changed between making the plan and applying it.
  return {.plain = w.perPreset,
          .firstNumber = c.partIndex,
          .secondNumber = c.imageIndex,
          .separatorStyle = w.separatorStyle,
          .slotCount = static_cast<int>(w.levels.size()),
          .slotFlags = &w.levels,
          .multi = c.part->targetMulti,
          .partTotal = c.part->targetPartCount};
}

// The suffixes of every file whose name this step settles: the images of
// this part, or of every part of the stage when the parts share the prefix
// settled here. Empty when the step writes one file under its name.
std::vector<std::string> SettledNameSuffixes(CallContext& ctx, const ItemStepContext& c, const StepWork& w,
                                             bool shared) {
  const std::vector<FlowPart>& parts = c.stage->parts;
  // With a shared prefix all parts count, because the later ones will not search again. Otherwise
  // only the files of the current part are looked at.
  const int first = shared ? 0 : c.partIndex;
  const int last = shared ? static_cast<int>(parts.size()) - 1 : c.partIndex;
  std::vector<std::string> suffixes;
  for (int p = first; p <= last; ++p) {
    const FlowPart& part = p >= 0 && static_cast<std::size_t>(p) < parts.size() ? parts[static_cast<std::size_t>(p)]
                                                                                : *c.part;
    // Example: a shared prefix over two parts, each split into 3 files, gives 6 suffixes. An
    // unsplit part gives one, whatever its count says.
    const int images = part.split == 1 ? std::max(part.targetPartCount, 1) : 1;
    for (int i = 0; i < images; ++i) {
      NameSuffixPlan plan = StepSuffixPlan(c, w);
      plan.firstNumber = p;
      plan.secondNumber = i;
      plan.multi = part.targetMulti;
      plan.partTotal = part.targetPartCount;
      // Each suffix is made on a fresh record, so the entry holds the numbering alone and neither
      // a name nor a suffix of the previous file.
      FileNameRecord member;
      InitFileNameRecord(ctx, &member);
      int appended = 0;
      if (!AppendNameSuffixes(ctx, &member, plan, &appended).ok()) appended = 0;
      // An empty entry is added even when no suffix was made, which keeps one entry for each file;
      // the length of the list is used as the number of files.
      suffixes.push_back(appended == 1 ? member.suffix : std::string());
    }
  }
  // One file without a suffix is no set. Callers test for an empty list to choose between the
  // search for one name and the search for a whole set.
  if (suffixes.size() == 1 && suffixes.front().empty()) suffixes.clear();
  return suffixes;
}

// What the file-name screen asks the user for the target file (or the
// prefix of a set) proposed; a name that numbers files is checked for each.
FileNameRequest TargetFileRequest(CallContext& ctx, const ItemStepContext& c, const StepWork& w,
                                  const FileNameSpec& naming, const FileNameRecord& proposal, bool single,
                                  const std::vector<std::string>& members) {
  // A name that numbers files names them as their prefix.
  single = single && members.empty();
  FileNameRequest request;
  InitFileNameRequest(ctx, &request);
  request.proposal = proposal;
  SetNamingFieldsFromSpec(ctx, naming, &request);
  request.nounText = Format("%s %s", w.texts.targetSampler.c_str(), w.texts.targetLabel.c_str());
  // These words also go into the warnings below, so the nouns in all messages agree with the kind
  // of name that is asked for.
  request.kindText = single ? "filename" : "prefix";
  request.singleFile = single ? 1 : 0;
  request.confirmCancel = 1;
  request.cancelQuestion = c.hasConversion == 1 ? "Are you sure you want to cancel the current conversion proces ?"
                                                : "Are you sure you want to cancel the current copy proces ?";
  request.introLine1 = w.texts.readyLine;
  request.introLine2 = w.texts.sourceLine;
  request.introLine3 = w.texts.locationLine;
  request.introLine4 = w.texts.countLine;
  request.nameList = c.selectedLocations;
  // The guard against the selected sources is the check of the name list:
  // it refuses, where a file of the folder is offered for overwriting.
  request.takenText2 = single ? Format("One of the selected source files matches %s %s", request.nounText.c_str(),
                                       request.kindText.c_str())
                              : Format("Some of the selected source files use the same %s %s",
                                       request.nounText.c_str(), request.kindText.c_str());
  request.overwriteText2 = single ? "and will be overwritten. Overwriting source files is not allowed."
                                  : "and may be overwritten. Overwriting source files is not allowed.";
  // With this off the user is not offered to overwrite a selected source file.
  request.askOverwrite2 = 0;
  request.separatorStyle = w.separatorStyle;
  request.newFileText = single ? "-- NEW FILE -------" : "-- NEW FILES ------";
  request.title = w.texts.fileChoiceTitle;
  request.purposeText = "target";
  // The suffix list lets the screen test the name the user types against every file it will
  // produce, as the proposal itself was tested, and not against the bare prefix.
  if (!members.empty()) {
    request.singleFile = 0;
    request.setCheckKind = 1;
    request.memberSuffixCount = static_cast<std::int32_t>(members.size());
    request.memberSuffixes = members;
  }
  return request;
}

// The folder of an item whose target the user chooses: a run that leaves
// the choice to its items asks for no folder before them, and the
// file-name screen names the file alone. False when the item ends here.
bool ChooseItemFolder(CallContext& ctx, EventObject*& current, int* depth, ItemStepContext& c, StepWork& w,
                      const ProgressPart& progress) {
  int shownFlag = 0, chosen = 0;
  ResultRecord chosenResult = InitResultRecord();
  // The screen works on a copy, so a cancelled or failed choice leaves the step's location as it
  // was.
  LocationRecord folder = w.stepLocation;
  w.redraw = 1;
  current = Screens(c).SelectTargetLocation(ctx, current, depth,
                                            {.imageType = c.stage->targetImageType,
                                             .samplerType = c.stage->targetSamplerType,
                                             .userChoosesFolders = 1,
                                             .itemName = Format("PROCESSING ITEM %d/%d", c.itemNumber, c.itemCount),
                                             .nestingLevel = progress.progressLevel},
                                            &folder, &chosenResult, &shownFlag, &chosen);
  // The screen has already shown its own failure, hence showMark 2. The figure in the message
  // tells where the failure arose: 4 is this call, 1 another medium for a bank, 2 the drive check
  // and 3 another drive.
  if (chosen == 2) {
    w.showMark = 2;
    Fail(w, MakeResult(kOtherTargetFailed,
                       Format(kOtherTargetFailedText, w.texts.targetLabel.c_str(), 4, chosenResult.code)));
    return false;
  }
  if (chosen != 1) {
    w.status = 0;
    return false;
  }
  // Folders are compared without regard to case, so choosing the same folder again does not count
  // as a change, and the run's location is then kept.
  if (CompareNamesNoCase(ctx, folder.fullPath, w.stepLocation.fullPath) != 0) w.locationChanged = 1;
  w.stepLocation = folder;
  return true;
}

// A target file (or the prefix of a set) in a folder.
EventObject* ChooseTargetFile(CallContext& ctx, EventObject* current, int* depth, ItemStepContext& c, StepWork& w,
                              const ProgressPart& progress) {
  const FlowStage& stage = *c.stage;
  // A step that makes one file names it as a single file, even where its
  // name was proposed as a prefix.
  const bool single = w.singleFile == 1 || w.prefix.empty() || w.namesPerPart != 0;
  // True in the one call that fixes a name: the first image of the first part, or of each part
  // that has its own name or prefix. Only this call asks, searches for free names and stores the
  // prefix; all others build on what it settled.
  const bool settledHere = (c.partIndex == 0 || w.namesPerPart != 0 || w.ownPrefix != 0) && c.imageIndex == 0;
  if (settledHere && c.part->chooseTarget == 1 && !ChooseItemFolder(ctx, current, depth, c, w, progress))
    return current;
  int willNumber = 0;
  ResultRecord r = AppendNameSuffixes(ctx, nullptr, StepSuffixPlan(c, w), &willNumber);
  if (!r.ok()) {
    Fail(w, r);
    return current;
  }
  std::string suffix;
  const int selection = c.stages != nullptr && !c.stages->empty() ? c.stages->front().selection : -1;
  // The suffix is made from the first stage's selection, such as one of an image's two sounds. A
  // negative selection means the whole source and adds nothing. Later parts have it already,
  // inside the prefix settled here.
  if (settledHere && selection >= 0) MakeSelectionSuffix(ctx, selection, c.stages->front().sourceSamplerType, &suffix);

  FileNameSpec naming;
  InitFileNameSpec(ctx, &naming);
  // Mode 0 composes the name of one file, mode 1 a prefix to which numbers are still added.
  naming.Mode = single ? 0 : 1;
  naming.FolderImageType = stage.targetImageType;
  naming.ExtensionImageType = stage.targetImageType;
  naming.ExtensionCode = stage.targetSamplerType;
  naming.ExtensionVariant = -1;
  // A path that is empty or "-" names no folder, so the spec is then left to find the folder by
  // its own defaults.
  if (w.stepLocation.fullPath != "-" && !w.stepLocation.fullPath.empty()) {
    naming.UseFolderText = 1;
    naming.FolderText = w.stepLocation.fullPath;
  }
  // The name proposed stays the prefix's where one was made, one file or more.
  naming.BaseName = w.prefix.empty() || w.namesPerPart != 0 ? w.baseName : w.prefix;
  naming.SuffixText = suffix;
  r = ComposeFileNameSpec(ctx, &naming);
  // A spec that is composed but does not fit is an error as well. Without this test a path that is
  // too long would only show up when the file is written.
  if (!r.ok() || naming.Fits != 1) {
    Fail(w, !r.ok() ? r
                    : MakeResult(1619, 'E',
                                 "It's not possible to derive a target file name/prefix, probably because too many "
                                 "subfolders are being used. Please change the destination folder."));
    return current;
  }
  FileNameRecord proposal = naming.Result;
  // Every file the names settled here will name: each must be free, so
  // that no later part or image replaces a file of the folder.
  const std::vector<std::string> members =
      settledHere ? SettledNameSuffixes(ctx, c, w, !single && w.ownPrefix == 0) : std::vector<std::string>{};
  // Names that were settled earlier are not searched again: the whole set was tested then, and a
  // second search could give a later part a prefix different from the first one.
  if (settledHere) {
    int found = 0;
    FileNameRecord unique;
    if (!members.empty())
      r = MakeUniqueFileSetName(ctx, naming.Result, {.separatorStyle = w.separatorStyle},
                                static_cast<int>(members.size()), members, &unique, &found);
    else
      r = MakeUniqueFileName(ctx, naming.Result, {.nameMode = 1, .separatorStyle = w.separatorStyle}, &unique,
                             &found);
    if (!r.ok()) {
      Fail(w, r);
      return current;
    }
    if (found == 1) {
      proposal = unique;
      // The numbers appended below follow the free prefix.
      if (!members.empty()) {
        // The search may have made the prefix free by adding a suffix. It is moved into the base
        // name, since the numbering appended below uses the suffix field: base KIT with suffix -2
        // becomes base KIT-2, and the part numbers follow after that.
        proposal.baseName += proposal.suffix;
        proposal.suffix.clear();
        proposal.numberPending = 0;
        // The full names are derived from base and suffix, so they are composed again after the
        // two were changed.
        ComposeFileRecordNames(ctx, &proposal);
      }
    } else if (c.errorAutomation == 0) {
      // No free name was found, but screens are allowed: the user is asked even in a run that
      // chooses its targets itself.
      w.askMark = 1;
    } else {
      // Going on with a name that exists would overwrite that file.
      Fail(w, MakeResult(single ? kNoUniqueFileName : kNoUniquePrefix,
                         single ? kNoUniqueFileNameText : kNoUniquePrefixText));
      return current;
    }
  }
  // A later part or image does not ask, even with askMark 1, since its name follows from the
  // settled prefix.
  if (w.askMark == 1 && settledHere) {
    FileNameRequest request = TargetFileRequest(ctx, c, w, naming, proposal, single, members);
    w.redraw = 1;
    int status = 0;
    ResultRecord screenResult = InitResultRecord();
    current = RunFileNameScreen(ctx, current, depth, &request, nullptr, progress, &screenResult, &status);
    // Status 1 is an accepted name and 2 a failure the screen has shown already; anything else
    // means that the user cancelled, and ChooseTarget then ends the step.
    if (status == 1) {
      proposal = request.result;
      // The user may change the folder within the screen. The location is built anew for a plain
      // folder, so nothing of the old device or image type remains, and the change is marked for
      // HandOnStepResults.
      if (request.folderChanged == 1) {
        InitLocation(ctx, &w.stepLocation);
        w.stepLocation.imageType = kImageTypeNone;
        w.stepLocation.status = 1;
        w.stepLocation.fullPath = request.result.folder;
        w.locationChanged = 1;
      }
    } else if (status == 2) {
      w.showMark = 2;
      Fail(w, screenResult);
      return current;
    } else {
      w.status = 0;
      return current;
    }
  }
  // The later parts of the set are named by the prefix settled here: the
  // free one found or the user's, never the proposal that may be taken.
  if (settledHere && !single) w.prefix = proposal.baseName + proposal.suffix;
  // The part and image numbers are added only after the prefix was stored. In the other order the
  // first file's number would become part of the prefix, and every later file would carry it too.
  r = AppendNameSuffixes(ctx, &proposal, StepSuffixPlan(c, w), nullptr);
  if (!r.ok()) {
    Fail(w, r);
    return current;
  }
  if (ChoosesEmuISound(c, w)) {
    const char* sound = stage.selection == 0 ? "LOWER SOUND" : stage.selection == 1 ? "UPPER SOUND" : "SOUND";
    const std::string heading =
        Format("PROCESSING ITEM %d/%d - %s OF %s", c.itemNumber, c.itemCount, sound, w.texts.sourceName35.c_str());
    // Starts from the sound already set, so the screen can offer it, and the result is taken over
    // only after status 1.
    int half = w.targetSound, status = 0;
    ResultRecord chosen = InitResultRecord();
    w.redraw = 1;
    current = Screens(c).SelectEmuITargetSound(ctx, current, depth,
                                               {.rememberChoice = 1,
                                                .emptyImageIsNew = 1,
                                                .sourceImageType = stage.sourceImageType,
                                                .sourceHalf = stage.selection,
                                                .targetImageType = stage.targetImageType,
                                                .heading = heading.c_str(),
                                                .sourceName = w.texts.sourceName20.c_str(),
                                                .target = single ? &proposal : nullptr},
                                               &half, &chosen, &status);
    if (status == 2) {
      w.showMark = 2;
      Fail(w, chosen);
      return current;
    }
    if (status != 1) {
      w.status = 0;
      return current;
    }
    // Goes on as the context's selectionOption, which the step hands over at its end.
    w.targetSound = half;
  }
  // Set last, so every earlier return leaves the target name empty and a cancelled choice can not
  // be taken for a finished one.
  w.targetName = proposal;
  return current;
}

// Whether the disk in the drive may be written: a disk that holds no bank
// may; one the run wrote never; one that holds another bank only when the
// user says so, and only the disk the answer was about: one put in while the
// question stood is asked about in its turn. *mark receives the mark of the
// disk agreed to.
bool MayWriteTargetDisk(CallContext& ctx, int* depth, const ItemStepContext& c, char driveLetter,
                        const LocationRecord& disk, std::uint64_t* mark) {
  const SamplerType samplerType = c.stage->targetSamplerType;
  const ImageType imageType = c.stage->targetImageType;
  std::string name;
  *mark = ReadTargetDiskMark(ctx, samplerType, imageType, disk, &name);
  // Example: the question is about a disk with mark A. If the user agrees and A is still in the
  // drive, the answer holds. If another disk B is found instead, the loop asks again with B's
  // name, and a disk without a bank passes at once.
  for (;;) {
    if (*mark == 0) return true;
    // Refused without a question: the disk already carries a result of this run, and writing to it
    // would destroy an item or an earlier disk of the same set.
    if (IsDiskOfRun(c.writtenDisks, *mark)) return false;
    TemporaryScreen question(ctx, depth);
    SetScreenLine(*question, 1, Format("Disk in drive %c holds bank %s. Replace it?", driveLetter, name.c_str()));
    SetScreenLine(*question, 2, "Press [Y]es to replace the bank or any other key to insert another disk.");
    // Keys typed before the question appeared must not answer it, because an answer here can lead
    // to the loss of a bank.
    plat::DiscardTypedAheadKeys();
    AskYesNo(ctx, question.get(), Format("PROCESSING ITEM %d/%d - PLEASE CONFIRM", c.itemNumber, c.itemCount));
    // Any key other than the one that confirms is a refusal; the caller then asks for another disk
    // and does not cancel the item.
    if (question->key != 'D') return false;
    const std::uint64_t after = ReadTargetDiskMark(ctx, samplerType, imageType, disk, &name);
    if (after == *mark) return true;
    *mark = after;
  }
}

// A whole floppy disk in a drive.
EventObject* ChooseTargetDisk(CallContext& ctx, EventObject* current, int* depth, ItemStepContext& c, StepWork& w,
                              const ProgressPart& progress) {
  // 1 goes round again, 3 means an accepted disk and 0 a cancelled choice. A failure returns at
  // once from within the loop.
  int state = 1;
  bool another = false; // the disk in the drive was refused: ask for another
  while (state == 1) {
    w.redraw = 1;
    DriveState drive;
    InitDriveState(ctx, &drive);
    // In a device path such as \\.\A: the drive letter is the fifth character, index 4. A shorter
    // path has no letter, and 0 is handed on instead.
    drive.driveLetter = w.stepLocation.device.path.size() >= 5 ? w.stepLocation.device.path[4] : 0;
    drive.addressScheme = w.stepLocation.addressScheme;
    drive.imageType = c.stage->targetImageType;
    drive.samplerType = c.stage->targetSamplerType;
    // The prompt says which disk of a set it asks for.
    drive.name = Format("PROCESSING ITEM %d/%d", c.itemNumber, c.itemCount);
    drive.promptTitle = w.texts.insertTitle;
    drive.role = 1;
    drive.writeAccess = 1;
    drive.escAllowed = 1;
    // A later disk of a bank split over several is asked for: the disk just
    // written is still in the drive.
    if (c.imageIndex >= 1 || another) {
      // These two settings keep the disk now in the drive from being accepted. After a refusal
      // they matter as much as within a set: the refused disk would otherwise be found again at
      // once.
      drive.driveFirst = 1;
      drive.acceptCurrent = 0;
    }
    ResultRecord r = InitResultRecord();
    int shown = 0, status = 0;
    current = CheckDriveAndDisk(ctx, current, depth, &drive, progress, &r, &shown, &status);
    if (status == 1) {
      // The check may leave another letter in the drive record than it was given, so the path is
      // made again from the record before the disk's mark is read through it.
      w.stepLocation.device.path = Format("\\\\.\\%c:", drive.driveLetter);
      // The mark of the agreed disk is kept in the context, so it is still known after this step
      // which disk the user's answer was about.
      another = !MayWriteTargetDisk(ctx, depth, c, drive.driveLetter, w.stepLocation, &c.chosenDiskMark);
      state = another ? 1 : 3;
    } else if (status == 2) {
      w.showMark = 2;
      Fail(w, MakeResult(kOtherTargetFailed,
                         Format(kOtherTargetFailedText,
                                w.texts.targetLabel.c_str(), 2, r.code)));
      return current;
    } else {
      // The answer is kept outside the block, and the question's screen is closed at the end of
      // the block, before the location screen below can open.
      char answer = 0;
      {
        TemporaryScreen question(ctx, depth);
        SetScreenLine(*question, 1, "You pressed ESC when QORV requested for inserting");
        SetScreenLine(*question, 2,
                      Format("%s %s %s in drive %c", GetIndefiniteArticle(ctx, w.texts.targetSamplerLong, 0).c_str(),
                             w.texts.targetSamplerLong.c_str(), w.texts.targetLabel.c_str(), drive.driveLetter));
        int n = 3;
        // The disks of the set written so far can not be put back as they
        // were: the user must know that they hold only part of a bank now.
        const int total = c.part != nullptr ? c.part->targetPartCount : 0;
        // imageIndex counts the disks before this one. At index 1 the text speaks of disk 1 alone;
        // at index 3 of 5 it says that disks 1 to 3 of 5 now hold part of the bank. At index 0
        // nothing was written for the bank and the line is left out.
        if (c.imageIndex == 1 && total > 1)
          SetScreenLine(*question, n++, Format("Disk 1 of %d now holds part of the new bank, not the whole bank.", total));
        else if (c.imageIndex > 1 && total > 1)
          SetScreenLine(*question, n++,
                        Format("Disks 1 to %d of %d now hold part of the new bank, not the whole bank.", c.imageIndex,
                               total));
        SetScreenLine(*question, n++, "Do you want to use another disk drive ?");
        SetScreenLine(*question, n, "Press [Y]es to change the drive or any other key to cancel.");
        AskYesNo(ctx, question.get(), Format("PROCESSING ITEM %d/%d - PLEASE CONFIRM", c.itemNumber, c.itemCount));
        answer = question->key;
      }
      if (answer != 'D') {
        state = 0;
        break;
      }
      int shownFlag = 0;
      int chosen = 0;
      ResultRecord chosenResult = InitResultRecord();
      // The user may pick another drive. After a choice the state is still 1, so the new drive
      // goes through the same check and the same question about its contents.
      current = Screens(c).SelectTargetLocation(
          ctx, current, depth,
          {.imageType = c.stage->targetImageType,
           .samplerType = c.stage->targetSamplerType,
           .userChoosesFolders = w.askMark == 0 ? 1 : 0,
           .itemName = Format("PROCESSING ITEM %d/%d", c.itemNumber, c.itemCount),
           .nestingLevel = progress.progressLevel},
          &w.stepLocation, &chosenResult, &shownFlag, &chosen);
      if (chosen == 2) {
        w.showMark = 2;
        Fail(w, MakeResult(kOtherTargetFailed,
                           Format(kOtherTargetFailedText,
                                  w.texts.targetLabel.c_str(), 3, chosenResult.code)));
        return current;
      }
      // Cancelling this second screen cancels the item's target; it does not lead back to the
      // insert prompt.
      if (chosen == 0) state = 0;
    }
  }
  if (state == 3) {
    // A whole disk needs no name from the user, so the file name record is built from the location
    // itself.
    FileNameRecord name;
    BuildFileNameRecord(ctx, w.stepLocation, &name);
    w.targetName = name;
  } else {
    w.status = state;
  }
  return current;
}

// The bank line the user picked on a target overview (the node of the same
// position in its bank list), or null.
const BankListNode* PickedTargetBank(const EventObject* overview) {
  if (overview == nullptr || !overview->source.banks) return nullptr;
  // The lines and the bank list run in parallel, and the bank lookup counts from 1: the selected
  // line at index 0 is bank 1 of the list. The first selected line decides.
  for (std::size_t i = 0; i < overview->lines.size(); ++i)
    if (overview->lines[i].selected == 1) return GetNthBank(*overview->source.banks, static_cast<int>(i) + 1);
  return nullptr;
}

// Whether a picked bank is one of the selected source banks on the same
// medium: overwriting it would destroy what is being read.
ResultRecord TargetBankConflicts(CallContext& ctx, const ItemStepContext& c, const StepWork& w,
                                 const EventObject* overview, int* conflict) {
  *conflict = 0;
  const FlowStage& first = c.stages->front();
  const int sourceKind = first.sourceMediumClass;
  // Only a source on a medium with several banks can clash with a picked target bank. Without the
  // selected locations or names there is nothing to compare with either.
  if (!IsBankLocation(sourceKind) || c.selectedLocations == nullptr || c.selectedLocations->empty() ||
      c.selectedNames == nullptr || c.selectedNames->empty())
    return InitResultRecord();
  ImageTypeInfo info;
  int present = 0;
  ResultRecord r = GetImageTypeInfo(ctx, first.sourceImageType, info, present);
  if (!r.ok() || present == 0) return r;
  // If the source's image type does not list the target's sampler type, the target can not be on
  // the source medium, and the comparison of the media is skipped.
  bool compatible = false;
  for (int i = 0; i < info.CompatibleSamplerCount && i < static_cast<int>(info.CompatibleSamplerTypes.size()); ++i)
    if (info.CompatibleSamplerTypes[static_cast<std::size_t>(i)] == c.stage->targetSamplerType) compatible = true;
  if (!compatible) return r;
  const LocationRecord& source = c.selectedLocations->front();
  // An image file is compared by its whole location. For a disk both the device and the address
  // scheme must agree, since the scheme decides which banks are seen on it.
  const bool sameMedium =
      sourceKind == 2 ? CompareLocations(ctx, w.stepLocation, source, 0, 0, 0) == 1
                      : IsSameDevice(ctx, w.stepLocation.device, source.device) == 1 &&
                            IsSameAddressScheme(ctx, w.stepLocation.addressScheme, source.addressScheme) == 1;
  if (!sameMedium) return r;
  // The lookup comes after the tests for the same medium, so a list without a picked line is
  // reported here only when a clash is possible at all.
  const BankListNode* picked = PickedTargetBank(overview);
  if (picked == nullptr)
    return MakeResult(1577, 'F', "Inconsistency error. No selected bank found. QORV can not continue");
  // Number and name must both agree. Every selected bank is compared, because a run over several
  // items would also be harmed by overwriting one that it reads later.
  for (const ItemNameNode& n : *c.selectedNames)
    if (n.number == picked->bankNumber && n.name == picked->name) *conflict = 1;
  return r;
}

// Another target file or disk after ESC in the bank choice; on a hard-disk
// source the source medium must still be the one the run started from.
// Returns the state: 1 a new location, 0 cancelled, 2 failed.
int ChooseAnotherTargetMedium(CallContext& ctx, EventObject*& current, int* depth, ItemStepContext& c, StepWork& w,
                              const ProgressPart& progress, int nextProgressLevel) {
  const int sourceKind = c.stages->front().sourceMediumClass;
  // Goes round again only when the check of the source asks for another target; every other
  // outcome returns.
  for (;;) {
    int shownFlag = 0;
    int chosen = 0;
    ResultRecord chosenResult = InitResultRecord();
    current = Screens(c).SelectTargetLocation(
        ctx, current, depth,
        {.imageType = c.stage->targetImageType,
         .samplerType = c.stage->targetSamplerType,
         .itemName = Format("PROCESSING ITEM %d/%d", c.itemNumber, c.itemCount),
         .nestingLevel = progress.progressLevel},
        &w.stepLocation, &chosenResult, &shownFlag, &chosen);
    if (chosen == 2) {
      w.showMark = 2;
      Fail(w, MakeResult(kOtherTargetFailed,
                         Format(kOtherTargetFailedText,
                                w.texts.targetLabel.c_str(), 1, chosenResult.code)));
      return 2;
    }
    if (chosen != 1) return 0;
    // A source that is not on a hard disk or in its image is not checked again, and the new
    // location is accepted as it is.
    if (!IsBankLocation(sourceKind) || c.itemLocation == nullptr) return 1;
    // Holds what was measured when the source was opened. handle and handleHigh are the halves of
    // the size, addressLow and addressHigh those of the formatted size.
    const OpenSourceMedium& m = c.openSource;
    // The run measured the source's sizes as halves of 32 bits.
    const auto whole = [](std::int32_t low, std::int32_t high) {
      // Both halves go through unsigned types first. A low half of -1 with a high half of 1 gives
      // 8589934591; widened with its sign, the low half would set all the upper bits and the high
      // half would be lost.
      return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) |
                                       static_cast<std::uint32_t>(low));
    };
    // opened and indexRead tell whether the two sizes were measured. A size that was not measured
    // is left out of the comparison, so it does not make an unchanged source look changed.
    const SourceRecheckRequest check{.imageType = c.itemLocation->imageType,
                                     .original = *c.itemLocation,
                                     .measured = {.size = whole(m.handle, m.handleHigh),
                                                  .checkSize = m.opened,
                                                  .formattedSize = whole(m.addressLow, m.addressHigh),
                                                  .checkFormattedSize = m.indexRead,
                                                  .sectorSize = static_cast<std::uint32_t>(m.further)},
                                     .currentSource = *c.itemLocation,
                                     .target = &w.stepLocation,
                                     .titlePrefix = Format("PROCESSING ITEM %d/%d - ", c.itemNumber, c.itemCount),
                                     .progress = {.progressOn = 1, .progressLevel = nextProgressLevel}};
    SourceRecheckOutcome verified;
    current = Screens(c).VerifySourceUnchanged(ctx, current, depth, check, verified);
    if (verified.status == 2) {
      w.showMark = 2;
      Fail(w, verified.result);
      return 2;
    }
    // Anything but 1 and 2 means that the user gave up, and the bank choice is then cancelled.
    if (verified.status != 1) return 0;
    if (verified.retarget == 0) return 1;
  }
}

// A bank location on a hard disk or in a hard-disk image: picked at once
// when the run chooses targets itself, else from the list; never one of the
// selected source banks.
EventObject* ChooseTargetBank(CallContext& ctx, EventObject* current, int* depth, ItemStepContext& c, StepWork& w,
                              const ProgressPart& progress, int nextProgressLevel) {
  const int kind = c.stage->targetMediumClass;
  EventObject* overview = nullptr;
  // 1 goes round again, 3 means that a bank was picked, 0 cancelled and 2 failed. The last two
  // lead to the common exit after the loop.
  int state = 1;
  while (state == 1) {
    // Described anew in each round, because the user may have changed to another disk or file in
    // the round before.
    DetailTextRecord where;
    DescribeLocationWithArticle(ctx, 0, 1, w.stepLocation, &where);
    bool ask = w.askMark == 1;
    // A run that chooses targets itself first tries the overview without a title or a list loop. A
    // picked location ends the choice; if there is none, the user is asked, or the item fails when
    // errors are handled without screens.
    if (!ask) {
      ResultRecord r = InitResultRecord();
      int shown = 0, picked = 0;
      EventObject* list = Screens(c).ShowTargetBankOverview(ctx, w.stepLocation, current, depth, {.preselectRule = 1},
                                                            &r, &shown, &picked);
      if (picked == 1) {
        // An empty bank location: nothing to guard.
        overview = list;
        state = 3;
        break;
      }
      current = list;
      if (c.errorAutomation != 0) {
        Fail(w, r);
        return current;
      }
      // Lets the list follow in the same round. w.askMark itself is not changed, so a new medium
      // is first tried without the user again.
      ask = true;
    }
    ResultRecord r = InitResultRecord();
    int shown = 0, picked = 0;
    EventObject* list = Screens(c).ShowTargetBankOverview(
        ctx, w.stepLocation, current, depth,
        {.listLoop = 1,
         .showFailure = 1,
         .preselectRule = 1,
         .mode = 2,
         .title = (kind == 2 ? w.texts.fileLocationTitle : w.texts.diskLocationTitle).c_str(),
         .instruction = "Please choose a target bank"},
        &r, &shown, &picked);
    w.redraw = 1;
    if (picked == 2) {
      current = list;
      w.showMark = 2;
      Fail(w, r);
      return current;
    }
    // Cancelling in the list does not end the item at once: the user may change the disk or the
    // image file, and only a refusal of that question cancels.
    if (picked == 0) {
      current = list;
      char answer = 0;
      {
        TemporaryScreen question(ctx, depth, kPromptScreenType);
        SetScreenLine(*question, 1, "You pressed ESC while selecting a target bank location");
        if (kind == 2) {
          SetScreenLine(*question, 2,
                        Format("in %s %s file", w.texts.targetSampler.c_str(), w.texts.targetLabel.c_str()));
          SetScreenLine(*question, 3, FitMiddle(ctx, w.stepLocation.fullPath, 79));
          SetScreenLine(*question, 4, Format("Do you want to select another %s file ?", w.texts.targetLabel.c_str()));
          SetScreenLine(*question, 5, "Press [Y]es to select another file or any other key to cancel.");
        } else {
          SetScreenLine(*question, 2,
                        Format("on the %s %s", w.texts.targetSampler.c_str(), w.texts.targetLabel.c_str()));
          SetScreenLine(*question, 3, Format("in drive %s", where.name.c_str()));
          SetScreenLine(*question, 4, Format("Do you want to insert another %s ?", w.texts.targetLabel.c_str()));
          SetScreenLine(*question, 5, "Press [Y]es to change the disk or any other key to cancel.");
        }
        AskYesNo(ctx, question.get(), Format("PROCESSING ITEM %d/%d - PLEASE CONFIRM", c.itemNumber, c.itemCount));
        answer = question->key;
      }
      if (answer != 'D') {
        state = 0;
        break;
      }
      // A new medium gives 1 and the loop shows its banks. With 2 the failure has already been
      // recorded, and the loop ends without changing it.
      state = ChooseAnotherTargetMedium(ctx, current, depth, c, w, progress, nextProgressLevel);
      continue;
    }
    int conflict = 0;
    // The test needs the overview while it still exists, since the picked line is read from it.
    // Each path below takes the list off the screen stack once it is no longer needed.
    ResultRecord g = TargetBankConflicts(ctx, c, w, list, &conflict);
    if (!g.ok()) {
      current = PopEventObject(ctx, list, depth);
      Fail(w, g);
      return current;
    }
    if (conflict == 0) {
      overview = list;
      state = 3;
      break;
    }
    const BankListNode* chosen = PickedTargetBank(list);
    // Number and name are copied out before the list is popped, because the node belongs to the
    // bank list of that overview.
    const std::string number = Format("%02d", chosen != nullptr ? chosen->bankNumber : 0);
    const std::string name = chosen != nullptr ? chosen->name : std::string();
    current = PopEventObject(ctx, list, depth);
    TemporaryScreen refusal(ctx, depth, kPromptScreenType);
    int n = 1;
    SetScreenLine(*refusal, n++, Format("You selected B%s %s as a target bank location", number.c_str(), name.c_str()));
    if (kind == 2) {
      SetScreenLine(*refusal, n++, Format("in %s %s file", w.texts.targetSampler.c_str(), w.texts.targetLabel.c_str()));
      SetScreenLine(*refusal, n++, FitMiddle(ctx, w.stepLocation.fullPath, 79));
    } else {
      SetScreenLine(*refusal, n++, Format("on the %s %s", w.texts.targetSampler.c_str(), w.texts.targetLabel.c_str()));
      SetScreenLine(*refusal, n++, Format("in drive %s", where.name.c_str()));
    }
    SetScreenLine(*refusal, n++, "However this bank corresponds to one of the selected source banks");
    SetScreenLine(*refusal, n++,
                  kind == 2 ? Format("in the same %s %s file", w.texts.targetSampler.c_str(), w.texts.targetLabel.c_str())
                            : Format("on the same %s %s", w.texts.targetSampler.c_str(), w.texts.targetLabel.c_str()));
    SetScreenLine(*refusal, n++, "Overwriting selected source banks is not allowed.");
    SetScreenLine(*refusal, n++, "Please select another target bank location...");
    // After the message the loop starts again with the state still 1, so the user returns to the
    // list of banks of the same medium.
    ShowSkippablePrompt(ctx, refusal.get(), Format("PROCESSING ITEM %d/%d - PLEASE CONFIRM", c.itemNumber, c.itemCount));
  }
  if (state != 3) {
    // A failure has set the status to 2 already and keeps it. Only a status of 1 is replaced,
    // which in practice turns a cancelled choice into 0.
    if (w.status == 1) w.status = state;
    return current;
  }
  const BankListNode* chosen = PickedTargetBank(overview);
  if (chosen == nullptr) {
    // The overview is popped on the failure path too, so the stack of screens is left as it was
    // found.
    if (overview != nullptr) current = PopEventObject(ctx, overview, depth);
    Fail(w, MakeResult(1494, 'F', "Inconsistency error. No selected bank found. QORV can not continue"));
    return current;
  }
  // Only the header part of the picked node is copied. It must be taken before the overview is
  // popped, and it supplies PlaceBank with the number, state byte and locations.
  w.targetHeader = static_cast<const BankHeader&>(*chosen);
  FileNameRecord file;
  BuildFileNameRecord(ctx, w.stepLocation, &file);
  w.targetName = file;
  current = PopEventObject(ctx, overview, depth);
  return current;
}

// Choose, then name; ESC in the name step chooses again where there is
// something to choose again.
EventObject* ChooseTarget(CallContext& ctx, EventObject* current, int* depth, ItemStepContext& c, StepWork& w,
                          const ProgressPart& progress, int nextProgressLevel) {
  const int kind = c.stage->targetMediumClass;
  const bool prefixTarget = !w.prefix.empty() && w.namesPerPart == 0;
  // Whether ESC in the name step can lead back to the choice. For a file it can when this call
  // really asked for the file or the sound; a later part under a shared prefix has nothing to
  // choose. A bank needs askMark 1, and a floppy can be asked for every time.
  int chooseAgain = 0;
  if (kind == 0 || kind == 1)
    chooseAgain = (w.askMark == 1 && c.imageIndex == 0 && (c.partIndex == 0 || !prefixTarget || w.namesPerPart != 0)) ||
                  ChoosesEmuISound(c, w);
  else if (IsBankLocation(kind)) chooseAgain = w.askMark;
  else if (kind == 3) chooseAgain = 1;
  int stageNumber = 1;
  // Stage 1 chooses and stage 2 names. Success moves on and ends the loop at 3, cancelling moves
  // back and ends it at 0, and a failure leaves at once. The status that ends the loop is the
  // result of the step.
  while (stageNumber >= 1 && stageNumber <= 2) {
    if (stageNumber == 1) {
      // Reached with status 0 only after ESC in the name step. Without a choice to repeat, the
      // cancellation stands; otherwise the same target would be settled again and the name asked
      // for without end.
      if (w.status == 0 && chooseAgain == 0) break;
      w.status = 1;
      // A repeated choice starts clean. A picked bank's header left here would otherwise still be
      // used if the new choice failed to set one.
      w.targetName.reset();
      w.targetHeader.reset();
      if (kind == 0 || kind == 1) current = ChooseTargetFile(ctx, current, depth, c, w, progress);
      else if (kind == 3) current = ChooseTargetDisk(ctx, current, depth, c, w, progress);
      else current = ChooseTargetBank(ctx, current, depth, c, w, progress, nextProgressLevel);
    } else {
      current = RunNameStep(ctx, current, depth, c, w);
    }
    if (w.status == 1) ++stageNumber;
    else if (w.status == 0) --stageNumber;
    else break;
  }
  return current;
}

} // namespace

std::string ComposeSettledBankName(CallContext& ctx, int number, const std::string& head, const std::string& bankName) {
  // The counterpart of the split in ChooseConvertedBankName. A negative number means that the name
  // was not split and is already whole.
  if (number < 0) return bankName;
  std::string out;
  MakeNumberedNameRecord(ctx, number, &head, &bankName, &out);
  return out;
}

namespace {

// The texts of one item step, composed for ComposeItemStepTexts.
class StepTextsComposer {
public:
  // Keeps references to the context, the request and the output, so all of them must outlive the
  // composer, and t must not be null. The first stage describes the source; without a stage list
  // this stage stands in for it. The content mode is held within 0 to 2.
  StepTextsComposer(CallContext& ctx, const ItemStepContext& c, const ItemStepTextRequest& q, ItemStepTexts* t)
      : ctx_(ctx), c_(c), q_(q), t_(*t), stage_(*c.stage),
        first_(c.stages != nullptr && !c.stages->empty() ? c.stages->front() : *c.stage),
        targetCount_(q.targetCount), namesPerPart_(q.namesPerPart),
        construction_(first_.sourceSamplerType == kSamplerConstruction),
        contentMode_(construction_ ? std::clamp(static_cast<int>(first_.constructionSubtype), 0, 2) : 0) {}

  ResultRecord Run();

private:
  ResultRecord NameSides();
  void DescribeSource();
  void ChooseUnitAndParts();
  std::string WithName(const std::string& head, int width) const;
  void ComposeStepTitle();
  void ComposePromptTitles();
  void ComposeTargetNouns();
  void ComposeCreationLines();

  CallContext& ctx_;
  const ItemStepContext& c_;
  const ItemStepTextRequest& q_;
  ItemStepTexts& t_;
  // Members are initialised in the order in which they are declared. first_ must come before
  // construction_, and that before contentMode_, since each is worked out from the one before.
  const FlowStage& stage_;
  const FlowStage& first_;
  const int targetCount_, namesPerPart_;
  const bool construction_;
  const int contentMode_;
  std::string constructionNoun_;
  int sourceKind_ = 0;
  bool onDisk_ = false;
  std::string extension_, bankText_, bankText16_;
  const char* verb_ = "";
  const char* ofVerb_ = "";
  std::string unit_ = "BANK", unitLower_ = "bank";
  bool split_ = false;
  std::string counter_, plural_, pluralS_, namePrefix_, partLong_, partShort_, splitAfter_, article_;
};

ResultRecord StepTextsComposer::Run() {
  // The order is fixed: the names of both sides feed the source's description, that and the part
  // texts feed the step title, and every prompt title starts with the step title. The creation
  // lines use the phrase made by ComposeTargetNouns and then replace it.
  ResultRecord r = NameSides();
  if (!r.ok()) return r;
  t_.targetNoun = IsHalfBankType(stage_.targetImageType) ? "sound" : "bank";
  DescribeSource();
  ChooseUnitAndParts();
  ComposeStepTitle();
  ComposePromptTitles();
  ComposeTargetNouns();
  ComposeCreationLines();
  return r;
}

// The samplers' and image types' names of both sides.
ResultRecord StepTextsComposer::NameSides() {
  // A construction has no sampler type of its own to name, so the target's is taken for the source
  // texts.
  const SamplerType sourceSampler = construction_ ? stage_.targetSamplerType : first_.sourceSamplerType;
  ResultRecord r = GetSamplerTypeName(ctx_, stage_.targetSamplerType,
                                      {.wording = kLongCapitalsWording},
                                      nullptr, &t_.targetSamplerLong, nullptr);
  if (r.ok())
    r = GetSamplerTypeName(ctx_, stage_.targetSamplerType,
                           {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}}, nullptr,
                           &t_.targetSampler, nullptr);
  if (r.ok()) r = GetSamplerTypeName(ctx_, sourceSampler, {.wording = {.caseMode = kAllCapitals}}, nullptr,
                                     &t_.sourceSampler, nullptr);
  if (r.ok())
    r = GetSamplerTypeName(ctx_, sourceSampler,
                           {.wording = kLongCapitalsWording},
                           nullptr, &t_.sourceSamplerLong, nullptr);
  if (r.ok()) r = GetImageTypeLabel(ctx_, stage_.targetImageType, 1, 0, 1, 1, 0, 0, t_.targetLabel);
  if (r.ok()) r = GetImageTypeLabel(ctx_, stage_.targetImageType, 1, 1, 1, 1, 0, 0, t_.targetLabelUpper);
  if (r.ok() && !construction_)
    r = GetImageTypeLabel(ctx_, first_.sourceImageType, 1, 0, 1, 1, 0, 0, t_.sourceLabel);
  // A construction also has no source image label; its file type's name takes that place in the
  // texts.
  if (r.ok() && construction_) r = GetConstructionFileTypeName(ctx_, contentMode_, 1, 0, 1, 1, &constructionNoun_);
  return r;
}

// The source: its noun, its name and the short forms of the name.
void StepTextsComposer::DescribeSource() {
  const LocationRecord source = c_.itemLocation != nullptr ? *c_.itemLocation : LocationRecord{};
  sourceKind_ = first_.sourceMediumClass;
  onDisk_ = !construction_ && (sourceKind_ == 3 || sourceKind_ == 4);
  // Modes 1 and 2 have no file to name, so the source is described by its noun alone and the name
  // stays empty. A construction of mode 0 is handled like a file below.
  if (construction_ && contentMode_ != 0) {
    t_.sourceNoun = contentMode_ == 1 ? Format("%s in memory", constructionNoun_.c_str())
                                      : Format("selected %s", constructionNoun_.c_str());
    t_.sourceName.clear();
  } else if (onDisk_) {
    t_.sourceNoun = Format("on %s in drive", t_.sourceLabel.c_str());
    // The name of a disk is just its drive letter, taken from index 4 of the device path; a path
    // that is too short shows a question mark.
    t_.sourceName = std::string(1, source.device.path.size() >= 5 ? source.device.path[4] : '?');
    t_.sourceName20 = t_.sourceName35 = Format("DISK IN DRIVE %s", t_.sourceName.c_str());
  } else {
    DetailTextRecord text;
    DescribeLocationWithArticle(ctx_, 0, 0, source, &text);
    t_.sourceNoun = construction_ ? constructionNoun_ : Format("in %s file", t_.sourceLabel.c_str());
    // A construction's name has a line of the screen to itself and may use 77 columns. Another
    // file's name shares its line with the noun and gets 48.
    t_.sourceName = FitMiddle(ctx_, text.shortName, construction_ ? 77 : 48);
    t_.sourceName20 = UpperCaseCopy(FitMiddle(ctx_, text.shortName, 20));
    t_.sourceName35 = UpperCaseCopy(FitMiddle(ctx_, text.shortName, 35));
    // Kept apart so that WithName can shorten the name and still show the extension that tells the
    // kind of file.
    extension_ = UpperCaseCopy(CopyFileExtension(ctx_, text.shortName, nullptr));
  }
  bankText_ = FitTextToWidth(ctx_, q_.sourceBankName, 48, 1, 0);
  // The short form is for titles, where the bank shares one line with the item's number and the
  // source; the prompt lines use the form of 48 columns.
  bankText16_ = UpperCaseCopy(FitTextToWidth(ctx_, q_.sourceBankName, 16, 1, 0));
}

// Verbs, the source unit and the part texts.
void StepTextsComposer::ChooseUnitAndParts() {
  const bool conversion = c_.hasConversion == 1;
  verb_ = conversion ? "CONVERTING" : "COPYING";
  ofVerb_ = conversion ? "CONVERSION OF" : "COPY OF";
  // A selection of 0 or 1 is one of the two sounds and -2 a sound without its half. With any other
  // value, families shown as sounds get the plural, and the rest keep the initial "BANK".
  if (first_.selection == -2) unit_ = "SOUND", unitLower_ = "sound";
  else if (first_.selection == 0) unit_ = "LOW SND", unitLower_ = "lower sound";
  else if (first_.selection == 1) unit_ = "UP SND", unitLower_ = "upper sound";
  else if (StepFamilyTraitsOf(first_.sourceSamplerType).shownAsSounds)
    unit_ = "SOUNDS", unitLower_ = "sounds";

  split_ = c_.splitFollows == 1 && c_.part->targetMulti == 1 && c_.part->targetPartCount > 1;
  // Several targets are either named one after another or all at once. In the first case the title
  // counts them, so partIndex 1 of 3 gives "#2/3 OF "; in the second one prompt covers them all
  // and takes a plural.
  if (targetCount_ > 1) {
    if (stage_.targetMediumClass >= 2 || namesPerPart_ != 0)
      counter_ = Format("#%d/%d OF ", c_.partIndex + 1, targetCount_);
    else plural_ = "(S)", pluralS_ = "S";
  } else if (split_) {
    plural_ = "(S)";
  }
  namePrefix_ = q_.prefixMark == 1 ? "PREFIX FOR THE " : "";
  partLong_ = q_.sourcePartTexts == 1 ? Format(" (part %d of %d)", q_.sourcePartNumber, q_.totalParts) : "";
  partShort_ = q_.sourcePartTexts == 1 ? Format(" (#%d/%d)", q_.sourcePartNumber, q_.totalParts) : "";
  // For disks and files of a split bank: imageIndex 0 of 3 shows as " 1/3". The article is dropped
  // then, because the prompt asks for one particular disk.
  splitAfter_ = split_ ? Format(" %d/%d", c_.imageIndex + 1, c_.part->targetPartCount) : "";
  article_ = split_ ? "" : "A ";
}

// A title head followed by the source name, fitted to width with its extension kept.
std::string StepTextsComposer::WithName(const std::string& head, int width) const {
  const int extensionLength = static_cast<int>(extension_.size());
  // Example with a width of 78 and an extension of 4 characters: a head of 50 leaves 28, so the
  // bare name is fitted to 24 and the extension follows. A head of 66 leaves 12, and as 8 is below
  // 9 the name is simply cut after 12 characters.
  int room = width - static_cast<int>(head.size());
  const std::string& name = t_.sourceName;
  if (room - extensionLength < 9) return head + UpperCaseCopy(name.substr(0, static_cast<std::size_t>(std::max(room, 0))));
  room -= extensionLength;
  // The extension is taken off before the name is shortened and put back after it; otherwise it
  // would appear twice.
  const std::string bare = extensionLength > 0 && name.size() > static_cast<std::size_t>(extensionLength)
                               ? name.substr(0, name.size() - static_cast<std::size_t>(extensionLength))
                               : name;
  return head + UpperCaseCopy(FitMiddle(ctx_, bare, room)) + extension_;
}

void StepTextsComposer::ComposeStepTitle() {
  const std::string upperNoun = UpperCaseCopy(constructionNoun_);
  if (construction_ && contentMode_ != 0) {
    // With a counter the verb changes its form, so the title reads "#2/3 OF CONVERSION OF" and not
    // "CONVERTING". Each of the cases below has the same two forms.
    t_.stepTitle = counter_.empty()
                       ? Format("PROCESSING ITEM %d/%d - %s %s", c_.itemNumber, c_.itemCount, verb_, upperNoun.c_str())
                       : Format("PROCESSING ITEM %d/%d - %s%s %s", c_.itemNumber, c_.itemCount, counter_.c_str(),
                                ofVerb_, upperNoun.c_str());
  } else if (construction_) {
    const std::string head =
        counter_.empty()
            ? Format("PROCESSING ITEM %d/%d - %s %s ", c_.itemNumber, c_.itemCount, verb_, upperNoun.c_str())
            : Format("PROCESSING ITEM %d/%d - %s%s %s ", c_.itemNumber, c_.itemCount, counter_.c_str(), ofVerb_,
                     upperNoun.c_str());
    t_.stepTitle = WithName(head, kTitleWidth);
  } else if (onDisk_) {
    std::string head = counter_.empty()
                           ? Format("PROCESSING ITEM %d/%d - %s %s %s %s%s ", c_.itemNumber, c_.itemCount, verb_,
                                    t_.sourceSampler.c_str(), unit_.c_str(), bankText16_.c_str(), partShort_.c_str())
                           : Format("PROCESSING ITEM %d/%d - %s%s %s %s %s%s ", c_.itemNumber, c_.itemCount,
                                    counter_.c_str(), ofVerb_, t_.sourceSampler.c_str(), unit_.c_str(),
                                    bankText16_.c_str(), partShort_.c_str());
    // "FROM DISK IN A:" takes exactly 15 columns. When the head leaves fewer, it is composed again
    // without the bank's name, which is the longest piece that can be spared.
    if (kTitleWidth - static_cast<int>(head.size()) < 15)
      head = counter_.empty() ? Format("PROCESSING ITEM %d/%d - %s %s %s%s ", c_.itemNumber, c_.itemCount, verb_,
                                      t_.sourceSampler.c_str(), unit_.c_str(), partShort_.c_str())
                             : Format("PROCESSING ITEM %d/%d - %s%s %s %s%s ", c_.itemNumber, c_.itemCount,
                                      counter_.c_str(), ofVerb_, t_.sourceSampler.c_str(), unit_.c_str(),
                                      partShort_.c_str());
    t_.stepTitle = UpperCaseCopy(Format("%sFROM DISK IN %s:", head.c_str(), t_.sourceName.c_str()));
  } else if (sourceKind_ == 2) {
    const std::string head = counter_.empty()
                                 ? Format("PROCESSING ITEM %d/%d - %s %s %s %s%s", c_.itemNumber, c_.itemCount, verb_,
                                          t_.sourceSampler.c_str(), unit_.c_str(), bankText16_.c_str(),
                                          partShort_.c_str())
                                 : Format("PROCESSING ITEM %d/%d - %s%s %s %s %s%s", c_.itemNumber, c_.itemCount,
                                          counter_.c_str(), ofVerb_, t_.sourceSampler.c_str(), unit_.c_str(),
                                          bankText16_.c_str(), partShort_.c_str());
    // 72 is the title's width less the 6 characters of " FROM ". A head of 64 leaves 8 columns,
    // too few for a useful name, so the title ends with the head.
    t_.stepTitle = 72 - static_cast<int>(head.size()) < 9 ? head : WithName(head + " FROM ", kTitleWidth);
  } else {
    const std::string head =
        counter_.empty()
            ? Format("PROCESSING ITEM %d/%d - %s %s %s%s FROM FILE ", c_.itemNumber, c_.itemCount, verb_,
                     t_.sourceSampler.c_str(), unit_.c_str(), partShort_.c_str())
            : Format("PROCESSING ITEM %d/%d - %s%s %s %s%s FROM FILE ", c_.itemNumber, c_.itemCount, counter_.c_str(),
                     ofVerb_, t_.sourceSampler.c_str(), unit_.c_str(), partShort_.c_str());
    t_.stepTitle = WithName(head, kTitleWidth);
  }
}

// The prompt titles and the texts of the name steps.
void StepTextsComposer::ComposePromptTitles() {
  // Each prompt title puts the step title on its first line. A change to the step title after this
  // point would not reach the prompts.
  t_.fileChoiceTitle = Format("%s\nPLEASE SELECT A %sTARGET %s %s FILE%s", t_.stepTitle.c_str(), namePrefix_.c_str(),
                              t_.targetSampler.c_str(), t_.targetLabelUpper.c_str(), plural_.c_str());
  t_.diskLocationTitle = Format("%s\nPLEASE SELECT A TARGET LOCATION ON THE %s %s", t_.stepTitle.c_str(),
                                t_.targetSampler.c_str(), t_.targetLabelUpper.c_str());
  t_.fileLocationTitle = Format("%s\nPLEASE SELECT A TARGET LOCATION IN THE %s %s FILE", t_.stepTitle.c_str(),
                                t_.targetSampler.c_str(), t_.targetLabelUpper.c_str());
  t_.insertTitle = Format("%s\nPLEASE INSERT %sTARGET %s %s%s", t_.stepTitle.c_str(), article_.c_str(),
                          t_.targetSampler.c_str(), t_.targetLabelUpper.c_str(), splitAfter_.c_str());

  // A bank on a whole floppy is not inside a file, so its name prompts speak of the disk and need
  // no prefix wording.
  if (stage_.targetMediumClass == 3) {
    t_.nameTitle = Format("%s\nPLEASE PROVIDE A NAME FOR THE BANK ON THE TARGET\n%s %s%s", t_.stepTitle.c_str(),
                          t_.targetSamplerLong.c_str(), t_.targetLabelUpper.c_str(), split_ ? "(S)" : "");
    t_.namePrompt = "Please provide a name for the bank on the target";
    t_.nameLocation = Format("%s %s%s", t_.targetSamplerLong.c_str(), t_.targetLabel.c_str(), split_ ? "(s)" : "");
  } else {
    t_.nameTitle = Format("%s\nPLEASE PROVIDE A %sNAME OF THE BANK%s\nIN THE TARGET %s %s FILE%s",
                          t_.stepTitle.c_str(), namePrefix_.c_str(), pluralS_.c_str(), t_.targetSampler.c_str(),
                          t_.targetLabelUpper.c_str(), plural_.c_str());
    t_.namePrompt = Format("Please provide a %sname of the bank%s", LowerCaseCopy(namePrefix_).c_str(),
                           LowerCaseCopy(pluralS_).c_str());
    t_.nameLocation = Format("in the target %s %s file%s", t_.targetSampler.c_str(), t_.targetLabel.c_str(),
                             LowerCaseCopy(plural_).c_str());
  }
  // These are pieces, not whole titles: RunNameStep puts the letter B and the bank's number
  // between them, since the bank is chosen only after the texts were composed.
  t_.bankNameTitle = Format("%s\nPLEASE PROVIDE A NAME FOR BANK ", t_.stepTitle.c_str());
  t_.bankInTitle = Format("\nIN THE %s %s", t_.targetSamplerLong.c_str(), t_.targetLabelUpper.c_str());
  t_.bankOnTitle = Format("\nON THE %s %s", t_.targetSamplerLong.c_str(), t_.targetLabelUpper.c_str());
  t_.bankNamePrompt = "Please provide a name for bank ";
  t_.bankInLine = Format("in the %s %s", t_.targetSamplerLong.c_str(), t_.targetLabel.c_str());
  t_.bankOnLine = Format("on the %s %s", t_.targetSamplerLong.c_str(), t_.targetLabel.c_str());

}

void StepTextsComposer::ComposeTargetNouns() {
  // targetPhrase is only the object of "Ready to create" at this point. countNoun is what the
  // totals count: files for classes 0 and 1, disks for 3, banks for the others.
  switch (stage_.targetMediumClass) {
  case 0:
    t_.targetPhrase = targetCount_ <= 1 ? Format("%s file", t_.targetLabel.c_str())
                      : namesPerPart_ != 0 ? Format("%s file(s)", t_.targetLabel.c_str())
                                          : Format("%s files", t_.targetLabel.c_str());
    t_.countNoun = targetCount_ <= 1 ? "file" : "files";
    break;
  case 1:
    t_.targetPhrase = targetCount_ <= 1 ? Format("%s in a %s file", t_.targetNoun.c_str(), t_.targetLabel.c_str())
                      : namesPerPart_ != 0
                          ? Format("%s in %s file(s)", t_.targetNoun.c_str(), t_.targetLabel.c_str())
                          : Format("%s in %s files", t_.targetNoun.c_str(), t_.targetLabel.c_str());
    t_.countNoun = targetCount_ <= 1 ? "file" : "files";
    break;
  case 2:
    t_.targetPhrase = Format("%s in a %s file", t_.targetNoun.c_str(), t_.targetLabel.c_str());
    t_.countNoun = "bank";
    break;
  case 3:
    t_.targetPhrase = Format("%s on a %s", t_.targetNoun.c_str(), t_.targetLabel.c_str());
    t_.countNoun = "disk";
    break;
  default:
    t_.targetPhrase = Format("%s on a %s", t_.targetNoun.c_str(), t_.targetLabel.c_str());
    t_.countNoun = "bank";
    break;
  }

}

// The creation lines of the file-name screen.
void StepTextsComposer::ComposeCreationLines() {
  std::string verbPhrase = "will be", partPhrase, presetPhrase, link = "from";
  // With a name for each part the screen comes once for every part, while the set is being made.
  // The lines then say which part it is, such as ", this is bank #2" for partIndex 1.
  if (namesPerPart_ != 0) {
    verbPhrase = targetCount_ == 1 ? "is being" : "are being";
    partPhrase = Format(", this is %s #%d", t_.targetNoun.c_str(), c_.partIndex + 1);
    if (q_.numbered == 1) {
      presetPhrase = Format("preset %s %s of ", q_.presetLabel.c_str(), q_.presetHead.c_str());
      link = "for";
    }
  }
  t_.readyLine = Format("Ready to create %s %s", t_.targetSamplerLong.c_str(), t_.targetPhrase.c_str());
  // From here on targetPhrase holds the whole sentence. It must be read for the line above first,
  // and running this method twice would repeat the opening words.
  t_.targetPhrase = t_.readyLine;
  t_.sourceLine = construction_ ? Format("%s %s", link.c_str(), t_.sourceNoun.c_str())
                               : Format("%s %s%s %s %s%s", link.c_str(), presetPhrase.c_str(),
                                        t_.sourceSamplerLong.c_str(), unitLower_.c_str(), bankText_.c_str(),
                                        partLong_.c_str());
  t_.locationLine = construction_ ? t_.sourceName : Format("%s %s", t_.sourceNoun.c_str(), t_.sourceName.c_str());
  // Example: 3 targets with names of their own at partIndex 1 give "(3 banks and a total of 3
  // files are being created, this is bank #2)". With a bank for each preset no total is given,
  // because it is only an estimate.
  if (q_.singleFile == 1 && q_.perPreset == 0)
    t_.countLine = targetCount_ <= 1
                       ? Format("(%d %s and a total of %d %s %s created%s)", targetCount_, t_.targetNoun.c_str(),
                                q_.totalTargetFiles, t_.countNoun.c_str(), verbPhrase.c_str(), partPhrase.c_str())
                       : Format("(%d %ss and a total of %d %s %s created%s)", targetCount_, t_.targetNoun.c_str(),
                                q_.totalTargetFiles, t_.countNoun.c_str(), verbPhrase.c_str(), partPhrase.c_str());
  else if (q_.perPreset == 1)
    t_.countLine = Format("(multiple %ss/files may be the result of the conversion%s)", t_.targetNoun.c_str(),
                          partPhrase.c_str());
  else
    t_.countLine = Format("(a total of %d %s %s created%s)", q_.totalTargetFiles, t_.countNoun.c_str(),
                          verbPhrase.c_str(), partPhrase.c_str());
}

} // namespace

ResultRecord ComposeItemStepTexts(CallContext& ctx, const ItemStepContext& c, const ItemStepTextRequest& q,
                                  ItemStepTexts* t) {
  // c.stage and c.part must be set, as the composer reads both without a test. A missing item
  // location is accepted and described as an empty one. If a name can not be found, the texts made
  // so far stay in *t and the result says why.
  StepTextsComposer composer(ctx, c, q, t);
  return composer.Run();
}

namespace {

// The item's source must be at hand; returns its sampler type.
SamplerType CheckStepSource(const ItemStepContext& c, StepWork& w) {
  // Each missing piece ends the step with a fatal result, and the reason number tells the cases
  // apart as far as they differ.
  const auto missing = [&](int reason) {
    Fail(w, MakeResult(1492, 'F',
                       Format("Internal problem. Missing source information, reasoncode is %d. QORV can not continue.",
                              reason)));
  };
  // The order of the tests matters: each one makes sure of what the next reads, so the first stage
  // is looked at only after the list is known to hold one.
  if (c.stage == nullptr || c.part == nullptr) missing(5);
  else if (c.itemLocation == nullptr) missing(2);
  else if (c.stages == nullptr || c.stages->empty()) missing(5);
  else if (c.stages->front().parts.empty()) missing(6);
  // After a failure no source can be read, so a zero type is returned; the caller must look at the
  // status before using it.
  const SamplerType sourceSampler = w.status == 1 ? c.stages->front().sourceSamplerType : SamplerType{0};
  if (w.status == 1) {
    // Which record is needed depends on the kind of source: a SoundFont, a construction or a bank.
    // Later phases read these without testing them in every place.
    if (IsSoundFont(sourceSampler) && c.itemSoundFont == nullptr) missing(3);
    else if (sourceSampler == kSamplerConstruction && c.itemConstruction == nullptr) missing(5);
    else if (!IsSoundFont(sourceSampler) && sourceSampler != kSamplerConstruction && c.itemBank == nullptr)
      missing(4);
  }
  return sourceSampler;
}

// The number of targets, their numbering levels and where they go.
void CountStepTargets(CallContext& ctx, const ItemStepContext& c, StepWork& w, SamplerType sourceSampler) {
  const FlowStage& stage = *c.stage;
  // Only a translating conversion in the last stage can make more banks than the stage has parts,
  // because a target may hold fewer presets than its source. More than one unit sets perPreset,
  // and the file totals are then left open.
  if (stage.isConversion == 1 && stage.familyCopy == 0 && stage.lastKind == 1) {
    w.targetCount = EstimateTargetUnits(ctx, sourceSampler, stage.targetSamplerType, stage.targetMediumClass, 1,
                                        c.itemBank, c.itemSoundFont);
    w.perPreset = w.targetCount > 1 ? 1 : 0;
  } else {
    w.targetCount = static_cast<int>(stage.parts.size());
  }
  // The levels go from outer to inner: 3 parts that are each split into 2 files give levels 0 and
  // 1, a single split part gives level 1 alone, and a single file gives none.
  if (w.targetCount > 1) w.levels.push_back(0);
  if (c.splitFollows == 1 && c.part->targetMulti == 1 && c.part->targetPartCount > 1) w.levels.push_back(1);
  // Called after perPreset and before anything else uses the totals, since perPreset decides
  // whether they are counted at all.
  CountTargetFiles(c, w);
  // The location fixed by the run comes first; without one the step goes on from the location
  // chosen in an earlier step.
  w.stepLocation = c.targetLocation != nullptr ? *c.targetLocation : c.chosenLocation;
  w.askMark = c.part->chooseTarget;
  w.targetSound = stage.selectionOption;
}

// Later sub-parts of a merged source write to the first one's target.
void ReuseMergedTarget(ItemStepContext& c, StepWork& w) {
  // Nothing is asked or composed again: the target of the previous call is taken over whole, so
  // all images of a merged source end up in one bank.
  c.targetBank = c.prevTargetBank;
  c.targetName = c.prevTargetName;
  c.targetHeader = c.prevTargetHeader;
  if (c.prevTargetLocation) c.chosenLocation = *c.prevTargetLocation;
  c.targetExtra = c.prevTargetExtra;
  c.selectionOption = w.targetSound;
  // Status 3 passes over the remaining phases, which wait for 1, and ExecuteItemStep turns it back
  // into success at the end.
  w.status = 3;
}

// Both ends of the step must be known image types.
void CheckStepImageTypes(CallContext& ctx, const ItemStepContext& c, StepWork& w, SamplerType sourceSampler) {
  const FlowStage& stage = *c.stage;
  ImageTypeInfo info;
  int present = 0;
  ResultRecord r = GetImageTypeInfo(ctx, stage.targetImageType, info, present);
  if (!r.ok()) {
    Fail(w, r);
    return;
  }
  // A lookup that succeeds without finding the type is a fatal inconsistency; the result alone
  // would not show it.
  if (present == 0) {
    Fail(w, MakeResult(1560, 'F',
                       Format("Inconistency error. No sampler information found for image type %d. QORV can not "
                              "continue.",
                              stage.targetImageType.value())));
    return;
  }
  // The first stage's type again, since that is the medium the item is read from. A construction
  // is excused because it need not have a known image type.
  const ImageType sourceType = c.stages->front().sourceImageType;
  r = GetImageTypeInfo(ctx, sourceType, info, present);
  if (!r.ok()) Fail(w, r);
  else if (present == 0 && sourceSampler != kSamplerConstruction)
    Fail(w, MakeResult(1622, 'F',
                       Format("Inconistency error. No sampler information found for image type %d. QORV can "
                              "not continue.",
                              sourceType.value())));
}

void ComposeStepTexts(CallContext& ctx, const ItemStepContext& c, StepWork& w, SamplerType sourceSampler) {
  ItemStepTextRequest q;
  // Runs after ProposeNames, which may still change the name mode, the prefix mark, the
  // single-file mark and the numbering that are copied here. Texts made earlier would speak of a
  // prefix where each part is asked for its own name.
  q.targetCount = w.targetCount;
  q.namesPerPart = w.namesPerPart;
  q.prefixMark = w.prefixMark;
  q.perPreset = w.perPreset;
  q.singleFile = w.singleFile;
  q.totalTargetFiles = w.totalTargetFiles;
  q.sourcePartTexts = w.sourcePartTexts;
  q.sourcePartNumber = w.sourcePartNumber;
  q.totalParts = w.totalParts;
  q.numbered = w.numbered;
  q.presetLabel = w.numbered == 1 ? w.numberText : std::string();
  q.presetHead = w.head;
  q.sourceBankName = SourceBankName(ctx, c, sourceSampler);
  const ResultRecord r = ComposeItemStepTexts(ctx, c, q, &w.texts);
  if (!r.ok()) Fail(w, r);
}

// The names, the texts and the target of a last stage.
EventObject* SettleStepTarget(CallContext& ctx, EventObject* current, int* depth, ItemStepContext& c, StepWork& w,
                              SamplerType sourceSampler, const ProgressPart& progress, int nextProgressLevel) {
  const FlowStage& stage = *c.stage;
  // Constructions are named by the rules of the sampler they are made for, as they have no rules
  // of their own here.
  const SamplerType namingSampler = sourceSampler == kSamplerConstruction ? stage.targetSamplerType : sourceSampler;
  SamplerTypeInfo targetInfo, namingInfo;
  ResultRecord r = GetSamplerTypeInfo(ctx, stage.targetSamplerType, -1, &targetInfo);
  if (r.ok()) r = GetSamplerTypeInfo(ctx, namingSampler, -1, &namingInfo);
  if (!r.ok()) Fail(w, r);
  // Names and screens belong to the last stage. An intermediate stage passes through here with
  // only its types checked and gets an internal file name in CompleteStep.
  if (w.status == 1 && stage.lastKind == 1) ProposeNames(ctx, c, sourceSampler, namingSampler, targetInfo, w);
  if (w.status == 1) CheckStepImageTypes(ctx, c, w, sourceSampler);
  if (w.status == 1 && stage.lastKind == 1) ComposeStepTexts(ctx, c, w, sourceSampler);
  if (w.status == 1 && stage.lastKind == 1)
    current = ChooseTarget(ctx, current, depth, c, w, progress, nextProgressLevel);
  return current;
}

// The bank a copy function writes, taken from the checked input.
void CopyInputBank(CallContext& ctx, const ItemStepContext& c, StepWork& w) {
  const FlowStage& stage = *c.stage;
  const int kind = stage.targetMediumClass;
  if (stage.copyFunction == CopyFunction::kEmaxFamilyCopy) {
    if (c.checkedBank == nullptr) {
      Fail(w, MakeResult(kInputBankMissing, Format(kInputBankMissingText, 1)));
      return;
    }
    // The checked bank is copied, so renaming, converting and placing it leave the input as it was
    // for further parts and images.
    BankRecord copy = *c.checkedBank;
    if (stage.lastKind == 1) copy.name = w.bankName;
    if (stage.isConversion == 1 && stage.familyCopy != 0) {
      // The copy keeps its own sampler code until the conversion lays it out for the target.
      const int targetCode = TranslateSamplerCode(ctx, stage.targetSamplerType, 1);
      int resampled = 0;
      ResultRecord r = ConvertEmaxFamily(ctx, &copy, &resampled, targetCode);
      if (!r.ok()) Fail(w, r);
    }
    // CompleteStep has made sure of the target name before this call, so it can be read here
    // without a test.
    PlaceBank(&copy, w.targetHeader ? &*w.targetHeader : nullptr, &*w.targetName, kind);
    // A failed conversion must not leave a half-converted bank for the writer, so the copy is kept
    // only while the status is still 1.
    if (w.status == 1) w.writerBank = std::move(copy);
  } else if (stage.copyFunction == CopyFunction::kOntoHardDisk) {
    if (c.checkedHeader == nullptr) {
      Fail(w, MakeResult(kInputBankMissing, Format(kInputBankMissingText, 2)));
    } else if (IsBankLocation(kind) && w.targetHeader) {
      // The header describes the source's bank but sits at the chosen place: contents come from
      // the checked input, and number, state byte and locations from the picked location. It
      // replaces the picked bank's header, whose contents are about to be overwritten.
      BankHeader header = *c.checkedHeader;
      PlaceBank(&header, &*w.targetHeader, nullptr, kind);
      w.targetHeader = std::move(header);
    }
  }
}

// Completion: an intermediate stage's own file name, the checks of what the
// writing needs, and the bank it writes.
void CompleteStep(CallContext& ctx, const ItemStepContext& c, StepWork& w) {
  const FlowStage& stage = *c.stage;
  const int kind = stage.targetMediumClass;
  if (stage.lastKind != 1) {
    // 1 for a translating conversion, 0 for a copy or a family's copy. Together with the stage,
    // part and image indexes it makes up the name of the intermediate file.
    const int form = stage.isConversion == 1 && stage.familyCopy == 0 ? 1 : 0;
    FileNameRecord name;
    ResultRecord r = MakeInternalFileName(ctx, {form, c.stageIndex, c.partIndex, c.imageIndex}, 1,
                                          stage.targetImageType, stage.targetSamplerType, c.extensionVariant,
                                          c.intermediateName, &name);
    if (!r.ok()) Fail(w, r);
    else {
      name.location.status = 1;
      w.targetName = name;
    }
  }
  // These tests also cover an intermediate stage. They stand before CopyInputBank because that
  // method reads the target name directly.
  if (w.status == 1 && IsBankLocation(kind) && !w.targetHeader)
    Fail(w, MakeResult(1496, 'F', "Basic bank details are required but can not be found. QORV can not continue."));
  if (w.status == 1 && !w.targetName)
    Fail(w, MakeResult(1497, 'F',
                       "A target extended image definition is required but can not be found. QORV can not "
                       "continue."));
  if (w.status == 1) CopyInputBank(ctx, c, w);
}

// The target's header, named with the settled bank name, and the writer's
// bank laid out by it.
void SettleTargetHeader(CallContext& ctx, ItemStepContext& c, StepWork& w) {
  const FlowStage& stage = *c.stage;
  const int kind = stage.targetMediumClass;
  const std::string settledName = stage.lastKind == 1 ? w.bankName : std::string();
  if (stage.lastKind == 1 && w.nameRequirement == 1 && !w.targetName)
    Fail(w, MakeResult(2572, 'F',
                       "A target extended image definition is required but can not be found. QORV can not "
                       "continue."));
  // Only a SoundFont source brings SoundFont information; from any other
  // source the conversion makes the SoundFont file itself.
  if (w.status == 1 && IsSoundFont(stage.targetSamplerType)) {
    // For a SoundFont target only the settled name is handed on. No bank header is made, so the
    // method returns before the header is laid out.
    if (c.checkedSf2Data == nullptr && IsSoundFont(stage.sourceSamplerType))
      Fail(w, MakeResult(kStepInputBankMissing, Format(kStepInputBankMissingText, 1)));
    else c.targetExtra.text = settledName;
    return;
  }
  if (w.status != 1 || stage.targetSamplerType == kSamplerConstruction) return;
  // The sources are tried from the nearest to the target outwards: the writer's bank, which may be
  // converted already, then the target header, then the checked or selected source bank. Taking
  // them in another order would undo the conversion of the header.
  BankHeader header;
  if (w.writerBank) header = static_cast<const BankHeader&>(*w.writerBank);
  else if (w.targetHeader) header = *w.targetHeader;
  else if (c.checkedHeader != nullptr || c.itemBank != nullptr) {
    // A copy function that keeps no header of its own (a whole floppy
    // image) describes the target by the selected bank's header.
    header = c.checkedHeader != nullptr ? *c.checkedHeader : static_cast<const BankHeader&>(*c.itemBank);
    // The source's places must not go into the target's header. PlaceBank fills the list again
    // from the target.
    header.locations.clear();
  } else if (!HasOwnBankHeader(stage.sourceSamplerType)) {
    // A SoundFont file or a construction is read as a bank without a
    // header: the target starts from a new header of its own sampler.
    header.samplerCode = static_cast<std::int8_t>(TranslateSamplerCode(ctx, stage.targetSamplerType, 1));
  } else {
    Fail(w, MakeResult(kStepInputBankMissing, Format(kStepInputBankMissingText, 2)));
  }
  if (w.status != 1) return;
  header.name = settledName;
  // Run for every kind of header, including one already placed by CopyInputBank; doing it twice
  // gives the same place. The old target header is read here, so it is replaced only afterwards.
  PlaceBank(&header, w.targetHeader ? &*w.targetHeader : nullptr, w.targetName ? &*w.targetName : nullptr, kind);
  w.targetHeader = header;
  // An Emulator III family target keeps its header apart from the bank record, so there is no
  // record to bring into line with it.
  if (!IsEiiiTarget(stage.targetSamplerType)) {
    if (stage.copyFunction == CopyFunction::kEmaxFamilyCopy && !w.writerBank && c.checkedBank != nullptr)
      w.writerBank = *c.checkedBank;
    // Only the header part of the bank is overwritten and its contents stay. Without this the bank
    // would be written under the source's name and place while the context's header says
    // otherwise.
    if (w.writerBank) static_cast<BankHeader&>(*w.writerBank) = header;
  }
}

// What the step hands on to the writing steps and the images after it.
void HandOnStepResults(CallContext& ctx, ItemStepContext& c, StepWork& w) {
  // The records are moved out, so w no longer holds a target after this. That is why this is the
  // last phase and runs only after full success; a failed step leaves the context's previous
  // target alone.
  c.targetBank = std::move(w.writerBank);
  c.targetHeader = std::move(w.targetHeader);
  c.targetName = std::move(w.targetName);
  c.selectionOption = w.targetSound;
  if (c.stage->lastKind == 1) {
    // A split name is put together again for the report, so the user sees the number, head and
    // name that the bank really gets.
    c.reportedPartName = w.numbered == 1 ? ComposeSettledBankName(ctx, w.number, w.head, w.bankName) : w.bankName;
    // Only a prefix shared by the parts is reported for later use. Parts with names of their own
    // must not take over the name of the part before them.
    if (!w.prefix.empty() && w.namesPerPart == 0) {
      c.reportedLaterName = w.prefix;
      c.hasReportedLaterName = 1;
    }
  }
  // A location the user changed is handed on for later steps, unless it turns out to be the run's
  // own target location. That one is otherwise kept, so the choice made for one item does not move
  // the target of the whole run.
  if (w.locationChanged == 1 &&
      (c.targetLocation == nullptr || CompareLocations(ctx, w.stepLocation, *c.targetLocation, 0, 0, 0) != 1))
    c.chosenLocation = w.stepLocation;
  else if (c.targetLocation != nullptr)
    c.chosenLocation = *c.targetLocation;
}

} // namespace

EventObject* ExecuteItemStep(CallContext& ctx, EventObject* current, int* depth, ItemStepContext& c, int,
                             const ProgressPart& progress, int nextProgressLevel, const SubStepOutputs& outputs) {
  // Each output pointer may be null, and those that are set get a defined value before any phase
  // can fail.
  int* const redraw = outputs.redraw;
  ResultRecord* const result = outputs.result;
  int* const shown = outputs.shown;
  int* const outcome = outputs.outcome;
  if (result != nullptr) *result = InitResultRecord();
  if (redraw != nullptr) *redraw = 0;
  if (shown != nullptr) *shown = 0;
  StepWork w;
  // With errors handled automatically a failure is only returned, not shown. A called screen that
  // shows its own failure later sets the mark to 2.
  w.showMark = c.errorAutomation == 0 ? 1 : 0;
  // Cleared on every call, because the context lives on between parts and images and would
  // otherwise still report the name of an earlier one.
  c.hasReportedPartName = 0;
  c.hasReportedLaterName = 0;

  const SamplerType sourceSampler = CheckStepSource(c, w);
  if (w.status == 1) CountStepTargets(ctx, c, w, sourceSampler);
  // Only images after the first reuse the target. The first image of a merged part goes through
  // the full choice and provides what the others take over.
  if (w.status == 1 && c.part->mergePoint == 1 && c.imageIndex > 0) ReuseMergedTarget(c, w);
  if (w.status == 1)
    current = SettleStepTarget(ctx, current, depth, c, w, sourceSampler, progress, nextProgressLevel);
  // The target must be complete before its header is settled: CompleteStep supplies the writer's
  // bank, and the header is then taken from it and written back into it.
  if (w.status == 1) CompleteStep(ctx, c, w);
  if (w.status == 1) SettleTargetHeader(ctx, c, w);
  if (w.status == 1) HandOnStepResults(ctx, c, w);

  // End.
  if (w.status == 3) w.status = 1;
  if (outcome != nullptr) *outcome = w.status;
  int ownShown = 0;
  if (result != nullptr) *result = w.r;
  if (w.status == 2) {
    // A result of severity 'F' is shown even when errors are handled automatically, since the run
    // can not simply go on after it. A cancelled step shows nothing here.
    if (w.showMark == 1 || w.r.severity == 'F') {
      ownShown = 1;
      current = ShowResultScreen(ctx, w.r, current, 0, depth);
    } else if (w.showMark == 2) {
      // The user has seen the failure on the called screen, so it counts as shown and the caller
      // need not report it a second time.
      ownShown = 1;
    }
  }
  if (shown != nullptr) *shown = ownShown;
  // Any screen of this step or of its result may have covered the progress display, so the caller
  // is told to draw it again in either case.
  if (redraw != nullptr) *redraw = w.redraw == 1 || ownShown == 1 ? 1 : 0;
  return current;
}

} // namespace qorv
