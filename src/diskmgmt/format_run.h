// The records of one call of the format process and the steps that work on
// them: the target plan, the Emulator II configuration and DREM file, the
// operating system after formatting, the execution and the completion report.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "browse/drive_check.h"
#include "browse/partition_profile_entry.h"
#include "catalogue/sampler_types.h"
#include "filesys/drive_info.h"
#include "filesys/emu2/emu2_fs_reading.h"
#include "prefs/pref_records.h"
#include "records/location.h"
#include "records/os_info.h"
#include "records/partition_records.h"

namespace qorv {

struct EventObject;
struct PhysicalConfigurationListRequest;
struct PhysicalConfigurationListOutcome;

inline constexpr std::size_t kFormatTargetMax = 10;
inline constexpr std::size_t kFormatOsChoiceMax = 30;
inline constexpr std::size_t kFormatSizeLabelMax = 84;

// One medium or partition to format.
struct FormatTarget {
  std::int32_t sizeCode = 0;
  std::uint64_t explicitSize = 0; // only for the codes (s + 1) x 1000 and (s + 1) x 1000 + 1
  std::string sizeLabel;
  LocationRecord location;
  std::uint64_t partitionSize = 0; // 0 for a new image file without a profile
  SamplerType samplerType = kSamplerNone;
  std::int32_t bankSlots = 0;
  PhysicalConfiguration physicalConfiguration;
  std::int32_t configIndex = -1; // chosen at the last visit of the configuration step
};

// The operating system chosen for the targets of one sampler type.
struct FormatOsChoice {
  SamplerType samplerType = kSamplerNone;
  std::int32_t chosen = 0;
  OsInfo os;
  OsInfo lastDerivedOs;
  PhysicalConfiguration derivedConfiguration;
  std::int32_t derived = 0;     // 1: derivedConfiguration came from the OS's medium
  std::int32_t lastDerived = 0; // the derived flag of the last derivation
  std::int32_t derivedOnce = 0; // 1: lastDerivedOs holds a derivation
};

// The state of one call of RunFormatOrCreate.
struct FormatRun {
  // The call's arguments.
  ImageType imageType{};
  // The type the drive steps ask for: the run's, then the one of the disk
  // location an accepted drive gave.
  ImageType diskImageType{};
  int highDensity = 0;
  int refresh = 0;
  int targetGiven = 0;
  int targetConfirmed = 0;
  int progress = 0;
  int completion = 0;
  EventObject* selectionScreen = nullptr;
  // What the image type is.
  int objectKind = 0;
  SamplerType samplerType = kSamplerNone;
  int labelVariant = 0;
  int osVariant = 0;
  int partitioningPossible = 0;
  std::string longLabel, shortLabel, familyName, fileFamilyName, dremLabel;
  std::string verb, verbIng, verbEd;
  // Targets.
  LocationRecord target;
  std::vector<FormatTarget> targets;
  std::vector<FormatOsChoice> osChoices;
  FileNameRecord previousName;
  int offerPreviousName = 0;
  // Container and profile.
  ImageType containerImageType{};
  int partitionType = -1;
  int profileIndex = -1;
  PartitionProfile profile;
  int multiPartition = 0;
  int chosenPartitionType = -1; // the kind list's last answer, preselected on return
  // Sampler and size choice.
  int samplerIndex = 0;
  int esiLimit = 0;
  std::string volumeName = "NOT NAMED   ";
  // Disks.
  std::unique_ptr<DriveState> drive;
  DriveInfo driveInfo;
  int driveChecks = 0; // checks in this cycle
  int partitionChosen = 0;
  int sortReported = 0;
  // Texts of the plan.
  std::string targetNoun;
  std::string targetShortName;
  std::uint64_t profileImageSize = 0;
  int tooSmall = 0;
  // Bookkeeping.
  int reported = 0;
  int skipFinalConfirmation = 0;
  int deleteOnFailure = 0;
  int fileExistedBefore = 0;
  int osQuestionsDone = 0;
  int executedOnce = 0;
  int dremAccepted = 0;
  int physicalInitFailed = 0;
  std::string stagedImage; // the temporary name the image is built under, while it is
  LocationRecord dremFile;
  int dremOutcome = 0; // 0 not attempted, 1 written, 2 not written
  int dremSupported = 0;
  std::string objectText;
  // Progress of a cycle, in thousandths.
  int amountDone = 0;
  int amountLeft = 1000;
  ResultRecord last;
};

// The services of other subsystems the format steps call, handed down in the
// context so that tests can put doubles in their place.
struct FormatServiceCalls {
  EventObject* (*ShowPartitionProfileList)(CallContext&, EventObject*, int*, const PartitionProfileListRequest& request,
                                           PartitionProfile* edited, int* selectedId, int* changed, int* status);
  ResultRecord (*ReadSamplerFileSystem)(CallContext&, const LocationRecord&, const SamplerFileSystemRead&,
                                        const SamplerFileSystemOutputs&);
  ResultRecord (*BuildConfigFromFileSystemMeta)(CallContext&, int deriveFormat, EiiFileSystemMeta meta,
                                                PhysicalConfiguration* config);
  EventObject* (*ShowPhysicalConfigurationList)(CallContext&, EventObject*, int*,
                                                const PhysicalConfigurationListRequest& request,
                                                PhysicalConfigurationListOutcome* outcome, FlowOutcome* status);
  ResultRecord (*WriteDremConfigFile)(CallContext&, PhysicalConfiguration config, LocationRecord dremFile,
                                      int* supported);
};
// The table the context hands down; the real one without it.
const FormatServiceCalls& FormatCalls(const CallContext& ctx);
FormatServiceCalls RealFormatCalls();

// Step 5 (the target file) with the partition plan that follows it going
// forward. *answer in: the incoming answer; out: 1 on (to step 6), 0 back,
// 2 ended (reported unless r says otherwise), 3 the plan found no usable
// partition (a warning was shown: the questions start again).
EventObject* RunFormatTargetStep(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, int* answer);
// The partition plan alone; *usable 0 when no partition could be used.
ResultRecord PlanFormatTargets(CallContext& ctx, FormatRun& run, int* usable);
// The warning that the profile gives no usable partition.
EventObject* WarnNoUsablePartition(CallContext& ctx, EventObject* current, int* depth, FormatRun& run,
                                   ResultRecord* r);

// Step 8: the name of the new volume, which only the Akai S1000 asks
// (diskmgmt/akai/). *answer as in the other steps.
EventObject* RunVolumeNameStep(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, int* answer);

// Steps 9 and 10.
EventObject* RunPhysicalConfigurationStep(CallContext& ctx, EventObject* current, int* depth, FormatRun& run,
                                          int* answer);
EventObject* RunDremFileStep(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, int* answer);
// Writes the DREM file after a successful execution; never fails the call.
void WriteFormatDremFile(CallContext& ctx, FormatRun& run);

// Step 7, and the installation of a target's operating system.
EventObject* RunFormatOsStep(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, int* answer);
const FormatOsChoice* FindFormatOsChoice(const FormatRun& run, SamplerType samplerType);
// The Akai operating-system file copied into the new volume of a target.
EventObject* InstallAkaiOsFile(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, std::size_t index,
                               int share, int* status);
EventObject* InstallFormatOs(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, std::size_t index,
                             int share, int* status);

// The work of a confirmed cycle. *status 1 done, 2 failed.
EventObject* ExecuteFormatCycle(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, int* status);

// The report after a successful cycle: *status stays 1 for another medium,
// becomes 3 for done.
EventObject* ReportFormatCompleted(CallContext& ctx, EventObject* current, int* depth, FormatRun& run,
                                   int* status);

// The file name shortened in the middle to a width, as the file-name display
// preferences ask.
std::string ShortenFormatName(CallContext& ctx, const std::string& name, int width);

} // namespace qorv
