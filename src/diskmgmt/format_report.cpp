#include "diskmgmt/format_run.h"

#include "base/format.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "media/location_text.h"
#include "prefs/partition_prefs.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/prompts.h"

namespace qorv {

namespace {

constexpr int kFormatReportScreen = kScreenPage;

std::string LowerFirstLetter(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

} // namespace

EventObject* ReportFormatCompleted(CallContext& ctx, EventObject* current, int* depth, FormatRun& run,
                                   int* status) {
  if (run.completion != 1) {
    if (run.targetGiven == 1) *status = 3;
    return current;
  }
  const bool disk = run.objectKind == kKindFloppyDisk || run.objectKind == kKindHardDisk;
  const bool profile = IsPartitionedType(run.containerImageType);
  const int targets = static_cast<int>(run.targets.size());
  PartitionTypeInfo part;
  if (profile) (void)GetPartitionTypeInfo(ctx, run.partitionType, part); // a failure leaves the texts empty
  EventObject* report = PushEventObject(ctx, current, depth, kFormatReportScreen);
  int n = 0;
  if (disk) {
    if (IsPartitionedDrive(run.containerImageType)) {
      DetailTextRecord w;
      DescribeLocation(ctx, run.target, &w);
      const char letter = w.driveLetter >= 'a' && w.driveLetter <= 'z' ? static_cast<char>(w.driveLetter - 32)
                                                                          : w.driveLetter;
      SetScreenLine(*report, ++n,
                    Format("A new %s has been %s in drive %c", run.objectText.c_str(), run.verbEd.c_str(), letter));
    } else {
      DetailTextRecord w;
      DescribeLocation(ctx, run.targets.empty() ? run.target : run.targets.front().location, &w);
      SetScreenLine(*report, ++n,
                    Format("A new %s has been %s in drive %s", run.objectText.c_str(), run.verbEd.c_str(),
                           w.taggedDrive.c_str()));
    }
  } else {
    SetScreenLine(*report, ++n, Format("A new %s has been %s.", run.objectText.c_str(), run.verbEd.c_str()));
  }
  std::string pronoun = "it";
  const std::string entryNoun = LowerFirstLetter(part.entryNoun);
  if (profile) {
    SetScreenLine(*report, ++n,
                  Format(targets == 1 ? "It contains %d %s %s." : "It contains %d %s %ss.", targets,
                         run.longLabel.c_str(), entryNoun.c_str()));
    if (targets != 1) pronoun = "them";
  }
  if (!disk) SetScreenLine(*report, ++n, Format("Filename is %s", run.targetShortName.c_str()));
  SetScreenLine(*report, ++n, Format("You can add and remove data to/from %s now.", pronoun.c_str()));
  if (run.physicalInitFailed == 1) {
    const std::string noun =
        profile ? Format(targets == 1 ? "%s %s" : "%s %ss", part.name.c_str(), entryNoun.c_str()) : "disk";
    SetScreenLine(*report, ++n, " ");
    SetScreenLine(*report, ++n, "Please note however that QORV did not succeed in performing a physical");
    SetScreenLine(*report, ++n, "initialization of the disk. You might lack the required access rights.");
    SetScreenLine(*report, ++n, Format("As a consequence there's a chance that the %s", noun.c_str()));
    SetScreenLine(*report, ++n, "will not be accepted by the sampler...");
  }
  if (run.dremOutcome == 1 || run.dremOutcome == 2) {
    const std::string article = GetIndefiniteArticle(ctx, run.dremLabel, 0);
    SetScreenLine(*report, ++n, " ");
    if (run.dremOutcome == 1) {
      DetailTextRecord w;
      DescribeLocation(ctx, run.dremFile, &w);
      SetScreenLine(*report, ++n,
                    Format("QORV has also created %s %s in the same folder.", article.c_str(), run.dremLabel.c_str()));
      SetScreenLine(*report, ++n, Format("Filename is %s", ShortenFormatName(ctx, w.name, 50).c_str()));
      if (run.dremSupported == 0) {
        SetScreenLine(*report, ++n,
                      Format("Note however that this %s may not be accepted by the DREM", run.dremLabel.c_str()));
        SetScreenLine(*report, ++n, "because the applied physical format is not supported by the DREM.");
      }
    } else {
      SetScreenLine(*report, ++n,
                    Format("QORV was not able however to create also %s %s", article.c_str(), run.dremLabel.c_str()));
    }
  }
  SetScreenLine(*report, ++n, " ");
  if (run.targetGiven == 0) {
    SetScreenLine(*report, ++n, Format("Do you want to %s another %s ?", run.verb.c_str(), run.longLabel.c_str()));
    SetScreenLine(*report, ++n,
                  Format("Press [Y]es to continue %s or any other key to leave", run.verbIng.c_str()));
    ConfirmYesNo(ctx, report);
    if (report->key != 'D') *status = 3;
  } else {
    SetScreenLine(*report, ++n, "Press any key to continue.");
    ShowProcessCompleted(ctx, report);
    *status = 3;
  }
  return PopEventObject(ctx, report, depth);
}

} // namespace qorv
