/*
 * Decides whether a physical configuration may be used on a target and explains a refusal.
 * CheckConfigurationAgainstTarget first collects the names of the target and the source, then lets
 * EvaluateConfigurationForTarget judge, and for a rejection packs the words into
 * ConfigRejectionWords, from which ConfigRejectionLines builds the prompt. Every step runs only
 * while the result record is still good, so the first failure skips the rest and is the one shown
 * at the end.
 */
#include "prefscreens/emu2/emu2_config_check.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "media/location_text.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

// "... %d sound banks." or, for one, "... %d sound bank.".
std::string BanksText(const char* head, const char* tail, int count) {
  // The head ends without a space and the tail brings its own where it needs one: "A configuration
  // for storing", " should be selected." and 46 give "A configuration for storing 46 sound banks
  // should be selected." Zero takes the plural.
  return Format("%s %d sound %s%s", head, count, count == 1 ? "bank" : "banks", tail);
}

// The words a rejection of the configuration is told in.
struct ConfigRejectionWords {
  // When true, the advice is mostly to select another source; when false, to select another
  // configuration.
  bool restore = false;
  // True for the source's own configuration. The texts then name it by role and sourceLabel,
  // because it has no number.
  bool fromSource = false;
  std::string role;
  std::string action;
  std::string sourceLabel;
  std::string targetLabel;
  std::string medium;
  std::string noun;
  std::string path;
  // The configuration's number as the user sees it, with its name if it has one; used only when
  // fromSource is false.
  std::string number;
};

// The lines of the prompt that says why the configuration does not fit.
std::vector<std::string> ConfigRejectionLines(const ConfigRejectionWords& w, const ConfigTargetVerdict& v,
                                              int bankCount) {
  const bool restore = w.restore;
  const bool fromSource = w.fromSource;
  const std::string& number = w.number;
  const std::string& noun = w.noun;
  const std::string& path = w.path;
  // These pointers look into the strings of w, so they are good only as long as w is neither
  // changed nor destroyed; the finished lines hold copies.
  const char* R = w.role.c_str();
  const char* S = w.sourceLabel.c_str();
  const char* M = w.medium.c_str();
  const char* A = w.action.c_str();
  const char* T = w.targetLabel.c_str();
  std::vector<std::string> lines;
  const auto add = [&lines](std::string s) { lines.push_back(std::move(s)); };
  // The closing advice shared by the disabled, capacity and layout cases. It takes one line for a
  // format and two for a restore, where the source's label has to fit in.
  const auto lastOfDisabled = [&]() {
    if (!restore) {
      add("Please select another configuration. Press any key...");
    } else {
      add(Format("Please select another %s %s.", R, S));
      add("Press any key...");
    }
  };
  // Verdicts that share a case differ only in part of their wording, so the inner tests on
  // v.verdict have to stay in step with the case labels.
  switch (v.verdict) {
  case kConfigNoTargetSize:
  case kConfigNoTargetGeometry:
    add(Format(v.verdict == kConfigNoTargetSize ? "QORV can't derive the size of the %s %s."
                                                : "QORV can't derive the geometry of the %s %s.",
               noun.c_str(), path.c_str()));
    add(Format("It's not possible to %s this %s.", A, T));
    add(" ");
    add(Format("Please select another %s. Press any key...", M));
    break;
  case kConfigDisabled:
    if (fromSource) {
      add(Format("The configuration of the %s %s", R, S));
      add("is not enabled.");
    } else {
      add(Format("The selected configuration %s is not enabled.", number.c_str()));
    }
    add(" ");
    lastOfDisabled();
    break;
  case kConfigCapacityShort:
  case kConfigLayoutMismatch:
    if (fromSource) {
      add("The capacity of the configuration of");
      add(Format("the %s %s.", R, S));
    } else {
      add(Format("The capacity of the selected configuration %s", number.c_str()));
    }
    // Too little room tells the banks needed and the banks possible, for example 46 against 23. A
    // layout mismatch tells the layout the configuration is meant for and the one wanted.
    if (v.verdict == kConfigCapacityShort) {
      add(BanksText("is not sufficient for storing", ".", bankCount));
      add(BanksText("It's capable of storing only", ".", v.capacity));
    } else {
      add(BanksText("is meant to be used for storing", ".", v.configLayout));
      add(BanksText("A configuration for storing", " should be selected.", v.wantedLayout));
    }
    add(" ");
    lastOfDisabled();
    break;
  case kConfigTargetTooSmall:
    add(Format("The size of the target %s is too small.", T));
    if (!restore) {
      add(Format("It's not possible to %s this %s with", A, M));
      add(fromSource ? Format("the configuration of the %s %s.", R, S)
                     : Format("the selected configuration %s.", number.c_str()));
    } else {
      add(Format("It's not possible to %s", A));
      add(fromSource ? Format("the %s %s to this target %s.", R, S, M) : Format("this %s.", noun.c_str()));
    }
    add(" ");
    if (!restore) {
      add(Format("Please select another configuration or another target %s.", M));
      add("Press any key...");
    } else {
      add(Format("Please select another %s %s", R, S));
      add(Format("or another target %s. Press any key...", M));
    }
    break;
  // The one text that ends in a question. The caller must show it with a yes/no prompt, while the
  // other verdicts get a plain warning.
  default: // kConfigFormatMismatch
    add(Format("The physical format of the target %s", T));
    add("does not match the physical format of the");
    add(fromSource ? Format("the configuration of the %s %s.", R, S)
                   : Format("the selected configuration %s.", number.c_str()));
    add(" ");
    add(Format("If the target %s is a true %s", M, T));
    add(restore ? Format("another %s %s or another target %s", R, S, M)
                : Format("another configuration or another target %s", M));
    add("should be selected.");
    add(Format("If the target %s is an emulated %s", M, T));
    add(Format("you can continue the %s process and ignore this warning.", A));
    add(" ");
    add(Format("Press [Y]es to %s the target %s", A, T));
    add("or any other key to select another");
    add(restore ? Format("%s %s or another target %s.", R, S, M)
                : Format("configuration or another target %s.", M));
    break;
  }
  return lines;
}

} // namespace

EventObject* CheckConfigurationAgainstTarget(CallContext& ctx, EventObject* current, int* depth,
                                             const ConfigTargetQuestion& question,
                                             PhysicalConfiguration configuration, int* accepted, int* shown,
                                             FlowOutcome* status) {
  const bool restore = question.restoreFlag == 1;
  const std::string role = restore ? "source" : "selected";
  const std::string action = restore ? "restore" : "format";
  const LocationRecord& target = question.check.target;
  int ok = 0, wasShown = 0;
  FlowOutcome state = FlowOutcome::Done;
  ResultRecord r;

  DetailTextRecord words;
  DescribeLocation(ctx, target, &words);
  const std::string& noun = words.noun;
  const std::string& path = words.taggedName;
  const std::string& medium = words.mediumNoun;

  std::string targetLabel, sourceLabel;
  int kind = -1;
  ImageTypeInfo info;
  int present = 0;
  r = GetImageTypeInfo(ctx, target.imageType, info, present);
  // A lookup can succeed without finding the type, so present is tested apart from the result;
  // info must not be used when it is 0.
  if (r.ok() && present == 0)
    r = MakeResult(2461, 'F',
                   Format("Internal error. No meta information can be found for the requested image type. "
                          "Reasoncode is %d. QORV can not continue.",
                          target.imageType.value()));
  // The count is tested first, so that the first entry is not read from an empty list. Only the
  // first sampler type counts: a type that lists Emulator II second is turned down.
  if (r.ok() && (info.SamplerTypeCount < 1 || info.SamplerTypes[0] != kSamplerEmulatorII))
    r = MakeResult(2462, 'F',
                   Format("Internal error. No configurations can be defined for this type of image. "
                          "Reasoncode is %d. QORV can not continue",
                          target.imageType.value()));
  if (r.ok()) r = GetImageTypeObjectKind(ctx, target.imageType, kind);
  if (r.ok())
    r = GetImageTypeLabel(ctx, target.imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithFamily,
                          kFirstFamilyVariant, targetLabel);
  // Disk labels stand by themselves; any other kind of target is called a file in the prompts.
  if (r.ok() && kind != kKindFloppyDisk && kind != kKindHardDisk) targetLabel += " file";

  // An identifier of -1 stands for the source's own configuration. It can be described only by the
  // source's image type, so the combination with no source type is treated as a failure.
  const bool fromSource = configuration.identifier == -1;
  if (r.ok() && fromSource && question.sourceImageType == kImageTypeNone)
    r = MakeResult(kConfigMetaMissing);
  if (r.ok() && question.sourceImageType != kImageTypeNone) {
    r = GetImageTypeLabel(ctx, question.sourceImageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                          kWithFamily, kFirstFamilyVariant, sourceLabel);
    // Tries out the longest prompt line that holds the source label and takes the medium name when
    // it exceeds 77 characters. For a restore the fixed words take 34, so with a medium noun of 9
    // characters a label of 34 still fits and one of 35 is replaced.
    if (r.ok() && Format("another %s %s or another target %s", role.c_str(), sourceLabel.c_str(), medium.c_str())
                          .size() > 77)
      r = GetImageTypeLabel(ctx, question.sourceImageType, kMediumName, kAsWritten, kAsWritten, kKeepPunctuation,
                            kWithFamily, kFirstFamilyVariant, sourceLabel);
  }

  ConfigTargetVerdict v;
  if (r.ok()) r = EvaluateConfigurationForTarget(ctx, question.check, configuration, &v);

  if (r.ok() && v.accepted == 0) {
    ConfigRejectionWords told;
    told.restore = restore;
    told.fromSource = fromSource;
    told.role = role;
    told.action = action;
    told.sourceLabel = sourceLabel;
    told.targetLabel = targetLabel;
    told.medium = medium;
    told.noun = noun;
    told.path = path;
    // Identifiers count from 0 and the user's numbers from 1, so identifier 2 is shown as 3. The
    // -1 of a source configuration would give 0, which no line prints. The inner text is a
    // temporary that lives until the end of this statement, so it must not be moved out as a bare
    // pointer.
    told.number = Format("%d%s", configuration.identifier + 1,
                         configuration.name.empty() ? "" : Format(" %s", configuration.name.c_str()).c_str());
    const std::vector<std::string> lines = ConfigRejectionLines(told, v, question.check.bankCount);
    {
      // The block ends the prompt's lifetime before the code after it goes on.
      TemporaryScreen prompt(ctx, depth, kPromptScreenType);
      for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*prompt, static_cast<int>(i) + 1, lines[i]);
      if (v.verdict == kConfigFormatMismatch) {
        ConfirmYesNo(ctx, prompt.get());
        // 'D' is the key that stands for a yes here. Any other key leaves ok at 0, so the
        // configuration stays refused.
        if (prompt->key == 'D') ok = 1;
      } else {
        ShowWarningPrompt(ctx, prompt.get());
      }
    }
    wasShown = 1;
  } else if (r.ok()) {
    ok = 1;
  }

  // A failure also counts as not accepted, so a caller that looks only at accepted does not go on
  // with the configuration.
  if (!r.ok()) {
    ok = 0;
    state = FlowOutcome::Failed;
    current = ShowResultScreen(ctx, r, current, 0, depth);
    wasShown = 1;
  }
  if (current != nullptr) current->key = 0;
  if (accepted != nullptr) *accepted = ok;
  if (shown != nullptr) *shown = wasShown;
  if (status != nullptr) *status = state;
  return current;
}

} // namespace qorv
