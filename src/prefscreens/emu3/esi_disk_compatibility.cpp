/*
 * Settles whether Emulator III hard disks or images made for the ESI will also be used on other
 * samplers. AskMultiSamplerCompatibility rejects unsupported types, returns the stored answer when
 * the question is switched off, and otherwise runs ChooseMultiSamplerCompatibility. Both work on
 * the same two preferences: GeneratedDisksShared holds the answer for formatted disks and
 * generated images alike, while FormattedDisksShared holds whether the question is still asked.
 */
#include "prefscreens/emu3/esi_disk_compatibility.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "prefscreens/preference_screen.h"
#include "screen/event_object.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

struct EsiCompatibilityNames {
  std::string esi;
  std::string others; // "EMULATOR-III and EMULATOR-IIIX samplers"
  std::string hardDisk;
  std::string hardDiskImage;
};

ResultRecord LongSamplerName(CallContext& ctx, SamplerType samplerType, std::string* out) {
  return GetSamplerTypeNameEx(
      ctx, samplerType, 1, kNoOption, kValueIsOption, kWithNames,
      {.form = kLongName, .caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation}, nullptr, out, nullptr);
}

// Collects the names for the question. The other samplers come from the catalogue's compatibility
// list of the hard-disk type, not from a list kept here. The first failure is returned at once.
ResultRecord ReadEsiCompatibilityNames(CallContext& ctx, EsiCompatibilityNames& n) {
  ImageTypeInfo info;
  int present = 0;
  ResultRecord r = GetImageTypeInfo(ctx, kImageTypeEmuIIIHardDisk, info, present);
  if (!r.ok()) return r;
  if (present == 0)
    return MakeResult(2541, 'F',
                      Format("Internal error. Image type is not supported. Reasoncode is %d. QORV can not continue",
                             kImageTypeEmuIIIHardDisk.value()));
  if ((r = LongSamplerName(ctx, kSamplerEsi, &n.esi)).code != 0) return r;
  std::vector<std::string> others;
  // Bounded by the array size as well as by the count, so a count above kImageTypeInfoSlots cannot
  // read past the array.
  for (int i = 0; i < info.CompatibleSamplerCount && i < kImageTypeInfoSlots; ++i) {
    const SamplerType type = info.CompatibleSamplerTypes[static_cast<std::size_t>(i)];
    if (type == kSamplerEsi) continue;
    std::string name;
    if ((r = LongSamplerName(ctx, type, &name)).code != 0) return r;
    others.push_back(name);
  }
  std::string joined;
  // Joins the names with commas and a final "and": one name gives A, two give A and B, three give
  // A, B and C.
  for (std::size_t i = 0; i < others.size(); ++i) {
    if (i > 0) joined += i + 1 == others.size() ? " and " : ", ";
    joined += others[i];
  }
  n.others = Format("%s samplers", joined.c_str());
  if ((r = GetImageTypeLabel(ctx, kImageTypeEmuIIIHardDisk, kMediumName, kAsWritten, kAsWritten, kKeepPunctuation,
                             kWithoutFamily, kFirstFamilyVariant, n.hardDisk))
          .code != 0)
    return r;
  return GetImageTypeLabel(ctx, kImageTypeEmuIIIHardDiskImage, kMediumName, kAsWritten, kAsWritten, kKeepPunctuation,
                           kWithoutFamily, kFirstFamilyVariant, n.hardDiskImage);
}

} // namespace

// Any mode other than 1 gets the wording for generated images; the preference that is stored is
// the same for both.
EventObject* ChooseMultiSamplerCompatibility(CallContext& ctx, int mode, EventObject* parent, int* depth, int* value,
                                             FlowOutcome* proceed) {
  FlowOutcome go = FlowOutcome::Done;
  EsiCompatibilityNames n;
  ResultRecord r = ReadEsiCompatibilityNames(ctx, n);
  EventObject* current = parent;
  if (r.ok()) {
    const bool formatted = mode == 1;
    const std::string& label = formatted ? n.hardDisk : n.hardDiskImage;
    const char* verb = formatted ? "FORMATTED" : "GENERATED";
    const std::string title = UpperCaseCopy(Format("SPECIFY WHETHER %s %sS\n%s BY QORV WILL BE USED ON\n%s AS WELL",
                                                   n.esi.c_str(), label.c_str(), verb, n.others.c_str()));
    const int count = CountFreeScreenLines(CountTextLines(ctx, title.c_str()) + 1);
    Preferences& prefs = Prefs();
    QuestionList list;
    list.AddText(UpperCaseCopy(Format("The %s %ss %s by QORV...", n.esi.c_str(), label.c_str(),
                                      formatted ? "formatted" : "generated")));
    std::string only = Format("will be used on %s samplers only", n.esi.c_str());
    // Pads to 56 columns so that the marker lines up: a text of 42 characters gets 14 blanks, one
    // of 56 or more gets none.
    if (only.size() < 56) only.append(56 - only.size(), ' ');
    const int first = list.AddQuestion({only + "(DEFAULT)", Format("will be used on %s as well", n.others.c_str())},
                                       prefs.GeneratedDisksShared == 1 ? 1 : 0);
    // Leaves the last free line for the toggle: with a count of 18 the list is filled up to 17.
    list.FillTo(count - 1);
    const int toggle = list.AddToggle(kDontShowAgain, false);
    std::vector<int> marked;
    FlowOutcome status = FlowOutcome::Done;
    current = RunQuestionList(ctx, parent, depth, title, list,
                              {.layout = 3, .numbering = 0}, &marked, &status);
    if (status == FlowOutcome::Cancelled) go = FlowOutcome::Cancelled;
    if (status == FlowOutcome::Failed) go = FlowOutcome::Failed;
    if (status == FlowOutcome::Done) {
      if (const int v = MarkedOption(marked, first, 2); v >= 0) prefs.GeneratedDisksShared = v;
      // The toggle starts off, so accepting the screen without marking it stores 1 and the
      // question is asked next time, even if it had been switched off before.
      prefs.FormattedDisksShared = IsLineMarked(marked, toggle) ? 0 : 1;
    }
    // A failure of the screen was shown by the list itself.
    r = InitResultRecord();
  } else {
    go = FlowOutcome::Failed;
    current = ShowResultScreen(ctx, r, parent, 0, depth);
  }
  // Reads the preference back instead of the mark, so value is also set when no option was marked.
  if (go == FlowOutcome::Done && value != nullptr) *value = Prefs().GeneratedDisksShared;
  if (proceed != nullptr) *proceed = go;
  return current;
}

EventObject* AskMultiSamplerCompatibility(CallContext& ctx, int mode, ImageType imageType, SamplerType samplerType,
                                          EventObject* parent, int* depth, MultiSamplerCompatibilityAnswer* out) {
  int screen = 0, answer = 0;
  FlowOutcome go = FlowOutcome::Done;
  EventObject* current = parent;
  // Only the two Emulator III hard-disk types together with the ESI are supported. This is tested
  // first, so the stored answer is not handed out for another combination.
  if ((imageType != kImageTypeEmuIIIHardDisk && imageType != kImageTypeEmuIIIHardDiskImage) ||
      samplerType != kSamplerEsi) {
    const ResultRecord r = MakeResult(
        2545, 'F',
        Format("Internal error. Multi-sampler compatibility is not supported. Reasoncode is %d/%d. QORV can not "
               "continue",
               imageType.value(), samplerType.value()));
    go = FlowOutcome::Failed;
    screen = 1;
    current = ShowResultScreen(ctx, r, parent, 0, depth);
  } else if (Prefs().FormattedDisksShared == 0) {
    answer = Prefs().GeneratedDisksShared;
  } else {
    screen = 1;
    current = ChooseMultiSamplerCompatibility(ctx, mode, parent, depth, &answer, &go);
  }
  if (out != nullptr) {
    if (go == FlowOutcome::Done) out->value = answer;
    out->proceed = NumberOf(go);
    out->shown = screen;
  }
  // Happens on every path. When no screen was shown, current is still the caller's parent, and
  // that object's key is cleared too.
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
