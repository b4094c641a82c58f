/*
 * Builds the words that messages use for a location. DescribeLocation and
 * DescribeLocationWithArticle only supply default arguments; the work is done in
 * DescribeLocationToWidth, which resets the record, picks the disk or file wording, adds the
 * partition tag and, if asked, fits the tagged short name to a width. DescribeLocationName shares
 * its helpers, so a change to DiskName or FileName reaches both. ComposeMissingGeometryMessage
 * stands apart and words its lines around a catalogue label.
 */
#include "media/location_text.h"

#include "catalogue/display_names.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "media/medium_handle.h"
#include "platform/paths.h"
#include "prefs/preference_tables.h"

namespace qorv {

namespace {

// When the catalogue does not know the image type, the device record decides. The tests run in
// order, so d.kind 2 with driveClass 1 counts as a floppy disk, though the answer is true for
// either sort of disk. What matches neither test is described as a file.
bool IsDiskLocation(CallContext& ctx, const LocationRecord& location) {
  int kind = 999;
  if (!GetImageTypeObjectKind(ctx, location.imageType, kind).ok()) {
    const DeviceRecord& d = location.device;
    if (d.kind == 1 || d.kind == 4 || d.driveClass == 1)
      kind = kKindFloppyDisk;
    else if (d.kind == 2 || d.kind == 3 || d.kind == 5 || d.driveClass == 2)
      kind = kKindHardDisk;
    else
      kind = 999;
  }
  return kind == kKindFloppyDisk || kind == kKindHardDisk;
}

// The file-name display preference decides how a fitted name is cut.
std::string FitName(CallContext& ctx, const std::string& text, int width) {
  return ShortenWithDisplayMode(ctx, PrefTables().FileNameDisplay, text, width);
}

// Without a letter the name is empty, which keeps a NUL character out of the text.
std::string DiskName(char letter) { return letter == 0 ? std::string() : std::string(1, letter); }

// The record's name fields hold a full path of at most 260 characters.
std::string FileName(CallContext& ctx, int nameOption, const std::string& text) {
  // The extension goes before the cut: a path of 262 characters ending in .img shrinks to 258 and
  // keeps its whole stem.
  std::string name = nameOption == 1 ? CopyNameWithoutExtension(ctx, text, nullptr) : text;
  if (name.size() > kPathMax) name.resize(kPathMax);
  return name;
}

} // namespace

std::string DescribeLocationName(CallContext& ctx, int nameOption, const LocationRecord& location) {
  if (IsDiskLocation(ctx, location)) return DiskName(plat::RawDriveLetter(location.device.path));
  return FileName(ctx, nameOption == 1 ? 1 : 0, location.fullPath);
}

void InitDetailTextRecord(CallContext&, DetailTextRecord* record) {
  if (record != nullptr) *record = DetailTextRecord{};
}

void DescribeLocation(CallContext& ctx, const LocationRecord& location, DetailTextRecord* record) {
  DescribeLocationWithArticle(ctx, 0, 0, location, record);
}

void DescribeLocationWithArticle(CallContext& ctx, int nameOption, int formOption,
                                 const LocationRecord& location, DetailTextRecord* record) {
  DescribeLocationToWidth(ctx, nameOption, formOption, location, 0, record);
}

void DescribeLocationToWidth(CallContext& ctx, int nameOption, int formOption,
                             const LocationRecord& location, int width, DetailTextRecord* record) {
  if (record == nullptr) return;
  // Records may be reused. The partition texts are filled only when there is a partition, so
  // without this reset an earlier location's number would stay.
  InitDetailTextRecord(ctx, record);
  DetailTextRecord& r = *record;
  r.nameOption = nameOption == 1 ? 1 : 0;
  r.formOption = formOption == 1 || formOption == 2 ? formOption : 0;
  // Read for files too, so driveLetter and taggedDrive follow the device path whichever wording is
  // chosen.
  const char letter = plat::RawDriveLetter(location.device.path);
  if (IsDiskLocation(ctx, location)) {
    r.noun = "disk in drive";
    r.nounA = "a disk in drive";
    r.nounThe = "the disk in drive";
    r.nounRef = "the disk in drive";
    r.capNoun = "Disk in drive";
    r.capNounA = "A disk in drive";
    r.capNounThe = "The disk in drive";
    r.capNounRef = "The disk in drive";
    r.holderNoun = "drive";
    r.capHolderNoun = "Drive";
    r.mediumNoun = "disk";
    r.capMediumNoun = "Disk";
    r.preposition = "on";
    r.name = DiskName(letter);
    r.shortName = r.name;
  } else {
    r.noun = "file";
    r.nounA = "a file";
    r.nounThe = "the file";
    r.nounRef = "file";
    r.capNoun = "File";
    r.capNounA = "A file";
    r.capNounThe = "The file";
    r.capNounRef = "File";
    r.holderNoun = "file";
    r.capHolderNoun = "File";
    r.mediumNoun = "file";
    r.capMediumNoun = "File";
    r.preposition = "in";
    r.name = FileName(ctx, r.nameOption, location.fullPath);
    r.shortName = FileName(ctx, r.nameOption, location.name);
  }

  std::string tag;
  PartitionEntry entry;
  const std::int32_t type =
      GetSchemePartition(ctx, location.imageType, 1, location.addressScheme, nullptr, &entry);
  if (type != -1) {
    const std::int32_t number = PickByIdKind(ctx, 0, 0, type, entry);
    // For drive E and number 2 this gives "#2", the tag "[#2]" and, further down, the tagged name
    // "E[#2]".
    r.partitionNumber = Format("#%d", number);
    r.partitionIdShort =
        Format("%s%d", GetPartitionIdLabel(ctx, 0, 0, type, 0).c_str(), number);
    r.partitionIdLong =
        Format("%s %d", GetPartitionIdLabel(ctx, 0, 0, type, 1).c_str(), number);
    tag = Format("[%s]", r.partitionNumber.c_str());
  }
  // Joined as "%s%s" would join them (up to a NUL), without formatting:
  // every file written describes its location.
  r.taggedName = std::string(r.name.c_str()) + tag;
  r.taggedShortName = std::string(r.shortName.c_str()) + tag;
  r.driveLetter = letter;
  r.taggedDrive = letter == 0 ? tag : std::string(1, letter) + tag;
  // Fitted after the tag is joined on, so the width covers name and tag together; taggedName keeps
  // its full length.
  if (width >= 1) r.taggedShortName = FitName(ctx, r.taggedShortName, width);
}

ResultRecord ComposeMissingGeometryMessage(CallContext& ctx, int mediumFlag, int form,
                                           std::string* firstLine, std::string* secondLine) {
  const bool disk = mediumFlag == 0;
  const char* subject = disk ? "disk" : "file";
  const ImageType imageType = disk ? kImageTypeEmuIIHardDisk : kImageTypeEmuIIHardDiskImage;
  std::string label;
  const ResultRecord r = GetImageTypeLabel(ctx, imageType, kMediumName, kAsWritten, kAsWritten, kKeepPunctuation,
                                           kWithFamily, kFirstFamilyVariant, label);
  // Both lines are emptied on failure, so a caller that prints them regardless shows no text from
  // an earlier call.
  if (!r.ok()) {
    if (firstLine != nullptr) firstLine->clear();
    if (secondLine != nullptr) secondLine->clear();
    return r;
  }
  const std::string article = GetIndefiniteArticle(ctx, label, 0);
  // Form 1 makes a full sentence; any other form starts at the verb and leaves the subject to the
  // caller. The second line finishes the sentence begun here, so the two must be reworded
  // together.
  if (firstLine != nullptr)
    *firstLine = form == 1 ? Format("The %s is %s %s, but the original disk geometry", subject,
                                    article.c_str(), label.c_str())
                           : Format("is %s %s, but the original disk geometry", article.c_str(),
                                    label.c_str());
  if (secondLine != nullptr)
    *secondLine = Format("can't be derived. Please update the %s preferences.", label.c_str());
  return InitResultRecord();
}

} // namespace qorv
