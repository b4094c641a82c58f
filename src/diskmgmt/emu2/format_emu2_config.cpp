/*
 * Handles the Emulator II side of a format run: a physical configuration for each target, the name
 * of an optional DREM file, and the writing of that file. The configuration step fills
 * physicalConfiguration in the targets, and the write later reads it from the first one. The DREM
 * step records in the run whether a name was accepted, and the write does nothing without that
 * record. Both steps take and return the current screen and give an answer that the question loop
 * reads: 1 goes on, 2 ends, 0 goes back.
 */
#include "catalogue/sampler_types.h"
#include "diskmgmt/format_run.h"

#include "base/format.h"
#include "catalogue/image_types.h"
#include "diskmgmt/target_overwrite.h"
#include "filesys/emu2/emu2_meta.h"
#include "media/location_text.h"
#include "os/os_list.h"
#include "prefs/folder_prefs.h"
#include "prefs/physical_formats.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// The pointer goes into run.osChoices, so a derivation stored through it is still there on the
// next pass. Null means that the Emulator II is not among the sampler types in use.
FormatOsChoice* FindEiiOsChoice(FormatRun& run) {
  for (FormatOsChoice& c : run.osChoices)
    if (c.samplerType == kSamplerEmulatorII) return &c;
  return nullptr;
}

EventObject* WarnNoDerivedConfiguration(CallContext& ctx, EventObject* current, int* depth, const FormatRun& run,
                                        const OsInfo& os) {
  DetailTextRecord w;
  DescribeLocation(ctx, os.location, &w);
  EventObject* warning = PushEventObject(ctx, current, depth, kPromptScreenType);
  int n = 0;
  SetScreenLine(*warning, ++n, "It's not possible to derive a physical hard disk configuration");
  SetScreenLine(*warning, ++n,
                Format("from the selected %s operating system %s", run.familyName.c_str(), os.name.c_str()));
  // The preposition and noun are kept whole and the name gets what is left of 78 columns: a head
  // of 20 characters leaves 58 for the name.
  const std::string head = Format("%s %s ", w.preposition.c_str(), w.noun.c_str());
  SetScreenLine(*warning, ++n,
                head + ShortenFormatName(ctx, w.taggedName, 78 - static_cast<int>(head.size())));
  SetScreenLine(*warning, ++n, " ");
  SetScreenLine(*warning, ++n, "Although using the configuration from the source operating system");
  // The same preference sets the skip flag of the configuration list in
  // RunPhysicalConfigurationStep, so the text announces what that list is about to do.
  if (Prefs().PhysicalConfigOption4 == 1) {
    SetScreenLine(*warning, ++n, "is the default setting, you will have to select one of the");
    SetScreenLine(*warning, ++n, "pre-defined physical configurations in the next screen.");
  } else {
    SetScreenLine(*warning, ++n, "is the default setting, QORV will use the default pre-defined");
    SetScreenLine(*warning, ++n, "physical configuration instead.");
  }
  SetScreenLine(*warning, ++n, " ");
  SetScreenLine(*warning, ++n, "Press any key to continue...");
  ShowWarningPrompt(ctx, warning);
  return PopEventObject(ctx, warning, depth);
}

} // namespace

EventObject* RunPhysicalConfigurationStep(CallContext& ctx, EventObject* current, int* depth, FormatRun& run,
                                          int* answer) {
  const int saved = *answer;
  int a = 1;
  bool shown = false;
  for (FormatTarget& t : run.targets) {
    if (a != 1) break;
    // Other samplers take no configuration from this step; resetting theirs drops one left from an
    // earlier pass in which the target had another type.
    if (t.samplerType != kSamplerEmulatorII) {
      InitPhysicalConfiguration(ctx, -1, &t.physicalConfiguration);
      t.configIndex = -1;
      continue;
    }
    FormatOsChoice* choice = FindEiiOsChoice(run);
    const PhysicalConfiguration* derived = nullptr;
    ImageType sourceType = kImageTypeEmuIIOs;
    if (choice != nullptr && choice->chosen == 1) {
      // A derivation for the same system is reused, so going back and forth, or a second target,
      // does not read the source again.
      if (choice->derivedOnce == 1 && IsSameOs(ctx, choice->os, choice->lastDerivedOs, 0, 0, 0, 0, 0) == 1) {
        choice->derived = choice->lastDerived;
      } else {
        EiiFileSystemMeta meta;
        InitFileSystemInfo(ctx, &meta);
        InitPhysicalConfiguration(ctx, -1, &choice->derivedConfiguration);
        choice->derived = 0;
        std::int32_t found = 0;
        run.last = FormatCalls(ctx).ReadSamplerFileSystem(
            ctx, choice->os.location,
            {.sizeSource = 1, .os = &choice->os, .bankCount = t.bankSlots > 0 ? t.bankSlots : 46},
            {.meta = &meta, .status = &found});
        // A failed read ends the step with 2. A read that works but finds nothing is no error:
        // derived stays 0, and the warning appears only when no default configuration is set.
        if (!run.last.ok()) {
          a = 2;
        } else if (found == 1) {
          run.last = FormatCalls(ctx).BuildConfigFromFileSystemMeta(ctx, 1, meta, &choice->derivedConfiguration);
          if (run.last.ok()) choice->derived = 1;
          else a = 2;
        } else if (Prefs().DefaultPhysicalConfig == 0) {
          current = WarnNoDerivedConfiguration(ctx, current, depth, run, choice->os);
          shown = true;
        }
        // An attempt that found nothing is stored as well, so the warning does not come up again
        // for the same system. A failed attempt is not stored and will be repeated.
        if (a == 1) {
          choice->lastDerivedOs = choice->os;
          choice->lastDerived = choice->derived;
          choice->derivedOnce = 1;
        }
      }
      if (choice->derived == 1) {
        derived = &choice->derivedConfiguration;
        sourceType = choice->os.location.imageType;
      }
    }
    if (a != 1) break;
    // The list works on copies of the configuration, size and slot count, so the stored derivation
    // and the target keep their values until the answer is taken over below.
    PhysicalConfiguration offered = derived != nullptr ? *derived : PhysicalConfiguration{};
    std::int64_t size = static_cast<std::int64_t>(t.partitionSize);
    int slots = t.bankSlots, st = 2;
    PhysicalConfigurationListOutcome listed;
    const bool disk = run.objectKind == kKindHardDisk;
    current = FormatCalls(ctx).ShowPhysicalConfigurationList(
        ctx, current, depth,
        {.mode = 1,
         .skip = Prefs().PhysicalConfigOption4 != 1 ? 1 : 0,
         .target = &t.location,
         .targetDrive = disk ? &run.driveInfo : nullptr,
         .targetSize = &size,
         .titleImageType = t.location.imageType,
         .sourceImageType = sourceType,
         .bankCount = &slots,
         .layoutFlag = 1,
         .preselectedId = t.configIndex,
         .sourceConfiguration = derived != nullptr ? &offered : nullptr},
        &listed, NumberAsOutcome(&st).get());
    const int chosen = listed.chosen;
    if (listed.shown == 1) shown = true;
    a = st;
    if (st == 2) {
      run.reported = 1;
    } else if (st == 1) {
      t.configIndex = chosen;
      // An index of -1 stands for no pre-defined entry: the target gets the derived configuration,
      // or an initialised one when there is none.
      if (chosen == -1) {
        if (derived != nullptr) t.physicalConfiguration = *derived;
        else InitPhysicalConfiguration(ctx, -1, &t.physicalConfiguration);
      } else {
        run.last = GetPhysicalConfig(ctx, chosen, &t.physicalConfiguration);
        if (!run.last.ok()) a = 2;
      }
    }
  }
  // When nothing was shown the incoming answer is passed on. On the way back that is 0, and the
  // loop goes on backwards instead of turning round here.
  if (!shown && a != 2) a = saved;
  if (a == 1)
    for (FormatOsChoice& c : run.osChoices)
      if (c.samplerType != kSamplerEmulatorII || c.derivedOnce == 1) c.lastDerivedOs = c.os;
  *answer = a;
  return current;
}

EventObject* RunDremFileStep(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, int* answer) {
  const int saved = *answer;
  // Both are reset on each pass, so a name accepted before the user went back does not outlive a
  // changed target or sampler.
  InitLocationForImageType(ctx, kImageTypeEmuIIDremConfig, &run.dremFile);
  run.dremAccepted = 0;
  const bool ask = !run.targets.empty() && run.objectKind == kKindHardDiskImage &&
                   run.samplerType == kSamplerEmulatorII &&
                   run.targets.front().location.addressScheme.partitioned != kMarkerYes &&
                   Prefs().GenerateDremFile == 1;
  // The answer is left as it came, which keeps the direction the user was moving in.
  if (!ask) return current;
  int shown = 0, st = 1;
  current = AskDremFileName(ctx, current, depth, run.targets.front().location, &run.dremFile, &shown, &st);
  if (st == 1) run.dremAccepted = 1;
  if (st == 2) run.reported = 1;
  *answer = shown == 0 && st != 2 ? saved : st;
  return current;
}

// ExecuteFormatCycle calls this after a new image has taken its final name. The outcome goes to
// dremOutcome (1 written, 2 not written, 0 not tried) and not to run.last, so the format still
// counts as done.
void WriteFormatDremFile(CallContext& ctx, FormatRun& run) {
  if (run.dremAccepted != 1 || run.targets.empty()) return;
  int supported = 0;
  const ResultRecord r =
      FormatCalls(ctx).WriteDremConfigFile(ctx, run.targets.front().physicalConfiguration, run.dremFile, &supported);
  if (r.ok()) {
    run.dremOutcome = 1;
    run.dremSupported = supported;
  } else {
    // A DREM file that could not be written is reported, not a failure.
    run.dremOutcome = 2;
    run.dremSupported = 0;
  }
}

} // namespace qorv
