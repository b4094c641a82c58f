/*
 * Tells what one copied medium holds by running the reader of its sampler family over the content
 * part of its image in memory, then words the findings for the screens and the report.
 * IdentifyCopyItem drives one item: the content areas of the image type are looked up, gathered
 * into one run of bytes and checked, and the findings collect in a CopyItemIdentity. The target's
 * texts come after the check because they depend on the sampler type it found. What lasts from
 * item to item belongs to the caller: the sampler tracking and, when given, the gathering buffer.
 */
#include "diskmgmt/copy_item_identification.h"

#include <algorithm>
#include <span>
#include <vector>

#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "records/disk_index.h"
#include "filesys/image_areas.h"
#include "os/os_details.h"
#include "prefs/store_utils.h"
#include "records/bank_record.h"
#include "records/os_info.h"
#include "samplers/akai/akai_reading.h"
#include "samplers/akai/akai_volume.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emu1/emu1_parser.h"
#include "samplers/emu2/emu2_bank.h"

namespace qorv {

namespace {

bool IsTypeOf(int t, std::initializer_list<int> types) { return std::find(types.begin(), types.end(), t) != types.end(); }

// The five groups below share no number, so a type matches one of them at most and the order of
// the tests does not matter. A type added to one group has to stay out of the others.
bool IsEmaxCopyType(int t) { return IsTypeOf(t, {2, 42, 43, 46, 47}); }
bool IsAkaiCopyType(int t) { return IsTypeOf(t, {11, 12, 48}); }
bool IsEmuICopyType(int t) { return IsTypeOf(t, {29, 44}); }
bool IsEmuIICopyType(int t) { return IsTypeOf(t, {32, 45}); }
bool IsEiiiOsCopyType(int t) { return IsTypeOf(t, {52, 53, 54}); }

// A text with its trailing and leading blanks removed.
std::string TrimmedName(CallContext& ctx, const std::string& text) { return StripCharacter(ctx, text, ' ', 2); }

// The content areas of the item, in order.
ResultRecord GetCopyContentAreas(CallContext& ctx, const CopyItemRequest& q, int* contentLength,
                                 std::vector<std::pair<std::int64_t, std::int64_t>>& areas) {
  // Each area is a pair of first and last byte, both included. *contentLength is replaced for the
  // Akai types alone, whose size depends on the density read; elsewhere the caller's value stands.
  // A type of no group leaves the list empty with a good result, and the gathered content is then
  // all zeros.
  ResultRecord r = InitResultRecord();
  const ImageType t = q.sourceImageType;
  areas.clear();
  if (IsEmaxCopyType(t) || IsEiiiOsCopyType(t)) {
    ImageDataAreas a;
    r = IsEmaxCopyType(t) ? GetImageBufferLayout(ctx, t, kDataBank, &a) : GetImageDataAreas(ctx, t, kDataOs, &a);
    if (!r.ok()) return r;
    for (int i = 0; i < a.count; ++i)
      areas.emplace_back(a.starts[static_cast<std::size_t>(i)], a.ends[static_cast<std::size_t>(i)]);
  } else if (IsAkaiCopyType(t)) {
    AkaiFloppyParameters floppy;
    (void)GetAkaiFloppyParameters(ctx, t, q.density, floppy);
    const std::int32_t volumeSize = floppy.totalSize;
    // A zero total or header size is taken as missing parameters. Going on with a total of 0 would
    // give an area from 0 to -1 and an empty content.
    if (volumeSize == 0 || floppy.volumeHeaderSize == 0)
      return MakeResult(2187, 'F',
                        Format("Internal error. No meta information found %s. Reasoncode is %d/%d. QORV can not "
                               "continue",
                               q.sourceNoun.c_str(), t.value(), q.density));
    areas.emplace_back(0, volumeSize - 1);
    *contentLength = volumeSize;
  } else if (IsEmuICopyType(t) || IsEmuIICopyType(t)) {
    ImageBlockRange bank;
    r = IsEmuICopyType(t) ? GetEmuIPartRange(ctx, t, 1, bank) : GetEiiImageLayout(ctx, t, 1, bank);
    if (!r.ok()) return r;
    areas.emplace_back(bank.first, bank.last);
  }
  return r;
}

// The content of `length` bytes that the areas give in order: what lies
// outside the image is zero. Content that one area holds whole inside the
// image is that part of the image itself, so nothing is copied; otherwise
// it is gathered into `storage` as blocks (it is megabytes long), whose room
// is kept from an earlier item.
std::span<const std::uint8_t> GatherCopyContent(std::span<const std::uint8_t> image,
                                                const std::vector<std::pair<std::int64_t, std::int64_t>>& areas,
                                                int length, std::vector<std::uint8_t>& storage) {
  // A negative length counts as 0 and gives an empty content.
  const auto size = static_cast<std::size_t>(std::max(length, 0));
  const auto imageSize = static_cast<std::int64_t>(image.size());
  const auto used = std::find_if(areas.begin(), areas.end(), [](const auto& a) { return a.second >= a.first; });
  // The first area that is not empty must hold the full length inside the image. An area 512..1535
  // serves a length of 1024 in an image of 1536 bytes, but not in one of 1500. The view returned
  // points into the image or into storage, so it is good as long as neither is changed.
  if (size > 0 && used != areas.end() && used->first >= 0 && used->second - used->first + 1 >= length &&
      used->first + length <= imageSize)
    return image.subspan(static_cast<std::size_t>(used->first), size);
  // Appended piece by piece: each byte is written once.
  storage.clear();
  storage.reserve(size);
  for (const auto& [first, last] : areas) {
    // An area whose end lies before its start counts as empty, and areas after the full length are
    // passed over.
    if (last < first || storage.size() >= size) continue;
    const std::int64_t count = std::min<std::int64_t>(last - first + 1, static_cast<std::int64_t>(size - storage.size()));
    const std::int64_t end = first + count;
    // The image's bytes of the area are from..to; zeros around them.
    const std::int64_t from = std::min<std::int64_t>(std::max<std::int64_t>(first, 0), end);
    // Example: length 10, areas 5..8 and 20..30, image of 25 bytes. The first area gives 4 bytes;
    // the second is cut to 6, so end is 26, from 20 and to 25, which gives 5 image bytes and 1
    // zero. The outer limits keep from <= to even for an area wholly before or behind the image,
    // which then gives zeros alone.
    const std::int64_t to = std::max<std::int64_t>(from, std::min<std::int64_t>(end, imageSize));
    storage.insert(storage.end(), static_cast<std::size_t>(from - first), 0);
    if (from < to) storage.insert(storage.end(), image.begin() + from, image.begin() + to);
    storage.insert(storage.end(), static_cast<std::size_t>(end - to), 0);
  }
  // Areas that are shorter together than the length are filled up with zeros, so the checks get
  // the size they were promised.
  storage.resize(size, 0);
  return storage;
}

} // namespace

ResultRecord GetCopySourceKind(CallContext& ctx, ImageType sourceImageType, CopySourceKind& kind) {
  kind = CopySourceKind{};
  const ImageType t = sourceImageType;
  if (IsAkaiCopyType(t)) {
    AkaiFloppyParameters floppy;
    (void)GetAkaiFloppyParameters(ctx, t, 1, floppy);
    // An Akai volume takes up the whole medium, so both sizes are the same. No medium has been
    // read yet, hence the fixed density; GetCopyContentAreas later puts in the length for the
    // density found.
    kind.fullSize = kind.contentLength = floppy.totalSize;
    kind.itemNoun = "volume";
    return InitResultRecord();
  }
  FixedImageLayout sizes;
  const ResultRecord r = GetImageTypeSizes(ctx, t, 1, sizes);
  if (!r.ok()) return r;
  kind.fullSize = sizes.total;
  if (IsEiiiOsCopyType(t)) {
    kind.contentLength = sizes.osArea;
    kind.itemNoun = "OS";
  } else {
    kind.contentLength = sizes.bankArea;
    kind.itemNoun = "bank";
    // The blank belongs to the article, because the texts put article and noun together without
    // one. An empty article then leaves no double blank.
    if (IsEmuICopyType(t)) kind.article = "a ";
  }
  return r;
}

ImageType GetCopyItemTargetType(ImageType sourceImageType, SamplerType itemSamplerType, ImageType targetImageType) {
  // An item from a floppy of either model goes to the image of its own model.
  if (!ImageMediumTraitsOf(sourceImageType).eitherModelFloppy) return targetImageType;
  const ImageMediumTraits& target = ImageMediumTraitsOf(targetImageType);
  // A target type without a pair of model images stays as it is. With a pair, an Emax II item
  // takes the second and every other sampler type the first, also when the content was invalid and
  // the type is still that of the source.
  if (target.firstModelImage == kNoTraitImageType) return targetImageType;
  return itemSamplerType == kSamplerEmaxII ? target.secondModelImage : target.firstModelImage;
}

namespace {

// A bank source's content: whole or a part, its sampler and its name.
void CheckBankContent(CallContext& ctx, const CopyItemRequest& q, std::span<const std::uint8_t> content,
                      CopyItemIdentity& id) {
  const int s = q.sourceSamplerType;
  BankRecord bank;
  InitBankRecord(ctx, &bank);
  ResultRecord check;
  // All three readers fill the same bank record, so the code after them need not know which one
  // ran. A failure is kept in check and not returned: it makes the content invalid, and the item
  // goes on.
  if (s == 2) check = CheckEiiBank(ctx, q.source, 1, 1, 1, content, &bank, nullptr, nullptr);
  else if (s == 6) check = ReadEmuIBankRecord(ctx, q.source, 1, content, &bank);
  else check = ValidateBankHeader(ctx, 0, q.source, &bank, 1, content, 0, nullptr);
  if (check.ok()) {
    // A bank that needs other disks is only a part of itself here.
    id.contentState = bank.diskNumber == 99 || bank.requiredDisks <= 1 ? 1 : 0;
    // Sampler codes 0 and 1 refine the item's type, which tells the two models apart on a floppy
    // that fits either. With another code the source's sampler type stays.
    if (bank.samplerCode == 0 || bank.samplerCode == 1)
      id.itemSamplerType = SamplerTypeOfCode(ctx, bank.samplerCode);
  } else {
    id.contentState = 0;
  }
  if (id.contentState == 1) {
    if (s == 6) {
      const int sounds = bank.presetCount;
      // This kind of bank is described by its number of sounds instead of a name, so that the
      // content line reads "contains a bank with 3 sounds".
      id.itemName = sounds == 0 ? std::string("with no sounds")
                    : sounds == 1 ? std::string("with 1 sound")
                                  : Format("with %d sounds", sounds);
    } else {
      std::string name = TrimmedName(ctx, bank.name);
      // The header check names a bank without a start-up preset name so.
      if (name == "No name") name.clear();
      id.itemName = name.empty() ? std::string("NONAME") : name;
      // The suffix carries the disk number, as "_2" for disk 2. CopyContentLine chooses its
      // wording by whether it is empty.
      if (id.itemSamplerType == kSamplerEmaxII) id.nameSuffix = Format("_%d", bank.diskNumber);
    }
  } else {
    // Without valid content the item's own model is not known; variant 1 is handed to the label
    // and name lookups in its place.
    id.itemVariant = 1;
  }
  // Nothing above returns early, so the bank's locations are cleared after a failed check too.
  ClearBankLocations(ctx, &bank);
}

// An operating-system source's content; a failure other than an unknown
// system ends the identification.
ResultRecord CheckOsContent(CallContext& ctx, const CopyItemRequest& q, std::span<const std::uint8_t> content,
                            CopyItemIdentity& id) {
  OsInfo os;
  InitOsInfo(ctx, &os);
  os.location = q.source;
  const ResultRecord read = ReadSingleOsDetails(ctx, &os, nullptr, 1, content, 0, 0);
  const int code = read.code;
  if (read.ok()) {
    id.contentState = 1;
    id.itemName = os.name;
    // The system's model is mapped to a sampler type. Without a match the source's sampler type
    // stays and variant 1 marks the item, as for invalid content.
    int found = 0;
    const int mapped = ConvertSamplerMenuIndex(ctx, os.modelIndex, 0, &found);
    if (found == 1) id.itemSamplerType = SamplerType{mapped};
    else id.itemVariant = 1;
  } else if ((code >= 185 && code <= 188) || code == 199) {
    // These codes are an answer about the content and not a failure, so the function still ends
    // well. Any other code is returned and stops the copy with status 2.
    id.contentState = 0;
    id.itemName = "NONAME";
    id.itemVariant = 1;
  } else {
    return read;
  }
  return InitResultRecord();
}

// An Akai volume's content and its name; a failure other than an invalid
// volume ends the identification.
ResultRecord CheckAkaiContent(CallContext& ctx, const CopyItemRequest& q, std::span<const std::uint8_t> content,
                              CopyItemIdentity& id) {
  const ResultRecord check = ValidateAkaiVolumeImage(ctx, q.source, content.data(), content.size(), content.size());
  if (check.ok()) {
    DiskIndexData index;
    const ResultRecord read =
        ReadAkaiFileIndexMap(ctx, q.source, &index, content.data(), content.size(), content.size());
    // The volume has passed its check by now, so an index that can not be read is a real failure
    // and not a sign of invalid content.
    if (!read.ok()) return read;
    id.contentState = 1;
    const std::string name = TrimmedName(ctx, index.volumeName);
    id.itemName = name.empty() ? std::string("NONAME") : name;
  } else if (check.code >= 1003 && check.code <= 1010) {
    id.contentState = 0;
    id.itemName = "NONAME";
  } else {
    return check;
  }
  return InitResultRecord();
}

// The item's target names and nouns; *status 4 (or 2 for the target's
// sampler name) after a failure.
ResultRecord DescribeCopyTarget(CallContext& ctx, const CopyItemRequest& q, CopyItemIdentity& id, int* status) {
  std::string label;
  ResultRecord r = GetImageTypeLabel(ctx, id.itemTargetImageType, kLongName, kAsWritten, 1, kKeepPunctuation,
                                     kWithoutFamily, id.itemVariant, label);
  if (!r.ok()) {
    *status = 4;
    return r;
  }
  // An operating-system item is named after the sampler found in the system itself. For other
  // items the target image type decides, in the branch below.
  SamplerType targetSampler = id.itemSamplerType;
  int targetVariant = id.itemVariant;
  if (id.osItem != 1) {
    ImageTypeInfo info;
    int present = 0;
    r = GetImageTypeInfo(ctx, id.itemTargetImageType, info, present);
    if (!r.ok()) {
      *status = 4;
      return r;
    }
    if (present != 1) {
      *status = 4;
      return MakeResult(2325, 'F',
                        Format("Inconsistency problem. The image type (%d) of the selected items is not supported. "
                               "QORV can not continue.",
                               id.itemTargetImageType.value()));
    }
    r = GetImageTypeSamplerType(ctx, id.itemTargetImageType, targetSampler);
    if (!r.ok()) {
      *status = 4;
      return r;
    }
    // The variant counts when two or more sampler types share the image type; otherwise it is 0.
    targetVariant = info.SamplerTypeCount >= 2 ? info.FamilyVariant : 0;
  }
  r = GetSamplerTypeName(ctx, targetSampler,
                         {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation,
                                      .familyVariant = targetVariant}},
                         nullptr, &id.targetShortName, nullptr);
  if (!r.ok()) {
    *status = 2;
    return r;
  }
  int kind = 0;
  r = GetImageTypeObjectKind(ctx, id.itemTargetImageType, kind);
  if (!r.ok()) {
    *status = 4;
    return r;
  }
  // targetLabelPlain comes without the sampler, since the short name found for this item is put in
  // front of it here. An image file gets the word "file" behind the label, a disk does not.
  id.targetLabel = Format("%s %s", id.targetShortName.c_str(), q.targetLabelPlain.c_str());
  id.targetNoun = IsDiskKind(kind) ? id.targetLabel : Format("%s file", id.targetLabel.c_str());
  r = GetSamplerTypeName(ctx, id.itemSamplerType,
                         {.wording = kLongCapitalsWording},
                         nullptr, &id.itemSamplerName, nullptr);
  if (!r.ok()) *status = 4;
  return r;
}

// The line that tells the file-name screen what the medium holds.
std::string CopyContentLine(const CopyItemRequest& q, const CopyItemIdentity& id) {
  // A valid item without a suffix reads "(this disk contains bank NONAME)", one with a suffix
  // "(this is disk _2 of bank NONAME)". Content that is invalid or was not checked (states 0 and
  // 2) gets the note at the end.
  if (id.contentState == 1 && id.nameSuffix.empty())
    return Format("(this %s contains %s%s %s)", q.sourceMediumWord.c_str(), id.article.c_str(), id.itemNoun.c_str(),
                  id.itemName.c_str());
  if (id.contentState == 1)
    return Format("(this is %s %s of %s%s %s)", q.sourceMediumWord.c_str(), id.nameSuffix.c_str(),
                  id.article.c_str(), id.itemNoun.c_str(), id.itemName.c_str());
  return Format("(note however that this %s does not contain a valid %s %s)", q.sourceMediumWord.c_str(),
                q.sourceSamplerName.c_str(), id.itemNoun.c_str());
}

} // namespace

ResultRecord IdentifyCopyItem(CallContext& ctx, const CopyItemRequest& q, CopyItemIdentity& id,
                              CopySamplerTracking& tracking, int* status) {
  *status = 1;
  id = CopyItemIdentity{};
  id.itemSamplerType = q.sourceSamplerType;
  id.itemNoun = q.kind.itemNoun;
  id.article = q.kind.article;

  // The content, gathered from its areas.
  int contentLength = q.kind.contentLength;
  std::vector<std::pair<std::int64_t, std::int64_t>> areas;
  ResultRecord r = GetCopyContentAreas(ctx, q, &contentLength, areas);
  if (!r.ok()) {
    *status = 2;
    return r;
  }
  // Declared before the view and in the same scope, because content may point into it until the
  // checks are done.
  std::vector<std::uint8_t> own;
  const std::span<const std::uint8_t> content =
      GatherCopyContent(q.image, areas, contentLength, q.contentWork != nullptr ? *q.contentWork : own);

  // The check, by the source's sampler family.
  const int s = q.sourceSamplerType;
  // Types 0, 1, 2 and 6 hold banks, 3 and 4 operating systems, 7 Akai volumes. Another type is not
  // checked and keeps contentState 2.
  if (s == 0 || s == 1 || s == 2 || s == 6) {
    CheckBankContent(ctx, q, content, id);
  } else if (s == 3 || s == 4 || s == 7) {
    r = s == 7 ? CheckAkaiContent(ctx, q, content, id) : CheckOsContent(ctx, q, content, id);
    if (!r.ok()) {
      *status = 2;
      return r;
    }
  }

  // Sampler types met so far.
  if (tracking.mixed == -1) {
    // The first item sets the type to compare with. Once mixed is 1 it stays so: the types A, B, A
    // end as mixed although the last equals the first. Items with invalid content take part with
    // the type they were given.
    tracking.firstSamplerType = id.itemSamplerType;
    tracking.mixed = 0;
  } else if (id.itemSamplerType != tracking.firstSamplerType) {
    tracking.mixed = 1;
  }

  // Must follow the check, which may have changed the item's sampler type, and come before the
  // texts, which are built for this target type.
  id.itemTargetImageType = GetCopyItemTargetType(q.sourceImageType, id.itemSamplerType, q.targetImageType);
  id.osItem = IsEiiiOsCopyType(q.sourceImageType) ? 1 : 0;
  r = DescribeCopyTarget(ctx, q, id, status);
  if (!r.ok()) return r;
  id.contentLine = CopyContentLine(q, id);
  return InitResultRecord();
}

ResultRecord GetSelectedLinesImageType(CallContext& ctx, const EventObject& screen, int unsupportedCode,
                                       int mixCode, const char* mixText, ImageType* imageType) {
  // The lines are compared by image type and not by ownerType, so different line types that map to
  // one image type may be selected together. *imageType is left untouched on a failure.
  ImageType first = kImageTypeLeftUnset;
  for (const ScreenLine& line : screen.lines) {
    if (line.selected != 1) continue;
    const ImageType lineType = GetScreenImageType(ctx, line.ownerType);
    if (lineType == kImageTypeNone)
      return MakeResult(unsupportedCode, 'F',
                        Format("Inconsistency problem. Selected item %d of type %d is not a supported image type. "
                               "QORV can not continue.",
                               line.number, line.ownerType));
    if (first == kImageTypeLeftUnset) first = lineType;
    if (lineType != first) return MakeResult(mixCode, 'F', mixText);
  }
  *imageType = first;
  return InitResultRecord();
}

} // namespace qorv
