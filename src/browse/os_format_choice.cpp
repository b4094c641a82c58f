/*
 * Lets the user pick a system for a medium about to be formatted, and checks a picked system
 * against the target's image type. The choice runs the file overview in a loop: a refused system
 * brings the list up again, while a leave, a blank choice, an accepted system or a failure ends
 * it. Both entry points end through one helper that writes the outputs, shows a failure and clears
 * the key. Failures that a called screen has already shown bypass that helper, so that they appear
 * once.
 */
#include "browse/os_format_choice.h"

#include <memory>
#include <string>
#include <vector>

#include "base/format.h"
#include "browse/overview_screen.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "screen/event_object.h"
#include "screen/overview_request.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"

namespace qorv {
namespace {

// The target's label, with " file" unless it is a disk in a drive.
ResultRecord OsTargetNoun(CallContext& ctx, ImageType imageType, int variant, std::string* noun,
                          int withFamily = kWithFamily) {
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, imageType, kind);
  if (!r.ok()) return r;
  r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, withFamily, variant,
                        *noun);
  if (kind != kKindFloppyDisk && kind != kKindHardDisk) *noun += " file";
  return r;
}

std::string OsModelName(CallContext& ctx, int family, int osType, ResultRecord* r) {
  std::string model;
  *r = GetOsTypeName(ctx, family, osType, &model, 0, nullptr, nullptr);
  return model;
}

// Common ending of both entry points. State 2 is the one that brings up the result screen, so a
// caller whose failure is already on show must not come through here. The key is cleared last, on
// the screen that ends up current, so that the caller doesn't act on a key pressed in the choice.
EventObject* EndOsChoice(CallContext& ctx, EventObject* current, int* depth, const ResultRecord& r, int state,
                         ResultRecord* result, int* status) {
  if (status != nullptr) *status = state;
  if (result != nullptr) *result = r;
  if (state == 2) current = ShowResultScreen(ctx, r, current, 0, depth);
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace

// A refusal is not a failure: it ends with status 1 and accepted 0, and status 2 is kept for a
// lookup that went wrong. Callers therefore have to test both values. Target types outside the two
// hard disk groups accept any system.
EventObject* CheckOsForTarget(CallContext& ctx, EventObject* current, int* depth, OsInfo os, ImageType targetImageType,
                              int* accepted, ResultRecord* result, int* status) {
  int ok = 1;
  std::string noun;
  ResultRecord r = OsTargetNoun(ctx, targetImageType, 0, &noun);
  const bool emaxI = IsEmaxIHardDiskType(targetImageType);
  const bool eii = IsEmuIIHardDiskType(targetImageType);
  // An Emax-I hard disk takes types 1, 3 and 4, an Emulator II hard disk just type 9. Type 2 on an
  // Emax-I hard disk is refused, for instance, while on a floppy type both halves are false and it
  // passes.
  const bool refused = (emaxI && os.osType != 1 && os.osType != 3 && os.osType != 4) || (eii && os.osType != 9);
  if (r.ok() && refused) {
    ok = 0;
    const std::string model = OsModelName(ctx, os.modelIndex, os.osType, &r);
    std::vector<std::string> lines;
    if (r.ok()) {
      const std::string article = GetIndefiniteArticle(ctx, model, 0);
      if (!os.name.empty())
        lines.push_back(Format("You have selected the %s OS which is %s %s OS.", os.name.c_str(), article.c_str(),
                               model.c_str()));
      else if (emaxI)
        lines.push_back(Format("You have selected the %s OS.", model.c_str()));
      else
        lines.push_back(Format("You have selected %s %s OS.", article.c_str(), model.c_str()));
    }
    // The three names are fetched one after the other, each only while the result is still good,
    // so the first failure stays in r. The text built from empty names is then never shown,
    // because the warning below needs a good result too.
    if (r.ok() && emaxI) {
      const std::string hd = OsModelName(ctx, 0, 1, &r);
      const std::string hdSe = r.ok() ? OsModelName(ctx, 0, 3, &r) : "";
      const std::string plus = r.ok() ? OsModelName(ctx, 0, 4, &r) : "";
      const std::string two = Format("%s, %s", hd.c_str(), hdSe.c_str());
      const std::string all = Format("%s or %s", two.c_str(), plus.c_str());
      lines.push_back(Format("QORV only allows the installation of the %s OS", all.c_str()));
    } else if (r.ok()) {
      const std::string hd = OsModelName(ctx, 4, 9, &r);
      lines.push_back(Format("QORV only allows the installation of %s %s OS",
                             GetIndefiniteArticle(ctx, hd, 0).c_str(), hd.c_str()));
    }
    if (r.ok()) {
      lines.push_back(
          Format("on %s %s. Please select a valid OS.", GetIndefiniteArticle(ctx, noun, 0).c_str(), noun.c_str()));
      lines.push_back("Press any key to continue...");
      TemporaryScreen warning(ctx, depth);
      for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*warning, static_cast<int>(i) + 1, lines[i]);
      ShowWarningPrompt(ctx, warning.get());
    }
  }
  const int state = r.ok() ? 1 : 2;
  // A failed check reports 0 even though ok may still be 1, so a system is never accepted on an
  // error.
  if (accepted != nullptr) *accepted = state == 1 ? ok : 0;
  return EndOsChoice(ctx, current, depth, r, state, result, status);
}

EventObject* ChooseOsForFormat(CallContext& ctx, EventObject* current, int* depth, const OsFormatTarget& target,
                               const ProgressPart& progress, int* chosen, OsInfo* os, ResultRecord* result,
                               int* status) {
  const ImageType targetImageType = target.targetImageType;
  const SamplerType samplerType = target.samplerType;
  const int nameVariant = target.nameVariant;
  OsInfo picked;
  InitOsInfo(ctx, &picked);
  picked.osType = -1; // no operating system
  int taken = 0;
  // Writes the choice as it stands at the moment of the call. Until a system is accepted, that is
  // taken 0 and the empty record with type -1.
  auto finish = [&](const ResultRecord& r, int state) {
    if (chosen != nullptr) *chosen = taken;
    if (os != nullptr) *os = picked;
    return EndOsChoice(ctx, current, depth, r, state, result, status);
  };
  int found = 0;
  const ImageType osFileType = GetSamplerOsImageType(ctx, samplerType, &found);
  // A sampler without an OS file type has nothing to list. The choice ends with a good result and
  // status 0, the same answer as leaving the list.
  if (found != 1) return finish(InitResultRecord(), 0);
  std::string samplerName;
  int known = 0;
  GetSamplerTypeNameUpper(ctx, samplerType, nameVariant, &samplerName, &known);
  if (known != 1) samplerName.clear();
  // The title names the sampler before the medium: the medium goes without it.
  std::string noun;
  ResultRecord r = OsTargetNoun(ctx, targetImageType, nameVariant, &noun, kWithoutFamily);
  if (!r.ok()) return finish(r, 2);
  int state = 1;
  // Every turn builds a new request, so nothing chosen in a refused turn is carried into the next
  // one.
  while (state == 1) {
    std::unique_ptr<OverviewRequest> request = NewOverviewRequest(ctx);
    SetupFileChoiceRequest(ctx, osFileType, request.get());
    // The systems get a list of their own: never the file overview the
    // format was started from, rescanned in place and popped with the list.
    request->refreshInPlace = 0;
    request->offerNewFile = 1;
    request->newFileText = "-- LEAVE OS BLANK--";
    // The list is narrowed to the sampler for name variant 0 only; with another variant the
    // request goes out without a sampler filter.
    request->samplerType = nameVariant == 0 ? samplerType : kSamplerNone;
    request->title = UpperCaseCopy(Format("SELECT THE OPERATING SYSTEM THAT SHOULD BE ADDED TO THE %s\n%s AFTER "
                                          "FORMATTING (OR LEAVE THE OS PART BLANK)",
                                          samplerName.c_str(), noun.c_str()));
    request->driveTitle = "-";
    // Kept to tell whether the overview returned a screen of its own. Only then is one popped;
    // without the comparison the caller's screen could be taken off instead.
    EventObject* before = current;
    int listed = 0;
    current = RunOverviewScreen(ctx, current, depth, request.get(), nullptr, 0, {.progressLevel = progress.progressLevel}, &r,
                                &listed);
    if (listed != 1) {
      state = listed == 2 ? 2 : 0;
      if (state == 0) r = InitResultRecord();
      // A failed list has been shown by the overview.
      if (state == 2) {
        if (status != nullptr) *status = 2;
        if (result != nullptr) *result = r;
        if (chosen != nullptr) *chosen = 0;
        if (os != nullptr) *os = picked;
        if (current != nullptr && current != before) current = PopEventObject(ctx, current, depth);
        if (current != nullptr) current->key = 0;
        return current;
      }
      if (current != nullptr && current != before) current = PopEventObject(ctx, current, depth);
      break;
    }
    if (current != nullptr && current != before) current = PopEventObject(ctx, current, depth);
    // Leaves the loop with state still 1 and taken 0, so a blank OS part counts as done and not as
    // cancelled.
    if (request->newFileChosen == 1 || !request->chosenOs) break; // the OS part stays blank
    int accepted = 0, checked = 0;
    current = CheckOsForTarget(ctx, current, depth, *request->chosenOs, targetImageType, &accepted, &r, &checked);
    if (checked == 2) {
      // Shown by the check.
      if (status != nullptr) *status = 2;
      if (result != nullptr) *result = r;
      if (chosen != nullptr) *chosen = 0;
      if (os != nullptr) *os = picked;
      return current;
    }
    // With accepted 0 and no failure the loop simply turns again, after the check has explained
    // the refusal.
    if (accepted == 1) {
      picked = *request->chosenOs;
      taken = 1;
      break;
    }
  }
  return finish(r, state);
}

} // namespace qorv
