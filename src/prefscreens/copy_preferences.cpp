/*
 * Asks how banks are to be copied to a sampler type's files and disks, and keeps the answers in
 * tables indexed by source sampler type. CopyPreferenceQuestions loads the tables, collects the
 * target image types and sorts them by whether they hold one sampler type or several. From that it
 * builds model lines: same-type blocks (normal copy or resizing) and cross-type blocks (keep the
 * format, resize, or convert to another type). The lines become a question list, and the marked
 * options are written back to the working tables, which are stored only at the end. The steps must
 * run in the order given in Run, since each uses what the previous one left in the members.
 */
#include "prefscreens/copy_preferences.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "prefs/preference_tables.h"
#include "prefscreens/preference_screen.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

// The target of a request that names none: every target image type.
const TargetChoice kEveryTargetType{.imageType = kImageTypeAny};

// One line of the line model.
enum LineCode { kSameCaption = 100, kNormalCopy = 1, kResizeCopy = 2, kCrossCaption = 200, kCrossCaptionA = 201,
                kCrossCaptionB = 202, kOriginal = 4, kResized = 5, kConvertTo = 3, kBlank = 300 };

// Lines form blocks: one or two captions, the options, then a kBlank. AskQuestions starts a
// question at kNormalCopy or kOriginal and ends it at the next kBlank, so one of those two codes
// must come first among a block's options and the blank must close it.
struct ModelLine {
  int code = 0;
  SamplerType samplerType{};   // the block's source type
  int candidate = 0;   // option 3 and 5: the sampler type converted to
  std::string text;
};

using Table = std::array<int, kCopyPreferenceTypes>;

// Fixes capitals and punctuation for every name on the screen; callers vary only the length and
// the family variant.
ResultRecord TypeName(CallContext& ctx, SamplerType samplerType, int form, int family, std::string& out) {
  return GetSamplerTypeName(ctx, samplerType,
                            {.wording = {.form = form, .caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation,
                                         .familyVariant = family}},
                            nullptr, &out, nullptr);
}

// Without a list of source types, the target type is its own and only source.
bool IsSourceType(const int* sourceTypes, int targetType, int t) {
  return sourceTypes == nullptr ? t == targetType : sourceTypes[t] == 1;
}

// A failed lookup counts as "not a target", so it drops the image type without an error. The loop
// also demands at least one held type besides WAV and construction files, which is what later
// keeps HeldTypes from being empty.
bool Qualifies(CallContext& ctx, ImageType imageType, ImageTypeInfo& info) {
  int present = 0;
  // Types that hold banks are the copy targets; OS files and OS-only
  // floppies are not.
  if (!GetImageTypeInfo(ctx, imageType, info, present).ok() || present == 0 || info.HoldsBanks != 1) return false;
  for (int i = 0; i < info.SamplerTypeCount; ++i) {
    const int t = info.SamplerTypes[static_cast<std::size_t>(i)];
    if (t != kSamplerWav && t != kSamplerConstruction) return true;
  }
  return false;
}

// The sampler types an image type holds, WAV and construction files left out.
std::vector<int> HeldTypes(const ImageTypeInfo& info) {
  std::vector<int> out;
  // Bounded by the reported count and by the number of slots, whichever is smaller.
  for (int i = 0; i < info.SamplerTypeCount && i < kImageTypeInfoSlots; ++i) {
    const int t = info.SamplerTypes[static_cast<std::size_t>(i)];
    if (t != kSamplerWav && t != kSamplerConstruction) out.push_back(t);
  }
  return out;
}

// Kind list order: file, floppy image, hard-disk image, floppy disk, hard disk.
int KindOrder(int kind) { return kind < 0 || kind > 4 ? 0 : kind; }

// The copy preferences of the target image types: the blocks of lines are
// built from the types collected and the tables of answers, so each step is
// a member; a step that fails returns its result.
class CopyPreferenceQuestions {
public:
  // The request and its target are kept as references, so both must outlive this object. A null
  // target falls back to the constant above, which lives as long as the program.
  CopyPreferenceQuestions(CallContext& ctx, EventObject* parent, int* depth, const CopyPreferenceRequest& args)
      : ctx_(ctx), parent_(parent), depth_(depth), a_(args),
        target_(args.target != nullptr ? *args.target : kEveryTargetType) {}

  EventObject* Run(FlowOutcome& st, int& askedOut, int& sameOut, int& crossOut);

private:
  EventObject* Fail(const ResultRecord& r, FlowOutcome& st);
  void ReadTables();
  void StoreTables();
  void AddCollected(ImageType imageType);
  ResultRecord CollectTargetImageTypes();
  ResultRecord GroupBySamplerType();
  ResultRecord AddCrossBlock(SamplerType x);
  ResultRecord AddSameBlocks();
  ResultRecord ComposeTitle(std::string& title);
  EventObject* AskQuestions(const std::string& title, FlowOutcome& st);

  CallContext& ctx_;
  EventObject* parent_;
  int* depth_;
  const CopyPreferenceRequest& a_;
  const TargetChoice& target_;
  // Working answers by sampler type. same_: 0 normal copy, 1 resizing. method_: 0 original format,
  // 1 resized, 2 converted. targetTypes_: the type the banks end up in.
  Table same_{};
  Table method_{};
  Table targetTypes_{};
  // collected_ and infos_ run in parallel: one index serves both.
  std::vector<ImageType> collected_;
  std::vector<ImageTypeInfo> infos_;
  // Indexes into infos_, by sampler type. An image type holding one type is listed in specific_;
  // one holding types 2 and 5 is listed in shared_ under both. A sampler type can appear in both
  // tables.
  std::array<std::vector<std::size_t>, kCopyPreferenceTypes> specific_;
  std::array<std::vector<std::size_t>, kCopyPreferenceTypes> shared_;
  std::vector<ModelLine> cross_;
  std::vector<ModelLine> sameBlocks_;
};

// Every error ends here: the status is set to Failed and the result is shown, with the tables not
// stored.
EventObject* CopyPreferenceQuestions::Fail(const ResultRecord& r, FlowOutcome& st) {
  st = FlowOutcome::Failed;
  return ShowResultScreen(ctx_, r, parent_, 0, depth_);
}

void CopyPreferenceQuestions::ReadTables() {
  const PreferenceTables& tables = PrefTables();
  // The caller's answers are used only as a complete set and only when a screen is shown. If one
  // of the three arrays is missing, all values come from the stored preferences, so the two
  // sources are never mixed.
  const bool passed = a_.usePassed == 1 && a_.show == 1 && a_.sameTypeAnswers != nullptr && a_.methods != nullptr &&
                      a_.targetTypes != nullptr;
  for (int t = 0; t < kCopyPreferenceTypes; ++t) {
    const std::size_t i = static_cast<std::size_t>(t);
    same_[i] = passed ? a_.sameTypeAnswers[t] : tables.SiblingCopyOption[i];
    method_[i] = passed ? a_.methods[t] : tables.SiblingCopyMode[i];
    targetTypes_[i] = passed ? a_.targetTypes[t] : tables.SiblingCopyTarget[i];
  }
}

// Writes all types, including those without a question; their values are the ones ReadTables
// loaded. Each of the caller's arrays may be null on its own and is then skipped.
void CopyPreferenceQuestions::StoreTables() {
  PreferenceTables& tables = PrefTables();
  for (int t = 0; t < kCopyPreferenceTypes; ++t) {
    const std::size_t i = static_cast<std::size_t>(t);
    tables.SiblingCopyOption[i] = same_[i];
    tables.SiblingCopyMode[i] = method_[i];
    tables.SiblingCopyTarget[i] = targetTypes_[i];
    if (a_.sameTypeAnswers != nullptr) a_.sameTypeAnswers[t] = same_[i];
    if (a_.methods != nullptr) a_.methods[t] = method_[i];
    if (a_.targetTypes != nullptr) a_.targetTypes[t] = targetTypes_[i];
  }
}

EventObject* CopyPreferenceQuestions::Run(FlowOutcome& st, int& askedOut, int& sameOut, int& crossOut) {
  ReadTables();
  ResultRecord r = CollectTargetImageTypes();
  if (r.ok()) r = GroupBySamplerType();
  // Cross-type blocks first, as they decide whether same-type blocks stay.
  for (int x = 0; x < kCopyPreferenceTypes && r.ok(); ++x) r = AddCrossBlock(SamplerType{x});
  // Same-type blocks are left out when a particular image type was requested and it already
  // produced a cross-type block, whose options include keeping the original format.
  if (r.ok() && a_.sameTypeQuestion == 1 && !(target_.imageType != kImageTypeAny && !cross_.empty()))
    r = AddSameBlocks();
  if (!r.ok()) return Fail(r, st);
  // Nothing to ask is not an error: the loaded values are still stored and handed back, the status
  // stays Done and the asked flags stay 0.
  if (sameBlocks_.empty() && cross_.empty()) {
    StoreTables();
    return parent_;
  }
  std::string title;
  r = ComposeTitle(title);
  if (!r.ok()) return Fail(r, st);
  EventObject* current = AskQuestions(title, st);
  // Leaving before StoreTables keeps the preferences and the caller's arrays as they were after
  // ESC or a failure.
  if (st != FlowOutcome::Done) return current;
  StoreTables();
  // Also set when show is not 1 and the marked options were applied without a screen.
  askedOut = 1;
  sameOut = sameBlocks_.empty() ? 0 : 1;
  crossOut = cross_.empty() ? 0 : 1;
  return current;
}

// Both vectors grow together or not at all, which keeps their indexes matched. A type that does
// not qualify is passed over, so the collection can end up empty.
void CopyPreferenceQuestions::AddCollected(ImageType imageType) {
  ImageTypeInfo info;
  if (!Qualifies(ctx_, imageType, info)) return;
  collected_.push_back(imageType);
  infos_.push_back(info);
}

// The target image types: all that hold banks, the given one, or it with its
// affiliated types.
ResultRecord CopyPreferenceQuestions::CollectTargetImageTypes() {
  if (target_.imageType == kImageTypeAny) {
    for (int it = 0; it < kImageTypeCount; ++it) AddCollected(ImageType{it});
  } else if (target_.affiliated == 1) {
    const std::vector<ImageType>& others = target_.otherMembers;
    // A request for affiliated types must name at least one other member; without it the result is
    // an error, not a fallback to the single type.
    if (others.empty())
      return MakeResult(2529, 'F',
                        Format("Internal error. Affiliated image type does not exist. Reasoncode is "
                               "%d/%d/%d/%d. QORV can not continue",
                               target_.imageType.value(), a_.targetType.value(), 0,
                               target_.affiliationFound ? 1 : 0));
    AddCollected(target_.imageType);
    for (const ImageType other : others) AddCollected(other);
  } else {
    AddCollected(target_.imageType);
  }
  return InitResultRecord();
}

// Specific and shared target image types per sampler type.
ResultRecord CopyPreferenceQuestions::GroupBySamplerType() {
  for (std::size_t i = 0; i < collected_.size(); ++i) {
    const std::vector<int> held = HeldTypes(infos_[i]);
    // Qualifies has already required a held type, so an empty list here means the two functions
    // disagree.
    if (held.empty())
      return MakeResult(2530, 'F',
                        Format("Internal error. Image type is not a sampler-related image type. Reasoncode is "
                               "%d/%d/%d. QORV can not continue",
                               collected_[i].value(), a_.targetType.value(), target_.imageType.value()));
    for (int t : held) {
      // A type number outside the tables would index past them, so it is skipped.
      if (t < 0 || t >= kCopyPreferenceTypes) continue;
      (held.size() == 1 ? specific_ : shared_)[static_cast<std::size_t>(t)].push_back(i);
    }
  }
  return InitResultRecord();
}

// The block of a source type that shares its image types with others: keep
// the original format, or convert to a type every one of them holds.
ResultRecord CopyPreferenceQuestions::AddCrossBlock(SamplerType x) {
  const auto& mine = shared_[static_cast<std::size_t>(x)];
  // No block for a type that shares no image type or is not among the sources.
  if (mine.empty() || !IsSourceType(a_.sourceTypes, a_.targetType, x)) return InitResultRecord();
  // Without self conversion, x is no candidate, and the resized option is missing from its block.
  const bool selfX = IsSelfConversionSupported(ctx_, x) == 1;
  std::array<bool, 5> kinds{};
  std::vector<SamplerType> candidates;
  // Keeps the types held by every image type that x shares. If x is 2 and its image types hold {2,
  // 5} and {2, 5, 7}, then 5 is a candidate, 2 is one if it can be converted to itself, and 7 is
  // not, because the first image type could not store it.
  for (int c = 0; c < kCopyPreferenceTypes; ++c) {
    if (c == x && !selfX) continue;
    bool everywhere = true;
    for (std::size_t i : mine) {
      const std::vector<int> held = HeldTypes(infos_[i]);
      if (std::find(held.begin(), held.end(), c) == held.end()) everywhere = false;
    }
    if (everywhere) candidates.push_back(SamplerType{c});
  }
  for (std::size_t i : mine) kinds[static_cast<std::size_t>(KindOrder(infos_[i].ObjectKind))] = true;
  // With nothing to convert to, keeping the original would be the only option, so the question is
  // dropped.
  if (candidates.empty()) return InitResultRecord();
  std::string xName;
  std::string family;
  ResultRecord r = TypeName(ctx_, x, kLongName, kFirstFamilyVariant, xName);
  if (r.ok()) r = TypeName(ctx_, a_.targetType, kLongName, 1, family);
  if (!r.ok()) return r;
  std::string kindList;
  for (int k = 0; k < 5; ++k) {
    if (!kinds[static_cast<std::size_t>(k)]) continue;
    std::string name = "file";
    // Kind 0 is called "file" directly; the other kinds have their names looked up.
    if (k > 0) {
      r = GetObjectKindName(ctx_, k, kMediumName, kAllCapitals, kKeepPunctuation, 0, 0, name);
      if (!r.ok()) return r;
    }
    if (!kindList.empty()) kindList += ", ";
    kindList += name;
  }
  const std::string caption = Format("WHEN COPYING %s BANKS TO %s", xName.c_str(), family.c_str());
  // The 2 stands for the blank and the colon. A caption of 40 characters with a kind list of 28
  // makes exactly 70 and stays on one line; one more character splits it in two.
  if (caption.size() + 2 + kindList.size() <= 70) {
    cross_.push_back({kCrossCaption, x, 0, Format("%s %s:", caption.c_str(), kindList.c_str())});
  } else {
    cross_.push_back({kCrossCaptionA, x, 0, caption});
    cross_.push_back({kCrossCaptionB, x, 0, Format("%s:", kindList.c_str())});
  }
  // Pushed straight after the captions because this code opens the question.
  cross_.push_back({kOriginal, x, x, Format("Copy banks in original %s format (don't convert)", xName.c_str())});
  for (SamplerType c : candidates) {
    if (c == x) {
      cross_.push_back({kResized, x, x, Format("Convert the banks to resized/resampled %s format", xName.c_str())});
    } else {
      std::string cName;
      r = TypeName(ctx_, c, kLongName, kFirstFamilyVariant, cName);
      if (!r.ok()) return r;
      cross_.push_back({kConvertTo, x, c, Format("Convert the banks to %s format", cName.c_str())});
    }
  }
  cross_.push_back({kBlank, x, 0, " "});
  return InitResultRecord();
}

// The blocks of the source types whose image types are their own: a normal
// copy or a conversion.
ResultRecord CopyPreferenceQuestions::AddSameBlocks() {
  for (int n = 0; n < kCopyPreferenceTypes; ++n) {
    const SamplerType x{n};
    // Needs an image type that x has to itself, x among the sources, and self conversion, since
    // the second option is a conversion to the same type.
    if (specific_[static_cast<std::size_t>(x)].empty() || !IsSourceType(a_.sourceTypes, a_.targetType, x) ||
        IsSelfConversionSupported(ctx_, x) != 1)
      continue;
    std::string xName;
    const ResultRecord r = TypeName(ctx_, x, kLongName, kFirstFamilyVariant, xName);
    if (!r.ok()) return r;
    sameBlocks_.push_back({kSameCaption, x, 0, Format("WHEN BOTH SOURCE AND TARGET SAMPLER ARE %s:", xName.c_str())});
    sameBlocks_.push_back({kNormalCopy, x, 0, "Perform a normal copy from source to target"});
    sameBlocks_.push_back({kResizeCopy, x, 0, "Perform a conversion (resizing/resampling) from source to target"});
    sameBlocks_.push_back({kBlank, x, 0, " "});
  }
  return InitResultRecord();
}

// The title names the target family, or the one sampler of the target image
// type, and says whether disks are among the targets.
ResultRecord CopyPreferenceQuestions::ComposeTitle(std::string& title) {
  // The number of sources selects the name: a single source takes the first family variant, any
  // other number takes variant 1.
  int sourceCount = 0;
  for (int t = 0; t < kCopyPreferenceTypes; ++t)
    if (IsSourceType(a_.sourceTypes, a_.targetType, t)) ++sourceCount;
  std::string model;
  std::string shortFamily;
  ResultRecord r = TypeName(ctx_, a_.targetType, kMediumName, sourceCount == 1 ? kFirstFamilyVariant : 1, model);
  if (r.ok()) r = TypeName(ctx_, a_.targetType, kMediumName, 1, shortFamily);
  if (!r.ok()) return r;
  // For one particular image type that holds a single sampler type, that sampler's name replaces
  // the family name in the title. Requests with affiliated types keep the family name.
  if (target_.imageType != kImageTypeAny && target_.affiliated != 1) {
    ImageTypeInfo info;
    int present = 0;
    r = GetImageTypeInfo(ctx_, target_.imageType, info, present);
    if (!r.ok()) return r;
    if (present == 0)
      return MakeResult(1722, 'F',
                        Format("Internal error. No meta information can be found for image type %d. QORV can "
                               "not continue.",
                               target_.imageType.value()));
    if (info.SamplerTypeCount == 1) {
      r = TypeName(ctx_, info.SamplerTypes[0], kMediumName, kFirstFamilyVariant, shortFamily);
      if (!r.ok()) return r;
    }
  }
  bool disks = false;
  SupportedImageTypes supported;
  r = GetSupportedImageTypes(ctx_, a_.targetType, {.banksOnly = 1, .kinds = 1}, supported);
  const std::vector<int>& kinds = supported.objectKinds;
  // This failure is not passed on, as only the wording "FILES" or "FILES/DISKS" depends on it.
  // Kinds 3 and 4 are the two disk kinds.
  if (!r.ok()) {
    // No list of its own: the types collected above tell.
    for (const ImageTypeInfo& i : infos_) disks = disks || i.ObjectKind == 3 || i.ObjectKind == 4;
  }
  for (int k : kinds) disks = disks || k == 3 || k == 4;
  title = Format(disks ? "SELECT PREFERENCES FOR COPYING %sBANKS TO %s FILES/DISKS" : "SELECT PREFERENCES FOR COPYING %sBANKS TO %s FILES",
                 (model + " ").c_str(), shortFamily.c_str());
  return InitResultRecord();
}

// The screen: same-type blocks, then cross-type blocks, each block one
// question; the marked options go to the tables.
EventObject* CopyPreferenceQuestions::AskQuestions(const std::string& title, FlowOutcome& st) {
  std::vector<ModelLine> lines;
  lines.insert(lines.end(), sameBlocks_.begin(), sameBlocks_.end());
  lines.insert(lines.end(), cross_.begin(), cross_.end());
  QuestionList list;
  std::vector<std::pair<int, std::size_t>> optionLines; // line number, model index
  // No step in the loop header: a question moves i to its closing blank, which is then added as
  // text, while a caption or blank moves it by one.
  for (std::size_t i = 0; i < lines.size();) {
    const ModelLine& m = lines[i];
    if (m.code == kNormalCopy || m.code == kOriginal) {
      std::vector<std::string> texts;
      int marked = -1;
      std::size_t j = i;
      for (; j < lines.size() && lines[j].code != kBlank; ++j) {
        const ModelLine& o = lines[j];
        const std::size_t t = static_cast<std::size_t>(o.samplerType);
        // An option is marked when it matches the working answer for its type. If none matches,
        // for example method 2 with a target type that is no longer a candidate, marked stays -1
        // and the question starts without a mark.
        const bool mark = (o.code == kNormalCopy && same_[t] == 0) || (o.code == kResizeCopy && same_[t] == 1) ||
                          (o.code == kOriginal && method_[t] == 0) || (o.code == kResized && method_[t] == 1) ||
                          (o.code == kConvertTo && method_[t] == 2 && targetTypes_[t] == o.candidate);
        if (mark && marked < 0) marked = static_cast<int>(texts.size());
        texts.push_back(o.text);
      }
      const int first = list.AddQuestion(texts, marked);
      for (std::size_t k = i; k < j; ++k) optionLines.push_back({first + static_cast<int>(k - i), k});
      i = j;
    } else {
      list.AddText(m.text);
      ++i;
    }
  }
  std::vector<int> marked;
  EventObject* current = parent_;
  if (a_.show == 1) {
    current = RunQuestionList(ctx_, parent_, depth_, title, list, QuestionListOptions{}, &marked, &st);
    if (st != FlowOutcome::Done) return current;
  } else {
    // Without a screen, the preset marks are taken as the answers. Line numbers count from 1, as
    // in the list run on screen, while Lines() counts from 0.
    for (int n = 1; n <= list.Count(); ++n)
      if (list.Lines()[static_cast<std::size_t>(n - 1)].marked) marked.push_back(n);
  }
  for (const auto& [line, index] : optionLines) {
    // A question without a marked line matches nothing here, so its entries keep their loaded
    // values.
    if (!IsLineMarked(marked, line)) continue;
    const ModelLine& o = lines[index];
    const std::size_t t = static_cast<std::size_t>(o.samplerType);
    switch (o.code) {
    case kNormalCopy: same_[t] = 0; break;
    case kResizeCopy: same_[t] = 1; break;
    // Keeping or resizing also resets the target to the source type, so a conversion target chosen
    // earlier does not linger in the table.
    case kOriginal: method_[t] = 0; targetTypes_[t] = o.samplerType; break;
    case kResized: method_[t] = 1; targetTypes_[t] = o.samplerType; break;
    case kConvertTo: method_[t] = 2; targetTypes_[t] = o.candidate; break;
    default: break;
    }
  }
  return current;
}

} // namespace

// Status and asked are cleared before the run, so values left by an earlier call cannot be taken
// for this one's. Both may be null.
EventObject* DefineCopyPreferences(CallContext& ctx, EventObject* parent, int* depth,
                                   const CopyPreferenceRequest& request, CopyPreferencesAsked* asked,
                                   FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  CopyPreferencesAsked ownAsked;
  CopyPreferencesAsked& out = asked != nullptr ? *asked : ownAsked;
  out = {};
  CopyPreferenceQuestions questions(ctx, parent, depth, request);
  return questions.Run(st, out.asked, out.sameType, out.crossType);
}

// Without a sourceTypes list the given type should be read as both source and target. The three
// vectors only receive the answers and end with this call; what lasts is what StoreTables writes
// to PrefTables().
EventObject* EditCopyPreferences(CallContext& ctx, EventObject* parent, int* depth, SamplerType samplerType,
                                 FlowOutcome* status) {
  std::vector<int> same(kCopyPreferenceTypes);
  std::vector<int> methods(kCopyPreferenceTypes);
  std::vector<int> targets(kCopyPreferenceTypes);
  return DefineCopyPreferences(ctx, parent, depth,
                               {.show = 1,
                                .targetType = samplerType,
                                .sameTypeQuestion = 1,
                                .sameTypeAnswers = same.data(),
                                .methods = methods.data(),
                                .targetTypes = targets.data()},
                               nullptr, status);
}

} // namespace qorv
