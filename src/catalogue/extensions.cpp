/*
 * Maps image types to their file extensions and back, and cuts extensions, folders and file names
 * out of paths. Two hand-kept tables carry the mapping: VariantsOf goes from a type to its ordered
 * extensions, TypesOfExtension from an extension to its ordered types. The public lookups pick one
 * entry from such a list by number and turn a miss into an error record. A bit mask per type marks
 * which of its variants are generic, and it depends on the order in VariantsOf. No state is kept
 * between calls.
 */
#include "catalogue/extensions.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"

namespace qorv {
namespace {

// The count is written by hand beside the texts and must match them. Entries beyond it are null
// pointers, which must not be turned into a std::string, so readers check the count before they
// index.
struct Variants {
  std::array<const char*, 5> text{};
  int count = 0;
};

// A text's position in its row is its variant number and also its bit number in
// GetGenericExtensionMask. Reordering a row or inserting into it therefore means changing that
// type's mask as well.
Variants VariantsOf(ImageType imageType) {
  switch (imageType) {
    case kImageTypeEmaxIEmx: return {{"EM1"}, 1};
    case kImageTypeEmaxIIEmx: return {{"EM2"}, 1};
    case kImageTypeEmaxIBank: return {{"EB1"}, 1};
    case kImageTypeEmaxIIBank: return {{"EB2"}, 1};
    case kImageTypeEmaxIIHardDiskImage: return {{"EZ2", "ISO", "IMG"}, 3};
    case kImageTypeEmaxIHardDiskImage: return {{"EZ1", "ISO", "IMG"}, 3};
    case kImageTypeEmuIIIHardDiskImage: return {{"EZ3", "ISO", "IMG"}, 3};
    case kImageTypeWav: case kImageTypeWavAlias: return {{"WAV"}, 1};
    case kImageTypeEmaxOs: return {{"EMX"}, 1};
    case kImageTypeAkaiFloppyImage: return {{"AKI", "IMG"}, 2};
    case kImageTypeAkaiProgram: return {{"P", "AKP"}, 2};
    case kImageTypeAkaiSample: return {{"S", "AKS"}, 2};
    case kImageTypeAkaiOs: return {{"AKO"}, 1};
    case kImageTypeAkaiDrums: return {{"AKD"}, 1};
    case kImageTypeAkaiAnyFile: return {{"P", "S", "AKD", "AKP", "AKS"}, 5};
    case kImageTypeEmuIIIBank: return {{"EB3", "E3B"}, 2};
    case kImageTypeEmuIIBank: return {{"EII"}, 1};
    case kImageTypeSoundFontBank: return {{"SF2"}, 1};
    case kImageTypeEmaxISounddesigner: return {{"EMS"}, 1};
    case kImageTypeEmuIBank: return {{"E1B"}, 1};
    case kImageTypeEmuIHalfBank: return {{"E1H"}, 1};
    case kImageTypeEmuIFloppyImage: return {{"EMUFD", "IMG"}, 2};
    case kImageTypeEmuIOs: return {{"E1O"}, 1};
    case kImageTypeConstruction: return {{"QORV"}, 1};
    case kImageTypeEmuIIFloppyImage: return {{"EMUIIFD", "IMG"}, 2};
    case kImageTypeEmuIIOs: return {{"E2O"}, 1};
    case kImageTypeReportText: return {{"TXT"}, 1};
    case kImageTypeReportCsv: return {{"CSV"}, 1};
    case kImageTypeReportAny: case kImageTypeLog: case kImageTypeNone: return {{"TXT", "CSV"}, 2};
    case kImageTypeEmuIIIXBank: return {{"E3X", "EB3", "ESI"}, 3};
    case kImageTypeSp12SoundBank: return {{"SP12"}, 1};
    case kImageTypeSp12Sequences: return {{"SQ12"}, 1};
    case kImageTypeEmaxIFloppyImage: return {{"EM1FD", "IMG"}, 2};
    case kImageTypeEmaxIIFloppyImage: return {{"EM2FD", "IMG"}, 2};
    case kImageTypeEmuIHxcImage: case kImageTypeEmuIIHxcImage: case kImageTypeEmaxIHxcImage:
    case kImageTypeEmaxIIHxcImage: case kImageTypeAkaiHxcImage: case kImageTypeEmuIIIOsHxcImage:
      return {{"HFE"}, 1};
    case kImageTypePartitionedHardDiskImage: return {{"ISO", "IMG"}, 2};
    case kImageTypeEmuIIIOs: return {{"E3O"}, 1};
    case kImageTypeEmuIIIOsFloppyImage: return {{"E3OFD", "IMG"}, 2};
    case kImageTypeEmuIIHardDiskImage: return {{"DSK", "EMUIIHD", "ISO", "IMG"}, 4};
    case kImageTypeEmuIIDremConfig: return {{"CFG"}, 1};
    case kImageTypeEsiBank: return {{"ESI", "E3X"}, 2};
    case kImageTypeTemporary: return {{"TMP"}, 1};
    // A count of 0 makes GetFileExtensionsOfVariant fail and GetFileExtensionCount answer 0.
    default: return {};
  }
}

// The image types that use an extension (in capitals), in lookup order.
struct TypeList {
  // IMG fills all eleven places, so a further type for it needs a larger array.
  std::array<ImageType, 11> type{};
  int count = 0;
};

// Compares exactly, so the caller must pass capitals without a dot. The order within a list is the
// index that GetImageTypeOfExtension takes. Group types such as kImageTypeAkaiAnyFile are not
// listed: P answers kImageTypeAkaiProgram.
TypeList TypesOfExtension(std::string_view e) {
  struct Entry {
    const char* ext;
    TypeList list;
  };
  static const Entry kEntries[] = {
      {"TMP", {{kImageTypeTemporary}, 1}},
      {"TXT", {{kImageTypeReportText}, 1}},
      {"CSV", {{kImageTypeReportCsv}, 1}},
      {"WAV", {{kImageTypeWav}, 1}},
      {"EM1", {{kImageTypeEmaxIEmx}, 1}},
      {"EM2", {{kImageTypeEmaxIIEmx}, 1}},
      {"EB1", {{kImageTypeEmaxIBank}, 1}},
      {"EB2", {{kImageTypeEmaxIIBank}, 1}},
      {"EZ2", {{kImageTypeEmaxIIHardDiskImage}, 1}},
      {"EZ1", {{kImageTypeEmaxIHardDiskImage}, 1}},
      {"EZ3", {{kImageTypeEmuIIIHardDiskImage}, 1}},
      {"EMX", {{kImageTypeEmaxOs}, 1}},
      {"AKI", {{kImageTypeAkaiFloppyImage}, 1}},
      {"P", {{kImageTypeAkaiProgram}, 1}},
      {"AKP", {{kImageTypeAkaiProgram}, 1}},
      {"S", {{kImageTypeAkaiSample}, 1}},
      {"AKS", {{kImageTypeAkaiSample}, 1}},
      {"AKO", {{kImageTypeAkaiOs}, 1}},
      {"AKD", {{kImageTypeAkaiDrums}, 1}},
      {"EB3", {{kImageTypeEmuIIIBank, kImageTypeEmuIIIXBank}, 2}},
      {"E3B", {{kImageTypeEmuIIIBank}, 1}},
      {"E3X", {{kImageTypeEmuIIIXBank, kImageTypeEsiBank}, 2}},
      {"ESI", {{kImageTypeEsiBank, kImageTypeEmuIIIXBank}, 2}},
      {"EII", {{kImageTypeEmuIIBank}, 1}},
      {"SF2", {{kImageTypeSoundFontBank}, 1}},
      {"EMS", {{kImageTypeEmaxISounddesigner}, 1}},
      {"E1B", {{kImageTypeEmuIBank}, 1}},
      {"E1H", {{kImageTypeEmuIHalfBank}, 1}},
      {"EMUFD", {{kImageTypeEmuIFloppyImage}, 1}},
      {"E1O", {{kImageTypeEmuIOs}, 1}},
      {"QORV", {{kImageTypeConstruction}, 1}},
      {"EMUIIFD", {{kImageTypeEmuIIFloppyImage}, 1}},
      {"E2O", {{kImageTypeEmuIIOs}, 1}},
      {"SP12", {{kImageTypeSp12SoundBank}, 1}},
      {"SQ12", {{kImageTypeSp12Sequences}, 1}},
      {"EM1FD", {{kImageTypeEmaxIFloppyImage}, 1}},
      {"EM2FD", {{kImageTypeEmaxIIFloppyImage}, 1}},
      {"E3O", {{kImageTypeEmuIIIOs}, 1}},
      {"E3OFD", {{kImageTypeEmuIIIOsFloppyImage}, 1}},
      {"ISO",
       {{kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIHardDiskImage, kImageTypeEmuIIIHardDiskImage,
         kImageTypePartitionedHardDiskImage, kImageTypeEmuIIHardDiskImage},
        5}},
      {"IMG",
       {{kImageTypeAkaiFloppyImage, kImageTypeEmuIFloppyImage, kImageTypeEmuIIFloppyImage,
         kImageTypeEmaxIIHardDiskImage, kImageTypeEmaxIHardDiskImage, kImageTypeEmuIIIHardDiskImage,
         kImageTypeEmaxIFloppyImage, kImageTypeEmaxIIFloppyImage, kImageTypePartitionedHardDiskImage,
         kImageTypeEmuIIIOsFloppyImage, kImageTypeEmuIIHardDiskImage},
        11}},
      {"HFE",
       {{kImageTypeEmuIHxcImage, kImageTypeEmuIIHxcImage, kImageTypeEmaxIHxcImage, kImageTypeEmaxIIHxcImage,
         kImageTypeAkaiHxcImage, kImageTypeEmuIIIOsHxcImage},
        6}},
      {"EMUIIHD", {{kImageTypeEmuIIHardDiskImage}, 1}},
      {"CFG", {{kImageTypeEmuIIDremConfig}, 1}},
  };
  for (const Entry& entry : kEntries)
    if (e == entry.ext) return entry.list;
  return {};
}

} // namespace

int GetFileExtensionCount(CallContext&, ImageType imageType) { return VariantsOf(imageType).count; }

// The output is cleared first, so it is empty after a failure. For kImageTypeEmaxIIHardDiskImage
// variant 2 gives IMG, while variants -1 and 3 fail. The code argument only appears in the error
// message.
ResultRecord GetFileExtensionsOfVariant(CallContext& ctx, ImageType imageType, int code, int variant, std::string& out) {
  out.clear();
  const Variants v = VariantsOf(imageType);
  // With a single extension the variant is not looked at, so even -1 succeeds.
  if (v.count == 1) {
    out = v.text[0];
    return InitResultRecord();
  }
  if (v.count > 1 && variant >= 0 && variant < v.count) {
    out = v.text[static_cast<std::size_t>(variant)];
    return InitResultRecord();
  }
  // For these group types a variant past the end is a success with an empty text:
  // kImageTypeAkaiAnyFile has variants 0 to 4, and 5 gives nothing. A negative variant still
  // fails.
  const bool emptyBeyond = imageType == kImageTypeNone || imageType == kImageTypeReportAny || imageType == kImageTypeLog ||
                           imageType == kImageTypeAkaiAnyFile;
  if (v.count > 1 && emptyBeyond && variant >= v.count) return InitResultRecord();
  (void)ctx;
  return MakeResult(
      1374, 'F',
      Format("File type corresponding to code %d.%d.%d not supported by QORV. QORV can not continue.", imageType.value(),
             code, variant));
}

// On failure imageType keeps the caller's value. For "img" index 3 gives
// kImageTypeEmaxIIHardDiskImage, and 11 fails. A loop that raises the index until failure ends
// only for extensions with several types, because a single type is answered for every index.
ResultRecord GetImageTypeOfExtension(CallContext&, std::string_view extension, int index, ImageType& imageType) {
  if (extension.empty())
    return MakeResult(kNoFileExtension);
  const TypeList list = TypesOfExtension(UpperCaseCopy(extension));
  if (list.count == 1) {
    imageType = list.type[0];
    return InitResultRecord();
  }
  if (list.count > 1 && index >= 0 && index < list.count) {
    imageType = list.type[static_cast<std::size_t>(index)];
    return InitResultRecord();
  }
  // A string_view need not end in a zero, which c_str() guarantees. The message shows the caller's
  // spelling, not the capitals.
  const std::string text(extension);
  return MakeResult(
      kFileExtensionUnsupported,
      Format(kFileExtensionUnsupportedText,
             text.c_str()));
}

// Bits follow the variant numbers of VariantsOf. kImageTypeEmuIIHardDiskImage has DSK, EMUIIHD,
// ISO and IMG as variants 0 to 3, so ISO and IMG give 0b1100; where a type's own extension comes
// first and only IMG follows, the mask is 0b10.
int GetGenericExtensionMask(CallContext&, ImageType imageType) {
  switch (imageType) {
    case kImageTypeEmaxIIHardDiskImage: case kImageTypeEmaxIHardDiskImage: case kImageTypeEmuIIIHardDiskImage:
      return 0b110;
    case kImageTypeAkaiFloppyImage: case kImageTypeEmuIFloppyImage: case kImageTypeEmuIIFloppyImage:
    case kImageTypeEmaxIFloppyImage: case kImageTypeEmaxIIFloppyImage: case kImageTypeEmuIIIOsFloppyImage:
      return 0b10;
    case kImageTypeEmuIHxcImage: case kImageTypeEmuIIHxcImage: case kImageTypeEmaxIHxcImage:
    case kImageTypeEmaxIIHxcImage: case kImageTypeAkaiHxcImage: case kImageTypeEmuIIIOsHxcImage: return 0b1;
    case kImageTypePartitionedHardDiskImage: return 0b11;
    case kImageTypeEmuIIHardDiskImage: return 0b1100;
    default: return 0;
  }
}

// Both range checks must come before the shift, since shifting by a negative count is undefined.
// For kImageTypeEmuIIHardDiskImage variant 2 shifts 0b1100 to 0b11 and gives 1; variant 1 gives 0.
int IsExtensionSelectable(CallContext& ctx, ImageType imageType, int variant) {
  if (imageType < 0 || imageType >= kImageTypeCount) return 0;
  if (variant < 0 || variant >= GetFileExtensionCount(ctx, imageType)) return 0;
  return (GetGenericExtensionMask(ctx, imageType) >> variant) & 1;
}

// A type outside the range that IsExtensionSelectable accepts counts 0, even if it has variants.
int CountSelectableExtensions(CallContext& ctx, ImageType imageType) {
  int n = 0;
  const int count = GetFileExtensionCount(ctx, imageType);
  for (int i = 0; i < count; ++i) n += IsExtensionSelectable(ctx, imageType, i);
  return n;
}

// The whole text must match, so ".img" with its dot gives 0.
int IsGenericImageExtension(CallContext&, std::string_view text) {
  const std::string upper = UpperCaseCopy(text);
  return upper == "IMG" || upper == "HFE" || upper == "ISO" ? 1 : 0;
}

// Keeps the case of the name. Backslashes are not considered, so pass a file name without its
// folder: "a.b\c" would give "b\c". A name ending in a dot gives the same empty text as one
// without a dot.
std::string GetFileExtensionText(CallContext&, std::string_view name, int* length) {
  const std::size_t dot = name.rfind('.');
  std::string ext = dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
  if (length != nullptr) *length = static_cast<int>(ext.size());
  return ext;
}

// Capitals make "A.WAV" and "b.wav" count once. Each name is searched for in the list of those
// seen, which suits short lists of extensions.
int CountDistinctExtensions(CallContext& ctx, int secondName, const DisplayNameList& list) {
  std::vector<std::string> seen;
  for (const DisplayNameNode& node : list) {
    const std::string& name = secondName == 1 ? node.displayName : node.name;
    const std::string ext = UpperCaseCopy(CopyFileExtension(ctx, name, nullptr));
    if (std::find(seen.begin(), seen.end(), ext) == seen.end()) seen.push_back(ext);
  }
  return static_cast<int>(seen.size());
}

// Only the backslash separates; a forward slash is an ordinary character. For "C:\BANKS\A.EB1" the
// last backslash is at 8, so the name starts at 9.
int GetFileNameStart(std::string_view path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string_view::npos ? 0 : static_cast<int>(slash + 1);
}

// Splits at the same index as GetFileNamePart, so the two parts joined give the path again. The
// length equals that index.
std::string GetFolderPart(CallContext&, std::string_view path, int* length) {
  const int start = GetFileNameStart(path);
  if (length != nullptr) *length = start;
  return std::string(path.substr(0, static_cast<std::size_t>(start)));
}

// A path ending in a backslash gives an index equal to its size, which substr accepts, and the
// name is empty.
std::string GetFileNamePart(CallContext&, std::string_view path, int* start) {
  const int s = GetFileNameStart(path);
  if (start != nullptr) *start = s;
  return std::string(path.substr(static_cast<std::size_t>(s)));
}

} // namespace qorv
