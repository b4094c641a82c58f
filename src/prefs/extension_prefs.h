// The extension preferences: the preferred variant of new files and the
// enabled generic variants of each image type.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/extensions.h"
#include "catalogue/type_kinds.h"

namespace qorv {

// The extension of a variant; variant -1 takes the type's preferred variant
// (the DefaultExtensionIndex preference of types 0..69, else variant 0).
// A type with a single extension answers it for every variant; -2, 36 and
// 1002 answer an empty text above variant 1, and 18 above variant 4. Fails
// with 1374 (out empty) for a type without extensions or a variant outside
// the list; `code` only goes into that message.
ResultRecord GetFileExtensions(CallContext& ctx, ImageType imageType, int code, int variant, std::string& out);

// The extension that belongs with another: in mode 1 an Akai program
// extension gives the preferred sample extension with sampleFlag 1 (and the
// other way round), a report extension the other report form; *kind becomes
// 2 then, 1 otherwise (out is the extension itself). A null extension fails
// with 1383.
ResultRecord GetRelatedExtension(CallContext& ctx, const char* extension, int mode, int sampleFlag,
                                 std::string* out, int* kind);

// The variant's bit in set 0 or 1; 0 for a type outside 0..58 or another
// set. A variant that is not generic (or beyond the type's count) answers 0
// in set 0 and 1 in set 1, whatever is stored.
int IsExtensionEnabled(CallContext& ctx, ImageType imageType, int variant, int set);

// IsExtensionEnabled of variants 0..6 of both sets; either out may be null.
void GetExtensionEnableFlags(CallContext& ctx, ImageType imageType, ExtensionEnableFlags* excluded,
                             ExtensionEnableFlags* reportInvalid);

// Sets (on nonzero) or clears (on 0) the variant's bit of the type's entry in the
// set. A type outside 0..69, a variant outside 0..6 or another set changes
// nothing.
void SetExtensionEnabled(CallContext& ctx, ImageType imageType, int variant, int set, int on);

} // namespace qorv
