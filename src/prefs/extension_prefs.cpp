/*
 * Answers which file extension a variant of an image type uses and keeps two on/off bits per type
 * and variant. Everything is read from and written to the shared PrefTables(): the preferred
 * variant in DefaultExtensionIndex, the bits in two tables that ExtensionSet picks between.
 * GetRelatedExtension first resolves a type and then goes through GetFileExtensions with variant
 * -1, so its sample and program extensions follow the same preference as new files.
 */
#include "prefs/extension_prefs.h"

#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "prefs/preference_tables.h"

namespace qorv {

namespace {

// The variant that new files of the type get.
int PreferredVariant(ImageType imageType) {
  if (imageType < 0 || imageType >= kImageTableSize) return 0;
  return PrefTables().DefaultExtensionIndex[static_cast<std::size_t>(imageType)];
}

// The stored bit set of a set, or nullptr for another set.
ImageTable* ExtensionSet(int set) {
  // The pointer leads into the live tables, so a write through it changes the stored preference at
  // once.
  PreferenceTables& t = PrefTables();
  if (set == kExtensionSetExcluded) return &t.GenericExtensionExcluded;
  if (set == kExtensionSetReportInvalid) return &t.GenericExtensionReportInvalid;
  return nullptr;
}

} // namespace

ResultRecord GetFileExtensions(CallContext& ctx, ImageType imageType, int code, int variant, std::string& out) {
  if (variant == -1) variant = PreferredVariant(imageType);
  return GetFileExtensionsOfVariant(ctx, imageType, code, variant, out);
}

ResultRecord GetRelatedExtension(CallContext& ctx, const char* extension, int mode, int sampleFlag,
                                 std::string* out, int* kind) {
  if (extension == nullptr)
    return MakeResult(1383, 'F',
                      "Related extensions can only be requested for extensions which are not NULL. QORV can not "
                      "continue");
  const std::string_view e(extension);
  std::string related(e);
  int k = 1;
  if (mode == 1) {
    if (e == "AKS" || e == "AKP" || e == "S" || e == "P") {
      ImageType type{};
      ResultRecord r = GetImageTypeOfExtension(ctx, sampleFlag == 1 ? "S" : "P", 0, type);
      if (r.ok()) r = GetFileExtensions(ctx, type, 0, -1, related);
      // A failed lookup returns before out and kind are written, so the caller's values stay as
      // they were.
      if (!r.ok()) return r;
      k = 2;
    } else if (e == "TXT" || e == "CSV") {
      related = sampleFlag == 1 ? "CSV" : "TXT";
      k = 2;
    }
  }
  if (out != nullptr) *out = related;
  if (kind != nullptr) *kind = k;
  return InitResultRecord();
}

int IsExtensionEnabled(CallContext& ctx, ImageType imageType, int variant, int set) {
  const ImageTable* bits = ExtensionSet(set);
  if (bits == nullptr || imageType < 0 || imageType >= kImageTypeCount) return 0;
  // This test comes before the shift, so a bit stored for an unselectable variant is not read.
  if (IsExtensionSelectable(ctx, imageType, variant) == 0) return set == kExtensionSetReportInvalid ? 1 : 0;
  // An entry of 5 (binary 101) gives 1 for variant 2 and 0 for variant 1.
  return ((*bits)[static_cast<std::size_t>(imageType)] >> variant) & 1;
}

void GetExtensionEnableFlags(CallContext& ctx, ImageType imageType, ExtensionEnableFlags* excluded,
                             ExtensionEnableFlags* reportInvalid) {
  for (int v = 0; v < kExtensionFlagCount; ++v) {
    const auto at = static_cast<std::size_t>(v);
    if (excluded != nullptr) (*excluded)[at] = IsExtensionEnabled(ctx, imageType, v, kExtensionSetExcluded);
    if (reportInvalid != nullptr)
      (*reportInvalid)[at] = IsExtensionEnabled(ctx, imageType, v, kExtensionSetReportInvalid);
  }
}

void SetExtensionEnabled(CallContext&, ImageType imageType, int variant, int set, int on) {
  ImageTable* bits = ExtensionSet(set);
  if (bits == nullptr || imageType < 0 || imageType >= kImageTableSize || variant < 0 ||
      variant >= kExtensionFlagCount)
    return;
  std::int32_t& entry = (*bits)[static_cast<std::size_t>(imageType)];
  // From an entry of 5, switching variant 1 on gives 5 | 2 = 7, and switching variant 0 off gives
  // 5 & ~1 = 4.
  if (on != 0) entry |= 1 << variant;
  else entry &= ~(1 << variant);
}

} // namespace qorv
