// Names put together from parts: object-kind names in three forms, image-type
// labels (family name and kind), bank-unit nouns, sampler display, label and
// link names, bracketed wrapped lines, and the bounds of the name display
// settings.
#pragma once

#include <string>
#include <string_view>

#include "base/call_context.h"
#include "catalogue/display_names.h"
#include "base/result_record.h"
#include "catalogue/name_flags.h"
#include "catalogue/type_kinds.h"

namespace qorv {

// Name of an object kind. Form 0 medium, 1 long, other short. Case mode 0 as
// is, 1 all capitals, 2 first letter, 3 the kind's acronym letters, other as
// is. keepPunctuation 0 turns '-' and '/' into blanks. With folderFlag every
// kind but the media (1, 2, 3, 4, 19) is "folder"; osMedium 1 selects the
// names of the operating-system media. Kinds without a name give "".
ResultRecord GetObjectKindName(CallContext& ctx, int kind, int form, int caseMode, int keepPunctuation,
                               int folderFlag, int osMedium, std::string& out);
ResultRecord GetObjectKindNameEx(CallContext& ctx, int kind, int form, int caseMode, int keepPunctuation,
                                 int folderFlag, std::string& out);

// The label of an image type: with withFamily 1 the family name (in its own
// case mode), a blank and the kind name; the kind alone otherwise. Case mode
// 1 capitals, 2 first letter (only without a family), 3 title case with "hd"
// and "cd" in capitals. catalogue/name_flags.h names the flags.
ResultRecord GetImageTypeLabel(CallContext& ctx, ImageType imageType, int form, int caseMode, int familyCaseMode,
                               int keepPunctuation, int withFamily, int familyVariant, std::string& out);

// The kinds of file a group type stands for, in title case, where a text
// names the files of that type: a group has no kind name of its own, so
// GetImageTypeLabel gives it none. Empty for every other type.
std::string GetFileGroupLabel(CallContext& ctx, ImageType imageType);

// "bank", "disk image" or "lower/upper": what one bank of the sampler type is
// called in the given mode.
ResultRecord GetBankUnitNoun(CallContext& ctx, SamplerType samplerType, int mode, int caseMode, int keepPunctuation,
                             std::string& out);

// Number of display variants of a sampler type (2 for the Emulator II).
int GetSamplerVariantCount(CallContext& ctx, SamplerType samplerType);

// Name and display text of a sampler type variant (-1 counts as 0); the
// Emulator II's second variant is shown as "dpx-1". Fails with 2278.
ResultRecord GetSamplerTypeDisplayName(CallContext& ctx, SamplerType samplerType, int variant, int wantName, int form,
                                       int caseMode, int keepPunctuation, int familyVariant, std::string* name,
                                       std::string* display);

// Long (label) or short (link) display name in capitals; "UNKNOWN" with
// *ok 0 when there is none.
void GetSamplerTypeLabel(CallContext& ctx, SamplerType samplerType, int variant, int familyVariant, std::string* out,
                         int* ok);
void GetSamplerLinkName(CallContext& ctx, SamplerType samplerType, int variant, int familyVariant, std::string* out,
                        int* ok);

// Long or short sampler-type name in capitals, punctuation kept; "UNKNOWN"
// with *ok 0 on failure. The Ex forms take the ESI naming variant.
void GetSamplerTypeNameUpper(CallContext& ctx, SamplerType samplerType, int familyVariant, std::string* out, int* ok);
void GetSamplerTypeShortNameUpper(CallContext& ctx, SamplerType samplerType, int familyVariant, std::string* out,
                                  int* ok);
void GetSamplerTypeNameUpperEx(CallContext& ctx, SamplerType samplerType, int samplerVariant, int familyVariant,
                               std::string* out, int* ok);
void GetSamplerTypeShortNameUpperEx(CallContext& ctx, SamplerType samplerType, int samplerVariant, int familyVariant,
                                    std::string* out, int* ok);

// Line `lineNumber` (from 1) of the text cut into pieces of `width`, at most
// `maxLines` of them decorated: "[" before the first, "]" after the last used,
// and "..." ending that one when the text needs more lines (ellipsis 1).
// Lines past the used ones are the plain following pieces. *linesUsed (may
// be null) receives the number of lines used.
void GetWrappedTextLine(CallContext& ctx, int lineNumber, int maxLines, int width, int bracket, int ellipsis,
                        std::string_view text, std::string& out, int* linesUsed);

// Lowest (which 0), default (1) or highest (2) value of every field of the
// name display settings, for folder names (mode 1) or file names.
void GetNameDisplayBound(CallContext& ctx, int which, int mode, NameDisplaySettings& out);

// A record whose MaxSize or LeadPercent lies outside its bounds becomes the
// defaults; otherwise each field outside its bounds gets its default.
void ClampNameDisplaySettings(CallContext& ctx, int mode, NameDisplaySettings& settings);

} // namespace qorv
