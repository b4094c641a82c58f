#include "browse/drive_check.h"

#include <algorithm>
#include <cctype>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/text_utils.h"
#include "files/folder_scan.h"
#include "filesys/drive_probe.h"
#include "filesys/disk_information.h"
#include "media/location_text.h"
#include "media/partition.h"
#include "prefs/partition_prefs.h"
#include "prefs/pref_records.h"
#include "prefs/working_folders.h"
#include "records/partition_records.h"
#include "screen/event_object.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"

namespace qorv {
namespace {

constexpr int kObjectFloppy = 3;
constexpr int kObjectHardDisk = 4;

// The facts a verdict reads, by their meaning (the drive information keeps
// them under the names of the probe and of the disk information).
int SupportState(const DriveInfo& d) { return d.probeStatus; }
int DriverState(const DriveInfo& d) { return d.samplerMediaState; }
int DriveReadOnly(const DriveInfo& d) { return d.optical; }
int FormatClass(const DriveInfo& d) { return d.volumeState; }
int DiskReadOnly(const DriveInfo& d) { return d.writeProtected; }
int InUseState(const DriveInfo& d) { return d.accessMode; }
int DiskState(const DriveInfo& d) { return d.diskStatus; }
int ContentState(const DriveInfo& d) { return d.diskClass; }
const std::string& FormatName(const DriveInfo& d) { return d.volumeLabel; }

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

enum class PromptKind { kNone, kDrive, kNotice, kInsert, kAccept };

bool IsDiskVerdict(int verdict) { return verdict >= 9 && verdict <= 25; }

} // namespace

DriveState* NewDriveState(CallContext& ctx) {
  auto s = std::make_unique<DriveState>();
  InitDriveState(ctx, s.get());
  return s.release();
}

void InitDriveState(CallContext& ctx, DriveState* s) {
  if (s == nullptr) return;
  *s = DriveState();
  InitAddressScheme(ctx, &s->addressScheme);
  InitAddressScheme(ctx, &s->excludedScheme);
  InitDriveInfo(ctx, 0, &s->driveInfo);
}

std::unique_ptr<DriveState> CopyDriveState(CallContext&, const DriveState* s) {
  return s != nullptr ? std::make_unique<DriveState>(*s) : nullptr;
}

void FreeDriveState(CallContext&, DriveState* s) { std::unique_ptr<DriveState> released(s); }

int DecideDriveVerdict(CallContext&, const DriveCheckRequest& q, const DriveInfo& d, int driveOnly, int* reason) {
  if (reason != nullptr) *reason = 0;
  const int support = SupportState(d);
  if (support == 2) return 2;
  if (support == 0) {
    int bits = 0;
    const char letter = UpperCaseChar(d.letter);
    if (letter < 'A' || letter > 'Z') bits |= 0x1;
    if (d.driveType == -2) bits |= 0x2;
    if (d.driveKind == -2) bits |= 0x4;
    if (d.removable == -2) bits |= 0x8;
    if (d.mediaPresent == -2) bits |= 0x10;
    if (DriveReadOnly(d) == -2) bits |= 0x20;
    if (d.busType == -2) bits |= 0x40;
    if (d.vendorState == 0) bits |= 0x80;
    if (d.productState == 0) bits |= 0x100;
    if (driveOnly == 1 && DriverState(d) == -2) bits |= 0x200;
    if (reason != nullptr) *reason = bits;
    return 3;
  }
  if (q.objectKind == kObjectFloppy && d.driveKind != 0 && d.driveKind != 2) return 4;
  if (q.objectKind == kObjectHardDisk && d.driveKind == 2) return 5;
  if (q.writeAccess == 1 && DriveReadOnly(d) == 1) return 6;
  if (q.objectKind == kObjectFloppy && DriverState(d) == 2) return 7;
  if (q.objectKind == kObjectFloppy && DriverState(d) == 0) return 8;
  return 0;
}

int DecideDiskVerdict(CallContext& ctx, const DriveCheckRequest& q, const DriveInfo& d, int* reason) {
  if (reason != nullptr) *reason = 0;
  auto say = [&](int verdict, int why) {
    if (reason != nullptr) *reason = why;
    return verdict;
  };
  if (DiskState(d) == 2 || d.mediaPresent == 0) return 9;
  const int formatClass = FormatClass(d);
  const bool driveType = q.objectKind == kObjectFloppy || q.objectKind == kObjectHardDisk;
  if (!driveType && formatClass == 2) return 20;
  int bits = 0;
  if (d.diskInfoDone == 0) bits |= 0x1;
  if (formatClass == -2) bits |= 0x2;
  if (DiskReadOnly(d) == -2) bits |= 0x4;
  if (DiskState(d) != 1 && (formatClass == 0 || formatClass == -2)) bits |= 0x8;
  if (formatClass == 1 && ContentState(d) == -2) bits |= 0x10;
  if (InUseState(d) == -2) bits |= 0x20;
  if (bits != 0) return say(10, bits);
  if (q.writeAccess == 1 && DiskReadOnly(d) == 1) return 15;
  if (q.objectKind == kObjectFloppy && DriverState(d) == 2) return 7;
  if (q.objectKind == kObjectFloppy && DriverState(d) == 0) return 8;
  const int expected = q.expectedContent;
  const bool hasExpected = (expected == 2 && q.objectKind == kObjectFloppy) || expected == 3 || expected == 4;
  const bool rawOnly = GetDiskAccessMode(ctx, d, 1) == 2;
  if (hasExpected) {
    if (formatClass == 0) return 11;
    if (formatClass == 2) {
      if (rawOnly) return Contains(q.relatedTypes, 55) ? 25 : say(14, d.samplerDiskState);
      return 12;
    }
  }
  if (!driveType && formatClass == 1) return 13;
  if (hasExpected) {
    const int found = d.foundImageType;
    if (!Contains(q.relatedTypes, found)) {
      if (q.objectKind == kObjectFloppy && expected == 2 && formatClass == 1 && q.allowRelatedType == 1 &&
          IsMatchingFloppyType(ctx, q.imageType, found) == 1)
        return 24;
      const int why = found >= 0 && found < 59 ? d.typeStates[static_cast<std::size_t>(found)] : d.samplerDiskState;
      return say(14, why);
    }
    if (rawOnly) return 25;
    const int content = ContentState(d);
    if (expected == 2 && (content < 2 || content > 5)) return 16;
    if ((expected == 3 || expected == 4) && content == 5) return 23;
    if (expected == 3 && content != 3 && content != 4) {
      const int s = d.foundSamplerType;
      return q.objectKind == kObjectFloppy && (s == 0 || s == 1 || s == 2 || s == 3 || s == 4 || s == 6) ? 17 : 18;
    }
    if (expected == 4 && content != 4) return 19;
    return 0;
  }
  if (q.inUseCheck == 1 && InUseState(d) == 1) return 21;
  if (q.inUseCheck == 2 && (InUseState(d) == 1 || InUseState(d) == 2)) return 22;
  return 0;
}

std::vector<std::string> DescribeVerdict(int verdict, int reason, const DriveInfo& d, const VerdictWords& w) {
  const std::string driveWords = "drive " + w.driveName;
  const std::string drv = UpperCaseFirst(driveWords);
  const std::string labelPair = w.labelArticle + " " + w.label;
  const std::string& label = w.label;
  const std::string& samplerName = w.samplerName;
  std::vector<std::string> lines;
  switch (verdict) {
  case 2: lines = {Format("%s is not available or can not be found.", drv.c_str())}; break;
  case 3: lines = {Format("%s is not supported by QORV. Reasoncode is %X.", drv.c_str(), reason)}; break;
  case 4: lines = {Format("%s is not a Floppy Drive.", drv.c_str())}; break;
  case 5: lines = {Format("%s is a Floppy Drive.", drv.c_str()), Format("Floppy Drives can't contain %ss.", label.c_str())}; break;
  case 6: lines = {Format("%s is read only while write access is required.", drv.c_str())}; break;
  case 7:
    lines = {Format("%s is a %s Drive. %s Drives are not supported", drv.c_str(), d.busText.c_str(), d.busText.c_str()),
             Format("for accessing %ss.", label.c_str())};
    break;
  case 8:
    lines = {Format("A specific %s driver must be installed", d.driverText.c_str()),
             Format("in order to access %ss in %s.", label.c_str(), driveWords.c_str()), "Please install this driver first."};
    break;
  case 9: lines = {Format("There's no disk in %s or the disk is not available.", driveWords.c_str())}; break;
  case 10: lines = {Format("The disk in %s can not be recognized by QORV. Reasoncode is %X.", driveWords.c_str(), reason)}; break;
  case 11:
    // A disk whose format has no name is told only that it is not the disk asked for.
    if (FormatName(d).empty())
      lines = {Format("The disk in %s is not %s.", driveWords.c_str(), labelPair.c_str())};
    else
      lines = {Format("The disk in %s is in %s format", driveWords.c_str(), FormatName(d).c_str()),
               Format("while %s is required.", labelPair.c_str())};
    break;
  case 12:
    lines = {Format("The disk in %s is in an unknown format", driveWords.c_str()), Format("while %s is required.", labelPair.c_str())};
    break;
  case 13:
    lines = {Format("The disk in %s has a sampler-specific %s format.", driveWords.c_str(), samplerName.c_str()),
             Format("This disk can not contain %s%ss.", w.nounPrefix.c_str(), label.c_str())};
    break;
  case 14:
    lines = {Format("The disk in %s is not %s.", driveWords.c_str(), labelPair.c_str()),
             FormatName(d).empty() ? Format("Reasoncode is %X.", reason)
                                   : Format("It's in %s format. Reasoncode is %X.", FormatName(d).c_str(), reason)};
    break;
  case 15: lines = {Format("The disk in %s is read only while write access is required.", driveWords.c_str())}; break;
  case 16: lines = {Format("The disk in %s is not supported by QORV.", driveWords.c_str())}; break;
  case 17: lines = {Format("The disk in %s is not formatted for %s.", driveWords.c_str(), samplerName.c_str())}; break;
  case 18: lines = {Format("The disk in %s does not contain a valid %s filesystem.", driveWords.c_str(), samplerName.c_str())}; break;
  case 19:
    lines = {Format("The disk in %s does not contain a valid %s %s.", driveWords.c_str(), samplerName.c_str(), w.objectNoun.c_str())};
    break;
  case 20: lines = {Format("The disk in %s is in an unknown format.", driveWords.c_str())}; break;
  case 21:
  case 22:
    lines = {Format("The disk in %s is in use by other software. Please close any program", driveWords.c_str()),
             "that may be using the disk (this can even be Windows Explorer...)"};
    break;
  case 23:
    lines = {Format("The formatted size of the %s disk in %s is too large.", samplerName.c_str(), driveWords.c_str())};
    break;
  case 24:
    lines = {Format("The disk in %s is in %s format", driveWords.c_str(), FormatName(d).c_str()),
             Format("while %s is requested.", labelPair.c_str())};
    break;
  case 25: lines = {Format("The disk in %s %s", driveWords.c_str(), w.geometry1.c_str()), w.geometry2}; break;
  case 26:
    lines = {Format("%s%s is %s %s %s, which is not supported by %s.", drv.c_str(), w.partitionMarker.c_str(),
                    w.partitionArticle.c_str(), w.partitionName.c_str(), w.partitionWord.c_str(), samplerName.c_str())};
    break;
  default: break;
  }
  return lines;
}

EventObject* CheckDriveAndDisk(CallContext& ctx, EventObject* current, int* depth, DriveState* state,
                               int progressLevelBase, ResultRecord* result, int* shown, int* status) {
  DriveState& s = *state;
  ResultRecord r = InitResultRecord();
  ResultRecord setAside = InitResultRecord();
  int st = 1;
  int wasShown = 0;
  s.driveAccepted = 0;
  s.diskConfirmed = 0;
  s.changeRequested = 0;
  s.detectedImageType = -2;
  InitDriveInfo(ctx, 0, &s.driveInfo);
  const int level = progressLevelBase + 1;

  auto finish = [&](EventObject* screen) {
    if (st == 2) {
      screen = ShowResultScreen(ctx, r, screen, 0, depth);
      wasShown = 1;
    } else if (st == 1 && !setAside.ok()) {
      screen = ShowResultScreen(ctx, setAside, screen, 0, depth);
      wasShown = 1;
    }
    if (result != nullptr) *result = st == 2 ? r : InitResultRecord();
    if (shown != nullptr) *shown = wasShown;
    if (status != nullptr) *status = st;
    if (st != 1 && screen != nullptr) screen->key = 0;
    return screen;
  };

  if (s.openCatalogue != nullptr && s.openCatalogue->open == 1) {
    r = MakeResult(1679, 'F',
                   "Internal error. No disk device should be open when trying to change the disk. QORV can not continue.");
    st = 2;
    return finish(current);
  }
  const int imageType = s.imageType == -1 ? 7 : s.imageType;
  LocationRecord prepared;
  InitLocation(ctx, &prepared);
  prepared.imageType = imageType;
  prepared.status = 2;
  prepared.addressScheme = s.addressScheme;
  InitDeviceRecord(ctx, imageType >= 1000 ? 0 : imageType, &prepared.device);
  const std::string defaultPath = prepared.device.path;
  prepared.device.path = Format("\\\\.\\%c:", std::toupper(static_cast<unsigned char>(s.driveLetter)));
  DriveCheckRequest q;
  q.imageType = imageType;
  q.writeAccess = s.writeAccess;
  q.inUseCheck = s.inUseCheck;
  q.expectedContent = s.expectedContent;
  q.allowRelatedType = s.allowRelatedType;
  r = GetImageTypeObjectKind(ctx, imageType, q.objectKind);
  if (!r.ok()) {
    st = 2;
    return finish(current);
  }
  ImageTypeInfo info;
  int present = 0;
  r = GetImageTypeInfo(ctx, imageType, info, present);
  if (!r.ok()) {
    st = 2;
    return finish(current);
  }
  const std::string objectNoun = present == 1 && info.HoldsOs == 1 && info.SamplerTypeCount == 0 ? "operating system" : "bank";

  // The drive's name, with the partition marker for a partition.
  DetailTextRecord texts;
  DescribeLocation(ctx, prepared, &texts);
  const std::string driveName = texts.taggedDrive;
  const std::string driveWords = "drive " + driveName;
  std::string partitionName, partitionWord, partitionArticle, partitionMarker;
  const bool partitioned = s.addressScheme.partitioned == kMarkerYes;
  if (partitioned) {
    PartitionTypeInfo pinfo;
    r = GetPartitionTypeInfo(ctx, s.addressScheme.profile.partitionType, pinfo);
    if (!r.ok()) {
      st = 2;
      return finish(current);
    }
    partitionName = pinfo.name;
    partitionWord = pinfo.entryNoun;
    partitionArticle = GetIndefiniteArticle(ctx, partitionName, 0);
    if (s.addressScheme.partitionNumber >= 0) {
      PartitionEntry entry;
      r = GetPartitionEntryAt(ctx, s.addressScheme.profile, static_cast<int>(s.addressScheme.partitionIndex), &entry);
      if (!r.ok()) {
        st = 2;
        return finish(current);
      }
      partitionMarker = Format("[#%d]", PickByIdKind(ctx, 0, 0, s.addressScheme.profile.partitionType, entry));
    }
  }
  std::string geometry1, geometry2;
  (void)ComposeMissingGeometryMessage(ctx, 0, 0, &geometry1, &geometry2);

  // Related image types: those sharing the working folder.
  int relatedCount = 0;
  r = GetFolderPrefIndex(ctx, imageType, -2, &relatedCount, nullptr, nullptr);
  if (!r.ok()) {
    st = 2;
    return finish(current);
  }
  q.relatedTypes.push_back(imageType);
  if (q.objectKind == kObjectFloppy || q.objectKind == kObjectHardDisk) {
    for (int i = 0; i < relatedCount; ++i) {
      int related = -1, inRange = 0;
      (void)GetFolderPrefIndex(ctx, imageType, i, nullptr, &related, &inRange);
      if (related < 0) {
        r = MakeResult(1674, 'F',
                       Format("Inconsistency error. Related imagetypes can not be found. Reasoncode %d/%d. QORV can not "
                              "continue.",
                              i, imageType));
        st = 2;
        return finish(current);
      }
      q.relatedTypes.push_back(related);
    }
  }

  // Names in the texts.
  std::string samplerName = "the sampler";
  if (s.samplerType != -2 && (s.nameByImageType == 0 || relatedCount == 0)) {
    int ok = 0;
    GetSamplerTypeNameUpper(ctx, s.samplerType, 0, &samplerName, &ok);
  } else {
    int samplerType = -2;
    std::string name;
    const ResultRecord named = GetImageTypeSamplerType(ctx, imageType, kLongName, kAllCapitals, kKeepPunctuation,
                                                       kFirstFamilyVariant, samplerType, &name);
    if (named.ok() && !name.empty()) samplerName = name;
  }
  std::string label;
  r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation, kWithFamily,
                        kFirstFamilyVariant, label);
  if (!r.ok()) {
    st = 2;
    return finish(current);
  }
  if (q.objectKind != kObjectFloppy && q.objectKind != kObjectHardDisk) label += " file";
  const std::string labelArticle = GetIndefiniteArticle(ctx, label, 0);
  std::string nounPrefix = IsGivenText(s.nounPrefix) ? s.nounPrefix.substr(0, 19) + " " : std::string();
  if (nounPrefix.empty() && s.role == 1) nounPrefix = "target ";
  const std::string upperNounPrefix = UpperCaseCopy(nounPrefix);
  const std::string namePrefix = IsGivenText(s.name) ? UpperCaseCopy(s.name.substr(0, 52)) + " - " : std::string();
  VerdictWords words;
  words.driveName = driveName;
  words.label = label;
  words.labelArticle = labelArticle;
  words.samplerName = samplerName;
  words.nounPrefix = nounPrefix;
  words.objectNoun = objectNoun;
  words.partitionMarker = partitionMarker;
  words.partitionArticle = partitionArticle;
  words.partitionName = partitionName;
  words.partitionWord = partitionWord;
  words.geometry1 = geometry1;
  words.geometry2 = geometry2;

  int attempt = 0;
  int diskCheck = s.diskCheck;
  int diskRequired = s.diskRequired;
  int driveFirst = s.driveFirst;
  bool accepted = false;
  bool diskChecked = false;
  for (;;) {
    ++attempt;
    DriveInfo& d = s.driveInfo;
    InitDriveInfo(ctx, 0, &d);
    d.location = prepared;
    d.location.device.path = defaultPath;
    bool driveFirstNow = driveFirst == 1 && attempt == 1;
    if (driveFirstNow) diskRequired = 1;
    if (diskRequired == 1) diskCheck = 1;
    BeginProgressLevel(ctx,
                       driveFirstNow ? Format("%sCHECKING DRIVE %s", namePrefix.c_str(), driveName.c_str())
                                     : Format("%sCHECKING DISK IN DRIVE %s", namePrefix.c_str(), driveName.c_str()),
                       driveFirstNow ? Format("QORV is checking drive %s", driveName.c_str())
                                     : Format("QORV is checking the disk in drive %s", driveName.c_str()),
                       "This can take a few seconds...", 1, level);
    ShowProgressLevel(ctx, level);

    int verdict = 0, reason = 0;
    const bool driveOnly = diskCheck == 0 || diskCheck == 2 || driveFirstNow;
    if (partitioned && IsPartitionTypeAllowed(ctx, s.addressScheme.profile.partitionType, imageType, 0, 0) != 1) {
      verdict = 26;
    } else {
      std::int32_t probe = 0;
      r = ProbeDrive(ctx, s.driveLetter, q.objectKind == kObjectFloppy ? 1 : 0, &d, &probe);
      if (!r.ok()) {
        st = 2;
        break;
      }
      d.location.addressScheme = s.addressScheme;
      verdict = DecideDriveVerdict(ctx, q, d, driveOnly ? 1 : 0, &reason);
    }
    bool checkDisk = false;
    if (verdict == 0) {
      s.driveCheckState = 1;
      checkDisk = !(d.removable == 1 && diskCheck == 2);
      if (d.removable != 1) {
        // A fixed disk can not be swapped: its disk is checked at once.
        diskRequired = 0;
        driveFirst = 0;
        driveFirstNow = false;
        if (diskCheck == 2) diskCheck = 1;
      }
      if (diskCheck == 0) checkDisk = false;
      s.diskState = checkDisk ? 0 : -2;
      diskChecked = checkDisk;
    } else {
      s.driveCheckState = verdict == 8 ? 2 : 0;
      diskCheck = 0;
      diskRequired = 0;
      s.diskState = -2;
    }
    if (verdict == 0 && checkDisk && !driveFirstNow && diskCheck == 1) {
      std::int32_t diskStatus = 0;
      ResultRecord disk = GetDiskInformation(ctx, imageType, s.samplerType, 1, s.tolerateDiskError, s.addressScheme,
                                             0, 1, s.diskInfoOption, &d, nullptr, nullptr, &diskStatus);
      if (!disk.ok()) {
        if (disk.code == 480 && s.tolerateDiskError == 1) {
          setAside = disk;
        } else {
          r = disk;
          st = 2;
          break;
        }
      }
      verdict = DecideDiskVerdict(ctx, q, d, &reason);
      if (verdict == 0) s.diskState = 1;
    }

    const bool firstAttempt = attempt == 1;
    if (verdict == 0 && !driveFirstNow) {
      accepted = true;
      break;
    }

    // The prompt.
    PromptKind kind = PromptKind::kInsert;
    if (verdict != 0) {
      if (verdict <= 7 || verdict == 26) kind = PromptKind::kDrive;
      else if (verdict == 8) kind = PromptKind::kNotice;
      else if (verdict == 24) kind = PromptKind::kAccept;
    }
    if (kind == PromptKind::kInsert && IsDiskVerdict(verdict) && d.removable != 1) {
      kind = PromptKind::kDrive;
      if (s.diskState == 0) s.diskState = 2;
    }
    if (kind == PromptKind::kInsert && diskRequired != 1 && !driveFirstNow) kind = PromptKind::kNotice;
    if (kind == PromptKind::kAccept && d.removable != 1) {
      kind = PromptKind::kDrive;
      if (s.diskState == 0) s.diskState = 2;
    }
    const bool changeKey = s.driveChange != 0 && (kind == PromptKind::kInsert || kind == PromptKind::kAccept);
    std::string article = (driveFirstNow || (verdict == 9 && firstAttempt)) ? "a " : "another ";
    if (s.acceptCurrent == 0) article = "another ";
    const std::string upperArticle = UpperCaseCopy(article);

    std::vector<std::string> lines = DescribeVerdict(verdict, reason, d, words);
    const bool inUse = verdict == 21 || verdict == 22;
    const bool anotherDrive = kind == PromptKind::kDrive && s.driveChange != 0;
    if (kind == PromptKind::kInsert || kind == PromptKind::kAccept) {
      lines.push_back(Format(inUse ? "or insert %s%sdisk in drive %s and press ENTER"
                                   : "Please insert %s%sdisk in drive %s and press ENTER",
                             article.c_str(), nounPrefix.c_str(), driveName.c_str()));
    } else if (anotherDrive) {
      lines.push_back(s.escAllowed == 1 ? "Please select another drive. Press any key or press ESC to leave..."
                                        : "Please select another drive. Press any key...");
    } else {
      lines.push_back(s.escAllowed == 1 ? "Press any key or press ESC to leave..." : "Press any key...");
    }
    if (kind == PromptKind::kAccept)
      lines.push_back("or press [Y] if you want to use the current disk anyway");
    else if (driveFirstNow && verdict == 0 && d.mediaPresent == 1 && s.acceptCurrent == 1)
      lines.push_back("or simply press ENTER if the currently inserted disk is OK");
    if (q.objectKind == kObjectFloppy && (kind == PromptKind::kInsert || kind == PromptKind::kAccept)) {
      if (s.floppyDensity == 0) lines.push_back("The disk should be a double sided, double density (DSDD) floppy disk.");
      if (s.floppyDensity == 1) lines.push_back("The disk should be a double sided, high density (DSHD) floppy disk.");
      if (s.floppyDensity == 2) {
        lines.push_back("The disk should be a double sided, double density (DSDD) floppy disk");
        lines.push_back("or a double sided, high density (DSHD) floppy disk");
      }
    }
    if (changeKey) lines.push_back("Press [D] if you want to change the drive.");
    if (s.escAllowed == 1 && (kind == PromptKind::kInsert || kind == PromptKind::kAccept))
      lines.push_back("Press ESC if you want to leave.");

    std::string title;
    if (IsGivenText(s.promptTitle)) {
      title = s.promptTitle;
    } else {
      if (kind == PromptKind::kDrive || kind == PromptKind::kNotice) title = "WARNING";
      else if (kind == PromptKind::kAccept)
        title = Format("PLEASE ACCEPT DISK OR INSERT %s%sDISK IN DRIVE %s", upperArticle.c_str(), upperNounPrefix.c_str(),
                       driveName.c_str());
      else if (inUse)
        title = Format("CLOSE OTHER PROGRAMS OR INSERT %s%sDISK IN DRIVE %s", upperArticle.c_str(),
                       upperNounPrefix.c_str(), driveName.c_str());
      else
        title = Format("PLEASE INSERT %s%sDISK IN DRIVE %s", upperArticle.c_str(), upperNounPrefix.c_str(),
                       driveName.c_str());
      if (!namePrefix.empty())
        title = namePrefix.size() + title.size() < 80 ? namePrefix + title : namePrefix + "\n" + title;
    }
    title = UpperCaseCopy(title);

    EventObject* prompt = PushEventObject(ctx, current, depth, kPromptScreenType);
    int n = 1;
    for (const std::string& line : lines) SetScreenLine(*prompt, n++, line);
    wasShown = 1;
    char key = 0;
    if (kind == PromptKind::kInsert) {
      PromptActionKey(ctx, prompt, changeKey ? 'D' : 0, "Change Drive", 0, nullptr, "Disk Ready", 2, 2, 1, title);
      key = prompt->key;
    } else if (kind == PromptKind::kAccept) {
      PromptActionKey(ctx, prompt, 'Y', "Accept Disk", changeKey ? 'D' : 0, "Change Drive", "Check again", 1, 2, 1,
                      title);
      key = prompt->key;
    } else {
      ShowSkippablePrompt(ctx, prompt, title);
    }
    PopEventObject(ctx, prompt, depth);

    if (kind == PromptKind::kDrive || kind == PromptKind::kNotice) {
      if (kind == PromptKind::kDrive && s.driveChange != 0) s.changeRequested = 1;
      st = 0;
      break;
    }
    if (key == 'Z') {
      st = 0;
      break;
    }
    if (kind == PromptKind::kInsert) {
      if (key == 'X') {
        s.changeRequested = 1;
        st = 0;
        break;
      }
      s.diskConfirmed = 1;
      continue;
    }
    // The accept prompt.
    if (key == 'X') {
      accepted = true;
      s.diskState = 1;
      break;
    }
    if (key == 'Y') {
      s.changeRequested = 1;
      st = 0;
      break;
    }
  }

  if (accepted && st == 1) {
    DriveInfo& d = s.driveInfo;
    d.location.slot = 0;
    d.location.status = 1;
    d.location.device.unusable = 0;
    // The probe leaves the location without a type; it is the drive of the request.
    if (d.location.imageType < 0) d.location.imageType = imageType;
    if (d.location.device.path.empty()) d.location.device.path = d.devicePath;
    if (imageType == 12 && diskCheck == 1 && s.openCatalogue != nullptr) s.openCatalogue->location = d.location;
    s.detectedImageType = d.foundImageType;
    if (DriveReadOnly(d) == 1)
      s.writable = 0;
    else if (diskCheck == 1)
      s.writable = DiskReadOnly(d) == 0 ? 1 : DiskReadOnly(d) == 1 ? 0 : -2;
    else
      s.writable = 1;
  }
  s.driveAccepted = accepted && st == 1 && s.driveCheckState == 1 && (s.diskState == 1 || !diskChecked) ? 1 : 0;
  if (s.changeRequested == 1) {
    s.driveAccepted = 0;
    s.driveCheckState = 0;
    s.diskState = -2;
  }
  return finish(current);
}

} // namespace qorv
