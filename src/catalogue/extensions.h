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

namespace qorv {

// Number of extension variants of the type (0 for types without one and for
// ids outside -2..58 other than 1001 and 1002).
int GetFileExtensionCount(CallContext& ctx, int imageType);

// The extension of a variant; variant -1 takes the type's preferred variant
// (the DefaultExtensionIndex preference of types 0..69, else variant 0).
// A type with a single extension answers it for every variant; -2, 36 and
// 1002 answer an empty text above variant 1, and 18 above variant 4. Fails
// with 1374 (out empty) for a type without extensions or a variant outside
// the list; `code` only goes into that message.
ResultRecord GetFileExtensions(CallContext& ctx, int imageType, int code, int variant, std::string& out);

// The index-th image type that uses the extension (case-blind). An extension
// of a single type answers it for every index. Fails with 1489.
ResultRecord GetImageTypeOfExtension(CallContext& ctx, std::string_view extension, int index, int& imageType);

// The extension that belongs with another: in mode 1 an Akai program
// extension gives the preferred sample extension with sampleFlag 1 (and the
// other way round), a report extension the other report form; *kind becomes
// 2 then, 1 otherwise (out is the extension itself). A null extension fails
// with 1383.
ResultRecord GetRelatedExtension(CallContext& ctx, const char* extension, int mode, int sampleFlag,
                                 std::string* out, int* kind);

// Bit i set when variant i of the type is a generic extension.
int GetGenericExtensionMask(CallContext& ctx, int imageType);
// 1 when the type is in 0..58 and the variant exists and is generic.
int IsExtensionSelectable(CallContext& ctx, int imageType, int variant);
// Number of generic variants of the type.
int CountSelectableExtensions(CallContext& ctx, int imageType);

// The two per-image-type preference sets of generic extensions: set 0
// excludes files with that extension from the type's searches, set 1 reports
// those that are not valid files of the type.
inline constexpr int kExtensionSetExcluded = 0;
inline constexpr int kExtensionSetReportInvalid = 1;
// Variants 0..6 have a bit in each set.
inline constexpr int kExtensionFlagCount = 7;
using ExtensionEnableFlags = std::array<int, kExtensionFlagCount>;

// The variant's bit in set 0 or 1; 0 for a type outside 0..58 or another
// set. A variant that is not generic (or beyond the type's count) answers 0
// in set 0 and 1 in set 1, whatever is stored.
int IsExtensionEnabled(CallContext& ctx, int imageType, int variant, int set);
// IsExtensionEnabled of variants 0..6 of both sets; either out may be null.
void GetExtensionEnableFlags(CallContext& ctx, int imageType, ExtensionEnableFlags* excluded,
                             ExtensionEnableFlags* reportInvalid);
// Sets (on nonzero) or clears (on 0) the variant's bit of the type's entry in the
// set. A type outside 0..69, a variant outside 0..6 or another set changes
// nothing.
void SetExtensionEnabled(CallContext& ctx, int imageType, int variant, int set, int on);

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
