/*
 * Works out which naming questions apply to a source and its targets, words the editor's titles
 * and option clauses, and builds one example bank name and file name. AnalyseNamingRules runs its
 * stages in a fixed order over two records: the caller's NamingAnalysis, which keeps the results,
 * and a local NamingFacts, which is dropped at the end of the call. The checking, reading and
 * weighing stages can fail, and the first failure ends the run; the choosing and wording stages
 * after them return no error. BuildNamingExamples is a second step that reads the request,
 * sections and target left in the analysis, so it must come after a successful analysis.
 */
#include "prefscreens/naming_rules_analysis.h"

#include <algorithm>

#include "base/format.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/sampler_types.h"
#include "catalogue/sound_assignment.h"
#include "catalogue/text_utils.h"
#include "internal/target_names.h"
#include "prefs/folder_prefs.h"
#include "prefs/naming_prefs.h"
#include "prefscreens/pref_screen_model.h"

namespace qorv {

namespace {

// A hard disk image counts as a medium here, although LabelOf words it as something "in" a file.
// The rest of this code treats a kind outside these three as a file.
bool IsMediumKind(int kind) { return kind == kKindFloppyDisk || kind == kKindHardDisk || kind == kKindHardDiskImage; }

// Raises ASCII letters only, whatever the locale; other bytes pass through unchanged, so the
// length stays the same and the line limits checked before the call still hold.
std::string NamingUpper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Callers pass form 1 for the long wording and 0 for the short one; familyVariant 1 is used where
// one name must cover sibling types. A failed lookup gives an empty string, not an error.
std::string FamilyName(CallContext& ctx, SamplerType samplerType, int form, int familyVariant = 0) {
  std::string name;
  if (!GetSamplerTypeName(ctx, samplerType,
                          {.wording = {.form = form, .caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation,
                                       .familyVariant = familyVariant}},
                          nullptr, &name, nullptr).ok()) name.clear();
  return name;
}

// "a", "a or b", "a, b or c".
std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // This test comes before the last-name test, so a single name is returned without "or".
    if (i == 0) out = names[i];
    else if (i + 1 == names.size()) out = Format("%s or %s", out.c_str(), names[i].c_str());
    else out = Format("%s, %s", out.c_str(), names[i].c_str());
  }
  return out;
}

// The names joined while they fit in `room` characters, else cut with "...".
std::string JoinNamesWithin(const std::vector<std::string>& names, int room) {
  std::vector<std::string> taken;
  for (const std::string& n : names) {
    // The candidate list is joined afresh for the length test, because adding a name also turns
    // the previous " or " into ", "; summing the lengths of the names would miss that.
    std::vector<std::string> next = taken;
    next.push_back(n);
    // The dots are not counted in room, so a cut text can be up to room + 3 characters long. If
    // even the first name is too long, the result is just "...".
    if (static_cast<int>(JoinNames(next).size()) > room) return Format("%s...", JoinNames(taken).c_str());
    taken = std::move(next);
  }
  return JoinNames(taken);
}

// The first number of the reason code in the text tells which of the three input checks raised it.
ResultRecord Fatal2576(const std::string& text) { return MakeResult(2576, 'F', text); }

// Wording of one image type for use in titles. With known false, the other fields are empty and
// the titles say "objects" instead.
struct MediumLabel {
  bool known = false;
  std::string plural; // "(s)" or empty
  std::string longLabel;
  std::string shortLabel;
  std::string article;
  std::string preposition;
};

MediumLabel LabelOf(CallContext& ctx, ImageType imageType, int kind) {
  MediumLabel m;
  if (imageType < 0) return m;
  m.known = true;
  // An empty plural doubles as a signal: the titles put an article before such a label, while a
  // label with "(s)" gets none.
  if (kind != kKindHardDisk && kind != kKindHardDiskImage) m.plural = "(s)";
  const bool onMedium = kind == kKindFloppyDisk || kind == kKindHardDisk;
  m.preposition = onMedium ? "on" : "in";
  const std::string fileWord = onMedium ? "" : " file";
  if (!GetImageTypeLabel(ctx, imageType, 1, 0, 0, 1, 0, 0, m.longLabel).ok()) m.longLabel.clear();
  if (!GetImageTypeLabel(ctx, imageType, 0, 0, 0, 1, 0, 0, m.shortLabel).ok()) m.shortLabel.clear();
  // Just the long label is searched, and the short one follows its verdict, so both either gain
  // the word or stay as they are.
  if (m.longLabel.find("file") != std::string::npos) {
    // the label names the file already
  } else {
    m.longLabel += fileWord;
    m.shortLabel += fileWord;
  }
  m.article = GetIndefiniteArticle(ctx, m.longLabel, 0);
  return m;
}

// A target sampler of the request with what the analysis reads of it.
struct NamingTarget {
  SamplerType type = kSamplerNotChosen;
  ImageType image = kImageTypeNotChosen;
  int kind = -1;
  // False in a plain copy for a target of another type than the source. Such a target is still
  // looked up and can fail the analysis, but it has no say in the sections.
  bool counted = false;
  SamplerTypeInfo info;
};

// What the analysis learns of the source and the targets before it chooses
// the sections.
struct NamingFacts {
  // Set for operations 1 and 3 alike, as both share state operation 1.
  bool copy = false;
  bool wav = false;
  SamplerTypeInfo sourceInfo;
  int sourceKind = -1;
  std::vector<NamingTarget> targets;
  // The two open cases. Without a given source or target, most questions are kept as if they might
  // apply.
  bool anySource = false, noTargets = false;
  bool sourceBankNames = false, sourceFileNames = false, choiceOfBase = false;
  bool targetBankNames = false, targetFiles = false, targetSinglePreset = false, targetCurrentPreset = false;
  bool sourceInFiles = false, severalPresets = false;
};

// The parts of the titles that the preset title uses again.
struct NamingTitleParts {
  std::string srcPart, srcPartShort;
  // May have been shortened to make the file title fit; the preset title then carries the
  // shortened form too.
  std::string scopeWord;
};

// Copies the request and makes its fields consistent. The caller mode is settled first because it
// decides the operation, and the targets are cleared before they are counted for the scope. The
// caller's own request stays untouched.
void NormaliseNamingRequest(const NamingRulesRequest& in, NamingAnalysis& a) {
  NamingRulesRequest& q = a.request;
  q = in;
  if (q.callerMode < 0 || q.callerMode > 2) q.callerMode = 0;
  if (q.callerMode == 0) {
    q.operation = 2;
  } else if (q.operation == 3) {
    // Operation 3 survives only for a source model that copies between models; for others it
    // becomes a plain copy.
    if (!PrefScreenModelOf(SamplerType{q.sourceType}).copiesBetweenModels) q.operation = 1;
  } else if (q.operation != 1) {
    // Operation 2 also ends here outside the preference menu, so later code meets it only with
    // caller mode 0.
    q.operation = 0;
  }
  // State lookups know operation 3 as a copy, while q.operation keeps the 3 for the titles and
  // checks.
  a.stateOperation = q.operation == 3 ? 1 : q.operation;
  if (q.callerMode == 0) {
    q.sourceImageType = kImageTypeNotChosen;
    q.targetImageType = kImageTypeNotChosen;
    q.targets.clear();
  }
  if (q.callerMode == 2) q.quiet = 1;
  if (q.sourceType == kSamplerAny) q.sourceImageType = kImageTypeNotChosen;
  a.soundMode = (PrefScreenModelOf(SamplerType{q.sourceType}).soundsOfLayers && q.soundFlag == 1) ? 3 : 0;
  const int count = static_cast<int>(q.targets.size());
  // With neither a source type nor targets there is no family whose own rules could be meant, so
  // the scope is common even if the caller did not ask for it.
  a.commonScope = q.common == 1 || (q.sourceType == kSamplerAny && count == 0);
  // Passed to the rule lookups below to tell them which scope is meant: 2 for common, 0 for the
  // source type's own.
  a.follow = a.commonScope ? 2 : 0;
  a.origin = 0;
  // Construction and WAV origins exist only for conversions; a copy from the same image type keeps
  // origin 0.
  if (q.operation == 0 && q.sourceImageType == kImageTypeConstruction) a.origin = 1; // construction
  if (q.operation == 0 && q.sourceImageType == kImageTypeWav) a.origin = 2;  // WAV
}

ResultRecord CheckNamingInputs(CallContext& ctx, const NamingRulesRequest& in, const NamingRulesRequest& q) {
  const int count = static_cast<int>(q.targets.size());
  int targetKind = -1;
  if (q.targetImageType != kImageTypeNotChosen) {
    // The kind is not used afterwards; the lookup is made for its error record, so that an
    // unresolvable image type stops the analysis early.
    ResultRecord r = GetImageTypeObjectKind(ctx, q.targetImageType, targetKind);
    if (!r.ok()) return r;
  }
  // An image type is required even when an affiliated choice will later replace it for each
  // target. Caller mode 0 is exempt because its targets were dropped.
  if (in.targets.size() > 0 && q.callerMode != 0 && q.targetImageType == kImageTypeNotChosen)
    return Fatal2576(Format("Internal error. Input meta data is missing for asking bank/file naming rules. "
                            "Reasoncode is 1/%d/%d. QORV can not continue",
                            count, q.targetImageType.value()));
  if (count > 0) {
    if (q.sourceType == kSamplerAny)
      return Fatal2576(Format("Internal error. Source sampler data is missing for asking bank/file naming rules. "
                              "Reasoncode is 2/%d. QORV can not continue",
                              count));
    // Several targets are accepted for operation 1 alone; operation 3 is refused here just like a
    // conversion.
    if (q.operation != 1 && count > 1)
      return Fatal2576(Format("Internal error. Asking bank/file naming rules for conversions to multiple target "
                              "samplers is not possible. Reasoncode is 3/%d/%d/%d. QORV can not continue",
                              count, q.sourceType, q.operation));
  }
  // In a copy to several targets, the one of the source's own type carries the analysis, so it
  // must be present. With source 5, targets 5 and 7 pass, while 7 and 8 give 2578.
  if (q.sourceType != kSamplerAny && count > 1 &&
      std::find(q.targets.begin(), q.targets.end(), q.sourceType) == q.targets.end())
    return MakeResult(2578, 'F',
                      Format("Inconsistency error. Target samper type does not match source sampler type. Asking "
                             "bank/file naming rules is not possible. Reasoncode is %d/%d/%d. QORV can not continue",
                             count, q.sourceType, q.operation));
  return InitResultRecord();
}

// Without a source type nothing is read: the info keeps its defaults and the kind stays -1.
// Without a source image type the type's info is read, but no kind and no naming state.
ResultRecord ReadNamingSource(CallContext& ctx, NamingAnalysis& a, NamingFacts& f) {
  const NamingRulesRequest& q = a.request;
  bool sourceUsesCurrentPreset = false;
  if (q.sourceType != kSamplerAny) {
    ResultRecord r = GetSamplerTypeInfo(ctx, SamplerType{q.sourceType}, -1, &f.sourceInfo);
    if (!r.ok()) return r;
    if (q.sourceImageType != kImageTypeNotChosen) {
      r = GetImageTypeObjectKind(ctx, q.sourceImageType, f.sourceKind);
      if (!r.ok()) return r;
      ImageTypeInfo info;
      int present = 0;
      r = GetImageTypeInfo(ctx, q.sourceImageType, info, present);
      if (!r.ok()) return r;
      // A successful lookup can still report that the image type is not present, so this is tested
      // apart from the record.
      if (present == 0)
        return MakeResult(2579, 'F',
                          Format("Internal error. Source image type not supported in copy/conversion processing. "
                                 "Reasoncode is %d/%d. QORV can not continue",
                                 q.sourceImageType.value(), q.sourceType));
      NamingRuleState state;
      r = GetNamingRuleState(ctx, SamplerType{q.sourceType}, q.sourceImageType, a.stateOperation, 1, state);
      if (!r.ok()) return r;
      // Remembered for copies, where it later removes the current-preset question and switches
      // that rule off in the examples.
      sourceUsesCurrentPreset = state.namingMode == 2;
    }
  }
  a.sourceUsesCurrentPreset = sourceUsesCurrentPreset;
  return InitResultRecord();
}

// Each target with its image type; the counted ones name the analysis's
// target.
ResultRecord ReadNamingTargets(CallContext& ctx, NamingAnalysis& a, NamingFacts& f) {
  const NamingRulesRequest& q = a.request;
  const int count = static_cast<int>(q.targets.size());
  for (int n : q.targets) {
    const SamplerType t{n};
    NamingTarget x;
    x.type = t;
    x.image = q.targetImageType;
    if (q.target != nullptr && q.target->affiliated == 1) {
      const ImageType image = q.target->ImageTypeFor(t);
      // The affiliated choice has no member for this target type, so there is no image type to
      // analyse and the run stops.
      if (image == kImageTypeNone)
        return MakeResult(2577, 'F',
                          Format("Internal error. Affiliated image type selected but not supported, it's not "
                                 "possible to determine the bank/image type naming rules. Reasoncode is %d/%d/%d. "
                                 "QORV can not continue",
                                 q.targetImageType.value(), t.value(), count));
      x.image = image;
    }
    ResultRecord r = GetImageTypeObjectKind(ctx, x.image, x.kind);
    if (!r.ok()) return r;
    r = GetSamplerTypeInfo(ctx, t, -1, &x.info);
    if (!r.ok()) return r;
    // In a plain copy from type 5 to targets 5 and 7, type 7 is read but not counted.
    x.counted = q.operation != 1 || t == q.sourceType;
    if (x.counted) {
      ImageTypeInfo info;
      int present = 0;
      r = GetImageTypeInfo(ctx, x.image, info, present);
      if (!r.ok()) return r;
      if (present == 0)
        return MakeResult(kTargetTypeUnsupportedInRun,
                          Format(kTargetTypeUnsupportedInRunText,
                                 x.image.value(), t.value()));
      // Overwriting is harmless: several targets come only with operation 1, and there the counted
      // ones share the source's type.
      a.targetType = t;
      a.targetImage = x.image;
      a.targetKind = x.kind;
      a.targetBankNameInBank = x.info.NamingMark1;
    }
    f.targets.push_back(x);
  }
  return InitResultRecord();
}

// Properties of the situation: which names the source offers, which the
// targets take, and the source's media.
ResultRecord WeighNamingSituation(CallContext& ctx, NamingAnalysis& a, NamingFacts& f) {
  const NamingRulesRequest& q = a.request;
  f.anySource = q.sourceType == kSamplerAny;
  f.noTargets = f.targets.empty();
  const bool anySource = f.anySource;
  // An unspecified source is taken to offer bank names; a WAV origin offers none, whatever its
  // type's marks say.
  f.sourceBankNames = anySource || ((f.sourceInfo.NamingMark1 != 0 || f.sourceInfo.NamingMark2 != 0) && !f.wav);
  f.sourceFileNames = anySource;
  if (!anySource) {
    int nameClass = 0;
    const int allowed = AccessNamingRuleSource(ctx, 0, a.follow, SamplerType{q.sourceType}, 1, nullptr, &nameClass);
    bool excluded = false;
    if (q.sourceImageType != kImageTypeNotChosen) {
      // The name class decides which media rule out file names. Class 1 excludes all three media
      // kinds; class 2 excludes hard disks and their images, so a floppy disk source still offers
      // file names. Without a source image type nothing is excluded.
      if (nameClass == 1) excluded = IsMediumKind(f.sourceKind);
      if (nameClass == 2) excluded = f.sourceKind == kKindHardDisk || f.sourceKind == kKindHardDiskImage;
    }
    f.sourceFileNames = allowed == 1 && !excluded;
  }
  f.choiceOfBase = anySource || (f.sourceBankNames && f.sourceFileNames);
  // With no targets these start true, which keeps the questions open. With targets they start
  // false, and one counted target is enough to set them.
  f.targetBankNames = f.noTargets;
  f.targetFiles = f.noTargets;
  f.targetSinglePreset = f.noTargets;
  // Stays false even without targets, because ChooseNamingSections handles that case for section 5
  // before it looks at this flag.
  f.targetCurrentPreset = false;
  for (const NamingTarget& t : f.targets) {
    if (!t.counted) continue;
    NamingRuleState state;
    ResultRecord r = GetNamingRuleState(ctx, t.type, t.image, a.stateOperation, 1, state);
    if (!r.ok()) return r;
    if (state.namingMode == 1) f.targetBankNames = true;
    if (!IsMediumKind(t.kind)) f.targetFiles = true;
    // A single-preset type does not count as such when the SP12 key mapping is in use for this
    // origin.
    if (t.info.MaxPresets == 1 && IsSp12KeyMappingUsed(ctx, a.origin, t.type) == 0) f.targetSinglePreset = true;
    if (t.info.NamingMark2 != 0) f.targetCurrentPreset = true;
  }
  f.sourceInFiles = anySource;
  a.sourceMedia.clear();
  if (anySource) {
    a.sourceMedia = {kKindHardDisk, kKindHardDiskImage, kKindFloppyDisk};
  } else {
    SupportedImageTypes supported;
    // A failed lookup is not reported; the media list then stays empty and the clauses built from
    // it are left out.
    if (GetSupportedImageTypes(ctx, SamplerType{q.sourceType}, {.banksOnly = 1, .kinds = 1}, supported).ok()) {
      const std::vector<int>& kinds = supported.objectKinds;
      // Walks a fixed order instead of the catalogue's, so the media appear in the same order as
      // for an unspecified source.
      for (int k : {kKindHardDisk, kKindHardDiskImage, kKindFloppyDisk})
        if (std::find(kinds.begin(), kinds.end(), k) != kinds.end()) a.sourceMedia.push_back(k);
      // While the image type is open, one supported kind that is a file is enough; once it is
      // chosen, its own kind decides below.
      if (q.sourceImageType == kImageTypeNotChosen)
        for (int k : kinds)
          if (!IsMediumKind(k)) f.sourceInFiles = true;
    }
    if (q.sourceImageType != kImageTypeNotChosen && !IsMediumKind(f.sourceKind)) f.sourceInFiles = true;
  }
  f.severalPresets = anySource || (f.sourceInfo.MaxPresets >= 2 && !f.wav);
  return InitResultRecord();
}

// The sections of the editor and the choices they offer.
void ChooseNamingSections(CallContext& ctx, NamingAnalysis& a, const NamingFacts& f) {
  const NamingRulesRequest& q = a.request;
  std::array<int, 8>& s = a.sections;
  // Only the sections are reset. The offer flags for no rules, preset names and current preset,
  // and namesAreFiles, are raised below but not lowered, so the analysis must arrive with them
  // clear.
  s = {};
  if (f.choiceOfBase && f.targetBankNames) s[1] = 1;
  if (f.sourceInFiles && f.targetFiles) {
    s[2] = 1;
    // The target takes no bank name, so the name base question is put for the file name instead,
    // and "no rules" becomes one of its answers.
    if (!f.targetBankNames) {
      s[1] = 1;
      a.offerNoRules = true;
      a.namesAreFiles = 1;
    }
  }
  if (!f.copy && f.severalPresets && f.targetSinglePreset) {
    s[3] = 1;
    // With no targets the flag stays clear, which keeps section 3 on its own instead of folding it
    // into the name base further down.
    if (!f.noTargets) a.offerPresetNames = true;
  }
  if (!f.copy && a.origin == 0) {
    // Without targets the suffix is offered outright; with targets, one counted target for which
    // the rule is offered suffices.
    if (f.noTargets) {
      s[4] = 1;
    } else if (f.targetBankNames || f.targetFiles) {
      for (const NamingTarget& t : f.targets)
        if (t.counted && IsNamingRuleOffered(ctx, 1, a.follow, SamplerType{q.sourceType}, q.sourceImageType, t.type,
                                             t.image, nullptr) == 1)
          s[4] = 1;
    }
  }
  // Three cases in order: no targets gives a section of its own; a copy whose source already uses
  // the current preset gets none; otherwise a counted target that wants the current preset makes
  // it an option of the name base.
  if (f.noTargets) s[5] = 1;
  else if (f.copy && a.sourceUsesCurrentPreset) s[5] = 0;
  else if (f.targetCurrentPreset) {
    s[5] = 2;
    a.offerCurrentPreset = true;
  }
  // The 'X' suffix belongs to particular target models, so it is asked for a run and not in the
  // preference menu.
  if (q.callerMode != 0)
    for (const NamingTarget& t : f.targets)
      if (t.counted && PrefScreenModelOf(t.type).bankNamePosition16Rule) s[6] = 1;
  a.offerBankNames = f.sourceBankNames;
  a.offerFileNames = f.sourceFileNames;
  const int offered = (f.sourceBankNames ? 1 : 0) + (f.sourceFileNames ? 1 : 0) + (a.offerPresetNames ? 1 : 0) +
                      (a.offerCurrentPreset ? 1 : 0);
  // The name base is asked when there is a real choice, or when file names are offered at all.
  // Bank names alone give offered 1 and add no question here; bank names plus preset names give 2
  // and do.
  if ((offered > 1 || f.sourceFileNames) && (f.targetBankNames || f.targetFiles)) {
    s[1] = 1;
    if (!f.targetBankNames && f.targetFiles) a.namesAreFiles = 1;
  }
  // Must follow the last change of section 1: sections 3 and 2 become options (2) only if the name
  // base section that would hold them exists.
  if (a.offerPresetNames && s[1] == 1) s[3] = 2;
  if (a.offerNoRules && s[1] == 1) s[2] = 2;
  a.fileNameNote = s[2] == 0 && f.targetFiles && a.namesAreFiles == 0;
  bool any = false;
  // Stops at 6, so the common-rules section cannot make the editor appear by itself.
  for (int i = 1; i <= 6; ++i) any = any || s[i] != 0;
  if (any && q.callerMode == 0 && q.sourceType != kSamplerAny) s[7] = 1;
  s[0] = any ? 1 : 0;
  // Only the value 1 counts, so sections that are mere options do not clear this. It is also 1
  // when nothing applies at all.
  a.onlyX = (s[1] != 1 && s[2] != 1 && s[3] != 1 && s[4] != 1 && s[5] != 1) ? 1 : 0;
  a.targetBankNames = f.targetBankNames;
  a.targetFiles = f.targetFiles;
}

// Noun of the rules.
void ChooseNamingNoun(NamingAnalysis& a) {
  // Needs the final section values. Sections 1 and 2 both at 1 give "bank/file"; section 2 at 2
  // gives "file"; section 1 at 1 with section 2 at 0 and no file name note gives "bank".
  const std::array<int, 8>& s = a.sections;
  if (s[1] == 1 && (s[2] == 1 || a.fileNameNote)) a.noun = "bank/file";
  else if (s[2] == 2) a.noun = "file";
  else if (s[1] == 0) {
    if (s[2] == 1) a.noun = "file";
    else if (a.targetBankNames && a.targetFiles) a.noun = "bank/file";
    else if (a.targetBankNames) a.noun = "bank";
    else if (a.targetFiles) a.noun = "file";
    else a.noun = "bank/file";
  } else {
    a.noun = "bank";
  }
}

// The family names and the titles of the editor, the entry and the
// file-based rules.
NamingTitleParts ComposeNamingTitles(CallContext& ctx, NamingAnalysis& a, const NamingFacts& f) {
  const NamingRulesRequest& q = a.request;
  const bool anySource = f.anySource;
  // The names stay empty for an open source or target; the titles then use general words such as
  // "source sampler".
  a.sourceLong = anySource ? "" : FamilyName(ctx, SamplerType{q.sourceType}, 1);
  a.sourceShort = anySource ? "" : FamilyName(ctx, SamplerType{q.sourceType}, 0);
  a.targetLong = a.targetType < 0 ? "" : FamilyName(ctx, a.targetType, 1);
  a.targetShort = a.targetType < 0 ? "" : FamilyName(ctx, a.targetType, 0);
  const std::string objectNoun = q.soundFlag == 1 ? "sound" : "bank";
  a.nameNoun = a.namesAreFiles == 1 ? "file" : "bank";
  // Operation 3 reads "converting" here, although its state lookups treat it as a copy.
  const char* opWord = q.operation == 1 ? "copying" : q.operation == 2 ? "copying/converting" : "converting";
  const MediumLabel src = LabelOf(ctx, q.sourceImageType, f.sourceKind);
  const MediumLabel tgt = LabelOf(ctx, a.targetImage, a.targetKind);
  const bool emu3Disk = IsEmuIIIHardDiskType(q.sourceImageType);
  std::string srcObjects;
  // For construction and WAV origins the object words stay empty. A plain copy of banks leaves
  // them out too, except for an Emu III hard disk type.
  if (a.origin == 0) {
    if (!src.known) srcObjects = "objects ";
    else if (q.operation != 1 || q.soundFlag == 1 || emu3Disk)
      srcObjects = Format("%ss %s ", objectNoun.c_str(), src.preposition.c_str());
  }
  std::string tgtObjects;
  if (!tgt.known) tgtObjects = "objects ";
  else if (q.operation != 1 || q.soundFlag == 1 || IsEmuIIIHardDiskType(a.targetImage))
    tgtObjects = Format("%ss %s ", objectNoun.c_str(), tgt.preposition.c_str());
  auto phrase = [](const std::string& family, const std::string& objects, const MediumLabel& m) {
    const std::string article = (m.known && m.plural.empty()) ? m.article + " " : "";
    return Format("%s %s%s", family.c_str(), objects.c_str(), article.c_str());
  };
  const std::string srcFamily = anySource ? "source sampler" : a.sourceLong;
  const std::string srcFamilyShort = anySource ? "source" : a.sourceShort;
  const std::string tgtFamily = a.targetType < 0 ? "target sampler" : a.targetLong;
  const std::string tgtFamilyShort = a.targetType < 0 ? "target" : a.targetShort;
  NamingTitleParts parts;
  parts.srcPart = Format("%s%s%s", phrase(srcFamily, srcObjects, src).c_str(), src.longLabel.c_str(),
                         src.plural.c_str());
  parts.srcPartShort = Format("%s%s%s", phrase(srcFamilyShort, srcObjects, src).c_str(), src.shortLabel.c_str(),
                              src.plural.c_str());
  const std::string& srcPart = parts.srcPart;
  const std::string& srcPartShort = parts.srcPartShort;
  std::string line2, line3;
  if (f.noTargets) {
    line2 = srcPart.size() > 78 ? srcPartShort : srcPart;
  } else {
    const std::string tgtPart = Format("%s%s%s", phrase(tgtFamily, tgtObjects, tgt).c_str(), tgt.longLabel.c_str(),
                                       tgt.plural.c_str());
    const std::string tgtPartShort = Format("%s%s%s", phrase(tgtFamilyShort, tgtObjects, tgt).c_str(),
                                            tgt.shortLabel.c_str(), tgt.plural.c_str());
    line2 = Format("%s TO %s", srcPart.c_str(), tgtPart.c_str());
    // Too long for one line, so it is broken after "TO". The source line is measured with its "
    // TO": a source part of 75 characters gives 78 and stays long, one of 76 gives 79 and is
    // replaced by the short form. The target line is tested separately.
    if (line2.size() >= 79) {
      line2 = Format("%s TO", srcPart.c_str());
      if (line2.size() > 78) line2 = Format("%s TO", srcPartShort.c_str());
      // The line break is part of line3, so the titles can append it unconditionally and an empty
      // one adds nothing.
      line3 = "\n" + (tgtPart.size() > 78 ? tgtPartShort : tgtPart);
    }
  }
  std::string& scopeWord = parts.scopeWord;
  // When no section from 1 to 5 stands on its own, the scope is left out of the titles.
  if (a.onlyX == 1) scopeWord = "";
  else if (a.commonScope) scopeWord = "common ";
  else scopeWord = Format("%s-specific ", a.sourceLong.c_str());
  const std::string applicable = q.callerMode != 0 ? "applicable " : "";
  a.editorTitle = NamingUpper(Format("DEFINE %s%s NAMING RULES %sFOR %s\n%s%s", scopeWord.c_str(), a.noun.c_str(),
                                     applicable.c_str(), opWord, line2.c_str(), line3.c_str()));
  a.entryTitle = NamingUpper(Format("PLEASE SELECT THE %s NAMING RULES FOR %s\n%s%s", a.noun.c_str(), opWord,
                                    line2.c_str(), line3.c_str()));
  std::string fileHead =
      Format("DEFINE %sFILE-BASED BANK NAMING RULES %sFOR %s", scopeWord.c_str(), applicable.c_str(), opWord);
  if (fileHead.size() > 79) {
    // scopeWord refers into parts, so this shortening also reaches the preset title. The editor
    // title was composed before and keeps the long word.
    scopeWord = (a.commonScope || a.onlyX == 1) ? "" : a.sourceShort + " ";
    fileHead = Format("DEFINE %sFILE-BASED BANK NAMING RULES %sFOR %s", scopeWord.c_str(), applicable.c_str(), opWord);
  }
  a.fileTitle = NamingUpper(Format("%s\n%s%s", fileHead.c_str(), line2.c_str(), line3.c_str()));
  return parts;
}

// Lists of the single-preset and current-preset headers, and the title of
// the preset-based rules.
void ComposePresetTitle(CallContext& ctx, NamingAnalysis& a, const NamingFacts& f, const NamingTitleParts& parts) {
  const NamingRulesRequest& q = a.request;
  const std::string singleHead = "For conversions to a single preset sampler";
  const std::string currentHead = "If target sampler uses current preset as bank name";
  if (f.noTargets) {
    std::vector<std::string> singles, currents;
    std::vector<SamplerType> currentTypes;
    // Covers sampler types 0 to 29; a type whose info or name cannot be read is passed over.
    for (int n = 0; n < 30; ++n) {
      const SamplerType t{n};
      SamplerTypeInfo info;
      if (!GetSamplerTypeInfo(ctx, t, -1, &info).ok()) continue;
      const std::string name = FamilyName(ctx, t, 1);
      if (name.empty()) continue;
      if (info.MaxPresets == 1) singles.push_back(name);
      if (info.NamingMark2 != 0) {
        bool sibling = false;
        // currentTypes and currents run in parallel, so index e names the same entry in both. When
        // a sibling of an earlier type comes up, no entry is added; the earlier entry is renamed
        // to the family name, or keeps its own if that is empty.
        for (std::size_t e = 0; e < currentTypes.size(); ++e) {
          if (CompareSiblingSamplerTypes(ctx, currentTypes[e], t, nullptr) != 1) continue;
          sibling = true;
          // The earlier one stands for both: named as their family.
          const std::string familyName = FamilyName(ctx, currentTypes[e], 1, 1);
          if (!familyName.empty()) currents[e] = familyName;
        }
        if (!sibling) {
          currentTypes.push_back(t);
          currents.push_back(name);
        }
      }
    }
    // The room depends on the header the list will follow. The first header has 42 characters,
    // leaving 73 - 4 - 42 - 3 = 24; the second has 50, leaving 16. The final 3 makes up for the
    // dots that JoinNamesWithin does not count.
    a.singlePresetList = JoinNamesWithin(singles, 73 - 4 - static_cast<int>(singleHead.size()) - 3);
    a.currentPresetList = JoinNamesWithin(currents, 73 - 4 - static_cast<int>(currentHead.size()) - 3);
  } else {
    a.singlePresetList = a.targetShort;
    a.currentPresetList = a.targetShort;
  }
  const std::string& srcPart = parts.srcPart;
  // Narrower than in the other titles, where a run alone brings in the word; here the scope must
  // be common as well.
  const std::string presetApplicable = (a.commonScope && q.callerMode != 0) ? "applicable " : "";
  std::string presetLine = Format("%s TO SINGLE-PRESET BANKS FOR %s", srcPart.c_str(), a.singlePresetList.c_str());
  // The split alone usually gives enough space, so the short source wording is used only if the
  // source part exceeds 78 characters by itself.
  if (presetLine.size() > 78)
    presetLine = Format("%s\nTO SINGLE-PRESET BANKS FOR %s",
                        (srcPart.size() > 78 ? parts.srcPartShort : srcPart).c_str(), a.singlePresetList.c_str());
  a.presetTitle = NamingUpper(Format("DEFINE %sPRESET-BASED BANK NAMING RULES %sFOR CONVERTING\n%s",
                                     parts.scopeWord.c_str(), presetApplicable.c_str(), presetLine.c_str()));
}

// Clauses of the options.
void ComposeOptionClauses(CallContext& ctx, NamingAnalysis& a) {
  const NamingRulesRequest& q = a.request;
  const std::array<int, 8>& s = a.sections;
  std::vector<std::string> media;
  // Kinds without a readable name are dropped, so the clauses list just what can be named.
  for (int k : a.sourceMedia) {
    std::string n;
    if (GetObjectKindNameEx(ctx, k, 1, 0, 1, 0, n).ok() && !n.empty()) media.push_back(n);
  }
  // The preference menu has no particular source in view and therefore names the media as
  // exceptions, as in " (if not a, b or c)"; a run gets a fixed phrase.
  if (!media.empty()) a.mediumClause = q.callerMode == 0 ? Format(" (if not %s)", JoinNames(media).c_str()) : " with additional rules applied";
  a.noRulesClause = (!media.empty() && q.callerMode == 0) ? Format(" (if not %s)", JoinNames(media).c_str()) : "";
  const bool noRule = a.namesAreFiles == 1 && s[2] != 0;
  // Preset names take precedence: if sections 3 and 5 both apply, the clause mentions the preset
  // name.
  const char* second = s[3] != 0 ? "name based on preset name" : s[5] != 0 ? "name based on current preset" : nullptr;
  if (noRule && second != nullptr) a.suffixClause = Format(" (not if %s or %s)", "no rule applied", second);
  else if (second != nullptr) a.suffixClause = Format(" (not if %s%s %s)", "", a.nameNoun.c_str(), second);
  else if (noRule) a.suffixClause = " (not if no rule applied)";
  // The word points to another section, so it is used only when section 2 stands alone and section
  // 1 or 3 does too.
  a.aboveWord = s[2] == 1 && (s[1] == 1 || s[3] == 1) ? "above " : "";
  std::vector<std::string> bases;
  if (a.offerBankNames) bases.push_back("bank name");
  if (a.offerFileNames) bases.push_back("file name");
  // With both bases offered this gives "source bank name or source file name"; with none the list
  // is left as it was.
  for (std::size_t i = 0; i < bases.size(); ++i)
    a.sourceBaseList = i == 0 ? Format("source %s", bases[i].c_str())
                              : Format("%s or source %s", a.sourceBaseList.c_str(), bases[i].c_str());
}

} // namespace

ResultRecord AnalyseNamingRules(CallContext& ctx, const NamingRulesRequest& in, NamingAnalysis& a) {
  NormaliseNamingRequest(in, a);
  NamingFacts f;
  // Both facts come from normalised values, so they must follow the normalising step, and the
  // later stages rely on them.
  f.copy = a.stateOperation == 1;
  f.wav = a.origin == 2;
  ResultRecord r = CheckNamingInputs(ctx, in, a.request);
  // After a failure the remaining stages are skipped, and the analysis may be partly filled;
  // callers should use it only when the record is ok.
  if (r.ok()) r = ReadNamingSource(ctx, a, f);
  if (r.ok()) r = ReadNamingTargets(ctx, a, f);
  if (r.ok()) r = WeighNamingSituation(ctx, a, f);
  if (!r.ok()) return r;
  ChooseNamingSections(ctx, a, f);
  // The order matters from here on: the noun needs the final sections, the titles need the noun,
  // the preset title needs the parts returned by the titles, and the option clauses need the name
  // noun set with the titles.
  ChooseNamingNoun(a);
  const NamingTitleParts parts = ComposeNamingTitles(ctx, a, f);
  ComposePresetTitle(ctx, a, f, parts);
  ComposeOptionClauses(ctx, a);
  return InitResultRecord();
}

// Without a definite source type, source image type, target type and target image this succeeds
// with empty examples and kinds 0. If a name cannot be made, its record is returned, and an
// example already stored stays.
ResultRecord BuildNamingExamples(CallContext& ctx, NamingAnalysis& a) {
  const NamingRulesRequest& q = a.request;
  const SamplerType source{q.sourceType};
  a.examples = {};
  a.exampleKinds = {};
  if (q.sourceType == kSamplerAny || q.sourceImageType == kImageTypeNotChosen || a.targetType < 0 || a.targetImage < 0)
    return InitResultRecord();
  const std::array<int, 8>& s = a.sections;
  // The current-preset section is not among those that raise the bank example to "with rules".
  a.exampleKinds[0] = !a.targetBankNames ? 0 : (s[1] == 1 || s[3] == 1 || s[4] == 1 || s[6] == 1) ? 2 : 1;
  a.exampleKinds[1] = !a.targetFiles ? 0 : s[2] == 0 ? 1 : 2;
  LocationRecord location;
  InitLocationForImageType(ctx, q.sourceImageType, &location);
  // Serves as source name and preset name alike, so the example shows what the rules make of a
  // plain word.
  const std::string dummy = "dummy";
  std::string bank, file;
  ResultRecord r = MakeTargetFileName(ctx, 1, a.follow, 0, source, location, {.number = 0}, &dummy, &bank,
                                      &file);
  if (!r.ok()) return r;
  int sourceKind = -1;
  (void)GetImageTypeObjectKind(ctx, q.sourceImageType, sourceKind);
  // A source on a medium always gets the file rules; otherwise the flag must be 0 and the target
  // must be a file.
  const bool fileRules =
      (AccessNamingRuleFlagC(ctx, 2, a.follow, source, 0, nullptr) == 0 && !IsMediumKind(a.targetKind)) ||
      IsMediumKind(sourceKind);
  // Without a section 2 the file name still follows the name base answers when the file rules
  // apply, so its example counts as one with rules.
  if (fileRules && a.exampleKinds[1] == 1 && s[1] == 1) a.exampleKinds[1] = 2;
  const bool copyLike = q.operation == 1 || q.operation == 3;
  const int presetMode = (q.operation == 0 || q.operation == 2) ? 1 : 0;
  const int multibank = IsNamingRuleOffered(ctx, presetMode, a.follow, source, q.sourceImageType,
                                            a.targetType, a.targetImage, nullptr);
  SamplerTypeInfo info;
  (void)GetSamplerTypeInfo(ctx, a.targetType, -1, &info);
  const bool single = info.MaxPresets == 1;
  for (int k = 0; k < 2; ++k) {
    // The bank name can be preset-based whenever the target holds a single preset and the flag is
    // 0; the file name also needs the file rules.
    const bool preset = single && AccessNamingRuleFlagB(ctx, 2, a.follow, source, 0, nullptr) == 0 &&
                        (k == 0 || fileRules);
    TargetPresetNameRequest req;
    req.example = 1;
    // 0 is the bank name, 1 a file name under the file rules, 2 a file name without them.
    req.nameKind = k == 0 ? 0 : fileRules ? 1 : 2;
    req.targetSamplerType = a.targetType;
    req.targetImageType = a.targetImage;
    const std::string& text = k == 0 ? bank : file;
    req.sourceBankName = &text;
    req.sourcePresetName = &dummy;
    // A conversion for which the multibank rule is offered is posed as two banks; a copy always
    // counts as one.
    req.bankCount = copyLike ? 1 : (multibank == 1 ? 2 : 1);
    req.position16Rule = GetEiiiTargetModelPref(ctx, a.targetImage);
    req.ruleCode = (!copyLike && preset) ? GetNamingRuleCode(ctx, 2, a.follow, a.follow, source, 0, nullptr,
                                                             nullptr)
                                         : 0;
    // Matches the choice of section 5: a copy whose source already uses the current preset does
    // not apply the rule again.
    req.useCurrentPreset = (copyLike && a.sourceUsesCurrentPreset)
                               ? 0
                               : AccessNamingRuleFlagA(ctx, 2, a.follow, source, 0, nullptr);
    req.bankSuffixStyle = AccessNamingRuleOption(ctx, 2, a.follow, 3, source, 0, nullptr);
    req.sourceKind = copyLike ? 0 : a.soundMode;
    std::string name;
    int suffixAdded = 0;
    TargetPresetNameOutputs out;
    out.name = &name;
    out.suffixAdded = &suffixAdded;
    r = MakeTargetPresetName(ctx, req, out);
    if (!r.ok()) return r;
    std::string marks;
    if (k == 1) {
      if (multibank == 1 && suffixAdded == 0) marks += "[_<bank seq no>]";
      if (IsTargetNamingSupported(ctx, presetMode, fileRules ? 1 : 0, source, q.sourceImageType, a.targetType,
                                  a.targetImage, nullptr) == 1)
        marks += "[_<file seq no>]";
    }
    a.examples[static_cast<std::size_t>(k)] = name + marks;
  }
  return InitResultRecord();
}

} // namespace qorv
