// File extensions of the image types: the ordered variants of each type (the
// first is the usual one), the reverse lookup from an extension, related
// extensions, the generic extensions (ISO, IMG, HFE) and the splitting of a
// path into folder and file name. Extensions carry no dot and are compared
// in capitals.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/call_context.h"
#include "catalogue/display_names.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"

namespace qorv {

// Number of extension variants of the type (0 for types without one and for
// ids outside -2..58 other than 1001 and 1002).
int GetFileExtensionCount(CallContext& ctx, ImageType imageType);

// The extension of a variant of the image type (the one extension when it
// has only one); GetFileExtensions resolves variant -1 to the preferred one.
ResultRecord GetFileExtensionsOfVariant(CallContext& ctx, ImageType imageType, int code, int variant, std::string& out);

// The index-th image type that uses the extension (case-blind). An extension
// of a single type answers it for every index. Fails with 1489.
ResultRecord GetImageTypeOfExtension(CallContext& ctx, std::string_view extension, int index, ImageType& imageType);

// Bit i set when variant i of the type is a generic extension.
int GetGenericExtensionMask(CallContext& ctx, ImageType imageType);
// 1 when the type is in 0..58 and the variant exists and is generic.
int IsExtensionSelectable(CallContext& ctx, ImageType imageType, int variant);
// Number of generic variants of the type.
int CountSelectableExtensions(CallContext& ctx, ImageType imageType);

// The two per-image-type preference sets of generic extensions: set 0
// excludes files with that extension from the type's searches, set 1 reports
// those that are not valid files of the type.
inline constexpr int kExtensionSetExcluded = 0;
inline constexpr int kExtensionSetReportInvalid = 1;
// Variants 0..6 have a bit in each set.
inline constexpr int kExtensionFlagCount = 7;
// Every variant's bit.
inline constexpr int kGenericExtensionMask = (1 << kExtensionFlagCount) - 1;
using ExtensionEnableFlags = std::array<int, kExtensionFlagCount>;

// 1 when the text in capitals is "IMG", "HFE" or "ISO".
int IsGenericImageExtension(CallContext& ctx, std::string_view text);

// The text after the last '.', without the dot; empty without a dot.
// *length (may be null) receives its length.
std::string GetFileExtensionText(CallContext& ctx, std::string_view name, int* length);

// Number of different extensions (with their dot, in capitals) among the
// names of the list, or among the display names with secondName 1; a name
// without a dot counts as the empty extension.
int CountDistinctExtensions(CallContext& ctx, int secondName, const DisplayNameList& list);

// Index of the first character after the last backslash (0 without one).
int GetFileNameStart(std::string_view path);
// The path up to and including the last backslash; empty without one.
std::string GetFolderPart(CallContext& ctx, std::string_view path, int* length);
// The part after the last backslash; *start (may be null) its index.
std::string GetFileNamePart(CallContext& ctx, std::string_view path, int* start);

} // namespace qorv
