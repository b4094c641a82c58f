#include "diskmgmt/disk_backup.h"

#include <array>
#include <cctype>

#include "base/format.h"
#include "browse/drive_check.h"
#include "browse/drive_open.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskmgmt/partition_or_entire.h"
#include "diskmgmt/target_overwrite.h"
#include "filesys/disk_copy.h"
#include "filesys/emu2/emu2_meta.h"
#include "filesys/emu2/emu2_physical_config.h"
#include "filesys/fs_details.h"
#include "filesys/index_summary.h"
#include "media/medium.h"
#include "media/open_location.h"
#include "media/partition.h"
#include "platform/paths.h"
#include "prefs/folder_prefs.h"
#include "prefs/preference_catalogue.h"
#include "prefs/preference_tables.h"
#include "prefs/pref_records.h"
#include "prefs/physical_formats.h"
#include "records/location.h"
#include "samplers/emu2/emu2_drem_file.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/overview_return.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr std::array<std::int32_t, 8> kBackupListTypes = {90, 217, 17, 73, 219, 27, 330, 331};
constexpr int kBackupLineWidth = 77;

struct BackupWords {
  std::string verb, word;
};

BackupWords BackupWordsOf(int operation) {
  if (operation == kDiskRestore) return {"restoring", "restore"};
  if (operation == kDiskBackup) return {"backing up", "backup"};
  return {"copying", "copy"};
}

std::string CapitalisedFirst(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

// One side's line, or its two lines when it is too long.
void AddBackupSideLines(CallContext& ctx, std::vector<std::string>* lines, const std::string& lead,
                        bool capitalise, const std::string& label, bool disk, const std::string& name) {
  const std::string the = disk ? "the " : "";
  const std::string inDrive = disk ? "in drive " : "";
  std::string line = Format("%s%s%s %s%s", lead.c_str(), the.c_str(), label.c_str(), inDrive.c_str(), name.c_str());
  if (capitalise) line = CapitalisedFirst(line);
  if (line.size() <= static_cast<std::size_t>(kBackupLineWidth)) {
    lines->push_back(line);
    return;
  }
  std::string first = Format("%s%s%s", lead.c_str(), the.c_str(), label.c_str());
  lines->push_back(capitalise ? CapitalisedFirst(first) : first);
  lines->push_back(inDrive + ShortenBackupName(ctx, name, kBackupLineWidth - static_cast<int>(inDrive.size())));
}

std::uint32_t BackupLow(std::int64_t v) { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) & 0xFFFFFFFFu); }
std::int32_t BackupHigh(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint64_t>(v) >> 32); }

// The source size check: 0 valid, else the reason.
int BackupSourceSizeReason(const DiskBackupRequest& q) {
  if (q.mediumKnown == 0) return 1;
  if (q.mediumSize <= 0) return 2;
  const bool single = q.source.addressScheme.partitioned != kMarkerYes || q.source.addressScheme.partitionNumber != -1;
  if (single && q.formattedKnown == 0) return 3;
  if (single && q.formattedSize <= 0) return 4;
  return 0;
}

} // namespace

std::vector<std::string> ComposeBackupBlock(CallContext& ctx, const std::string& prefix, const DiskBackupRequest& q,
                                            int targetKnown) {
  std::vector<std::string> lines;
  const BackupWords w = BackupWordsOf(q.operation);
  AddBackupSideLines(ctx, &lines, Format("%s%s ", prefix.c_str(), w.verb.c_str()), true, q.sourceLongLabel,
                     q.sourceIsDisk == 1, q.sourceText.name);
  if (targetKnown == 1)
    AddBackupSideLines(ctx, &lines, "to ", false, q.targetLongLabel, q.targetIsDisk == 1, q.targetText.name);
  return lines;
}

EventObject* RunDiskBackupRestore(CallContext& ctx, EventObject* current, int* depth, int targetIsDisk,
                                  int* outStatus) {
  int status = 1, failureShown = 0, copyStarted = 0, sortOrderChanged = 0, sourceIsDisk = 0;
  ResultRecord result = InitResultRecord();

  int selected = 0, checked = 1;
  EventObject* list = CheckItemSelection(ctx, current,
                                         {.subcode = 1244,
                                          .wantedTypes = kBackupListTypes,
                                          .noListMode = kReportFatal,
                                          .noneSelectedMode = kReportFatal,
                                          .tooManyMode = kReportNone,
                                          .maxSelected = -1,
                                          .showFlag = 1},
                                         &selected, &checked, nullptr);
  if (checked == 2 || list == nullptr) {
    status = 2;
    failureShown = 1;
  }

  std::string dremNoun;
  if (status == 1) {
    std::string label;
    result = GetImageTypeLabel(ctx, kImageTypeEmuIIDremConfig, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                               kWithoutFamily, kFirstFamilyVariant, label);
    if (result.ok()) dremNoun = Format("%s file", label.c_str());
    else status = 2;
  }

  int remaining = selected;
  const std::size_t lineCount = list != nullptr ? list->lines.size() : 0;
  for (std::size_t i = 0; i < lineCount && status == 1; ++i) {
    if (list->lines[i].selected != 1) continue;
    const LocationRecord* item =
        list->source.locations ? GetNthLocation(*list->source.locations, static_cast<int>(i) + 1) : nullptr;
    if (item == nullptr) continue;
    --remaining;

    // Set-up of the request.
    DiskBackupRequest q;
    q.targetIsDisk = targetIsDisk;
    q.source = *item;
    q.itemImageType = item->imageType;
    InitFileSystemInfo(ctx, &q.sourceMeta);
    InitFileSystemInfo(ctx, &q.targetMeta);
    InitPhysicalConfiguration(ctx, -1, &q.sourceConfig);
    InitPhysicalConfiguration(ctx, -1, &q.appliedConfig);
    int kind = 0;
    ResultRecord r = GetImageTypeObjectKind(ctx, item->imageType, kind);
    sourceIsDisk = kind == kKindFloppyDisk || kind == kKindHardDisk ? 1 : 0;
    q.sourceIsDisk = sourceIsDisk;
    q.operation = sourceIsDisk == targetIsDisk ? kDiskCopy : sourceIsDisk == 1 ? kDiskBackup : kDiskRestore;
    ImageTypeInfo info;
    int present = 0;
    if (r.ok()) r = GetImageTypeInfo(ctx, item->imageType, info, present);
    if (r.ok() && present == 0)
      r = MakeResult(2245, 'F',
                     Format("Internal error. Image type not supported. Reasoncode is %d. QORV can not continue",
                            item->imageType));
    if (r.ok()) r = GetImageTypeSamplerType(ctx, item->imageType, q.samplerType);
    const int variant = GetSamplerVariantCount(ctx, q.samplerType) >= 2 ? info.FamilyVariant : 0;
    std::string plainName, eiiiName;
    if (r.ok())
      r = GetSamplerTypeName(ctx, q.samplerType, -1, kValueIsOption, kWithNames, kLongName, kAsWritten,
                             kKeepPunctuation, variant, nullptr, &q.warningSamplerName, nullptr);
    if (r.ok())
      r = GetSamplerTypeName(ctx, q.samplerType, -1, kValueIsOption, kWithNames, kLongName, kAsWritten,
                             kBlankPunctuation, variant, nullptr, &plainName, nullptr);
    if (r.ok() && q.samplerType == kSamplerEmulatorIII)
      r = GetSamplerTypeName(ctx, q.samplerType, -1, kValueIsOption, kWithNames, kLongName, kAsWritten,
                             kBlankPunctuation, kFirstFamilyVariant, nullptr, &eiiiName, nullptr);
    q.fileSamplerName = q.samplerType == kSamplerEmulatorIII ? eiiiName : plainName;
    // The item's own words, until the partition step names the chosen source.
    if (r.ok()) r = ComposeBackupLabels(ctx, item->imageType, 1, variant, &q.sourceLongLabel, &q.sourceShortLabel);
    InitDetailTextRecord(ctx, &q.sourceText);
    DescribeLocation(ctx, q.source, &q.sourceText);
    if (!r.ok()) {
      result = r;
      status = 2;
      break;
    }

    // The steps.
    int step = 1, st = 1, choice = 0, dremWanted = 0;
    LocationRecord dremFile;
    InitLocationForImageType(ctx, kImageTypeEmuIIDremConfig, &dremFile);
    std::int64_t savedMedium = 0, savedFormatted = 0;
    int savedMediumKnown = 0, savedFormattedKnown = 0;
    std::uint32_t savedSector = 512;
    while (step >= 1 && step <= 4) {
      const int entered = st;
      if (step == 1) {
        q.mediumSize = q.formattedSize = 0;
        q.mediumKnown = q.formattedKnown = 0;
        q.sectorSize = 512;
        q.sourceGeometry.reset();
        q.source = *item;
        if (sourceIsDisk == 1) {
          DriveState check;
          InitDriveState(ctx, &check);
          check.driveLetter = plat::RawDriveLetter(item->device.path);
          check.addressScheme = item->addressScheme;
          check.companionImageType = item->imageType;
          check.imageType = item->imageType;
          check.nameByImageType = 1;
          check.diskCheck = 1;
          check.diskRequired = 1;
          check.driveFirst = 0;
          check.driveChange = 1;
          check.role = 0;
          check.nounPrefix = "source";
          check.writeAccess = 0;
          check.inUseCheck = 1;
          check.expectedContent = 3;
          check.acceptCurrent = 1;
          check.tolerateDiskError = 0;
          int shown = 0;
          ResultRecord opened;
          current = OpenDriveDevice(ctx, current, depth, list, 4, &check, 0, &opened, &shown, &st);
          if (st == 1 && shown == 0 && entered == 0) {
            st = 0;
          } else if (st == 1) {
            const DriveInfo& d = check.driveInfo;
            q.source = d.location;
            q.mediumSize = d.diskSize;
            q.mediumKnown = d.diskSize > 0 ? 1 : 0;
            q.formattedSize = d.formattedSize;
            q.formattedKnown = d.formattedSize > 0 ? 1 : 0;
            if (d.bytesPerSector > 0) q.sectorSize = static_cast<std::uint32_t>(d.bytesPerSector);
            if (d.geometry.BytesPerSector != 0) q.sourceGeometry = d.geometry;
            if (q.source.imageType == kImageTypeEmuIIHardDisk) {
              q.sourceMeta = d.fileSystemMeta;
              result = BuildInternalPhysicalConfig(ctx, 1, q.sourceMeta, &q.sourceConfig);
              if (!result.ok()) st = 2;
            }
          } else if (st == 2) {
            failureShown = 1;
          }
          sortOrderChanged = UpdateOverviewReturnRequest(ctx, current, st, check.changeRequested, 7);
        } else if (entered == 0) {
          st = 0;
        } else {
          MediumHandle medium;
          InitMediumHandle(ctx, &medium);
          std::uint64_t size = 0;
          std::uint32_t sector = 512;
          result = OpenLocationWithMessages(ctx, 0, 0, &medium, q.source, &size, &sector, nullptr, nullptr);
          if (result.ok()) {
            q.mediumSize = static_cast<std::int64_t>(size);
            q.mediumKnown = 1;
            q.sectorSize = sector;
          }
          // An empty image has no index to read; the size check names it.
          if (result.ok() && q.mediumSize > 0) {
            DiskIndexData index;
            EiiFileSystemMeta meta;
            InitFileSystemInfo(ctx, &meta);
            result = ReadDiskIndexData(ctx, q.source, &index, &size, nullptr, &meta, 1);
            if (result.ok()) {
              q.formattedSize = static_cast<std::int64_t>(ComputeByteAddress(ctx, index));
              q.formattedKnown = 1;
              if (q.source.imageType == kImageTypeEmuIIHardDiskImage) {
                q.sourceMeta = meta;
                result = BuildInternalPhysicalConfig(ctx, 1, q.sourceMeta, &q.sourceConfig);
              }
            }
          }
          st = result.ok() ? 1 : 2;
        }
        if (st == 1) {
          savedMedium = q.mediumSize;
          savedFormatted = q.formattedSize;
          savedMediumKnown = q.mediumKnown;
          savedFormattedKnown = q.formattedKnown;
          savedSector = q.sectorSize;
        }
      } else if (step == 2) {
        q.partitionCount = 0;
        LocationRecord chosen = q.source;
        if (q.source.addressScheme.partitioned == kMarkerYes) {
          current = ChooseSelectedOrEntire(ctx, current, depth, 0, q.source, choice, &choice, &chosen, &st);
          if (st == 1 && choice == 1) {
            q.formattedSize = 0;
            q.formattedKnown = 0;
            MediumHandle medium;
            InitMediumHandle(ctx, &medium);
            std::uint64_t size = 0;
            result = OpenLocationWithMessages(ctx, 0, 0, &medium, chosen, &size, nullptr, nullptr, nullptr);
            if (result.ok()) {
              q.mediumSize = static_cast<std::int64_t>(size);
              q.mediumKnown = 1;
              q.partitionCount =
                  FindPartitionEntry(ctx, 0, 0, 0, -1, chosen.addressScheme.profile, nullptr, nullptr, nullptr);
            } else {
              q.mediumSize = 0;
              q.mediumKnown = 0;
              st = 2;
            }
          } else if (st == 1) {
            q.partitionCount = 1;
            q.mediumSize = savedMedium;
            q.formattedSize = savedFormatted;
            q.mediumKnown = savedMediumKnown;
            q.formattedKnown = savedFormattedKnown;
            q.sectorSize = savedSector;
          } else if (st == 2) {
            failureShown = 1;
          }
        } else if (entered == 1) {
          choice = 0;
        }
        if (st == 1) {
          q.source = chosen;
          q.entireMedium =
              chosen.addressScheme.partitioned == kMarkerYes && chosen.addressScheme.partitionNumber == -1 ? 1 : 0;
          q.partitionType =
              chosen.addressScheme.partitioned == kMarkerYes ? chosen.addressScheme.profile.partitionType : -1;
          result = ComposeBackupLabels(ctx, chosen.imageType, q.entireMedium == 1 ? 0 : 1, variant,
                                       &q.sourceLongLabel, &q.sourceShortLabel);
          InitDetailTextRecord(ctx, &q.sourceText);
          DescribeLocation(ctx, chosen, &q.sourceText);
          const int reason = result.ok() ? BackupSourceSizeReason(q) : 0;
          if (!result.ok()) {
            st = 2;
          } else if (reason != 0) {
            result = MakeResult(2247, 'E',
                                Format("The detected size of the selected %s is invalid or not supported. The copy "
                                       "process is cancelled. Reasoncode is %d/%u/%d/%u/%d.",
                                       q.sourceShortLabel.c_str(), reason, BackupLow(q.mediumSize),
                                       BackupHigh(q.mediumSize), BackupLow(q.formattedSize),
                                       BackupHigh(q.formattedSize)));
            st = 2;
          }
        }
      } else if (step == 3) {
        current = SelectBackupTarget(ctx, current, depth, &q, &st);
        if (st == 2) {
          if (q.failureShown == 1) failureShown = 1;
          else result = q.result;
        }
      } else {
        InitLocationForImageType(ctx, kImageTypeEmuIIDremConfig, &dremFile);
        dremWanted = 0;
        st = 1;
        if (q.target.imageType == kImageTypeEmuIIHardDiskImage && Prefs().GenerateDremFile == 1) {
          current = AskDremFileName(ctx, current, depth, q.target, &dremFile, nullptr, &st);
          if (st == 1) dremWanted = 1;
          if (st == 2) failureShown = 1;
        }
      }
      step = st == 1 ? step + 1 : st == 0 ? step - 1 : 0;
    }

    if (step == 5) {
      // The run.
      const BackupWords w = BackupWordsOf(q.operation);
      std::vector<std::string> progressLines = ComposeBackupBlock(ctx, "QORV is ", q, 1);
      progressLines.push_back("This can take a while...");
      std::vector<std::string> doneLines = ComposeBackupBlock(ctx, "", q, 1);
      doneLines.push_back("has been completed.");
      TextBlock text(progressLines.begin(), progressLines.end());
      const std::string title = UpperCaseCopy(
          Format("%s %s to %s", w.verb.c_str(), q.sourceLongLabel.c_str(), q.targetLongLabel.c_str()));
      BeginProgressLevelText(ctx, title, text, nullptr, 1, 0, 1);
      ShowProgressLevel(ctx, 0);
      copyStarted = 1;
      DiskCopyRequest copy;
      copy.sizeMode = 3;
      copy.source = q.source;
      copy.sourceMeta = &q.sourceMeta;
      copy.target = q.target;
      copy.targetMeta = &q.targetMeta;
      copy.size = q.copySize;
      copy.sourceGeometry = q.sourceGeometry ? &*q.sourceGeometry : nullptr;
      copy.targetGeometry = q.targetGeometry ? &*q.targetGeometry : nullptr;
      copy.progressShare = 1000;
      copy.progressStart = 0;
      copy.progressOn = 1;
      copy.progressLevel = 0;
      copy.progressStep = 0;
      copy.redraw = 1;
      std::int32_t physicalInitFailed = 0;
      result = CopyDiskViaTempImage(ctx, copy, &physicalInitFailed);
      if (!result.ok()) {
        status = 2;
        break;
      }
      int dremOutcome = 0, dremSupported = 0;
      if (dremWanted == 1) {
        const ResultRecord drem = WriteDremConfigFile(ctx, q.appliedConfig, dremFile, &dremSupported);
        dremOutcome = drem.ok() ? 1 : 2;
        if (!drem.ok()) dremSupported = 0; // told on the completion screen only
      }
      std::vector<std::string> lines = doneLines;
      if (q.sizeVerdict == 1 || q.sizeVerdict == 4)
        lines.push_back(Format("(but only %uMB of the %uMB have been copied)",
                               static_cast<unsigned>(BytesToMegabytesRoundedUp(static_cast<std::uint64_t>(
                                   std::max<std::int64_t>(q.targetSize, 0)))),
                               static_cast<unsigned>(BytesToMegabytesRoundedUp(static_cast<std::uint64_t>(
                                   std::max<std::int64_t>(q.copySize, 0))))));
      if (physicalInitFailed == 1) {
        lines.push_back(" ");
        lines.push_back("However QORV did not succeed in performing a physical initialization of");
        lines.push_back(Format("the target %s. You might lack the required access rights.",
                               q.targetShortLabel.c_str()));
        lines.push_back(Format("As a consequence there's a chance that the %s", q.targetShortLabel.c_str()));
        lines.push_back("will not be accepted by the sampler...");
      }
      if (dremOutcome != 0) {
        const std::string article = GetIndefiniteArticle(ctx, dremNoun, 0);
        lines.push_back(" ");
        if (dremOutcome == 1) {
          lines.push_back(Format("QORV has also created %s %s in the same folder.", article.c_str(), dremNoun.c_str()));
          lines.push_back(Format("Filename is %s", ShortenBackupName(ctx, dremFile.name, 50).c_str()));
          if (dremSupported != 1) {
            lines.push_back(Format("Note however that this %s may not be accepted by the DREM", dremNoun.c_str()));
            lines.push_back("because the applied physical format is not supported by the DREM.");
          }
        } else {
          lines.push_back(Format("QORV was not able however to create also %s %s", article.c_str(), dremNoun.c_str()));
        }
      }
      lines.push_back(" ");
      lines.push_back("Press any key to continue...");
      TemporaryScreen done(ctx, depth);
      for (std::size_t k = 0; k < lines.size(); ++k) SetScreenLine(*done, static_cast<int>(k) + 1, lines[k]);
      ShowProcessCompleted(ctx, done.get());
    } else if (step == 0 && st == 2) {
      status = 2;
    } else if (remaining > 0) {
      // Left with ESC while other requests wait. A request left before its
      // target was chosen is told from its source alone.
      const int rule = Prefs().EscapeWithPendingRequests;
      if (rule == 1) {
        const BackupWords w = BackupWordsOf(q.operation);
        std::vector<std::string> lines =
            ComposeBackupBlock(ctx, "You cancelled the process of ", q, q.targetText.name.empty() ? 0 : 1);
        lines.push_back(Format("Do you want to cancel all remaining %s requests (still %d to go) ?", w.word.c_str(),
                               remaining));
        lines.push_back("Press [Y]es to cancel or any other key to continue.");
        TemporaryScreen question(ctx, depth);
        for (std::size_t k = 0; k < lines.size(); ++k) SetScreenLine(*question, static_cast<int>(k) + 1, lines[k]);
        ConfirmYesNo(ctx, question.get());
        status = question->key == 'D' ? 0 : 1;
      } else {
        status = rule == 2 ? 1 : 0;
      }
      if (status == 1 && sortOrderChanged == 1) {
        SetOverviewReturnRequest(ctx, -1);
        sortOrderChanged = 0;
      }
    } else {
      status = 0;
    }
  }

  if (outStatus != nullptr) *outStatus = status;
  if (status == 2 && !(failureShown == 1 && result.severity != 'F') && !result.ok())
    current = ShowResultScreen(ctx, result, current, 0, depth);
  if (copyStarted == 1 && sourceIsDisk == 0 && targetIsDisk == 0 && list != nullptr) {
    int above = 0;
    for (EventObject* s = current; s != nullptr && s->type != list->type; s = s->parent) ++above;
    for (int k = 0; k < above && current != nullptr; ++k) current = PopEventObject(ctx, current, depth);
    if (current != nullptr) current->key = 'Z';
  } else if (current != nullptr) {
    current->key = 0;
  }
  return current;
}

} // namespace qorv
